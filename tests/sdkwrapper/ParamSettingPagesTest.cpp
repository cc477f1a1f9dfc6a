// The setting, analysis and recording pages on bytes alone: each page's answer saved back into
// the record it came from leaves every byte but the page's own losses, the edge cases of each
// page as rows, and the registry over every page id a device's web pages may name.
#include "sdkwrapper/brevanto/DeviceManager/ParamRouter.h"
#include "sdkwrapper/brevanto/parampages/PageTable.h"
#include "sdkwrapper/brevanto/parampages/SettingPages.h"

#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace parampages;

// Named: the test sources build as one unit.
namespace settingpagestest {

// A text that does not parse is reported with its content but does not stop the test: EXPECT_TRUE
// goes on, and the caller gets whatever the parser left in v.
Json::Value parsed(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(bvcommon::json::parse(text, &v)) << text;
    return v;
}

// A record as a device fills it: bytes patterned, texts well formed with zeros after them,
// floats of at most four decimals.
Record patterned(const std::vector<FieldTable>& tables, size_t size, int salt)
{
    Record r(size);
    // The pattern wraps at 256, and because 7 is odd no value repeats within 256 bytes, so a field
    // read from or written to a wrong offset shows up as a different byte. With salt 1, byte 136
    // holds 136 * 7 + 1 = 953, which is 185 modulo 256.
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = uint8_t(i * 7 + salt);
    // The size goes in after the pattern, which would otherwise leave a meaningless number in
    // bytes 0 to 3.
    putU32(r.data(), uint32_t(size));
    // One text has bytes above 0x7F and one is empty, so the round trips also cover non-ASCII text
    // and a field of zeros.
    static const char* const kTexts[] = {"Cam", "\xE5\x89\x8D\xE9\x96\x80", "a-1", ""};
    // The counter starts at the salt and runs on through the tables, so another salt gives the
    // same field another text or number.
    int n = salt;
    for (const FieldTable& t : tables)
        for (const Field* f = t.begin; f != t.end; ++f) {
            // A count or inner of 0 stands for a single element, not for none. The elements lie
            // back to back, width bytes apart.
            const uint32_t elems = (f->count ? f->count : 1u) * (f->inner ? f->inner : 1u);
            for (uint32_t e = 0; e < elems; ++e) {
                uint8_t* at = r.data() + f->offset + e * f->width;
                if (f->kind == Kind::Text) {
                    // The pattern has to be cleared first: a page that reads up to the first zero
                    // would otherwise take pattern bytes as part of the text.
                    std::memset(at, 0, f->width);
                    const std::string s = kTexts[n++ % 4];
                    // One byte less than the width is the most that is copied, so a zero still
                    // ends the text in the narrowest field.
                    std::memcpy(at, s.data(), std::min<size_t>(s.size(), f->width - 1));
                } else if (f->kind == Kind::Float) {
                    // Quarters from -3.0 to 6.75 are exact in binary and have two decimals, so an
                    // answer rounded to four decimals still restores the same four bytes.
                    const float x = 0.25f * float(n++ % 40) - 3.0f;
                    std::memcpy(at, &x, 4);
                }
            }
        }
    return r;
}

// ---- round trips ----

struct HeadCase
{
    // Names the test case, and the round trip also compares it to pick the page whose save starts
    // from zeros.
    const char* name;
    // A factory instead of a page, since gtest copies the parameters and a unique_ptr cannot be
    // copied. It also gives each case a fresh page.
    std::function<std::unique_ptr<HeadPage>()> make;
    // The record a save of the answer leaves, from the one served (the page's losses).
    std::function<Record(const HeadPage&, const Record&)> expected;
};

// For pages without losses: the save has to give back the served record byte for byte.
Record same(const HeadPage&, const Record& r) { return r; }

// A save into a fresh record: only the bytes of the fields it writes survive.
Record writtenOnly(const HeadPage& page, const Record& r)
{
    // Starts from zeros and copies span() bytes for the fields whose rule is not Kept. The size
    // word is put in separately because apply stamps it even into an empty record.
    Record out(r.size(), 0);
    putU32(out.data(), uint32_t(r.size()));
    for (const Field* f = page.fields().begin; f != page.fields().end; ++f)
        if (f->rule != Rule::Kept)
            std::memcpy(out.data() + f->offset, r.data() + f->offset, f->span());
    return out;
}

// Gives the table below a factory for a class it can name as a template argument, with the result
// widened to the base pointer.
template <typename T>
std::function<std::unique_ptr<HeadPage>()> head()
{
    return [] { return std::make_unique<T>(); };
}

class HeadRoundTrip : public ::testing::TestWithParam<HeadCase>
{
};

TEST_P(HeadRoundTrip, SavingTheAnswerBackLeavesEveryByteButThePagesLosses)
{
    // Record to object, object to text, text to JSON and back into a record: going through the
    // text means that number formatting and escaping are tested together with the field tables.
    const auto page = GetParam().make();
    // The three salts move each text field through three of the four sample texts and shift the
    // other bytes, so a match by chance in one run fails in another.
    for (int salt : {0, 1, 2}) {
        const Record r = patterned(page->tables(), page->recordSize(), salt);
        const Json::Value answer = parsed(writeAnswer(page->object(r)));
        // This page's save does not begin with the device's record, so the target is empty here.
        // For the others it is the served record, and what the page does not write has to survive
        // in it.
        Record back = GetParam().name == std::string("BvPushSubscription") ? Record(r.size(), 0) : r;
        std::string bad;
        ASSERT_TRUE(page->apply(answer, back, &bad)) << bad;
        EXPECT_EQ(back, GetParam().expected(*page, r)) << GetParam().name << " salt " << salt;
    }
    // A root that is an array or a bare number is refused, even where the array holds the one
    // object expected.
    Record r(page->recordSize(), 0);
    std::string bad;
    EXPECT_FALSE(page->apply(parsed("[{}]"), r, &bad)) << "a save of one record is an object";
    EXPECT_FALSE(page->apply(parsed("7"), r, &bad));
}

// The closing lambda turns the row's name into the test's suffix, so names must be unique and made
// of characters gtest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Pages, HeadRoundTrip,
    ::testing::Values(HeadCase{"RTSP", head<RTSP>(), same}, HeadCase{"NetDNS", head<NetDNS>(), same},
                      HeadCase{"NetEmail", head<NetEmail>(), same}, HeadCase{"NewNetEmail", head<NewNetEmail>(), same},
                      HeadCase{"NormalCloStoEm", head<NormalCloStoEm>(), same},
                      HeadCase{"NormalCloSto", head<NormalCloSto>(), same}, HeadCase{"SSL", head<SSL>(), same},
                      HeadCase{"SNMP", head<SNMP>(), same}, HeadCase{"PlatformSet", head<PlatformSet>(), same},
                      HeadCase{"SwitchSet", head<SwitchSet>(), same}, HeadCase{"MelkoWifi", head<MelkoWifi>(), same},
                      HeadCase{"VideoOutput", head<VideoOutput>(), same}, HeadCase{"ZeroChannel", head<ZeroChannel>(), same},
                      HeadCase{"VoiceCtrl", head<VoiceCtrl>(), same}, HeadCase{"CSysMaintain", head<CSysMaintain>(), same},
                      HeadCase{"CSystemID", head<CSystemID>(), same}, HeadCase{"SysParamSerial", head<SysParamSerial>(), same},
                      HeadCase{"BvPushSubscription", head<BvPushSubscription>(), writtenOnly}),
    [](const ::testing::TestParamInfo<HeadCase>& i) { return std::string(i.param.name); });

struct ChannelCase
{
    const char* name;
    // A factory for the same reason as in HeadCase.
    std::function<std::unique_ptr<ListPage>()> make;
    // Works in place on a copy of the served record, so a page with few losses states just the
    // bytes that change.
    std::function<void(Record&)> expected;  // the served record turned into what the save leaves
};

template <typename T>
std::function<std::unique_ptr<ListPage>()> list()
{
    return [] { return std::make_unique<T>(); };
}

// The in-place counterpart of same: the page loses nothing.
void none(Record&) {}

class ChannelRoundTrip : public ::testing::TestWithParam<ChannelCase>
{
};

