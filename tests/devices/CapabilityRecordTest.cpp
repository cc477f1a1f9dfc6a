// The capability and status record: filling at login, channel lists and status reports, the
// JSON alarm tracking with its 36-s rule, and the capability checks.
#include "RecordSignals.h"

#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "settings/BvAppSettings.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

const DateTime kNoTime{};

// The edition flags the checks read, set for one test and cleared after it.
class EditionScope
{
public:
    explicit EditionScope(int flag) : m_flag(flag) { BvAppSettings::instance()->edition[flag] = true; }
    ~EditionScope() { BvAppSettings::instance()->edition[m_flag] = false; }

private:
    int m_flag;
};

}  // namespace

TEST(CapabilityRecord, LoginReplySetsChannelsAndModelFlags)
{
    struct Case
    {
        int devType;
        QJsonObject reply;
        int expectedState;  // chnState of every channel record
    } cases[] = {
        {1, {{"ChannelNum", 4}, {"AnalogChNum", 4}}, 2},
        {1, {{"ChannelNum", 4}, {"AnalogChNum", 2}}, 0},
        {4, {{"ChannelNum", 4}}, 2},
    };
    for (Case &c : cases) {
        BvDevParamWrap w;
        w.init(c.devType, c.reply, 0, false);
        ASSERT_EQ(w.channelCount(), 4);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(w.getChState(ch), c.expectedState);
    }

    BvDevParamWrap battery;
    QJsonObject r1{{"HighType", 0x42760305}, {"LowType", 0x2120900}};
    battery.init(4, r1, 0, false);
    EXPECT_TRUE(battery.m_isLowType2120900 && battery.isWirelessDev() && battery.isWirelessBattery());

    BvDevParamWrap anyHigh;
    QJsonObject r2{{"HighType", 7}, {"LowType", 0x3000000}};
    anyHigh.init(4, r2, 0, false);
    EXPECT_TRUE(anyHigh.isWirelessDev());
    EXPECT_FALSE(anyHigh.isNormalWireless() || anyHigh.isWirelessBattery());

    BvDevParamWrap mains;
    QJsonObject r3{{"HighType", 0x4276030A}, {"LowType", 0x71E0100}};
    mains.init(4, r3, 0, false);
    EXPECT_TRUE(mains.isNormalWireless());
    EXPECT_FALSE(mains.isWirelessDev());

    for (int alarmIn : {0, 1, 16, 17}) {
        BvDevParamWrap w;
        QJsonObject r{{"AlarmInNum", alarmIn}};
        w.init(3, r, 0, false);
        EXPECT_EQ(w.m_alarmInValid, alarmIn >= 1 && alarmIn <= 16) << alarmIn;
    }

    struct Sub
    {
        QJsonObject reply;
        bool expected;
    } subs[] = {{{{"PageControl", 0x800}}, true}, {{{"PageControl", 0}}, false}, {{}, true}};
    for (Sub &s : subs) {
        BvDevParamWrap w;
        w.init(3, s.reply, 0, false);
        EXPECT_EQ(w.isSupportSubstreamType(), s.expected);
    }
}

TEST(CapabilityRecord, ChannelStatusBeforeLoginIsKeptForTheNextLogin)
{
    BvDevParamWrap w;
    RecordSignals sig(w);
    w.setChStatus(R"([{"online":4},{"online":0}])");
    EXPECT_EQ(sig.take(), QStringList{"chstate -1 0"});
    QJsonObject r{{"ChannelNum", 2}};
    w.init(3, r, 0, false);
    EXPECT_EQ(sig.take(), QStringList{"chstate -1 0"});
    EXPECT_EQ(w.getChState(0), 3);
    EXPECT_EQ(w.getChState(1), -1);

    w.setChStatus("not json");
    EXPECT_EQ(sig.take(), QStringList{"chstate -1 0"});
    EXPECT_EQ(w.getChState(0), 3);
}

