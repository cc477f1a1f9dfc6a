// Device operations without a device: remote-test requests and answers (kind -> body bytes,
// answer bytes -> JSON), PTZ requests -> (command, 44-byte block) in both encodings, and the
// parameter router's envelope operations and answer copy over a page of ours.
#include "sdkwrapper/brevanto/DeviceManager/CParamBase.h"
#include "sdkwrapper/brevanto/DeviceManager/ParamRemoteTest.h"
#include "sdkwrapper/brevanto/DeviceManager/ParamRouter.h"
#include "sdkwrapper/brevanto/DeviceManager/PtzCommands.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A text that does not parse is reported with its content, but the caller goes on with the value
// as it stands.
Json::Value parsed(const char* text)
{
    Json::Value v;
    EXPECT_TRUE(bvcommon::json::parse(text, &v)) << text;
    return v;
}

// Without indentation the value becomes one line, and JsonCpp writes members in key order, so two
// values can be compared as text whatever order their keys were given in.
std::string compact(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, v);
}

// Copies the bytes because the offset need not be aligned for a 32-bit read. There is no bounds
// check: at + 4 must not exceed the body's size, which the tests assert beforehand.
uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The search for the zero byte stops at the field's width, so a field filled to its last byte
// gives exactly width characters and nothing of its neighbour.
std::string textAt(const std::vector<uint8_t>& b, size_t at, size_t width)
{
    return std::string(reinterpret_cast<const char*>(b.data() + at), strnlen(reinterpret_cast<const char*>(b.data() + at), width));
}

// ---- remote-test requests ----

struct BodyCase
{
    const char* name;
    unsigned kind;
    const char* request;
    size_t size;                                        // 0: no body
    std::vector<std::pair<size_t, uint32_t>> bytes;     // offset, expected byte
    std::vector<std::pair<size_t, uint32_t>> words;     // offset, expected 32-bit value
};

// GoogleTest finds this function by the argument's type and prints the case's name instead of a
// dump of the struct's bytes.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// Forty characters are too long for the 36-byte e-mail field of kind 301 and fit the 128-byte one
// of kind 427, so one text shows both the cut and the whole copy.
const std::string k40(40, 'S');

const BodyCase kBodies[] = {
    {"disk format", 309, R"({"HddBitmap":1,"ChBitmap":0})", 20, {}, {{0, 1}, {4, 0}}},
    {"cloud activation without text has no body", 321, R"({})", 0, {}, {}},
    {"cloud activation with text", 321, R"({"RetMsgInfo":"abc"})", 504, {{4, 'a'}, {6, 'c'}, {7, 0}}, {{0, 0}}},
    {"algorithm sub type 0", 436, R"({"subType":0,"type":2})", 16, {}, {{8, 2}}},
    {"algorithm sub type 1 type 3", 436, R"({"subType":1,"type":3,"paramAlgName":"pd","algParam":"xyz"})", 261152,
     {{12, 1}, {24, 'p'}, {32, 'x'}, {34, 'z'}}, {{8, 3}, {16, 3}}},
    {"smart count date", 710, R"({"startTime":"2024-3-7","channel":5,"alarmType":2})", 24,
     {{0, 2024 & 0xFF}, {1, 2024 >> 8}, {2, 3}, {3, 7}, {16, 2}}, {{20, 5}}},
    {"channel masks", 329, R"({"ChannelMask":3,"ChannelMask_EX":[1,2.9]})", 48, {}, {{0, 48}, {4, 3}, {16, 1}, {20, 2}, {24, 0}}},
    {"maintenance mode 2", 334, R"({"mode":2,"ChannelMask":6,"type":9})", 144, {{4, 2}, {12, 9}}, {{0, 144}, {8, 6}}},
    {"wifi join", 421, R"({"ssid":"net","pskValue":"key"})", 236, {{0, 'n'}, {200, 'k'}, {203, 0}}, {}},
    {"PIR query", 723, R"({})", 36, {}, {{0, 36}}},
    {"reboot has no body", 303, R"({})", 0, {}, {}},
};

