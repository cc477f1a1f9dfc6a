#include "sdkwrapper/brevanto/parampages/AlarmPages.h"

#include "BvNet/BvNet.h"

#include <cstring>

namespace parampages {

namespace {

// Rows the motion and PIR records share, up to the linkage tail.
#define DETECTION_HEAD                                                                                        \
    u8("Sensitivity", 8), u8("ChnSwitch", 9), u8("SendEmail", 10), u8("BuzzerMooTime", 11),                    \
        u32("RecordChannel", 12).asReal(), u8("RecordDelayTime", 16), u8("Record", 17), u8("ShowMessage", 18), \
        u8("FullScreen", 19), u8("RegionSetting", 20).array(32).kept(), u8("MbRow", 52).kept(),                \
        u8("MbCol", 53).kept(), u8("AlarmOut", 54), u8("AlarmOutTime", 55), u8("FtpLink", 272),               \
        u8("PushSwitch", 273), u8("WirelessAlarmSensor", 274), u8("LlluminationRing", 275),                   \
        u8("AudioAlert", 276), u8("AudioSelect", 277), u8("AlarmDurationTime", 278), u8("CloudNotify", 279),  \
        u32("RecordChannel_EX", 312).array(8).asReal(), u8("AlarmOutManagerEx", 344).nested(3, 32)

constexpr Field kMotionRecord[] = {
    DETECTION_HEAD,
    u8("Pirflag", 280).kept(), u8("SensitivityExNight", 281), u8("onlySDexit", 282).kept(), u8("sendToFTP", 283),
    u8("LightLinkage", 284), u8("LoudSpeaker", 285), u8("Distance", 286), u8("PageBit", 287).kept(),
    u8("FtpVideoLink", 288), u8("CloudPicUpload", 289), u8("CloudVideoUpload", 290), u8("FTPUpload", 291),
    u8("Snapshot", 294).present(), u8("HumanDetect", 295).present(),
};

constexpr Field kPirRecord[] = {
    DETECTION_HEAD,
    u8("PIRFlag", 280).kept(), u8("LightLinkage", 283), u8("LoudSpeaker", 284), u8("FtpVideoLink", 285),
    u8("CloudPicUpload", 286), u8("CloudVideoUpload", 287), u8("sendToFTP", 288).present(),
    u8("Snapshot", 289).present(),
};
#undef DETECTION_HEAD

constexpr Field kPirPoint[] = {u16("x", 0), u16("y", 2)};

constexpr size_t kOutputRoom = 16;
constexpr uint32_t kMotionOutputs = 56;
constexpr uint32_t kDetectionGrid = 72;
constexpr uint32_t kDetectionRow = 52;
constexpr uint32_t kDetectArea = 440;
constexpr size_t kDetectPoints = 8;

}  // namespace

AlarmDetection::AlarmDetection(int id, FieldTable fields, bool detectArea)
    : TypedListPage(id, fields, "ch", true), detectArea_(detectArea)
{
}

AlarmMotion::AlarmMotion() : AlarmDetection(516, table(kMotionRecord, 440), false) {}
AlarmPIR::AlarmPIR() : AlarmDetection(723, table(kPirRecord, 472), true) {}

Json::Value AlarmDetection::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    const size_t n = outputs(kOutputRoom);
    if (n)
        o["AlarmOutManager"] = outputsJson(record.data() + kMotionOutputs, n, false);
    areaJson(record.data() + kDetectionGrid, o);
    if (detectArea_)
        o["DetectArea"] = entriesJson(table(kPirPoint, 4), record.data() + kDetectArea, 4, kDetectPoints);
    return o;
}

bool AlarmDetection::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    if (!ListPage::apply(e, record, badKey))
        return false;
    if (!presentArray(member(e, "RegionSetting"), record.data() + 20, 1, 32, "RegionSetting", badKey))
        return false;
    if (!outputsApply(member(e, "AlarmOutManager"), record.data() + kMotionOutputs, outputs(kOutputRoom), false,
                      "AlarmOutManager", badKey))
        return false;
    if (!areaApply(e, record[kDetectionRow], record.data() + kDetectionGrid, badKey))
        return false;
    if (detectArea_ && !entriesApply(table(kPirPoint, 4), member(e, "DetectArea"), record.data() + kDetectArea, 4,
                                     kDetectPoints, false, "DetectArea", badKey))
        return false;
    return true;
}