// An ONVIF camera of several sources says per channel whether it can move.
TEST(CapabilityRecord, ChannelStatusCarriesThePtzOfEachChannel)
{
    BvDevParamWrap w;
    QJsonObject r{{"ChannelNum", 4}};
    w.init(3, r, 0, false);
    w.setChStatus(R"([{"online":1},{"online":1,"ptz":1},{"online":0,"ptz":0},{"online":1}])");
    EXPECT_EQ(w.getChState(1), 2);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(w.isSupportPTZCtrForCh(quint64(ch)), ch == 1) << ch;
}

TEST(CapabilityRecord, HttpChannelListSetsStatesAndAbilities)
{
    BvDevParamWrap w;
    QJsonObject r{{"ChannelNum", 3}};
    w.init(3, r, 0, true);
    const QJsonObject list{
        {"result", "success"},
        {"data", QJsonObject{{"channel_param",
                              QJsonObject{{"items", QJsonArray{
                                               QJsonObject{{"connect_status", "Online"},
                                                           {"ability", QJsonArray{"substream", "ptz"}}},
                                               QJsonObject{{"connect_status", "Sleep"},
                                                           {"ability", QJsonArray{"MainstreamSubstream"}}},
                                               QJsonObject{{"connect_status", "NotConfigured"}},
                                               QJsonObject{{"connect_status", "Online"}},
                                           }}}}}}};
    RecordSignals sig(w);
    w.initChnStatus(list);
    EXPECT_EQ(sig.take(), QStringList{"chstate -1 0"});
    EXPECT_EQ(w.getChState(0), 2);
    EXPECT_EQ(w.getChState(1), 6);
    EXPECT_EQ(w.getChState(2), -1);
    EXPECT_EQ(w.channel(0)->abSubstream, 1);
    EXPECT_EQ(w.channel(0)->abPtz, 0) << "Ptz matches case";
    EXPECT_EQ(w.channel(1)->abMainstream, 1);
    EXPECT_EQ(w.channel(1)->abSubstream, 0) << "only the first matching test sets a flag";

    w.initChnStatus(QJsonObject{{"result", "fail"}});
    EXPECT_TRUE(sig.take().isEmpty());
}

TEST(CapabilityRecord, DataTimeText)
{
    DateTime t;
    t.year = 2024;
    t.month = 3;
    t.day = 5;
    t.hour = 7;
    t.minute = 8;
    t.second = 9;
    EXPECT_EQ(BvDevParamWrap::getDataTime(t), "03-05-2024 07:08:09");
    EXPECT_EQ(BvDevParamWrap::getDataTime(kNoTime), "");
}

// JSON alarm tracking, with a clock of the test's own.
class AlarmTracking : public ::testing::Test
{
protected:
    void login(int devType, int factoryType, int channels)
    {
        QJsonObject r{{"ChannelNum", channels}};
        w.init(devType, r, factoryType, factoryType == 0);
        w.m_alarmTimer.stop();  // ticks are driven by hand
    }

    QDateTime clock{QDate(2024, 3, 5), QTime(7, 8, 0)};
    BvDevParamWrap w;
    RecordSignals sig{w};

    void SetUp() override { w.setClock([this] { return clock; }); }
};

TEST_F(AlarmTracking, StatusReportStartsEachTimeAndEndsOnlyRemembered)
{
    login(3, 0, 2);
    sig.take();
    const QString t = QStringLiteral("2024-03-05 07:08:00");
    const QStringList start{"pic 0 191 1 " + t, "alarm 0 191 1 " + t, "chstate -1 1"};
    w.setAlarmStatus(R"([{"motion":1}])");
    EXPECT_EQ(sig.take(), start);
    w.setAlarmStatus(R"([{"motion":1}])");
    EXPECT_EQ(sig.take(), start);
    w.setAlarmStatus(R"([{"motion":0}])");
    EXPECT_EQ(sig.take(), (QStringList{"pic 0 191 0 " + t, "alarm 0 191 0 " + t, "chstate -1 1"}));
    w.setAlarmStatus(R"([{"motion":0}])");
    EXPECT_EQ(sig.take(), QStringList{"chstate -1 1"});

    w.setAlarmStatus(R"([{"motion":1,"pir":1}])");
    EXPECT_EQ(sig.take().filter("alarm"),
              (QStringList{"alarm 0 187 1 " + t, "alarm 0 191 1 " + t}));

    w.setAlarmStatus(R"([{"hdd":2}])");
    EXPECT_TRUE(sig.take().contains("hdddevice"));
    w.setAlarmStatus(R"([{"hdd":1}, {}, {"motion":1}])");
    EXPECT_EQ(sig.take().filter("hdddevice").size(), 0);
    EXPECT_EQ(w.channel(1)->mdState, 0);
}

