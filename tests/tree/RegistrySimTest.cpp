// The device registry with devices of the simulator and a real "base": start-up logins, the
// logout of the client, deletions (their side effects in order, their database rows, their
// postponement while a parameter request of the device runs), names shared by two devices, and
// the ONVIF online check with a scripted search and real loopback probes, and with a camera of the
// ONVIF simulator that goes away and comes back.
#include "TreeFixture.h"

#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "onvif/OnvifSim.h"

#include "BvNet/BvNet.h"
#include "BvOnvif/BvOnvif.h"
#include "BvNet/NetTesting.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "model/bvChannelData.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/OnvifAdapter.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"
#include "sdkwrapper/searchBase.h"
#include "tree/bvDevTableModel.h"
#include "tree/bvTreeServices.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QWaitCondition>

#include <atomic>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using bvtest::DevSim;

namespace registry_sim_test {

// Receives the database answers of deletions.
struct Target : QObject
{
    QList<QPair<int, bool>> answers;  // (operation, success)
    void customEvent(QEvent *e) override
    {
        if (int(e->type()) == 1030) {
            auto *a = static_cast<QDataBaseEvent *>(e);
            answers << qMakePair(a->m_operation, a->m_ok);
        }
    }
};

// Holds the worker's query with the marker text until released; every other call goes to the SDK.
class HeldQuery
{
public:
    explicit HeldQuery(bvDevWrap *w) : m_w(w)
    {
        bvDevWrap::Calls c = bvDevWrap::sdkCalls();
        const auto real = c.query;
        c.query = [this, real](int vendor, void *dev, const char *json, char *buf, int len) {
            if (qstrcmp(json, "hold") != 0)
                return real(vendor, dev, json, buf, len);
            QMutexLocker l(&m_mutex);
            m_running = true;
            ++m_inside;
            while (!m_released)
                m_cond.wait(&m_mutex);
            --m_inside;
            m_cond.wakeAll();
            return -1;
        };
        m_w->setCalls(c);
    }
    // Waits until the worker has left the held call: its mutex and condition go with this.
    ~HeldQuery()
    {
        m_w->setCalls(bvDevWrap::sdkCalls());
        QMutexLocker l(&m_mutex);
        m_released = true;
        m_cond.wakeAll();
        while (m_inside > 0)
            m_cond.wait(&m_mutex);
    }
    bool running() const { return m_running; }
    void release()
    {
        QMutexLocker l(&m_mutex);
        m_released = true;
        m_cond.wakeAll();
    }

private:
    bvDevWrap *m_w;
    QMutex m_mutex;
    QWaitCondition m_cond;
    bool m_released = false;
    int m_inside = 0;
    std::atomic<bool> m_running{false};
};

class RegistrySimTest : public TreeDbTest
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        useDeviceObjects();
        bvTreeServices::setTreeModel(model.get());
        BvEquipmentModel::Hooks &h = registry->hooks();
        h.toast = [this](int id) { calls << QStringLiteral("toast %1").arg(id); };
        h.operationLog = [this](int manner, DeviceIteminfo *d) {
            calls << QStringLiteral("log %1 %2").arg(manner).arg(d->ID);
        };
        h.stopAlarmActions = [this](DeviceIteminfo *d, bool modified) {
            calls << QStringLiteral("alarms %1 %2").arg(d->ID).arg(modified);
        };
        h.clearSwitchEvents = [this](DeviceIteminfo *d) { calls << QStringLiteral("switch %1").arg(d->ID); };
        h.removeAlarmDev = [this](DeviceIteminfo *d) { calls << QStringLiteral("cached %1").arg(d->ID); };
        QObject::connect(registry.get(), &BvEquipmentModel::delDevForVMSOpReq, &watching,
                         [this](quint64 id) { calls << QStringLiteral("ai %1").arg(id); });
        QObject::connect(model.get(), &bvTreeModel::UpdataConfig, &watching, [this] { calls << "reload"; });
        QObject::connect(model.get(), &bvTreeModel::removeFaceList, &watching,
                         [this](DeviceIteminfo *d) { calls << QStringLiteral("face %1").arg(d->ID); });
        QObject::connect(model.get(), &QAbstractItemModel::rowsAboutToBeRemoved, &watching, [this] {
            if (calls.isEmpty() || calls.last() != QLatin1String("tree"))
                calls << "tree";
        });
    }
    void TearDown() override
    {
        watching.disconnect();
        QObject::disconnect(registry.get(), nullptr, &watching, nullptr);
        QObject::disconnect(model.get(), nullptr, &watching, nullptr);
        registry->LogoutAllDevice();
        bvTreeServices::setTreeModel(nullptr);
        bvtest::resetDeviceServices();
        bvnet::testing::SetRetryPauseMs(5000);
        TreeDbTest::TearDown();
    }
    // A simulator of n devices, stored and logged in at start-up.
    void startDevices(DevSim &sim, int n)
    {
        ASSERT_TRUE(sim.start({"--channels", "1", "--devices", QString::number(n)}));
        const QList<quint16> p = ports(sim, n);
        ASSERT_EQ(p.size(), n);
        ASSERT_TRUE(seed(p));
        ASSERT_NO_FATAL_FAILURE(startUp(n));
    }
    // The ports of a simulator started with --devices N (its first port first).
    static QList<quint16> ports(DevSim &sim, int devices)
    {
        QList<quint16> out{sim.port()};
        if (devices > 1 && !sim.waitFor("device-listening", devices - 1, 20000))
            return out;
        static const QRegularExpression re(QStringLiteral("^EVENT device-listening port=(\\d+)"));
        for (const QString &l : sim.lines()) {
            const auto m = re.match(l);
            if (m.hasMatch())
                out << quint16(m.captured(1).toUInt());
        }
        return out;
    }
    QList<bvChannelData *> channels(DeviceIteminfo *d) const
    {
        QList<bvChannelData *> out;
        model->getChsForDev(quint64(d->ID), out, -1, 0);
        return out;
    }
    bool allOnline() const
    {
        for (DeviceIteminfo *d : registry->devices())
            if (!d->m_bLogined)
                return false;
        return true;
    }
    // Posts a held query of the device to the worker and waits until it runs.
    void holdWorker(HeldQuery &held, DeviceIteminfo *d, QObject *requester)
    {
        bvDevWrap *w = bvDevWrap::getDevWrap();
        void *handle = d->conn()->devHandle();
        w->postQueryMsgToDev(d->FactoryType, handle, 502, QStringLiteral("hold"), requester);
        ASSERT_TRUE(bvtest::waitUntil([&] { return held.running() && w->isExecutingTask(handle); }));
    }
    // Waits until no request of the device is queued or runs; only this thread posts them, so
    // the device stays idle until the test posts again or lets events run.
    void waitIdle(DeviceIteminfo *d)
    {
        bvDevWrap *w = bvDevWrap::getDevWrap();
        void *handle = d->conn()->devHandle();
        ASSERT_TRUE(bvtest::waitUntil([&] { return !w->existDevId(handle); }, 10000));
    }

    QStringList calls;
    QObject watching;
};

