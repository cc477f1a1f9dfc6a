// The alarm, schedule, stream, light, platform, analysis, IP camera, image and filter pages'
// conversions on bytes alone: every page's answer saved back into the record it came from
// leaves every byte, but for the losses the pages keep by design (one row each), and the
// pages' own rules as rows of JSON and bytes.
#include "sdkwrapper/brevanto/parampages/AlarmPages.h"
#include "sdkwrapper/brevanto/parampages/AnalysisPages.h"
#include "sdkwrapper/brevanto/parampages/DevicePages.h"
#include "sdkwrapper/brevanto/parampages/IpcPages.h"
#include "sdkwrapper/brevanto/parampages/SchedulePages.h"
#include "sdkwrapper/brevanto/parampages/StreamPages.h"

#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <json/writer.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace parampages;

namespace recordpagestest {

// A failed parse only marks the test as failed. The value is still returned and the caller goes on
// with it, so later checks may fail too.
Json::Value parsed(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(bvcommon::json::parse(text, &v)) << text;
    return v;
}

// FastWriter puts a newline after the value, so expected strings compared with this result must
// end in one.
std::string text(const Json::Value& v) { return Json::FastWriter().write(v); }

// The device kind goes into devType from bit 40 up, so kind 6 gives 0x0000060000000000. The output
// count is narrowed to a byte, and the analog channel count is 4 unless a test changes the field
// afterwards.
LoginFields outputs(int n, uint64_t kind = 0, uint8_t ui = 0)
{
    LoginFields f;
    f.alarmOutNum = uint8_t(n);
    f.devType = kind << 40;
    f.uiType = ui;
    f.analogChNum = 4;
    return f;
}

// A record as a device fills it: patterned bytes, the page's texts short and well formed.
Record patterned(const std::vector<FieldTable>& tables, size_t size, int salt)
{
    Record r(size);
    // Seven is odd, so the pattern runs through 256 different values before it repeats. A byte
    // saved a few places off its offset therefore shows up as a difference, and each salt shifts
    // the whole pattern.
    for (size_t i = 0; i < size; ++i)
        r[i] = uint8_t(i * 7 + salt);
    // This must follow the fill, which has just put pattern bytes where the record's size belongs.
    putU32(r.data(), uint32_t(size));
    // The counter starts at the salt and runs on through the tables, so a field that gets plain
    // ASCII with one salt gets multi-byte text with the next.
    int n = salt;
    // A page may also list tables for records of another size. The size test in the loop condition
    // skips those, as their offsets do not belong to this record.
    for (const FieldTable& t : tables)
        for (const Field* f = t.begin; t.recordSize == size && f != t.end; ++f) {
            if (f->kind != Kind::Text)
                continue;
            // A count of 0 stands for a single field, so it is still filled once. Repeated fields
            // lie width bytes apart.
            for (uint32_t e = 0; e < (f->count ? f->count : 1u); ++e) {
                uint8_t* at = r.data() + f->offset + e * f->width;
                // The field is emptied first so that zeros, not leftover pattern bytes, follow the
                // text.
                std::memset(at, 0, f->width);
                // The escaped text is two Chinese characters in UTF-8, three bytes each. The
                // element number behind it keeps the entries of one field apart.
                const std::string s = (n++ % 2 ? "\xE5\x89\x8D\xE9\x96\x80" : "Cam-") + std::to_string(e);
                // A text longer than its field is cut at the width and then has no terminating
                // zero: a field four bytes wide holds just "Cam-".
                std::memcpy(at, s.data(), std::min<size_t>(s.size(), f->width));
            }
        }
    return r;
}

// Clears the bits missing from keep in the bytes from "from" up to, but not including, "to". With
// 0x8F, bits 4 to 6 go and the rest stay.
void maskBytes(Record& r, size_t from, size_t to, uint8_t keep)
{
    for (size_t i = from; i < to; ++i)
        r[i] &= keep;
}

// Drawn coordinates none negative: their high bytes below 0x80.
void positiveWords(Record& r, size_t from, size_t to)
{
    // The words are little-endian, so the high byte is the second of each pair and "from" must be
    // the offset of a low byte. 0xFFFB, which is -5, becomes 0x7FFB.
    for (size_t i = from + 1; i < to; i += 2)
        r[i] &= 0x7F;
}

// A page's conversions on their own, whether it holds one record per channel or one for the
// whole device.
struct Converter
{
    // Owns the page. The two pointers below look into the same object, and the factory sets
    // exactly one of them; the methods take the head page whenever list is null.
    std::unique_ptr<ParamPage> page;
    const ListPage* list = nullptr;
    const HeadPage* head = nullptr;

