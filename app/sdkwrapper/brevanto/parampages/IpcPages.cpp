#include "sdkwrapper/brevanto/parampages/IpcPages.h"

#include "BvNet/BvNet.h"

#include <cstdio>
#include <cstring>

namespace parampages {

namespace {

constexpr size_t kChannelSize = 528;

constexpr Field kIpChannel[] = {
    u8("IP0", 8).kept(), u8("IP1", 9).kept(), u8("IP2", 10).kept(), u8("IP3", 11).kept(), u32("Port", 12).kept(),
    text("UserName", 16, 36).kept(), text("UserPW", 52, 36).kept(), u8("ChnNo", 88).kept(),
    u8("Protocol", 89).kept(), u8("Enable", 90).kept(), u8("ChnMax", 91).kept(), u8("IPChnStatus", 92).kept(),
    u8("Version", 93).kept(), u8("switchmode", 94).kept(), u32("u64devType_Low", 96).signedNum().kept(),
    u32("u64devType_High", 100).signedNum().kept(), text("macAddr", 104, 36).kept(), text("IpcName", 140, 36).kept(),
    text("DevType2", 176, 36).kept(), text("Manufacturer", 212, 36).kept(), text("SoftVersion", 248, 36).kept(),
    text("DevAlias", 288, 36).kept(), u8("AliasPos", 324).kept(), text("sIPAddr", 328, 64).kept(),
    u8("GateWay", 392).array(4).kept(), u8("dns1", 396).array(4).kept(), u8("dns2", 400).array(4).kept(),
    u32("IEport", 404).kept(), text("P2pUID", 410, 32).kept(), u8("poeflag", 442).kept(),
    u8("poePhyMode", 444).kept(), text("Ipv6Addr", 456, 64).kept(), u8("netMode", 520).kept(),
};

constexpr Field kCameraSearch[] = {
    u32("port", 24).kept(), u32("WebPort", 28).kept(), text("UserName", 40, 36).kept(), text("UserPW", 76, 36).kept(),
    u8("Protocol", 148).kept(), u8("chnmax", 149).kept(), u8("Version", 150).kept(), u8("switchmode", 151).kept(),
    text("MacAddr", 152, 36).kept(), u8("switchflag", 188).kept(), u8("portnum", 189).kept(),
    u8("NetWorekMode", 191).kept(), u32("DevTypeULLlo", 192).signedNum().kept(),
    u32("DevTypeULLhi", 196).signedNum().kept(), text("hardware", 200, 36).kept(),
    text("softversion", 236, 36).kept(), text("devtype", 272, 24).kept(), text("manufacturer", 296, 40).kept(),
    u8("MulChannel", 336).array(8).kept(), text("Ipv6Addr", 344, 64).kept(),
};

// What an add writes always, and only when given.
constexpr Field kAddAlways[] = {
    text("ip", 328, 64), u32("port", 12), u8("protocol", 89), text("username", 16, 36), text("password", 52, 36),
};
constexpr Field kAddGiven[] = {
    text("Ipv6Addr", 456, 64).present(), text("manufacturer", 212, 36).present(), text("mac", 104, 36).present(),
    text("softversion", 248, 36).present(), text("devtype", 176, 36).present(), u8("chnmax", 91).present(),
    u32("WebPort", 404).present(), u8("Version", 93).present(), u8("switchflag", 408).present(),
    u8("portnum", 409).present(), u8("netMode", 520).present(), u8("MulChannel", 448).array(8).present(),
};
// Four address bytes, written when the group's first key is given.
struct Quad
{
    const char* when;
    const char* prefix;
    uint32_t at;
};
constexpr Quad kAddQuads[] = {
    {"Dns1_0", "Dns1_", 396}, {"Dns2_0", "Dns2_", 400}, {"Netmask_0", "mask_", 284}, {"GateWay_0", "GateWay_", 392}};

constexpr Field kIpModify[] = {
    text("devalias", 288, 36), u8("aliaspos", 324), u8("poeflag", 442), u8("netMode", 520), text("ip", 328, 64),
    text("Ipv6Addr", 456, 64).present(), u32("port", 12), u8("protocol", 89), u8("poePhyMode", 444),
    text("username", 16, 36), text("password", 52, 36), text("mac", 104, 36).present(), u8("ChnNo", 88).present(),
    u8("chnmax", 91).present(),
};

constexpr Field kCameraNetwork[] = {
    u32("ChannelMask", 4), u32("DevTypeULL_Low", 8), u32("DevTypeULL_High", 12), u32("httpPort", 16),
    u32("mediaPort", 20), u32("Protocol", 24), u8("Version", 28), u8("netMode", 29), text("DevType", 60, 64),
    text("Manufacturer", 124, 64), text("DevVersion", 188, 64), u8("oldIPAddr", 252).array(4),
    u8("ipaddr", 316).array(4), u8("submask", 380).array(4), u8("gateway", 444).array(4), text("macaddr", 508, 64),
    u8("dns1", 572).array(4), u8("dns2", 636).array(4), text("UserName", 700, 32), text("Password", 732, 32),
    text("Ipv6Addr", 764, 64).present(),
};

std::string dottedPlain(const uint8_t* at)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", at[0], at[1], at[2], at[3]);
    return buf;
}

bool refuseKey(const std::string& key, std::string* badKey)
{
    *badKey = key;
    return false;
}

// Element i's index into the held records, or false.
bool ipIndexOf(const Json::Value& e, const char* key, size_t held, size_t* out, std::string* badKey)
{
    uint64_t v = 0;
    if (!readInteger(member(e, key), &v))
        return refuseKey(key, badKey);
    const int64_t i = int32_t(uint32_t(v));
    if (i < 0 || size_t(i) >= held)
        return refuseKey(key, badKey);
    *out = size_t(i);
    return true;
}

bool ipQuad(const Json::Value& e, const char* prefix, uint8_t* at, std::string* badKey)
{
    for (int k = 0; k < 4; ++k) {
        const std::string key = prefix + std::to_string(k);
        uint64_t v = 0;
        if (!readInteger(member(e, key.c_str()), &v))
            return refuseKey(key, badKey);
        at[k] = uint8_t(v);
    }
    return true;
}

// Collects the camera search's records.
struct SearchCollector
{
    std::vector<Record> records;
    static void onItem(void* rec, void* user)
    {
        auto* c = static_cast<SearchCollector*>(user);
        if (rec && c) {
            const auto* p = static_cast<const uint8_t*>(rec);
            c->records.emplace_back(p, p + IPCSet::kSearchSize);
        }
    }
};

}  // namespace