TEST_F(AlarmTracking, IpcRecordStateFollowsAlarmValueTwo)
{
    for (int devType : {4, 3}) {
        BvDevParamWrap r;
        QJsonObject reply{{"ChannelNum", 1}};
        r.init(devType, reply, 0, true);
        r.setAlarmStatus(R"([{"io":2,"record":1}])");
        EXPECT_EQ(r.getRecordState(0), devType == 4 ? 2 : 1);
    }
}

TEST_F(AlarmTracking, OtherVendorAlarmEndsAfter36SecondsWithoutRepeat)
{
    login(3, 3, 2);
    sig.take();
    const char *report = R"([{"Channel":1,"Status":1,"AlarmTime":"03-05-2024 07:08:09"}])";
    w.devAlaramProcess("MsgMotionAlarm", report);
    EXPECT_EQ(sig.take(), (QStringList{"pic 1 191 1 2024-03-05 07:08:09", "alarm 1 191 1 2024-03-05 07:08:09"}));

    clock = clock.addSecs(35);
    w.onAlarmTimer();
    EXPECT_TRUE(sig.take().isEmpty()) << "35 s is not stale";
    clock = clock.addSecs(1);
    w.onAlarmTimer();
    EXPECT_EQ(sig.take(), (QStringList{"pic 1 191 0 2024-03-05 07:08:45", "alarm 1 191 0 2024-03-05 07:08:45"}));
    w.onAlarmTimer();
    EXPECT_TRUE(sig.take().isEmpty());

    // Repeated every 10 s the alarm stays and starts each time.
    for (int i = 0; i < 5; ++i) {
        w.devAlaramProcess("MsgMotionAlarm", report);
        clock = clock.addSecs(10);
        w.onAlarmTimer();
    }
    EXPECT_EQ(sig.take().filter(QRegularExpression("^alarm .* 0 ")).size(), 0);

    w.devAlaramProcess("MsgPirAlarm", report);
    w.devAlaramProcess("MsgIOAlarm", R"([{"Channel":0,"Status":0,"AlarmTime":"x"}])");
    EXPECT_TRUE(sig.take().isEmpty());

    w.devAlaramProcess("MsgVLossAlarm", R"([{"Channel":0,"Status":1,"AlarmTime":"bad"}])");
    EXPECT_EQ(sig.take(), (QStringList{"pic 0 189 1 0000-00-00 00:00:00", "alarm 0 189 1 0000-00-00 00:00:00"}));
    EXPECT_EQ(w.channel(0)->vlossState, 1);

    w.devAlaramProcess("MsgMotionAlarm", R"([{"Channel":9,"Status":1,"AlarmTime":"03-05-2024 07:08:09"}])");
    EXPECT_EQ(sig.take(), QStringList{"pic 9 191 1 2024-03-05 07:08:09"}) << "no record for channel 9";
}

// Capability checks as tables: a login reply, the device kind, and what the checks answer.
struct CheckCase
{
    const char *name;
    int devType;
    int factoryType;
    bool httpApi;
    QJsonObject reply;
    int edition;  // 0 none
    std::function<bool(const BvDevParamWrap &)> check;
    bool expected;
};

