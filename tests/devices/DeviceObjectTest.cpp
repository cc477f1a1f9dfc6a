// The device object against the device simulator over loopback: the login status table
// (refusals log out at once; a lost connection takes the device offline once per outage, with
// the offline alarm at the third "close" in a row and its end at the next success), and the
// channel rows of a login (added, analog ones named "%1_%2", shrunk by a smaller count).
#include "BuildPaths.h"
#include "DeviceObjectFixture.h"

#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "tree/BvEquipmentModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>

using bvtest::DevSim;
using namespace device_object_test;

TEST_F(DeviceObjectTest, RefusalsSetTheirCodeAndLogOutSoReconnectionStops)
{
    const struct
    {
        QStringList args;
        const char *password;
        int code;
    } cases[] = {
        {{"--mode", "4"}, "wrong", 5},                          // user or password error
        {{"--no-srp", "--refuse-login", "66"}, "123456", 8},    // max user
        {{"--mode", "2", "--refuse-login", "14"}, "123456", 9}, // user disabled
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        DevSim sim;
        ASSERT_TRUE(sim.start(c.args));
        DeviceIteminfo *d = device(sim.port(), QString::fromLatin1(c.password));
        QSignalSpy status(d, &DeviceIteminfo::sendConnectStatus);
        d->login(false, true);
        ASSERT_NE(d->conn(), nullptr);
        ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == c.code; })) << d->m_nLoginStatus;
        EXPECT_EQ(d->conn(), nullptr) << "a refused device keeps reconnecting";
        EXPECT_FALSE(d->m_bLogined);
        EXPECT_FALSE(d->isOnlineDev());
        EXPECT_EQ(d->m_nConnectFlag, 1);
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.last().at(0).toInt(), c.code);
        EXPECT_FALSE(alarms.contains(qMakePair(17, 1))) << "never online, so no offline alarm";
    }
}

// After a logout, the next login of the same object is a new attempt: its refusal is reported
// as a first login, so a login dialog waiting on it hears it.
TEST_F(DeviceObjectTest, ALoginAfterALogoutReportsItsStatusesAsANewAttempt)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--mode", "4"}));
    DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"));
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1; })) << d->m_nLoginStatus;
    d->logout(false);
    d->Password = QStringLiteral("wrong");
    QSignalSpy status(d, &DeviceIteminfo::sendConnectStatus);
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return !status.isEmpty() && status.last().at(0).toInt() == 5; }));
    EXPECT_FALSE(status.last().at(1).toBool());
}

TEST_F(DeviceObjectTest, LostConnectionGoesOfflineOnceAlarmsAtTheThirdCloseAndEndsAtTheNextSuccess)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    const quint16 port = sim.port();
    DeviceIteminfo *d = device(port, QStringLiteral("123456"), 2);
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1; })) << d->m_nLoginStatus;
    EXPECT_TRUE(d->m_bLogined);
    EXPECT_EQ(d->m_nConnectFlag, 0);
    EXPECT_EQ(d->m_strMac, QStringLiteral("02-00-00-00-00-01"));
    EXPECT_EQ(alarms, (QList<QPair<int, int>>{{17, 0}}));
    EXPECT_GE(tree.online, 1);
    EXPECT_EQ(tree.counts, QList<int>()) << "same channel count: no channel change";

    sim.stop();
    ASSERT_TRUE(waitFor([&] { return alarms.contains(qMakePair(17, 1)); }, 30000));
    EXPECT_EQ(d->m_nLoginStatus, 2);
    EXPECT_FALSE(d->m_bLogined);
    EXPECT_NE(d->conn(), nullptr) << "a lost connection keeps reconnecting";
    // Keep it down a little longer: more closes come, still one offline update and one alarm.
    bvtest::waitUntil([] { return false; }, 1500);
    EXPECT_EQ(tree.offline, 1);
    EXPECT_EQ(alarms.count(qMakePair(17, 1)), 1);

    DevSim again;
    ASSERT_TRUE(again.start({"--channels", "2", "--port", QString::number(port)}));
    const int onlineBefore = tree.online;
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1; }, 30000)) << d->m_nLoginStatus;
    EXPECT_EQ(alarms.last(), qMakePair(17, 0));
    EXPECT_GT(tree.online, onlineBefore) << "the channels came back online";
    EXPECT_EQ(tree.offline, 1);
}