class RemoteTestBody : public ::testing::TestWithParam<BodyCase>
{
};

TEST_P(RemoteTestBody, KindBuildsItsBody)
{
    const BodyCase& c = GetParam();
    remotetest::Request q;
    ASSERT_TRUE(remotetest::buildRequest(c.kind, parsed(c.request), &q));
    EXPECT_EQ(q.kind, c.kind);
    // This has to stop the test on a mismatch, since the loops below index the body without a
    // check of their own.
    ASSERT_EQ(q.body.size(), c.size);
    for (const auto& b : c.bytes)
        EXPECT_EQ(q.body[b.first], b.second) << "byte " << b.first;
    for (const auto& w : c.words)
        EXPECT_EQ(u32(q.body, w.first), w.second) << "word " << w.first;
}

INSTANTIATE_TEST_SUITE_P(Kinds, RemoteTestBody, ::testing::ValuesIn(kBodies));

TEST(RemoteTestRequest, EmailTextsFillTheirFieldsAndOnlyGivenKeysAreWritten)
{
    remotetest::Request q;
    ASSERT_TRUE(remotetest::buildRequest(301, parsed(("{\"SMTP\":\"" + k40 + "\"}").c_str()), &q));
    EXPECT_EQ(q.call, remotetest::Call::AsyncStart);
    ASSERT_EQ(q.body.size(), 308u);
    // The field starts at byte 4 and is 36 bytes wide, so it ends right before byte 40, where the
    // next check looks for an overrun.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.body.data() + 4), 36), std::string(36, 'S'))
        << "36 bytes, no terminator";
    EXPECT_EQ(q.body[40], 0) << "the next field is untouched";

    // The same request object is used again, so buildRequest has to replace the earlier call's
    // body, here going from 308 to 1044 bytes.
    ASSERT_TRUE(remotetest::buildRequest(427, parsed(("{\"SMTP\":\"" + k40 + "\"}").c_str()), &q));
    ASSERT_EQ(q.body.size(), 1044u);
    EXPECT_EQ(textAt(q.body, 4, 128), k40);

    ASSERT_TRUE(remotetest::buildRequest(301, parsed(R"({"RecvEmail":"a@b.c"})"), &q));
    // One key fills two places, at 76 and at 164. Comparing the whole body shows that the keys not
    // given leave zeros and that nothing remains of the larger body built before.
    std::vector<uint8_t> expected(308, 0);
    std::memcpy(expected.data() + 76, "a@b.c", 5);
    std::memcpy(expected.data() + 164, "a@b.c", 5);
    EXPECT_EQ(q.body, expected);

    ASSERT_TRUE(remotetest::buildRequest(412, parsed("{}"), &q));
    EXPECT_EQ(q.call, remotetest::Call::AsyncStop);
}

// Kind 436 itself is known: the table above has it accepted with sub types 0 and 1, so the last
// refusal comes from the sub type.
TEST(RemoteTestRequest, UnknownKindsAndOtherAlgorithmSubTypesAreRefused)
{
    remotetest::Request q;
    EXPECT_FALSE(remotetest::buildRequest(999, parsed("{}"), &q));
    EXPECT_FALSE(remotetest::buildRequest(0, parsed("{}"), &q));
    EXPECT_FALSE(remotetest::buildRequest(436, parsed(R"({"subType":2})"), &q));
}

// ---- remote-test answers ----