    std::vector<FieldTable> tables() const { return page->tables(); }
    size_t recordSize() const { return list ? list->recordSize() : head->recordSize(); }
    // A device-wide record has no channel, so the index is dropped for a head page.
    Json::Value object(const Record& r, int index) const { return list ? list->object(r, index) : head->object(r); }
    bool apply(const Json::Value& e, Record& r, std::string* bad) const
    {
        return list ? list->apply(e, r, bad) : head->apply(e, r, bad);
    }
};

struct RoundTripCase
{
    // Also used as the generated test's name, so it must be unique within the suite and hold only
    // characters GoogleTest accepts there.
    const char* name;
    // A factory instead of a finished page, so each test builds its own and no state passes from
    // one row to another.
    std::function<std::unique_ptr<Converter>()> make;
    std::function<void(Record&, int)> prepare;  // makes the device's record one the page keeps whole
};

// Returns a factory for page type T. The login fields are captured by value, so they outlive the
// call, and are handed to the page as its fixed login. The choices are made at compile time
// because the branch not taken might not compile for T: a page that is no TypedListPage need not
// have fixedLogin, and a HeadPage need not convert to a ListPage.
template <typename T>
std::function<std::unique_ptr<Converter>()> with(LoginFields f = outputs(4))
{
    return [f] {
        auto p = std::make_unique<T>();
        auto c = std::make_unique<Converter>();
        if constexpr (std::is_base_of<TypedListPage, T>::value)
            p->fixedLogin = f;
        else
            (void)f;  // a device-wide record reads no login field
        if constexpr (std::is_base_of<HeadPage, T>::value)
            c->head = p.get();
        else
            c->list = p.get();
        // The move comes last because p is empty afterwards. The raw pointer taken above stays
        // valid, since moving a unique_ptr leaves the object where it is.
        c->page = std::move(p);
        return c;
    };
}

// For pages that return any patterned record whole, with no bits to mask or values to set first.
void none(Record&, int) {}

class RecordRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

// Each record goes the way a client's would: to a JSON object, to answer text, through the parser
// and back into a copy of the record. The comparison covers the whole record, so a changed byte in
// a field the page does not show fails as well.
TEST_P(RecordRoundTrip, SavingTheAnswerBackLeavesEveryByte)
{
    const auto page = GetParam().make();
    // Four salts vary the bytes and the texts. Rows that choose by odd or even salt, such as 201
    // or 30 in byte 52 of AlarmMotion, get both values twice.
    for (int salt : {0, 1, 2, 3}) {
        Record r = patterned(page->tables(), page->recordSize(), salt);
        GetParam().prepare(r, salt);
        // Going through text matters: rounding of floats and escaping of strings happen there and
        // would be missed if the object were passed on directly.
        const Json::Value answer = parsed(writeAnswer(page->object(r, salt)));
        Record back = r;
        std::string bad;
        ASSERT_TRUE(page->apply(answer, back, &bad)) << GetParam().name << ": " << bad;
        EXPECT_EQ(back, r) << GetParam().name << " salt " << salt;
    }
}

// The preparation steps remove only what a page cannot return. CaptureJh loses bits 4 to 6 of its
// bytes and EmailPlan bit 7, and the rows of RecordEdits below pin down such losses one by one.
// Rows with another output count, kind or UI type run the same page along a different layout.
INSTANTIATE_TEST_SUITE_P(
    Pages, RecordRoundTrip,
    ::testing::Values(
        RoundTripCase{"AlarmMotion", with<AlarmMotion>(), [](Record& r, int s) { r[52] = s % 2 ? 201 : 30; }},
        RoundTripCase{"AlarmPIR", with<AlarmPIR>(), [](Record& r, int s) { r[52] = s % 2 ? 202 : 7; }},
        RoundTripCase{"AlarmMotionManyOutputs", with<AlarmMotion>(outputs(40)), none},
        RoundTripCase{"AlarmAbnormity", with<AlarmAbnormity>(), none},
        RoundTripCase{"AlarmIO", with<AlarmIO>(), none}, RoundTripCase{"AlarmNewIO", with<AlarmNewIO>(), none},
        RoundTripCase{"AlarmPtz", with<AlarmPtz>(), none}, RoundTripCase{"LensShade", with<LensShade>(), none},
        RoundTripCase{"LensShadeManyOutputs", with<LensShade>(outputs(30)), none},
        RoundTripCase{"CaptureJh", with<CaptureJh>(), [](Record& r, int) { maskBytes(r, 8, 344, 0x8F); }},
        RoundTripCase{"EmailPlan", with<EmailPlan>(), [](Record& r, int) { maskBytes(r, 8, 344, 0x7F); }},
        RoundTripCase{"AlarmPlan", with<AlarmPlan>(), none},
        RoundTripCase{"IntelligentPlan", with<IntelligentPlan>(), none},
        RoundTripCase{"IntelligentPlanInBytes", with<IntelligentPlan>(outputs(0, 6, 40)), none},
        RoundTripCase{"MainEncode", with<MainEncode>(), none}, RoundTripCase{"SubEncode", with<SubEncode>(), none},
        RoundTripCase{"AlarmEncode", with<AlarmEncode>(), none},
        RoundTripCase{"MobileEncode", with<MobileEncode>(), none},
        RoundTripCase{"AnalogCh", with<AnalogCh>(), none}, RoundTripCase{"CaptureSet", with<CaptureSet>(), none},
        RoundTripCase{"FloodLight", with<FloodLight>(),
                      [](Record& r, int s) {
                          // Bytes 16 to 351 come back as 0 or 1 taken from bit 0, so a patterned
                          // 0x03 would return as 0x01 and break the comparison.
                          maskBytes(r, 16, 352, 1);
                          r[13] = s % 2 ? 200 : 3;
                      }},
        RoundTripCase{"FaceDetection", with<FaceDetection>(), [](Record& r, int) { positiveWords(r, 32, 288); }},
        RoundTripCase{"HumanDetection", with<HumanDetection>(), [](Record& r, int) { positiveWords(r, 32, 288); }},
        RoundTripCase{"GoodsLostLegacy", with<GoodsLostLegacy>(), [](Record& r, int) { positiveWords(r, 40, 296); }},
        RoundTripCase{"IntrusionDetection", with<IntrusionDetection>(),
                      [](Record& r, int s) {
                          // The patterned bytes would read as a count far above the 16 points the
                          // record has room for.
                          putU32(r.data() + 8, uint32_t(s * 5));  // 0, 5, 10 and 15 points
                          // Patterned bytes could form a NaN or a float with many decimals, and
                          // answers are rounded to four. These values are multiples of 1/16, exact
                          // in binary and within four decimals: offset 140 leaves 10 modulo 13,
                          // which gives 0.125.
                          for (size_t at : {140, 144, 168, 172, 176, 180, 184}) {
                              const float x = 0.0625f * float(at % 13) - 0.5f;
                              std::memcpy(r.data() + at, &x, 4);
                          }
                      }},
        RoundTripCase{"IntelligentNewUser", with<IntelligentNewUser>(), none},
        RoundTripCase{"ImgCtrl", with<ImgCtrl>(), none}, RoundTripCase{"QuibReport", with<QuibReport>(), none},
        RoundTripCase{"IOAlarmManage", with<IOAlarmManage>(), none},
        RoundTripCase{"AutoUpgrade", with<AutoUpgrade>(), none}, RoundTripCase{"FishEye", with<FishEye>(), none},
        RoundTripCase{"GB28181", with<GB28181>(), none}, RoundTripCase{"EPlatform", with<EPlatform>(), none},
        RoundTripCase{"HttpSet", with<HttpSet>(),
                      [](Record& r, int) {
                          // Nine entries lie 88 bytes apart from offset 236. "msg" and its zero
                          // take bytes 8 to 11 of each, and the 76 bytes behind are cleared so
                          // that no pattern follows the text.
                          for (int k = 0; k < 9; ++k)
                              std::memcpy(r.data() + 236 + 88 * k + 8, "msg\0", 4), std::memset(r.data() + 248 + 88 * k, 0, 76);
                      }},
        RoundTripCase{"IEEEX", with<IEEEX>(), none}, RoundTripCase{"IPFilterList", with<IPFilterList>(), none}),
    [](const ::testing::TestParamInfo<RoundTripCase>& i) { return std::string(i.param.name); });

// ---- the losses the pages keep by design, and their edge cases: a JSON edit of the answer of
// a patterned record, and the bytes expected afterwards ----

struct EditRow
{
    const char* name;
    std::function<std::unique_ptr<Converter>()> make;
    // Runs after the pattern is laid down, so its values win.
    std::function<void(Record&)> device;          // the device's record, before the query
    std::function<void(Json::Value&)> edit;       // the answer's element, edited before the save
    std::vector<std::pair<size_t, int>> bytes;    // offsets and the bytes expected after the save (-1: as before)
    // False means apply must refuse the element. The row's byte list is then not looked at, so it
    // is left empty.
    bool accepted = true;
};

class RecordEdits : public ::testing::TestWithParam<EditRow>
{
};

// Shows what a save does to single bytes after the answer was edited. The record is patterned,
// then set up by the row, queried, edited and saved into a copy; the untouched record stays at
// hand to tell which bytes were kept.
TEST_P(RecordEdits, WriteTheBytesTheRowSays)
{
    const EditRow& row = GetParam();
    const auto page = row.make();
    Record r = patterned(page->tables(), page->recordSize(), 5);
    row.device(r);
    Json::Value e = parsed(writeAnswer(page->object(r, 0)));
    row.edit(e);
    Record back = r;
    std::string bad;
    // The edited element is written out and parsed again, so the page gets numbers and nulls as
    // they arrive in a request and not as the edit built them in memory.
    ASSERT_EQ(page->apply(parsed(text(e)), back, &bad), row.accepted) << row.name << " " << bad;
    if (!row.accepted)
        return;
    // An expected -1 is compared with r, the record after the row's device step and before the
    // save.
    for (const auto& b : row.bytes)
        EXPECT_EQ(int(back[b.first]), b.second < 0 ? int(r[b.first]) : b.second) << row.name << " at " << b.first;
}

// Saves the answer as it came, so a changed byte is due to the query and save alone.
void noEdit(Json::Value&) {}
void noDevice(Record&) {}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecordEdits,
    ::testing::Values(
        EditRow{"CaptureBitsNoKindNamesComeOutCleared", with<CaptureJh>(),
                [](Record& r) { r[8] = 0x81, r[9] = 0x10; }, noEdit, {{8, 0x81}, {9, 0x00}}},
        EditRow{"EmailBitSevenIsLostAndBitFiveComesFromPir", with<EmailPlan>(),
                [](Record& r) { r[8] = 0x80, r[9] = 0x20; },
                [](Json::Value& e) { e["Pir"][0]["PirLo"] = 0; }, {{8, 0x00}, {9, 0x00}}},
        EditRow{"FloodScheduleBytesComeBackAsZeroOrOne", with<FloodLight>(), [](Record& r) { r[16] = 0x03, r[17] = 0x02; },
                noEdit, {{16, 0x01}, {17, 0x00}}},
        EditRow{"FloodRectanglesByTheDevicesRowByte", with<FloodLight>(), [](Record& r) { r[13] = 201; },
                [](Json::Value& e) {
                    // With 201 in byte 13 of the device's record the rectangles are written and
                    // the block grid is not: block 10 leaves byte 410 as it was, while x = -2
                    // becomes FE FF at 404. The MbRow sent along does not alter that choice.
                    e["BlockRegion"][10] = 99;
                    e["RectRegion"]["Rect"][0]["x"] = -2;
                    e["MbRow"] = 10;
                },
                {{410, -1}, {404, 0xFE}, {405, 0xFF}}},
        EditRow{"FloodSirenTypeKeptWhenMissingSirenTimeWritesZero", with<FloodLight>(), noDevice,
                [](Json::Value& e) {
                    // Missing keys differ by field: without SirenType its byte at 612 is kept,
                    // without SirenTime byte 609 becomes 0.
                    e.removeMember("SirenType");
                    e.removeMember("SirenTime");
                },
                {{612, -1}, {609, 0}}},
        EditRow{"MotionGridByTheDevicesRowByte", with<AlarmMotion>(), [](Record& r) { r[52] = 30; },
                [](Json::Value& e) {
                    // With 30 in byte 52 the block grid at 72 is written instead of the
                    // rectangles, so the 77 does not reach byte 108. A short list writes only its
                    // own entries: bytes 72 to 74 change and 75 stays.
                    e["BlockRegion"] = parsed("[1,2,3]");
                    e["RectRegion"]["MotionNum"][0] = 77;
                },
                {{72, 1}, {74, 3}, {75, -1}, {108, -1}}},
        EditRow{"MotionOutputsAsManyAsTheDeviceHas", with<AlarmMotion>(outputs(2)), noDevice,
                [](Json::Value& e) { e["AlarmOutManager"] = parsed("[5,6,7,8]"); }, {{56, 5}, {57, 6}, {58, -1}}},
        EditRow{"MotionSnapshotKeptWhenNull", with<AlarmMotion>(), noDevice,
                [](Json::Value& e) {
                    // Null counts as missing for Snapshot, whose byte is kept, while a missing
                    // Distance is saved as 0. The channel mask is sent as a floating-point number
                    // and must still arrive as four 0xFF bytes.
                    e["Snapshot"] = Json::Value();
                    e.removeMember("Distance");
                    e["RecordChannel"] = 4294967295.0;
                },
                {{294, -1}, {286, 0}, {12, 0xFF}, {15, 0xFF}}},
        EditRow{"MotionRegionsPastTheirRoomAreRefused", with<AlarmMotion>(), [](Record& r) { r[52] = 30; },
                [](Json::Value& e) { e["BlockRegion"].append(1); }, {}, false},
        EditRow{"PirSendToFtpKeptAndThreePointsWritten", with<AlarmPIR>(), noDevice,
                [](Json::Value& e) {
                    // A point is two 16-bit words, four bytes from offset 440 on. The missing y of
                    // the second point and the whole empty third are written as 0, and the fourth,
                    // from byte 452, is left alone.
                    e.removeMember("sendToFTP");
                    e["DetectArea"] = parsed(R"([{"x":1,"y":2},{"x":3},{}])");
                },
                {{288, -1}, {440, 1}, {442, 2}, {444, 3}, {446, 0}, {451, 0}, {452, -1}}},
        EditRow{"PirNinePointsAreRefused", with<AlarmPIR>(), noDevice,
                [](Json::Value& e) { e["DetectArea"].append(Json::Value(Json::objectValue)); }, {}, false},
        EditRow{"AlarmInputOneOutputWritesItsZero", with<AlarmIO>(outputs(1)), noDevice,
                [](Json::Value& e) { e["RecordChannel_EX"][0] = 4294967295u; }, {{20, 0}, {21, -1}, {40, 0xFF}, {43, 0xFF}}},
        EditRow{"EncodeAudioCodecOnlyWhenGiven", with<MainEncode>(), noDevice,
                [](Json::Value& e) {
                    // 300 is 0x12C, and the byte takes the low eight bits, 0x2C or 44. Too large a
                    // number is cut, not refused. The null reserver2 leaves byte 127 unchanged.
                    e["Fps"] = 300;
                    e["reserver2"] = Json::Value();
                },
                {{117, -1}, {17, 44}, {127, -1}}},
        EditRow{"EncodeAudioCodecWrittenWhenGiven", with<AlarmEncode>(), noDevice,
                [](Json::Value& e) { e["AudioEncType"] = 3; }, {{117, 3}}},
        EditRow{"FaceSegmentsWithNegativeX1ShowAsZerosAndSaveSo", with<FaceDetection>(),
                [](Record& r) { putU32(r.data() + 32, 0x0064FFFFu), putU32(r.data() + 36, 0x012C00C8u); },
                noEdit, {{32, 0}, {33, 0}, {34, 0}, {38, 0}, {432, -1}}},
        EditRow{"FaceEnhanceKeptWhenMissing", with<FaceDetection>(), noDevice,
                [](Json::Value& e) {
                    // One segment is four 16-bit words, bytes 32 to 39, so byte 40 belongs to the
                    // next and is kept. y1 = -20 is 0xFFEC, stored as EC FF; negative values are
                    // accepted on a save even though a query may show zeros for them.
                    e.removeMember("FaceEnhance");
                    e["RuleRect"] = parsed(R"([{"x1":10,"y1":-20,"x2":30,"y2":40}])");
                },
                {{434, -1}, {32, 10}, {34, 0xEC}, {35, 0xFF}, {40, -1}}},
        EditRow{"HumanKeepsTheFaceBytes", with<HumanDetection>(), noDevice,
                [](Json::Value& e) { e["FaceType"] = 1, e["FaceEnhance"] = 1; }, {{423, -1}, {427, -1}, {434, -1}}},
        EditRow{"FaceSeventeenSegmentsAreRefused", with<FaceDetection>(), noDevice,
                [](Json::Value& e) { e["RuleLine"].append(Json::Value(Json::objectValue)); }, {}, false},
        EditRow{"GoodsNegativeCoordinatesShowAsZeroEach", with<GoodsLostLegacy>(),
                [](Record& r) { putU32(r.data() + 40, 0x000AFFFBu), putU32(r.data() + 44, 0xFFE20014u), r[29] = 0xFF; },
                noEdit, {{40, 0}, {41, 0}, {42, 10}, {44, 20}, {46, 0}, {47, 0}, {29, 0xFF}, {30, -1}}},
        EditRow{"IntrusionThreePointsFromTwoAndAZero", with<IntrusionDetection>(), noDevice,
                [](Json::Value& e) {
                    // The total decides how many points are written, not the length of the list.
                    // Each is two 32-bit numbers from offset 12, so the third, bytes 28 to 35, is
                    // filled with zeros and byte 36 keeps its value.
                    e["totalPoints"] = 3;
                    e["points"] = parsed(R"([{"x":1,"y":2},{"x":3,"y":4}])");
                },
                {{12, 1}, {16, 2}, {20, 3}, {28, 0}, {32, 0}, {36, -1}}},
        EditRow{"IntrusionSeventeenPointsAreRefused", with<IntrusionDetection>(), noDevice,
                [](Json::Value& e) { e["totalPoints"] = 17; }, {}, false},
        EditRow{"IntelligentTwoSnapshotFramesAtMost", with<IntelligentNewUser>(), noDevice,
                [](Json::Value& e) { e["SnapShotFrame"] = parsed("[1,2,3]"); }, {}, false},
        EditRow{"IntelligentRectangleKeepsItsLowBits", with<IntelligentNewUser>(), noDevice,
                [](Json::Value& e) { e["Rect"]["x"] = -1; }, {{48, 0xFF}, {49, 0xFF}}},
        EditRow{"PlatformFourthPartKeepsItsLowBits", with<EPlatform>(), noDevice,
                [](Json::Value& e) {
                    // 300 keeps its low eight bits, 0x12C to 0x2C, so the fourth part is stored as
                    // 44.
                    e["platform_ip"] = parsed(R"([{"item":192},{"item":168},{"item":1},{"item":300}])");
                },
                {{2308, 192}, {2311, 44}}},
        EditRow{"GbSixtyFiveChannelIdsAreRefused", with<GB28181>(), noDevice,
                [](Json::Value& e) { e["channel_nvr_id"].append("x"); }, {}, false},
        EditRow{"HttpSignedBytesGoBack", with<HttpSet>(), noDevice,
                [](Json::Value& e) { e["data"][0]["PostAlarmTime"] = -56; }, {{237, 200}}},
        EditRow{"FishEyeOneWindowZeroesTheOthers", with<FishEye>(), noDevice,
                [](Json::Value& e) { e["pos"] = parsed(R"([{"x":-25536,"y":1,"w":2,"h":3}])"); },
                {{48, 0x40}, {49, 0x9C}, {56, 0}, {79, 0}}},
        EditRow{"ReportMaskIsTheDevicesAndLongAddressesAreCut", with<QuibReport>(), noDevice,
                [](Json::Value& e) {
                    // The mask in the request is ignored and byte 140 stays. The address starts at
                    // byte 4, so byte 67 is its sixty-fourth; it holds a letter, which means a
                    // long address fills the field without a terminating zero.
                    e["ReportTypeMask"] = 0;
                    e["ReportIpAddr1"] = std::string(70, 'a');
                },
                {{140, -1}, {4, 'a'}, {67, 'a'}}},
        EditRow{"AnalogOnlyStatusIsWritten", with<AnalogCh>(), noDevice,
                [](Json::Value& e) {
                    // 257 is 0x101 and byte 28 takes the low byte, 1. The changed name is not
                    // saved, as bytes 0 and 8 show.
                    e["Status"] = 257;
                    e["ChnName"] = "changed";
                },
                {{28, 1}, {8, -1}, {0, -1}}},
        EditRow{"CaptureKeepsTheKeysOnlyWhenGiven", with<CaptureSet>(), noDevice,
                [](Json::Value& e) {
                    // Three keys are missing with two outcomes: bytes 88 and 152 are kept and byte
                    // 11 becomes 0. 3600 is 0x0E10, stored low byte first as 10 0E.
                    e.removeMember("FileName"), e.removeMember("FileMode"), e.removeMember("NormalCapInterv");
                    e["EmailCapInterv"] = 3600;
                },
                {{88, -1}, {152, -1}, {11, 0}, {160, 0x10}, {161, 0x0E}, {162, 0}}},
        EditRow{"ImageIrLedKeptWhenMissing", with<ImgCtrl>(), noDevice,
                [](Json::Value& e) {
                    // -1 is taken for the 32-bit field and fills bytes 28 to 31 with 0xFF.
                    e.removeMember("IRLEDBrightness");
                    e["eShutterSpeed"] = -1;
                },
                {{62, -1}, {28, 0xFF}, {31, 0xFF}}},
        EditRow{"AMissingWhiteListClearsItsEntries", with<IPFilterList>(), noDevice,
                [](Json::Value& e) { e.removeMember("Whitelist"); },
                {{2576, 0}, {2576 + 32, 0}, {2576 + 40 * 63 + 31, 0}, {2576 + 33, -1}, {16, -1}}}),
    [](const ::testing::TestParamInfo<EditRow>& i) { return std::string(i.param.name); });

