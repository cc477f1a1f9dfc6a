// The descriptor pages' conversions on bytes alone: the save readers, the field-table check,
// a round trip per page (the answer saved back into the record it came from leaves every byte
// as it was), and each page's edge cases as rows of hand-written JSON and bytes.
#include "sdkwrapper/brevanto/DeviceManager/ParamRouter.h"
#include "sdkwrapper/brevanto/parampages/PageTable.h"
#include "sdkwrapper/brevanto/parampages/Pages.h"

#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace parampages;

namespace {

Json::Value parsed(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(bvcommon::json::parse(text, &v)) << text;
    return v;
}

// ---- readers ----

struct ReaderRow
{
    const char* json;   // the value, as {"v": ...}
    uint32_t width;     // the field's bytes
    bool accepted;
    uint64_t stored;    // the field's bytes afterwards, as a number
};

class Readers : public ::testing::TestWithParam<ReaderRow>
{
};

TEST_P(Readers, StoreTheLowBitsOrRefuse)
{
    const ReaderRow& row = GetParam();
    Field rows[] = {num("v", 0, row.width)};
    // The 0xEE filling makes a stored zero visible: the rows for null and false expect 0, which a
    // field left alone would not show.
    Record rec(8, 0xEE);
    std::string bad;
    const bool ok = fromJson(FieldTable{rows, rows + 1, 8}, parsed(std::string("{\"v\":") + row.json + "}"),
                             rec.data(), &bad);
    ASSERT_EQ(ok, row.accepted) << row.json;
    if (!ok) {
        // On refusal the reader reports the key of the field it could not read, so the caller can
        // name it.
        EXPECT_EQ(bad, "v");
        return;
    }
    // Starts at zero because the copy fills just the field's own bytes; the upper ones have to
    // stay clear for the comparison.
    uint64_t got = 0;
    std::memcpy(&got, rec.data(), row.width);
    EXPECT_EQ(got, row.stored) << row.json;
}

// Numbers are cut to an integer first and then to the field's low bits: 300 is 0x12C and leaves
// 0x2C, which is 44, and -1.9 becomes -1 and so all ones. Null counts as 0 and true as 1. Texts,
// arrays, objects and a number as large as 1e30 are refused.
INSTANTIATE_TEST_SUITE_P(Table, Readers,
                         ::testing::Values(ReaderRow{"-1", 4, true, 0xFFFFFFFFu}, ReaderRow{"-1", 1, true, 0xFF},
                                           ReaderRow{"4294967295", 4, true, 0xFFFFFFFFu},
                                           ReaderRow{"300", 1, true, 44}, ReaderRow{"1.9", 4, true, 1},
                                           ReaderRow{"-1.9", 4, true, 0xFFFFFFFFu}, ReaderRow{"true", 1, true, 1},
                                           ReaderRow{"false", 1, true, 0}, ReaderRow{"null", 4, true, 0},
                                           ReaderRow{"\"7\"", 4, false, 0}, ReaderRow{"[7]", 4, false, 0},
                                           ReaderRow{"{}", 4, false, 0}, ReaderRow{"1e30", 4, false, 0}));

TEST(Readers, MasksReadAsRealsKeepTheirLowBits)
{
    uint64_t v = 0;
    ASSERT_TRUE(readReal(parsed("[4294967295.0]")[0], &v));
    EXPECT_EQ(uint32_t(v), 0xFFFFFFFFu);
    // 8589934593.7 is cut to 2^33 + 1, and the low 32 bits of that are 1. A mask sent as a real
    // number therefore keeps its bits instead of being clamped.
    ASSERT_TRUE(readReal(parsed("[8589934593.7]")[0], &v));
    EXPECT_EQ(uint32_t(v), 1u);
    EXPECT_FALSE(readReal(parsed("[\"1\"]")[0], &v));
}

TEST(Readers, OneElementPastRoomRefusesAndFewerClearTheRest)
{
    // Three one-byte elements in a record of four bytes. The last byte belongs to no field and has
    // to keep its 9, while a shorter list clears the elements it does not give.
    const Field rows[] = {u8("a", 0).array(3)};
    const FieldTable t = table(rows, 4);
    Record rec = {9, 9, 9, 9};
    std::string bad;
    EXPECT_FALSE(fromJson(t, parsed(R"({"a":[1,2,3,4]})"), rec.data(), &bad));
    EXPECT_EQ(bad, "a");
    rec = {9, 9, 9, 9};
    ASSERT_TRUE(fromJson(t, parsed(R"({"a":[1]})"), rec.data(), &bad));
    EXPECT_EQ(rec, (Record{1, 0, 0, 9}));
}

TEST(Readers, TextsRefuseOtherTypesAndCutAtTheirWidth)
{
    const Field rows[] = {text("t", 0, 4)};
    Record rec(6, 0xEE);
    std::string bad;
    EXPECT_FALSE(fromJson(table(rows, 6), parsed(R"({"t":7})"), rec.data(), &bad));
    ASSERT_TRUE(fromJson(table(rows, 6), parsed(R"({"t":"abcdef"})"), rec.data(), &bad));
    // The text fills its four bytes and no terminating zero is added, so the two bytes after the
    // field keep their filling.
    EXPECT_EQ(rec, (Record{'a', 'b', 'c', 'd', 0xEE, 0xEE}));
    Json::Value o;
    toJson(table(rows, 6), rec.data(), o);
    EXPECT_EQ(o["t"].asString(), "abcd") << "a full field is read to its end, never past it";
}

TEST(Readers, DeviceTextThatIsNotUtf8ComesOutAsReplacementCharacters)
{
    // 0xC3 announces a second byte, but '(' cannot be one, so just 0xC3 is replaced and the
    // bracket stays. E3 83 86 is a complete character and passes unchanged, 0xFF is replaced, and
    // the zero ends the text.
    const uint8_t bytes[] = {'o', 'k', 0xC3, '(', 0xE3, 0x83, 0x86, 0xFF, 0};
    EXPECT_EQ(recordText(bytes, sizeof bytes), "ok\xEF\xBF\xBD(\xE3\x83\x86\xEF\xBF\xBD");
    // C0 AF is a two-byte spelling of '/', which UTF-8 forbids. Both bytes are replaced one by
    // one, and no '/' comes out.
    const uint8_t overlong[] = {0xC0, 0xAF};
    EXPECT_EQ(recordText(overlong, 2), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// ---- shared kinds of the later pages: weekly half-hour schedules, floats ----

// A record of one day-mask kind over byte blocks from offset 8 (day d, half hour k at 8 + 48 d + k).
constexpr size_t kScheduleSize = 8 + 7 * 48;

// The first four bytes carry the record's size, and bytes 4 to 7 keep the filling like the
// schedule itself.
Record scheduleRecord(uint8_t fill)
{
    Record r(kScheduleSize, fill);
    putU32(r.data(), uint32_t(kScheduleSize));
    return r;
}

TEST(DayMasks, HalfHoursOfADayAnswerAsLowAndHighWords)
{
    const Field rows[] = {dayMask("Normal", 8, 1, 0)};
    Record r = scheduleRecord(0);
    // Half hours 0 and 47 are the two ends of Sunday. The low word holds half hours 0 to 31, so 47
    // is bit 15 of the high word, which is 32768. A full day has 32 low and 16 high bits, hence
    // 65535 for Monday's high word.
    r[8 + 0] = 1;
    r[8 + 47] = 1;
    std::fill(r.begin() + 8 + 48, r.begin() + 8 + 96, uint8_t(0xFF));  // Monday: every half hour
    Json::Value o;
    toJson(table(rows, kScheduleSize), r.data(), o);
    ASSERT_EQ(o["Normal"].size(), 7u);
    EXPECT_EQ(o["Normal"][0]["NormalLo"].asUInt(), 1u);
    EXPECT_EQ(o["Normal"][0]["NormalHi"].asUInt(), 32768u);
    EXPECT_EQ(o["Normal"][1]["NormalLo"].asUInt(), 4294967295u);
    EXPECT_EQ(o["Normal"][1]["NormalHi"].asUInt(), 65535u);
    EXPECT_EQ(o["Normal"][2]["NormalLo"].asUInt(), 0u);
}

struct DayMaskSaveRow
{
    const char* name;
    const char* day0;     // Sunday's day object (the other days are sent as {})
    uint64_t armed;       // half hours of Sunday armed afterwards
};

class DayMaskSaves : public ::testing::TestWithParam<DayMaskSaveRow>
{
};

TEST_P(DayMaskSaves, ReadTruncatedNumbersAndIgnoreBitsPastTheDay)
{
    const DayMaskSaveRow& row = GetParam();
    const Field rows[] = {dayMask("Flood", 8, 1, 0)};
    Record r = scheduleRecord(0);
    std::string bad;
    // Six empty objects follow the day under test, which makes seven and fills the week exactly.
    ASSERT_TRUE(fromJson(table(rows, kScheduleSize),
                         parsed(std::string(R"({"Flood":[)") + row.day0 + ",{},{},{},{},{},{}]}"), r.data(), &bad))
        << row.name << " " << bad;
    // Rebuilds the day as one number from bit 0 of its 48 bytes, so bit k of the result is half
    // hour k.
    uint64_t armed = 0;
    for (int k = 0; k < 48; ++k)
        if (r[8 + size_t(k)] & 1)
            armed |= uint64_t(1) << k;
    EXPECT_EQ(armed, row.armed) << row.name;
}

// In the high word bit 0 is half hour 32, so 1.9 is cut to 1 and arms that one, and 3.9 is cut to
// 3 and arms 32 and 33. The value 65536 is bit 16, which would be half hour 48; the day has none,
// so it is ignored. A low word of -1 arms the first 32, and a null day counts as an empty one.
INSTANTIATE_TEST_SUITE_P(
    Table, DayMaskSaves,
    ::testing::Values(DayMaskSaveRow{"every", R"({"FloodLo":4294967295,"FloodHi":65535})", 0xFFFFFFFFFFFFull},
                      DayMaskSaveRow{"minus one", R"({"FloodLo":-1,"FloodHi":0})", 0xFFFFFFFFull},
                      DayMaskSaveRow{"past the day", R"({"FloodLo":0,"FloodHi":65536})", 0},
                      DayMaskSaveRow{"truncated", R"({"FloodHi":1.9})", uint64_t(1) << 32},
                      DayMaskSaveRow{"three point nine", R"({"FloodHi":3.9})", uint64_t(3) << 32},
                      DayMaskSaveRow{"missing keys", R"({})", 0}, DayMaskSaveRow{"null day", "null", 0}));

TEST(DayMasks, EachWriteModeTouchesTheBitsItShould)
{
    // Byte 0x88: bits 3 (no kind shows it) and 7 ("Pir"). Saved with the same JSON:
    Record r = scheduleRecord(0x88);
    putU32(r.data(), uint32_t(kScheduleSize));
    const Field keep[] = {dayMask("Normal", 8, 1, 0), dayMask("Pir", 8, 1, 7)};
    // The order of these rows matters: Replace clears the whole byte before setting its own bit,
    // so placed after the Or row it would wipe out what that row had just set.
    const Field ipc[] = {dayMask("Normal", 8, 1, 0, DayWrite::Replace), dayMask("Pir", 8, 1, 7, DayWrite::Or)};
    // Whole writes the full value 0x3F for an armed half hour and 0 for one that is not, whatever
    // the byte held before.
    const Field smart[] = {dayMask("Smart", 8, 1, 0, DayWrite::Whole, 0x3F)};
    std::string bad;
    Json::Value o;
    // The byte 0x88 answers with Normal unarmed and Pir armed; bit 3 does not appear in the JSON.
    // Saving that answer shows which mode keeps the bit (0x88) and which one loses it (0x80).
    toJson(table(keep, kScheduleSize), r.data(), o);
    Record a = r;
    ASSERT_TRUE(fromJson(table(keep, kScheduleSize), o, a.data(), &bad));
    EXPECT_EQ(a[8], 0x88) << "only the kinds' bits are cleared and set";
    Record b = r;
    ASSERT_TRUE(fromJson(table(ipc, kScheduleSize), o, b.data(), &bad));
    EXPECT_EQ(b[8], 0x80) << "the first kind clears the byte, the next ORs in";

    // Bytes 0x3F and 0x01 both have bit 0 set, so the low word is 3 and both are saved as 0x3F.
    // Byte 0x02 lacks bit 0, reads as unarmed and is saved as 0.
    Record c = scheduleRecord(0);
    c[8] = 0x3F;
    c[9] = 0x01;
    c[10] = 0x02;
    Json::Value s;
    toJson(table(smart, kScheduleSize), c.data(), s);
    EXPECT_EQ(s["Smart"][0]["SmartLo"].asUInt(), 3u) << "bit 0 is what shows armed";
    ASSERT_TRUE(fromJson(table(smart, kScheduleSize), s, c.data(), &bad));
    EXPECT_EQ(c[8], 0x3F);
    EXPECT_EQ(c[9], 0x3F);
    EXPECT_EQ(c[10], 0x00);

    // Words (48 of them a day): the kind's bit of each word.
    const Field words[] = {dayMask("Sound", 8, 4, 6, DayWrite::Replace)};
    // Seven days of 48 four-byte words after the first 8 bytes, all bits set. A low word of 2 arms
    // half hour 1 alone: word 0 becomes 0, and word 1 becomes its bit 6, which is 64.
    Record w(8 + 7 * 48 * 4, 0xFF);
    ASSERT_TRUE(fromJson(table(words, w.size()), parsed(R"({"Sound":[{"SoundLo":2}]})"), w.data(), &bad));
    EXPECT_EQ(getU32(w.data() + 8), 0u);
    EXPECT_EQ(getU32(w.data() + 12), 64u);
    EXPECT_EQ(getU32(w.data() + 8 + 48 * 4), 0u) << "a missing day clears the kind for that day";
}

TEST(DayMasks, OtherTypesAndMoreDaysThanTheRecordHasAreRefused)
{
    const Field rows[] = {dayMask("Normal", 8, 1, 0)};
    // The rows cover a number sent as text, a day that is not an object, an object in place of the
    // array, and eight days for a week of seven.
    for (const char* text : {R"({"Normal":[{"NormalLo":"1"}]})", R"({"Normal":[1]})", R"({"Normal":{}})",
                             R"({"Normal":[{},{},{},{},{},{},{},{}]})"}) {
        Record r = scheduleRecord(0x55);
        std::string bad;
        EXPECT_FALSE(fromJson(table(rows, kScheduleSize), parsed(text), r.data(), &bad)) << text;
        EXPECT_EQ(bad, "Normal") << text;
    }
    Record r = scheduleRecord(0x55);
    std::string bad;
    ASSERT_TRUE(fromJson(table(rows, kScheduleSize), parsed("{}"), r.data(), &bad));
    // 0x55 has bit 0 set, and clearing that bit alone gives 0x54, so the other kinds' bits survive
    // a save without this key.
    EXPECT_EQ(r[8], 0x54) << "a missing array clears every day of the kind";
}

TEST(Floats, AnswerRoundedToFourDecimalsHalfAwayFromZero)
{
    EXPECT_EQ(Round(2.5, 0), 3.0);
    EXPECT_EQ(Round(-2.5, 0), -3.0);
    // A value a hair below the half still counts as the half, so this one rounds up to 0.1235. The
    // float -0.00005f on the next line, which is stored slightly closer to zero, is rounded away
    // from zero for the same reason.
    EXPECT_DOUBLE_EQ(Round(0.12344999999, 4), 0.1235);
    EXPECT_DOUBLE_EQ(Round(double(-0.00005f), 4), -0.0001);

    const Field rows[] = {float32("Sensitivity", 4), float32("Pair", 8).array(2)};
    Record r(16, 0);
    // This float is further below the half than the tolerance of Round reaches, so it answers
    // 0.1234 and not 0.1235.
    const float x = 0.12344999f;
    std::memcpy(r.data() + 4, &x, 4);
    Json::Value o;
    toJson(table(rows, 16), r.data(), o);
    EXPECT_DOUBLE_EQ(o["Sensitivity"].asDouble(), 0.1234);
    std::string bad;
    ASSERT_TRUE(fromJson(table(rows, 16), parsed(R"({"Sensitivity":0.5,"Pair":[1,true]})"), r.data(), &bad));
    // The three floats lie side by side at 4, 8 and 12, so one copy of 12 bytes fetches
    // Sensitivity and both elements of Pair. The true in the list is stored as 1.0.
    float got[3] = {};
    std::memcpy(got, r.data() + 4, 12);
    EXPECT_EQ(got[0], 0.5f);
    EXPECT_EQ(got[1], 1.0f);
    EXPECT_EQ(got[2], 1.0f);
    EXPECT_FALSE(fromJson(table(rows, 16), parsed(R"({"Sensitivity":"0.5"})"), r.data(), &bad));
    EXPECT_FALSE(fromJson(table(rows, 16), parsed(R"({"Sensitivity":1e300})"), r.data(), &bad)) << "no float holds it";
}

// ---- table check ----

TEST(FieldCheck, RowsOutsideTheRecordOrMalformedAreRefused)
{
    // Four bytes from offset 6 end at 10, past a record of 8.
    const Field outside[] = {u32("a", 6)};
    EXPECT_NE(check(table(outside, 8)), "");
    // Three texts of four bytes need 12, one more than the record has.
    const Field longArray[] = {text("a", 0, 4).array(3)};
    EXPECT_NE(check(table(longArray, 11)), "");
    // A key may appear once in each JSON object, because the second field would overwrite the
    // first one's value in the answer. Inside a group of its own the same key is allowed, as the
    // next table shows.
    const Field twice[] = {u8("a", 0), u8("a", 1)};
    EXPECT_NE(check(table(twice, 2)), "");
    const Field sameKeyTwoGroups[] = {u8("a", 0), u8("a", 1).in("g")};
    EXPECT_EQ(check(table(sameKeyTwoGroups, 2)), "");
    // 6 + 4 makes 10 bits, more than the one byte of the field holds.
    const Field badBits[] = {bitsOf("b", 0, 1, 6, 4)};
    EXPECT_NE(check(table(badBits, 2)), "");
    const Field badWidth[] = {num("w", 0, 3)};
    EXPECT_NE(check(table(badWidth, 4)), "");
    // The week ends exactly at the record's last byte, so a record one byte shorter has to be
    // refused and the full size accepted.
    const Field longSchedule[] = {dayMask("Normal", 8, 1, 0)};
    EXPECT_NE(check(table(longSchedule, kScheduleSize - 1)), "");
    EXPECT_EQ(check(table(longSchedule, kScheduleSize)), "");
    // A one-byte half hour has bits 0 to 7, so there is no bit 8 to show.
    const Field badBit[] = {dayMask("Normal", 8, 1, 8)};
    EXPECT_NE(check(table(badBit, kScheduleSize)), "");
    const Field armedUnseen[] = {dayMask("Smart", 8, 1, 0, DayWrite::Whole, 0x3E)};
    EXPECT_NE(check(table(armedUnseen, kScheduleSize)), "") << "an armed half hour would read back unarmed";
}

TEST(FieldCheck, EveryRegisteredPageIsBuiltAndSound)
{
    // Covers both ways to a page: the table's own factory, whose page has its field tables
    // checked, and the lookup by id that find_param_page offers.
    for (const PageRow& row : pageTable()) {
        auto page = row.make();
        EXPECT_EQ(checkPage(*page), "") << row.id;
        EXPECT_NE(find_param_page(row.id), nullptr) << row.id;
    }
    EXPECT_EQ(find_param_page(12345), nullptr) << "an id without a page answers -11";
}

// ---- round trips ----

// A record as a device sends it: every byte patterned, texts well formed (ASCII and full-width
// UTF-8, zero after their end), hidden fields zero.
Record patterned(const FieldTable& t, int salt)
{
    Record r(t.recordSize);
    // Neighbouring bytes differ by 7, so a field written at the wrong place or a byte cleared by
    // mistake is very likely to show in a comparison.
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = uint8_t(i * 7 + salt);
    putU32(r.data(), uint32_t(t.recordSize));
    static const char* const kTexts[] = {"Cam", "\xE5\x89\x8D\xE9\x96\x80", "a-1", "\xEF\xBC\xA1\xEF\xBC\xA2"};
    int n = salt;
    for (const Field* f = t.begin; f != t.end; ++f) {
        // A count or inner of 0 means a field that is not an array, so it counts as 1 here and the
        // product is the number of texts stored in a row.
        const uint32_t elems = (f->count ? f->count : 1u) * (f->inner ? f->inner : 1u);
        if (f->hidden)
            std::memset(r.data() + f->offset, 0, f->span());
        if (f->kind != Kind::Text)
            continue;
        for (uint32_t e = 0; e < elems; ++e) {
            uint8_t* at = r.data() + f->offset + e * f->width;
            std::memset(at, 0, f->width);
            const std::string s = kTexts[n++ % 4];
            // At most width - 1 bytes are copied, which leaves the zero that ends the text.
            // Patterned bytes behind that zero could not come back from a save, because the answer
            // does not carry them.
            std::memcpy(at, s.data(), std::min<size_t>(s.size(), f->width - 1));
        }
    }
    return r;
}

// The maker is a function pointer because a page is owned through unique_ptr and cannot be copied
// into a test parameter; each test builds its own page.
struct ListCase
{
    const char* name;
    std::unique_ptr<ListPage> (*make)();
};

template <typename T>
std::unique_ptr<ListPage> makeList()
{
    return std::make_unique<T>();
}

class ListRoundTrip : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(ListRoundTrip, SavingTheAnswerBackLeavesEveryByte)
{
    const auto page = GetParam().make();
    // The salt shifts both the byte pattern and the choice of texts, so each field meets three
    // different contents.
    for (int salt : {0, 1, 2}) {
        const Record r = patterned(page->fields(), salt);
        // The answer goes through its text form on purpose, so the save gets what a client would
        // send back and not the page's own value.
        const Json::Value answer = parsed(writeAnswer(page->object(r, salt)));
        Record back = r;
        std::string bad;
        ASSERT_TRUE(page->apply(answer, back, &bad)) << bad;
        EXPECT_EQ(back, r) << GetParam().name << " salt " << salt;
        // Written into a zeroed record, the keys the save writes read back as answered.
        Record fresh(r.size(), 0);
        ASSERT_TRUE(page->apply(answer, fresh, &bad)) << bad;
        const Json::Value again = page->object(fresh, salt);
        for (const Field* f = page->fields().begin; f != page->fields().end; ++f) {
            // A kept field is not written by the save, so in the zeroed record it has nothing to
            // read back, and a hidden one is left out of this comparison.
            if (f->rule == Rule::Kept || f->hidden)
                continue;
            // As texts: the parsed answer's numbers are signed, the page's unsigned.
            EXPECT_EQ(writeAnswer(f->group ? again[f->group][f->key] : again[f->key]),
                      writeAnswer(f->group ? answer[f->group][f->key] : answer[f->key]))
                << GetParam().name << " " << f->key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ListRoundTrip,
                         ::testing::Values(ListCase{"ChLive", &makeList<ChLive>}, ListCase{"VideoSet", &makeList<VideoSet>},
                                           ListCase{"UserAF", &makeList<UserAF>}, ListCase{"LiveParam", &makeList<LiveParam>}),
                         [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

// A patterned record would hold arbitrary bytes as years, which the save's year rule might not
// give back, so plausible ones are set by hand.
Record dstRecord()
{
    Record r = patterned(SysParamDst::fields(), 3);
    putU32(r.data() + 4, 44);
    putU32(r.data() + 48, 20);
    r[32] = 23;  // dates as stored: the year's offset from 2000
    r[40] = 24;
    return r;
}

TEST(SysParamDstRoundTrip, SavingTheAnswerBackLeavesEveryByte)
{
    const Record r = dstRecord();
    const Json::Value answer = parsed(writeAnswer(SysParamDst::object(r)));
    Record back = r;
    std::string bad;
    ASSERT_TRUE(SysParamDst::apply(answer, back, &bad)) << bad;
    EXPECT_EQ(back, r);
    EXPECT_FALSE(answer.isMember("bIEChangeTime"));
    // The key TimeMode exists twice, inside DSTSet from byte 16 and at the top level from byte 77.
    // These two checks catch a mix-up of the two.
    EXPECT_EQ(answer["DSTSet"]["TimeMode"].asUInt(), r[16]);
    EXPECT_EQ(answer["TimeMode"].asUInt(), r[77]);
}

TEST(CSysInfBaseRoundTrip, TheAnswerShowsTheRecordAndASaveOfNameAndNumberKeepsTheRest)
{
    Record r = patterned(CSysInfBase::fields(), 5);
    // The gateway is four separate bytes, and the answer pads each to three digits: 1 becomes
    // "001".
    r[601] = 192, r[602] = 168, r[603] = 1, r[604] = 1;
    // The flag answers true for the value 170; the end of the test tries 171, its neighbour, which
    // has to answer false.
    r[291] = 170;
    Json::Value o;
    toJson(CSysInfBase::fields(), r.data(), o);
    EXPECT_EQ(o["GateWay"].asString(), "192.168.001.001");
    EXPECT_TRUE(o["IsJEQDDNS"].asBool());
    EXPECT_EQ(o["StructSize"].asUInt(), 700u);
    EXPECT_EQ(o["DdnsHostStatusFirst"].asUInt(), r[256]);
    // The complete answer is saved over a copy of the record, so a field that is read and written
    // in different ways would show as a changed byte.
    Record back = r;
    std::string bad;
    ASSERT_TRUE(fromJson(CSysInfBase::fields(), parsed(writeAnswer(o)), back.data(), &bad)) << bad;
    EXPECT_EQ(back, r);
    r[291] = 171;
    toJson(CSysInfBase::fields(), r.data(), o);
    EXPECT_FALSE(o["IsJEQDDNS"].asBool());
}

TEST(CSysInfBaseRoundTrip, AP2pIdWithAnythingButLettersDigitsAndHyphensIsClearedForTheSave)
{
    Record r(700, 0);
    std::memcpy(r.data() + 340, "AB-12cd", 7);
    CSysInfBase::checkP2pId(r);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 340)), "AB-12cd");
    // Just the first five bytes are overwritten, so the field now reads "AB_12cd". The underscore
    // is enough to clear all 40 bytes, not merely the part behind it.
    std::memcpy(r.data() + 340, "AB_12", 5);
    r[340 + 41] = 'z';  // past the 40 bytes checked
    CSysInfBase::checkP2pId(r);
    EXPECT_EQ(Record(r.begin() + 340, r.begin() + 380), Record(40, 0));
    EXPECT_EQ(r[381], 'z');
}

// ---- page edge cases ----

struct EditRow
{
    const char* name;
    const char* json;                         // the element saved over a patterned record
    std::vector<std::pair<size_t, int>> bytes;  // offsets and the bytes expected there (-1: as before)
};

class ChLiveSave : public ::testing::TestWithParam<EditRow>
{
};

TEST_P(ChLiveSave, WritesTheFieldsAsTheRowSays)
{
    ChLive page;
    const Record r = patterned(page.fields(), 9);
    const Json::Value base = parsed(writeAnswer(page.object(r, 0)));
    Json::Value e = base;
    const Json::Value edit = parsed(GetParam().json);
    // A null in the row means that the key is left out of the save, so it is removed here and not
    // sent as null. Other values replace what the answer had.
    for (const auto& k : edit.getMemberNames())
        if (edit[k].isNull())
            e.removeMember(k);
        else
            e[k] = edit[k];
    Record rec = r;
    std::string bad;
    ASSERT_TRUE(page.apply(e, rec, &bad)) << bad;
    // An expected -1 is compared with the record before the save, which is how a row says that a
    // byte must not change.
    for (const auto& b : GetParam().bytes)
        EXPECT_EQ(int(rec[b.first]), b.second < 0 ? int(r[b.first]) : b.second)
            << GetParam().name << " at " << b.first;
}

// Byte 58 holds two modes: 18 is 0x12, whose low four bits, 2, go into the upper half, and a
// TimeMode of 5 fills the lower, giving 0x25. The two colour lists take 8 of the 16 bytes from
// 1552 on, the other 8 are cleared, and 1568 is the first byte behind the field. A missing key has
// two outcomes: FontSize becomes 0, while signalStrength and its neighbours keep the device's
// value.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChLiveSave,
    ::testing::Values(
        EditRow{"DateModeTakesItsLowNibbleIntoTheHighOne", R"({"DateMode":18,"TimeMode":5})", {{58, 0x25}}},
        EditRow{"TimeModeTakesItsLowNibble", R"({"TimeMode":17,"DateMode":3})", {{58, 0x31}}},
        EditRow{"KeysOnlyWhenPresentKeepTheDevicesValues",
                R"({"signalStrength":null,"ShowLiveFpsFlag":null,"ChnAlarmPosX":null,"ChnAlarmPosY":null,"ShowChnAlarmFlag":null})",
                {{70, -1}, {71, -1}, {212, -1}, {213, -1}, {214, -1}, {973, -1}}},
        EditRow{"AMissingFontSizeWritesZero", R"({"FontSize":null})", {{972, 0}}},
        EditRow{"KeptFieldsStayWhateverTheSaveSays", R"({"NewNameFlag":1,"SupportChnAlarmFlag":2})", {{65, -1}, {974, -1}}},
        EditRow{"ColourArraysFillTheirSixteenBytes", R"({"ColorArr":[[1,2,3,4],[5,6,7,8]]})",
                {{1552, 1}, {1555, 4}, {1559, 8}, {1560, 0}, {1567, 0}, {1568, -1}}}),
    [](const ::testing::TestParamInfo<EditRow>& i) { return std::string(i.param.name); });

TEST(ChLiveSave, ALongNameFillsItsFieldWithoutTerminatorAndMissingLinesAreCleared)
{
    ChLive page;
    Record rec = patterned(page.fields(), 1);
    std::string bad;
    ASSERT_TRUE(page.apply(parsed(R"({"ChnName":"123456789012345678901234567890123456789012345","MulitRowOsdContent":["x"]})"),
                           rec, &bad));
    // The name has 45 characters for a field of 40 bytes at 16. It ends right before byte 56, the
    // name flag, so that flag would show an overrun.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data() + 16), 40),
              "1234567890123456789012345678901234567890");
    EXPECT_EQ(rec[56], 0) << "ChnNameFlag missing: 0";
    EXPECT_EQ(rec[264], 'x');
    // The lines take 64 bytes each from 264 to 967, which is room for 11. With one line given, the
    // other ten are cleared: 640 bytes.
    EXPECT_EQ(Record(rec.begin() + 264 + 64, rec.begin() + 968), Record(640, 0));
    EXPECT_FALSE(page.apply(parsed(R"({"MulitRowOsdContent":["","","","","","","","","","","",""]})"), rec, &bad));
    EXPECT_EQ(bad, "MulitRowOsdContent");
    EXPECT_FALSE(page.apply(parsed(R"({"ChnName":5})"), rec, &bad));
}

TEST(LiveParamSave, ChannelMasksAndOneShotCommands)
{
    LiveParam page;
    Record rec(64, 0);
    std::string bad;
    ASSERT_TRUE(page.applySingle(parsed(R"({"SnapFlag":1,"OperBtn":2,"FloodLightMode":1})"), rec, 3, &bad));
    // Channel 3 is sent as bit 3 of a mask, which is 8. A channel such as 33 does not fit a 32-bit
    // mask and is sent as 33 - 65536, which is 0xFFFF0021. The save also writes the size word at
    // 0, which the zeroed record did not have.
    EXPECT_EQ(getU32(rec.data() + 4), 8u);
    EXPECT_EQ(getU32(rec.data()), 64u);
    EXPECT_EQ(rec[22], 2);
    EXPECT_EQ(rec[23], 1);
    ASSERT_TRUE(page.applySingle(parsed(R"({"FloodLightMode":0})"), rec, 33, &bad));
    EXPECT_EQ(getU32(rec.data() + 4), uint32_t(33 - 65536));
    const Json::Value o = page.object(rec, 33);
    // Both keys are commands that a save accepts, and the answer leaves them out, so saving an
    // answer back does not repeat them.
    EXPECT_FALSE(o.isMember("OperBtn"));
    EXPECT_FALSE(o.isMember("SnapFlag"));
    EXPECT_EQ(o["chn"].asInt(), 33);
}

TEST(VideoSetSave, SliderKeysWriteOneFieldAndTheSunTimesOnlyWhenGiven)
{
    VideoSet page;
    Record r = patterned(page.fields(), 4);
    std::string bad;
    Record rec = r;
    // The key number picks the one setting to save. Key 1 writes the brightness at 9, and the
    // bytes around it have to stay as the device sent them; the channel mask at 4 is 1 << 2.
    ASSERT_TRUE(page.applySingle(parsed(R"({"key":1,"Brightness":40})"), rec, 2, &bad));
    EXPECT_EQ(rec[9], 40);
    EXPECT_EQ(getU32(rec.data() + 4), 4u);
    EXPECT_EQ(rec[12], 0);
    for (size_t at : {8, 10, 11, 88, 89, 92, 93})
        EXPECT_EQ(rec[at], r[at]) << at;
    // Byte 12 depends on the key as well: key 6 sets it to 1, and the next save with key 15 has to
    // bring it back to 0.
    ASSERT_TRUE(page.applySingle(parsed(R"({"key":6})"), rec, 2, &bad));
    EXPECT_EQ(rec[12], 1);
    ASSERT_TRUE(page.applySingle(parsed(R"({"key":15,"SunRiseTime":{"Hour":6,"Minute":30}})"), rec, 40, &bad));
    EXPECT_EQ(rec[12], 0);
    EXPECT_EQ(rec[88], 6);
    EXPECT_EQ(rec[89], 30);
    EXPECT_EQ(getU32(rec.data() + 4), 0xFFFF0000u + 40);
    // Taken after the save for channel 40, so the channel word already matches, and the volume key
    // really has to leave all bytes alone.
    const Record before = rec;
    ASSERT_TRUE(page.applySingle(parsed(R"({"key":5,"Chroma":99})"), rec, 40, &bad));
    EXPECT_EQ(rec, before) << "the volume key changes no byte";
    ASSERT_TRUE(page.applySingle(parsed(R"({"key":8,"LoadBalancing":7})"), rec, 40, &bad));
    // The setting has two bits, 24 and 25 of this word, so 7 is cut to 3. The eight bits below
    // them belong to something else and must not change.
    EXPECT_EQ((getU32(rec.data() + 12) >> 16) & 0x3FFu, ((getU32(before.data() + 12) >> 16) & 0xFFu) | (3u << 8));
    // The key has to be a number; the text "1" is refused and not converted.
    EXPECT_FALSE(page.applySingle(parsed(R"({"key":"1"})"), rec, 40, &bad));
    const Json::Value one = page.singleObject(rec, 40);
    EXPECT_EQ(one["sound"].asInt(), -1);
    EXPECT_TRUE(one.isMember("ColorMode"));
}

TEST(SysParamDstSave, YearRuleSiteNumberPageBitAndClock)
{
    const Record r = dstRecord();
    const Json::Value base = SysParamDst::object(r);
    std::string bad;

    Json::Value e = base;
    // A full year and a short one are both accepted, and 2023 and 23 are stored as the same 23.
    e["DSTSet"]["StartDate"] = parsed("[2023,3,26]");
    e["DSTSet"]["EndDate"] = parsed("[23,10,29]");
    Record rec = r;
    ASSERT_TRUE(SysParamDst::apply(e, rec, &bad)) << bad;
    EXPECT_EQ(Record(rec.begin() + 32, rec.begin() + 35), (Record{23, 3, 26}));
    EXPECT_EQ(Record(rec.begin() + 40, rec.begin() + 43), (Record{23, 10, 29}));

    e = base;
    // Without SiteNumber the new ServiceUrl is ignored too, so everything from byte 160 on stays
    // as it was.
    e.removeMember("SiteNumber");
    e["ServiceUrl"] = "http://changed";
    // Missing keys do not share one rule: without PageBit byte 83 is kept, while a missing server
    // address clears its 64 bytes at 88 and a missing Second writes 0.
    e.removeMember("PageBit");
    e.removeMember("NtpServAddr");
    e["DSTSet"].removeMember("Second");
    e["bIEChangeTime"] = 1;
    rec = r;
    ASSERT_TRUE(SysParamDst::apply(e, rec, &bad)) << bad;
    EXPECT_EQ(Record(rec.begin() + 160, rec.end()), Record(r.begin() + 160, r.end()));
    EXPECT_EQ(rec[83], r[83]);
    EXPECT_EQ(Record(rec.begin() + 88, rec.begin() + 152), Record(64, 0));
    EXPECT_EQ(rec[14], 0);
    EXPECT_EQ(rec[82], 1);

    e = base;
    // The opposite case: with SiteNumber given, the number is stored at 160 and the missing
    // address counts as empty, which clears the 128 bytes up to the record's end at 292.
    e["SiteNumber"] = 7;
    e.removeMember("ServiceUrl");
    rec = r;
    ASSERT_TRUE(SysParamDst::apply(e, rec, &bad)) << bad;
    EXPECT_EQ(getU32(rec.data() + 160), 7u);
    EXPECT_EQ(Record(rec.begin() + 164, rec.end()), Record(128, 0));
}

TEST(SysParamDstSave, AShorterDevicesSizeWordGoesBackAndANonsenseOneAsTheFullSize)
{
    const Json::Value e = SysParamDst::object(dstRecord());
    std::string bad;
    // Each pair is the size word before the save and the one expected after it. The buffer itself
    // has the full 292 bytes in all four rows. 100 is kept as a shorter device's size, while 4 and
    // 5000 are replaced by 292.
    for (const auto& row : std::vector<std::pair<uint32_t, uint32_t>>{{100, 100}, {292, 292}, {4, 292}, {5000, 292}}) {
        Record rec = dstRecord();
        putU32(rec.data(), row.first);
        ASSERT_TRUE(SysParamDst::apply(e, rec, &bad));
        EXPECT_EQ(getU32(rec.data()), row.second) << row.first;
    }
    Record rec = dstRecord();
    // A text in place of a number inside a date, and a list in place of the whole object, both
    // have to come back as false.
    EXPECT_FALSE(SysParamDst::apply(parsed(R"({"DSTSet":{"StartDate":["2023"]}})"), rec, &bad));
    EXPECT_FALSE(SysParamDst::apply(parsed("[1]"), rec, &bad));
}

TEST(Answers, AreFastWriterTextWithSortedKeysAndAClosingLineFeed)
{
    Json::Value v(Json::objectValue);
    // Reals are written with 17 significant digits, so 0.3 shows the nearest double, and 1.0 keeps
    // its ".0" and stays a real number for the reader.
    v["b"] = 0.3;
    v["a"] = 1.0;
    EXPECT_EQ(writeAnswer(v), "{\"a\":1.0,\"b\":0.29999999999999999}\n");
}

}  // namespace

// ---- PTZ schedule, FTP plan, VPN ----

#include "sdkwrapper/brevanto/parampages/PtzFtpVpnPages.h"

namespace {

// A day has 48 slots of four bytes, which makes 192, and the week starts at byte 8. Day runs from
// 0 to 6 and slot from 0 to 47; neither is checked.
uint32_t ptzWord(const Record& r, int day, int slot)
{
    return getU32(r.data() + 8 + 192 * day + 4 * slot);
}

}  // namespace

TEST(DayPlanPages, PtzActionsAreBitsOfTheSlotWordAndTheSaveClearsTheRest)
{
    PtzSchedule page;
    Record r(PtzSchedule::kRecordSize);
    // Patterned bytes put something into the unused bits and the gaps as well, so the checks can
    // tell what the save clears from what it keeps.
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = uint8_t(i * 13 + 5);
    // 0x5 is bits 0 and 2, so in slot 40 of day 2 the lists PTZ0 and PTZ2 show the slot and the
    // other six do not.
    putU32(r.data() + 8 + 192 * 2 + 4 * 40, 0x5);
    putU32(r.data() + 1544, 600);
    r[1548] = 1;
    const Json::Value o = page.object(r, 3);
    EXPECT_EQ(o["ch"].asInt(), 3);
    EXPECT_EQ(o["Recovertime"].asUInt(), 600u);
    EXPECT_EQ(o["CruiseSwhich"].asInt(), 1);
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        const Json::Value& day2 = o["PTZ" + std::to_string(p)][2];
        EXPECT_EQ((day2["PTZHi"].asUInt() >> 8) & 1u, (p == 0 || p == 2) ? 1u : 0u) << "slot 40 is bit 8 of Hi";
    }
    // Saved back unchanged: every slot word keeps its action bits and loses bits 8 to 31; the
    // bytes outside the slots stay as the device sent them.
    Record saved = r;
    std::string bad;
    ASSERT_TRUE(page.apply(o, saved, &bad)) << bad;
    for (int d = 0; d < 7; ++d)
        for (int s = 0; s < 48; ++s)
            ASSERT_EQ(ptzWord(saved, d, s), ptzWord(r, d, s) & 0xFFu) << d << " " << s;
    EXPECT_EQ(getU32(saved.data()), uint32_t(PtzSchedule::kRecordSize));
    EXPECT_TRUE(std::equal(r.begin() + 4, r.begin() + 8, saved.begin() + 4));
    // The seven days end at 8 + 7 * 192 = 1352, so the 192 bytes from there to 1544 lie outside
    // the week.
    EXPECT_TRUE(std::equal(r.begin() + 1352, r.begin() + 1544, saved.begin() + 1352));
    EXPECT_TRUE(std::equal(r.begin() + 1549, r.end(), saved.begin() + 1549));
    EXPECT_EQ(getU32(saved.data() + 1544), 600u);
    EXPECT_EQ(saved[1548], 1);
}