struct AnswerCase
{
    const char* name;
    unsigned kind;
    std::vector<uint8_t> answer;
    const char* json;  // null: the answer is dropped
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// Builds entries of 236 bytes each, named "A", "B" and so on. The bytes D6 FF FF FF at 196 are -42
// as a little-endian 32-bit number. The extra bytes stand for the start of an entry that was cut
// off: wifi(1, 64) has 300 bytes, which is one entry and a rest to be ignored.
std::vector<uint8_t> wifi(int entries, size_t extra)
{
    std::vector<uint8_t> b(236 * entries + extra, 0);
    for (int i = 0; i < entries; ++i) {
        b[236 * i] = uint8_t('A' + i);
        b[236 * i + 196] = 0xD6;  // rssi -42
        std::memset(b.data() + 236 * i + 197, 0xFF, 3);
    }
    return b;
}

// Puts the records one after another, each beginning with its own size so that a decoder can step
// to the next. The flag sits at byte 280 and is left out of records too short to reach it. A size
// must be at least 4, or copying the size word would run past the record.
std::vector<uint8_t> pir(std::vector<std::pair<uint32_t, uint8_t>> records)
{
    std::vector<uint8_t> b;
    for (const auto& r : records) {
        std::vector<uint8_t> rec(r.first, 0);
        std::memcpy(rec.data(), &r.first, 4);
        if (r.first > 280)
            rec[280] = r.second;
        b.insert(b.end(), rec.begin(), rec.end());
    }
    return b;
}

// An empty answer is dropped for the disk format but gives a zero count or zero bandwidths for
// kinds 420 and 425. For PIR records the size word decides: 284, 284 and 100 give two flags,
// because the third ends before byte 280; a size of 284 with 200 bytes present gives none; and a
// size of 0 must end the walk, which could not move on otherwise. The e-mail text "no" ends with
// the answer, without a zero byte.
const AnswerCase kAnswers[] = {
    {"disk format progress", 309, {1, 50, 2}, R"({"HddNO":1,"Process":50,"State":2})"},
    {"empty disk format answer is dropped", 309, {}, nullptr},
    {"empty wifi list", 420, {}, R"({"COUNT":0})"},
    {"two networks", 420, wifi(2, 0),
     R"({"COUNT":2,"DATA":[{"ssid":"A","mac":"","security":"","rssi":-42,"pskValue":""},
                           {"ssid":"B","mac":"","security":"","rssi":-42,"pskValue":""}]})"},
    {"a network and a part", 420, wifi(1, 64), R"({"COUNT":1,"DATA":[{"ssid":"A","mac":"","security":"","rssi":-42,"pskValue":""}]})"},
    {"empty bandwidth", 425, {}, R"({"TotalBandWidth":0.0,"UsedBandWidth":0.0})"},
    {"e-mail test in the general block", 301, {0xFF, 0xFF, 0xFF, 0xFF, 'n', 'o'}, R"({"RetVal":-1,"RetMsg":"no"})"},
    {"empty object of 366", 366, {0}, R"({})"},
    {"DDNS id", 403, {'I', 'D', 0}, R"({"ErrCode":0,"RetMsg":"ID"})"},
    {"PIR records of 284 and a short one", 723, pir({{284, 1}, {284, 0}, {100, 9}}), R"({"PirFlag":[1,0]})"},
    {"PIR record running past the answer", 723, [] { auto b = pir({{284, 7}}); b.resize(200); return b; }(),
     R"({"PirFlag":[]})"},
    {"PIR zero size stops", 723, std::vector<uint8_t>(8, 0), R"({"PirFlag":[]})"},
};