// ---- start-up and close --------------------------------------------------------------------------

TEST_F(RegistrySimTest, ThirtyOneSimulatedDevicesLogInFivePerTickAndOutAtClose)
{
    DevSim sim;
    ASSERT_NO_FATAL_FAILURE(startDevices(sim, 31));
    EXPECT_TRUE(registry->isLoginTimerActive());
    auto started = [&] {
        QList<qint64> ids;
        for (DeviceIteminfo *d : registry->devices())
            if (d->conn())
                ids << d->ID;
        return ids;
    };
    EXPECT_TRUE(started().isEmpty()) << "none logs in at once";
    ASSERT_TRUE(bvtest::waitUntil([&] { return !started().isEmpty(); }, 3000));
    QList<qint64> lowest;
    for (DeviceIteminfo *d : registry->devices().mid(0, 5))
        lowest << d->ID;
    EXPECT_EQ(started(), lowest) << "the five lowest IDs on the first tick";
    ASSERT_TRUE(bvtest::waitUntil([&] { return allOnline(); }, 30000));
    EXPECT_FALSE(registry->isLoginTimerActive()) << "stopped after the last batch";
    EXPECT_EQ(sim.count("login", "result=0"), 31);

    // The client closes: every logged-in device is logged out, and only those.
    auto *never = new DeviceIteminfo(true, nullptr);
    never->ID = 999;
    never->Name = QStringLiteral("never");
    registry->addDeviceInfo(never, false);
    QSignalSpy neverOut(never, &DeviceIteminfo::DevLogout);
    const int disconnects = sim.count("disconnect");
    registry->LogoutAllDevice();
    for (DeviceIteminfo *d : registry->devices()) {
        EXPECT_EQ(d->conn(), nullptr);
        EXPECT_FALSE(d->m_bLogined);
    }
    EXPECT_EQ(neverOut.count(), 0) << "a device without a connection has nothing to close";
    EXPECT_TRUE(sim.waitFor("disconnect", disconnects + 31, 10000));
}

