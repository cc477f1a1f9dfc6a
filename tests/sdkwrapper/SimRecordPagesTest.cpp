// The alarm, schedule, channel, stream, light, upload, platform, analysis, IP camera, image and
// filter pages end to end against the device simulator: each answer saved back unchanged stores
// the very bytes served; device rules by login fields; the IP channel operations and the camera
// search. One simulator serves each fixture.
#include "common/TestSupport.h"
#include "SimPageCalls.h"
#include "net/DevSim.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <json/writer.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using bvtest::DevSim;

namespace simrecordpages {

using Device = sdkwtest::PlainDevice;
using sdkwtest::envelope;
using sdkwtest::lastRecords;
using sdkwtest::query;
using sdkwtest::save;

Json::Value parsed(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(bvcommon::json::parse(text, &v)) << text;
    return v;
}

std::string text(const Json::Value& v) { return Json::FastWriter().write(v); }

// ---- every page saved back unchanged ----

struct RoundTripRow
{
    const char* name;
    int page;
    int queryType;
    const char* data;
    std::vector<int> codes;  // the parameter codes queried and set
};

class SimRecordPages : public ::testing::TestWithParam<RoundTripRow>
{
public:
    static void SetUpTestSuite()
    {
        sim = new DevSim;
        ASSERT_TRUE(sim->start({"--channels", "4", "--alarm-out-num", "4", "--analog", "2", "--control"}));
        device = new Device;
        ASSERT_TRUE(device->login(*sim));
    }
    static void TearDownTestSuite()
    {
        delete device;
        delete sim;
        device = nullptr;
        sim = nullptr;
    }
    static DevSim* sim;
    static Device* device;
};

DevSim* SimRecordPages::sim = nullptr;
Device* SimRecordPages::device = nullptr;

TEST_P(SimRecordPages, SavingTheAnswerBackStoresTheBytesServed)
{
    const RoundTripRow& row = GetParam();
    ASSERT_NE(device, nullptr);
    std::string answer;
    ASSERT_EQ(query(device->dev, row.page, row.queryType, &answer, row.data), 0) << row.name;
    ASSERT_FALSE(answer.empty());
    const int setsBefore = sim->count("param-set");
    // The PTZ linkage answers an object and saves the array of its records.
    const Json::Value a = parsed(answer);
    const std::string back = a.isObject() && a.isMember("AllChData") ? text(a["AllChData"]) : answer;
    ASSERT_EQ(save(device->dev, row.page, back), 0) << row.name;
    ASSERT_TRUE(sim->waitFor("param-set", setsBefore + int(row.codes.size()), 10000));
    for (int code : row.codes) {
        const QString served = lastRecords(*sim, "param-query", code, "main=211");
        EXPECT_FALSE(served.isEmpty()) << code;
        // The PTZ linkage's set carries no preset table: its records alone are compared.
        const int from = row.page == 814 ? 1 : 0;
        EXPECT_EQ(lastRecords(*sim, "param-set", code).section(',', from), served.section(',', from))
            << row.name << " code " << code;
    }
    std::string again;
    ASSERT_EQ(query(device->dev, row.page, row.queryType, &again, row.data), 0);
    EXPECT_EQ(again, answer) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SimRecordPages,
    ::testing::Values(RoundTripRow{"Motion", 516, 1000, "", {516}}, RoundTripRow{"Pir", 723, 1000, "", {723}},
                      RoundTripRow{"Exceptions", 517, 1000, "", {517}}, RoundTripRow{"Report", 810, 1000, "", {810}},
                      RoundTripRow{"AlarmInputs", 518, 1000, "", {518}}, RoundTripRow{"NewAlarmInputs", 808, 1000, "", {808}},
                      RoundTripRow{"PtzLinkage", 814, 1000, "", {814}}, RoundTripRow{"CaptureSchedule", 599, 1000, "", {599}},
                      RoundTripRow{"EmailSchedule", 578, 1000, "", {578}},
                      RoundTripRow{"AlarmOutSchedule", 716, 1000, "", {716}},
                      RoundTripRow{"AnalogChannels", 597, 1000, "", {597}}, RoundTripRow{"Capture", 598, 1000, "", {598}},
                      RoundTripRow{"LensOcclusion", 592, 1000, "", {592}}, RoundTripRow{"SensorNames", 818, 1000, "", {818}},
                      RoundTripRow{"AutoUpgrade", 556, 1000, "", {556}}, RoundTripRow{"MainStream", 570, 1000, "", {570}},
                      RoundTripRow{"SubStream", 571, 1000, "", {571}}, RoundTripRow{"AlarmStream", 815, 1000, "", {815, 570}},
                      RoundTripRow{"MobileStream", 572, 1000, "", {572}}, RoundTripRow{"FloodLight", 838, 1000, "", {838}},
                      RoundTripRow{"Ftp", 549, 1000, "", {549}}, RoundTripRow{"FishEye", 711, 1000, "", {711}},
                      RoundTripRow{"Gb28181", 722, 1000, "", {722}}, RoundTripRow{"GridPlatform", 709, 1000, "", {709}},
                      RoundTripRow{"HttpAlarm", 804, 1000, "", {804}}, RoundTripRow{"Ieee8021x", 819, 1000, "", {819}},
                      RoundTripRow{"FaceDetection", 706, 1000, "", {706}},
                      RoundTripRow{"HumanDetection", 705, 1000, "", {705}},
                      RoundTripRow{"ObjectLeftAndLost", 568, 1000, "", {568}},
                      RoundTripRow{"Intrusion", 725, 1000, "", {725}},
                      RoundTripRow{"IntelligentAnalysis", 826, 1000, "", {826}},
                      RoundTripRow{"IntelligentSchedule", 522, 1000, "", {520}},
                      RoundTripRow{"ImageSettings", 587, 1000, "", {587}},
                      RoundTripRow{"CameraModes", 587, 900, "{}", {712}},
                      RoundTripRow{"IpFilter", 547, 900, R"({"ch":1})", {547}},
                      RoundTripRow{"IpFilterList", 863, 1000, "", {863}}),
    [](const ::testing::TestParamInfo<RoundTripRow>& i) { return std::string(i.param.name); });

TEST_F(SimRecordPages, TheChannelOverviewAnswersAndHasNoSave)
{
    std::string answer;
    ASSERT_EQ(query(device->dev, 701, 1200, &answer), 0);
    const Json::Value a = parsed(answer);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[3].size(), 1u) << "a channel the device marks absent answers its index alone";
    EXPECT_EQ(a[0]["ChnAlias"].asString(), "ch0");
    EXPECT_EQ(save(device->dev, 701, answer), -1);
    EXPECT_EQ(query(device->dev, 582, 1000, &answer), -1);
    EXPECT_EQ(save(device->dev, 582, "{}"), -1);
}

