// Reports of HTTP-API devices: device and channel information and alarm events fill the
// report tables and send the channel status and alarm state reports.
#include "ReportBlock.h"

#include "sdkwrapper/brevanto/DeviceManager/HttpReports.h"

#include <gtest/gtest.h>

using namespace sdkwtest;

namespace {

// A device of two channels, "Front door camera 1" (longer than 15 characters) and "CH2".
struct HttpDevice : ReportDevice
{
    std::array<std::string, kReportChannels> names;
    HttpAbilities abilities;
    std::array<uint8_t, 1232> info{};

    HttpDevice() : ReportDevice(0, 0)
    {
        send(kHttpDeviceInfoReport, R"({"data":{"channel_num":2,"dev_type":3298534883328,"talkback":"TalkHalf",
                                            "support_playback_new_rec_detail":true}})");
        send(kHttpChannelInfoReport, R"({"data":{"channel_param":{"items":[
            {"channel":"Front door camera 1","connect_status":"Online","ability":["Mainstream","Ptz","Other"]},
            {"channel":"CH2","connect_status":"Sleep"}]}}})");
    }
    HttpDevice& send(uint16_t kind, const std::string& text)
    {
        out.clear();
        http_report_to_json(tables, HttpReportTarget{names, abilities, info.data(), info.size()}, ctx, kind, text, out);
        return *this;
    }
    int state(int channel, const char* key) const { return only("BvSDKAlarmStatus")[channel][key].asInt(); }
};

}  // namespace

TEST(HttpReports, DeviceAndChannelInformationFillTheTables)
{
    HttpDevice d;
    EXPECT_EQ(2, d.ctx.channelNum);
    EXPECT_EQ(3, d.ctx.deviceKind);
    EXPECT_EQ(2, d.info[0x0A6]);
    EXPECT_TRUE(d.abilities.talkHalf);
    EXPECT_TRUE(d.abilities.newRecDetail);
    EXPECT_TRUE(d.abilities.channels[0].main);
    EXPECT_TRUE(d.abilities.channels[0].ptz);
    EXPECT_FALSE(d.abilities.channels[0].sub);
    EXPECT_EQ("Front door camera 1", d.names[0]);  // whole
    const Json::Value status = d.only("BvSDKChannelStatusEx");
    ASSERT_EQ(2u, status.size());
    EXPECT_EQ(1, status[0]["online"].asInt());
    EXPECT_EQ(3, status[1]["online"].asInt());
    EXPECT_EQ(-1, http_connect_code("NotConfigured"));
    EXPECT_EQ(4, http_connect_code("Connect"));
    EXPECT_EQ(0, http_connect_code("Offline"));
}

TEST(HttpReports, AlarmEventsSetTheStatesOfTheNamedChannel)
{
    HttpDevice d;
    d.send(kHttpAlarmEventReport, R"({"data":{"alarm_list":[{"time":"x","channel_alarm":[
        {"channel":"CH2","record_flag":{"m":"R","c":"x"}},
        {"channel":"Front door camera 1","alarm_state":[{"int_subtype":"pd_vd"}]},
        {"channel":"nobody","record_flag":{"m":"R"}}]}]}})");
    EXPECT_EQ(2, d.state(1, "motion"));
    EXPECT_EQ(1, d.state(1, "lens cover"));
    EXPECT_EQ(0, d.state(1, "io"));
    EXPECT_EQ(0, d.state(1, "record"));
    EXPECT_EQ(1, d.state(0, "pvd"));  // a long name still finds its channel
    EXPECT_EQ(0, d.state(0, "motion"));
    const Json::Value ex = d.only("BvSDKAlarmStatusEx");
    EXPECT_EQ(d.only("BvSDKAlarmStatus"), ex["alarm_list"]);
    EXPECT_FALSE(ex.isMember("error_code"));
    EXPECT_TRUE(d.sent("BvSDKChannelStatusEx").empty());
}

TEST(HttpReports, HddVideoLossAndErrorsOfAnEvent)
{
    HttpDevice d;
    d.send(kHttpAlarmEventReport, R"({"data":{"alarm_list":[{"system_alarm":[{"hdd":{"hdd_alarm_type":"OK"}}],
        "channel_alarm":[{"channel":"CH2","record_flag":{"h":"R"},"videoloss":true},
                         {"channel":"Front door camera 1","videoloss":true}]}]}})");
    EXPECT_EQ(0, d.state(0, "hdd"));
    EXPECT_EQ(0, d.state(1, "hdd"));  // "h" ignored after the typed hdd alarm
    const Json::Value status = d.only("BvSDKChannelStatusEx");
    EXPECT_EQ(0, status[0]["online"].asInt());
    EXPECT_EQ(3, status[1]["online"].asInt());  // a sleeping channel stays asleep

    d.send(kHttpAlarmEventReport, R"({"data":{"alarm_list":[],"error_code":"e1","reason":"r"}})");
    const Json::Value ex = d.only("BvSDKAlarmStatusEx");
    EXPECT_EQ("e1", ex["error_code"].asString());
    EXPECT_EQ("r", ex["reason"].asString());
    EXPECT_EQ("", ex["type"].asString());

    d.send(kHttpAlarmEventReport, R"({"data":{"alarm_list":[],"error_code":"e1"}})");
    EXPECT_TRUE(d.out.empty());
    d.send(kHttpAlarmEventReport, "not json");
    EXPECT_TRUE(d.out.empty());
}

// Device information members count only in their listed form; any other form is absent.
TEST(HttpReports, DeviceInformationMembersOfAnotherFormAreAbsent)
{
    struct Case
    {
        const char* data;
        int channelNum;
        int deviceKind;
        bool newRecDetail;
        bool aiPicReport;
    } cases[] = {
        {R"({"channel_num":4,"dev_type":3298534883328,"support_playback_new_rec_detail":true,
             "support_ai_pic_report":false})", 4, 3, true, false},
        {R"({"channel_num":260})", 4, 0, false, false},  // the low 8 bits
        {R"({"channel_num":4.0})", 0, 0, false, false},
        {R"({"channel_num":4.7})", 0, 0, false, false},
        {R"({"channel_num":"4"})", 0, 0, false, false},
        {R"({"channel_num":true})", 0, 0, false, false},
        {R"({"dev_type":3298534883328.0})", 0, 0, false, false},
        {R"({"dev_type":-1})", 0, 0, false, false},
        {R"({"dev_type":"3298534883328"})", 0, 0, false, false},
        {R"({"support_playback_new_rec_detail":1,"support_ai_pic_report":1})", 0, 0, false, false},
        {R"({"support_playback_new_rec_detail":0.5,"support_ai_pic_report":"true"})", 0, 0, false, false},
        {R"({"support_playback_new_rec_detail":true,"support_ai_pic_report":true})", 0, 0, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        std::array<std::string, kReportChannels> names;
        HttpAbilities abilities;
        std::array<uint8_t, 1232> info{};
        ReportDevice d(0, 0);
        http_report_to_json(d.tables, HttpReportTarget{names, abilities, info.data(), info.size()}, d.ctx,
                            kHttpDeviceInfoReport, std::string(R"({"data":)") + k.data + "}", d.out);
        EXPECT_EQ(k.channelNum, d.ctx.channelNum);
        EXPECT_EQ(k.channelNum, info[0x0A6]);
        EXPECT_EQ(k.deviceKind, d.ctx.deviceKind);
        EXPECT_EQ(k.newRecDetail, abilities.newRecDetail);
        EXPECT_EQ(k.aiPicReport, abilities.aiPicReport);
        EXPECT_TRUE(d.out.empty());
    }
}