// ---- 517 ----

namespace {

constexpr size_t kAbnormitySize = 128;
constexpr int kAbnormityRecords = 6;

constexpr Field kAbnormity[] = {
    // The size is shown as the device sent it; a save sets it (SaveAll).
    u32("StructSize", 0).kept(), u8("Enable", 8), u8("BuzzerMooTime", 9), u8("ShowMessage", 10),
    u8("SendEmail", 11), u8("AlarmOut", 12), u8("AlarmOutTime", 13),
    u8("AlarmOutManagerEx", 32).nested(3, 32),
};

}  // namespace

AlarmAbnormity::AlarmAbnormity() : TypedListPage(517, table(kAbnormity, kAbnormitySize), "ch", true) {}

Json::Value AlarmAbnormity::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    const size_t n = outputs(kOutputRoom);
    if (n >= 2)
        o["AlarmOutManager"] = outputsJson(record.data() + 16, n, true);
    return o;
}

bool AlarmAbnormity::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    if (!ListPage::apply(e, record, badKey))
        return false;
    const size_t n = outputs(kOutputRoom);
    return n < 2 || outputsApply(member(e, "AlarmOutManager"), record.data() + 16, n, true, "AlarmOutManager", badKey);
}

std::string AlarmAbnormity::QueryAll(bool defaults)
{
    std::vector<uint8_t> buffer(kAbnormitySize * kAbnormityRecords, 0);
    BvNetQueryParamParamEx q {};
    q.code = 517;
    q.itemBuffer = buffer.data();
    q.itemSize = uint32_t(kAbnormitySize);
    q.itemCapacity = kAbnormityRecords;
    const int r = defaults ? BvNetQueryDefaultParamEx(handle(), &q, 217) : BvNetQueryParamEx(handle(), &q);
    // A refusal for lack of rights says so, as on every page: the zeros it leaves are no
    // device values, nothing to show or save.
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    ListHeld& h = hold(std::make_unique<ListHeld>());
    h.full = true;
    for (int i = 0; i < kAbnormityRecords; ++i)
        h.records.emplace_back(buffer.begin() + i * kAbnormitySize, buffer.begin() + (i + 1) * kAbnormitySize);
    Json::Value a(Json::arrayValue);
    for (int i = 0; i < kAbnormityRecords; ++i)
        a.append(object(h.records[size_t(deviceRecord(i))], i));
    return writeAnswer(a);
}

int AlarmAbnormity::SaveAll(std::string data)
{
    ListHeld* h = records();
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    if (!root.isArray())
        return refuse("(root)");
    if (root.size() > Json::ArrayIndex(kAbnormityRecords))
        return refuse("(element 6)");
    std::vector<Record> copy = h->records;
    std::string bad;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!apply(root[i], copy[size_t(deviceRecord(int(i)))], &bad))
            return refuse(bad);
    // All six go back with their size, also those the device did not send (still zero).
    for (Record& record : copy)
        putU32(record.data(), uint32_t(kAbnormitySize));
    const int sdk = send(517, nullptr, &copy);
    if (sdk != 0 && sdk != 2)
        h->records = std::move(copy);
    return saveAnswer(sdk);
}

// ---- 810 ----

namespace {
constexpr Field kReportRecord[] = {
    text("ReportIpAddr1", 4, 64), text("ReportIpAddr2", 68, 64), u32("Port1", 132), u32("Port2", 136),
    u32("ReportTypeMask", 140).kept(), u32("ReportType", 144), u8("ReportPeriod", 148),
    u8("EnableReport", 149).signedNum(),
};
}  // namespace

QuibReport::QuibReport() : HeadPage(810, table(kReportRecord, 160), shapes::kFixedCurrent) {}

// ---- 518 ----