// ---- deletion ------------------------------------------------------------------------------------

TEST_F(RegistrySimTest, DeletionSideEffectsComeInOrderAndTheRowsGo)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    ASSERT_TRUE(seed({sim.port(), 9}));
    ASSERT_NO_FATAL_FAILURE(startUp(2));
    DeviceIteminfo *d = registry->devices().first();
    DeviceIteminfo *other = registry->devices().last();
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_bLogined && channels(d).size() == 2; }, 20000));
    d->SupportFaceOP = true;
    const quint64 id = quint64(d->ID), group = d->GroupID;
    ASSERT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(id)), 2);
    QObject::connect(d, &DeviceIteminfo::DevLogout, &watching, [this](qulonglong dev, int ch) {
        const QString what = QStringLiteral("logout %1 %2").arg(dev).arg(ch);
        if (!calls.contains(what))
            calls << what;
    });
    QPointer<DeviceIteminfo> gone(d);
    Target target;
    // The requests the device makes after its login are the other test's subject.
    registry->hooks().isExecutingTask = [](void *) { return false; };
    calls.clear();
    int row = -1;
    for (int r = 0; r < registry->rowCount(); ++r)
        if (registry->getDeviceByRow(r) == d)
            row = r;
    ASSERT_GE(row, 0);
    registry->deleteDeviceInfo(row, &target);
    const QString n = QString::number(id);
    EXPECT_EQ(calls, (QStringList{"ai " + n, "alarms " + n + " 0", "switch " + n, "logout " + n + " -1",
                                  "toast 1855", "tree", "cached " + n,
                                  "log 1 " + n, "reload", "face " + n}));
    EXPECT_EQ(registry->getDevItemByID(id), nullptr);
    EXPECT_EQ(registry->getDevItemByGrpID(group), nullptr);
    EXPECT_EQ(registry->devices(), (QList<DeviceIteminfo *>{other}));
    EXPECT_EQ(registry->rowCount(), 1);
    EXPECT_EQ(grp(group), nullptr) << "the device's group left the tree";
    ASSERT_TRUE(bvtest::waitUntil([&] { return !target.answers.isEmpty(); }));
    EXPECT_EQ(target.answers.first(), qMakePair(2, true));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE ID = %1").arg(id)), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(id)), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroup WHERE ID = %1").arg(group)), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TDevice")), 1);
    EXPECT_FALSE(gone.isNull()) << "its posted events still find it";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull()) << "deleted later";
    expectConsistent();
}