IPCSet::IPCSet() : TypedListPage(530, table(kIpChannel, kChannelSize), "ch", false) {}

std::vector<FieldTable> IPCSet::tables() const
{
    return {fields_,
            table(kCameraSearch, kSearchSize),
            table(kAddAlways, kChannelSize),
            table(kAddGiven, kChannelSize),
            table(kIpModify, kChannelSize),
            table(kCameraNetwork, kNetworkSize)};
}

std::string IPCSet::cameraKey(const uint8_t* address, uint32_t port)
{
    return dottedPlain(address) + ":" + std::to_string(port);
}

Json::Value IPCSet::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    o["mask"] = dottedPlain(record.data() + 284);
    return o;
}

Json::Value IPCSet::searchObject(const Record& r)
{
    Json::Value o(Json::objectValue);
    toJson(table(kCameraSearch, kSearchSize), r.data(), o);
    o["IPAddr"] = dottedPlain(r.data() + 4);
    const struct
    {
        const char* key;
        uint32_t at;
    } quads[] = {{"Netmask", 8}, {"GateWay", 12}, {"Dns1", 16}, {"Dns2", 20}};
    for (const auto& q : quads) {
        Json::Value a(Json::arrayValue);
        for (int k = 0; k < 4; ++k) {
            a.append(Json::UInt(r[q.at + k]));
            o[std::string(q.key) + "_" + std::to_string(k)] = Json::UInt(r[q.at + k]);
        }
        o[q.key] = a;
    }
    return o;
}

std::string IPCSet::QueryAll(bool /*defaults*/)
{
    std::vector<Record> got;
    const int r = queryList(530, false, -1, kChannelSize, &got);
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    auto h = std::make_unique<IpcHeld>();
    h->full = true;
    h->records = std::move(got);
    hold(std::move(h));
    return GetAll();
}

std::string IPCSet::GetAll()
{
    auto* h = dynamic_cast<IpcHeld*>(records());
    if (!h)
        return writeAnswer(Json::Value(Json::arrayValue));
    h->added.clear();
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < h->records.size(); ++i) {
        const Record& r = h->records[i];
        a.append(object(r, int(i)));
        if (r[90] != 0)
            h->added.insert(cameraKey(r.data() + 8, getU32(r.data() + 12)));
    }
    return writeAnswer(a);
}

