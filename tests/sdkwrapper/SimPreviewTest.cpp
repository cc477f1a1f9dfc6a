// Live view through the device object against the device simulator: event 1003 with the
// stream's status texts in order, pictures in registered offscreen views, and nothing
// after stop even while frames keep arriving.
#include "net/DevSim.h"
#include "EventSink.h"
#include "BvNet/NetTesting.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/bvDev.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"

#include <QFile>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstring>
#include <memory>

using bvtest::DevSim;
using sdkwtest::EventSink;
using sdkwtest::waitUntil;
namespace ss = BvSessionStatus;

namespace simpreview_test {

class SimPreview : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override
    {
        ASSERT_TRUE(sim.start({"--channels", "4"}));
        const QByteArray json = QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"},
                                                          {"media port", int(sim.port())},
                                                          {"user", "admin"},
                                                          {"password", "123456"}})
                                    .toJson(QJsonDocument::Compact);
        dev = devBase::createDev(VendorBrevanto);
        _Connect_Params_ p;
        p.owner = &loginSink;
        p.json = json.constData();
        dev->startConnect(p);
        ASSERT_TRUE(waitUntil(
            [&] { return loginSink.statuses(DevEvent::Connect).contains(BvLoginStatus::Success); }));
    }
    void TearDown() override { devBase::destroyDev(&dev); }

    void* startChannel(int channel, BvRenderView& view, EventSink& sink, void* user)
    {
        const QByteArray json = QJsonDocument(QJsonObject{{"channel", channel},
                                                          {"stream type", "sub stream"},
                                                          {"auto connect", true}})
                                    .toJson(QJsonDocument::Compact);
        _Stream_Params_ sp;
        sp.owner = &sink;
        sp.user = user;
        sp.json = json.constData();
        sp.window = view.playWindow();
        return dev->startPreview(sp);
    }

    DevSim sim;
    EventSink loginSink;
    devBase* dev = nullptr;
};

QStringList statusesOf(const EventSink& sink, void* user)
{
    QStringList out;
    for (const auto& r : sink.events)
        if (r.type == DevEvent::Preview && r.user == user)
            out << QJsonDocument::fromJson(r.data).object().value("status").toString();
    return out;
}

}  // namespace simpreview_test
using namespace simpreview_test;

TEST_F(SimPreview, TwoChannelsPlayIntoTheirViewsWithStatusTextsInOrder)
{
    EventSink sink;
    BvRenderView a, b;
    a.setViewSize(320, 240);
    b.setViewSize(320, 240);
    int userA = 0, userB = 0;
    void* sa = startChannel(0, a, sink, &userA);
    void* sb = startChannel(1, b, sink, &userB);
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    ASSERT_TRUE(waitUntil([&] { return a.framesDrawn() >= 5 && b.framesDrawn() >= 5; }))
        << a.framesDrawn() << " " << b.framesDrawn();
    const QStringList expected{ss::StartOpenStream, ss::OpenStreamSuccess, ss::NetworkFrameArrived};
    EXPECT_EQ(statusesOf(sink, &userA).mid(0, 3), expected);
    EXPECT_EQ(statusesOf(sink, &userB).mid(0, 3), expected);
    EXPECT_FALSE(a.frontImage().isNull());

    bool busy = false;
    dev->delChannel(busy);
    EXPECT_TRUE(busy);

    // Switching to the stream in use changes nothing; an unknown handle is refused.
    EXPECT_EQ(dev->switchStreamType(sa, R"({"stream type": "sub stream"})"), 0);
    int bogus = 0;
    EXPECT_EQ(dev->setVolume(&bogus, 3), 0);

    // Overlay pictures go through the device object: taken for its running session only.
    QFile pngFile(bvtest::runDir() + QStringLiteral("/window.png"));
    ASSERT_TRUE(pngFile.open(QIODevice::ReadOnly));
    const QByteArray png = pngFile.readAll();
    const QList<int> ids = dev->uploadPictureFromMemory(sa, {png, QByteArray()});
    ASSERT_EQ(ids.size(), 2);
    EXPECT_GT(ids[0], 0);
    EXPECT_EQ(ids[1], 0);
    EXPECT_TRUE(dev->uploadPictureFromMemory(&bogus, {png}).isEmpty());
    EXPECT_EQ(dev->deletePicture(&bogus, ids[0]), -1);
    EXPECT_EQ(dev->deletePicture(sa, ids[0]), 0);

    dev->stopPreview(sa);
    dev->stopPreview(sa);  // a second stop does nothing
    EXPECT_TRUE(dev->uploadPictureFromMemory(sa, {png}).isEmpty()) << "the session has ended";
    const quint64 drawnB = b.framesDrawn();
    EXPECT_TRUE(waitUntil([&] { return b.framesDrawn() > drawnB + 3; })) << "the other channel stopped too";
    dev->stopPreview(sb);
}

TEST_F(SimPreview, NothingArrivesAfterStopWhileFramesAreFlowing)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        EventSink sink;
        BvRenderView view;
        view.setViewSize(160, 120);
        int user = 0;
        void* s = startChannel(round % 4, view, sink, &user);
        ASSERT_NE(s, nullptr);
        // Stop at different moments: before the stream opened, and while frames flow.
        if (round > 0) {
            ASSERT_TRUE(waitUntil([&] { return view.framesDrawn() >= quint64(round); }));
        }
        dev->stopPreview(s);
        QCoreApplication::sendPostedEvents();
        const size_t events = sink.events.size();
        const quint64 drawn = view.framesDrawn();
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(sink.events.size(), events) << "a session report arrived after stop";
        EXPECT_EQ(view.framesDrawn(), drawn) << "a picture was drawn after stop";
    }
}

TEST_F(SimPreview, WrapperSessionStopsItsCallbacksAndLogoutEndsRunningSessions)
{
    struct Counter { std::atomic<int> calls{0}; } counter;
    BvRenderView view;
    view.setViewSize(160, 120);
    _preview_param_ p;
    std::memset(&p, 0, sizeof p);
    p.device = dev->devHandle();
    p.json = R"({"channel": 2})";
    p.window = view.playWindow();
    p.user = &counter;
    p.status_callback = [](const char*, void* u) { static_cast<Counter*>(u)->calls++; };
    void* s = bv_start_preview(&p);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view.framesDrawn() >= 3; }));
    EXPECT_EQ(bv_set_volume(s, 50), 0);
    EXPECT_EQ(bv_stop_preview(s), 0);
    EXPECT_EQ(bv_stop_preview(s), -5) << "a stopped session is refused";
    const int calls = counter.calls.load();
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(counter.calls.load(), calls);

    // A channel the device does not have opens and then reports failure.
    p.json = R"({"channel": 9})";
    void* bad = bv_start_preview(&p);
    ASSERT_NE(bad, nullptr);
    // Logout stops every session still running on the device.
    void* running = bv_start_preview(&p);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(bv_device_logout(dev->devHandle()), 0);
    EXPECT_EQ(bv_stop_preview(running), -5);
    EXPECT_EQ(bv_stop_preview(bad), -5);
    p.json = "not json";
    EXPECT_EQ(bv_start_preview(&p), nullptr);
}
