// The conversion of binary reports into JSON reports and the channel online tables kept from
// them, one small fixture per case.
#include "ReportBlock.h"

#include <gtest/gtest.h>

using namespace sdkwtest;

namespace {

// Only the last report counts, because ReportDevice::report clears the outbox before it runs the
// conversion.
bool hasStatusRequest(const ReportDevice& d, uint16_t sub)
{
    for (const ReportAction& a : d.out)
        if (a.kind == ReportAction::StatusRequest && a.subType == sub)
            return true;
    return false;
}

// Log texts are joined without a separator, so callers look for a fragment instead of comparing
// the whole string.
std::string logLines(const ReportDevice& d)
{
    std::string r;
    for (const ReportAction& a : d.out)
        if (a.kind == ReportAction::LogLine)
            r += a.text;
    return r;
}

TEST(ReportConversion, SharedAlarmFormByDeviceKind)
{
    Block b(616);
    // The time is seven bytes from offset 8: the year 2024 is 0x07E8, stored as E8 07, then month
    // to second one byte each, ending at offset 14. AlarmType is the word at 100.
    b.u32(0, 2).u32(4, 2).time(8, 2024, 5, 7, 13, 4, 59).u32(100, 8).u8(99, 3);

    ReportDevice dvr(0, 4, true);
    EXPECT_TRUE(dvr.report(191, b).out.empty()) << "a DVR of kind 0 has no JSON form";

    ReportDevice nvr(3, 4, false);  // the NVR form ignores GetAlarmChns
    const Json::Value n = nvr.report(191, b).only("MsgAlarmIntManage");
    // only() gives null for no report and also for more than one, so this stops the case before
    // missing fields read as 0.
    ASSERT_TRUE(n.isObject());
    EXPECT_EQ(n["Channel"].asUInt(), 2u);
    EXPECT_EQ(n["AlarmTime"].asString(), "2024-05-07-13-04-59");
    EXPECT_EQ(n["AlarmType"].asUInt(), 8u);
    EXPECT_FALSE(n.isMember("bBoxEnable"));

    ReportDevice ipc(4, 1, true);
    const Json::Value i = ipc.report(191, b).only("MsgMotionAlarm");
    EXPECT_EQ(i["bBoxEnable"].asUInt(), 1u);
    EXPECT_EQ(i["bBoxDisplay"].asUInt(), 1u);

    ReportDevice dvr6(6, 4, true);
    // The same bytes give a different report under another kind number. An empty outbox would make
    // at(0) throw, which fails the case.
    EXPECT_EQ(dvr6.report(272, b).types().at(0), "MsgSoundAlarmReport");
    EXPECT_TRUE(dvr6.report(191, b).out.empty());
}

TEST(ReportConversion, IpcWithoutAlarmChannelsReadsTheShortRecord)
{
    ReportDevice ipc(4, 1, false);
    Block b(36);
    // With GetAlarmChns off the fields sit at other offsets than in the 616-byte record: AlarmType
    // is the word at 24, and AbilitiesEx the word at 32, which fills the last four of the 36
    // bytes.
    b.u32(0, 1).u32(4, 1).u32(24, 0x20).u8(29, 1).u32(32, 77);
    const Json::Value v = ipc.report(191, b).only("MsgMotionAlarm");
    EXPECT_EQ(v["AlarmType"].asUInt(), 0x20u);
    EXPECT_EQ(v["MsgValidFlagIPCWeb"].asUInt(), 1u);
    EXPECT_EQ(v["AbilitiesEx"].asUInt(), 77u);
    // Besides the JSON, the conversion records the alarm in the device's state table.
    EXPECT_EQ(ipc.state(0, AS_Motion), 1);
}

TEST(ReportConversion, VideoLossAsksForTheWholeStatus)
{
    Block b(616);
    ReportDevice nvr(3, 4);
    nvr.report(189, b.u32(0, 1).u32(4, 1));
    // This device kind gets no JSON report at all, just the request for status 610.
    EXPECT_TRUE(nvr.types().empty());
    EXPECT_TRUE(hasStatusRequest(nvr, 610));

    ReportDevice dvr(6, 4);
    dvr.report(189, Block(616));
    EXPECT_TRUE(dvr.sent("MsgVLossAlarm").empty()) << "zero mask: empty array";
    EXPECT_TRUE(hasStatusRequest(dvr, 610));
}

TEST(ReportConversion, VideoLossOfAnAnalogChannelAndItsEnd)
{
    ReportDevice dvr(6, 4);
    dvr.ctx.analogChNum = 4;
    // All four channels start online, so the later log text 1101 shows that channel 2 alone
    // changed.
    send_all_channels_online(dvr.tables, dvr.ctx, dvr.out);
    Block lost(616);
    // The first word picks the channels the report speaks about, the second holds their lost bits.
    // Both are 1 << 2 = 4 here, so channel 2 is named and lost.
    lost.u32(0, 1u << 2).u32(4, 1u << 2);
    dvr.report(189, lost);
    const Json::Value loss = dvr.only("MsgVLossAlarm");
    ASSERT_EQ(loss.size(), 1u);
    EXPECT_EQ(loss[0]["ch"].asInt(), 2);
    EXPECT_EQ(loss[0]["state"].asInt(), 1);
    EXPECT_FALSE(dvr.only("BvSDKChannelStatus")[2]["online"].asBool());
    EXPECT_EQ(dvr.only("BvSDKChannelStatusEx")[2]["online"].asInt(), 0);
    EXPECT_NE(logLines(dvr).find("[10.0.0.9] ===channel_status:{1101}"), std::string::npos);

    Block back(616);
    // Bit 2 stays in the first word while the second is 0: channel 2 is named and no longer lost,
    // which brings it back online in both tables.
    back.u32(0, 1u << 2);
    dvr.report(189, back);
    EXPECT_TRUE(dvr.only("BvSDKChannelStatus")[2]["online"].asBool());
    EXPECT_EQ(dvr.only("BvSDKChannelStatusEx")[2]["online"].asInt(), 1);
}

TEST(ReportConversion, ChannelModesAndPerChannelArrays)
{
    ReportDevice nvr(3, 4);
    const Json::Value modes = nvr.report(259, Block(616)).only("MsgDevChModeReport");
    EXPECT_TRUE(modes["arrChMode"].isArray());
    EXPECT_EQ(modes["arrChMode"].size(), 0u) << "sent also when no mask bit is set";

    // With zero channels these per-channel kinds send nothing, not even an empty array.
    ReportDevice none(3, 0);
    for (uint16_t kind : {184, 185, 274})
        EXPECT_TRUE(none.report(kind, Block(616)).out.empty()) << kind;

    Block power(616);
    // The power bytes start at 104, one per channel, so offset 105 is channel 1. The array has
    // four entries because the device has four channels.
    power.u8(104 + 1, 9);
    const Json::Value p = nvr.report(185, power).only("MsgPowerChange");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1]["PowerStat"].asUInt(), 9u);
}

