// The P2P agent watcher with the agent stand-in of the run folder: an agent killed from outside
// is started again, and only the devices that log in through P2P log out and in once more.
#include "BuildPaths.h"
#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "BvNet/P2PAgentClient.h"
#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDoublecheckPross.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>

#include <signal.h>

using bvtest::DevSim;

namespace {

DeviceIteminfo *simDevice(quint16 port, int loginType)
{
    auto *d = new DeviceIteminfo(true, nullptr);
    d->ID = 10 + loginType;
    d->Name = QStringLiteral("dev%1").arg(loginType);
    d->Port = port;
    d->User = QStringLiteral("admin");
    d->Password = QStringLiteral("123456");
    d->ChannelNum = 1;
    d->EnableHttpCheck = false;
    d->LoginType = loginType;
    if (loginType == 0)
        d->Address = QStringLiteral("127.0.0.1");
    else
        d->P2PID = QStringLiteral("127.0.0.1");
    return d;
}

}  // namespace

TEST(P2pWatcher, AKilledAgentIsStartedAgainAndOnlyP2PDevicesLogInAgain)
{
    BvNetInit();
    bvnet::testing::SetRetryPauseMs(300);
    // An agent on a port of its own: the fixed one can belong to another test program.
    const quint16 agentPort = bvtest::freeLoopbackPort();
    bvDoublecheckPross::setAgentPathOverride(QStringLiteral(BV_RUN_DIR "/RaZ2ARarive"),
                                             {QStringLiteral("--port"), QString::number(agentPort)});
    bvnet::SetP2PAgentPort(agentPort);
    bvDoublecheckPross watcher;
    ASSERT_TRUE(bvtest::waitUntil([&] { return watcher.isRunning() && watcher.processId() > 0; }));
    bvtest::DeviceTestServices &s = bvtest::resetDeviceServices();
    s.useShell();
    s.p2pWatcherFn = [&watcher]() -> QObject * { return &watcher; };

    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    std::unique_ptr<DeviceIteminfo> byAddress(simDevice(sim.port(), 0));
    std::unique_ptr<DeviceIteminfo> byP2p(simDevice(sim.port(), 2));
    QSignalSpy addressOut(byAddress.get(), &DeviceIteminfo::DevLogout);
    QSignalSpy p2pOut(byP2p.get(), &DeviceIteminfo::DevLogout);
    byAddress->login(false, true);
    byP2p->login(false, true);
    // The address device connects itself to the watcher on its successful login.
    ASSERT_TRUE(bvtest::waitUntil([&] { return byAddress->m_nLoginStatus == 1; }, 20000)) << byAddress->m_nLoginStatus;
    // The agent stand-in reaches no relay, so a P2P device never gets that far here: it is
    // connected as its successful login would have done.
    QObject::connect(&watcher, &bvDoublecheckPross::sendResetLoginP2PSig, byP2p.get(), &DeviceIteminfo::ResetLoginDev);
    ASSERT_NE(byP2p->conn(), nullptr);

    QSignalSpy restarted(&watcher, &bvDoublecheckPross::sendResetLoginP2PSig);
    // The agent can have ended on its own meanwhile (its port taken by another program since it
    // was picked): a kill of pid 0 would end this test's whole process group, the runner with it.
    ASSERT_TRUE(bvtest::waitUntil([&] { return watcher.isRunning() && watcher.processId() > 0; }, 10000));
    // Counted from here: an agent that ended on its own before was restarted already.
    const qint64 first = watcher.processId();
    ASSERT_GT(first, 0);
    const int restartsBefore = restarted.count();
    const int p2pOutBefore = p2pOut.count();
    const int pauseBefore = watcher.nextRestartDelayMs();
    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return restarted.count() > restartsBefore; }, 40000));
    EXPECT_NE(watcher.processId(), first);
    EXPECT_EQ(watcher.nextRestartDelayMs(), std::min(2 * pauseBefore, bvDoublecheckPross::kMaxDelayMs))
        << "it died young: the next pause doubles";

    EXPECT_EQ(p2pOut.count(), p2pOutBefore + 1) << "the P2P device logs out";
    EXPECT_NE(byP2p->conn(), nullptr) << "and logs in again at once";
    EXPECT_EQ(addressOut.count(), 0) << "a device reached by address is left alone";
    EXPECT_EQ(byAddress->m_nLoginStatus, 1);
    EXPECT_NE(byAddress->conn(), nullptr);

    watcher.ExitCurP2pPross();
    EXPECT_FALSE(watcher.isRunning());
    byAddress->logout(false);
    byP2p->logout(false);
    bvtest::resetDeviceServices();
    bvDoublecheckPross::setAgentPathOverride(QString());
    bvnet::SetP2PAgentPort(bvnet::kP2PAgentPort);
    bvnet::testing::SetRetryPauseMs(5000);
}

