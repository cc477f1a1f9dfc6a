#include "sdkwrapper/brevanto/parampages/RulePages.h"

#include <algorithm>

namespace parampages {

namespace {

#define LINE_RULE_COMMON                                                                                         \
    u8("ChnSwitch", 8), u8("BuzzerMooTime", 9), u8("AlarmOutTime", 10), u8("RecordDelayTime", 11),               \
        u32("RecordChannel", 16).asReal(), u8("Record", 20), u8("ShowMessage", 21), u8("SendEmail", 22),         \
        u8("FullScreen", 23), u8("RuleSwitch", 24)

constexpr Field kCounting[] = {
    LINE_RULE_COMMON, u8("RuleScene", 25), u8("Sensitive", 26), u8("RuleType", 27), u8("RuleTypeAdd", 28),
    u8("DrawLineEnable", 29), u8("sendToFTP", 30), u8("FtpLink", 31), u8("AlarmOutManagerEx", 320).nested(3, 32),
    u8("IVALines", 416), u8("PushSwitch", 417), u8("FtpVideoLink", 418), u8("CloudPicUpload", 420),
    u8("CloudVideoUpload", 421),
};

constexpr Field kPerimeter[] = {
    LINE_RULE_COMMON, u8("RuleType", 25), u8("LineTwoWay", 26), u8("RuleScene", 27), u8("Sensitive", 28),
    u8("NewRuleType", 29), u8("AIChannel", 30).signedNum(), u8("DrawLineEnable", 320), u8("FtpLink", 321),
    u8("sendToFTP", 322), u8("IVALines", 323), u8("PushSwitch", 324), u8("FtpVideoLink", 325),
    u8("CloudPicUpload", 326), u8("CloudVideoUpload", 327), u8("AlarmOutManagerEx", 328).nested(3, 32),
};

// Arrays whose save writes only the elements given (the others stay as the device sent them).
constexpr uint32_t kRuleOutputs = 12, kRuleOutputCount = 4;
constexpr uint32_t kRuleSegments = 32, kRuleSegmentCount = 32;
constexpr uint32_t kRuleChannelsEx = 288, kRuleChannelsExCount = 8;
constexpr Field kLineParts[] = {
    u8("AlarmOutManager", kRuleOutputs).array(kRuleOutputCount), u16("RuleLine", kRuleSegments).array(kRuleSegmentCount * 4),
    u32("RecordChannel_EX", kRuleChannelsEx).array(kRuleChannelsExCount),
};

int16_t ruleS16(const uint8_t* at) { return int16_t(uint16_t(at[0] | (at[1] << 8))); }

// Writes the elements of `v` (an array of at most `room`, or missing) with `write`; false when
// it is neither or an element refuses.
template <typename Write>
bool ruleEachGiven(const Json::Value& v, uint32_t room, Write write)
{
    if (v.isNull())
        return true;
    if (!v.isArray() || v.size() > room)
        return false;
    for (Json::ArrayIndex i = 0; i < v.size(); ++i)
        if (!write(i, v[i]))
            return false;
    return true;
}

constexpr size_t kSoundSize = 664;
constexpr uint32_t kSoundOutputs = 442;
constexpr int kSoundOutputRoom = 17;  // bytes 442 to 458
constexpr Field kSound[] = {
    u8("AudioAlarmSwitch", 8), u8("RiseSwitch", 9), u8("SoundIntensity", 10), u8("RiseSensitivity", 11),
    u8("DeclineSensitivity", 12), u8("DeclineSwitch", 13), u8("AlarmOut", 14), u8("AlarmOutTime", 15),
    u8("RecordSwitch", 16), u8("RecordDelayTime", 17), u8("EmailLink", 18), u8("FtpUploadSwitch", 19),
    u8("AudioInputEnable", 20), u8("BuzzerMooTime", 21), u8("sendToFTP", 22).present(), u8("Snapshot", 23).present(),
    dayMask("Sound", 24, 1, 0, DayWrite::Whole, 1), u32("RecordChannel", 408).array(8).asReal(),
    u8("ShowMessage", 440), u8("FullScreen", 441), u8("FtpVideoLink", 459), u8("CloudPicUpload", 460),
    u8("CloudVideoUpload", 461),
};
constexpr Field kSoundOutputsRoom[] = {u8("AlarmOutManager", kSoundOutputs).array(kSoundOutputRoom)};

constexpr Field kProtocol[] = {
    u32("ProtocolMask", 4), u8("EnableSubStream", 8), text("ProtocolName", 12, 16), u32("MainPort", 28),
    u8("MainType", 32), u8("MainTransmisson", 33), text("MainSourcePath", 36, 120), u32("SubPort", 156),
    u8("SubType", 160), u8("SubTransmisson", 161), text("SubSourcePath", 164, 120),
};

}  // namespace

LineRulePage::LineRulePage(int id, FieldTable fields) : ListPage(id, fields, "ch", true) {}

std::vector<FieldTable> LineRulePage::tables() const
{
    return {fields_, table(kLineParts, recordSize())};
}

Json::Value LineRulePage::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    Json::Value outputs(Json::arrayValue);
    for (uint32_t j = 0; j < kRuleOutputCount; ++j)
        outputs.append(record[kRuleOutputs + j]);
    o["AlarmOutManager"] = outputs;
    Json::Value lines(Json::arrayValue);
    for (uint32_t n = 0; n < kRuleSegmentCount; ++n) {
        const uint8_t* at = record.data() + kRuleSegments + 8 * n;
        const bool empty = ruleS16(at) < 0;  // an unused segment
        Json::Value seg(Json::objectValue);
        seg["x1"] = empty ? 0 : ruleS16(at);
        seg["y1"] = empty ? 0 : ruleS16(at + 2);
        seg["x2"] = empty ? 0 : ruleS16(at + 4);
        seg["y2"] = empty ? 0 : ruleS16(at + 6);
        lines.append(seg);
    }
    o["RuleLine"] = lines;
    Json::Value ex(Json::arrayValue);
    for (uint32_t n = 0; n < kRuleChannelsExCount; ++n)
        ex.append(Json::UInt(getU32(record.data() + kRuleChannelsEx + 4 * n)));
    o["RecordChannel_EX"] = ex;
    return o;
}