TEST_P(ChannelRoundTrip, SavingTheAnswerBackLeavesEveryByteButThePagesLosses)
{
    // The salt doubles as the channel index given to object(). An index that the answer carries
    // must leave no trace in the saved record.
    const auto page = GetParam().make();
    for (int salt : {0, 1, 2}) {
        const Record r = patterned(page->tables(), page->recordSize(), salt);
        const Json::Value answer = parsed(writeAnswer(page->object(r, salt)));
        Record back = r;
        std::string bad;
        ASSERT_TRUE(page->apply(answer, back, &bad)) << bad;
        Record want = r;
        GetParam().expected(want);
        EXPECT_EQ(back, want) << GetParam().name << " salt " << salt;
    }
}

// Recording schedules over type 520 as the camera view saves them: of each half-hour byte bits
// 0, 1, 2 and 7 stay, of each word bit 6 (days 0 to 6; the eighth day as served).
void cameraScheduleLoss(Record& r)
{
    // The half-hour bytes start at 348 and the words at 348 + 8 * 48 = 732, with 48 * 4 = 192
    // bytes a day. Day 6 ends at byte 683 and at the word at 2072. The loop stops there, so the
    // eighth day's bytes 684 to 731 and its words stay.
    for (size_t d = 0; d < 7; ++d)
        for (size_t k = 0; k < 48; ++k) {
            // The mask 0x87 is bits 0, 1, 2 and 7, so 0xFF becomes 0x87 and 0x88 becomes 0x80.
            r[348 + 48 * d + k] &= 0x87;
            uint8_t* w = r.data() + 732 + 192 * d + 4 * k;
            putU32(w, getU32(w) & 0x40u);
        }
}

// The smart schedule writes whole bytes: 0x3F armed (bit 0), 0 not.
void smartScheduleLoss(Record& r)
{
    // Seven days of 48 bytes cover offsets 8 to 343. Bytes 344 to 391 are an eighth day that the
    // save does not touch.
    for (size_t i = 8; i < 8 + 7 * 48; ++i)
        r[i] = (r[i] & 1) ? 0x3F : 0;
}

// Each loss function states what its page may change, so a page that starts to write more or fewer
// bits fails here until its function follows.
INSTANTIATE_TEST_SUITE_P(
    Pages, ChannelRoundTrip,
    ::testing::Values(ChannelCase{"RedMantleDetection", list<RedMantleDetection>(), none},
                      ChannelCase{"TypeMeterRecognition", list<TypeMeterRecognition>(), none},
                      ChannelCase{"VelmiraFD", list<VelmiraFD>(), none},
                      ChannelCase{"RecPlanSmart", list<RecPlanSmart>(), smartScheduleLoss},
                      ChannelCase{"RecPlanIPC", list<RecPlanIPC>(), cameraScheduleLoss},
                      // Without smart scheduling held, byte 136 goes back as 0.
                      ChannelCase{"RecPlan", list<RecPlan>(), [](Record& r) { r[136] = 0; }}),
    [](const ::testing::TestParamInfo<ChannelCase>& i) { return std::string(i.param.name); });

// ---- page edge cases ----

Record zeroed(size_t size)
{
    // With nothing but the size word set, any other non-zero byte after a save was put there by
    // the page.
    Record r(size, 0);
    putU32(r.data(), uint32_t(size));
    return r;
}

TEST(AnalysisPages, FloatsAnswerRoundedAndSignedFieldsKeepTheirBits)
{
    RedMantleDetection page;
    Record r = zeroed(80);
    // As a double, 0.7f is about 0.69999999, so the exact comparison with 0.7 below holds only if
    // the page rounds. 0.123456 rounds to 0.1235, and 2.5 needs no rounding.
    const float seven = 0.7f, small = 0.123456f, half = 2.5f;
    std::memcpy(r.data() + 8, &seven, 4);
    std::memcpy(r.data() + 12, &small, 4);
    std::memcpy(r.data() + 16, &half, 4);
    // All bits set tell signed from unsigned: the word and the byte at 72 must answer -1, not
    // 4294967295 and 255.
    putU32(r.data() + 24, 0xFFFFFFFFu);
    r[72] = 0xFF;
    const Json::Value o = page.object(r, 3);
    EXPECT_EQ(o["fImgResizeFactor"].asDouble(), 0.7);
    EXPECT_EQ(o["minCircleConf"].asDouble(), 0.1235);
    EXPECT_EQ(o["filterSeconds"].asDouble(), 2.5);
    EXPECT_EQ(o["nSkipFrames"].asInt(), -1);
    EXPECT_EQ(o["Enable"].asInt(), -1);
    EXPECT_EQ(o["ch"].asInt(), 3);
    // An empty target, so the values checked below can come only from the save.
    Record back = zeroed(80);
    std::string bad;
    // The same bits can be sent as 4294967295 or as -1, and both forms have to be taken for signed
    // fields.
    ASSERT_TRUE(page.apply(parsed(R"({"nSkipFrames":4294967295,"Enable":-1,"minCircleConf":0.123456})"), back, &bad));
    EXPECT_EQ(getU32(back.data() + 24), 0xFFFFFFFFu);
    EXPECT_EQ(back[72], 0xFF);
    float stored = 0;
    std::memcpy(&stored, back.data() + 12, 4);
    EXPECT_EQ(stored, small) << "a save stores the value as read, not rounded";

    TypeMeterRecognition meter;
    Record m = patterned(meter.tables(), 48, 5);
    const Record served = m;
    Json::Value edit = parsed(writeAnswer(meter.object(m, 0)));
    // An absent key is not "keep the old value" on this page: the four bytes at 36 become 0. A
    // caller therefore has to send the complete object.
    edit.removeMember("valuescale");
    edit["left"] = -4;
    ASSERT_TRUE(meter.apply(edit, m, &bad));
    EXPECT_EQ(getU32(m.data() + 36), 0u) << "a missing key writes 0";
    EXPECT_EQ(getU32(m.data() + 8), uint32_t(-4));
    // The edits must not spill over: bytes 4 to 7 in front and 41 to 47 behind are still the
    // served ones.
    EXPECT_EQ(Record(m.begin() + 4, m.begin() + 8), Record(served.begin() + 4, served.begin() + 8));
    EXPECT_EQ(Record(m.begin() + 41, m.end()), Record(served.begin() + 41, served.end()));
}

TEST(AnalysisPages, FaceCaptureHasNoIndexAndTheDisplayPageNoSave)
{
    VelmiraFD face;
    Record r = zeroed(96);
    putU32(r.data() + 68, 0xFFFFFFFFu);
    const Json::Value o = face.object(r, 2);
    EXPECT_FALSE(o.isMember("ch"));
    EXPECT_EQ(o["faceImageType"].asInt(), -1);
    Record back = zeroed(96);
    std::string bad;
    // The -1 travels as text and comes back as 0xFFFFFFFF, so the signed reading loses no bits.
    ASSERT_TRUE(face.apply(parsed(writeAnswer(o)), back, &bad));
    EXPECT_EQ(getU32(back.data() + 68), 0xFFFFFFFFu);

    ShowIntell show;
    EXPECT_TRUE(show.object(zeroed(288), 4).isMember("ch"));
    // kSaveAll is used as a mask, and a result of 0 means that none of its bits is offered.
    // route_set must then answer -1.
    EXPECT_EQ(show.operations() & CParamBase::kSaveAll, 0u);
    EXPECT_EQ(route_set(show, nullptr, nullptr, 2000, "[]"), -1) << "no save: refused, nothing sent";
}

TEST(RecordingPages, StatusShowsOnlyChannelsWithStatus)
{
    RecInfo page;
    Record r = zeroed(32);
    // With the record empty, the channel index is the sole key. The others are left out, not shown
    // as 0.
    EXPECT_EQ(writeAnswer(page.object(r, 5)), "{\"ch\":5}\n");
    putU32(r.data() + 4, 1);
    // Low byte first: 704 is 0x02C0 and goes in as C0 02, 576 is 0x0240 and goes in as 40 02.
    r[16] = 704 & 0xFF, r[17] = 704 >> 8, r[18] = 576 & 0xFF, r[19] = 576 >> 8;
    putU32(r.data() + 12, 4096);
    const Json::Value o = page.object(r, 5);
    EXPECT_EQ(o["Resolution"].asString(), "704 x 576");
    // ChnNo is the index passed in, counted from 0, so channel 5 is not shown as 6.
    EXPECT_EQ(o["ChnNo"].asInt(), 5);
    EXPECT_EQ(o["Bitrate"].asUInt(), 4096u);
    EXPECT_EQ(page.operations() & CParamBase::kSaveAll, 0u);
}