TEST(ReportConversion, ShortAndFullRecords)
{
    ReportDevice any(0, 1);
    // The block ends after two words; the time and RecState lie beyond it and come out as zeros
    // instead of the report being dropped.
    Block hide(8);
    hide.u32(0, 1).u32(4, 1);
    const Json::Value h = any.report(207, hide).only("MsgVideoHideAlarm");
    EXPECT_EQ(h["Channel"].asUInt(), 1u);
    EXPECT_EQ(h["AlarmTime"].asString(), "0000-00-00-00-00-00");
    EXPECT_EQ(h["RecState"].asInt(), 0);

    Block name(264);
    // The name fills its 256 bytes up to the block's end with no terminating zero, so its length
    // has to come from the field size.
    name.u32(4, 3).text(8, std::string(256, 'n'));
    const Json::Value n = any.report(255, name).only("MsgChNameChange");
    EXPECT_EQ(n["Name"].asString().size(), 256u);
    EXPECT_EQ(n["chn"].asUInt(), 3u);
    EXPECT_FALSE(any.report(256, name).only("MsgDevNameChange").isMember("chn"));

    Block forbid(600);  // longer than the record: cut at 528
    // The serial number text runs from 48 to the end of the block without a terminator. Of its 552
    // characters, the 528 - 48 = 480 inside the record survive. The mac ends at the first zero
    // byte.
    forbid.u32(4, 3).time(8, 2025, 1, 2, 3, 4, 5).text(16, "AA:BB").text(48, std::string(600 - 48, 's'));
    const Json::Value f = any.report(113, forbid).only("BvNetMsgLoginForbidIP");
    EXPECT_EQ(f["Year"].asUInt(), 2025u);
    EXPECT_EQ(f["mac"].asString(), "AA:BB");
    EXPECT_EQ(f["serialNumber"].asString().size(), 528u - 48u);
}

