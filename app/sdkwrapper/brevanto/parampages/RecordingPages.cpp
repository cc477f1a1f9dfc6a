// The per-channel recording pages: the weekly schedules (type 520 in two views, and the smart
// schedule) and the recording status.
#include "sdkwrapper/brevanto/parampages/SettingPages.h"

#include <cstdio>

namespace parampages {

namespace {

constexpr size_t kPlanSize = 2268;
constexpr uint32_t kBlocks = 348;  // half-hour bytes, day d at 348 + 48 d (8 days, 7 shown)
constexpr uint32_t kWords = 732;   // half-hour words, day d at 732 + 192 d

// The smart fields' switch (136) is the device's flag, written by the save from its records.
constexpr Field kPlan[] = {
    u8("SmartScheduleEnable", 136).kept(), u8("ScheduleMode", 137), u8("onlySDexit", 138).kept(),
    u8("PageBit", 139).kept(), u32("SubNormalHour", 220).signedNum().array(7).items(),
    u32("SubMotionHour", 252).signedNum().array(7).items(), dayMask("Normal", kBlocks, 1, 0),
    dayMask("Motion", kBlocks, 1, 1), dayMask("Alarm", kBlocks, 1, 2), dayMask("Pir", kBlocks, 1, 7),
    dayMask("Intelligent", kWords, 4, 0),
};
constexpr Field kPlanSmart[] = {
    u8("SmartNormalResolution", 140).array(7).items(), u8("SmartAlarmResolution", 148).array(7).items(),
    u32("SmartNormalHour", 156).signedNum().array(7).items(), u32("SmartAlarmHour", 188).signedNum().array(7).items(),
};

// Normal is written first and clears each byte; the other byte kinds are ORed in; the word of
// Sound is replaced by its bit alone.
constexpr Field kPlanIpc[] = {
    dayMask("Normal", kBlocks, 1, 0, DayWrite::Replace), dayMask("Motion", kBlocks, 1, 1, DayWrite::Or),
    dayMask("Alarm", kBlocks, 1, 2, DayWrite::Or),        dayMask("Pir", kBlocks, 1, 7, DayWrite::Or),
    dayMask("Sound", kWords, 4, 6, DayWrite::Replace),
};

constexpr Field kPlanSmartOnly[] = {dayMask("Smart", 8, 1, 0, DayWrite::Whole, 0x3F)};

constexpr Field kRecInfo[] = {
    u8("RecStatus", 8).kept(), u8("RecType", 9).kept(), u8("Fps", 10).kept(), u32("Bitrate", 12).kept(),
    u8("RecStreamMode", 20).kept(), u8("RecordSwitch", 21).kept(),
};

}  // namespace

RecPlan::RecPlan() : ListPage(520, table(kPlan, kPlanSize), "ch", true) {}
RecPlanIPC::RecPlanIPC() : ListPage(160825, table(kPlanIpc, kPlanSize), "ch", true) {}
RecPlanSmart::RecPlanSmart() : ListPage(585, table(kPlanSmartOnly, 392), "ch", true) {}
RecInfo::RecInfo() : ListPage(702, table(kRecInfo, 32), "ch", false) {}

std::vector<FieldTable> RecPlan::tables() const
{
    return {fields_, table(kPlanSmart, kPlanSize)};
}

Json::Value RecPlan::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    if (record[136] != 0)
        toJson(table(kPlanSmart, kPlanSize), record.data(), o);
    return o;
}

bool RecPlan::smartIn(const std::vector<Record>& records)
{
    for (const Record& r : records)
        if (r.size() > 136 && r[136] != 0)
            return true;
    return false;
}

bool RecPlan::apply(const Json::Value& element, Record& record, std::string* badKey) const
{
    if (!ListPage::apply(element, record, badKey))
        return false;
    if (record[137] == 1 && smart_ && !fromJson(table(kPlanSmart, kPlanSize), element, record.data(), badKey))
        return false;
    record[136] = smart_ ? 1 : 0;
    return true;
}

int RecPlan::SaveAll(std::string data)
{
    // The flag is this device's: set when any of its records reports smart scheduling.
    const ListHeld* h = held<ListHeld>();
    smart_ = h && smartIn(h->records);
    const int r = ListPage::SaveAll(std::move(data));
    smart_ = false;
    return r;
}

Json::Value RecInfo::object(const Record& record, int index) const
{
    Json::Value o(Json::objectValue);
    o["ch"] = index;
    if (getU32(record.data() + 4) == 0)
        return o;  // nothing to show for this channel
    toJson(fields_, record.data(), o);
    o["ChnNo"] = index;
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "%d x %d", record[16] | (record[17] << 8),
                  record[18] | (record[19] << 8));
    o["Resolution"] = resolution;
    return o;
}

}  // namespace parampages