TEST(RecordingPages, TheTwoViewsOfOneScheduleRecordWriteTheirOwnBits)
{
    // No tables are given, so this is the bare pattern without texts or floats.
    Record r = patterned({}, 2268, 1);
    // 0x88 is bits 3 and 7. The camera view's mask 0x87 keeps bit 7 and drops bit 3, which lets
    // one value tell the two views apart.
    std::fill(r.begin() + 348, r.begin() + 348 + 8 * 48, uint8_t(0x88));
    // The pattern would leave 185 here. RecPlan writes its own flag into this byte, and with no
    // flag set that is 0.
    r[136] = 0;
    RecPlan plan;
    RecPlanIPC ipc;
    EXPECT_EQ(ipc.paramType(), 520u);
    std::string bad;
    Record a = r;
    ASSERT_TRUE(plan.apply(parsed(writeAnswer(plan.object(r, 0))), a, &bad));
    EXPECT_EQ(a[348], 0x88) << "the bits no kind names stay";
    // Both saves start from a copy of the same record, so neither result depends on the other
    // view's save.
    Record b = r;
    ASSERT_TRUE(ipc.apply(parsed(writeAnswer(ipc.object(r, 0))), b, &bad));
    EXPECT_EQ(b[348], 0x80);
    EXPECT_EQ(b[348 + 7 * 48], 0x88) << "the eighth day goes back as served";
    // The camera view must leave bytes 4 to 347, in front of the half-hour bytes, as they were.
    EXPECT_EQ(Record(b.begin() + 4, b.begin() + 348), Record(r.begin() + 4, r.begin() + 348));
}

TEST(RecordingPages, SmartFieldsNeedTheDevicesFlagAndScheduleModeOne)
{
    RecPlan plan;
    Record r = patterned({}, 2268, 2);
    r[136] = 0;
    Json::Value o = plan.object(r, 0);
    EXPECT_FALSE(o.isMember("SmartNormalResolution")) << "no smart scheduling: no smart keys";
    // Any non-zero value here makes the smart keys appear. 7 is used so that the checks below can
    // tell a copied byte from a flag written as 1.
    r[136] = 7;
    o = plan.object(r, 0);
    ASSERT_EQ(o["SmartNormalResolution"].size(), 7u);
    // 9 differs from the served byte 140, which is 140 * 7 + 2 = 982, or 214 modulo 256, so a
    // write there cannot be missed.
    for (auto& d : o["SmartNormalResolution"])
        d["item"] = 9;
    std::string bad;
    // The columns are the flag held by the page, ScheduleMode, the expected byte 140 (-1: as
    // served) and the expected byte 136. The 9 arrives with the flag set and mode 1. Either one
    // missing leaves byte 140 alone.
    for (const auto& row : std::vector<std::tuple<bool, int, int, int>>{
             {true, 1, 9, 1}, {true, 0, -1, 1}, {false, 1, -1, 0}}) {
        // A save goes by the flag held in the page, not by the record's own byte 136, which is 7
        // in the three rows. Whoever saves has to set the flag first.
        plan.setSmart(std::get<0>(row));
        o["ScheduleMode"] = std::get<1>(row);
        Record rec = r;
        ASSERT_TRUE(plan.apply(o, rec, &bad)) << bad;
        EXPECT_EQ(int(rec[140]), std::get<2>(row) < 0 ? int(r[140]) : std::get<2>(row));
        EXPECT_EQ(rec[136], std::get<3>(row)) << "byte 136 carries the flag, 0 or 1";
    }
    plan.setSmart(false);
    // smartIn works on the records alone and finds the flag in the second one, so a first channel
    // without it does not decide for the rest.
    EXPECT_TRUE(RecPlan::smartIn({zeroed(2268), r}));
    EXPECT_FALSE(RecPlan::smartIn({zeroed(2268)}));
}

TEST(RecordingPages, SmartScheduleShowsBitZeroAndWritesWholeBytes)
{
    RecPlanSmart page;
    Record r = zeroed(392);
    // Bit 0 is set in the first two bytes and clear in the third, so half hours 0 and 1 are armed
    // and SmartLo is 1 + 2 = 3. 0x02 counts as not armed although it is not zero.
    r[8] = 0x3F, r[9] = 0x01, r[10] = 0x02;
    const Json::Value o = page.object(r, 0);
    EXPECT_EQ(o["Smart"][0]["SmartLo"].asUInt(), 3u);
    std::string bad;
    ASSERT_TRUE(page.apply(o, r, &bad));
    // The save rebuilds the bytes from the shown bits: 0x01 grows to 0x3F, and 0x02 is lost.
    EXPECT_EQ(Record(r.begin() + 8, r.begin() + 11), (Record{0x3F, 0x3F, 0x00}));
}

struct EditRow
{
    const char* name;
    std::function<std::unique_ptr<HeadPage>()> make;
    // A null stands for removal, so a row cannot send a literal JSON null.
    const char* edit;                           // keys replaced in (null: removed from) the answer
    std::vector<std::pair<size_t, int>> bytes;  // offsets and the bytes expected there (-1: as served)
};

class HeadSave : public ::testing::TestWithParam<EditRow>
{
};

TEST_P(HeadSave, WritesTheFieldsAsTheRowSays)
{
    // The full answer is the starting point, so a result that differs from the served bytes comes
    // from the row's edit or from a rule of the page.
    const auto page = GetParam().make();
    const Record r = patterned(page->tables(), page->recordSize(), 3);
    Json::Value e = parsed(writeAnswer(page->object(r)));
    const Json::Value edit = parsed(GetParam().edit);
    // A key is replaced whole, not merged: EnReceivePasswd as [1,1] leaves an array of two,
    // however many the answer had.
    for (const auto& k : edit.getMemberNames())
        if (edit[k].isNull())
            e.removeMember(k);
        else
            e[k] = edit[k];
    Record rec = r;
    std::string bad;
    ASSERT_TRUE(page->apply(e, rec, &bad)) << bad;
    for (const auto& b : GetParam().bytes)
        EXPECT_EQ(int(rec[b.first]), b.second < 0 ? int(r[b.first]) : b.second) << GetParam().name << " at " << b.first;
}