// JSON has no NaN, so the page answers 0 for it, and saving that answer replaces the NaN in the
// record.
TEST(RecordPages, FloatsAnswerRoundedAndANanComesBackZero)
{
    IntrusionDetection page;
    Record r(200, 0);
    putU32(r.data(), 200);
    const float a = 1.23456f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(r.data() + 140, &a, 4);
    std::memcpy(r.data() + 144, &nan, 4);
    const Json::Value o = parsed(writeAnswer(page.object(r, 0)));
    // 1.23456 is rounded to 1.2346, whose nearest double prints with 17 digits as
    // 1.2345999999999999. The newline comes from text().
    EXPECT_EQ(text(o["imgResizeFactor"]), "1.2345999999999999\n");
    EXPECT_EQ(o["minPersonConf"].asDouble(), 0.0);
    EXPECT_FALSE(o.isMember("points")) << "no points in use";
    std::string bad;
    ASSERT_TRUE(page.apply(o, r, &bad));
    // Starts at 1 so that the zero checked below can only have come from the record.
    float back = 1;
    std::memcpy(&back, r.data() + 144, 4);
    EXPECT_EQ(back, 0.0f);
    // The count sits at offset 8. It comes from the device and may exceed the room, so the
    // conversion has to limit it before reading points.
    putU32(r.data() + 8, 40);
    EXPECT_EQ(page.object(r, 0)["points"].size(), 16u) << "a device count past the room shows 16 points";
}

