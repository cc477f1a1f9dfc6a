// The record searches' codec by bytes: private-protocol conditions, the item walk of replies,
// the HTTP-API bodies and the parsing of their replies.
#include "BvNet/RecordSearchCodec.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <cstring>

using namespace bvnet::records;

namespace {

// Copies the four bytes out in host byte order, because an offset into the vector need not be
// aligned for a direct read. There is no bounds check: the caller has to know that at + 4 stays
// within the vector.
uint32_t WordAt(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// Serves as the lookup from channel number to identifier that the body builders call. Channels
// count from 0, so channel 0 is CH1. Channel 2's name holds quotes so that a builder has to escape
// them, and a false answer makes it give up the whole body.
bool Ids(uint32_t ch, std::string& id)
{
    if (ch == 5)
        return false;  // a channel without identifier
    id = ch == 2 ? "Gate \"north\"" : "CH" + std::to_string(ch + 1);
    return true;
}

TEST(RecordSearchCodec, ConditionsCarryTheirFieldsAtTheirOffsets)
{
    BvNetQueryRecordFileByMonthParam m {};
    // Bit n of word 0 selects channel n, so 0x11 selects channels 0 and 4; the word goes out
    // unchanged at offset 0.
    m.channelMask[0] = 0x11;
    m.startTime = {2026, 3, 1, 0, 0, 0, 0};
    m.streamType = 1;
    m.extra = 0xABCD;
    std::vector<uint8_t> b = MonthConditions(m);
    ASSERT_EQ(b.size(), kConditionsSize);
    EXPECT_EQ(WordAt(b, 0), 0x11u);
    // The start time follows the channel word, its year low byte first: 2026 is 0x07EA, so byte 4
    // is 0xEA and byte 5 is 0x07.
    EXPECT_EQ(b[4] | b[5] << 8, 2026);
    EXPECT_EQ(WordAt(b, 24), 0u);  // upper mask words only when any is set
    EXPECT_EQ(b[56], 1);
    EXPECT_EQ(WordAt(b, 60), 0xABCDu);
    // The upper words start at offset 24 with word 1, which puts word 7 at 24 + 6 * 4 = 48.
    m.channelMask[7] = 0x80000000u;
    b = MonthConditions(m);
    EXPECT_EQ(WordAt(b, 48), 0x80000000u);

    BvNetQueryRecordFileByDayParam d {};
    // A day search names one channel by number, not by mask, so offset 0 holds 3 itself and not a
    // bit for channel 3.
    d.channel = 3;
    d.recordType = 6;
    d.smartSearch = 1;
    d.smartRegion[17] = 0x3FF;
    d.extra16 = 9;
    b = DayConditions(d);
    EXPECT_EQ(WordAt(b, 0), 3u);
    EXPECT_EQ(WordAt(b, 20), 6u);
    EXPECT_EQ(b[57], 1);
    EXPECT_EQ(b[58], 9);
    // The region's 18 words start at 64. The last one is at 64 + 68 = 132 and ends at byte 136, so
    // this also shows that the region fits to its end.
    EXPECT_EQ(WordAt(b, 64 + 17 * 4), 0x3FFu);
}

TEST(RecordSearchCodec, ItemsAreAdaptedToTheClientsSize)
{
    // deviceSize is both the size word written into an item and, from 4 up, the distance to the
    // next item. items is how many the client should get, which differs from count when the reply
    // is refused.
    struct Case {
        const char* name;
        uint32_t deviceSize, count, extraBytes, clientSize;
        bool ok;
        uint32_t items;
    };
    const Case cases[] = {
        {"same size", 28, 3, 0, 28, true, 3},
        {"shorter items zero-extended", 40, 2, 0, 48, true, 2},
        {"longer items cut", 48, 2, 0, 28, true, 2},
        {"a partial tail item is left out", 28, 2, 10, 28, true, 2},
        {"stride 0 refused", 0, 1, 0, 28, false, 0},
        {"stride above 4096 refused", 5000, 1, 0, 28, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Even the item that claims size 0 needs four bytes to hold that claim, or the memcpy
        // below would write past the body.
        const uint32_t stride = std::max(c.deviceSize, 4u);
        // 0xEE marks bytes that came from the device, so they can be told from the zeros of an
        // extension. The partial tail case gives 2 * 28 + 10 = 66 bytes, of which the last 10 must
        // yield no item.
        std::vector<uint8_t> body(size_t(stride) * c.count + c.extraBytes, 0xEE);
        for (uint32_t i = 0; i < c.count; ++i)
            std::memcpy(&body[size_t(i) * stride], &c.deviceSize, 4);
        std::vector<uint8_t> out;
        EXPECT_EQ(AdaptItems(body.data(), uint32_t(body.size()), c.clientSize, out), c.ok);
        ASSERT_EQ(out.size(), size_t(c.items) * c.clientSize);
        for (uint32_t i = 0; i < c.items; ++i) {
            // The size word is rewritten to the client's size; copying the device's would mislead
            // a client that steps through the items by it.
            EXPECT_EQ(WordAt(out, size_t(i) * c.clientSize), c.clientSize);
            const size_t last = size_t(i + 1) * c.clientSize - 1;
            // The last byte tells cutting from extending. From 40 to 48 bytes, byte 47 lies beyond
            // the device's item and must be 0; from 48 to 28, byte 27 is still the device's 0xEE.
            EXPECT_EQ(out[last], c.deviceSize >= c.clientSize ? 0xEE : 0);
        }
    }
    std::vector<uint8_t> out;
    // A reply without a body is a valid list of no items, unlike a bad stride, which is refused.
    EXPECT_TRUE(AdaptItems(nullptr, 0, 12, out));
    EXPECT_TRUE(out.empty());
}

TEST(RecordSearchCodec, MonthBodyListsTheChosenChannelsQuoted)
{
    BvNetQueryRecordFileByMonthParam m {};
    m.startTime = {2026, 3, 1, 0, 0, 0, 0};
    m.channelMask[0] = 0x5;
    std::string body;
    ASSERT_TRUE(MonthRequestBody(m, Ids, body));
    // The text is compared whole, so member order and spacing count too. Mask 0x5 gives channels 0
    // and 2, and the date is written month first.
    EXPECT_EQ(body, "{\"version\":\"1.0\",\"data\":{\"channel\":[\"CH1\",\"Gate \\\"north\\\"\"],"
                    "\"start_date\":\"03/01/2026\",\"stream_type\":\"Mainstream\",\"search_type\":\"Record\"}}");
    Json::Value v;
    EXPECT_TRUE(Json::Reader().parse(body, v));

    // A full mask includes channel 5, for which Ids has no identifier, and the body is still
    // built: the full mask becomes one fixed entry instead of a list of names.
    std::memset(m.channelMask, 0xFF, sizeof m.channelMask);
    m.streamType = 1;
    ASSERT_TRUE(MonthRequestBody(m, Ids, body));
    EXPECT_NE(body.find("\"channel\":[\"\"]"), std::string::npos);
    EXPECT_NE(body.find("Substream"), std::string::npos);

    // An empty mask is no failure; it gives an empty list.
    std::memset(m.channelMask, 0, sizeof m.channelMask);
    ASSERT_TRUE(MonthRequestBody(m, Ids, body));
    EXPECT_NE(body.find("\"channel\":[]"), std::string::npos);

    // Many long identifiers are not cut short.
    std::memset(m.channelMask, 0, sizeof m.channelMask);
    // These 32 channels have identifiers of 35 characters, 1120 in total before quotes and commas,
    // so a short fixed buffer would show up as broken JSON or a missing entry.
    m.channelMask[1] = 0xFFFFFFFF;
    ASSERT_TRUE(MonthRequestBody(m, [](uint32_t ch, std::string& id) {
        id = "a-rather-long-channel-identifier-" + std::to_string(ch);
        return true;
    }, body));
    EXPECT_TRUE(Json::Reader().parse(body, v));
    EXPECT_EQ(v["data"]["channel"].size(), 32u);

    // One channel without an identifier refuses the whole body; it is not silently left out of the
    // list.
    m.channelMask[0] = 1u << 5;
    EXPECT_FALSE(MonthRequestBody(m, Ids, body));
    // Channel 0 has an identifier, so the failure below comes from stream type 2 alone.
    m.channelMask[0] = 1;
    m.streamType = 2;
    EXPECT_FALSE(MonthRequestBody(m, Ids, body));
}

TEST(RecordSearchCodec, DayBodyHasItsMembers)
{
    BvNetQueryRecordFileByDayParam d {};
    d.channel = 1;
    d.recordType = 0xFFFFFFFF;
    d.startTime = {2026, 3, 3, 8, 5, 9, 0};
    d.endTime = {2026, 3, 3, 23, 59, 59, 0};
    std::string body;
    ASSERT_TRUE(DayRequestBody(d, Ids, body));
    Json::Value v;
    ASSERT_TRUE(Json::Reader().parse(body, v));
    const Json::Value& data = v["data"];
    EXPECT_EQ(v["version"].asString(), "1.0");
    EXPECT_EQ(data["channel"][0].asString(), "CH2");
    EXPECT_EQ(data["start_date"].asString(), "03/03/2026");
    EXPECT_EQ(data["start_time"].asString(), "08:05:09");
    EXPECT_EQ(data["end_time"].asString(), "23:59:59");
    // The value must be written unsigned; as a signed number it would read -1, which asUInt does
    // not accept.
    EXPECT_EQ(data["record_type"].asUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(data["stream_mode"].asString(), "Mainstream");
    EXPECT_FALSE(data.isMember("smart_region"));
    d.smartSearch = 1;
    d.smartRegion[0] = 7;
    ASSERT_TRUE(DayRequestBody(d, Ids, body));
    ASSERT_TRUE(Json::Reader().parse(body, v));
    // The region appears only with the smart-search flag, and then with its 18 words, though just
    // the first is set here.
    EXPECT_EQ(v["data"]["smart_region"].size(), 18u);
    EXPECT_EQ(v["data"]["smart_region"][0].asUInt(), 7u);
    d.channel = 5;
    EXPECT_FALSE(DayRequestBody(d, Ids, body));
    // The sign has to be checked before the lookup: as a uint32_t, -1 becomes 4294967295, and Ids
    // would accept it, because ch + 1 wraps to 0 and gives CH0.
    d.channel = -1;
    EXPECT_FALSE(DayRequestBody(d, Ids, body));
}

TEST(RecordSearchCodec, MonthReplies)
{
    struct Case {
        const char* name;
        int status;
        const char* body;
        Outcome outcome;
        std::vector<int> days;
    };
    // Element i of the arrays stands for day i + 1, so entries 2 and 16 give days 3 and 17. Arrays
    // of equal, non-zero length without a recorded day are a good answer with no days, while
    // missing, empty or unequal arrays fail. Values of the wrong type count as no recording, since
    // jsoncpp would throw on converting them to numbers.
    const Case cases[] = {
        {"days 3 and 17", 200,
         R"({"data":{"is_has_rec":[0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0],"record_type":[0,0,258,0,0,0,0,0,0,0,0,0,0,0,0,0,2,0]}})",
         Outcome::Ok, {3, 17}},
        {"no day", 200, R"({"data":{"is_has_rec":[0,0],"record_type":[0,0]}})", Outcome::Ok, {}},
        {"arrays of different lengths", 200, R"({"data":{"is_has_rec":[1],"record_type":[1,2]}})", Outcome::Failed, {}},
        {"empty arrays", 200, R"({"data":{"is_has_rec":[],"record_type":[]}})", Outcome::Failed, {}},
        {"texts where numbers belong", 200, R"({"data":{"is_has_rec":["x"],"record_type":[{}]}})", Outcome::Ok, {}},
        {"no data", 200, R"({"result":"success"})", Outcome::Failed, {}},
        {"not JSON", 200, "<html>", Outcome::Failed, {}},
        {"no permission", 400, R"({"error_code":"no_permission"})", Outcome::Refused, {}},
        {"another refusal", 400, R"({"error_code":"illegal_param"})", Outcome::Failed, {}},
        {"other status", 500, R"({})", Outcome::Failed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordDayOutlineRsp> days;
        // The reply carries neither year nor month, so the caller passes those of its request and
        // they are copied into the days.
        EXPECT_EQ(ParseMonthReply(c.status, c.body, 2026, 3, days), c.outcome);
        ASSERT_EQ(days.size(), c.days.size());
        for (size_t i = 0; i < days.size(); ++i) {
            EXPECT_EQ(days[i].day, c.days[i]);
            EXPECT_EQ(days[i].length, 12u);
            EXPECT_EQ(days[i].year, 2026);
        }
    }
    std::vector<RecordDayOutlineRsp> days;
    // 258 is 256 + 2, so keeping the low byte leaves 2.
    ASSERT_EQ(ParseMonthReply(200, R"({"data":{"is_has_rec":[0,0,1],"record_type":[0,0,258]}})", 2026, 3, days),
              Outcome::Ok);
    EXPECT_EQ(days.at(0).recordType, 2);  // the low 8 bits
}

TEST(RecordSearchCodec, DayReplies)
{
    const char* row = R"({"start_date":"03/03/2026","start_time":"08:00:10","end_date":"03/03/2026",)"
                      R"("end_time":"08:01:10","record_type":2,"size":1000,"record_id":77,"disk_event_id":5})";
    const std::string two = std::string("[") + row + "," + row + "]";
    struct Case {
        const char* name;
        std::string body;
        Outcome outcome;
        size_t count;
    };
    // In the first case the groups hold 0, 2 and 1 recordings, and the answer is 2, not 3. Unlike
    // a month without days, a day reply without any recording counts as failed.
    const Case cases[] = {
        {"first non-empty group only", R"({"data":{"record":[[],)" + two + ",[" + row + "]]}}", Outcome::Ok, 2},
        {"no recording", R"({"data":{"record":[[],[]]}})", Outcome::Failed, 0},
        {"a recording without its time", R"({"data":{"record":[[{"start_date":"03/03/2026"}]]}})", Outcome::Failed, 0},
        {"an impossible date", std::string(R"({"data":{"record":[[)") +
             R"({"start_date":"02/30/2026","start_time":"00:00:00","end_date":"02/30/2026","end_time":"00:00:01"}]]}})",
         Outcome::Failed, 0},
        {"record not an array", R"({"data":{"record":{}}})", Outcome::Failed, 0},
    };
    for (uint32_t size : {28u, 48u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size));
            std::vector<uint8_t> recs;
            EXPECT_EQ(ParseDayReply(200, c.body, size, recs), c.outcome);
            ASSERT_EQ(recs.size(), c.count * size);
            if (!c.count)
                continue;
            // Zeroed first because a 28-byte record fills only the front of the structure;
            // recordId lies behind it and has to read 0 in that case.
            NewRecordDetailRsp r {};
            std::memcpy(&r, recs.data(), size);
            EXPECT_EQ(r.length, size);
            EXPECT_EQ(r.start.hour, 8);
            EXPECT_EQ(r.end.minute, 1);
            EXPECT_EQ(r.recordType, 2u);
            EXPECT_EQ(r.fileSize, 1000u);
            EXPECT_EQ(r.recordId, size == 48 ? 77u : 0u);
        }
    }
    std::vector<uint8_t> recs;
    EXPECT_EQ(ParseDayReply(400, R"({"error_code":"no_permission"})", 28, recs), Outcome::Refused);
    EXPECT_EQ(ParseDayReply(200, R"({"data":{"record":[[]]}})", 30, recs), Outcome::Failed);
}

}  // namespace
