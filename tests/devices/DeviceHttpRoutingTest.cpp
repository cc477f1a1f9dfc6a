// The device object's own HTTP API work: the routing table of answers by request index, and
// against the simulator the channel names (read and written over HTTP and HTTPS), the switch
// clock and the firmware check found at login.
#include "common/WebLogin.h"
#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceHttpClient.h"
#include "devices/httpObj.h"
#include "comm/BvDevParamWrap.h"
#include "model/bvChannelData.h"

#include "net/DevSim.h"

#include <QDialog>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What each routed index reaches: the signal's name, or "" when it is dropped.
struct RouteCase
{
    int index;
    const char *signal;
};

const RouteCase kRouteCases[] = {
    {1, "sendHttpObjSigConfig"},      {7, "sendHttpObjSigConfig"},     {9, "sendHttpObjSigAlarmWidget"},
    {74, "sendHttpObjSigSetupWidget"}, {77, "sendHttpObjSigSceneCountWidget"}, {79, "sendHttpObjSigCognition"},
    {84, "sendHttpObjSigChangeGroup"}, {88, "sendHttpObjSigCognition"}, {93, "sendHttpObjSigAISceneCC"},
    {97, "sendHttpObjSigPreviewPTZ"}, {114, "sendHttpObjSigVideoSetting"}, {121, "sendHttpObjSigAISceneCC"},
    {126, ""},                        {129, "sendHttpObjSigPreviewPTZ"}, {141, "sendGetPreviewTime"},
    {161, "sendSwitchRemoteSetting"}, {163, ""},                       {165, ""},
    {166, ""},                        {179, "sendSwitchRemoteSetting"}, {181, "sendSwitchStatusInfo"},
    {183, "sendHttpObjSigPreviewManualAlarm"}, {184, ""},              {999, ""},
    {1000, "sendGetPreviewTimeSeq"},  {-1, ""},
};

const char *const kRouteSignals[] = {
    "sendHttpObjSigConfig", "sendHttpObjSigAlarmWidget", "sendHttpObjSigSetupWidget",
    "sendHttpObjSigSceneCountWidget", "sendHttpObjSigCognition", "sendHttpObjSigChangeGroup",
    "sendHttpObjSigAISceneCC", "sendHttpObjSigPreviewPTZ", "sendHttpObjSigVideoSetting",
    "sendHttpObjSigPreviewManualAlarm", "sendGetPreviewTime", "sendSwitchRemoteSetting",
    "sendSwitchStatusInfo", "sendGetPreviewTimeSeq", "sendGetReordDevTime",
};


// A device object logged in over the simulator's HTTP API (web mode 0 or 1).
class WebDevice
{
public:
    ~WebDevice()
    {
        if (device.m_IsHttps == 1)
            DeviceCertPins::instance().forget(QStringLiteral("127.0.0.1:%1").arg(device.m_HttpPort));
    }

    bool start(QStringList args, bool tls)
    {
        args << "--http-api" << "on" << (tls ? "--https-port" : "--http-port") << "0";
        if (!sim.start(args))
            return false;
        static const QRegularExpression re("devsim https? on 127\\.0\\.0\\.1:(\\d+)");
        for (const QString &l : sim.lines())
            if (re.match(l).hasMatch())
                device.m_HttpPort = re.match(l).captured(1).toInt();
        device.m_strHttpIp = device.Address = "127.0.0.1";
        device.m_IsHttps = tls ? 1 : 0;
        device.DevType = 3;
        device.CreateConnection();
        return device.m_HttpPort && bvtest::webLogin(device.getUrl(), device.m_strCookie, device.m_Httptoken);
    }

    bvtest::DevSim sim;
    DeviceIteminfo device;
};

class SingleDeviceLogin
{
public:
    SingleDeviceLogin()
    {
        bvtest::deviceServices().loginTypeFn = [] { return 1; };
        bvtest::deviceServices().useSettings();
    }
    ~SingleDeviceLogin() { bvtest::deviceServices().loginTypeFn = nullptr; }
};

}  // namespace