// The numbers are stored low byte first: -2147483648 is 0x80000000 and ends in 0x80 at 427. Octets
// and the region keep their low byte, 300 - 256 = 44. Texts are cut at the field: SMTP has 36
// bytes from 4, so byte 39 is the 36th character, '6', and ChnName has 64 bytes from 4, so byte 67
// is the 64th, '4'. In both, byte -1 right behind proves that no terminator spills over.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeadSave,
    ::testing::Values(
        EditRow{"CloudChannelSetReadAsRealKeepsBit31", head<NormalCloSto>(), R"({"Channel":-2147483648})",
                {{424, 0}, {425, 0}, {426, 0}, {427, 0x80}}},
        EditRow{"CloudChannelSetAllBits", head<NormalCloSto>(), R"({"Channel":4294967295.0})",
                {{424, 0xFF}, {427, 0xFF}}},
        EditRow{"CloudMailSwitchesLieTheOtherWayRound", head<NormalCloStoEm>(), R"({"EmailSwitch":1,"SSLSwitch":0})",
                {{224, 0}, {225, 1}}},
        EditRow{"TwoPasswordMailFlagsClearTheThird", head<NewNetEmail>(), R"({"EnReceivePasswd":[1,1]})",
                {{4, 1}, {5, 1}, {6, 0}}},
        EditRow{"ALongServerNameFillsItsFieldWithoutTerminator", head<NetEmail>(),
                R"({"SMTP":"123456789012345678901234567890123456789"})", {{4, '1'}, {39, '6'}, {40, -1}}},
        EditRow{"SwitchOctetsKeepTheirLowByteAndPortModesStay", head<SwitchSet>(),
                R"({"IPAddr":[192,168,1,300],"TransmissionMode":[9,9,9]})", {{4, 192}, {7, 44}, {16, -1}, {18, -1}}},
        EditRow{"SnmpWithoutTheReadWriteUserClearsIt", head<SNMP>(), R"({"UserRW":null,"SnmpEnable":null})",
                {{240, 0}, {241, 0}, {248, 0}, {264, 0}, {280, 0}, {242, -1}, {12, -1}, {184, -1}}},
        EditRow{"DdnsUpdateAddressOnlyWhenGivenAndOfferedServicesKept", head<NetDNS>(),
                R"({"UserUrl":null,"IpType":null,"DDNSUseFlag":0,"P2pKeyID":"x","DDNSID":"123456789012"})",
                {{176, -1}, {177, -1}, {172, -1}, {112, -1}, {132, -1}, {120, '1'}, {131, '2'}, {132, -1}}},
        EditRow{"RtspKeepsItsExternalPort", head<RTSP>(), R"({"RtspEnable":0})", {{12, 0}, {84, -1}, {87, -1}}},
        EditRow{"OutputsKeepWhatTheyOfferAndTheSpotSwitchesWhenMissing", head<VideoOutput>(),
                R"({"UseMask":[0,0,0,0],"IsSpot":null,"HideNCD":null,"VideoIndex":[[1,2]]})",
                {{4, -1}, {20, -1}, {1160, -1}, {85, -1}, {128, 1}, {129, 2}, {130, 0}, {384, 0}}},
        EditRow{"ZeroChannelListMissingEntriesAreZero", head<ZeroChannel>(),
                R"({"ChnList":[1,2,3],"ChnName":"1234567890123456789012345678901234567890123456789012345678901234567890"})",
                {{80, 1}, {83, 0}, {335, 0}, {67, '4'}, {68, -1}}},
        EditRow{"AudioKeepsWhatTheDeviceOffers", head<VoiceCtrl>(), R"({"AudioSampleEnable":0,"AdecEncodingSupport":0})",
                {{11, -1}, {12, -1}}},
        EditRow{"MaintenanceLeavesTheUsersAlone", head<CSysMaintain>(), R"({"EnabledUserList":0,"UserName_1":"x"})",
                {{12, -1}, {48, -1}, {49, -1}}},
        EditRow{"WifiVersionIsTheModulesOwn", head<MelkoWifi>(), R"({"wifiVersion":"zzz","region":300})",
                {{16, 44}, {17, -1}, {18, -1}}}),
    [](const ::testing::TestParamInfo<EditRow>& i) { return std::string(i.param.name); });

TEST(PushPages, ASubscriptionSaveSendsZerosWhereItWritesNothing)
{
    BvPushSubscription page;
    // 0xAA marks the bytes that apply leaves alone, which zeros could not show.
    Record r(620, 0xAA);
    std::string bad;
    ASSERT_TRUE(page.apply(parsed(R"({"motionAlarm":[1,-1,3],"intellect":1})"), r, &bad));
    // The words start at 76, so the -1 is at 80 and the 3 at 84. The word at 88 is the first
    // without an element and is cleared.
    EXPECT_EQ(getU32(r.data() + 80), 0xFFFFFFFFu);
    EXPECT_EQ(getU32(r.data() + 88), 0u) << "words past the array's end are written as 0";
    EXPECT_EQ(getU32(r.data() + 300), 0xAAAAAAAAu) << "apply writes the fields; the save starts from zeros";
    Record fresh(620, 0);
    ASSERT_TRUE(page.apply(parsed(R"({"motionAlarm":[1,-1,3],"intellect":1})"), fresh, &bad));
    EXPECT_EQ(getU32(fresh.data() + 300), 0u);
    // The size was not in the empty record, so apply itself must have stamped it.
    EXPECT_EQ(getU32(fresh.data()), 620u);
    EXPECT_EQ(fresh[10], 1);
}

// ---- registry ----

TEST(Registry, EveryIdReachesItsClassOrAnswersNoSuchPage)
{
    const std::vector<int>& ids = knownPageIds();
    // An exact count, so that adding or dropping a page id is a deliberate change here too.
    EXPECT_EQ(ids.size(), 94u);
    std::set<int> built;
    for (const PageRow& row : pageTable()) {
        built.insert(row.id);
        CParamBase* page = find_param_page(row.id);
        ASSERT_NE(page, nullptr) << row.id;
        // A second instance, used for its type alone. typeid on a reference to a polymorphic base
        // gives the class actually built, so a row whose lookup yields another class fails.
        const std::unique_ptr<CParamBase> made = row.make();
        const CParamBase& expected = *made;
        EXPECT_TRUE(typeid(*page) == typeid(expected)) << row.id << " " << row.className;
        // The pointer must be the same at a second lookup. Callers therefore share one page
        // object, and anything they set on it stays for the next caller.
        EXPECT_EQ(find_param_page(row.id), page) << "built once";
    }
    // An id can be known and still have no class. The lookup then answers null, which callers have
    // to expect.
    for (int id : ids) {
        if (!built.count(id)) {
            EXPECT_EQ(find_param_page(id), nullptr) << id;
        }
    }
    // The other direction: a row whose id is absent from the known list would be a page missing
    // from that list.
    for (const PageRow& row : pageTable())
        EXPECT_NE(std::find(ids.begin(), ids.end(), row.id), ids.end()) << row.id;
}

}  // namespace settingpagestest

#include "sdkwrapper/brevanto/parampages/NetBase.h"

namespace settingpagestest {

NetBaseHeld networkRecords(uint8_t mode, bool ipv6)
{
    NetBaseHeld h;
    // The order of the tables matters: the first five describe the 460-byte base record, number 5
    // the IPv6 record and number 6 the RTSP record. A table inserted in between shifts these
    // indexes.
    const std::vector<FieldTable> t = NetBase().tables();
    h.base = patterned({t.begin(), t.begin() + 5}, 460, 1);
    // Set after the pattern, which would otherwise choose the mode and the IPv6 switch at random.
    // The salts 1, 2 and 3 keep the three records distinct.
    h.base[24] = mode;
    h.base[265] = ipv6 ? 1 : 0;
    h.ipv6 = patterned({t[5]}, 136, 2);
    h.rtsp = patterned({t[6]}, 88, 3);
    return h;
}

TEST(NetworkPage, TheAnswerSavedBackLeavesTheThreeRecords)
{
    for (uint8_t mode : {0, 1, 3, 4}) {
        // IPv6 is on, so the save writes that record as well. The credentials a mode does not
        // write must stay, and those it writes must come back equal.
        const NetBaseHeld h = networkRecords(mode, true);
        NetBaseHeld back = h;
        std::string bad;
        ASSERT_TRUE(NetBase::apply(parsed(writeAnswer(NetBase::object(h))), back, &bad)) << bad;
        EXPECT_EQ(back.base, h.base) << int(mode);
        EXPECT_EQ(back.ipv6, h.ipv6);
        EXPECT_EQ(back.rtsp, h.rtsp);
    }
}

struct CredentialRow
{
    // Sent as NetworkMode in the save. The held record keeps mode 0 in the rows below.
    int mode;
    const char* curPage;          // JSON, or null for none
    // Empty where the combination selects no credentials.
    std::vector<size_t> written;  // offsets of the texts the save writes
};

TEST(NetworkPage, TheNetworkModeOrThePageChoosesTheCredentialsWritten)
{
    // Start offsets of the eight texts of 36 bytes. Each row is checked against the full list, so
    // a text written without being asked for is found too.
    const std::vector<size_t> all = {36, 72, 108, 144, 180, 216, 280, 316};
    // A mode of 1, 3 or 4 chooses by itself: mode 1 with page 3 still writes 36 and 72. With mode
    // 0 the page chooses, and its numbers mean something else, as page 2 writes the six texts of
    // mode 3. An unknown pair such as 2 and 7 writes none.
    for (const CredentialRow& row : std::vector<CredentialRow>{
             {0, nullptr, {}},
             {1, nullptr, {36, 72}},
             {1, "3", {36, 72}},
             {3, nullptr, {108, 144, 180, 216, 280, 316}},
             {4, nullptr, {180, 216}},
             {0, "1", {36, 72}},
             {0, "2", {108, 144, 180, 216, 280, 316}},
             {0, "3", {180, 216}},
             {2, "7", {}}}) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + (row.curPage ? row.curPage : "-"));
        NetBaseHeld h = networkRecords(0, false);
        Json::Value save(Json::objectValue);
        save["NetworkMode"] = row.mode;
        // For a null the key is left out altogether, which is not the same as sending a page
        // number of 0.
        if (row.curPage)
            save["curPage"] = parsed(std::string("[") + row.curPage + "]")[0];
        // The eight keys are sent in each row, so a text that stays was not chosen, rather than
        // not given. Sent empty, a chosen one becomes 36 zeros.
        for (const char* key : {"PPPOEuser", "Password", "APN", "DialCode", "WirelessUser", "WirelessPwd", "User3G", "Pwd3G"})
            save[key] = "";
        const NetBaseHeld before = h;
        std::string bad;
        ASSERT_TRUE(NetBase::apply(save, h, &bad)) << bad;
        for (size_t at : all) {
            const bool written = std::find(row.written.begin(), row.written.end(), at) != row.written.end();
            EXPECT_EQ(Record(h.base.begin() + long(at), h.base.begin() + long(at) + 36),
                      written ? Record(36, 0) : Record(before.base.begin() + long(at), before.base.begin() + long(at) + 36))
                << at;
        }
    }
}

