#include "sdkwrapper/brevanto/parampages/PtzFtpVpnPages.h"

namespace parampages {

namespace {

constexpr uint32_t kSlotsBase = 8;

// Action 0 rebuilds the word, the others add their bit: bits no action names come out cleared.
constexpr DayKind kPtzActions[] = {
    {"PTZ0", "PTZLo", "PTZHi", 0, DayWrite::Replace}, {"PTZ1", "PTZLo", "PTZHi", 1, DayWrite::Or},
    {"PTZ2", "PTZLo", "PTZHi", 2, DayWrite::Or},      {"PTZ3", "PTZLo", "PTZHi", 3, DayWrite::Or},
    {"PTZ4", "PTZLo", "PTZHi", 4, DayWrite::Or},      {"PTZ5", "PTZLo", "PTZHi", 5, DayWrite::Or},
    {"PTZ6", "PTZLo", "PTZHi", 6, DayWrite::Or},      {"PTZ7", "PTZLo", "PTZHi", 7, DayWrite::Or},
};
constexpr Field kPtzFields[] = {u32("Recovertime", 1544), u8("CruiseSwhich", 1548)};

// Each kind changes its own bit; bits 5 to 7 go back as the device sent them.
constexpr DayKind kFtpKinds[] = {
    {"Normal", "NormalLo", "NormalHi", 0, DayWrite::Bit},
    {"Motion", "MotionLo", "MotionHi", 1, DayWrite::Bit},
    {"Alarm", "AlarmLo", "AlarmHi", 2, DayWrite::Bit},
    {"Pir", "PirLo", "PirHi", 3, DayWrite::Bit},
    {"Intelligent", "IntelligentLo", "IntelligentHi", 4, DayWrite::Bit},
};
constexpr Field kFtpFields[] = {u8("PageBit", 392).kept()};

constexpr Field kVpnFields[] = {
    u8("VpnSwitch", 4),          u8("VpnTlsKeySwitch", 5),      u8("VpnNetDev", 6),
    u8("VpnProtocol", 7),        u32("VpnPort", 8),             text("VpnServerIP", 16, 32),
    text("VpnUserName", 48, 32), text("VpnPassword", 80, 32),   text("VpnCipher", 112, 16),
    text("VpnAddOptions", 128, 256), u8("VpnCompLzo", 384),
};

}  // namespace

DayPlanPage::DayPlanPage(int id, FieldTable fields, const DayKind* kinds, size_t count, uint32_t base,
                         uint32_t width)
    : ListPage(id, fields, "ch", true), kinds_(kinds), count_(count), base_(base), width_(width)
{
}

Json::Value DayPlanPage::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    for (size_t k = 0; k < count_; ++k)
        o[kinds_[k].key] = dayKindJson(kinds_[k], record.data() + base_, width_);
    return o;
}

bool DayPlanPage::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    if (!e.isObject() && !e.isNull()) {
        *badKey = "(element)";
        return false;
    }
    if (!ListPage::apply(e, record, badKey))
        return false;
    for (size_t k = 0; k < count_; ++k)
        if (!dayKindApply(kinds_[k], member(e, kinds_[k].key), record.data() + base_, width_, badKey))
            return false;
    return true;
}

std::string DayPlanPage::QueryAll(bool defaults)
{
    const std::string answer = queryAllRecords(defaults);
    // A device that will not give its factory plan has none to show.
    if (defaults && answer == "no_right")
        return writeAnswer(Json::Value(Json::arrayValue));
    return answer;
}

int DayPlanPage::SaveAll(std::string data)
{
    ListHeld* h = held<ListHeld>();
    if (!h || !h->full || h->records.empty())
        return 0;  // nothing of this device to write into
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    if (!root.isArray())
        return refuse("(root)");
    std::vector<Record> records = h->records;
    std::string bad;
    // The records kept from the query are sent, all of them; elements past them are ignored.
    const Json::ArrayIndex n = std::min<Json::ArrayIndex>(root.size(), Json::ArrayIndex(records.size()));
    for (Json::ArrayIndex i = 0; i < n; ++i)
        if (!apply(root[i], records[i], &bad))
            return refuse(bad);
    for (Record& r : records)
        putU32(r.data(), uint32_t(recordSize()));
    const int sdk = send(paramType(), nullptr, &records);
    if (sdk != 0 && sdk != 2)
        h->records = std::move(records);
    return saveAnswer(sdk);
}

PtzSchedule::PtzSchedule()
    : DayPlanPage(868, table(kPtzFields, kRecordSize), kPtzActions, sizeof kPtzActions / sizeof kPtzActions[0],
                  kSlotsBase, 4)
{
}

FtpPlan::FtpPlan()
    : DayPlanPage(866, table(kFtpFields, kRecordSize), kFtpKinds, sizeof kFtpKinds / sizeof kFtpKinds[0],
                  kSlotsBase, 1)
{
}

NetVPN::NetVPN() : HeadPage(872, table(kVpnFields, kRecordSize), shapes::kCallbackCurrent)
{
}

}  // namespace parampages