TEST(RecordPages, ExceptionPositionsExchangeTheFirstAndThirdRecords)
{
    EXPECT_EQ(AlarmAbnormity::deviceRecord(0), 2);
    EXPECT_EQ(AlarmAbnormity::deviceRecord(2), 0);
    EXPECT_EQ(AlarmAbnormity::deviceRecord(5), 5);
    AlarmAbnormity page;
    page.fixedLogin = outputs(1);
    Record r = patterned(page.tables(), 128, 1);
    EXPECT_FALSE(page.object(r, 0).isMember("AlarmOutManager")) << "one output lists none";
    // The same page answers differently now: the output count is read from the login at each
    // conversion, not fixed when the page is built.
    page.fixedLogin = outputs(3);
    const Json::Value o = page.object(r, 0);
    ASSERT_EQ(o["AlarmOutManager"].size(), 3u);
    // The third output is byte 18 of the record.
    EXPECT_EQ(o["AlarmOutManager"][2]["item"].asUInt(), r[18]);
}

TEST(RecordPages, NewAlarmInputSlotsAreWrittenByPosition)
{
    AlarmNewIO page;
    Record rec(3632, 0);
    std::string bad;
    ASSERT_TRUE(page.applySlot(parsed(R"({"IoAlarmSet":9,"LinkagePtzMode":[0,0,7]})"), rec, 2, &bad));
    // Slot 2 lies 304 bytes behind slot 0, which starts at byte 8, so a slot takes 152 bytes.
    EXPECT_EQ(rec[8 + 304], 9);
    // The second table starts at 2864 with 256 bytes per slot: slot 2 begins 512 further on, and
    // the list's third value is 2 bytes into it.
    EXPECT_EQ(rec[2864 + 512 + 2], 7);
    EXPECT_EQ(rec[8], 0);
    // The record came in zeroed, so the save itself wrote the size into the first four bytes.
    EXPECT_EQ(getU32(rec.data()), 3632u);
}