TEST(DeviceHttpRouting, EveryIndexReachesItsFamilyOrNobody)
{
    DeviceIteminfo d;
    d.CreateConnection();
    for (const RouteCase &c : kRouteCases) {
        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
        for (const char *name : kRouteSignals) {
            const QMetaObject *mo = d.metaObject();
            for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
                const QMetaMethod m = mo->method(i);
                if (m.methodType() == QMetaMethod::Signal && m.name() == name)
                    spies.emplace_back(QString::fromLatin1(name), std::make_unique<QSignalSpy>(&d, m));
            }
        }
        d.recHttpResp(c.index, QJsonObject{{"result", "success"}}, 0);
        QStringList fired;
        for (auto &s : spies)
            if (s.second->count())
                fired << s.first;
        EXPECT_EQ(fired, c.signal[0] ? QStringList{c.signal} : QStringList{}) << "index " << c.index;
    }
}

TEST(DeviceHttpRouting, OsdIndexesGoToThePageWhileItIsMarked)
{
    DeviceIteminfo d;
    d.CreateConnection();
    QSignalSpy info(&d, &DeviceIteminfo::SendOSDChannelInfo);
    QSignalSpy res(&d, &DeviceIteminfo::SendOSDChannelRes);
    d.m_osdInfoRequested = true;
    d.m_bChNameFromDev = true;
    d.recHttpResp(94, QJsonObject(), 0);
    EXPECT_EQ(info.count(), 1);
    EXPECT_FALSE(d.m_osdInfoRequested);
    EXPECT_TRUE(d.m_bChNameFromDev);
    d.recHttpResp(95, QJsonObject(), 0);
    EXPECT_EQ(res.count(), 0);

    QSignalSpy withParam(&d, QOverload<int, QJsonObject, int, qlonglong>::of(&DeviceIteminfo::sendGetPreviewTime));
    QSignalSpy recordTime(&d, &DeviceIteminfo::sendGetReordDevTime);
    d.recHttpRespWithParam(141, QJsonObject(), 0, 7);
    d.recHttpRespWithParam(165, QJsonObject(), 0, 8);
    d.recHttpRespWithParam(142, QJsonObject(), 0, 9);
    EXPECT_EQ(withParam.count(), 1);
    EXPECT_EQ(recordTime.count(), 1);
}

TEST(DeviceHttpNames, ReadAndWrittenInBothWebModes)
{
    SingleDeviceLogin single;
    for (bool tls : {false, true}) {
        WebDevice w;
        ASSERT_TRUE(w.start({"--web-channels", "2"}, tls));
        bvChannelData ch0, ch1;
        ch0.m_chNo = 0;
        ch1.m_chNo = 1;
        w.device.m_ownChannels = {&ch0, &ch1};

        w.device.queryChName(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ch1.itemName() == "Camera 2"; }, 10000)) << tls;
        EXPECT_EQ(ch0.itemName(), "Camera 1");

        QSignalSpy written(&w.device, &DeviceIteminfo::SendOSDChannelRes);
        ch0.setTreeItemName("Gate");
        w.device.m_renameChannels = {&ch0};
        w.device.queryChName(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return written.count() == 1; }, 10000)) << tls;
        EXPECT_EQ(w.sim.count("web-osd-set", "names=CH1=Gate,CH2=Camera_2"), 1);
        EXPECT_EQ(written.at(0).at(0).toJsonObject().value("result").toString(), "success");
    }
}