TEST_F(SimRecordPages, SingleChannelQueriesReplaceOnlyTheChannelAsked)
{
    for (int page : {516, 723, 587}) {
        SCOPED_TRACE(page);
        std::string all;
        std::string one;
        ASSERT_EQ(query(device->dev, page, 1000, &all), 0);
        ASSERT_EQ(query(device->dev, page, 2, &one), 0);
        EXPECT_EQ(text(parsed(one)), text(parsed(all)[2]));
        EXPECT_EQ(query(device->dev, page, 9, &one), -1) << "a channel no full query holds";
    }
}

TEST_F(SimRecordPages, RestoreDefaultsSendsTheChosenGroupsAlone)
{
    const int before = sim->count("param-set", "code=521 ");
    ASSERT_EQ(save(device->dev, 521, R"({"NetworkSet_flag":1})"), 0);
    ASSERT_TRUE(sim->waitFor("param-set", before + 1, 10000, "code=521 "));
    std::string answer;
    EXPECT_EQ(query(device->dev, 521, 1000, &answer), -1) << "a command: nothing to query";
}

TEST_F(SimRecordPages, FaceDefaultsComeInTheirTwoVariantsOnly)
{
    std::string answer;
    ASSERT_EQ(query(device->dev, 706, 900, &answer, R"({"defaultKind":873})"), 0);
    EXPECT_TRUE(sim->waitFor("param-query", 1, 10000, "main=217 code=873 "));
    EXPECT_EQ(query(device->dev, 706, 900, &answer, R"({"defaultKind":705})"), -1);
    EXPECT_EQ(query(device->dev, 706, 900, &answer, "x"), -1);
}

