#include "sdkwrapper/brevanto/parampages/DevicePages.h"

#include "BvNet/BvNet.h"

#include <cstdio>
#include <cstring>

namespace parampages {

// ---- 701 ----

namespace {

constexpr Field kChnInfo[] = {
    u8("ChnStatus", 8).kept(), bitsOf("MotionDetection", 9, 1, 0, 1).kept(), bitsOf("PrivacyZone", 9, 1, 1, 1).kept(),
    text("ChnAlias", 12, 36).kept(), u8("NewChnAliasFlag", 95).kept(), text("ExtendChnAliasMask", 96, 64).kept(),
};

}  // namespace

ChnInfo::ChnInfo() : TypedListPage(701, table(kChnInfo, 160), "ch", false) {}

Json::Value ChnInfo::object(const Record& record, int index) const
{
    Json::Value o(Json::objectValue);
    o["ch"] = index;
    if (getU32(record.data() + 4) == 0)
        return o;  // no channel behind this index
    o["ChnNo"] = index;
    toJson(fields_, record.data(), o);
    const char* const keys[] = {"Mainstream", "Substream", "Mobilestream"};
    for (int s = 0; s < 3; ++s) {
        if (!((record[10] >> s) & 1u)) {
            o[keys[s]] = 0;
            continue;
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d x %d,%dFps,%dKbps", int(getU16(record.data() + 48 + 2 * s)),
                      int(getU16(record.data() + 56 + 2 * s)), int(record[80 + size_t(s)]),
                      int(getU32(record.data() + 64 + 4 * s)));
        o[keys[s]] = buf;
    }
    return o;
}

// ---- 597 ----

namespace {
constexpr Field kAnalogChannel[] = {
    text("ChnName", 8, 20).kept(), u8("Status", 28), u8("NewNameFlag", 31).kept(),
    text("ExtendChnNameMask", 32, 64).kept(),
};
}  // namespace

AnalogCh::AnalogCh() : TypedListPage(597, table(kAnalogChannel, 96), "ch", true) {}

bool AnalogCh::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    // The size word goes back as the device sent it.
    return fromJson(fields_, e, record.data(), badKey);
}

std::string AnalogCh::QueryAll(bool defaults)
{
    const std::string all = TypedListPage::QueryAll(defaults);
    ListHeld* h = records();
    if (!h)
        return all;
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < h->records.size() && i < analog(); ++i)
        a.append(object(h->records[i], int(i)));
    return writeAnswer(a);
}

int AnalogCh::SaveAll(std::string data)
{
    ListHeld* h = records();
    if (!h || h->records.empty())
        return 0;
    Json::Value root;
    if (!parseSaveArray(data, h->records.size(), &root))
        return 0;
    std::vector<Record> copy = h->records;
    std::string bad;
    for (Json::ArrayIndex i = 0; i < root.size() && i < analog(); ++i)
        if (!apply(root[i], copy[i], &bad))
            return refuse(bad);
    const int sdk = send(597, nullptr, &copy);
    if (sdk != 0 && sdk != 2)
        h->records = std::move(copy);
    return saveAnswer(sdk);
}

// ---- 598 ----

namespace {
constexpr Field kCaptureSettings[] = {
    u8("ChnEnable", 8), u8("ManualEnable", 9), u8("StreamType", 10), u8("NormalCapInterv", 11),
    u8("AlarmCapInterv", 12), u8("HideStreamType", 13).kept(), u8("AlarmCapEncIndex", 14).present(),
    u8("AlarmCapQuality", 15).present(), text("FileName", 88, 64).present(), u8("FileMode", 152).present(),
    u8("PhotoSize", 153).present(), u8("EmailCapEnable", 154).present(), u8("FTPCapEnable", 155).present(),
    u32("EmailCapInterv", 160).present(), u32("FTPCapInterv", 164).present(),
};
}  // namespace

CaptureSet::CaptureSet() : TypedListPage(598, table(kCaptureSettings, 344), "ch", true) {}

Json::Value CaptureSet::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    // Three resolution entries of 12 bytes per stream, answered only.
    const struct
    {
        const char* key;
        uint32_t at;
    } rows[] = {{"MainResolutionWidth", 20}, {"MainResolutionHeight", 22}, {"SubResolutionWidth", 56},
                {"SubResolutionHeight", 58}};
    for (const auto& r : rows) {
        Json::Value a(Json::arrayValue);
        for (uint32_t k = 0; k < 3; ++k)
            a.append(Json::UInt(getU16(record.data() + r.at + 12 * k)));
        o[r.key] = a;
    }
    return o;
}

