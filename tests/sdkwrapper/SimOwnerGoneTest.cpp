// Owners that go away while their device streams and reports, a second login start while the
// first connection still reports, and session entries that must not outlive their connection
// or device object: end to end against the device simulator.
#include "net/DevSim.h"
#include "EventSink.h"
#include "BvNet/NetTesting.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/bvDev.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <vector>

using bvtest::DevSim;
using sdkwtest::EventSink;
using sdkwtest::waitUntil;

namespace ownergone_test {

QByteArray loginJson(uint16_t port)
{
    return QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"},
                                     {"media port", int(port)},
                                     {"user", "admin"},
                                     {"password", "123456"}})
        .toJson(QJsonDocument::Compact);
}

void connectTo(devBase* d, const DevSim& sim, QObject* owner, void* user)
{
    const QByteArray json = loginJson(sim.port());
    _Connect_Params_ p;
    p.owner = owner;
    p.user = user;
    p.json = json.constData();
    d->startConnect(p);
}

void* startChannel(devBase* d, int channel, BvRenderView& view, QObject* owner)
{
    const QByteArray json =
        QJsonDocument(QJsonObject{{"channel", channel}, {"stream type", "sub stream"}, {"auto connect", true}})
            .toJson(QJsonDocument::Compact);
    _Stream_Params_ sp;
    sp.owner = owner;
    sp.json = json.constData();
    sp.window = view.playWindow();
    return d->startPreview(sp);
}

bool loggedIn(const EventSink& s) { return s.statuses(DevEvent::Connect).contains(BvLoginStatus::Success); }

void pumpFor(int ms) { waitUntil([] { return false; }, ms); }

class SimOwnerGone : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override { bvnet::testing::SetRetryPauseMs(300); }
    void TearDown() override { bvnet::testing::SetRetryPauseMs(5000); }
};

}  // namespace ownergone_test
using namespace ownergone_test;

TEST_F(SimOwnerGone, OwnersDeletedWhileTheDeviceStreamsAndReportsGetNothingAndStopsStillWork)
{
    // The connection drops and comes back after the owners are gone: its reports and the
    // session's have nobody to go to.
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2", "--drop-after", "1.5"}));
    auto page = std::make_unique<EventSink>();
    auto livePage = std::make_unique<EventSink>();
    devBase* d = devBase::createDev(VendorBrevanto);
    connectTo(d, sim, page.get(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return loggedIn(*page); }));
    BvRenderView view;
    view.setViewSize(160, 120);
    void* s = startChannel(d, 0, view, livePage.get());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view.framesDrawn() >= 3 && livePage->count(DevEvent::Preview) > 0; }));

    // Pages deleted before they stop anything (the wrong order, which must still be safe).
    livePage.reset();
    page.reset();
    EventSink bystander;  // may well take one of the freed addresses
    pumpFor(2500);
    EXPECT_TRUE(bystander.events.empty());

    d->stopPreview(s);
    devBase::destroyDev(&d);
    pumpFor(200);
    EXPECT_TRUE(bystander.events.empty());
}

TEST_F(SimOwnerGone, SecondLoginStartWhileTheFirstConnectionReportsSendsItsReportsToTheNewOwnerOnly)
{
    // The first device keeps dropping the connection, so its thread keeps reporting.
    DevSim flaky, steady;
    ASSERT_TRUE(flaky.start({"--channels", "1", "--drop-after", "0.3", "--drop-count", "50"}));
    ASSERT_TRUE(steady.start({"--channels", "1"}));
    EventSink first, second;
    int userA = 0, userB = 0;
    devBase* d = devBase::createDev(VendorBrevanto);
    connectTo(d, flaky, &first, &userA);
    ASSERT_TRUE(waitUntil([&] { return first.statuses(DevEvent::Connect).count(BvLoginStatus::Success) >= 2; }))
        << first.statuses(DevEvent::Connect).join(",").toStdString();

    connectTo(d, steady, &second, &userB);
    QCoreApplication::sendPostedEvents();  // what the first connection posted before it stopped
    const size_t firstCount = first.events.size();
    ASSERT_TRUE(waitUntil([&] { return loggedIn(second); }));
    pumpFor(1000);  // several drop periods of the first device
    EXPECT_EQ(first.events.size(), firstCount) << "a report of the stopped connection arrived later";
    for (const auto& r : first.events)
        EXPECT_EQ(r.user, &userA);
    for (const auto& r : second.events)
        EXPECT_EQ(r.user, &userB);
    EXPECT_EQ(second.statuses(DevEvent::Connect).first(), QString(BvLoginStatus::Connecting));
    devBase::destroyDev(&d);
}

TEST_F(SimOwnerGone, SessionEntriesEndWithTheirConnectionAndDeviceObject)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    EventSink page, live;
    BvRenderView view;
    view.setViewSize(160, 120);

    // A logout ends the sessions: they are no longer known, nor make the device busy.
    devBase* d = devBase::createDev(VendorBrevanto);
    connectTo(d, sim, &page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return loggedIn(page); }));
    void* s = startChannel(d, 0, view, &live);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view.framesDrawn() >= 2; }));
    auto* dev = static_cast<bvDev*>(d);
    ASSERT_TRUE(dev->isSessionExist(s));
    d->stopConnect();
    EXPECT_FALSE(dev->isSessionExist(s));
    bool busy = false;
    d->delChannel(busy);
    EXPECT_FALSE(busy);
    QCoreApplication::sendPostedEvents();
    const size_t liveCount = live.events.size();
    d->stopPreview(s);  // the page's own stop afterwards does nothing
    pumpFor(300);
    EXPECT_EQ(live.events.size(), liveCount);

    // A device object destroyed with a session running leaves no entry that a new object, even
    // one at the same address, could answer for.
    connectTo(d, sim, &page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.statuses(DevEvent::Connect).count(BvLoginStatus::Success) >= 2; }));
    void* s2 = startChannel(d, 1, view, &live);
    ASSERT_NE(s2, nullptr);
    const void* oldAddress = d;
    devBase::destroyDev(&d);
    std::vector<devBase*> fresh;
    for (int i = 0; i < 16; ++i) {
        fresh.push_back(devBase::createDev(VendorBrevanto));
        if (fresh.back() == oldAddress)
            break;
    }
    for (devBase* f : fresh) {
        EXPECT_FALSE(static_cast<bvDev*>(f)->isSessionExist(s2));
        bool freshBusy = false;
        f->delChannel(freshBusy);
        EXPECT_FALSE(freshBusy);
    }
    for (devBase*& f : fresh)
        devBase::destroyDev(&f);
}