TEST_F(SimRecordPages, TheAlarmStreamSavesBothListsAndStopsAtTheFirstRefusal)
{
    std::string answer;
    ASSERT_EQ(query(device->dev, 815, 1000, &answer), 0);
    const int mains = sim->count("param-set", "code=570 ");
    ASSERT_TRUE(sim->control("reply 50 main=216"));
    EXPECT_EQ(save(device->dev, 815, answer), -18);
    EXPECT_EQ(sim->count("param-set", "code=570 "), mains) << "nothing more after a refused alarm stream";
    ASSERT_TRUE(sim->control("reply 0 main=216"));
    ASSERT_TRUE(sim->control("reply 50 main=216"));
    EXPECT_EQ(save(device->dev, 815, answer), -18) << "a refused main stream is a refusal too";
    EXPECT_TRUE(sim->waitFor("param-set", mains + 1, 10000, "code=570 "));
}

TEST_F(SimRecordPages, ImageSettingsSaveOneChannelOrAll)
{
    std::string answer;
    ASSERT_EQ(query(device->dev, 587, 1000, &answer), 0);
    Json::Value all = parsed(answer);
    Json::Value one(Json::arrayValue);
    one.append(all[2]);
    one[0]["Mirror"] = 1;
    const int sets = sim->count("param-set", "code=587 ");
    ASSERT_EQ(save(device->dev, 587, text(one)), 0);
    ASSERT_TRUE(sim->waitFor("param-set", sets + 1, 10000, "code=587 head=4 items=1 "));
    ASSERT_EQ(save(device->dev, 587, answer), 0);
    ASSERT_TRUE(sim->waitFor("param-set", sets + 2, 10000, "code=587 "));
    EXPECT_EQ(sim->count("param-set", "code=587 head=4 items=4 "), 1);
    one[0]["ch"] = 4;
    EXPECT_EQ(save(device->dev, 587, text(one)), -1) << "no such channel held";
    std::string again;
    ASSERT_EQ(query(device->dev, 587, 1000, &again), 0);
    EXPECT_EQ(parsed(again)[2]["Mirror"], all[2]["Mirror"]) << "the full save after it sent the answer as queried";
}

TEST_F(SimRecordPages, NewAlarmInputPositionsReachTheThirdSlotAndNoFurther)
{
    std::string answer;
    ASSERT_EQ(query(device->dev, 808, 1000, &answer), 0);
    Json::Value a = parsed(answer);
    ASSERT_EQ(a.size(), 4u);
    Json::Value twelve(Json::arrayValue);
    for (int i = 0; i < 12; ++i)
        twelve.append(a[i % 4]);
    const int sets = sim->count("param-set", "code=808 ");
    ASSERT_EQ(save(device->dev, 808, text(twelve)), 0);
    ASSERT_TRUE(sim->waitFor("param-set", sets + 1, 10000, "code=808 "));
    twelve.append(a[0]);
    EXPECT_EQ(save(device->dev, 808, text(twelve)), -1);
    EXPECT_EQ(sim->count("param-set", "code=808 "), sets + 1);
}