std::string IPCSet::QueryAll2()
{
    SearchCollector c;
    BvNetTemporaryParam q {};
    q.mainType = 310;
    q.subType = 0;
    q.itemSize = uint32_t(kSearchSize);
    q.itemCallback = &SearchCollector::onItem;
    q.userData = &c;
    const int r = BvNetQueryTemporaryParam(handle(), &q);
    if (r == 0)
        return "err";
    if (r == 2)
        return "no_right";  // an empty list would read as no camera on the network
    Json::Value a(Json::arrayValue);
    // The recorder reports an empty search as one zeroed record.
    if (c.records.size() == 1 && c.records[0][4] == 0)
        return writeAnswer(a);
    auto* h = dynamic_cast<IpcHeld*>(records());
    for (const Record& s : c.records) {
        if (h && h->added.count(cameraKey(s.data() + 4, getU32(s.data() + 24))))
            continue;  // bound to an enabled channel
        if (s[32] == 'N' && s[33] == 'V' && s[34] == 'R')
            continue;  // a recorder, not a camera
        a.append(searchObject(s));
    }
    return writeAnswer(a);
}

bool IPCSet::add(const Json::Value& data, std::vector<Record>& held, std::vector<Record>* out, std::string* badKey)
{
    if (!data.isArray() || data.empty() || data.size() > held.size())
        return refuseKey("data", badKey);
    for (const Json::Value& e : data) {
        size_t ch = 0;
        if (!e.isObject())
            return refuseKey("data", badKey);
        if (!ipIndexOf(e, "boundchannel", held.size(), &ch, badKey))
            return false;
        Record& r = held[ch];
        if (!fromJson(table(kAddAlways, kChannelSize), e, r.data(), badKey) ||
            !fromJson(table(kAddGiven, kChannelSize), e, r.data(), badKey))
            return false;
        for (const Quad& q : kAddQuads)
            if (given(e, q.when) && !ipQuad(e, q.prefix, r.data() + q.at, badKey))
                return false;
        if (given(e, "DevTypeULLhi") && given(e, "DevTypeULLlo")) {
            uint64_t hi = 0;
            uint64_t lo = 0;
            if (!readInteger(member(e, "DevTypeULLhi"), &hi) || !readInteger(member(e, "DevTypeULLlo"), &lo))
                return refuseKey("DevTypeULLlo", badKey);
            // Each half keeps its low 32 bits: the search answers them signed.
            putU32(r.data() + 96, uint32_t(lo));
            putU32(r.data() + 100, uint32_t(hi));
        }
        uint64_t enable = 1;
        if (given(e, "Enable") && !readInteger(member(e, "Enable"), &enable))
            return refuseKey("Enable", badKey);
        r[90] = uint8_t(enable);
        putU32(r.data() + 4, channelMask(int(ch)));
        putU32(r.data(), uint32_t(kChannelSize));
        out->push_back(r);
    }
    return true;
}

bool IPCSet::modify(const Json::Value& data, std::vector<Record>& held, std::vector<Record>* out,
                    std::string* badKey)
{
    size_t ch = 0;
    if (!data.isObject())
        return refuseKey("data", badKey);
    if (!ipIndexOf(data, "boundchannel", held.size(), &ch, badKey))
        return false;
    Record& r = held[ch];
    if (!fromJson(table(kIpModify, kChannelSize), data, r.data(), badKey))
        return false;
    if (!ipQuad(data, "netmask_", r.data() + 284, badKey))
        return false;
    if (given(data, "GateWay_0") && !ipQuad(data, "GateWay_", r.data() + 392, badKey))
        return false;
    putU32(r.data() + 4, channelMask(int(ch)));
    putU32(r.data(), uint32_t(kChannelSize));
    out->push_back(r);
    return true;
}

bool IPCSet::remove(const Json::Value& data, std::vector<Record>& held, std::vector<Record>* out,
                    std::string* badKey)
{
    if (!data.isArray() || data.empty() || held.empty())
        return refuseKey("data", badKey);
    for (Json::ArrayIndex k = 0; k < data.size() && k < held.size(); ++k) {
        size_t idx = 0;
        if (!ipIndexOf(data[k], "deleteindex", held.size(), &idx, badKey))
            return false;
        held[idx][90] = 0;
        out->push_back(held[idx]);
    }
    return true;
}