TEST(DayPlanPages, FtpKindsAreBitsOfTheSlotByteAndUnnamedBitsStay)
{
    FtpPlan page;
    Record r(FtpPlan::kRecordSize, 0);
    r[8 + 48 * 4 + 7] = 0x21;  // Thursday 03:30: Normal and an unnamed bit 5
    r[392] = 1;
    const Json::Value o = page.object(r, 0);
    EXPECT_EQ(o["PageBit"].asInt(), 1);
    EXPECT_EQ(o["Normal"][4]["NormalLo"].asUInt(), 1u << 7);
    // None of the other four kinds shows the slot, so bit 5 has no key in the answer and a client
    // cannot send it back.
    for (const char *kind : {"Motion", "Alarm", "Pir", "Intelligent"})
        EXPECT_EQ(o[kind][4][std::string(kind) + "Lo"].asUInt(), 0u) << kind;
    Json::Value changed = o;
    changed["Normal"][4]["NormalLo"] = 0;
    changed["Motion"][4]["MotionLo"] = 1u << 7;
    changed["PageBit"] = 0;  // not read by the save
    Record saved = r;
    std::string bad;
    ASSERT_TRUE(page.apply(changed, saved, &bad)) << bad;
    // Normal's bit 0 is cleared and Motion's bit 1 is set, while bit 5 comes from the record: 0x21
    // becomes 0x20 + 0x02 = 0x22.
    EXPECT_EQ(saved[8 + 48 * 4 + 7], 0x22);
    EXPECT_EQ(saved[392], 1);
}
