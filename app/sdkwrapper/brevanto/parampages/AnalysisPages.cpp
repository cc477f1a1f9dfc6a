#include "sdkwrapper/brevanto/parampages/AnalysisPages.h"

#include "Common/JsonRead.h"

namespace parampages {

namespace {

#define TARGET_COMMON                                                                                           \
    u8("ChnSwitch", 8), u8("BuzzerMooTime", 9), u8("AlarmOutTime", 10), u8("RecordDelayTime", 11),              \
        u8("AlarmOutManager", 12).array(4).kept(), u32("RecordChannel", 16).asReal(), u8("Record", 20),         \
        u8("ShowMessage", 21), u8("SendEmail", 22), u8("FullScreen", 23), u8("RuleSwitch", 24),                 \
        u8("RuleScene", 25), u8("Sensitive", 26), u8("RuleType", 27), u8("RuleTypeAdd", 28),                    \
        u8("DrawLineEnable", 29), u8("sendToFTP", 30), u8("FtpLink", 31),                                      \
        u32("RecordChannel_EX", 288).array(8).kept(), u8("AlarmOutManagerEx", 320).nested(3, 32),             \
        u8("IVALines", 416), u8("PushSwitch", 417), u8("FtpVideoLink", 418), u8("SnapInterval", 419),          \
        u8("CloudPicUpload", 420), u8("CloudVideoUpload", 421), u8("SnapModel", 422), u16("MinPixel", 428),    \
        u8("RuleKind", 430), u8("SnapNum", 431), u8("MotionDet", 433)

constexpr Field kFaceRecord[] = {
    TARGET_COMMON, u8("FaceType", 423), u8("RollRange", 424), u8("PitchRange", 425), u8("YawRange", 426),
    u8("BlurStage", 427), u8("FaceEnhance", 434).present(),
};
constexpr Field kHumanRecord[] = {TARGET_COMMON, u8("DetectType", 432)};
#undef TARGET_COMMON

constexpr uint32_t kTargetRules = 16;

// Arrays the save writes as far as they go (real: 32-bit masks read as truncated numbers).
bool channelMasks(const Json::Value& v, uint8_t* at, size_t room, const char* key, std::string* badKey)
{
    if (!(v.isNull() || (v.isArray() && v.size() <= room))) {
        *badKey = key;
        return false;
    }
    for (Json::ArrayIndex k = 0; v.isArray() && k < v.size(); ++k) {
        uint64_t n = 0;
        if (!readReal(v[k], &n)) {
            *badKey = key;
            return false;
        }
        putU32(at + 4 * k, uint32_t(n));
    }
    return true;
}

}  // namespace

FaceDetection::FaceDetection() : TargetDetection(706, table(kFaceRecord, 440)) {}
HumanDetection::HumanDetection() : TargetDetection(705, table(kHumanRecord, 440)) {}

Json::Value TargetDetection::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    o["RuleRect"] = segmentsJson(record.data() + 32, kTargetRules, SegmentShow::WholeIfX1Negative);
    o["RuleLine"] = segmentsJson(record.data() + 160, kTargetRules, SegmentShow::WholeIfX1Negative);
    return o;
}

bool TargetDetection::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    return ListPage::apply(e, record, badKey) &&
           presentArray(member(e, "AlarmOutManager"), record.data() + 12, 1, 4, "AlarmOutManager", badKey) &&
           segmentsApply(member(e, "RuleRect"), record.data() + 32, kTargetRules, "RuleRect", badKey) &&
           segmentsApply(member(e, "RuleLine"), record.data() + 160, kTargetRules, "RuleLine", badKey) &&
           channelMasks(member(e, "RecordChannel_EX"), record.data() + 288, 8, "RecordChannel_EX", badKey);
}

std::string FaceDetection::QueryAll(std::string data)
{
    Json::Value root;
    if (!bvcommon::json::parse(data, &root))
        return "err";
    uint64_t kind = 0;
    if (!readInteger(member(root, "defaultKind"), &kind) || (kind != 873 && kind != 874))
        return "err";  // any other type would be held as face records and sent as 706
    std::vector<Record> got;
    const int r = queryList(uint32_t(kind), true, -1, recordSize(), &got);
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    ListHeld& h = hold(std::make_unique<ListHeld>());
    h.full = true;
    h.records = std::move(got);
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < h.records.size(); ++i)
        a.append(object(h.records[i], int(i)));
    return writeAnswer(a);
}

// ---- 568 ----