TEST(NetworkPage, MissingAddressesAreZeroTheSwitchAndIpv6OnlyWhenGivenOrUsed)
{
    // Mode 0 with IPv6 off. The save below sends two keys, so the checks that follow show what
    // happens to absent ones.
    NetBaseHeld h = networkRecords(0, false);
    const NetBaseHeld before = h;
    std::string bad;
    ASSERT_TRUE(NetBase::apply(parsed(R"({"Local_ipv6_addr":"1234567890123456789012345678901234567890x","RtspPort":554})"),
                               h, &bad));
    EXPECT_EQ(Record(h.base.begin() + 4, h.base.begin() + 8), Record(4, 0)) << "no IPAddr: 0.0.0.0";
    // Without switchIPAddr these 12 bytes stay, unlike the missing IPAddr, which is written as
    // zeros.
    EXPECT_EQ(Record(h.base.begin() + 352, h.base.begin() + 364), Record(before.base.begin() + 352, before.base.begin() + 364));
    EXPECT_EQ(h.base[270], before.base[270]) << "P2Pswitch only when given";
    EXPECT_EQ(h.ipv6, before.ipv6) << "the device uses no static IPv6 address";
    // The port is written while bytes 8 to 81 of the same record stay, so the RTSP record is
    // edited and not rebuilt.
    EXPECT_EQ(getU32(h.rtsp.data() + 4), 554u);
    EXPECT_EQ(Record(h.rtsp.begin() + 8, h.rtsp.begin() + 82), Record(before.rtsp.begin() + 8, before.rtsp.begin() + 82));

    h = networkRecords(0, true);
    ASSERT_TRUE(NetBase::apply(parsed(R"({"Local_ipv6_addr":"1234567890123456789012345678901234567890x","switchIPAddr":[10,0,0,300]})"),
                               h, &bad));
    // The text has 41 characters. 40 fit from offset 8, the x is cut, and byte 48 is 0.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.ipv6.data() + 8), 40), "1234567890123456789012345678901234567890");
    EXPECT_EQ(h.ipv6[48], 0);
    // Once the switch address is given, the 12 bytes are written as a group: 300 keeps its low
    // byte 44, and the parts not sent become 0.
    EXPECT_EQ(Record(h.base.begin() + 352, h.base.begin() + 364), (Record{10, 0, 0, 44, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A page number sent as text is refused, not converted, and so is a root that is not an
    // object.
    EXPECT_FALSE(NetBase::apply(parsed(R"({"curPage":"1"})"), h, &bad));
    EXPECT_FALSE(NetBase::apply(parsed("[]"), h, &bad));
}

}  // namespace settingpagestest

#include "sdkwrapper/brevanto/parampages/CloudRecordFilterPushPages.h"

namespace settingpagestest {

HeadListHeld headAndChannels(const HeadListPage& page, int channels)
{
    HeadListHeld h;
    // The head and the channels get different salts, so a value taken from the wrong record does
    // not match.
    h.head = patterned({page.headFields()}, page.headFields().recordSize, 7);
    for (int ch = 0; ch < channels; ++ch)
        h.records.push_back(patterned({page.itemFields()}, page.itemFields().recordSize, ch));
    return h;
}

Json::Value answerOf(const HeadListPage& page, const HeadListHeld& h)
{
    Json::Value a(Json::arrayValue);
    // Each element combines the one shared head with its own channel's record, so the head's
    // values are repeated in the array. The index i becomes the channel number.
    for (size_t i = 0; i < h.records.size(); ++i)
        a.append(page.object(h.head, h.records[i], int(i)));
    return parsed(writeAnswer(a));
}

TEST(HeadListPages, SavedBackTheyLeaveEveryByteAndTheHeadComesFromCurCh)
{
    MelkoCloSto cloud;
    RecConfig rec;
    // Both pages share the head and list logic, and the same steps run on each through the base
    // pointer.
    for (const HeadListPage* page : std::vector<const HeadListPage*>{&cloud, &rec}) {
        SCOPED_TRACE(page->id());
        const HeadListHeld h = headAndChannels(*page, 4);
        HeadListHeld back = h;
        std::string bad;
        Json::Value a = answerOf(*page, h);
        ASSERT_TRUE(page->apply(a, back, &bad)) << bad;
        EXPECT_EQ(back.head, h.head);
        EXPECT_EQ(back.records, h.records);

        // The head's values from the element "curCh" names, not from element 0.
        const std::string headKey = page->id() == 805 ? "CloudType" : "RecordMode";
        // The 9 is put into element 2, and element 0 names 2 in curCh. Taken from element 0, the
        // head would keep its old value.
        a[2][headKey] = 9;
        a[0]["curCh"] = 2;
        back = h;
        ASSERT_TRUE(page->apply(a, back, &bad)) << bad;
        EXPECT_EQ(back.head[4], 9);
        // Fewer elements than channels: the others go back as held.
        Json::Value two(Json::arrayValue);
        // Two elements for four channels. The copied element 0 still names 2, which is out of
        // range for an array of two, hence the new curCh of 1.
        two.append(a[0]);
        two.append(a[1]);
        two[0]["curCh"] = 1;
        back = h;
        ASSERT_TRUE(page->apply(two, back, &bad)) << bad;
        EXPECT_EQ(back.records[3], h.records[3]);
        // A "curCh" naming no element, or more elements than channels, refuse.
        for (int cur : {2, 7, -1}) {
            // 2 is the first index past the end and -1 lies before the start. The refusal names
            // the offending key.
            two[0]["curCh"] = cur;
            back = h;
            EXPECT_FALSE(page->apply(two, back, &bad)) << cur;
            EXPECT_EQ(bad, "curCh");
        }
        // A fifth element for four channels. Its curCh of 2 is in range, so it is the number of
        // elements that is refused.
        a.append(a[0]);
        EXPECT_FALSE(page->apply(a, back, &bad));
    }
}

TEST(HeadListPages, RecordingShowsItsResolutionListAndWritesAudioOnlyWhenGiven)
{
    RecConfig page;
    HeadListHeld h = headAndChannels(page, 1);
    Record& r = h.records[0];
    // The entries are 12 bytes apart from offset 12, so adding 12 reaches entry 1 at 24. Width and
    // height are stored low byte first: 80 07 is 0x0780 = 1920 and 38 04 is 0x0438 = 1080.
    r[12 + 12] = 5, r[13 + 12] = 30, r[16 + 12] = 0x80, r[17 + 12] = 0x07, r[18 + 12] = 0x38, r[19 + 12] = 0x04;
    putU32(r.data() + 20 + 12, 8192);
    Json::Value a = answerOf(page, h);
    EXPECT_EQ(a[0]["FrameRateMin"][1]["item"].asUInt(), 5u);
    EXPECT_EQ(a[0]["FrameRateMax"][1]["item"].asUInt(), 30u);
    EXPECT_EQ(a[0]["ResolutionWidth"][1]["item"].asUInt(), 1920u);
    EXPECT_EQ(a[0]["ResolutionHight"][1]["item"].asUInt(), 1080u);
    EXPECT_EQ(a[0]["BitrateRange"][1]["item"].asUInt(), 8192u);
    EXPECT_EQ(a[0]["ResolutionWidth"].size(), 8u);
    a[0].removeMember("Audio");
    // An edit in the resolution list has to be ignored: it is shown for information, and the
    // record must come back unchanged.
    a[0]["ResolutionWidth"][1]["item"] = 1;
    HeadListHeld back = h;
    std::string bad;
    ASSERT_TRUE(page.apply(a, back, &bad));
    EXPECT_EQ(back.records[0], h.records[0]) << "no Audio: the device's; the resolution list is not written";
    // A 0 that is sent is written to byte 112. It is the absence of the key that keeps the old
    // value, not its being 0.
    a[0]["Audio"] = 0;
    ASSERT_TRUE(page.apply(a, back, &bad));
    EXPECT_EQ(back.records[0][112], 0);
}

TEST(FilterPage, RulesFollowTheCountWithinTheRecordsRoom)
{
    NetFilter page;
    Record r = patterned(page.tables(), 304, 4);
    std::string bad;
    // Pairs of the stored count and the rules shown. The count comes from the device and may be
    // out of range, so it is limited to 0 to 16 before rules are read: -2 shows none and 40 shows
    // 16. RowNum still reports it as stored.
    for (const auto& row : std::vector<std::pair<int32_t, size_t>>{{3, 3}, {0, 0}, {-2, 0}, {16, 16}, {40, 16}}) {
        putU32(r.data() + 4, uint32_t(row.first));
        const Json::Value o = page.object(r);
        EXPECT_EQ(o["RowsData"].size(), row.second) << row.first;
        EXPECT_EQ(o["RowNum"].asInt(), row.first);
    }
    // The loop left a count of 40 in the record, which has to be reset before the round trip.
    putU32(r.data() + 4, 3);
    Json::Value o = parsed(writeAnswer(page.object(r)));
    // The addresses are 16 bytes apart from offset 8, so byte 7 of rule 1 is at 8 + 16 + 7 = 31.
    EXPECT_EQ(o["RowsData"][1]["AddressArr"][7].asUInt(), r[8 + 16 + 7]);
    Record back = r;
    ASSERT_TRUE(page.apply(o, back, &bad));
    EXPECT_EQ(back, r);
    // On a save the length of RowsData sets the count, not RowNum, which still says 3 here.
    o["RowsData"] = Json::Value(Json::arrayValue);
    ASSERT_TRUE(page.apply(o, back, &bad));
    EXPECT_EQ(getU32(back.data() + 4), 0u);
    EXPECT_EQ(Record(back.begin() + 8, back.begin() + 280), Record(r.begin() + 8, r.begin() + 280))
        << "rules past the count stay";
    for (int i = 0; i < 17; ++i)
        o["RowsData"].append(parsed(R"({"Type":1,"AddressArr":[1,2,3,4,5,6]})"));
    EXPECT_FALSE(page.apply(o, back, &bad)) << "17 rules do not fit";
    EXPECT_EQ(bad, "RowsData");
}

TEST(PushRegistration, TextsAreCutAtTheirWidthAndTheWaitAtAMinute)
{
    Json::Value save = parsed(R"({"msg type":1,"device type":-1,"push flag":1,"push type":2,"status":0,
        "channel id":"c","api key":"k","secret key":"s","deviece name":"NVR","phone name":"p","phone type":"t"})");
    // 300 characters for a field of 256. The next text begins right behind it at 288, so a full
    // field has no terminator and a longer copy would run into it.
    save["device token"] = std::string(300, 'x');
    // Left empty on purpose: build makes the record itself, with its size of 1824 in the first
    // word.
    Record r;
    std::string bad;
    ASSERT_TRUE(BvPush::build(save, &r, &bad)) << bad;
    EXPECT_EQ(r.size(), 1824u);
    EXPECT_EQ(getU32(r.data()), 1824u);
    EXPECT_EQ(getU32(r.data() + 8), 0xFFFFFFFFu);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 32), 256), std::string(256, 'x'));
    EXPECT_EQ(r[288], 'c');
    EXPECT_EQ(r[289], 0);
    EXPECT_EQ(Record(r.begin() + 24, r.begin() + 32), Record(8, 0));
    // A text key that is null or a number is refused, as is a missing one. An empty text is
    // something else and has to be sent as "".
    for (const char* broken : {R"({"phone type":null})", R"({"phone type":5})", R"({"phone type":"t","api key":null})"}) {
        Json::Value b = save;
        const Json::Value edit = parsed(broken);
        // Unlike in HeadSave, a null stays in the object as a value here.
        for (const auto& k : edit.getMemberNames())
            b[k] = edit[k];
        EXPECT_FALSE(BvPush::build(b, &r, &bad)) << broken;
    }
    Json::Value missing = save;
    missing.removeMember("phone name");
    EXPECT_FALSE(BvPush::build(missing, &r, &bad));
    EXPECT_EQ(bad, "phone name");
    // 60000 is the ceiling. -1 and 4294967295 give it too, so a negative wait means the longest
    // and not none. A null counts as 0, while a text gives -1 in place of a wait.
    for (const auto& row : std::vector<std::pair<const char*, int>>{
             {"0", 0}, {"null", 0}, {"5000", 5000}, {"60000", 60000}, {"60001", 60000}, {"-1", 60000},
             {"4294967295", 60000}, {"\"5\"", -1}}) {
        EXPECT_EQ(BvPush::waitMs(parsed(std::string("[") + row.first + "]")[0]), row.second) << row.first;
    }
}

}  // namespace settingpagestest