TEST_F(RegistrySimTest, DeletionWaitsWhileAParameterRequestOfTheDeviceRuns)
{
    DevSim sim;
    ASSERT_NO_FATAL_FAILURE(startDevices(sim, 3));
    ASSERT_TRUE(bvtest::waitUntil([&] { return allOnline(); }, 20000));
    const QList<DeviceIteminfo *> devs = registry->devices();
    Target target;
    // The device table retries on every completion of the worker.
    QObject::connect(registry.get(), &BvEquipmentModel::CompleteQueryDevInfo, &watching,
                     [&] { registry->retryPostponedDeletion(&target); });
    QObject requester;

    // One device: postponed, then deleted when the request completes.
    {
        HeldQuery held(bvDevWrap::getDevWrap());
        ASSERT_NO_FATAL_FAILURE(holdWorker(held, devs[0], &requester));
        calls.clear();
        registry->deleteDeviceInfo(-1, &target, devs[0]);
        EXPECT_EQ(registry->pendingDeletion(), devs[0]);
        EXPECT_EQ(registry->deviceCount(), 3);
        EXPECT_TRUE(calls.isEmpty()) << "nothing happened yet: " << calls.join(", ").toStdString();
        EXPECT_TRUE(devs[0]->m_bLogined);
    }
    ASSERT_TRUE(bvtest::waitUntil([&] { return registry->deviceCount() == 2; }));
    EXPECT_EQ(registry->pendingDeletion(), nullptr);
    EXPECT_TRUE(bvtest::waitUntil([&] { return target.answers.size() == 1; }));

    // Two checked devices, one busy: the other goes with one job and one message; the busy one
    // stays checked and goes on the next completion.
    devs[1]->m_nCheckState = 2;
    devs[2]->m_nCheckState = 2;
    // One reset at a time while the deletion runs.
    int depth = 0, deepest = 0;
    QObject::connect(registry.get(), &QAbstractItemModel::modelAboutToBeReset, &watching,
                     [&] { deepest = qMax(deepest, ++depth); });
    QObject::connect(registry.get(), &QAbstractItemModel::modelReset, &watching, [&] { --depth; });
    {
        HeldQuery held(bvDevWrap::getDevWrap());
        ASSERT_NO_FATAL_FAILURE(holdWorker(held, devs[1], &requester));
        ASSERT_NO_FATAL_FAILURE(waitIdle(devs[2]));
        calls.clear();
        registry->deletepartInfo(&target);
        EXPECT_EQ(registry->devices(), (QList<DeviceIteminfo *>{devs[1]}));
        EXPECT_EQ(registry->postponedDeletions(), (QList<quint64>{quint64(devs[1]->ID)}));
        EXPECT_FALSE(registry->isNoExistExecuTaskDev());
        EXPECT_EQ(calls.count(QStringLiteral("toast 1855")), 1);
        EXPECT_EQ(calls.count(QStringLiteral("reload")), 1);
        EXPECT_TRUE(bvtest::waitUntil([&] { return target.answers.size() == 2; }));
        EXPECT_EQ(devs[1]->m_nCheckState, 2);
    }
    ASSERT_TRUE(bvtest::waitUntil([&] { return registry->deviceCount() == 0; }));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(depth, 0);
    EXPECT_TRUE(bvtest::waitUntil([&] { return target.answers.size() == 3; }));
    EXPECT_TRUE(registry->isNoExistExecuTaskDev());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TDevice")), 0);
    expectConsistent();
}

// An edit logs the device out and in again and rewrites its row; a refused write leaves the
// registry's maps as they were while the new login goes on.
TEST_F(RegistrySimTest, ModifyRewritesTheRowAndLogsInAgain)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    ASSERT_TRUE(seed({sim.port()}));
    ASSERT_NO_FATAL_FAILURE(startUp(1));
    DeviceIteminfo *d = registry->devices().first();
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_bLogined; }, 20000));
    const QString oldName = d->Name;
    calls.clear();
    d->Name = QStringLiteral("renamed");
    registry->ModifyDeviceInfo(0, d);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("alarms %1 1").arg(d->ID), QStringLiteral("log 2 %1").arg(d->ID)}));
    EXPECT_EQ(registry->nameOwner(QStringLiteral("renamed")), quint64(d->ID));
    EXPECT_EQ(registry->nameOwner(oldName), quint64(d->ID)) << "the previous name keeps its entry";
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE Name = 'renamed'")), 1);
    EXPECT_TRUE(sim.waitFor("login", 2, 20000, "result=0")) << "logged in again";

    calls.clear();
    d->Name = QStringLiteral("refused");
    d->Password = QString(40, QLatin1Char('x'));  // too long to be stored
    registry->ModifyDeviceInfo(0, d);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("alarms %1 1").arg(d->ID)})) << "no log of a refused write";
    EXPECT_EQ(registry->nameOwner(QStringLiteral("refused")), 0u);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE Name = 'renamed'")), 1);
    EXPECT_NE(d->conn(), nullptr) << "the new login goes on";
}