TEST_F(SimRecordPages, AFailedQueryLeavesNothingToSave)
{
    for (int page : {711, 722, 804, 819, 516, 549}) {
        SCOPED_TRACE(page);
        std::string answer;
        ASSERT_EQ(query(device->dev, page, 1000, &answer), 0);
        ASSERT_TRUE(sim->control("reply 1 main=211"));
        std::string failed;
        EXPECT_EQ(query(device->dev, page, 1000, &failed), -1);
        const int sets = sim->count("param-set", QString("code=%1 ").arg(page));
        EXPECT_EQ(save(device->dev, page, answer), -1);
        EXPECT_EQ(sim->count("param-set", QString("code=%1 ").arg(page)), sets);
    }
}

// Devices whose records are shorter or longer than the pages' read zeros past their end, or
// only the part the page knows; the answer saved back is what the next query answers.
class SimRecordSizes : public ::testing::TestWithParam<int>
{
public:
    static void SetUpTestSuite()
    {
        sim = new DevSim;
        ASSERT_TRUE(sim->start({"--channels", "2", "--alarm-out-num", "2", "--param-size", "516=400", "--param-size",
                                "723=500", "--param-size", "570=120", "--param-size", "838=700", "--param-size",
                                "810=120", "--param-size", "818=1100", "--param-size", "725=150"}));
        device = new Device;
        ASSERT_TRUE(device->login(*sim));
    }
    static void TearDownTestSuite()
    {
        delete device;
        delete sim;
        device = nullptr;
        sim = nullptr;
    }
    static DevSim* sim;
    static Device* device;
};

DevSim* SimRecordSizes::sim = nullptr;
Device* SimRecordSizes::device = nullptr;

TEST_P(SimRecordSizes, TheAnswerSavedBackIsTheNextAnswer)
{
    const int page = GetParam();
    std::string answer;
    ASSERT_EQ(query(device->dev, page, 1000, &answer), 0);
    ASSERT_EQ(save(device->dev, page, answer), 0);
    std::string again;
    ASSERT_EQ(query(device->dev, page, 1000, &again), 0);
    EXPECT_EQ(again, answer);
}

INSTANTIATE_TEST_SUITE_P(Pages, SimRecordSizes, ::testing::Values(516, 723, 570, 838, 810, 818, 725));

// ---- device rules by login fields ----

TEST(SimRecordPagesKinds, ACameraKindAndTheAreaFlagChooseTheirRecords)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2", "--device-kind", "4", "--page-control", "0x10"}));
    Device d;
    ASSERT_TRUE(d.login(sim));
    std::string answer;
    ASSERT_EQ(query(d.dev, 518, 1000, &answer), 0);
    EXPECT_EQ(sim.count("param-query", "code=531 "), 1) << "a camera's alarm inputs are type 531";
    ASSERT_EQ(save(d.dev, 518, answer), 0);
    ASSERT_TRUE(sim.waitFor("param-set", 1, 10000, "code=531 "));
    EXPECT_EQ(lastRecords(sim, "param-set", 531), lastRecords(sim, "param-query", 531));

    ASSERT_EQ(query(d.dev, 572, 1200, &answer), 0);
    EXPECT_EQ(sim.count("param-query", "main=211 code=704 "), 1) << "the area form has no factory defaults";
    const Json::Value area = parsed(answer);
    ASSERT_EQ(area.size(), 2u);
    EXPECT_TRUE(area[0].isMember("rect"));
    EXPECT_FALSE(area[0].isMember("reserver0"));
    ASSERT_EQ(save(d.dev, 572, answer), 0);
    ASSERT_TRUE(sim.waitFor("param-set", 1, 10000, "code=704 "));
    EXPECT_EQ(lastRecords(sim, "param-set", 704), lastRecords(sim, "param-query", 704));

    ASSERT_EQ(query(d.dev, 522, 1000, &answer), 0);
    Json::Value plan = parsed(answer);
    EXPECT_EQ(plan[0]["AI_FD"][0]["AI_FDLow"].asUInt(), 0u) << "no AI kinds on a camera";
    plan[0]["AI_FD"][0]["AI_FDLow"] = 4294967295u;
    ASSERT_EQ(save(d.dev, 522, text(plan)), 0);
    ASSERT_TRUE(sim.waitFor("param-set", 1, 10000, "code=520 "));
    EXPECT_EQ(lastRecords(sim, "param-set", 520), lastRecords(sim, "param-query", 520))
        << "the AI bits go back as received whatever the save says";
}