TEST(ReportConversion, KindsWithoutJsonStillPassThroughNothing)
{
    ReportDevice ipc(4, 1, true);
    Block b(616);
    b.u32(556, 300);
    EXPECT_TRUE(ipc.report(275, b).out.empty());
    EXPECT_TRUE(ipc.report(205, b).out.empty());
    EXPECT_TRUE(ipc.report(9999, b).out.empty());
}

TEST(ReportConversion, DeviceJsonTextPassesUnchanged)
{
    ReportDevice any(3, 1);
    const std::string text = R"({"x": [1, 2]})";
    // The block is exactly as long as the text and has no terminating zero, so the conversion must
    // go by the size it is given.
    Block b(text.size());
    b.text(0, text);
    ASSERT_EQ(any.report(287, b).out.size(), 1u);
    EXPECT_EQ(any.out[0].text, text);
    EXPECT_TRUE(any.report(287, Block(0)).out.empty());
}

// A remote channel status of `channels` entries at `stride` bytes each.
Block remoteStatus(int channels, int stride, std::initializer_list<std::pair<int, int>> states, uint32_t abilities = 0)
{
    Block b(size_t(channels) * size_t(stride));
    for (int n = 0; n < channels; ++n) {
        // Each entry opens with its own size, which the conversion uses to find the entries. At
        // stride 312, entry 1 starts at 312, with its state byte at 348, its video loss byte at
        // 353 and its abilities at 364.
        b.u32(size_t(n) * size_t(stride), uint32_t(stride));
        b.u32(size_t(n) * size_t(stride) + 8 + 44, abilities);
    }
    int n = 0;
    // Channels beyond the given pairs keep state 0; more pairs than channels would run past the
    // block and make at() throw.
    for (auto s : states) {
        b.u8(size_t(n) * size_t(stride) + 8 + 28, uint8_t(s.first));
        b.u8(size_t(n) * size_t(stride) + 8 + 33, uint8_t(s.second));
        ++n;
    }
    return b;
}

TEST(ReportConversion, RemoteChannelStatusSetsBothTables)
{
    ReportDevice nvr(3, 2);
    nvr.report(611, remoteStatus(2, 312, {{2, 1}, {2, 0}}));
    const Json::Value online = nvr.only("BvSDKChannelStatus");
    EXPECT_FALSE(online[0]["online"].asBool()) << "video lost";
    EXPECT_TRUE(online[1]["online"].asBool());
    const Json::Value ex = nvr.only("BvSDKChannelStatusEx");
    EXPECT_EQ(ex[0]["online"].asInt(), 1) << "no analog channels: video loss does not count";
    EXPECT_EQ(nvr.only("MsgRemoteCHStatusReq").size(), 2u);
}

TEST(ReportConversion, SleepingCameraRule)
{
    ReportDevice nvr(3, 3);
    // With abilities bit 25 set, states 3 and 6 give code 3 and state 2 gives 0. Without that bit,
    // state 2 gave 1 in the case above.
    nvr.report(611, remoteStatus(3, 312, {{3, 0}, {6, 0}, {2, 0}}, 1u << 25));
    const Json::Value ex = nvr.only("BvSDKChannelStatusEx");
    EXPECT_EQ(ex[0]["online"].asInt(), 3);
    EXPECT_EQ(ex[1]["online"].asInt(), 3);
    EXPECT_EQ(ex[2]["online"].asInt(), 0);
}