// Of two devices with the same name, the one left keeps it, whichever goes.
TEST_F(RegistrySimTest, TheDeviceLeftKeepsItsSharedName)
{
    for (int first = 0; first < 2; ++first) {
        const QString name = QStringLiteral("cam%1").arg(first);
        auto *a = new DeviceIteminfo(true, nullptr);
        auto *b = new DeviceIteminfo(true, nullptr);
        a->ID = 10 + first * 2;
        b->ID = 11 + first * 2;
        a->Name = b->Name = name;
        registry->addDeviceInfo(a, false);
        registry->addDeviceInfo(b, false);
        DeviceIteminfo *goes = first == 0 ? a : b;
        DeviceIteminfo *stays = first == 0 ? b : a;
        registry->deleteDeviceInfo(-1, nullptr, goes);
        EXPECT_EQ(registry->nameOwner(name), quint64(stays->ID)) << "the earlier one goes: " << (first == 0);
        EXPECT_EQ(registry->getNewDevName(name, name), name + "(1)");
        registry->deleteDeviceInfo(-1, nullptr, stays);
        EXPECT_EQ(registry->nameOwner(name), 0u) << "free once nobody has it";
    }
}

// ---- ONVIF online check --------------------------------------------------------------------------

// The search the ONVIF adapter runs: scripted answers, then the end.
QList<QByteArray> g_results;
QStringList g_requests;
int g_logins = 0;
int countedLogin(const device_login_param *)
{
    ++g_logins;
    return -1;
}
int scriptedSearch(const char *json, bv_status_callback cb, void *user)
{
    g_requests << QString::fromUtf8(json ? json : "");
    for (const QByteArray &r : qAsConst(g_results))
        cb(r.constData(), user);
    cb("{}", user);
    return 0;
}

class OnvifCheckTest : public RegistrySimTest
{
protected:
    void SetUp() override
    {
        RegistrySimTest::SetUp();
        OnvifEntries e = onvifNotSupportedEntries();
        e.search_device_start = &scriptedSearch;
        e.device_login = &countedLogin;
        ASSERT_TRUE(registerOnvifEntries(e));
        g_results.clear();
        g_requests.clear();
        g_logins = 0;
        registry->setOnvifInterval(1000);  // time enough for a loopback probe to connect
    }
    void TearDown() override
    {
        registerOnvifEntries(onvifNotSupportedEntries());
        for (int fd : held)
            ::close(fd);
        RegistrySimTest::TearDown();
    }
    // An ONVIF camera the check treats as logged in (the ONVIF login itself is not there yet).
    DeviceIteminfo *camera(qint64 id, quint16 port, bool loggedIn)
    {
        auto *d = new DeviceIteminfo(true, nullptr);
        d->ID = id;
        d->GroupID = quint64(500 + id);
        d->Name = QStringLiteral("onvif %1").arg(id);
        d->FactoryType = 3;
        d->Address = QStringLiteral("127.0.0.1");
        d->Port = port;
        d->m_bLogined = loggedIn;
        registry->addDeviceInfo(d, false);
        return d;
    }
    // A loopback port bound but not listening: a connection is refused.
    quint16 boundNotListening()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return 0;
        held << fd;
        return ntohs(a.sin_port);
    }
    static QByteArray result(quint16 mediaPort, const char *mac)
    {
        return QStringLiteral(R"({"ip":"127.0.0.1","media port":%1,"mac addr":"%2","device name":"x"})")
            .arg(mediaPort)
            .arg(QLatin1String(mac))
            .toUtf8();
    }
    QList<int> held;
};