// A single-device login that was up says why it went down, in the failure look; one that never
// came up leaves the words to its login dialog.
TEST_F(DeviceObjectTest, SingleDeviceLoginSaysWhyItWentDownNotWhyItNeverCameUp)
{
    bvtest::DeviceTestServices &s = bvtest::deviceServices();
    s.loginTypeFn = [] { return 1; };
    QStringList failures;
    s.showFailureFn = [&failures](const QString &text) { failures << text; };

    DevSim refusing;
    ASSERT_TRUE(refusing.start({"--mode", "4"}));
    DeviceIteminfo *refused = device(refusing.port(), QStringLiteral("wrong"));
    refused->login(false, true);
    ASSERT_TRUE(waitFor([&] { return refused->m_nLoginStatus == 5; })) << refused->m_nLoginStatus;
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();

    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {});
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(failures.isEmpty());
    sim.stop();
    ASSERT_TRUE(waitFor([&] { return !failures.isEmpty(); }, 30000));
    EXPECT_EQ(QSet<QString>(failures.begin(), failures.end()), QSet<QString>{QStringLiteral("500")}) << "the connection was lost";
}

// A status that says why (an ONVIF camera's) keeps its reason until the next status.
TEST_F(DeviceObjectTest, AStatusKeepsTheReasonItGives)
{
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {});
    ASSERT_NE(d, nullptr);
    const struct
    {
        const char *json;
        const char *reason;
    } cases[] = {
        {R"({"status":"close","reason":"the camera has no media service"})", "the camera has no media service"},
        {R"({"status":"connecting"})", ""},
        {R"({"status":"user or password error","reason":"the camera refused the user name or password"})",
         "the camera refused the user name or password"},
    };
    for (const auto &c : cases) {
        QDevDataEvent e(DevEvent::Connect, c.json, nullptr);
        QCoreApplication::sendEvent(d, &e);
        EXPECT_EQ(d->m_loginReason, QString::fromUtf8(c.reason)) << c.json;
    }
}

TEST_F(DeviceObjectTest, LoginBuildsTheChannelRowsAndAFewerCountShrinksThem)
{
    ASSERT_TRUE(openMain());
    DeviceIteminfo *d = device(0, QStringLiteral("123456"));
    {
        DevSim sim;
        ASSERT_TRUE(sim.start({"--channels", "8", "--analog", "4"}));
        d->Port = sim.port();
        QSignalSpy changed(d, &DeviceIteminfo::updateChannelNumAndDevType);
        d->login(false, true);
        ASSERT_TRUE(waitFor([&] { return tree.rows.size() == 8; })) << tree.rows.size();
        EXPECT_EQ(d->ChannelNum, 8u);
        EXPECT_EQ(d->AnalogNum, 4u);
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_TRUE(changed.first().at(1).toBool());
        QStringList names;
        for (bvChannelData *c : qAsConst(tree.rows)) {
            names << c->itemName();
            EXPECT_NE(c->m_id, 0u) << "every channel in the tree has its row";
            EXPECT_EQ(c->m_deviceID, 7u);
            EXPECT_EQ(c->m_groupID, 70u);
        }
        EXPECT_EQ(names, (QStringList{"CH1_front", "CH2_front", "CH3_front", "CH4_front", "IP_CH1_front",
                                      "IP_CH2_front", "IP_CH3_front", "IP_CH4_front"}));
        EXPECT_EQ(baseScalar("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = 7"), QStringLiteral("8"));
        d->logout(false);
    }
    DevSim fewer;
    ASSERT_TRUE(fewer.start({"--channels", "4", "--analog", "4"}));
    d->Port = fewer.port();
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return !tree.counts.isEmpty() && tree.counts.last() == 4; }));
    EXPECT_EQ(d->ChannelNum, 4u);
    EXPECT_EQ(tree.rows.keys(), (QList<int>{0, 1, 2, 3}));
}