namespace {

constexpr Field kAlarmIO[] = {
    u32("StructSize", 0).kept(), u8("IoAlarmSet", 8), u8("AlarmOut", 9), u8("AlarmOutTime", 10),
    u8("BuzzerMooTime", 11), u32("RecordChannel", 12).asReal(), u8("RecordDelayTime", 16), u8("ShowMessage", 17),
    u8("SendEmail", 18), u8("FullScreen", 19), u8("Record", 36), u8("AlarmIO", 37), u8("FtpLink", 38),
    u8("c2CloudNotify", 39).present(), u32("RecordChannel_EX", 40).array(8).asReal(), u8("PushSwitch", 72),
    u8("sendToFTP", 73), u8("FtpVideoLink", 74), u8("CloudPicUpload", 75), u8("CloudVideoUpload", 76),
    u8("FTPUpload", 77), u8("Snapshot", 78).present(),
};

constexpr int kAlarmKindShift = 40;
constexpr int kKindCamera = 4;

}  // namespace

AlarmIO::AlarmIO() : TypedListPage(518, table(kAlarmIO, 136), "ch", true) {}

uint32_t AlarmIO::paramType() const
{
    return ((login().devType >> kAlarmKindShift) & 0xF) == kKindCamera ? 531 : 518;
}

Json::Value AlarmIO::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    const size_t n = outputs(kOutputRoom);
    if (n >= 2)
        o["AlarmOutManager"] = outputsJson(record.data() + 20, n, false);
    return o;
}

bool AlarmIO::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    return ListPage::apply(e, record, badKey) &&
           outputsApply(member(e, "AlarmOutManager"), record.data() + 20, outputs(kOutputRoom), false,
                        "AlarmOutManager", badKey);
}

// ---- 808 ----

namespace {

#define NEWIO_SLOT(s)                                                                                          \
    {                                                                                                          \
        u8("IoAlarmSet", 8 + 152 * s), u8("AlarmOutTime", 9 + 152 * s), u8("BuzzerMooTime", 10 + 152 * s),     \
            u8("RecordDelayTime", 11 + 152 * s), u8("Record", 12 + 152 * s), u8("LinkFlag", 13 + 152 * s),     \
            u8("RecordChannel", 16 + 152 * s).array(32), u8("AlarmOutManager", 48 + 152 * s).nested(3, 32),    \
            u8("AlarmOut", 144 + 152 * s), u8("AlarmLinkPtzEnable", 464 + 32 * s).array(32),                   \
            u8("LinkagePtzPresetIndex", 560 + 256 * s).array(256),                                             \
            u8("LinkagePtzPatrolIndex", 1328 + 256 * s).array(256),                                            \
            u8("LinkagePtzPatternIndex", 2096 + 256 * s).array(256), u8("LinkagePtzMode", 2864 + 256 * s).array(256) \
    }

constexpr Field kNewIO[3][14] = {NEWIO_SLOT(0), NEWIO_SLOT(1), NEWIO_SLOT(2)};
#undef NEWIO_SLOT
constexpr size_t kNewIOSize = 3632;
constexpr int kNewIOSlots = 3;

}  // namespace

AlarmNewIO::AlarmNewIO() : TypedListPage(808, table(kNewIO[0], kNewIOSize), nullptr, true) {}

std::vector<FieldTable> AlarmNewIO::tables() const
{
    return {table(kNewIO[0], kNewIOSize), table(kNewIO[1], kNewIOSize), table(kNewIO[2], kNewIOSize)};
}

Json::Value AlarmNewIO::object(const Record& record, int /*index*/) const
{
    // The full query answers one position per record: slot 0.
    Json::Value o(Json::objectValue);
    toJson(fields_, record.data(), o);
    return o;
}

bool AlarmNewIO::applySlot(const Json::Value& e, Record& record, int slot, std::string* badKey) const
{
    if (!fromJson(table(kNewIO[slot], kNewIOSize), e, record.data(), badKey))
        return false;
    putU32(record.data(), uint32_t(kNewIOSize));
    return true;
}

