// The per-channel cloud upload (805) and recording configuration (519) pages, the address
// filter (809) and the phone's push registration (596).
#include "sdkwrapper/brevanto/parampages/CloudRecordFilterPushPages.h"

#include "BvNet/BvNet.h"

#include <algorithm>
#include <cstdio>

namespace parampages {

using namespace shapes;

namespace {

constexpr Field kCloudHead[] = {
    u8("CloudType", 4), text("Dropboxtoken", 5, 128), u8("cloudEnable", 133), u8("HttpsEnable", 134).kept(),
    u8("SupportVideo", 135).kept(), u8("MaxChnRecNum", 136).kept(), u8("CloudOverwrite", 137),
    u8("CloudStatus", 138), u8("IntervalTime", 139), u8("VideoType", 140),
    u32("ChnRecordEnable", 164).array(8).asReal(),
};
constexpr Field kCloudChannel[] = {
    u32("ChannelMask", 4).array(8), text("DriveName", 36, 64), u8("MotionEnable", 100), u8("VideoBKFormat", 101),
    u8("StreamType", 102), u8("RecordTime", 103), u8("MotionRecordEnable", 104), u8("IoAlamRecordEnable", 105),
    u8("PirRecordEnable", 106), u8("IntelRecordEnable", 107),
};

constexpr Field kRecordHead[] = {
    u8("RecordMode", 4), u8("PackTime", 5), u8("PreRecordTime", 6), u8("RedundanceRec", 7),
};
// The resolution list (eight 12-byte entries from 12) is the device's: shown, never written.
constexpr Field kRecordChannel[] = {
    u8("ChnCloseOrOpen", 8), u8("RecordStreamMode", 9), u8("PreRecSwitch", 10), u8("RecordAudioEnable", 11),
    u8("Num", 108).kept(), u8("ResolutionIndex", 109), u8("OffLineRecSwitch", 111), u8("Audio", 112).present(),
    u8("EncTypeList", 113).kept(), u8("EncTypeVal", 114).present(), u8("pageBit", 115).kept(),
};

constexpr size_t kFilterSize = 304;
constexpr size_t kFilterRows = 16;
constexpr Field kFilter[] = {u32("RowNum", 4).signedNum().kept(), u8("FilterEnable", 280), u8("FilterMode", 281)};
// One rule: its address at 8 + 16 i, its kind at 264 + i (here for rule 0).
constexpr Field kFilterRow[] = {u8("AddressArr", 8).array(8), u8("Type", 264)};

constexpr size_t kPushSize = 1824;
constexpr Field kPushNumbers[] = {
    u32("msg type", 4).signedNum(), u32("device type", 8).signedNum(), u32("push flag", 12).signedNum(),
    u32("push type", 16).signedNum(), u32("status", 20).signedNum(),
};
constexpr const char* kPushTexts[] = {"device token", "channel id",  "api key",   "secret key",
                                      "deviece name", "phone name", "phone type"};
constexpr uint32_t kPushTextWidth = 256;
constexpr int kPushLongestWaitMs = 60000;

}  // namespace

MelkoCloSto::MelkoCloSto() : HeadListPage(805, table(kCloudHead, 196), table(kCloudChannel, 164)) {}

RecConfig::RecConfig() : HeadListPage(519, table(kRecordHead, 8), table(kRecordChannel, 116)) {}

Json::Value RecConfig::object(const Record& head, const Record& item, int index) const
{
    Json::Value o = HeadListPage::object(head, item, index);
    static const char* const kKeys[] = {"FrameRateMin", "FrameRateMax", "ResolutionWidth", "ResolutionHight",
                                        "BitrateRange"};
    for (const char* k : kKeys)
        o[k] = Json::Value(Json::arrayValue);
    for (size_t n = 0; n < 8; ++n) {
        const uint8_t* e = item.data() + 12 + 12 * n;
        const Json::UInt values[] = {e[0], e[1], Json::UInt(e[4] | (e[5] << 8)), Json::UInt(e[6] | (e[7] << 8)),
                                     getU32(e + 8)};
        for (size_t k = 0; k < 5; ++k) {
            Json::Value it(Json::objectValue);
            it["item"] = values[k];
            o[kKeys[k]].append(it);
        }
    }
    return o;
}

NetFilter::NetFilter() : HeadPage(809, table(kFilter, kFilterSize), kFixedCurrent) {}

std::vector<FieldTable> NetFilter::tables() const
{
    return {fields(), table(kFilterRow, kFilterSize)};
}

Json::Value NetFilter::object(const Record& record) const
{
    Json::Value o = HeadPage::object(record);
    // A count from the device beyond the 16 rules the record holds shows the 16.
    const int32_t n = int32_t(getU32(record.data() + 4));
    const size_t rows = n <= 0 ? 0 : std::min<size_t>(size_t(n), kFilterRows);
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < rows; ++i) {
        Json::Value row(Json::objectValue);
        row["Type"] = record[264 + i];
        row["AddressArr"] = Json::Value(Json::arrayValue);
        for (size_t b = 0; b < 8; ++b)
            row["AddressArr"].append(record[8 + 16 * i + b]);
        a.append(row);
    }
    o["RowsData"] = a;
    return o;
}