TEST_F(OnvifCheckTest, FoundLogsInMissedIsProbedAndAFailedProbeLogsOutAndIn)
{
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    const quint16 refused = boundNotListening();
    ASSERT_NE(refused, 0);
    DeviceIteminfo *found = camera(1, 8001, false);
    DeviceIteminfo *foundElsewhere = camera(2, listening.serverPort(), true);  // found on another port
    DeviceIteminfo *dead = camera(3, refused, true);
    DeviceIteminfo *missedOffline = camera(4, 8004, false);
    g_results = {result(8001, "m1"), result(8001, "m1"), result(9999, "m2")};
    QSignalSpy ended(registry.get(), &BvEquipmentModel::sendTimeout);
    QSignalSpy deadOut(dead, &DeviceIteminfo::DevLogout);
    QSignalSpy aliveOut(foundElsewhere, &DeviceIteminfo::DevLogout);

    EXPECT_FALSE(registry->isOnvifCheckOn());
    registry->OpenOnvifSearchTime();
    EXPECT_TRUE(registry->isOnvifCheckOn());
    EXPECT_TRUE(registry->isOnvifTimerActive());
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(g_requests, (QStringList{R"({"oem type":"default"})"}));
    EXPECT_EQ(g_logins, 1) << "found and not logged in: it logs in";
    EXPECT_NE(found->conn(), nullptr);
    EXPECT_EQ(missedOffline->conn(), nullptr) << "not logged in: no probe, no login";
    EXPECT_EQ(registry->probedDevices().size(), 2);
    EXPECT_TRUE(registry->probedDevices().contains(dead));
    EXPECT_TRUE(registry->probedDevices().contains(foundElsewhere));
    EXPECT_TRUE(registry->isProbing());
    EXPECT_TRUE(registry->searchResults().isEmpty()) << "emptied after the pass";

    // One interval later the unconnected probe logs its device out and in again.
    ASSERT_TRUE(bvtest::waitUntil([&] { return !registry->isProbing(); }, 5000));
    EXPECT_EQ(deadOut.count(), 1);
    EXPECT_EQ(g_logins, 2) << "logged in again";
    EXPECT_NE(dead->conn(), nullptr);
    EXPECT_EQ(aliveOut.count(), 0) << "its probe connected";
    EXPECT_TRUE(registry->isOnvifTimerActive());
    // And the next interval searches again.
    EXPECT_TRUE(ended.wait(5000));
    EXPECT_EQ(g_requests.size(), 2);
}

TEST_F(OnvifCheckTest, TheOnlineTabsOwnSearchComesFirst)
{
    bool tabBusy = true;
    registry->hooks().onlineTabBusy = [&] { return tabBusy; };
    registry->hooks().editionOemIndex = [] { return 7; };
    QSignalSpy ended(registry.get(), &BvEquipmentModel::sendTimeout);
    registry->OpenOnvifSearchTime();
    EXPECT_FALSE(ended.wait(1000)) << "the tab is busy: the timer only restarts";
    EXPECT_TRUE(g_requests.isEmpty());
    EXPECT_TRUE(registry->isOnvifTimerActive());
    tabBusy = false;
    ASSERT_TRUE(ended.wait(3000));
    EXPECT_EQ(g_requests.first(), QStringLiteral(R"({"oem type":"vendor-g"})"));
    // The tab starts a search of its own: a running check search stops and the check rests.
    registry->stopOnvifSearch();
    EXPECT_FALSE(registry->isOnvifSearching());
    registry->startOnvifSearch();
    EXPECT_EQ(g_requests.size(), 2) << "the tab's search ended: the check searches at once";
}