class RemoteTestAnswer : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(RemoteTestAnswer, BecomesItsJson)
{
    const AnswerCase& c = GetParam();
    Json::Value out;
    const uint8_t empty = 0;
    // An empty vector may return a null data pointer, and a null answer is dropped whatever its
    // kind may make of an empty one. Pointing at a spare byte with length 0 keeps "empty" apart
    // from "null".
    const bool built = remotetest::decodeAnswer(c.kind, c.answer.empty() ? &empty : c.answer.data(),
                                                uint32_t(c.answer.size()), &out);
    if (!c.json) {
        EXPECT_FALSE(built);
        return;
    }
    ASSERT_TRUE(built);
    // Compared as written: the kinds of number (signed, unsigned) do not matter to a reader.
    EXPECT_EQ(compact(out), compact(parsed(c.json)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RemoteTestAnswer, ::testing::ValuesIn(kAnswers));

TEST(RemoteTestAnswerNull, IsDropped)
{
    Json::Value out;
    // Kind 420 turns an empty answer into a count of 0, so this refusal comes from the null
    // pointer and not from the length.
    EXPECT_FALSE(remotetest::decodeAnswer(420, nullptr, 0, &out));
}

// ---- PTZ ----

struct PtzCase
{
    const char* request;
    bool newVersion;
    std::vector<int> codes;  // empty: refused
    std::vector<uint32_t> firstWords;  // words 0.. of the last command's block
};

void PrintTo(const PtzCase& c, std::ostream* os) { *os << c.request << (c.newVersion ? " (new)" : " (old)"); }

// Start and stop are 0 and 1 in word 1 of the old zoom command 11, but 1 and 2 in the new command
// 103. An old "left" with the flag "go" gets 1, as a stop would. A speed of -3 stays as its 32-bit
// pattern. The preset call and the plain cruise are refused in the new encoding, while the
// "ptzcruise" stop still gives command 51 there. Starting a "ptzcruise" takes two commands, 53 and
// then 54, and the row's words describe the second.
const PtzCase kPtz[] = {
    {R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"start","speed":5})", false, {11}, {0, 0, 5}},
    {R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"start","speed":5})", true, {103}, {0, 1, 5}},
    {R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"stop","speed":5})", false, {11}, {0, 1, 5}},
    {R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"stop","speed":5})", true, {103}, {0, 2, 5}},
    {R"({"ptz type":"normal","channel":2,"operation":"auto scan","flag":"start","speed":-3})", true, {105}, {2, 0, uint32_t(-3)}},
    {R"({"ptz type":"normal","channel":2,"operation":"auto focus","flag":"go"})", true, {105}, {2, 2}},
    {R"({"ptz type":"normal","channel":1,"operation":"left","flag":"go"})", false, {3}, {1, 1}},
    {R"({"ptz type":"normal","channel":4294967295,"operation":"up","flag":"start"})", false, {}, {}},
    {R"({"ptz type":"normal","channel":0,"operation":"sideways"})", false, {}, {}},
    {R"({"ptz type":"preset","channel":3,"operation":"call","index":0,"time":9})", false, {93}, {3, 1, 9}},
    {R"({"ptz type":"preset","channel":3,"operation":"call","index":0})", true, {}, {}},
    {R"({"ptz type":"cruise","channel":1,"flag":"stop","time":7,"speed":4})", false, {51}, {1, 1, 1, 7, 4}},
    {R"({"ptz type":"cruise","channel":1})", true, {}, {}},
    {R"({"ptz type":"ptzcruise","channel":1,"flag":"stop"})", true, {51}, {1, 1, 1, 0}},
    {R"({"ptz type":"ptzcruise","channel":1,"flag":"start","PpCount":3,"Ppsarray":[4,5,6]})", false, {53, 54}, {1, 1, 0}},
    {R"({"ptz type":"other","channel":1})", false, {}, {}},
};

class PtzPlan : public ::testing::TestWithParam<PtzCase>
{
};