// ---- 521 ----

namespace {
constexpr Field kRestoreGroups[] = {
    u8("DisplaySet_flag", 4), u8("RecordSet_flag", 5), u8("NetworkSet_flag", 6), u8("AlarmSet_flag", 7),
    u8("DeviceSet_flag", 8), u8("SystemSet_flag", 9), u8("AdvanceSet_flag", 10), u8("IntelligentSet_flag", 11),
    u8("Pairing_flag", 12),
};
constexpr size_t kDefaultsSize = 24;
}  // namespace

Defaultparam::Defaultparam() : ParamPage(521) {}

std::vector<FieldTable> Defaultparam::tables() const { return {table(kRestoreGroups, kDefaultsSize)}; }

bool Defaultparam::build(const Json::Value& root, Record& record, std::string* badKey)
{
    if (!root.isObject()) {
        *badKey = "(root)";
        return false;
    }
    record.assign(kDefaultsSize, 0);
    putU32(record.data(), uint32_t(kDefaultsSize));
    return fromJson(table(kRestoreGroups, kDefaultsSize), root, record.data(), badKey);
}

int Defaultparam::SaveAll(std::string data)
{
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    Record rec;
    std::string bad;
    if (!build(root, rec, &bad))
        return refuse(bad);
    return saveAnswer(send(521, &rec, nullptr));
}

// ---- 556 ----

namespace {
constexpr Field kAutoUpgrade[] = {
    u8("AutoUpgradeEnable", 4), u8("AutoUpgradePrompt", 5), text("DeviceType", 16, 36).kept(),
    text("SoftwareVer", 52, 36).kept(),
};
}  // namespace

AutoUpgrade::AutoUpgrade() : HeadPage(556, table(kAutoUpgrade, 88), shapes::kFixed) {}

// ---- 838 ----

namespace {
constexpr Field kFloodLight[] = {
    u8("BrightTime", 8), u8("FloodLightMode", 9), u8("FloodLightValue", 10), u8("FloodLightSwitch", 11),
    u8("StrobeFrequency", 12), u8("MbRow", 13).kept(), u8("MbCol", 14).kept(), u8("Sensitivity", 15),
    // Only bit 0 of a schedule byte is the light's: the save writes each byte as 0 or 1.
    dayMask("Flood", 16, 1, 0, DayWrite::Whole, 1), u8("AlarmOutTime", 600), u8("RecordDelayTime", 601),
    u8("EmailLink", 602), u8("RecordSwitch", 603), u8("AlarmOut", 604), u8("SensitivityExNight", 605),
    u8("loudAlarmLink", 606), u8("SirenSwitch", 607), u8("SirenValue", 608), u8("SirenTime", 609),
    u8("ColorImageCtrl", 611), u8("SirenType", 612).present(), u8("PageBit", 613).kept(),
    u8("WirelessLightMode", 614), u8("RedBlueLightSwitch", 615).present(), u8("RedBlueLightTime", 616).present(),
};
constexpr uint32_t kFloodGrid = 400;
}  // namespace

FloodLight::FloodLight() : TypedListPage(838, table(kFloodLight, 624), "ch", true) {}

Json::Value FloodLight::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    areaJson(record.data() + kFloodGrid, o);
    return o;
}

bool FloodLight::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    return ListPage::apply(e, record, badKey) && areaApply(e, record[13], record.data() + kFloodGrid, badKey);
}

// ---- 549 ----

namespace {
constexpr Field kFtpRecord[] = {
    text("FtpIpAddr", 4, 16), text("FtpLoginName", 20, 64), text("FtpLoginPwd", 84, 64), u32("FtpPort", 148),
    u8("UseFtp", 152), u8("VideoSwitch", 153), u8("useFtpIpAddr2", 155).kept(), u32("SendFileSize", 156),
    // Shown to its 128 bytes, saved into its first 96 (the next 32 keep their value).
    text("FilePath", 160, 128).kept(), text("FtpServer2", 288, 64), text("FtpIpAddr2", 352, 64),
    text("CertPem", 416, 4096), text("CertPwd", 4512, 64), text("PrivateKey", 4576, 4096),
    text("PrivateKeyPwd", 8672, 64), u8("EncMode", 8736), u8("PicResolution", 8737), u8("PicQulity", 8738),
    u8("VideoStreamType", 8739), u8("EnNormalVideo", 8740), u8("MaxPackInterval", 8741),
    u8("NormalVideoSwitch", 8742).array(32), u8("VideoFormat", 8774), u8("FileMode", 8775).present(),
    text("FileName", 8776, 16).present(), u8("PhotoSize", 8792).present(),
};
constexpr Field kFtpPath[] = {text("FilePath", 160, 96)};
constexpr Field kFtpRequest[] = {u8("ReqTypeMask", 9)};
}  // namespace