#include "sdkwrapper/brevanto/parampages/RulePages.h"

namespace settingpagestest {

// Rule records as devices send them: drawn segments have a non-negative x1.
Record ruleRecord(const ListPage& page, int salt)
{
    Record r = patterned(page.tables(), page.recordSize(), salt);
    // There are 32 segments of 8 bytes from offset 32, and the second byte is the high one of x1,
    // so clearing bit 7 clears the sign. The last byte touched is 32 + 8 * 31 + 1 = 281, so a
    // record passed in must be longer than that.
    for (size_t n = 0; n < 32; ++n)
        r[32 + 8 * n + 1] &= 0x7F;
    return r;
}

TEST(RulePages, SavedBackTheyLeaveEveryByte)
{
    PeopleCrossCounting counting;
    PerimeterLine line;
    PerimeterZone zone;
    ProManage protocols;
    // For these four pages nothing may be lost, which holds for segments only while x1 is not
    // negative. That is why the records come from ruleRecord.
    for (const ListPage* page : std::vector<const ListPage*>{&counting, &line, &zone, &protocols}) {
        SCOPED_TRACE(page->id());
        const Record r = ruleRecord(*page, 2);
        Record back = r;
        std::string bad;
        ASSERT_TRUE(page->apply(parsed(writeAnswer(page->object(r, 0))), back, &bad)) << bad;
        EXPECT_EQ(back, r);
    }
}

TEST(RulePages, SegmentsOutputsAndMasksFollowTheirRules)
{
    PerimeterLine page;
    Record r = ruleRecord(page, 1);
    r[32] = 0xFF, r[33] = 0xFF;  // segment 0: x1 = -1
    // The same bits are read in two ways: this byte is signed and answers -1, the word at 16 is
    // unsigned and answers 4294967295.
    r[30] = 0xFF;
    putU32(r.data() + 16, 0xFFFFFFFFu);
    Json::Value o = parsed(writeAnswer(page.object(r, 0)));
    // A negative x1 marks the segment as empty, and the other three coordinates are then shown as
    // 0, whatever the record holds.
    EXPECT_EQ(writeAnswer(o["RuleLine"][0]), "{\"x1\":0,\"x2\":0,\"y1\":0,\"y2\":0}\n");
    EXPECT_EQ(o["AIChannel"].asInt(), -1);
    EXPECT_EQ(o["RecordChannel"].asUInt(), 4294967295u);
    Record back = r;
    std::string bad;
    ASSERT_TRUE(page.apply(o, back, &bad));
    EXPECT_EQ(Record(back.begin() + 32, back.begin() + 40), Record(8, 0)) << "an empty segment goes back as zeros";
    EXPECT_EQ(back[30], 0xFF);
    EXPECT_EQ(getU32(back.data() + 16), 0xFFFFFFFFu);

    // Sixteen segments, two outputs, three masks: the rest stays as the device sent it.
    Json::Value part = o;
    // Cuts the list to its first 16 segments. They fill 32 to 159, and 160 to 287 must stay as
    // served.
    part["RuleLine"].resize(16);
    part["AlarmOutManager"] = parsed("[1,0]");
    part["RecordChannel_EX"] = parsed("[1,2,4294967295.0]");
    part.removeMember("AlarmOutManagerEx");
    back = r;
    ASSERT_TRUE(page.apply(part, back, &bad)) << bad;
    EXPECT_EQ(Record(back.begin() + 32 + 128, back.begin() + 288), Record(r.begin() + 32 + 128, r.begin() + 288));
    // The outputs start at 12, so two entries fill 12 and 13, and 14 and 15 stay.
    EXPECT_EQ(back[12], 1);
    EXPECT_EQ(Record(back.begin() + 14, back.begin() + 16), Record(r.begin() + 14, r.begin() + 16));
    // The masks start at 288, so the third is at 296 and the fourth, not sent, at 300. The value
    // sent as a real number must still set the 32 bits.
    EXPECT_EQ(getU32(back.data() + 296), 0xFFFFFFFFu);
    EXPECT_EQ(getU32(back.data() + 300), getU32(r.data() + 300));
    // Here a missing key clears instead of keeping: the 96 bytes from 328 become 0. A client that
    // leaves the key out switches these outputs off.
    EXPECT_EQ(Record(back.begin() + 328, back.begin() + 424), Record(96, 0)) << "the extended outputs always written";
    // Shorter lists were taken above, but one longer than the record has room for is refused as a
    // whole, not cut.
    for (const char* over : {R"({"RuleLine":[{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}]})",
                             R"({"AlarmOutManager":[1,1,1,1,1]})", R"({"RecordChannel_EX":[1,2,3,4,5,6,7,8,9]})"}) {
        back = r;
        EXPECT_FALSE(page.apply(parsed(over), back, &bad)) << over;
    }
}

TEST(SoundAlarmPage, OutputsAsManyAsTheDeviceHasWithinTheRecordsRoom)
{
    SoundAlarm page;
    Record r = patterned(page.tables(), 664, 3);
    r[24] = 0x03;
    std::string bad;
    // The page shows the smaller of the device's outputs and 17. They lie from 442, and 442 + 17 =
    // 459 is the first byte behind them. With none, the key is left out.
    for (const auto& row : std::vector<std::pair<int, size_t>>{{0, 0}, {2, 2}, {17, 17}, {40, 17}}) {
        page.setOutputs(row.first);
        const Json::Value o = page.object(r, 0);
        EXPECT_EQ(o.isMember("AlarmOutManager"), row.second > 0);
        EXPECT_EQ(o["AlarmOutManager"].size(), row.second) << row.first;
        Record back = r;
        ASSERT_TRUE(page.apply(parsed(writeAnswer(o)), back, &bad)) << bad;
        // Byte 24 is the first half hour of the schedule. It was 0x03, and the bits above bit 0
        // are not carried over.
        EXPECT_EQ(back[24], 0x01) << "an armed half hour is written as 1";
        EXPECT_EQ(back[459], r[459]) << "past the outputs' room nothing is touched";
        // Seven days from 24 end at 24 + 7 * 48 = 360, where the eighth day begins.
        EXPECT_EQ(Record(back.begin() + 360, back.begin() + 408), Record(r.begin() + 360, r.begin() + 408))
            << "the eighth day goes back as served";
    }
    page.setOutputs(2);
    Json::Value o = page.object(r, 0);
    // The four masks fill 408 to 423, so the word at 424 is the first without a value.
    o["RecordChannel"] = parsed("[1,2,3,4]");
    o.removeMember("Snapshot");
    o["AlarmOutManager"] = parsed("[7,8]");
    Record back = r;
    ASSERT_TRUE(page.apply(o, back, &bad));
    EXPECT_EQ(getU32(back.data() + 424), 0u) << "masks missing from the array are cleared";
    EXPECT_EQ(back[23], r[23]) << "Snapshot only when given";
    EXPECT_EQ(back[443], 8);
    // The limit is the number given to setOutputs, 2, although the record itself has room for 17.
    o["AlarmOutManager"] = parsed("[7,8,9]");
    EXPECT_FALSE(page.apply(o, back, &bad)) << "more outputs than the device has";
}

TEST(ProtocolPage, NamesAndPathsFillTheirFieldsAtMost)
{
    ProManage page;
    Record r = zeroed(284);
    std::string bad;
    // The name has 20 characters for 16 bytes at 12, and the path has 119 characters from 36,
    // ending at 154 with a zero at 155.
    ASSERT_TRUE(page.apply(parsed(R"({"ProtocolName":"12345678901234567890","MainSourcePath":")" + std::string(119, 'p') +
                                  R"(","MainPort":554})"),
                           r, &bad));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 12), 16), "1234567890123456");
    EXPECT_EQ(r[36 + 118], 'p');
    EXPECT_EQ(r[36 + 119], 0);
    // A full field has no terminator, so the reader has to stop at the field's width on its own.
    EXPECT_EQ(page.object(r, 0)["ProtocolName"].asString(), "1234567890123456");
    EXPECT_EQ(page.object(r, 0)["MainPort"].asUInt(), 554u);
    // The keys not sent leave the 120 bytes from 164 as zeros.
    EXPECT_EQ(Record(r.begin() + 164, r.end()), Record(120, 0));
}

}  // namespace settingpagestest