int AlarmNewIO::SaveAll(std::string data)
{
    ListHeld* h = records();
    if (!h || h->records.empty())
        return 0;  // no records: no position names a slot
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    if (!root.isArray())
        return refuse("(root)");
    const size_t n = h->records.size();
    if (root.size() > kNewIOSlots * n)
        return refuse("(element " + std::to_string(kNewIOSlots * n) + ")");
    std::vector<Record> copy = h->records;
    std::string bad;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!applySlot(root[i], copy[i % n], int(i / n), &bad))
            return refuse(bad);
    const int sdk = send(808, nullptr, &copy);
    if (sdk != 0 && sdk != 2)
        h->records = std::move(copy);
    return saveAnswer(sdk);
}

// ---- 814 ----

namespace {
constexpr Field kPtzLinkage[] = {
    u8("ChnSwitch", 8), u8("MotionLinkage", 9), u8("IOLinkage", 10), u8("PIRLinkage", 11),
    u8("IntelliLinkage", 12), u8("AlarmLinkagePtzChn", 16).array(32), u8("LinkagePtzPointIndex", 48).array(32),
    u8("AlarmLinkPtzEnable", 80).array(32),
};
}  // namespace

AlarmPtz::AlarmPtz() : TypedListPage(814, table(kPtzLinkage, 112), "ch", true) {}

Json::Value AlarmPtz::answer(const std::vector<Record>& records, const Record& presets) const
{
    Json::Value all(Json::arrayValue);
    for (size_t i = 0; i < records.size(); ++i)
        all.append(object(records[i], int(i)));
    Json::Value table(Json::arrayValue);
    for (size_t c = 0; c < 256; ++c) {
        Json::Value row(Json::arrayValue);
        for (size_t k = 0; k < 256; ++k)
            row.append(Json::UInt(presets[8 + 256 * c + k]));
        table.append(row);
    }
    Json::Value o(Json::objectValue);
    o["AllChData"] = all;
    o["NoChData"] = table;
    return o;
}

std::string AlarmPtz::QueryAll(bool defaults)
{
    std::vector<Record> got;
    Record presets;
    const int r = queryList(814, defaults, -1, recordSize(), &got, kPresetTableSize, &presets);
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    if (presets.size() != kPresetTableSize)
        presets.assign(kPresetTableSize, 0);
    ListHeld& h = hold(std::make_unique<ListHeld>());
    h.full = true;
    h.records = std::move(got);
    return writeAnswer(answer(h.records, presets));
}

// ---- 592 ----

namespace {
constexpr Field kLensShade[] = {
    u8("ODSwitch", 8), u8("Sensitivity", 9), u8("EmailLink", 10), u8("FtpLink", 11), u8("Alarmout", 12),
    u8("LatchTime", 13), u8("sendToFTP", 14), u8("RecordDelayTime", 15), u8("ShowMessage", 16),
    u8("FullScreen", 17), u8("RecordSwitch", 18), u8("BuzzerMooTime", 19), u32("RecordChannel", 24).array(8).asReal(),
    u8("FtpVideoLink", 73), u8("CloudPicUpload", 74), u8("CloudVideoUpload", 75),
};
constexpr size_t kLensOutputs = 17;
}  // namespace

// The page always asks for the current values.
LensShade::LensShade() : TypedListPage(592, table(kLensShade, 88), nullptr, false) {}

Json::Value LensShade::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    const size_t n = outputs(kLensOutputs);
    if (n)
        o["AlarmOutManager"] = outputsJson(record.data() + 56, n, false);
    return o;
}

bool LensShade::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    return ListPage::apply(e, record, badKey) &&
           outputsApply(member(e, "AlarmOutManager"), record.data() + 56, outputs(kLensOutputs), false,
                        "AlarmOutManager", badKey);
}

// ---- 818 ----

namespace {
constexpr Field kSensorNames[] = {
    u32("DispatchedFlag", 4), u8("ChangeDispatched", 16).array(16), text("SensorName", 32, 64).array(16),
};
}  // namespace

IOAlarmManage::IOAlarmManage() : HeadPage(818, table(kSensorNames, 1056), shapes::kFixedCurrentAsQueried) {}

}  // namespace parampages