bool LineRulePage::apply(const Json::Value& element, Record& record, std::string* badKey) const
{
    if (!ListPage::apply(element, record, badKey))
        return false;
    const auto member = [&](const char* key) { return element.isObject() ? element.get(key, Json::Value()) : Json::Value(); };
    *badKey = "AlarmOutManager";
    if (!ruleEachGiven(member("AlarmOutManager"), kRuleOutputCount, [&](Json::ArrayIndex j, const Json::Value& v) {
            uint64_t n = 0;
            if (!readInteger(v, &n))
                return false;
            record[kRuleOutputs + j] = uint8_t(n);
            return true;
        }))
        return false;
    *badKey = "RuleLine";
    if (!ruleEachGiven(member("RuleLine"), kRuleSegmentCount, [&](Json::ArrayIndex n, const Json::Value& seg) {
            if (!seg.isObject() && !seg.isNull())
                return false;
            static const char* const kPoints[] = {"x1", "y1", "x2", "y2"};
            for (int p = 0; p < 4; ++p) {
                uint64_t v = 0;
                if (!readInteger(seg.isObject() ? seg.get(kPoints[p], Json::Value()) : Json::Value(), &v))
                    return false;
                uint8_t* at = record.data() + kRuleSegments + 8 * n + 2 * p;
                at[0] = uint8_t(v);
                at[1] = uint8_t(v >> 8);
            }
            return true;
        }))
        return false;
    *badKey = "RecordChannel_EX";
    if (!ruleEachGiven(member("RecordChannel_EX"), kRuleChannelsExCount, [&](Json::ArrayIndex n, const Json::Value& v) {
            uint64_t mask = 0;
            if (!readReal(v, &mask))
                return false;
            putU32(record.data() + kRuleChannelsEx + 4 * n, uint32_t(mask));
            return true;
        }))
        return false;
    badKey->clear();
    return true;
}

PeopleCrossCounting::PeopleCrossCounting() : LineRulePage(707, table(kCounting, 440)) {}
PerimeterLine::PerimeterLine() : LineRulePage(566, table(kPerimeter, 424)) {}
PerimeterZone::PerimeterZone() : LineRulePage(703, table(kPerimeter, 424)) {}

SoundAlarm::SoundAlarm() : ListPage(861, table(kSound, kSoundSize), "ch", true) {}

std::vector<FieldTable> SoundAlarm::tables() const
{
    return {fields_, table(kSoundOutputsRoom, kSoundSize)};
}

void SoundAlarm::setOutputs(int outputs)
{
    outputs_ = std::max(0, std::min(outputs, kSoundOutputRoom));
}

std::string SoundAlarm::QueryAll(bool defaults)
{
    setOutputs(loginFields().alarmOutNum);
    return ListPage::QueryAll(defaults);
}

int SoundAlarm::SaveAll(std::string data)
{
    // The device's own count, not that of whichever device was shown last.
    setOutputs(loginFields().alarmOutNum);
    return ListPage::SaveAll(std::move(data));
}

Json::Value SoundAlarm::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    if (outputs_ > 0) {
        Json::Value a(Json::arrayValue);
        for (int j = 0; j < outputs_; ++j)
            a.append(record[kSoundOutputs + uint32_t(j)]);
        o["AlarmOutManager"] = a;
    }
    return o;
}

bool SoundAlarm::apply(const Json::Value& element, Record& record, std::string* badKey) const
{
    if (!ListPage::apply(element, record, badKey))
        return false;
    const Json::Value v = element.isObject() ? element.get("AlarmOutManager", Json::Value()) : Json::Value();
    if (!v.isNull() && !(v.isArray() && v.size() <= Json::ArrayIndex(outputs_))) {
        *badKey = "AlarmOutManager";
        return false;
    }
    for (int j = 0; j < outputs_; ++j) {
        uint64_t n = 0;
        if (!readInteger(v.isArray() && Json::ArrayIndex(j) < v.size() ? v[j] : Json::Value(), &n)) {
            *badKey = "AlarmOutManager";
            return false;
        }
        record[kSoundOutputs + uint32_t(j)] = uint8_t(n);
    }
    return true;
}

ProManage::ProManage() : ListPage(589, table(kProtocol, 284), "ch", true) {}

}  // namespace parampages