FTP::FTP() : ParamPage(549) {}

std::vector<FieldTable> FTP::tables() const
{
    return {table(kFtpRecord, kSize), table(kFtpPath, kSize), table(kFtpRequest, kRequestSize)};
}

Json::Value FTP::object(const Record& record, const Record& request)
{
    Json::Value o(Json::objectValue);
    toJson(table(kFtpRecord, kSize), record.data(), o);
    toJson(table(kFtpRequest, kRequestSize), request.data(), o);
    return o;
}

bool FTP::apply(const Json::Value& root, Record& record, Record& request, std::string* badKey)
{
    if (!root.isObject()) {
        *badKey = "(root)";
        return false;
    }
    return fromJson(table(kFtpRecord, kSize), root, record.data(), badKey) &&
           fromJson(table(kFtpPath, kSize), root, record.data(), badKey) &&
           fromJson(table(kFtpRequest, kRequestSize), root, request.data(), badKey);
}

std::string FTP::QueryAll(bool defaults)
{
    std::vector<Record> items;
    Record head;
    const int r = queryList(549, defaults, -1, kRequestSize, &items, kSize, &head);
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    FtpHeld* old = held<FtpHeld>();
    auto h = std::make_unique<FtpHeld>();
    h->record = head.size() == kSize ? head : Record(kSize, 0);
    // A reply without a request item leaves the one of the last query.
    h->request = !items.empty() ? items.back() : old ? old->request : Record(kRequestSize, 0);
    FtpHeld& held = hold(std::move(h));
    return writeAnswer(object(held.record, held.request));
}

int FTP::SaveAll(std::string data)
{
    FtpHeld* h = held<FtpHeld>();
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    Record rec = h->record;
    std::vector<Record> request{h->request};
    std::string bad;
    if (!apply(root, rec, request[0], &bad))
        return refuse(bad);
    // The SDK takes the item's length from its size word, which a reply without an item left 0;
    // the item's other bytes go back as the device sent them.
    putU32(request[0].data(), uint32_t(kRequestSize));
    const int sdk = send(549, &rec, &request);
    if (sdk != 0 && sdk != 2) {
        h->record = std::move(rec);
        h->request = std::move(request[0]);
    }
    return saveAnswer(sdk);
}

// ---- 711 ----

namespace {
constexpr Field kFishEye[] = {
    u8("code_mode", 4), u8("cur_pos", 5), u8("bsave_pos", 6), u8("mount_mode_0", 16), u8("show_mode_0", 17),
    u8("mount_mode_1", 32), u8("show_mode_1", 33),
};
constexpr Field kFishEyeWindow[] = {u16("x", 0).signedNum(), u16("y", 2).signedNum(), u16("w", 4).signedNum(),
                             u16("h", 6).signedNum()};
}  // namespace

FishEye::FishEye() : SelfConditionPage(711, table(kFishEye, 80), shapes::kCallbackCurrentAsQueried) {}

Json::Value FishEye::object(const Record& record) const
{
    Json::Value o = HeadPage::object(record);
    o["pos"] = entriesJson(table(kFishEyeWindow, 8), record.data() + 48, 8, 4);
    return o;
}

bool FishEye::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    return HeadPage::apply(e, record, badKey) &&
           entriesApply(table(kFishEyeWindow, 8), member(e, "pos"), record.data() + 48, 8, 4, true, "pos", badKey);
}

// ---- 722, 709 ----