bool NetFilter::apply(const Json::Value& root, Record& record, std::string* badKey) const
{
    if (!HeadPage::apply(root, record, badKey))
        return false;
    const Json::Value rows = root.get("RowsData", Json::Value());
    if (!(rows.isNull() || (rows.isArray() && rows.size() <= kFilterRows))) {
        *badKey = "RowsData";
        return false;
    }
    const Json::ArrayIndex n = rows.isArray() ? rows.size() : 0;
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value& row = rows[i];
        // Rule i's fields lie 16 bytes (address) and 1 byte (kind) further per rule.
        Field address = u8("AddressArr", 8 + 16 * i).array(8);
        Field kind = u8("Type", 264 + i);
        const Field one[] = {address, kind};
        if (!fromJson(FieldTable{one, one + 2, kFilterSize}, row, record.data(), badKey))
            return false;
    }
    putU32(record.data() + 4, uint32_t(n));  // rules past the new count stay as they were
    return true;
}

BvPush::BvPush() : ParamPage(596) {}

std::vector<FieldTable> BvPush::tables() const
{
    return {table(kPushNumbers, kPushSize)};
}

int BvPush::waitMs(const Json::Value& v)
{
    uint64_t n = 0;
    if (!readInteger(v, &n))
        return -1;
    const int64_t ms = int64_t(int32_t(uint32_t(n)));
    // One waiting save holds the parameter worker for every device: at most a minute.
    return ms < 0 || ms > kPushLongestWaitMs ? kPushLongestWaitMs : int(ms);
}

bool BvPush::build(const Json::Value& root, Record* record, std::string* badKey)
{
    record->assign(kPushSize, 0);
    putU32(record->data(), uint32_t(kPushSize));
    if (!root.isObject()) {
        *badKey = "(root)";
        return false;
    }
    if (!fromJson(table(kPushNumbers, kPushSize), root, record->data(), badKey))
        return false;
    for (size_t i = 0; i < sizeof kPushTexts / sizeof kPushTexts[0]; ++i) {
        const Json::Value v = root.get(kPushTexts[i], Json::Value());
        if (!v.isString()) {
            *badKey = kPushTexts[i];
            return false;
        }
        const std::string s = v.asString();
        const size_t n = std::min<size_t>(s.find('\0') == std::string::npos ? s.size() : s.find('\0'), kPushTextWidth);
        std::copy(s.begin(), s.begin() + long(n), record->begin() + long(32 + kPushTextWidth * i));
    }
    return true;
}

int BvPush::SaveAll(std::string data)
{
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    Record record;
    std::string bad;
    if (!build(root, &record, &bad))
        return refuse(bad);
    BvNetSetParamParam p {};
    p.code = 596;
    p.head = record.data();
    const int wait = waitMs(root.get("time out", Json::Value()));
    if (wait < 0)
        return refuse("time out");
    p.timeoutMs = uint32_t(wait);
    // A registration the device refused for lack of rights is reported as refused, not done.
    return saveAnswer(BvNetSetParam(handle(), &p));
}

}  // namespace parampages