// Without ONVIF support the adapter's search ends at once: the check is not left searching.
TEST_F(OnvifCheckTest, WithoutOnvifSupportTheSearchEndsAtOnce)
{
    ASSERT_TRUE(registerOnvifEntries(onvifNotSupportedEntries()));
    DeviceIteminfo *d = camera(1, boundNotListening(), true);
    QSignalSpy ended(registry.get(), &BvEquipmentModel::sendTimeout);
    registry->OpenOnvifSearchTime();
    ASSERT_TRUE(ended.wait(3000));
    EXPECT_FALSE(registry->isOnvifSearching());
    EXPECT_EQ(registry->probedDevices(), (QList<DeviceIteminfo *>{d})) << "found nowhere: probed";
}

// A device with an open live session is busy: its checked channels are in use, the device
// table's deletion asks first, and the ONVIF check never probes it; once the stream stops it is
// idle again.
TEST_F(OnvifCheckTest, AStreamingDeviceIsInUseAndNeverProbed)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    ASSERT_TRUE(seed({sim.port()}));
    ASSERT_NO_FATAL_FAILURE(startUp(1));
    DeviceIteminfo *d = registry->devices().first();
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_bLogined && channels(d).size() == 2; }, 20000));
    bvDevTableModel *table = bvDevTableModel::getDevTableModel();
    table->updataChannelInfo(channels(d));
    QAbstractItemModel *proxy = table->getTableModel();
    ASSERT_TRUE(table->setData(proxy->index(0, 0), 2, Qt::CheckStateRole));
    EXPECT_FALSE(table->hasChInUse()) << "nothing streams yet";

    BvRenderView view;
    QObject owner;
    const QByteArray json = QJsonDocument(QJsonObject{{"channel", 1}, {"stream type", "sub stream"},
                                                      {"auto connect", true}})
                                .toJson(QJsonDocument::Compact);
    _Stream_Params_ sp;
    sp.owner = &owner;
    sp.json = json.constData();
    sp.window = view.playWindow();
    void *session = d->conn()->startPreview(sp);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(sim.waitFor("open-stream", 1, 10000));
    EXPECT_TRUE(table->hasChInUse()) << "the device streams one of its channels";
    EXPECT_EQ(table->inUseChannels(), (QList<bvChannelData *>{channels(d).at(0)}));
    d->m_nCheckState = 2;
    EXPECT_TRUE(registry->hasDevPlaying());
    EXPECT_EQ(registry->playingDevices(), (QList<DeviceIteminfo *>{d}));

    // Seen as an ONVIF camera the search misses: busy, so no probe.
    d->FactoryType = 3;
    QSignalSpy ended(registry.get(), &BvEquipmentModel::sendTimeout);
    registry->OpenOnvifSearchTime();
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_TRUE(registry->probedDevices().isEmpty());
    EXPECT_FALSE(registry->isProbing());

    d->conn()->stopPreview(session);
    EXPECT_FALSE(table->hasChInUse());
    EXPECT_FALSE(registry->hasDevPlaying());
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(registry->probedDevices(), (QList<DeviceIteminfo *>{d})) << "idle now: probed";
    // The simulator listens: the probe connects and the device stays logged in.
    ASSERT_TRUE(bvtest::waitUntil([&] { return !registry->isProbing(); }, 5000));
    EXPECT_TRUE(d->m_bLogined);
    d->FactoryType = 0;
    table->updataChannelInfo({});
    table->clearCheckedItems();
}

// ---- ONVIF online check with a camera of the simulator -------------------------------------------