TEST(RecordPages, IntelligentKindMovesByDeviceKindAndUiType)
{
    struct Rule
    {
        uint64_t kind;
        uint8_t ui;
        // True when the slot's schedule is read from bit 3 of the bytes at 348, false when it is
        // read from bit 0 of the 32-bit words at 732.
        bool inBytes;
        // True when the AI bits of those words are shown and saved.
        bool ai;
    };
    // Only kind 6 with UI type 40 uses the bytes; UI types 50 and 52 of the same kind use the
    // words. Kind 4 uses the words too but has no AI bits.
    for (const Rule& rule : {Rule{6, 40, true, true}, Rule{6, 52, false, true}, Rule{6, 50, false, true},
                             Rule{4, 40, false, false}, Rule{1, 0, false, true}}) {
        IntelligentPlan page;
        page.fixedLogin = outputs(0, rule.kind, rule.ui);
        Record r(2268, 0);
        putU32(r.data(), 2268);
        // The two places mark different half hours, the first and the last of day 0, so the answer
        // tells which one was read.
        r[348] = 0x08;                       // slot byte bit 3, day 0 half hour 0
        putU32(r.data() + 732 + 4 * 47, 1);  // slot word bit 0, day 0 half hour 47
        putU32(r.data() + 732, 0x0E);        // the AI bits of half hour 0
        const Json::Value o = page.object(r, 0);
        EXPECT_EQ(o["Intelligent"][0]["IntelligentLow"].asUInt(), rule.inBytes ? 1u : 0u) << rule.kind << rule.ui;
        // Half hours 0 to 31 fill the low number and 32 to 47 the high one, so half hour 47 is bit
        // 15, or 32768.
        EXPECT_EQ(o["Intelligent"][0]["IntelligentHi"].asUInt(), rule.inBytes ? 0u : 32768u);
        EXPECT_EQ(o["AI_FD"][0]["AI_FDLow"].asUInt(), rule.ai ? 1u : 0u);
        Json::Value e = o;
        e["AI_PD"][0]["AI_PDLow"] = 0;
        Record back = r;
        std::string bad;
        ASSERT_TRUE(page.apply(e, back, &bad));
        // Clearing AI_PD takes bit 2 out of 0x0E and leaves 0x0A, with its neighbours untouched.
        // On kind 4 the edit has no effect.
        EXPECT_EQ(getU32(back.data() + 732), rule.ai ? 0x0Au : 0x0Eu) << "AI bits kept on kind 4";
        EXPECT_EQ(back[348], 0x08);
    }
}