namespace {
constexpr Field kGoods[] = {
    u8("ChnSwitch", 8), u8("BuzzerMooTime", 9), u8("AlarmOutTime", 10), u8("RecordDelayTime", 11),
    u8("AlarmOutManager", 12).array(4).kept(), u32("RecordChannel", 16).asReal(), u8("Record", 20),
    u8("ShowMessage", 21), u8("SendEmail", 22), u8("FullScreen", 23), u8("RuleSwitch", 24), u8("RuleType", 25),
    u8("RuleScene", 26), u8("Sensitive", 27), u8("NewRuleType", 28), u8("AIChannel", 29).signedNum(),
    u8("DrawLineEnable", 31), u8("RuleRectEnable", 32).array(8).kept(), u32("RecordChannel_EX", 296).array(8).kept(),
    u8("AlarmOutManagerEx", 328).nested(3, 32), u8("FtpLink", 424), u8("sendToFTP", 425), u8("IVALines", 426),
    u8("PushSwitch", 427), u8("DetonateTime", 428), u8("FtpVideoLink", 429), u8("CloudPicUpload", 430),
    u8("CloudVideoUpload", 431),
};
constexpr uint32_t kGoodsAreas = 32;
}  // namespace

GoodsLostLegacy::GoodsLostLegacy() : TypedListPage(568, table(kGoods, 432), "ch", true) {}

Json::Value GoodsLostLegacy::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    o["RuleRect"] = segmentsJson(record.data() + 40, kGoodsAreas, SegmentShow::EachNegative);
    return o;
}

bool GoodsLostLegacy::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    return ListPage::apply(e, record, badKey) &&
           presentArray(member(e, "AlarmOutManager"), record.data() + 12, 1, 4, "AlarmOutManager", badKey) &&
           presentArray(member(e, "RuleRectEnable"), record.data() + 32, 1, 8, "RuleRectEnable", badKey) &&
           segmentsApply(member(e, "RuleRect"), record.data() + 40, kGoodsAreas, "RuleRect", badKey) &&
           channelMasks(member(e, "RecordChannel_EX"), record.data() + 296, 8, "RecordChannel_EX", badKey);
}

// ---- 725 ----

namespace {
constexpr Field kIntrusion[] = {
    u32("totalPoints", 8).signedNum(), float32("imgResizeFactor", 140), float32("minPersonConf", 144),
    u32("skipFrameNum", 148).signedNum(), u32("bgsUpdataFactor", 152).signedNum(),
    u32("BBSInRoiThr", 156).signedNum(), u32("fgInRoiThr", 160).signedNum(), u32("fgPesBBThr", 164).signedNum(),
    float32("minOverlapRatio", 168), float32("pesRectRatio", 172), float32("pesRectMaxRatio", 176),
    float32("footRectRatioFrom", 180), float32("footRectRatioTo", 184), u8("Enable", 188).signedNum(),
};
constexpr Field kIntrusionPoint[] = {u32("x", 0).signedNum(), u32("y", 4).signedNum()};
constexpr int kIntrusionPoints = 16;
}  // namespace

IntrusionDetection::IntrusionDetection() : TypedListPage(725, table(kIntrusion, 200), "ch", true) {}

Json::Value IntrusionDetection::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    const int total = int32_t(getU32(record.data() + 8));
    if (total > 0)
        o["points"] = entriesJson(table(kIntrusionPoint, 8), record.data() + 12, 8, size_t(std::min(total, kIntrusionPoints)));
    return o;
}

bool IntrusionDetection::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    if (!ListPage::apply(e, record, badKey))
        return false;
    const int total = int32_t(getU32(record.data() + 8));
    if (total > kIntrusionPoints) {
        *badKey = "totalPoints";
        return false;
    }
    const Json::Value& points = member(e, "points");
    if (!(points.isNull() || (points.isArray() && points.size() <= kIntrusionPoints))) {
        *badKey = "points";
        return false;
    }
    // Points 0 to totalPoints - 1, missing ones (0, 0).
    for (int n = 0; n < total; ++n) {
        const Json::Value& p = points.isArray() && Json::ArrayIndex(n) < points.size() ? points[n] : Json::Value();
        std::string inner;
        if (!fromJson(table(kIntrusionPoint, 8), p, record.data() + 12 + 8 * n, &inner)) {
            *badKey = "points";
            return false;
        }
    }
    return true;
}

// ---- 826 ----

namespace {
constexpr Field kNewUser[] = {
    u32("delaycount", 8), u32("misscount", 12), u32("rminsize_w", 16), u32("rminsize_h", 20), u32("rmaxsize_w", 24),
    u32("rmaxsize_h", 28), u32("pminsize", 32), u32("pmaxsize", 36), u32("cropused", 40), u32("tframeNum", 44),
    u8("TolvIntSwitch", 56), u32("SnapShotMode", 64), u32("SnapShotFrame", 68).array(2).kept(), u32("SavePic", 76),
};
}  // namespace

IntelligentNewUser::IntelligentNewUser() : TypedListPage(826, table(kNewUser, 208), "ch", true) {}

Json::Value IntelligentNewUser::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    o["Rect"] = rectJson(record.data() + 48);
    return o;
}

bool IntelligentNewUser::apply(const Json::Value& e, Record& record, std::string* badKey) const
{
    return ListPage::apply(e, record, badKey) && rectApply(member(e, "Rect"), record.data() + 48, "Rect", badKey) &&
           presentArray(member(e, "SnapShotFrame"), record.data() + 68, 4, 2, "SnapShotFrame", badKey);
}

}  // namespace parampages