// A camera of onvifsim logged in through the ONVIF library; no discovery, so every search of the
// check misses it and it is probed.
class OnvifCameraCheckTest : public RegistrySimTest
{
protected:
    void SetUp() override
    {
        RegistrySimTest::SetUp();
        BvOnvifInit();
        BvOnvifSetSeachTimeout(1, 1, 1);
        BvOnvifSetPassIntervalMs(500);
        ASSERT_TRUE(registerOnvifEntries(onvifSupportEntries()));
        bvtest::DeviceTestServices &s = bvtest::deviceServices();
        s.distributeAlarmFn = [this](DeviceIteminfo *, int code, quint64, int state, const DateTime &) {
            if (code == 17)
                offlineAlarms << state;
        };
        s.useAlarms();
        registry->setOnvifInterval(300);
    }
    void TearDown() override
    {
        registry->stopOnvifSearch();
        RegistrySimTest::TearDown();
        registerOnvifEntries(onvifNotSupportedEntries());
        BvOnvifSetSeachTimeout(5, 5, 20);
        BvOnvifSetPassIntervalMs(22000);
        BvOnvifRelease();
    }
    DeviceIteminfo *camera(quint16 port)
    {
        auto *d = new DeviceIteminfo(true, nullptr);
        d->ID = 1;
        d->GroupID = 501;
        d->Name = QStringLiteral("cam");
        d->FactoryType = 3;
        d->Address = QStringLiteral("127.0.0.1");
        d->Port = port;
        d->User = QStringLiteral("admin");
        d->Password = QStringLiteral("admin123");
        registry->addDeviceInfo(d, false);
        return d;
    }
    QList<int> offlineAlarms;  // states of the device-offline alarm: 1 raised, 0 ended
};

// The camera's process ends: the check's search misses it, its probe is refused and it is
// logged in anew, which fails: it is shown offline with the device-offline alarm. Started again
// on its address it is online again and the alarm ends. Before that, another page's ONVIF search
// ran and was stopped after the check had searched again (as the online-device tab's is when
// its page closes): that stop leaves the check's own search alone.
TEST_F(OnvifCameraCheckTest, ACameraThatGoesAwayIsShownOfflineAndOnlineWhenBack)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({}));
    const quint16 port = sim.port();
    DeviceIteminfo *d = camera(port);
    d->login(true, true, QString());
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_bLogined && d->m_nLoginStatus == 1; }, 20000));
    EXPECT_TRUE(registry->isOnvifCheckOn()) << "the camera's login starts the check";
    EXPECT_EQ(offlineAlarms, QList<int>{0}) << "a login ends the offline alarm";
    offlineAlarms.clear();

    ASSERT_TRUE(bvtest::waitUntil([&] { return registry->isOnvifSearching(); }, 10000));
    registry->stopOnvifSearch();
    QObject page;
    _Search_Params_ params;
    params.vendor = VendorType(3);
    params.owner = &page;
    params.user = &page;
    params.json = R"({"oem type":"default"})";
    void *pageSearch = devBase::searchDev(&params);
    ASSERT_NE(pageSearch, nullptr);
    QSignalSpy ended(registry.get(), &BvEquipmentModel::sendTimeout);
    registry->startOnvifSearch();
    ASSERT_TRUE(registry->isOnvifSearching());
    devBase::searchDevStop(&pageSearch);
    EXPECT_TRUE(ended.wait(bvtest::scaledMs(10000))) << "the check's search still ends";
    EXPECT_EQ(registry->probedDevices(), (QList<DeviceIteminfo *>{d})) << "missed by the search: probed";
    ASSERT_TRUE(bvtest::waitUntil([&] { return !registry->isProbing(); }, 5000));
    EXPECT_TRUE(d->m_bLogined) << "the camera answers its probe";
    EXPECT_TRUE(offlineAlarms.isEmpty());

    sim.stop();
    ASSERT_TRUE(bvtest::waitUntil([&] { return offlineAlarms == QList<int>{1}; }, 30000))
        << "the device-offline alarm; login state " << d->m_nLoginStatus;
    EXPECT_FALSE(d->m_bLogined);
    EXPECT_NE(d->m_nLoginStatus, 1) << "not shown online";

    bvtest::OnvifSim again;
    ASSERT_TRUE(again.start({"--port", QString::number(port)}));
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_bLogined && d->m_nLoginStatus == 1; }, 30000))
        << "login state " << d->m_nLoginStatus;
    EXPECT_EQ(offlineAlarms, (QList<int>{1, 0})) << "the alarm ends at the new login";
}

}  // namespace registry_sim_test