class CapabilityChecks : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(CapabilityChecks, Answer)
{
    const CheckCase &c = GetParam();
    std::unique_ptr<EditionScope> edition;
    if (c.edition)
        edition = std::make_unique<EditionScope>(c.edition);
    BvDevParamWrap w;
    QJsonObject reply = c.reply;
    w.init(c.devType, reply, c.factoryType, c.httpApi);
    EXPECT_EQ(c.check(w), c.expected) << c.name;
}

const int kTarvo = EditionFlag::kTarvo;
const int kMelko = EditionFlag::kMelko;
using W = const BvDevParamWrap &;

const CheckCase kChecks[] = {
    {"bit6 face alarm", 3, 0, false, {{"ControlBitArray", QJsonArray{64}}}, 0, [](W w) { return w.isSupportFaceAlarm(); }, true},
    {"bit6 not face op", 3, 0, false, {{"ControlBitArray", QJsonArray{64}}}, 0, [](W w) { return w.isSupportFaceOperator(); }, false},
    {"one element no hv", 3, 0, false, {{"ControlBitArray", QJsonArray{64}}}, 0, [](W w) { return w.isSupportHumanVehicle(); }, false},
    {"bit139 person", 3, 0, false, {{"ControlBitArray", QJsonArray{0, 0, 0, 0, 0x800}}}, 0, [](W w) { return w.isSupportPerson(); }, true},
    {"bit160 missing", 3, 0, false, {{"ControlBitArray", QJsonArray{0, 0, 0, 0, 0x800}}}, 0, [](W w) { return w.isContentedControlBit(4, 160); }, false},
    {"ControlBit 40", 3, 0, false, {{"ControlBit", -1}}, 0, [](W w) { return w.isContentedControlBit(0, 40); }, false},
    {"which 7", 3, 0, false, {{"ControlBit", -1}}, 0, [](W w) { return w.isContentedControlBit(7, 0); }, false},
    {"0700 turns off face", 3, 0, true, {{"support_face_config", true}, {"HighType", 0x42760700}}, 0, [](W w) { return w.isSupportFaceAlarm() || w.isSupportFaceOperator() || w.isSupportHumanVehicle(); }, false},
    {"tarvo http upgrade", 3, 0, false, {}, kTarvo, [](W w) { return w.isSupportHttpUpgrade(); }, true},
    {"http upgrade bit25", 3, 0, false, {{"ControlBit", 1 << 25}}, 0, [](W w) { return w.isSupportHttpUpgrade(); }, true},
    {"no http upgrade", 3, 0, false, {}, 0, [](W w) { return w.isSupportHttpUpgrade(); }, false},
    {"tarvo nvr pir bit5", 3, 0, false, {{"PageControl2", 1 << 5}}, kTarvo, [](W w) { return w.isSupportPir(); }, true},
    {"tarvo nvr 3120101 pir bit12", 3, 0, false, {{"PageControl2", 1 << 5}, {"HighType", 0x42760305}, {"LowType", 0x3120101}}, kTarvo, [](W w) { return w.isSupportPir(); }, false},
    {"melko pir bit5", 4, 0, false, {{"PageControl2", 1 << 5}}, kMelko, [](W w) { return w.isSupportPir(); }, true},
    {"plain pir bit12", 3, 0, false, {{"PageControl2", 1 << 5}}, 0, [](W w) { return w.isSupportPir(); }, false},
    {"DVR 8/8 no digital", 1, 0, false, {{"ChannelNum", 8}, {"AnalogChNum", 8}}, 0, [](W w) { return w.isDigtalChannel(7); }, false},
    {"NVR 8/0 digital", 3, 0, false, {{"ChannelNum", 8}, {"AnalogChNum", 0}}, 0, [](W w) { return w.isDigtalChannel(0); }, true},
    {"-1 digital", 1, 0, false, {{"ChannelNum", 8}, {"AnalogChNum", 4}}, 0, [](W w) { return w.isDigtalChannel(-1); }, true},
    {"talk analog ch1 beyond audio", 1, 0, false, {{"ChannelNum", 8}, {"AnalogChNum", 4}, {"TalkMode", 4}, {"AudioNum", 1}}, 0, [](W w) { return w.isSupportChannelTalk(1); }, false},
    {"talk analog ch0", 1, 0, false, {{"ChannelNum", 8}, {"AnalogChNum", 4}, {"TalkMode", 4}, {"AudioNum", 1}}, 0, [](W w) { return w.isSupportChannelTalk(0); }, true},
    {"limit main stream", 3, 0, false, {{"PreviewNum", 0}, {"ChannelNum", 16}}, 0, [](W w) { int n = 0; return !w.isLimitPreviewMainStream(n) && n == 16; }, true},
    {"limit preview num", 3, 0, false, {{"PreviewNum", 4}, {"ChannelNum", 16}}, 0, [](W w) { int n = 0; return w.isLimitPreviewMainStream(n) && n == 4; }, true},
    {"hd sd off outside tarvo", 6, 0, false, {}, 0, [](W w) { return w.isUseHDAndSD(); }, false},
    {"hd sd tarvo dvr6", 6, 0, false, {}, kTarvo, [](W w) { return w.isUseHDAndSD(); }, true},
    {"hd sd tarvo excluded", 6, 0, false, {{"HighType", 0x42760605}, {"LowType", 0x120900}}, kTarvo, [](W w) { return w.isUseHDAndSD(); }, false},
    {"hd sd tarvo nvr", 3, 0, false, {}, kTarvo, [](W w) { return w.isUseHDAndSD(); }, false},
    {"W9163 no io", 4, 0, true, {{"ProductName", "W9163"}}, 0, [](W w) { return w.isSupportIOAlarm(); }, false},
    {"no alarm in no digital bit9", 3, 0, false, {{"AlarmInNum", 0}, {"ChannelNum", 2}}, 0, [](W w) { return w.isSupportIOAlarm(); }, false},
    {"onvif Floodlight spelled wrong", 4, 3, false, {}, 0, [](W w) { const_cast<BvDevParamWrap &>(w).m_onvifAbilities = QJsonArray{"Floodlight"}; return w.isSupportLightSetting(0); }, false},
    {"onvif FloodLight", 4, 3, false, {}, 0, [](W w) { const_cast<BvDevParamWrap &>(w).m_onvifAbilities = QJsonArray{"FloodLight"}; return w.isSupportLightSetting(0); }, true},
    {"states without record", 3, 0, false, {{"ChannelNum", 2}}, 0, [](W w) { return w.getChState(-1) == -1 && w.getChState(2) == -1 && w.getRecordState(2) == -1; }, true},
    {"rec flag 190", 3, 0, false, {{"ChannelNum", 2}}, 0, [](W w) { return w.getRecFlag(0, 190); }, false},
    {"ftp upgrade admin", 3, 0, false, {{"RemoteFtpUpgradeSupport", 1}, {"ISAdmin", 1}}, 0, [](W w) { return w.isSupportFtpUpgrade(); }, true},
    {"ftp upgrade http device", 3, 0, true, {{"RemoteFtpUpgradeSupport", 1}, {"ISAdmin", 1}}, 0, [](W w) { return w.isSupportFtpUpgrade(); }, false},
    {"5MP ipc", 4, 0, false, {{"HighType", 0x42760406}, {"LowType", 0xD0000}}, 0, [](W w) { return w.is5MPIPC(); }, true},
    {"ipc mobile stream", 4, 0, false, {{"PageControl2", 1 << 6}}, 0, [](W w) { return w.isSupportMobileStream(0); }, false},
    {"tarvo red blue P735T4", 3, 0, false, {{"ProductName", "P735T4"}}, kTarvo, [](W w) { return w.isSupportRedBlueLight(0); }, false},
};