// Another user's program holds the agent's port (the agent of another user's client on this
// machine): the watcher says once that P2P logins are unavailable, does not restart its agent in
// a loop, does not tell the devices to log in again, and says so once more when its agent runs.
TEST(P2pWatcher, APortHeldByAnotherUserIsSaidOnceAndTriedAgainSlowly)
{
    const quint16 agentPort = bvtest::freeLoopbackPort();
    QProcess holder;
    bvtest::listenAsAnotherUser(holder, agentPort);
    if (!holder.waitForStarted(5000) ||
        !bvtest::waitUntil([&] { return bvDoublecheckPross::portHolderUid(agentPort) == 65534; }, 5000)) {
        bvtest::stopProcess(holder);
        GTEST_SKIP() << "no program can listen as another user here (setpriv needs root)";
    }
    bvDoublecheckPross::setAgentPathOverride(QStringLiteral(BV_RUN_DIR "/RaZ2ARarive"),
                                             {QStringLiteral("--port"), QString::number(agentPort)});
    {
        bvDoublecheckPross watcher;
        QSignalSpy changed(&watcher, &bvDoublecheckPross::availabilityChanged);
        ASSERT_TRUE(bvtest::waitUntil([&] { return watcher.portTaken(); }, 10000));
        QSignalSpy resets(&watcher, &bvDoublecheckPross::sendResetLoginP2PSig);
        ASSERT_EQ(changed.size(), 1);
        EXPECT_FALSE(changed.at(0).at(0).toBool());
        EXPECT_EQ(watcher.unavailableText(), changed.at(0).at(1).toString());
        // The network library's P2P requests go nowhere meanwhile.
        EXPECT_TRUE(bvnet::P2PAgentRefused());
        {
            bvnet::SetP2PAgentPort(agentPort);
            struct Outcome
            {
                std::atomic<int> calls{0};
                std::atomic<int> port{-1};
                static void callback(uint16_t port, const bvnet::P2PResult *r)
                {
                    auto *self = static_cast<Outcome *>(r->user);
                    self->port = port;
                    ++self->calls;
                }
            } o;
            bvnet::P2PRequest r;
            std::strncpy(r.ipOrId, "BV0123456789", sizeof r.ipOrId - 1);
            r.p2pType = 24;
            r.user = &o;
            r.callback = &Outcome::callback;
            bvnet::CP2PServer::instance().StartGetIPAndPort(r);
            ASSERT_TRUE(bvtest::waitUntil([&] { return o.calls > 0; }, 10000));
            EXPECT_EQ(o.port, 0);
            bvnet::SetP2PAgentPort(bvnet::kP2PAgentPort);
        }
        // No loop: within the next seconds no agent runs and nothing more is said.
        bvtest::waitUntil([] { return false; }, 4000);
        EXPECT_FALSE(watcher.isRunning());
        EXPECT_EQ(changed.size(), 1);
        EXPECT_EQ(resets.size(), 0);

        holder.waitForReadyRead(300);
        EXPECT_FALSE(holder.readAllStandardOutput().contains("asked")) << "a request reached the other user's program";

        // The port is free again; a login's start of the agent (the slow retry does the same).
        bvtest::stopProcess(holder);
        ASSERT_TRUE(bvtest::waitUntil([&] { return bvDoublecheckPross::portHolderUid(agentPort) < 0; }, 5000));
        watcher.StartPross();
        ASSERT_TRUE(bvtest::waitUntil([&] { return changed.size() == 2; }, 10000));
        EXPECT_TRUE(changed.at(1).at(0).toBool());
        EXPECT_FALSE(watcher.portTaken());
        EXPECT_TRUE(watcher.unavailableText().isEmpty());
        EXPECT_FALSE(bvnet::P2PAgentRefused());
        EXPECT_EQ(resets.size(), 1) << "the devices log in again once the agent listens";
        watcher.ExitCurP2pPross();
    }
    bvDoublecheckPross::setAgentPathOverride(QString());
}
