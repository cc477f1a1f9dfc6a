// The alarm picture over the live windows of an HTTP-API recorder logged in to the simulator,
// through the device object, the tree and the alarm distributor as at start-up: motion on two
// channels shows the motion picture on exactly their windows; once the motion ended and the
// pictures expired, the device's further reports (each of which touches every channel) do not
// bring them back, nor does an alarm without a picture, while a channel whose motion goes on
// keeps its picture.
#include "LiveSimFixture.h"
#include "TreeFixture.h"

#include "common/TestMedia.h"
#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "net/SimPorts.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "alarm/AlarmCentreHooks.h"
#include "alarm/AlarmDeviceHooks.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"

#include <QMap>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace live_alarm_icon_sim_test {

class LiveAlarmIconSimTest : public TreeSimDbTest
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override
    {
        TreeSimDbTest::SetUp();
        // The alarm centre's hooks as the client puts them: the tree's channels of the device
        // and the live windows that show them.
        AlarmCentreHooks &h = AlarmCentreHooks::get();
        h = AlarmCentreHooks();
        h.loginType = [] { return 0; };
        h.previewChannelsOf = [this](DeviceIteminfo *dev, qint64 chNo) {
            QList<bvChannelData *> out;
            model->getChsForDev(quint64(dev->ID), out, int(chNo), bvTreeModel::AllChannels);
            return out;
        };
        h.livePreviewPic = [this](bvChannelData *c, int code, int status) {
            // What the device object reported last for each channel (the test's own record).
            if (status)
                told[int(c->m_chNo)].insert(code);
            else
                told[int(c->m_chNo)].remove(code);
            for (PreviewVideo *v : PreviewMap::getPreviewVideo(c))
                if (v)
                    v->updatePreviewPic(code, status);
        };
        AlarmDeviceHooks::install([](const EagerAlarm &) { return true; });
    }
    void TearDown() override
    {
        wall.reset();
        TreeSimDbTest::TearDown();
        AlarmCentreHooks::get() = AlarmCentreHooks();
    }

    // The device's channels by number, each playing in a window of 200 x 150, four to a row.
    void playChannels(DeviceIteminfo *d, int count)
    {
        QList<bvChannelData *> found;
        model->getChsForDev(quint64(d->ID), found, -1, bvTreeModel::AllChannels);
        std::sort(found.begin(), found.end(), [](bvChannelData *a, bvChannelData *b) { return a->m_chNo < b->m_chNo; });
        ASSERT_EQ(found.size(), count);
        ASSERT_TRUE(bvtest::waitUntil(
            [&] {
                return std::all_of(found.begin(), found.end(),
                                   [](bvChannelData *c) { return c->m_nPreviewStatus == bvTreeKind::CH_ONLINE; });
            },
            10000))
            << "the device reports its channels online";
        wall = std::make_unique<QWidget>();
        wall->resize(800, 300);
        wall->show();
        for (int i = 0; i < count; ++i) {
            auto *f = new PreviewVideoFrame(wall.get());
            f->video()->setVideoScreen(wall.get());
            f->setGeometry((i % 4) * 200, (i / 4) * 150, 200, 150);
            f->show();
            f->setChannel(found[i], true);
            windows.push_back(f->video());
        }
        for (PreviewVideo *w : windows)
            ASSERT_TRUE(bvtest::waitUntil([&] { return LiveSimFixture::showsClip(w->screen()); }, 20000)) << "every window plays";
        for (PreviewVideo *w : windows)
            plain.push_back(settled(w));
    }
    // The window's picture a few drawn frames on.
    static QImage settled(PreviewVideo *w)
    {
        VideoScreen *s = w->screen();
        const quint64 n = s->renderView()->framesDrawn();
        bvtest::waitUntil([&] { return s->renderView()->framesDrawn() > n + 3; }, 5000);
        return s->grab().toImage();
    }
    // Whether window i draws an alarm picture in its top right corner now.
    bool showsAlarmPicture(int i)
    {
        VideoScreen *s = windows[size_t(i)]->screen();
        const QRect r = PreviewVideo::alarmIconRect(s->width(), s->height());
        const QImage now = settled(windows[size_t(i)]);
        int changed = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                changed += now.pixel(x, y) != plain[size_t(i)].pixel(x, y);
        return changed > 50;
    }
    // The windows that draw an alarm picture, by channel number.
    QList<int> windowsWithPicture()
    {
        QList<int> out;
        for (int i = 0; i < int(windows.size()); ++i)
            if (showsAlarmPicture(i))
                out << i;
        return out;
    }
    // The window's minute without alarm news ends now.
    static void expire(PreviewVideo *w)
    {
        QTimer *t = w->findChild<QTimer *>(QStringLiteral("alarmIconTimer"));
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(t, "timeout"));
        ASSERT_TRUE(w->isAlarmIconExpired());
    }
    QMap<int, QSet<int>> told;  // channel number -> alarm codes the device object has active
    std::unique_ptr<QWidget> wall;
    std::vector<PreviewVideo *> windows;
    std::vector<QImage> plain;
};

