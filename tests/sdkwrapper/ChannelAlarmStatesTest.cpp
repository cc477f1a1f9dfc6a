// The channel alarm state table: each case feeds converted reports in order and checks whether
// each one sent "BvSDKAlarmStatus" and what the table holds afterwards.
#include "ReportBlock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

using namespace sdkwtest;

namespace {

// One report and its expected effect. The sends flag stands for a count of exactly one or zero
// alarm messages for this step alone, not a running total, so two sending steps in a row each
// expect 1.
struct Step
{
    uint16_t kind;
    const char* json;
    bool sends;
};
struct Expect
{
    // Counts from 0, while the "Channel" of a single-channel report counts from 1: a 191 report
    // with "Channel": 1 is checked at channel 0 here.
    int channel;
    AlarmStateIndex index;
    int value;
};
struct AlarmCase
{
    const char* name;
    int deviceKind;
    int channels;
    std::vector<Step> steps;
    std::vector<Expect> expect;
    // Stays last so that a case can leave it out and get true; one case turns it off.
    bool wholeStatusAlarms = true;
};

// RecordAllStatus has a single entry, so with two channels channel 0 gets a recording type and
// channel 1 gets none. That is why the same report leaves smart at 2 on channel 0 and at 1 on
// channel 1.
const char* kWhole13 = R"({"HddStatus": [1,0,0,0,0,0,0,0], "RecordAllStatus": [13], "MotionStatus": 1,
                           "IntelligentStatus": 32})";