TEST(DeviceHttpSwitchClock, SetOnlyFromSixtyOneSecondsApart)
{
    DeviceIteminfo d;
    d.m_IsHttps = 2;  // nothing is sent: the test reads what would be
    d.CreateConnection();
    struct Case
    {
        int offset;
        const char *format;
        const char *formatName;
        bool set;
    } cases[] = {
        {-61, "yyyy-MM-dd", "YYYY-MM-DD", true}, {-60, "yyyy-MM-dd", "YYYY-MM-DD", false},
        {61, "dd/MM/yyyy", "DD/MM/YYYY", true},  {-3600, "MM/dd/yyyy", "other", true},
    };
    for (const Case &c : cases) {
        // Whole seconds, so that the difference the device object computes is exact enough.
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime base = c.offset < 0 ? now.addMSecs(-now.time().msec()) : now.addMSecs(1000 - now.time().msec());
        const QDateTime sw = base.addSecs(c.offset);
        QSignalSpy none(&d, &DeviceIteminfo::sendSwitchRemoteSetting);
        d.m_IsHttps = 0;
        d.m_strHttpIp = "127.0.0.1";
        d.m_HttpPort = 1;
        const int before = d.http()->pendingCount();
        d.recHttpResp(162,
                      QJsonObject{{"result", "success"},
                                  {"data", QJsonObject{{"date_format", c.formatName},
                                                       {"date", sw.date().toString(c.format)},
                                                       {"time", sw.time().toString("hh:mm:ss")}}}},
                      0);
        EXPECT_EQ(d.http()->pendingCount() - before, c.set ? 1 : 0) << c.offset;
        d.http()->ClearAllHttp();
    }
}

TEST(DeviceHttpSwitchClock, SimulatorClockAnHourBehindIsSet)
{
    WebDevice w;
    ASSERT_TRUE(w.start({"--web-switch-offset", "-3600", "--web-date-format", "MM/DD/YYYY"}, false));
    w.device.http()->postAPI("/API/switch/SystemConfig/DateTime/Get", QJsonObject(), 162, 20, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.sim.count("web-switch-time-set") == 1; }, 10000));
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    EXPECT_EQ(w.sim.count("web-switch-time-set", "date=" + today), 1);
}

TEST(DeviceHttpUpgrade, NewerFirmwareFoundAtLoginIsShownWithoutAskingAgain)
{
    QList<QDialog *> shown;
    bvtest::deviceServices().useShell();
    bvtest::deviceServices().runModalFn = [&](QWidget *w) {
        shown.append(qobject_cast<QDialog *>(w));
        return 0;
    };
    WebDevice w;
    ASSERT_TRUE(w.start({"--web-firmware", "V1.0.0", "--web-firmware-new", "V2.0.0"}, false));
    w.device.getUpgrade()->setAutoCheck(true);
    w.device.checkUpgradeDevice();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.device.m_nUpgradeState == 1; }, 10000));
    EXPECT_TRUE(shown.isEmpty()) << "the automatic check only remembers";
    EXPECT_EQ(w.sim.count("web-upgrade-check"), 1);

    EXPECT_TRUE(w.device.ishasUpgrade());
    ASSERT_EQ(shown.size(), 1) << "the remembered offer is shown at once";
    EXPECT_EQ(w.device.m_nUpgradeState, 2);
    QTest::qWait(200);
    EXPECT_EQ(w.sim.count("web-upgrade-check"), 1) << "without asking the device again";
    EXPECT_FALSE(w.device.ishasUpgrade()) << "a second press starts a new check";
    bvtest::deviceServices().runModalFn = nullptr;
}

TEST(DeviceHttpUpgrade, SameVersionsFoundAtLoginLeaveNothingToShow)
{
    DeviceIteminfo d;
    d.CreateConnection();
    d.getUpgrade()->setAutoCheck(true);
    QByteArray block(1056, 0);
    qstrcpy(block.data(), "V1.0");
    qstrcpy(block.data() + 8, "V1.0");
    d.m_pParamWrap->inputStrcut(615, block.constData(), block.size());
    EXPECT_EQ(d.m_nUpgradeState, 2);
    EXPECT_FALSE(d.ishasUpgrade());
}