TEST_F(DeviceObjectTest, LoginRequestNormalisesTheAddressAndNamesTheP2PId)
{
    DeviceIteminfo *d = device(9000, QStringLiteral("pw"));
    const QJsonObject byAddress = QJsonDocument::fromJson(d->loginRequest(false, QString())).object();
    EXPECT_EQ(byAddress.value("ip or id").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(byAddress.value("p2p type").toString(), QStringLiteral("ip"));
    EXPECT_FALSE(byAddress.value("enable_http_check").toBool());
    EXPECT_TRUE(QJsonDocument::fromJson(d->loginRequest(true, QString())).object().value("enable_http_check").toBool());
    d->LoginType = 1;
    d->P2PID = QStringLiteral("ABC123");
    EXPECT_EQ(QJsonDocument::fromJson(d->loginRequest(false, QString())).object().value("ip or id").toString(),
              QStringLiteral("ABC123"));
    EXPECT_EQ(QJsonDocument::fromJson(d->loginRequest(false, "REAL9")).object().value("ip or id").toString(),
              QStringLiteral("REAL9"));
    d->FactoryType = 3;
    EXPECT_FALSE(QJsonDocument::fromJson(d->loginRequest(true, QString())).object().value("enable_http_check").toBool());
    d->Address = QStringLiteral("cam.example");
    EXPECT_EQ(d->getRealIpOrID(), QStringLiteral("cam.example"));
}

// The registry the client builds at start-up, over rows that bv-devseed wrote: every seeded
// device is loaded under its name, logs in with its channel rows, and logs out with the registry.
// (The client process itself doing the same: ClientProcess in tests/shell.)
TEST_F(DeviceObjectTest, SeededDevicesLoadLogInAndLogOutThroughTheRegistry)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2", "--devices", "2"}));
    // The second device's port comes on its own line a moment later.
    QList<quint16> ports{sim.port()};
    ASSERT_TRUE(bvtest::waitUntil([&] {
        for (const QString &l : sim.lines()) {
            const int at = l.indexOf(QLatin1String("devsim listening on 127.0.0.1:"));
            const quint16 p = at >= 0 ? quint16(l.mid(at + 30).toUInt()) : 0;
            if (p && !ports.contains(p))
                ports.append(p);
        }
        return ports.size() == 2;
    }));
    QProcess seed;
    seed.start(QStringLiteral(BV_TOOLS_DIR "/bv-devseed"),
               {"--run-folder", bvtest::runDir(), "--data-folder", paths().dataFolder, "--db-folder", paths().dbFolder,
                "--name", "gate", "--port", QString::number(ports[0]), "--port", QString::number(ports[1])});
    ASSERT_TRUE(seed.waitForFinished(30000));
    const QByteArray out = seed.readAllStandardOutput();
    ASSERT_EQ(seed.exitCode(), 0);
    EXPECT_EQ(out.count("seeded device"), 2) << out.toStdString();
    EXPECT_TRUE(out.contains("2 of 2 devices added")) << out.toStdString();
    // Only the tool's own words: the database layer's debug lines stay out of them.
    EXPECT_FALSE(seed.readAllStandardError().contains("db thread")) << "debug lines in the tool's output";

    ASSERT_TRUE(openMain());
    BvEquipmentModel registry;
    // Stands for the start-up chain: the load answers 1030 to it, then it hands the devices over.
    struct Chain : QObject
    {
        bool loaded = false;
        void customEvent(QEvent *e) override { loaded = loaded || int(e->type()) == 1030; }
    } chain;
    registry.InitData(&chain);
    ASSERT_TRUE(waitFor([&] { return chain.loaded; }));
    registry.InitListParam();
    ASSERT_EQ(registry.deviceCount(), 2);
    registry.LoginAllDevice();
    ASSERT_TRUE(waitFor([&] {
        for (DeviceIteminfo *d : registry.devices())
            if (!d->isOnlineDev())
                return false;
        return true;
    })) << "every seeded device logs in";
    QStringList names;
    for (DeviceIteminfo *d : registry.devices()) {
        names << d->Name;
        EXPECT_EQ(d->ChannelNum, 2u);
    }
    EXPECT_EQ(names, (QStringList{"gate", "gate-2"}));
    ASSERT_TRUE(waitFor([&] { return tree.owned.size() == 4; })) << "channel rows of both devices";
    EXPECT_EQ(baseScalar("SELECT COUNT(*) FROM TGroupChannel"), QStringLiteral("4"));

    registry.LogoutAllDevice();
    for (DeviceIteminfo *d : registry.devices()) {
        EXPECT_EQ(d->conn(), nullptr);
        EXPECT_EQ(d->m_nConnectFlag, 1);
    }
}