namespace {
constexpr Field kGb28181[] = {
    u32("server_port", 4), text("server_ip", 8, 32), text("server_id", 40, 64), text("device_id", 104, 64),
    text("channel_nvr_id", 168, 64).array(64), text("pwd", 4264, 32), text("alarm_id", 4296, 32),
    u8("enableflag", 4328), u8("transprotocol", 4329), u32("local_port", 4332),
};
constexpr Field kGridPlatform[] = {
    text("device_name", 4, 128), text("passwd", 164, 64), text("device_id", 228, 32), text("channel_id", 260, 2048),
    u8("platform_ip", 2308).array(4).items(), text("platform_id", 2324, 32), text("scenes_id", 2356, 32),
    u32("sip_port", 2388).signedNum(), u32("rtsp_port", 2392).signedNum(), u8("expire", 2396),
    u16("remotePort", 2398),
};
}  // namespace

GB28181::GB28181() : HeadPage(722, table(kGb28181, 4348), shapes::kFixedAsQueried) {}
EPlatform::EPlatform() : HeadPage(709, table(kGridPlatform, 2400), shapes::kCallbackAsQueried) {}

// ---- 804, 819 ----

namespace {
constexpr Field kHttpAlarm[] = {
    u8("Switch", 4).signedNum(), u8("CurAlarmType", 5).signedNum(), text("c2Name", 12, 32), text("c2URL", 44, 128),
    text("UserName", 172, 32), text("Password", 204, 32),
};
constexpr Field kHttpEntry[] = {
    u8("AlarmType", 0).signedNum(), u8("PostAlarmTime", 1).signedNum(), u8("IntervalTime", 2).signedNum(),
    u8("AlarmEnable", 3).signedNum(), text("MessageInfo", 8, 80),
};
constexpr Field kIeee8021x[] = {
    u8("Ieee8021xSwitch", 4), u32("EapolVersion", 36), text("EapId", 40, 32), text("Password", 72, 32),
};
}  // namespace

HttpSet::HttpSet() : HeadPage(804, table(kHttpAlarm, 1028), shapes::kFixedCurrentAsQueried) {}

Json::Value HttpSet::object(const Record& record) const
{
    Json::Value o = HeadPage::object(record);
    o["data"] = entriesJson(table(kHttpEntry, 88), record.data() + 236, 88, 9);
    return o;
}

bool HttpSet::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    return HeadPage::apply(e, record, badKey) &&
           entriesApply(table(kHttpEntry, 88), member(e, "data"), record.data() + 236, 88, 9, true, "data", badKey);
}

IEEEX::IEEEX() : HeadPage(819, table(kIeee8021x, 104), shapes::kCallbackCurrent) {}

// ---- 863 ----

namespace {
constexpr Field kFilterList[] = {
    u8("EnableIPFilter", 4), u8("ChooseIPFilter", 5), u8("RestrictedType", 6), u32("BlacklistCount", 8),
    u32("WhitelistCount", 12),
};
constexpr Field kFilterRange[] = {u8("StartIPAddress", 0).array(16), u8("EndIPAddress", 16).array(16), u8("IPType", 32)};
}  // namespace

IPFilterList::IPFilterList() : HeadPage(863, table(kFilterList, 5136), shapes::kFixed) {}

Json::Value IPFilterList::object(const Record& record) const
{
    Json::Value o = HeadPage::object(record);
    o["Blacklist"] = entriesJson(table(kFilterRange, 40), record.data() + 16, 40, 64);
    o["Whitelist"] = entriesJson(table(kFilterRange, 40), record.data() + 2576, 40, 64);
    return o;
}

bool IPFilterList::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    return HeadPage::apply(e, record, badKey) &&
           entriesApply(table(kFilterRange, 40), member(e, "Blacklist"), record.data() + 16, 40, 64, true, "Blacklist",
                        badKey) &&
           entriesApply(table(kFilterRange, 40), member(e, "Whitelist"), record.data() + 2576, 40, 64, true, "Whitelist",
                        badKey);
}

// ---- 547 ----

namespace {

constexpr Field kFilterHead[] = {u8("FilterSwitch", 4)};
constexpr Field kFilterEntry[] = {u8("IPAddr_0", 8), u8("IPAddr_1", 9), u8("IPAddr_2", 10), u8("IPAddr_3", 11),
                                  u8("Enable", 12)};
constexpr size_t kFilterHeadSize = 8;
constexpr size_t kFilterEntrySize = 16;

struct FilterCollector
{
    FilterHeld* into = nullptr;
    static void onHead(void* rec, void* user, uint32_t size)
    {
        auto* c = static_cast<FilterCollector*>(user);
        if (rec && c)
            std::memcpy(c->into->head.data(), rec, std::min<size_t>(size, kFilterHeadSize));
    }
    static void onItem(void* rec, void* user)
    {
        auto* c = static_cast<FilterCollector*>(user);
        if (rec && c) {
            const auto* p = static_cast<const uint8_t*>(rec);
            c->into->entries.emplace_back(p, p + kFilterEntrySize);
        }
    }
};

}  // namespace