// ---- the IP channels of a recorder ----

class SimIpChannels : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        sim = new DevSim;
        ASSERT_TRUE(sim->start({"--channels", "4", "--ipc-search", "4", "--control"}));
        device = new Device;
        ASSERT_TRUE(device->login(*sim));
    }
    static void TearDownTestSuite()
    {
        delete device;
        delete sim;
        device = nullptr;
        sim = nullptr;
    }

protected:
    Json::Value listing(int type = 1000)
    {
        std::string answer;
        EXPECT_EQ(query(device->dev, 530, type, &answer), 0);
        return parsed(answer);
    }
    int op(int type, const Json::Value& data)
    {
        Json::Value o(Json::objectValue);
        o["type"] = type;
        o["data"] = data;
        return save(device->dev, 530, text(o));
    }
    static DevSim* sim;
    static Device* device;
};

DevSim* SimIpChannels::sim = nullptr;
Device* SimIpChannels::device = nullptr;

TEST_F(SimIpChannels, TheSearchHidesBoundCamerasAndRecorders)
{
    const Json::Value channels = listing();
    ASSERT_EQ(channels.size(), 4u);
    EXPECT_EQ(channels[0]["Enable"].asUInt(), 1u);
    std::string answer;
    ASSERT_EQ(query(device->dev, 530, 1100, &answer), 0);
    const Json::Value found = parsed(answer);
    // Camera 0 is bound to an enabled channel, camera 2 is a recorder; camera 1's channel is off.
    ASSERT_EQ(found.size(), 2u) << answer;
    EXPECT_EQ(found[0]["IPAddr"].asString(), "192.168.1.21");
    EXPECT_EQ(found[0]["port"].asUInt(), 81u);
    EXPECT_EQ(found[1]["IPAddr"].asString(), "192.168.1.23");
    EXPECT_EQ(found[0]["Netmask_3"].asUInt(), 0u);
    EXPECT_EQ(found[0]["DevTypeULLlo"].asInt(), -2147483646);
}

TEST_F(SimIpChannels, ACameraFromTheSearchIsAddedChangedAndDeleted)
{
    listing();
    std::string answer;
    ASSERT_EQ(query(device->dev, 530, 1100, &answer), 0);
    Json::Value cam = parsed(answer)[1];
    cam["boundchannel"] = 3;
    cam["ip"] = cam["IPAddr"];
    cam["username"] = "admin";
    cam["password"] = "secret-1";
    cam["protocol"] = 1;
    cam["mask_0"] = 255, cam["mask_1"] = 255, cam["mask_2"] = 255, cam["mask_3"] = 0;
    // A shorter multi-channel list than the record's eight bytes: the others go as 0.
    cam["MulChannel"] = parsed("[1,2]");
    Json::Value adds(Json::arrayValue);
    adds.append(cam);
    ASSERT_EQ(op(0, adds), 0);
    ASSERT_TRUE(sim->waitFor("ipc-channel", 1, 10000, "ch=3 enable=1 ip=192.168.1.23 port=81 mul=0102000000000000"));
    Json::Value channels = listing(1300);
    EXPECT_EQ(channels[3]["sIPAddr"].asString(), "192.168.1.23");
    EXPECT_EQ(channels[3]["mask"].asString(), "255.255.255.0");
    EXPECT_EQ(channels[3]["u64devType_Low"].asInt(), -2147483644) << "the search's signed half reaches the add";

    Json::Value change(Json::objectValue);
    change["boundchannel"] = 3;
    change["ip"] = "192.168.1.23";
    change["port"] = 8000;
    change["devalias"] = "Gate";
    change["netmask_0"] = 255, change["netmask_1"] = 255, change["netmask_2"] = 0, change["netmask_3"] = 0;
    ASSERT_EQ(op(1, change), 0);
    ASSERT_TRUE(sim->waitFor("ipc-channel", 1, 10000, "ch=3 enable=1 ip=192.168.1.23 port=8000"));
    channels = listing(1000);
    EXPECT_EQ(channels[3]["DevAlias"].asString(), "Gate");

    Json::Value del(Json::arrayValue);
    Json::Value one(Json::objectValue);
    one["deleteindex"] = 3;
    del.append(one);
    ASSERT_EQ(op(2, del), 0);
    ASSERT_TRUE(sim->waitFor("ipc-channel", 1, 10000, "ch=3 enable=0"));
    EXPECT_EQ(listing(1000)[3]["Enable"].asUInt(), 0u);
}

