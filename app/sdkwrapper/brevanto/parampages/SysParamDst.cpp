#include "sdkwrapper/brevanto/parampages/Pages.h"

namespace parampages {

namespace {

constexpr size_t kGeneralSize = 292;

#define DST(key, at) u8(key, at).in("DSTSet")
constexpr Field kSysParamDst[] = {
    u16("Year", 8).in("DSTSet"), DST("Month", 10), DST("Day", 11), DST("Hour", 12), DST("Minute", 13),
    DST("Second", 14), DST("TimeMode", 16), DST("DateMode", 17), DST("Dst", 18), DST("Offset", 19),
    DST("DstMode", 20), DST("StartMonth", 21), DST("StartWeek", 22), DST("StartWeekDay", 23),
    DST("EndMonth", 24), DST("EndWeek", 25), DST("EndWeekDay", 26), DST("StartSecond", 27),
    DST("EndSecond", 28), DST("StartDate", 32).array(3), DST("StartHour", 36).array(3),
    DST("EndDate", 40).array(3), DST("EndHour", 44).array(3),
    u8("NtpIPAddr", 52).in("NtpSet"), u8("UseNtp", 56).in("NtpSet"), u8("TimeZone", 57).in("NtpSet"),
    u32("SyncPeriod", 64).in("NtpSet"),
    u32("LanguageMask", 68), u8("Language", 72), u8("VideoFormat", 73), u8("AutoLogout", 74),
    u8("DateMode", 76), u8("TimeMode", 77), u8("ShowWizard", 79), u8("hybirdEnable", 80).kept(),
    u8("vgaresolution", 81), u8("bIEChangeTime", 82).saveOnly(), u8("PageBit", 83).present(),
    u32("ExtendLanguageMask", 84).kept(), text("NtpServAddr", 88, 64), u16("TimeZone_EX", 152),
    u8("WaterMark", 154), u8("FishOrFace", 155), u32("ClientAutoLogoutTime", 156),
    // Written together, and only when "SiteNumber" is present.
    u32("SiteNumber", 160).kept(), text("ServiceUrl", 164, 128).kept(),
};
#undef DST
constexpr Field kSite[] = {u32("SiteNumber", 160), text("ServiceUrl", 164, 128)};

constexpr uint32_t kTimeBlock = 4;
constexpr uint32_t kNtpBlock = 48;

// A date's first element above 255 is a year: stored as its offset from 2000.
bool yearRule(Json::Value& dst, const char* key, std::string* badKey)
{
    if (!dst.isObject() || !dst.isMember(key) || !dst[key].isArray() || dst[key].empty())
        return true;
    Json::Value& y = dst[key][0];
    uint64_t v = 0;
    if (!readInteger(y, &v)) {
        *badKey = key;
        return false;
    }
    if (int32_t(uint32_t(v)) > 255)
        y = Json::UInt((uint32_t(v) + 48u) % 256u);
    return true;
}

}  // namespace

SysParamDst::SysParamDst() : ParamPage(524) {}

const FieldTable& SysParamDst::fields()
{
    static const FieldTable t = table(kSysParamDst, kGeneralSize);
    return t;
}

Json::Value SysParamDst::object(const Record& record)
{
    Json::Value o(Json::objectValue);
    toJson(fields(), record.data(), o);
    return o;
}

bool SysParamDst::apply(const Json::Value& root, Record& record, std::string* badKey)
{
    if (!root.isObject()) {
        *badKey = "(root)";
        return false;
    }
    Json::Value copy = root;
    if (copy.isMember("DSTSet") && (!yearRule(copy["DSTSet"], "StartDate", badKey) ||
                                    !yearRule(copy["DSTSet"], "EndDate", badKey)))
        return false;
    if (!fromJson(fields(), copy, record.data(), badKey))
        return false;
    if (copy.isMember("SiteNumber") && !copy["SiteNumber"].isNull() &&
        !fromJson(table(kSite, kGeneralSize), copy, record.data(), badKey))
        return false;
    putU32(record.data() + kTimeBlock, 44);
    putU32(record.data() + kNtpBlock, 20);
    // A device with a shorter record gets its own size back; a size word no record can have
    // goes as the full one.
    const uint32_t size = getU32(record.data());
    if (size < 8 || size > kGeneralSize)
        putU32(record.data(), uint32_t(kGeneralSize));
    return true;
}

namespace {
struct DstHeld : HeldState
{
    Record record;
};
}  // namespace

std::string SysParamDst::QueryAll(bool defaults)
{
    Record rec(kGeneralSize, 0);
    const int r = queryHead(uint32_t(id()), defaults, &rec);
    if (r == 0 || r == 2)
        release();
    if (r == 0)
        return "err";
    if (r == 2)
        return "no_right";  // a zeroed record would read as the year 0
    auto h = std::make_unique<DstHeld>();
    h->record = rec;
    hold(std::move(h));
    return writeAnswer(object(rec));
}

int SysParamDst::SaveAll(std::string data)
{
    DstHeld* h = held<DstHeld>();
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    Record rec = h->record;
    std::string bad;
    if (!apply(root, rec, &bad))
        return refuse(bad);
    const int sdk = send(uint32_t(id()), &rec, nullptr);
    if (sdk != 0 && sdk != 2)
        h->record = rec;
    return saveAnswer(sdk);
}

}  // namespace parampages