INSTANTIATE_TEST_SUITE_P(Table, CapabilityChecks, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<CheckCase> &info) {
                             std::string n = std::to_string(info.index) + "_" + info.param.name;
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(CapabilityChecksTalk, TalkModeOfPrivateProtocolIpc)
{
    BvDevParamWrap w;
    QJsonObject r{{"ChannelNum", 1}, {"TalkMode", 2}};
    w.init(4, r, 0, false);
    int mode = -1;
    EXPECT_EQ(w.getDevTalkMode(mode, 0), "full duplex");
    EXPECT_EQ(mode, 2);

    BvDevParamWrap old;
    QJsonObject r3{{"ChannelNum", 1}, {"TalkMode", 3}};
    old.init(4, r3, 0, false);
    EXPECT_EQ(old.getDevTalkMode(mode, 0), "old mode");
    EXPECT_EQ(mode, 3);

    BvDevParamWrap http;
    QJsonObject rh{{"ChannelNum", 1}};
    http.init(3, rh, 0, true);
    EXPECT_EQ(http.getDevTalkMode(mode, -1), "old mode");
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(http.getDevTalkMode(mode, 0), "half duplex");
    EXPECT_EQ(mode, 1);
}

TEST(CapabilityChecksTalk, DevTypeIsReadAsWhole64BitNumber)
{
    EditionScope tarvo(EditionFlag::kTarvo);
    // 0x4276060900140500 does not fit a double's 53 bits; the text is read whole.
    const QByteArray text = R"({"DevType":4789021889480885504,"ChannelNum":16})";
    QJsonObject r{{"ChannelNum", 16}};
    BvDevParamWrap w;
    w.init(3, r, 0, false, text);
    int count = 0;
    EXPECT_TRUE(w.isLimitPreviewMainStream(count));
    EXPECT_EQ(count, 8);
}

// The stream a new channel starts on: the setting, then a battery camera's main stream, then
// the relay edition's rules (4K, the W9163 model and relay mode).
TEST(CapabilityRecord, NewChannelsStartOnTheStreamTheirDeviceAllows)
{
    const struct
    {
        int defaultStream;
        bool edition2, wrap, k4;
        const char *model;
        int relay;
        int battery, plain;  // the stream of channel 0 (battery powered) and channel 1
    } cases[] = {
        {1, false, true, false, "", 0, 0, 1},       // the setting, but a battery camera keeps its main stream
        {1, false, false, false, "", 0, 1, 1},      // no capability record: nothing known of batteries
        {0, false, true, true, "", 1, 0, 0},        // 4K and relay mean nothing without the edition
        {1, true, true, true, "X1", 0, 0, 0},       // the edition: every model but one on the main stream
        {0, true, true, false, "W9163", 1, 1, 1},   // that model in relay mode on the sub stream
        {0, true, true, true, "W9163", 0, 1, 1},    // ... or when it is a 4K device
        {0, true, true, false, "W9163", 0, 0, 0},
        {0, true, false, false, "", 1, 1, 1},       // no record: relay mode alone decides
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.defaultStream << c.edition2 << c.wrap << c.k4 << c.model << c.relay);
        bvtest::DeviceTestServices &s = bvtest::deviceServices();
        s.useSettings();
        s.loginTypeFn = [] { return 1; };
        s.liveDefaultStreamFn = [&c] { return c.defaultStream; };
        s.editionFlagFn = [&c](int flag) { return flag == 2 && c.edition2; };
        DeviceIteminfo device(false, nullptr);
        DeviceIteminfo *d = &device;
        BvDevParamWrap wrap;
        if (c.wrap) {
            for (int battery : {1, 0}) {
                auto *rec = new ChnStatusInfo();
                rec->wirelessIpcType = uint8_t(battery);
                wrap.m_chnStatus.append(rec);
            }
            wrap.m_is4KType = c.k4;
            wrap.m_DeviceNameType = QLatin1String(c.model);
            d->m_pParamWrap = &wrap;
        }
        d->m_nRelayMode = c.relay;
        d->updateGroupChannels(2, 0);
        ASSERT_EQ(d->m_ownChannels.size(), 2);
        EXPECT_EQ(d->m_ownChannels[0]->m_streamType, quint64(c.battery));
        EXPECT_EQ(d->m_ownChannels[1]->m_streamType, quint64(c.plain));
        d->m_pParamWrap = nullptr;
    }
    bvtest::resetDeviceServices();
}