TEST(RecordPages, ChannelOverviewStreamsAsText)
{
    ChnInfo page;
    Record r(160, 0);
    putU32(r.data() + 4, 1);
    // Bits 0 and 2 are set and bit 1 is not, so the main and mobile streams answer as text while
    // the substream answers the number 0.
    r[10] = 0x5;
    r[48] = 0x80, r[49] = 0x07;  // 1920
    r[56] = 0x38, r[57] = 0x04;  // 1080
    putU32(r.data() + 64, 4096);
    r[80] = 25;
    const Json::Value o = page.object(r, 2);
    EXPECT_EQ(o["Mainstream"].asString(), "1920 x 1080,25Fps,4096Kbps");
    EXPECT_EQ(o["Substream"].asInt(), 0);
    EXPECT_TRUE(o["Mobilestream"].isString());
    EXPECT_EQ(o["ChnNo"].asInt(), 2);
    // With the word at offset 4 at zero, the answer holds the channel number and no stream keys at
    // all.
    putU32(r.data() + 4, 0);
    EXPECT_EQ(text(page.object(r, 2)), "{\"ch\":2}\n");
}

TEST(RecordPages, FtpPathIsSavedToNinetySixBytesAndTheRequestByteWritten)
{
    // Filling the record with 'A' leaves no text field a terminating zero, so reading has to stop
    // at the field's width.
    Record rec(FTP::kSize, 0x41);
    Record request(FTP::kRequestSize, 0x11);
    Json::Value o = parsed(writeAnswer(FTP::object(rec, request)));
    EXPECT_EQ(o["FtpIpAddr"].asString(), std::string(16, 'A')) << "a full field answers its width";
    o["FilePath"] = std::string(100, 'p');
    // This value belongs to the separate request record, at byte 9, and its neighbour at byte 8
    // must stay as it was.
    o["ReqTypeMask"] = 6;
    o.removeMember("FileName");
    o["NormalVideoSwitch"] = parsed("[1,2,3,4]");
    std::string bad;
    ASSERT_TRUE(FTP::apply(o, rec, request, &bad)) << bad;
    // The path starts at 160, so its 96 bytes end at 255 and the last four of the 100 letters are
    // dropped.
    EXPECT_EQ(rec[160 + 95], 'p');
    EXPECT_EQ(rec[160 + 96], 0x41) << "bytes 256 to 287 keep their value";
    EXPECT_EQ(request[9], 6);
    EXPECT_EQ(request[8], 0x11);
    EXPECT_EQ(rec[8776], 0x41) << "no file name given: the device's";
    EXPECT_EQ(rec[8745], 4);
    // The fourth list value went to 8745. The entry after it is set to 0 and does not keep the
    // 0x41.
    EXPECT_EQ(rec[8746], 0);
}