TEST_F(SimIpChannels, OutOfRangeOperationsSendNothing)
{
    listing();
    const int before = sim->count("param-set", "code=530 ");
    Json::Value cam(Json::objectValue);
    cam["boundchannel"] = 4;
    Json::Value adds(Json::arrayValue);
    adds.append(cam);
    EXPECT_EQ(op(0, adds), -1) << "no such channel";
    EXPECT_EQ(op(0, Json::Value(Json::arrayValue)), -1);
    Json::Value five(Json::arrayValue);
    for (int i = 0; i < 5; ++i) {
        cam["boundchannel"] = i % 4;
        five.append(cam);
    }
    EXPECT_EQ(op(0, five), -1) << "more cameras than channels";
    cam["boundchannel"] = -1;
    EXPECT_EQ(op(1, cam), -1);
    EXPECT_EQ(op(7, cam), -1);
    EXPECT_EQ(save(device->dev, 530, "[1,2]"), -1);
    EXPECT_EQ(sim->count("param-set", "code=530 "), before);
}

TEST_F(SimIpChannels, ARefusedAddIsNotListed)
{
    const Json::Value before = listing();
    Json::Value cam(Json::objectValue);
    cam["boundchannel"] = 2;
    cam["ip"] = "10.1.1.1";
    Json::Value adds(Json::arrayValue);
    adds.append(cam);
    ASSERT_TRUE(sim->control("reply 50 main=216"));
    EXPECT_EQ(op(0, adds), -18);
    EXPECT_EQ(text(listing(1300)), text(before));
}

TEST_F(SimIpChannels, ACamerasAddressChangesThroughTheRecorder)
{
    Json::Value net(Json::objectValue);
    net["ChannelMask"] = 999;
    net["oldIPAddr"] = parsed("[192,168,1,21]");
    net["ipaddr"] = parsed("[192,168,1,51]");
    net["submask"] = parsed("[255,255,255,0]");
    net["gateway"] = parsed("[192,168,1,1]");
    net["UserName"] = "admin";
    net["Password"] = "secret-2";
    ASSERT_EQ(op(3, net), 0);
    EXPECT_TRUE(sim->waitFor("ipc-net", 1, 10000,
                             "ch=999 old=192.168.1.21 new=192.168.1.51 mask=255.255.255.0 gateway=192.168.1.1 user=admin"));
}

TEST(SimIpChannelsEmpty, AnEmptySearchIsOneZeroedRecordAndAnswersNothing)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2", "--ipc-search", "0"}));
    Device d;
    ASSERT_TRUE(d.login(sim));
    std::string answer;
    ASSERT_EQ(query(d.dev, 530, 1100, &answer), 0);
    EXPECT_EQ(answer, "[]\n");
    ASSERT_EQ(query(d.dev, 530, 1300, &answer), 0);
    EXPECT_EQ(answer, "[]\n") << "no listing yet";
}


// ---- the exception linkage and report pages ----