bool IPCSet::cameraNetwork(const Json::Value& data, Record* out, std::string* badKey)
{
    if (!data.isObject())
        return refuseKey("data", badKey);
    out->assign(kNetworkSize, 0);
    if (!fromJson(table(kCameraNetwork, kNetworkSize), data, out->data(), badKey))
        return false;
    putU32(out->data(), uint32_t(kNetworkSize));
    return true;
}

int IPCSet::SaveAll(std::string data)
{
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    if (!root.isObject())
        return refuse("(root)");
    uint64_t op = 0;
    if (!readInteger(member(root, "type"), &op))
        return refuse("type");
    const Json::Value& operand = member(root, "data");
    std::string bad;
    if (op == 3) {
        std::vector<Record> one(1);
        if (!cameraNetwork(operand, &one[0], &bad))
            return refuse(bad);
        return saveAnswer(send(848, nullptr, &one));
    }
    if (op > 2)
        return refuse("type");
    auto* h = dynamic_cast<IpcHeld*>(records());
    if (!h)
        return 0;  // no listing of this recorder's channels
    std::vector<Record> copy = h->records;
    std::vector<Record> out;
    const bool ok = op == 0 ? add(operand, copy, &out, &bad)
                            : op == 1 ? modify(operand, copy, &out, &bad) : remove(operand, copy, &out, &bad);
    if (!ok)
        return refuse(bad);
    const int sdk = send(530, nullptr, &out);
    // The listing shows a change only once the recorder took it.
    if (sdk != 0 && sdk != 2)
        h->records = std::move(copy);
    return saveAnswer(sdk);
}

// ---- 587 ----

namespace {

#define IMAGE_ROWS                                                                                               \
    u8("IRCutMode", 8), u8("IRCutDelay", 9), u8("IRCutSensitive", 10), u8("Mirror", 11), u8("Flip", 12),         \
        u8("Rotate", 13), u8("BackLightMode", 14), u8("BackLightLevel", 15), u8("R3dnrMode", 16),                 \
        u8("R3dnrThreshTarget", 17), u8("DwdrMode", 18), u8("DwdrStrength", 19), u8("GainControlMode", 20),      \
        u8("WBMode", 21), u8("Rgain", 22), u8("Ggain", 23), u8("Bgain", 24), u8("ShutterMode", 25),              \
        u8("AgcMode", 27).kept(), u32("eShutterSpeed", 28).signedNum(), u8("FlickerCtrl", 32),                   \
        u8("DefogMode", 33), u8("DefogStrength", 34), u8("IRISMode", 35), u8("autoFocus", 36),                   \
        u8("LEDEnable", 37), u8("Hour", 38).in("StartTime"), u8("Minute", 39).in("StartTime"),                   \
        u8("Hour", 42).in("EndTime"), u8("Minute", 43).in("EndTime"), u8("GainSwitch", 47), u8("ColorGain", 48), \
        u8("BrightGain", 49), u8("R2dnrMode", 50), u8("DefogFakeLottery", 51), u8("BackLightZone", 54),          \
        u8("AntiShakeEnable", 55), u8("AntiShakeLevel", 56), u8("AntiShakeLevelFlag", 57).kept(),                \
        u8("BackLightLevelCheck", 58).kept(), u8("WDRFlag", 59).kept(), u8("HLCSwitch", 60),                     \
        u8("HLCStrength", 61), u8("IRLEDBrightness", 62).present(), u8("IRLEDStrength", 63).present(),           \
        u8("IRLEDStrengthEx", 64).present(), u8("IRLEDNum", 65).kept()

constexpr Field kImageSettings[] = {IMAGE_ROWS, u8("Second", 40).in("StartTime"), u8("Second", 44).in("EndTime"),
                            u8("HideRotate", 46)};
// A mode block: the rotation choices and the seconds stay the device's.
constexpr Field kModeBlock[] = {IMAGE_ROWS, u8("Second", 40).in("StartTime").kept(),
                                u8("Second", 44).in("EndTime").kept(), u8("HideRotate", 46).kept()};
#undef IMAGE_ROWS

constexpr size_t kImageRecordSize = 104;
constexpr uint32_t kModeBlocks = 24;

}  // namespace

ImgCtrl::ImgCtrl() : TypedListPage(587, table(kImageSettings, kImageRecordSize), "ch", true) {}

std::vector<FieldTable> ImgCtrl::tables() const
{
    return {fields_, table(kModeBlock, kImageRecordSize)};
}

ImgHeld& ImgCtrl::state()
{
    ImgHeld* h = held<ImgHeld>();
    return h ? *h : hold(std::make_unique<ImgHeld>());
}