TEST(ReportConversion, RemoteEntriesAtTheDeviceStride)
{
    ReportDevice nvr(3, 2);
    Block b = remoteStatus(2, 300, {{2, 0}, {2, 0}});
    // Filling the unused bytes makes any read from the wrong place visible. The size word 300 is
    // 2C 01 00 00, so its zero bytes must be spared or the stride would change.
    for (size_t i = 0; i < b.b.size(); ++i)
        if (i % 300 >= 4 && b.b[i] == 0)  // the entry size words stay
            b.b[i] = 0xEE;
    nvr.report(611, b);
    ASSERT_EQ(nvr.tables.remoteChnStatus.size(), 2u);
    // Entry 1 comes from bytes 300 to 599 of the block but is kept in a 312-byte slot: byte 299 is
    // the last one the device sent, and the 12 after it must be zero.
    const RemoteChnEntry& e = nvr.tables.remoteChnStatus[1];
    EXPECT_EQ(e[299], 0xEE);
    for (size_t i = 300; i < 312; ++i)
        EXPECT_EQ(e[i], 0) << i;

    Block zero = remoteStatus(2, 312, {{2, 0}});
    zero.u32(0, 0);  // the device's entry size: 0 places nothing
    nvr.report(611, zero);
    // The previous report left a 2 in this byte, so 0 shows that the slot was cleared and not left
    // stale.
    EXPECT_EQ(nvr.tables.remoteChnStatus[0][8 + 28], 0);

    Block shortBlock = remoteStatus(2, 312, {{2, 0}, {2, 0}});
    // 332 bytes hold entry 0 and only 20 bytes of entry 1, whose state byte would be at 36.
    shortBlock.b.resize(312 + 20);
    nvr.report(611, shortBlock);
    EXPECT_EQ(nvr.tables.remoteChnStatus[1][8 + 28], 0) << "the data does not cover entry 1";
}

TEST(ReportConversion, DeviceStatusOfAnNvrWithoutAlarmChannels)
{
    ReportDevice nvr(3, 8);
    Block b(36);
    // The first word is a channel number here, not a mask: 5 means channel 5, where a mask would
    // name channels 0 and 2. Status 2 sets it online, and 4 below sets it offline.
    b.u32(0, 5).u32(4, 2);
    const Json::Value v = nvr.report(190, b).only("MsgDevStatReport");
    EXPECT_EQ(v["Data"]["Channel"].asUInt(), 5u);
    EXPECT_EQ(nvr.only("BvSDKChannelStatusEx")[5]["online"].asInt(), 1);
    nvr.report(190, b.u32(4, 4));
    EXPECT_EQ(nvr.only("BvSDKChannelStatusEx")[5]["online"].asInt(), 0);
    nvr.report(190, b.u32(4, 0xFFFFFFFFu));
    EXPECT_TRUE(nvr.sent("BvSDKChannelStatusEx").empty()) << "status -1 changes nothing";
}

TEST(ReportConversion, DeviceStatusOfAnIpcResendsUnchangedCodes)
{
    ReportDevice ipc(4, 1, true);
    // Channel 0 gets code 1 before the report. The report clears the outbox, so the code checked
    // at the end was sent again by the report itself, though it did not change.
    send_all_channels_online(ipc.tables, ipc.ctx, ipc.out);
    Block b(616);
    b.u32(0, 0).u32(4, 4);
    const Json::Value v = ipc.report(190, b).only("MsgDevStatReport");
    EXPECT_TRUE(v.isMember("u8WirelessIpcType"));
    EXPECT_EQ(ipc.only("BvSDKChannelStatusEx")[0]["online"].asInt(), 1);
}

TEST(ReportConversion, WholeDeviceStatus)
{
    ReportDevice dvr(6, 1);
    Block b(2220);
    // The 6 at 1993 + 127 = 2120 must show up as the last entry of PageIntelligentChnExt, while
    // entries 128 to 255 of PageIntelligentChn stay 0.
    b.u8(332, 7).u8(768, 5).u8(1993 + 127, 6).u32(2124, 9);
    const Json::Value v = dvr.report(610, b).only("MsgDevAllStatusReq");
    ASSERT_EQ(v["PageIntelligentChn"].size(), 256u);
    EXPECT_EQ(v["PageIntelligentChn"][0].asUInt(), 5u);
    for (Json::ArrayIndex i = 128; i < 256; ++i)
        EXPECT_EQ(v["PageIntelligentChn"][i].asUInt(), 0u);
    EXPECT_EQ(v["PageIntelligentChnExt"][127].asUInt(), 6u);
    EXPECT_EQ(v["RecordAllStatusExt"].size(), 8u);
    EXPECT_EQ(v["IntelligentChnStatusExt"].size(), 6u);
    EXPECT_EQ(v["VersFlag"].asUInt(), 7u);
    EXPECT_TRUE(v["OldVer"].asBool());
    EXPECT_EQ(v["AlarmSwitch"].asUInt(), 9u);
    // The raw status bytes are also kept in the device's tables, at the same offsets as in the
    // block.
    EXPECT_EQ(dvr.tables.allStatus[332], 7);
}

}  // namespace
