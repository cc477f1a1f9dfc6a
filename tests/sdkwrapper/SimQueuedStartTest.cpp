// Logins whose network SDK connection starts on the starter's thread, not the caller's: the
// statuses still arrive in order, and a logout or a device deletion while the start waits in the
// queue leaves nothing late (no connection to the device, no event to the owner). End to end
// against the device simulator; the starter is held busy by a job of the test so that the
// login's start is certainly still queued.
#include "net/DevSim.h"
#include "EventSink.h"
#include "SimPlainLogin.h"
#include "BvNet/NetTesting.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/bvDev.h"
#include "sdkwrapper/brevanto/DeviceManager/ConnectionStarter.h"

#include "BvNet/BvNet.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using bvtest::DevSim;
using sdkwtest::EventSink;
using sdkwtest::waitUntil;

namespace queuedstart_test {

void queuedStartPump(int ms) { waitUntil([] { return false; }, ms); }

// Holds the starter's thread until released, so whatever is queued after it waits.
class StarterHold
{
public:
    StarterHold()
    {
        std::promise<void> running;
        std::future<void> isRunning = running.get_future();
        std::shared_future<void> release = m_release.get_future().share();
        ConnectionStarter::instance().post([&running, release] {
            running.set_value();
            release.wait();
        });
        isRunning.wait();
    }
    ~StarterHold() { release(); }
    void release()
    {
        if (!m_released.exchange(true))
            m_release.set_value();
    }

private:
    std::promise<void> m_release;
    std::atomic<bool> m_released{false};
};

class SimQueuedStart : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    void SetUp() override { bvnet::testing::SetRetryPauseMs(300); }
    void TearDown() override { bvnet::testing::SetRetryPauseMs(5000); }
};

}  // namespace queuedstart_test
using namespace queuedstart_test;

TEST_F(SimQueuedStart, LoginReturnsBeforeItsStartAndReportsConnectingThenSuccess)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    EventSink page;
    devBase* d = devBase::createDev(VendorBrevanto);
    {
        StarterHold hold;
        sdkwtest::startObjectLogin(d, sim, &page);  // returns although the start cannot run yet
        queuedStartPump(300);
        EXPECT_EQ(page.count(DevEvent::Connect), 0) << "a status before the connection started";
        EXPECT_EQ(sim.count("login"), 0);
    }
    ASSERT_TRUE(waitUntil([&] { return page.statuses(DevEvent::Connect).contains(BvLoginStatus::Success); }));
    const QStringList statuses = page.statuses(DevEvent::Connect);
    EXPECT_EQ(statuses.first(), QString(BvLoginStatus::Connecting)) << statuses.join(",").toStdString();
    EXPECT_EQ(statuses.count(BvLoginStatus::Success), 1) << statuses.join(",").toStdString();
    d->stopConnect();
    devBase::destroyDev(&d);
}

// The two ways a pending start ends before it ran: the device logs out, or it is deleted.
struct PendingEnd
{
    const char* name;
    bool deleteDevice;
};

class SimPendingStartEnds : public SimQueuedStart, public ::testing::WithParamInterface<PendingEnd>
{
};

TEST_P(SimPendingStartEnds, LeavesNoConnectionAndNothingLate)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    EventSink page;
    devBase* d = devBase::createDev(VendorBrevanto);
    {
        StarterHold hold;
        sdkwtest::startObjectLogin(d, sim, &page);
        if (GetParam().deleteDevice)
            devBase::destroyDev(&d);
        else
            d->stopConnect();
    }
    EventSink bystander;  // may take a freed address
    queuedStartPump(1500);        // several reconnect pauses, had a connection started after all
    EXPECT_EQ(sim.count("login"), 0);
    EXPECT_TRUE(page.events.empty()) << page.statuses(DevEvent::Connect).join(",").toStdString();
    EXPECT_TRUE(bystander.events.empty());

    // The device that stayed logs in again as usual.
    if (d) {
        sdkwtest::startObjectLogin(d, sim, &page);
        EXPECT_TRUE(waitUntil([&] { return page.statuses(DevEvent::Connect).contains(BvLoginStatus::Success); }));
        devBase::destroyDev(&d);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, SimPendingStartEnds,
                         ::testing::Values(PendingEnd{"Logout", false}, PendingEnd{"Deletion", true}),
                         [](const ::testing::TestParamInfo<PendingEnd>& i) { return std::string(i.param.name); });

TEST(ConnectionStarter, CancelDropsAQueuedJobAndWaitsForARunningOne)
{
    ConnectionStarter& starter = ConnectionStarter::instance();
    std::promise<void> running, release;
    std::future<void> isRunning = running.get_future();
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstDone{false}, secondRan{false};
    const auto first = starter.post([&running, released, &firstDone] {
        running.set_value();
        released.wait();
        firstDone = true;
    });
    const auto second = starter.post([&secondRan] { secondRan = true; });
    isRunning.wait();
    starter.cancel(second);  // queued: dropped at once

    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.set_value();
    });
    starter.cancel(first);  // running: returns only once it has finished
    EXPECT_TRUE(firstDone);
    releaser.join();

    // The thread goes on with later jobs.
    std::promise<void> third;
    std::future<void> thirdRan = third.get_future();
    starter.post([&third] { third.set_value(); });
    thirdRan.wait();
    EXPECT_FALSE(secondRan);
}