#include "sdkwrapper/brevanto/parampages/AreaPages.h"

namespace settingpagestest {

TEST(DiskPage, SizesInMebibytesNoIndexAndTheHeadFromElementZero)
{
    SysInfHdd page;
    HeadListHeld h = headAndChannels(page, 3);
    // 0x80000000 is 2^31, and divided by 1024 that is 2^21 = 2097152. A signed reading of the word
    // would turn such a large disk negative.
    putU32(h.records[1].data() + 16, 0x80000000u);
    putU32(h.records[1].data() + 20, 0);
    const Json::Value a = answerOf(page, h);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[1]["HddTotalSize"].asUInt(), 2097152u) << "2 TiB";
    EXPECT_FALSE(a[0].isMember("ch"));
    // The list comes from the shared head and is therefore the same in each element.
    EXPECT_EQ(a[0]["OverWriteList"], a[2]["OverWriteList"]);
    Record head = h.head;
    std::string bad;
    Json::Value edit = a;
    // Two different values, so the result tells which element was used: byte 4 must get the 7 from
    // element 0, and the 9 is ignored. Bytes 5 and 6 stay as held.
    edit[0]["OverWrite"] = 7;
    edit[1]["OverWrite"] = 9;
    ASSERT_TRUE(page.applyHead(edit, head, &bad));
    EXPECT_EQ(head[4], 7);
    EXPECT_EQ(Record(head.begin() + 5, head.begin() + 7), Record(h.head.begin() + 5, h.head.begin() + 7));
    EXPECT_FALSE(page.applyHead(parsed("{}"), head, &bad)) << "a root that is not an array";
    // An empty array has no element 0 to take the head from and is refused.
    EXPECT_FALSE(page.applyHead(parsed("[]"), head, &bad));
}

TEST(PtzPage, TheAddressCheckReadsOnlyCruisingAnalogChannelsHeld)
{
    // Builds one record for each pair: the first number goes into byte 13, which says whether the
    // channel cruises, and the second is the address at 16.
    const auto records = [](std::vector<std::pair<int, uint32_t>> lines) {
        std::vector<Record> out;
        for (const auto& l : lines) {
            Record r = zeroed(1300);
            r[13] = uint8_t(l.first);
            putU32(r.data() + 16, l.second);
            out.push_back(r);
        }
        return out;
    };
    // Address 3 is on channels 0 and 2, both cruising. The cases below each take away one
    // condition and must come out false. The other two arguments are the number of analog channels
    // and the UI type.
    const auto dup = records({{1, 3}, {1, 5}, {1, 3}, {0, 0}});
    EXPECT_TRUE(SysParamPTZ::addressTwice(dup, 4, 0));
    EXPECT_FALSE(SysParamPTZ::addressTwice(dup, 4, 52)) << "UI type 52 checks none";
    EXPECT_FALSE(SysParamPTZ::addressTwice(dup, 4, 50));
    EXPECT_FALSE(SysParamPTZ::addressTwice(records({{1, 3}, {1, 5}, {0, 3}}), 4, 0)) << "channel 2 does not cruise";
    EXPECT_FALSE(SysParamPTZ::addressTwice(dup, 2, 0)) << "the duplicate lies past the analog channels";
    EXPECT_FALSE(SysParamPTZ::addressTwice(records({{1, 0}, {1, 0}}), 4, 0)) << "address 0 twice";
    EXPECT_FALSE(SysParamPTZ::addressTwice(dup, 0, 0));
    // 16 analog channels but two records: the check must stop at the records held and still find
    // the pair.
    EXPECT_TRUE(SysParamPTZ::addressTwice(records({{1, 3}, {1, 3}}), 16, 0)) << "fewer records than analog channels";
}