std::string ImgCtrl::QueryAll(bool defaults)
{
    std::vector<Record> got;
    const int r = queryList(587, defaults, -1, kImageRecordSize, &got);
    ImgHeld& h = state();
    h.full = r != 0 && r != 2;
    h.records = h.full ? std::move(got) : std::vector<Record>();
    if (!h.full)
        return r == 0 ? "err" : "no_right";
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < h.records.size(); ++i)
        a.append(object(h.records[i], int(i)));
    return writeAnswer(a);
}

Json::Value ImgCtrl::modeObject(const Record& record, int index) const
{
    Json::Value o(Json::objectValue);
    o["ch"] = index;
    o["mode"] = Json::UInt(record[8]);
    Json::Value items(Json::arrayValue);
    for (int j = 0; j < 3; ++j) {
        Json::Value b(Json::objectValue);
        toJson(table(kImageSettings, kImageRecordSize), record.data() + kModeBlocks + kImageRecordSize * size_t(j), b);
        items.append(b);
    }
    o["item"] = items;
    return o;
}

bool ImgCtrl::applyMode(const Json::Value& e, Record& record, std::string* badKey) const
{
    uint64_t mode = 0;
    if (!readInteger(member(e, "mode"), &mode))
        return refuseKey("mode", badKey);
    record[8] = uint8_t(mode);
    const Json::Value& items = member(e, "item");
    if (!(items.isNull() || (items.isArray() && items.size() <= 3)))
        return refuseKey("item", badKey);
    for (Json::ArrayIndex j = 0; j < 3; ++j) {
        const Json::Value& b = items.isArray() && j < items.size() ? items[j] : Json::Value();
        if (!fromJson(table(kModeBlock, kImageRecordSize), b, record.data() + kModeBlocks + kImageRecordSize * j, badKey))
            return false;
    }
    putU32(record.data(), uint32_t(kModeSize));
    return true;
}

std::string ImgCtrl::QueryAll(std::string condition)
{
    Json::Value root;
    if (!parseSave(condition, &root))
        return "err";
    const Json::Value& d = member(root, "isDefault");
    uint64_t flag = 0;
    const bool defaults = d.isBool() ? d.asBool() : (readInteger(d, &flag) && flag != 0);
    std::vector<Record> got;
    const int r = queryList(712, defaults, -1, kModeSize, &got);
    ImgHeld& h = state();
    h.modesHeld = r != 0 && r != 2;
    h.modes = h.modesHeld ? std::move(got) : std::vector<Record>();
    if (!h.modesHeld)
        return r == 0 ? "err" : "no_right";
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < h.modes.size(); ++i)
        a.append(modeObject(h.modes[i], int(i)));
    return writeAnswer(a);
}

int ImgCtrl::SaveAll(std::string data)
{
    ImgHeld* h = held<ImgHeld>();
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    if (!root.isArray() || root.empty())
        return refuse("(root)");
    std::string bad;
    if (given(root[0], "mode")) {
        if (!h->modesHeld || root.size() > h->modes.size())
            return refuse("(element " + std::to_string(h->modes.size()) + ")");
        std::vector<Record> copy = h->modes;
        for (Json::ArrayIndex i = 0; i < root.size(); ++i)
            if (!applyMode(root[i], copy[i], &bad))
                return refuse(bad);
        const int sdk = send(712, nullptr, &copy);
        if (sdk != 0 && sdk != 2)
            h->modes = std::move(copy);
        return saveAnswer(sdk);
    }
    if (!h->full || h->records.empty())
        return 0;
    std::vector<Record> copy = h->records;
    if (root.size() == 1) {
        size_t ch = 0;
        if (!ipIndexOf(root[0], "ch", copy.size(), &ch, &bad))
            return refuse(bad);
        if (!apply(root[0], copy[ch], &bad))
            return refuse(bad);
        const std::vector<Record> one{copy[ch]};
        const int sdk = send(587, nullptr, &one);
        if (sdk != 0 && sdk != 2)
            h->records = std::move(copy);
        return saveAnswer(sdk);
    }
    if (root.size() > copy.size())
        return refuse("(element " + std::to_string(copy.size()) + ")");
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!apply(root[i], copy[i], &bad))
            return refuse(bad);
    const int sdk = send(587, nullptr, &copy);
    if (sdk != 0 && sdk != 2)
        h->records = std::move(copy);
    return saveAnswer(sdk);
}

}  // namespace parampages