TEST(RecordPages, FilterEntriesEndWhereTheListEnds)
{
    Record head(8, 0);
    std::vector<Record> entries(4, Record(16, 0));
    // Byte 8 is the first part of the address, and 0 there marks an empty entry. Entry 2 is empty,
    // so the list ends after two although entry 3 is filled.
    for (int i = 0; i < 4; ++i)
        entries[size_t(i)][8] = uint8_t(i == 2 ? 0 : 10), entries[size_t(i)][11] = uint8_t(i + 1);
    Json::Value o = IPFilter::object(head, entries);
    EXPECT_EQ(o["Count"].asUInt(), 2u);
    ASSERT_EQ(o["IpInfo"].size(), 2u);
    o["IpInfo"].append(o["IpInfo"][0]);
    // Brings the list to eight entries for the four records held.
    for (int i = 0; i < 5; ++i)
        o["IpInfo"].append(o["IpInfo"][0]);  // more than held: ignored
    std::string bad;
    ASSERT_TRUE(IPFilter::apply(o, head, entries, &bad));
    EXPECT_EQ(entries[2][8], 10);
    o.removeMember("IpInfo");
    ASSERT_TRUE(IPFilter::apply(o, head, entries, &bad));
    for (const Record& e : entries)
        EXPECT_EQ(e[8], 0) << "no list: every entry marked empty";
    EXPECT_FALSE(IPFilter::object(head, entries).isMember("IpInfo"));
}

TEST(RecordPages, PtzLinkageAnswersTheRecordsAndThePresetTable)
{
    AlarmPtz page;
    std::vector<Record> records(2, Record(112, 0));
    records[1][9] = 1;
    Record presets(AlarmPtz::kPresetTableSize, 0);
    // The table has an 8-byte head and rows of 256 bytes: row 3, column 5. The checks on [3][5]
    // and [5][3] show that the two are not exchanged.
    presets[8 + 256 * 3 + 5] = 1;
    const Json::Value o = page.answer(records, presets);
    ASSERT_EQ(o["AllChData"].size(), 2u);
    EXPECT_EQ(o["AllChData"][1]["ch"].asInt(), 1);
    EXPECT_EQ(o["AllChData"][1]["MotionLinkage"].asUInt(), 1u);
    ASSERT_EQ(o["NoChData"].size(), 256u);
    ASSERT_EQ(o["NoChData"][3].size(), 256u);
    EXPECT_EQ(o["NoChData"][3][5].asUInt(), 1u);
    EXPECT_EQ(o["NoChData"][5][3].asUInt(), 0u);
}

TEST(RecordPages, TheEventScheduleComesFromTheFirstElementAlone)
{
    EmailPlan page;
    Record head(EmailPlan::kHeadSize, 0);
    putU32(head.data(), uint32_t(EmailPlan::kHeadSize));
    head[4] = 1;
    // Each day has 48 bytes behind a 4-byte head, so this is the last half hour of day 6, which
    // answers as bit 15 of the high number.
    head[4 + 48 * 6 + 47] = 1;
    Record rec(392, 0);
    putU32(rec.data(), 392);
    const Json::Value a = page.objectWithHead(rec, head, 0);
    const Json::Value b = page.objectWithHead(rec, head, 3);
    EXPECT_EQ(text(a["Event"]), text(b["Event"])) << "every element carries the same schedule";
    EXPECT_EQ(a["Event"][0]["EventLo"].asUInt(), 1u);
    EXPECT_EQ(a["Event"][6]["EventHi"].asUInt(), 32768u);
    std::string bad;
    Record back = head;
    // A null element stands for a request without a first element. The schedule is cleared, so the
    // restoring save that follows has to take it from the JSON alone.
    ASSERT_TRUE(EmailPlan::applyHead(Json::Value(), back, &bad));
    EXPECT_EQ(back[4], 0) << "no first element: cleared";
    ASSERT_TRUE(EmailPlan::applyHead(parsed(text(a)), back, &bad));
    EXPECT_EQ(back, head);
}

// ---- IP channel operations on the held records ----