IPFilter::IPFilter() : ParamPage(547) {}

std::vector<FieldTable> IPFilter::tables() const
{
    return {table(kFilterHead, kFilterHeadSize), table(kFilterEntry, kFilterEntrySize)};
}

Json::Value IPFilter::object(const Record& head, const std::vector<Record>& entries)
{
    size_t n = 0;
    while (n < entries.size() && entries[n][8] != 0)
        ++n;
    Json::Value o(Json::objectValue);
    o["Count"] = Json::UInt(n);
    toJson(table(kFilterHead, kFilterHeadSize), head.data(), o);
    if (n) {
        Json::Value a(Json::arrayValue);
        for (size_t i = 0; i < n; ++i) {
            Json::Value e(Json::objectValue);
            toJson(table(kFilterEntry, kFilterEntrySize), entries[i].data(), e);
            a.append(e);
        }
        o["IpInfo"] = a;
    }
    return o;
}

bool IPFilter::apply(const Json::Value& root, Record& head, std::vector<Record>& entries, std::string* badKey)
{
    if (!root.isObject()) {
        *badKey = "(root)";
        return false;
    }
    const Json::Value& info = member(root, "IpInfo");
    if (!info.isNull() && !info.isArray()) {
        *badKey = "IpInfo";
        return false;
    }
    // Elements past the entries the device sent are ignored; entries past the list end it.
    const size_t written = std::min<size_t>(info.isArray() ? info.size() : 0, entries.size());
    for (size_t j = 0; j < written; ++j)
        if (!fromJson(table(kFilterEntry, kFilterEntrySize), info[Json::ArrayIndex(j)], entries[j].data(), badKey))
            return false;
    for (size_t j = written; j < entries.size(); ++j)
        entries[j][8] = 0;
    for (Record& e : entries)
        putU32(e.data(), uint32_t(kFilterEntrySize));
    putU32(head.data(), uint32_t(kFilterHeadSize));
    return fromJson(table(kFilterHead, kFilterHeadSize), root, head.data(), badKey);
}

std::string IPFilter::query(bool camera)
{
    Record condition = conditionRecord(-1);
    if (camera) {
        std::fill(condition.begin() + 4, condition.end(), 0);
        putU32(condition.data() + 4, 0xFFFFu);  // channels 0 to 15
    }
    auto h = std::make_unique<FilterHeld>();
    h->head.assign(kFilterHeadSize, 0);
    FilterCollector c;
    c.into = h.get();
    BvNetQueryParamParam q {};
    q.code = 547;
    q.request = condition.data();
    q.headSize = uint32_t(kFilterHeadSize);
    q.headCallback = &FilterCollector::onHead;
    q.itemSize = uint32_t(kFilterEntrySize);
    q.itemCallback = &FilterCollector::onItem;
    q.userData = &c;
    const int r = BvNetQueryParam(handle(), &q);
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    FilterHeld& held = hold(std::move(h));
    return writeAnswer(object(held.head, held.entries));
}

std::string IPFilter::QueryAll(bool /*defaults*/)
{
    return query(false);
}

std::string IPFilter::QueryAll(std::string condition)
{
    Json::Value root;
    if (!parseSave(condition, &root))
        return "err";
    uint64_t ch = 0;
    if (!readInteger(member(root, "ch"), &ch))
        return "err";
    return query(int32_t(uint32_t(ch)) == 0);
}

int IPFilter::SaveAll(std::string data)
{
    FilterHeld* h = held<FilterHeld>();
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    Record head = h->head;
    std::vector<Record> entries = h->entries;
    std::string bad;
    if (!apply(root, head, entries, &bad))
        return refuse(bad);
    const int sdk = send(547, &head, entries.empty() ? nullptr : &entries);
    if (sdk != 0 && sdk != 2) {
        h->head = std::move(head);
        h->entries = std::move(entries);
    }
    return saveAnswer(sdk);
}

}  // namespace parampages