TEST(PtzPage, LineBitsAndTheSingleChannelsTours)
{
    SysParamPTZ page;
    Record r = patterned(page.tables(), 1300, 6);
    // Cleared first, so that the bits found afterwards are the ones the two keys set.
    r[15] = 0;
    std::string bad;
    Record back = r;
    ASSERT_TRUE(page.apply(parsed(R"({"SignalType":3,"FocusMode":1})"), back, &bad));
    EXPECT_EQ(back[15], 0xE0);
    // FocusMode is not sent this time, so its bit from the save before must be gone. The 5 does
    // not fit the field and must not reach the neighbouring bits.
    ASSERT_TRUE(page.apply(parsed(R"({"SignalType":5})"), back, &bad));
    EXPECT_EQ(back[15], 0x40);
    r = patterned(page.tables(), 1300, 6);
    back = r;
    ASSERT_TRUE(page.apply(parsed(writeAnswer(page.object(r, 0))), back, &bad));
    EXPECT_EQ(back, r);

    Json::Value one = parsed(writeAnswer(page.singleObject(r, 3)));
    EXPECT_EQ(one["ChnCruiseTime"].size(), 256u);
    EXPECT_FALSE(one.isMember("ch"));
    back = r;
    // The word at 4 says which channel is meant. For channel 3 it is a bit, 1 << 3 = 8, and the
    // bytes from 8 on must be as served.
    ASSERT_TRUE(page.applySingle(one, back, 3, &bad)) << bad;
    EXPECT_EQ(getU32(back.data() + 4), 8u);
    EXPECT_EQ(Record(back.begin() + 8, back.end()), Record(r.begin() + 8, r.end()));
    one["Tour"].resize(3);
    // Channel 40 has no bit in a 32-bit word, so the number itself is stored under 0xFFFF in the
    // upper half.
    ASSERT_TRUE(page.applySingle(one, back, 40, &bad));
    EXPECT_EQ(getU32(back.data() + 4), 0xFFFF0000u + 40);
    // The tours are 128 bytes each from 276. Tour 3 starts at 660, and five tours of 128 reach the
    // record's end at 1300.
    EXPECT_EQ(Record(back.begin() + 276 + 3 * 128, back.end()), Record(5 * 128, 0)) << "tours 3 to 7 cleared";
}

TEST(CoverPage, TheShelterModeChoosesWhatIsShownAndWritten)
{
    VideoCover page;
    std::string bad;
    for (uint8_t mode : {0, 1, 2}) {
        SCOPED_TRACE(int(mode));
        Record r = patterned(page.tables(), 308, mode);
        // The mode lies in bits 2 and 3 of byte 8. The mask 0xF3 clears them and keeps the
        // neighbours, so mode 2 sets 0x08.
        r[8] = uint8_t((r[8] & 0xF3) | (mode << 2));
        const Json::Value o = parsed(writeAnswer(page.object(r, 0)));
        EXPECT_EQ(o.isMember("VideoCoverArea"), mode < 2);
        EXPECT_EQ(o.isMember("regionSonix"), mode < 2);
        // In mode 1 the areas are still shown, but as zeros, because the bytes then belong to the
        // grid. The grid starts at 12, so entry 5 is byte 17.
        if (mode == 1) {
            EXPECT_EQ(o["VideoCoverArea"][3]["x"].asInt(), 0);
            EXPECT_EQ(o["regionSonix"][5].asUInt(), r[17]);
        }
        Record back = r;
        ASSERT_TRUE(page.apply(o, back, &bad)) << bad;
        EXPECT_EQ(back, r) << "saved back unchanged";
        Json::Value edit = o;
        edit["VideoCoverArea"] = parsed(R"([{"CoverSwitch":1,"x":1,"y":2,"w":3,"h":4}])");
        edit["regionSonix"] = parsed("[9]");
        edit.removeMember("mosaicLevel");
        // 5 has a bit more than the two-bit field takes, so 5 & 3 = 1 is stored and the mode bits
        // beside it stay.
        edit["VideoCoverSwitch"] = 5;
        back = r;
        ASSERT_TRUE(page.apply(edit, back, &bad));
        EXPECT_EQ(back[8] & 3, 1);
        EXPECT_EQ(back[11], r[11]) << "no mosaic level: kept";
        // The same edit is sent in each mode, but the grid's 9 is written in mode 1 alone. In mode
        // 2 neither the areas nor the grid may change the record.
        EXPECT_EQ(back[12], mode == 1 ? 9 : r[12]);
        EXPECT_EQ(getU32(back.data() + 20), mode == 0 ? 1u : mode == 1 ? 0u : getU32(r.data() + 20))
            << "the grid is written whole: missing entries 0";
    }
    Record r = zeroed(308);
    // Nine entries in the first list or five in the second are refused.
    EXPECT_FALSE(page.apply(parsed(R"({"VideoCoverArea":[{},{},{},{},{},{},{},{},{}]})"), r, &bad));
    EXPECT_FALSE(page.apply(parsed(R"({"VideoCoverArea2":[{},{},{},{},{}]})"), r, &bad));
}

TEST(RoiPage, EveryRecordHeldIsWrittenAndARegionsIndexIsItsPosition)
{
    std::vector<Record> records;
    for (int s = 0; s < 3; ++s) {
        Record r = patterned(VideoRoi().tables(), 208, s);
        // Each region gets its own position as index. A save writes the position, so with the
        // pattern left here the round trip below would change these bytes.
        for (uint8_t k = 0; k < 8; ++k)
            r[8 + 24 * k] = k;
        records.push_back(r);
    }
    Json::Value a = parsed(writeAnswer(VideoRoi::answer(records)));
    ASSERT_EQ(a["data"].size(), 3u);
    std::vector<Record> back = records;
    std::string bad;
    ASSERT_TRUE(VideoRoi::applyAll(a, back, &bad)) << bad;
    EXPECT_EQ(back, records);
    // The 5 must not be taken over: byte 8 + 2 * 24 = 56 still holds 2.
    a["data"][0]["roi"][2]["RoiIndex"] = 5;
    // One element for three records. The two without an element are still written, from empty
    // values.
    a["data"].resize(1);
    back = records;
    ASSERT_TRUE(VideoRoi::applyAll(a, back, &bad));
    EXPECT_EQ(back[0][8 + 48], 2);
    Record zeros = zeroed(208);
    for (uint8_t k = 0; k < 8; ++k)
        zeros[8 + 24 * k] = k;
    // Regions are 24 bytes long from offset 8, and bytes 5 to 7 of each belong to no written
    // field, nor do the bytes from 201 on. They stay as served, while the rest equals an empty
    // record with the region indexes filled in.
    for (size_t b = 0; b < 208; ++b) {
        const bool untouched = b == 4 + 0 ? false : (b >= 201) || (b >= 8 && b < 200 && (b - 8) % 24 >= 5 && (b - 8) % 24 < 8);
        if (untouched)
            EXPECT_EQ(back[1][b], records[1][b]) << b;
        else
            EXPECT_EQ(back[1][b], zeros[b]) << "a record without element: zeros at " << b;
    }
    // "data" must be an array and the root an object.
    EXPECT_FALSE(VideoRoi::applyAll(parsed(R"({"data":{}})"), back, &bad));
    EXPECT_FALSE(VideoRoi::applyAll(parsed("[]"), back, &bad));
}

}  // namespace settingpagestest