std::vector<Record> channels(size_t n)
{
    // Byte 90 starts at 1 and byte 100 holds the record's own index, so a test can see that a
    // channel was switched off and which one it was.
    std::vector<Record> v(n, Record(528, 0));
    for (size_t i = 0; i < n; ++i)
        v[i][90] = 1, v[i][100] = uint8_t(i);
    return v;
}

// Each element changes the held record and sends a copy of it, so the second add builds on the
// first and the held record ends equal to the last copy.
TEST(IpChannelOps, TwoAddsToOneChannelSendBothCopies)
{
    std::vector<Record> held = channels(4);
    std::vector<Record> out;
    std::string bad;
    ASSERT_TRUE(IPCSet::add(parsed(R"([{"boundchannel":1,"ip":"10.0.0.1","chnmax":4,"Enable":0},
                                       {"boundchannel":1,"ip":"10.0.0.2","Netmask_0":255,
                                        "DevTypeULLlo":-5,"DevTypeULLhi":2}])"),
                            held, &out, &bad))
        << bad;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0][90], 0) << "Enable given 0";
    EXPECT_EQ(out[1][90], 1) << "Enable missing: 1";
    EXPECT_EQ(out[1][328 + 7], '2');
    EXPECT_EQ(out[1][91], 4) << "the second keeps what the first wrote";
    EXPECT_EQ(out[1][284], 0) << "Netmask_0 given, mask_0 missing: 0";
    // -5 as a 32-bit pattern is 0xFFFFFFFB.
    EXPECT_EQ(getU32(out[1].data() + 96), 0xFFFFFFFBu);
    EXPECT_EQ(getU32(out[1].data() + 100), 2u);
    // For channel 1 the word at offset 4 is the mask 1 << 1.
    EXPECT_EQ(getU32(out[1].data() + 4), 2u);
    EXPECT_EQ(held[1], out[1]);
    // Four records are held, so channel 4 is one past the end. It is refused, as is -1.
    EXPECT_FALSE(IPCSet::add(parsed(R"([{"boundchannel":4}])"), held, &out, &bad));
    EXPECT_FALSE(IPCSet::add(parsed(R"([{"boundchannel":-1}])"), held, &out, &bad));
    // A given camera channel list writes all eight bytes, the ones it lacks as 0.
    held[2][448] = 7;
    held[2][455] = 7;
    out.clear();
    ASSERT_TRUE(IPCSet::add(parsed(R"([{"boundchannel":2,"MulChannel":[1,-1]}])"), held, &out, &bad)) << bad;
    // -1 is stored as 255, and the old 7 in byte 455 is replaced by 0.
    EXPECT_EQ(Record(out[0].begin() + 448, out[0].begin() + 456), Record({1, 255, 0, 0, 0, 0, 0, 0}));
    out.clear();
    ASSERT_TRUE(IPCSet::add(parsed(R"([{"boundchannel":2}])"), held, &out, &bad)) << bad;
    EXPECT_EQ(out[0][449], 255) << "no list given: the bytes stay";
}

TEST(IpChannelOps, ModifyWritesTheMaskOfHighChannelsAndDeleteStopsAtTheHeldRecords)
{
    std::vector<Record> held = channels(41);
    std::vector<Record> out;
    std::string bad;
    ASSERT_TRUE(IPCSet::modify(parsed(R"({"boundchannel":40,"ip":"x","poePhyMode":3})"), held, &out, &bad));
    // Channel 40 has no bit in a 32-bit mask. The word then carries the number itself, 0x28, in
    // its low half and 0xFFFF in the high half.
    EXPECT_EQ(getU32(out[0].data() + 4), 0xFFFF0028u);
    EXPECT_EQ(out[0][520], 0) << "netMode missing: 0";
    std::vector<Record> two = channels(2);
    out.clear();
    // Copies are sent in the order of the request, channel 1 before channel 0. Index 7 lies
    // outside the two held records and adds nothing, yet the call still succeeds.
    ASSERT_TRUE(IPCSet::remove(parsed(R"([{"deleteindex":1},{"deleteindex":0},{"deleteindex":7}])"), two, &out, &bad));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0][90], 0);
    EXPECT_EQ(out[0][100], 1);
    out.clear();
    // With no index before it that fits, the same kind of entry makes the call fail.
    EXPECT_FALSE(IPCSet::remove(parsed(R"([{"deleteindex":5}])"), two, &out, &bad)) << "outside the held records";
    Record net;
    ASSERT_TRUE(IPCSet::cameraNetwork(parsed(R"({"ipaddr":[10,0,0,9],"Password":"p"})"), &net, &bad));
    EXPECT_EQ(net.size(), 832u);
    EXPECT_EQ(net[316 + 3], 9);
    EXPECT_EQ(net[764], 0) << "no IPv6 address: zeros";
}

TEST(IpChannelOps, SearchEntriesShowBothAddressForms)
{
    Record s(IPCSet::kSearchSize, 0);
    s[4] = 192, s[5] = 168, s[6] = 1, s[7] = 9;
    s[8] = 255, s[11] = 7;
    // Only the top bit is set, which a signed 32-bit number shows as its lowest value.
    putU32(s.data() + 192, 0x80000000u);
    const Json::Value o = IPCSet::searchObject(s);
    EXPECT_EQ(o["IPAddr"].asString(), "192.168.1.9");
    EXPECT_EQ(o["Netmask"][0].asUInt(), 255u);
    EXPECT_EQ(o["Netmask_3"].asUInt(), 7u);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be written as one negated int literal.
    EXPECT_EQ(o["DevTypeULLlo"].asInt(), -2147483647 - 1);
    // The key is built from the four raw address bytes and the port, not from the address text in
    // the answer.
    EXPECT_EQ(IPCSet::cameraKey(s.data() + 4, 80), "192.168.1.9:80");
}

}  // namespace recordpagestest