// A device with fewer exception kinds sends fewer than six records: the page still shows six
// and saves all six back, each with its size word (the simulator refuses a set whose records
// lack it), the ones it did not send as zeros.
TEST(SimExceptionPage, FewerRecordsSentStillSaveSixSizedRecords)
{
    for (int sent : {0, 2, 5, 6}) {
        SCOPED_TRACE(sent);
        DevSim sim;
        ASSERT_TRUE(sim.start({"--channels", "2", "--alarm-out-num", "4", "--exception-records",
                               QString::number(sent)}));
        Device d;
        ASSERT_TRUE(d.login(sim));
        std::string answer;
        ASSERT_EQ(query(d.dev, 517, 1000, &answer), 0);
        const Json::Value a = parsed(answer);
        ASSERT_EQ(a.size(), 6u);
        for (Json::ArrayIndex i = 0; i < 6; ++i) {
            const int record = i == 0 ? 2 : i == 2 ? 0 : int(i);
            EXPECT_EQ(a[i]["ch"].asInt(), int(i));
            EXPECT_EQ(a[i]["StructSize"].asUInt(), record < sent ? 128u : 0u) << "position " << i;
        }
        // Two elements only (first, before a full save has sized them all): device records 2
        // and 1 change, all six are sent, the four not written with their size too.
        Json::Value changed = a;
        changed[0]["Enable"] = 1;
        changed[1]["Enable"] = 1;
        Json::Value two(Json::arrayValue);
        two.append(changed[0]);
        two.append(changed[1]);
        for (const Json::Value& back : {two, changed}) {
            const int sets = sim.count("param-set", "code=517 ");
            ASSERT_EQ(save(d.dev, 517, text(back)), 0);
            ASSERT_TRUE(sim.waitFor("param-set", sets + 1, 10000, "code=517 "));
            EXPECT_EQ(sim.count("param-set", "code=517 bad=1"), 0);
            EXPECT_EQ(sim.count("param-set", "code=517 head=4 items=6 item=128 "), sets + 1);
        }
        // The device stored them; it still answers only the records it has.
        std::string again;
        ASSERT_EQ(query(d.dev, 517, 1000, &again), 0);
        const Json::Value b = parsed(again);
        for (Json::ArrayIndex i = 0; i < 6; ++i) {
            const int record = i == 0 ? 2 : i == 2 ? 0 : int(i);
            EXPECT_EQ(b[i]["StructSize"].asUInt(), record < sent ? 128u : 0u) << "position " << i;
            EXPECT_EQ(b[i]["Enable"].asInt(), record < sent && i < 2 ? 1 : a[i]["Enable"].asInt()) << i;
        }
    }
}

// A query the device refuses for lack of rights says so on these two pages as on every other,
// normal and factory-default forms alike: the zeros it leaves are no device values, and with
// nothing held no save goes out.
TEST(SimExceptionPage, ARefusedQueryAnswersNoRight)
{
    struct Row
    {
        int page;
        int type;
    };
    for (const Row& row : {Row {517, 1000}, Row {517, 1200}, Row {810, 1000}, Row {810, 1200}}) {
        SCOPED_TRACE(row.page * 10000 + row.type);
        DevSim sim;
        ASSERT_TRUE(sim.start({"--channels", "2", "--alarm-out-num", "4", "--control"}));
        Device d;
        ASSERT_TRUE(d.login(sim));
        ASSERT_TRUE(sim.control(QString("reply 50 main=%1").arg(row.type == 1200 && row.page == 517 ? 217 : 211)));
        std::string answer;
        EXPECT_EQ(query(d.dev, row.page, row.type, &answer), -18) << "no_right";
        const int sets = sim.count("param-set", QString("code=%1 ").arg(row.page));
        EXPECT_NE(save(d.dev, row.page, row.page == 517 ? "[]" : "{}"), 0);
        EXPECT_EQ(sim.count("param-set", QString("code=%1 ").arg(row.page)), sets);
    }
}

}  // namespace simrecordpages