TEST_P(PtzPlan, RequestGivesItsCommands)
{
    const PtzCase& c = GetParam();
    const ptz::Plan p = ptz::plan(parsed(c.request), c.newVersion);
    std::vector<int> codes;
    for (const auto& cmd : p.commands)
        codes.push_back(cmd.code);
    ASSERT_EQ(codes, c.codes);
    // A refused request has no commands, and back() on an empty list is undefined, so the test has
    // to end here.
    if (codes.empty())
        return;
    const std::vector<uint8_t> block(p.commands.back().block.begin(), p.commands.back().block.end());
    for (size_t i = 0; i < c.firstWords.size(); ++i)
        EXPECT_EQ(u32(block, 4 * i), c.firstWords[i]) << "word " << i;
    // Whatever the row does not list has to be zero: with three words given, bytes 12 to 43 are
    // checked.
    for (size_t i = 4 * c.firstWords.size(); i < 44; ++i)
        EXPECT_EQ(block[i], 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Requests, PtzPlan, ::testing::ValuesIn(kPtz));

// The presets start at byte 12 of the 44-byte block, which leaves room for 32 of them, so the last
// byte holds preset 32 and the other eight are dropped. The count at byte 8 still says 40. The
// time has one byte: 300 is 0x12C and leaves 0x2C, which is 44.
TEST(PtzPlanCruiseLine, TakesTheFirst32PresetsAndTheLowBitsOfTheTime)
{
    Json::Value r = parsed(R"({"ptz type":"ptzcruise","channel":2,"flag":"start","PpCount":40,"time":300})");
    for (int i = 0; i < 40; ++i)
        r["Ppsarray"].append(i + 1);
    const ptz::Plan p = ptz::plan(r, false);
    ASSERT_EQ(p.commands.size(), 2u);
    const auto& b = p.commands[0].block;
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(b[8], 40);
    EXPECT_EQ(b[9], 300 & 0xFF);
    EXPECT_EQ(b[10], 50);
    EXPECT_EQ(b[12], 1);
    EXPECT_EQ(b[43], 32);

    // Three presets fill bytes 12 to 14, so everything from 15 on has to be zero and not left over
    // from a longer list.
    const ptz::Plan three = ptz::plan(parsed(R"({"ptz type":"ptzcruise","channel":2,"flag":"start","Ppsarray":[7,8,9]})"), false);
    for (size_t i = 15; i < 44; ++i)
        EXPECT_EQ(three.commands[0].block[i], 0) << i;
}

TEST(PtzPlanNew, LensOperationsOnlyAndAnyOtherFlagStarts)
{
    const ptz::Plan far = ptz::planNew(parsed(R"({"ptz type":"normal","channel":1,"operation":"focus far","flag":"start"})"));
    ASSERT_EQ(far.commands.size(), 1u);
    EXPECT_EQ(far.commands[0].code, 104);
    EXPECT_EQ(far.commands[0].block[4], 1);
    // A flag that is neither start nor stop is not refused here: one command still comes out, with
    // 0 in byte 4 where "start" puts 1.
    const ptz::Plan other = ptz::planNew(parsed(R"({"ptz type":"normal","channel":1,"operation":"zoom in","flag":"go"})"));
    ASSERT_EQ(other.commands.size(), 1u);
    EXPECT_EQ(other.commands[0].block[4], 0);
    // An operation such as "up" gives no commands here, and neither does a type other than
    // "normal" even when the operation is a lens one.
    EXPECT_TRUE(ptz::planNew(parsed(R"({"ptz type":"normal","channel":1,"operation":"up"})")).commands.empty());
    EXPECT_TRUE(ptz::planNew(parsed(R"({"ptz type":"preset","channel":1,"operation":"zoom in"})")).commands.empty());
}

// ---- parameter router ----

// A page that provides the condition query, QueryOne and SaveAll and records what was called.
class FakePage : public CParamBase
{
public:
    // Stays empty until an operation runs, so an empty text at the end proves that the router
    // reached none of them.
    std::string called;
    std::string answer = "{\"a\":1}";
    int saveAnswer = 1;
    std::string QueryAll(std::string condition) override { called = "QueryAll(" + condition + ")"; return answer; }
    // Overridden but missing from operations() below. If the router called it without asking
    // first, the word recorded here would make the refused rows fail.
    std::string QueryAll(bool d) override { called = d ? "defaults" : "current"; return answer; }
    std::string QueryOne(int ch) override { called = "QueryOne(" + std::to_string(ch) + ")"; return answer; }
    int SaveAll(std::string data) override { called = "SaveAll(" + data + ")"; return saveAnswer; }
    // The router goes by these bits and not by which methods a page overrides, so a page has to
    // name here each operation it wants to receive.
    uint32_t operations() const override { return kQueryAllCondition | kQueryOne | kSaveAll; }
};

struct RouteCase
{
    bool set;
    int type;
    const char* called;  // "" nothing
    int result;          // of the router's mapping (query: through copy_query_answer)
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << (c.set ? "set " : "query ") << c.type; }

// Types 7 and 254 are passed on as the channel number, while 255 is refused, which fixes the upper
// edge of that range. Type 900 hands the condition to the page and 2000 hands over the data. The 1
// expected for the save is the page's own answer passed through unchanged.
const RouteCase kRoutes[] = {
    {false, 900, "QueryAll(cond)", 0},  {false, 7, "QueryOne(7)", 0},   {false, 254, "QueryOne(254)", 0},
    {false, 1000, "", -1},              {false, 1200, "", -1},          {false, 255, "", -1},
    {false, 300, "", -1},               {false, 555, "", -1},           {false, -1, "", -1},
    {true, 2000, "SaveAll(v)", 1},      {true, 801, "", -1},            {true, 0, "", -1},
    {true, 800, "", -1},                {true, 255, "", -1},            {true, 3000, "", -1},
};

class Router : public ::testing::TestWithParam<RouteCase>
{
};

TEST_P(Router, OperationOfTheType)
{
    const RouteCase& c = GetParam();
    FakePage page;
    // The marker text shows whether a refused query wrote into the caller's buffer. A refusal by
    // route_query becomes -1 in copy_query_answer.
    char buf[64] = "untouched";
    int r = 0;
    if (c.set)
        r = route_set(page, nullptr, nullptr, c.type, "v");
    else
        r = copy_query_answer(route_query(page, nullptr, nullptr, c.type, "cond"), buf, sizeof buf);
    EXPECT_EQ(page.called, c.called);
    EXPECT_EQ(r, c.result);
    if (!c.set) {
        EXPECT_STREQ(buf, r == 0 ? "{\"a\":1}" : "untouched");
    }
}

INSTANTIATE_TEST_SUITE_P(Types, Router, ::testing::ValuesIn(kRoutes));

TEST(RouterAnswer, FitsWithItsZeroByteOrLeavesTheBufferAlone)
{
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    // Seven characters and the zero byte fill the eight bytes exactly. One character more gives -6
    // and leaves the first byte as it was, and an empty answer gives the same -6.
    EXPECT_EQ(copy_query_answer("1234567", buf, 8), 0);
    EXPECT_STREQ(buf, "1234567");
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(copy_query_answer("12345678", buf, 8), -6);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(copy_query_answer("", buf, 8), -6);
    // These two words are error signs and not answers. The size given is larger than buf, so they
    // have to be recognised before anything is copied.
    EXPECT_EQ(copy_query_answer("no_right", buf, 64), -18);
    EXPECT_EQ(copy_query_answer("err", buf, 64), -1);
}

// The codes follow the order of the checks: the device first (-4), then the JSON text (-3), then
// the page for the message number (-11), and last whether that page carries out the request (-1).
// A missing message number counts as one without a page.
TEST(RouterEnvelope, RefusalsBeforeAnyPage)
{
    char buf[64] = "untouched";
    EXPECT_EQ(bv_query_param(nullptr, R"({"message":429,"type":900})", buf, 64), -4);
    void* dev = bv_create_device();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(bv_query_param(dev, "not json", buf, 64), -3);
    EXPECT_EQ(bv_query_param(dev, R"({"message":533,"type":1000})", buf, 64), -11);
    EXPECT_EQ(bv_query_param(dev, R"({"type":1000})", buf, 64), -11);
    EXPECT_EQ(bv_set_param(dev, R"({"message":533,"type":2000})", "{}"), -11);
    // Page 429 provides neither the current-parameter query nor a set of type 801.
    EXPECT_EQ(bv_query_param(dev, R"({"message":429,"type":1000})", buf, 64), -1);
    EXPECT_EQ(bv_query_param(dev, R"({"message":429,"type":900,"data":""})", buf, 64), -1);
    EXPECT_EQ(bv_set_param(dev, R"({"message":429,"type":801})", "{}"), -1);
    EXPECT_EQ(bv_set_param(dev, R"({"message":429,"type":2000})", "null"), -1);
    // One check at the end covers the refused queries above, since they all shared this buffer.
    EXPECT_STREQ(buf, "untouched");
    bv_destroy_device(dev);
}

}  // namespace
