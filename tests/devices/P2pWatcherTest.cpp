// The P2P agent watcher with the agent stand-in of the run folder: an agent killed from outside
// is started again, and only the devices that log in through P2P log out and in once more.
#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDoublecheckPross.h"

#include <gtest/gtest.h>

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
    // The network SDK reaches a P2P ID as an address until it has P2P support of its own.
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
    bvDoublecheckPross::setAgentPathOverride(QStringLiteral(BV_RUN_DIR "/RaZ2ARarive"));
    bvDoublecheckPross watcher;
    ASSERT_TRUE(bvtest::waitUntil([&] { return watcher.isRunning() && watcher.processId() > 0; }));
    DeviceObjectServices &s = DeviceObjectServices::get();
    s = DeviceObjectServices();
    s.loginType = [] { return 0; };
    s.p2pWatcher = [&watcher]() -> QObject * { return &watcher; };

    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    std::unique_ptr<DeviceIteminfo> byAddress(simDevice(sim.port(), 0));
    std::unique_ptr<DeviceIteminfo> byP2p(simDevice(sim.port(), 2));
    QSignalSpy addressOut(byAddress.get(), &DeviceIteminfo::DevLogout);
    QSignalSpy p2pOut(byP2p.get(), &DeviceIteminfo::DevLogout);
    QSignalSpy p2pIn(byP2p.get(), &DeviceIteminfo::loginSuccess);
    byAddress->login(false, true);
    byP2p->login(false, true);
    ASSERT_TRUE(bvtest::waitUntil([&] { return byAddress->m_nLoginStatus == 1 && byP2p->m_nLoginStatus == 1; }, 20000));
    EXPECT_EQ(p2pIn.count(), 1);

    QSignalSpy restarted(&watcher, &bvDoublecheckPross::sendResetLoginP2PSig);
    const qint64 first = watcher.processId();
    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return restarted.count() == 1; }, 10000));
    EXPECT_NE(watcher.processId(), first);
    EXPECT_EQ(watcher.nextRestartDelayMs(), 2 * bvDoublecheckPross::kFirstDelayMs) << "it died young: the next pause doubles";

    ASSERT_TRUE(bvtest::waitUntil([&] { return p2pIn.count() == 2; }, 20000)) << "the P2P device logs in again";
    EXPECT_EQ(p2pOut.count(), 1);
    EXPECT_EQ(addressOut.count(), 0) << "a device reached by address is left alone";
    EXPECT_EQ(byAddress->m_nLoginStatus, 1);

    watcher.ExitCurP2pPross();
    EXPECT_FALSE(watcher.isRunning());
    byAddress->logout(false);
    byP2p->logout(false);
    s = DeviceObjectServices();
    bvDoublecheckPross::setAgentPathOverride(QString());
    bvnet::testing::SetRetryPauseMs(5000);
}