TEST_F(LiveAlarmIconSimTest, MotionShowsOnlyItsChannelsWindowsAndAnExpiredPictureStaysGone)
{
    const std::string bars = bvtest::prebuiltMedia(bvtest::clipName("h264", 320, 240, 25, 10, "smptebars"));
    ASSERT_FALSE(bars.empty());
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--http-api", "on", "--http-port", "0", "--device-kind", "3", "--channels", "6",
                           "--clip", QString::fromStdString(bars)}));
    const int port = bvtest::simSidePort(sim, "http");
    ASSERT_GT(port, 0);
    ASSERT_TRUE(seed({quint16(port)}, QStringLiteral("gate"), {"--channels", "6"}));
    ASSERT_NO_FATAL_FAILURE(startUp());
    DeviceIteminfo *d = registry->devices().first();
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_nLoginStatus == 1 && d->paramWrap(); }, 20000));
    ASSERT_NE(d->m_IsHttps, 2) << "logged in over the HTTP API";
    ASSERT_NO_FATAL_FAILURE(playChannels(d, 6));
    EXPECT_EQ(windowsWithPicture(), QList<int>{});

    // Each step: the simulator's alarm events, the alarms the device object then has active
    // (a report is taken whole on the GUI thread, so once its alarms are told, its pictures and
    // every channel's status signal are in too), and the windows that show a picture.
    using Active = QMap<int, QSet<int>>;
    const struct
    {
        const char *what;
        QStringList events;
        QList<int> expire;    // windows whose minute without alarm news ends first
        Active active;        // channel -> alarm codes the device reports active afterwards
        QList<int> pictures;  // windows drawing an alarm picture
    } steps[] = {
        {"motion on CH2 and CH5",
         {"http-event ch=1 flags=m", "http-event ch=4 flags=m"},
         {},
         {{1, {191}}, {4, {191}}},
         {1, 4}},
        // An ended alarm's picture stays for the rest of its minute.
        {"CH2's motion ends", {"http-event ch=1 flags=-"}, {}, {{4, {191}}}, {1, 4}},
        {"both minutes end", {}, {1, 4}, {{4, {191}}}, {}},
        // The report reaches every channel; only active motion shows.
        {"motion on CH3 while CH5's goes on", {"http-event ch=2 flags=m"}, {}, {{2, {191}}, {4, {191}}}, {2, 4}},
        {"every motion ends", {"http-event ch=2 flags=-", "http-event ch=4 flags=-"}, {}, {}, {2, 4}},
        {"their minutes end", {}, {2, 4}, {}, {}},
        {"motion on CH6 alone", {"http-event ch=5 flags=m"}, {}, {{5, {191}}}, {5}},
        // A sound alarm has no picture: it does not keep CH4's motion picture.
        {"motion and sound on CH4", {"http-event ch=3 flags=m ai=sound"}, {}, {{3, {191, 861}}, {5, {191}}}, {3, 5}},
        {"CH4's motion ends, its sound goes on",
         {"http-event ch=3 flags=- ai=sound"},
         {},
         {{3, {861}}, {5, {191}}},
         {3, 5}},
        {"CH4's minute ends, then motion on CH5",
         {"http-event ch=4 flags=m"},
         {3},
         {{3, {861}}, {4, {191}}, {5, {191}}},
         {4, 5}},
    };
    const auto activeNow = [&] {
        Active out;
        for (auto it = told.cbegin(); it != told.cend(); ++it)
            if (!it.value().isEmpty())
                out.insert(it.key(), it.value());
        return out;
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        for (int w : step.expire)
            ASSERT_NO_FATAL_FAILURE(expire(windows[size_t(w)]));
        for (const QString &e : step.events)
            ASSERT_TRUE(sim.control(e));
        ASSERT_TRUE(bvtest::waitUntil([&] { return activeNow() == step.active; }, 10000)) << activeNow().size();
        EXPECT_EQ(windowsWithPicture(), step.pictures);
    }
    // Every report repeated the start of each alarm still going on: a channel's active alarms
    // (what a window that starts its stream draws) are still each there once, and an ended
    // alarm is not.
    QList<bvChannelData *> channels;
    model->getChsForDev(quint64(d->ID), channels, -1, bvTreeModel::AllChannels);
    const Active expected = activeNow();
    for (bvChannelData *c : qAsConst(channels)) {
        QList<int> kept = c->m_alarmList;
        std::sort(kept.begin(), kept.end());
        QList<int> want = expected.value(int(c->m_chNo)).values();
        std::sort(want.begin(), want.end());
        EXPECT_EQ(kept, want) << "channel " << c->m_chNo;
    }
}

}  // namespace live_alarm_icon_sim_test