// In kind 251 "Channel" and "Status" are bit masks: 5 is binary 101, channels 0 and 2. A following
// Status 1 with Channel 5 keeps channel 0 active and clears channel 2, while a channel whose bit
// is not in "Channel" is left as it was. The disk values differ by report and device: in kind 610
// a 1 is good and a 0 gives 2, in kind 213 an NVR faults on 2, and a camera faults on 1. A motion
// value of 2 comes from recording and blocks 191 reports until a type 5 arrives.
const std::vector<AlarmCase> kAlarmCases = {
    {"ipc motion on and off", 4, 1,
     {{191, R"({"Channel": 1, "Status": 1})", true}},
     {{0, AS_Motion, 1}}},
    {"ipc motion cleared", 4, 1,
     {{191, R"({"Channel": 1, "Status": 1})", true}, {191, R"({"Channel": 1, "Status": 0})", true}},
     {{0, AS_Motion, 0}}},
    {"ipc motion beyond the channels lands on channel 0", 4, 1,
     {{191, R"({"Channel": 4, "Status": 1})", true}},
     {{0, AS_Motion, 1}}},
    {"recording for motion holds motion until type 5", 4, 1,
     {{212, R"({"RecordStatus": 1, "Type": 2})", true},
      {191, R"({"Channel": 1, "Status": 0})", false},
      {212, R"({"RecordStatus": 0, "Type": 5})", true},
      {191, R"({"Channel": 1, "Status": 1})", true}},
     {{0, AS_Motion, 1}, {0, AS_Record, 0}}},
    {"held motion stays at 2", 4, 1,
     {{212, R"({"RecordStatus": 1, "Type": 2})", true}, {191, R"({"Channel": 1, "Status": 1})", false}},
     {{0, AS_Motion, 2}}},
    {"type 13 sets smart 2 whatever the record status", 4, 1,
     {{212, R"({"RecordStatus": 0, "Type": 13})", true}},
     {{0, AS_Smart, 2}}},
    {"record status of an nvr is not applied", 3, 4,
     {{212, R"({"RecordStatus": 1, "Type": 0})", false}},
     {{0, AS_Record, 0}}},
    {"nvr smart alarm on channels 0 and 2", 3, 4,
     {{251, R"({"Channel": 5, "Status": 5, "AlarmType": 32})", true}},
     {{0, AS_Smart, 1}, {0, AS_SmartSod, 1}, {2, AS_Smart, 1}, {2, AS_SmartSod, 1}, {1, AS_Smart, 0}}},
    {"nvr smart alarm with channel 2 ended", 3, 4,
     {{251, R"({"Channel": 5, "Status": 5, "AlarmType": 32})", true},
      {251, R"({"Channel": 5, "Status": 1, "AlarmType": 32})", true}},
     {{0, AS_Smart, 1}, {0, AS_SmartSod, 1}, {2, AS_Smart, 0}, {2, AS_SmartSod, 0}}},
    {"nvr smart alarm with no channel bit sends nothing", 3, 4,
     {{251, R"({"Channel": 0, "Status": 1})", false}},
     {}},
    {"whole status: alarm beats recording for motion, recording beats the bit for smart", 3, 2,
     {{610, kWhole13, true}},
     {{0, AS_Motion, 1}, {0, AS_Io, 2}, {0, AS_Smart, 2}, {0, AS_SmartSod, 2}, {0, AS_Record, 0},
      {1, AS_Smart, 1}, {1, AS_SmartSod, 1}, {0, AS_Hdd, 0}}},
    {"whole status without the page control bit changes nothing", 3, 2,
     {{610, kWhole13, false}},
     {{0, AS_Motion, 0}, {0, AS_Smart, 0}},
     false},
    {"whole status clears what it no longer sees", 3, 1,
     {{610, kWhole13, true}, {610, R"({"HddStatus": [0]})", true}},
     {{0, AS_Motion, 0}, {0, AS_Io, 0}, {0, AS_Smart, 0}, {0, AS_Hdd, 2}}},
    {"disk fault of an nvr", 3, 3,
     {{213, R"({"HddStatus": 2})", true}},
     {{0, AS_Hdd, 2}, {2, AS_Hdd, 2}}},
    {"good disk of an nvr", 3, 3,
     {{213, R"({"HddStatus": 1})", true}},
     {{0, AS_Hdd, 0}, {2, AS_Hdd, 0}}},
    {"hdd status 1 is a fault on a camera", 4, 1,
     {{213, R"({"HddStatus": 1})", true}},
     {{0, AS_Hdd, 2}}},
    {"lens cover on any device", 0, 1,
     {{207, R"({"Channel": 1, "Status": 1})", true}},
     {{0, AS_LensCover, 1}}},
    {"a missing status reads as inactive", 6, 1,
     {{215, R"({"Channel": 1, "Status": 1})", true}, {215, R"({"Channel": 1})", true}},
     {{0, AS_Lcd, 0}}},
    {"no channels: nothing is sent", 4, 0,
     {{191, R"({"Channel": 1, "Status": 1})", false}},
     {}},
    {"unknown kinds leave the table alone", 4, 1,
     {{190, R"({"Channel": 1, "Status": 1})", false}},
     {{0, AS_Motion, 0}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AlarmCase; without it a failure prints the case as raw bytes.
void PrintTo(const AlarmCase& c, std::ostream* os) { *os << c.name; }

class ChannelAlarmStates : public ::testing::TestWithParam<AlarmCase>
{
};

TEST_P(ChannelAlarmStates, FeedsTableAndSends)
{
    const AlarmCase& c = GetParam();
    // A new device for each case, so no state carries over from the case before.
    ReportDevice dev(c.deviceKind, c.channels);
    // Set before the first report, because the whole-status cases depend on it while a report is
    // applied.
    dev.ctx.wholeStatusAlarms = c.wholeStatusAlarms;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        dev.alarmValue(c.steps[i].kind, c.steps[i].json);
        // Checked inside the loop, so a message sent one step too early or too late fails at that
        // step instead of evening out in a total.
        EXPECT_EQ(dev.sent("BvSDKAlarmStatus").size(), c.steps[i].sends ? 1u : 0u) << "step " << i;
    }
    // The table is read once, after the last step, and just the listed cells are compared; a case
    // with an empty list checks the sending alone.
    for (const Expect& e : c.expect)
        EXPECT_EQ(dev.state(e.channel, e.index), e.value) << "channel " << e.channel << " state " << e.index;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelAlarmStates, ::testing::ValuesIn(kAlarmCases),
                         [](const ::testing::TestParamInfo<AlarmCase>& i) {
                             std::string n;
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so two cases must not differ in punctuation alone. The
                             // cast is needed because isalnum is undefined for negative char
                             // values.
                             for (const char* p = i.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(ChannelAlarmStatesReport, ShowsEveryChannelWithTheDiskOfChannelZero)
{
    ReportDevice dev(3, 3);
    dev.alarmValue(213, R"({"HddStatus": 2})");
    const Json::Value a = dev.only("BvSDKAlarmStatus");
    ASSERT_TRUE(a.isArray());
    ASSERT_EQ(a.size(), 3u);
    for (const Json::Value& ch : a) {
        // The exact member count of a channel entry: adding a state to the message, or dropping
        // one, has to change this number too.
        EXPECT_EQ(ch.size(), 24u);
        EXPECT_EQ(ch["hdd"].asInt(), 2);
        EXPECT_EQ(ch["motion"].asInt(), 0);
        EXPECT_TRUE(ch.isMember("lens cover"));
        EXPECT_TRUE(ch.isMember("smart cc"));
    }
}

TEST(ChannelAlarmStatesReport, ConvertedNvrSmartAlarmReachesTheTable)
{
    // The raw road: a 616-byte alarm of kind 251 from an NVR, converted, then applied.
    ReportDevice dev(3, 4, true);
    Block b(616);
    // The words at offsets 0, 4 and 100 carry the same numbers as Channel 5, Status 5 and
    // AlarmType 32 in the table case for channels 0 and 2.
    b.u32(0, 5).u32(4, 5).u32(100, 32);
    dev.report(251, b);
    // Compares the whole list, so the order counts and an additional message fails the test.
    EXPECT_EQ(dev.types(), (std::vector<std::string>{"MsgAlarmIntManage", "BvSDKAlarmStatus"}));
    EXPECT_EQ(dev.state(2, AS_SmartSod), 1);
}

}  // namespace