TEST_F(DeviceObjectTest, AnUnwiredObjectHasNoHttpClientAndACameraTakesItsStateFromTheLogin)
{
    DeviceIteminfo later(false);
    EXPECT_EQ(later.paramWrap(), nullptr);
    EXPECT_EQ(later.http(), nullptr);
    later.CreateConnection();
    BvDevParamWrap *wrap = later.paramWrap();
    ASSERT_NE(wrap, nullptr);
    later.CreateConnection();
    EXPECT_EQ(later.paramWrap(), wrap);

    // A camera never consults the status cache; other kinds report it (nothing known: -1).
    struct Case { int devType; bool logined; int state; } cases[] = {
        {4, true, 2}, {4, false, -1}, {3, true, -1}, {0, false, -1},
    };
    for (const Case &c : cases) {
        DeviceIteminfo d(true);
        d.DevType = c.devType;
        d.m_bLogined = c.logined;
        EXPECT_EQ(d.getChState(0), c.state) << "type " << c.devType << " logged in " << c.logined;
    }
}

// The re-login and lock paths: repeated delayed re-logins coalesce into one logout and one login,
// a virtual device's logout keeps its handle, and a lock counts its seconds down to 0 and stops.
TEST_F(DeviceObjectTest, DelayedReloginsCoalesceAVirtualLogoutKeepsItsHandleAndALockCountsDown)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--mode", "4"}));
    DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"));
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1; })) << d->m_nLoginStatus;
    QSignalSpy gone(d, &DeviceIteminfo::DevLogout);
    d->ResetDelayLogin();
    d->ResetDelayLogin();
    d->ResetDelayLogin();
    ASSERT_TRUE(waitFor([&] { return !gone.isEmpty(); }));
    ASSERT_NE(d->conn(), nullptr);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1; })) << d->m_nLoginStatus;
    EXPECT_EQ(gone.size(), 1);

    d->IsVirtualDevice = true;
    d->logout(false);
    EXPECT_EQ(gone.size(), 2);
    EXPECT_EQ(gone.last().at(1).toInt(), -1);
    EXPECT_NE(d->conn(), nullptr);
    d->IsVirtualDevice = false;

    d->m_strLockTimes = QStringLiteral("2");
    d->startDevLockTimedown();
    ASSERT_TRUE(waitFor([&] { return d->m_strLockTimes == QLatin1String("0"); }));
    ASSERT_TRUE(waitFor([&] { return !d->m_pLockTimer->isActive(); }));
    EXPECT_EQ(d->m_strLockTimes, QStringLiteral("0"));
}

// Single-device login: the device's names (flag 165 picks "NewChName") land on its own channel
// objects, and only editions that always synchronise names show them in the live page's list.
TEST_F(DeviceObjectTest, SingleDeviceNamesFromTheDeviceReachTheLiveListOnlyInSynchronisingEditions)
{
    bvtest::DeviceTestServices &s = bvtest::deviceServices();
    s.loginTypeFn = [] { return 1; };
    for (const bool synchronise : {false, true}) {
        SCOPED_TRACE(synchronise);
        s.editionFlagFn = [synchronise](int flag) { return synchronise && flag == 7; };
        QStringList shown;
        bool called = false;
        s.setListViewChannelNameFn = [&](const QList<bvChannelData *> &channels) {
            called = true;
            for (bvChannelData *c : channels)
                shown << c->itemName();
        };
        DeviceIteminfo d(true);
        d.ID = 9;
        d.updateGroupChannels(2, 0);
        ASSERT_EQ(d.m_ownChannels.size(), 2);
        d.m_chNameDoc = QJsonDocument::fromJson(
            R"([{"NewNameFlag":165,"ChnName":"old","NewChName":"gate"},{"NewNameFlag":0,"ChnName":"yard","NewChName":"x"}])");
        d.updateChNameByDev();
        EXPECT_EQ(d.m_ownChannels.at(0)->itemName(), QStringLiteral("gate"));
        EXPECT_EQ(d.m_ownChannels.at(1)->itemName(), QStringLiteral("yard"));
        EXPECT_EQ(called, synchronise);
        if (synchronise) {
            EXPECT_EQ(shown, (QStringList{QStringLiteral("gate"), QStringLiteral("yard")}));
        }
        s.setListViewChannelNameFn = nullptr;
    }
    s.editionFlagFn = nullptr;
    s.loginTypeFn = nullptr;
}
