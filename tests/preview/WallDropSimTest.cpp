// Channels dropped from the tree onto wall windows that already play, against a recorder of the
// device simulator and ONVIF cameras of onvifsim over loopback, as the client logs them in at
// start-up: a camera's channel takes a window playing a recorder's channel and a recorder's
// channel takes it back, the old stream closing each time; a camera that is not logged in is
// refused with the offline toast and the window keeps its channel. A camera that has left the
// wall holds no stream, and when it then goes away the online check shows it offline, whatever
// the recorder beside it still plays.
#include "TreeFixture.h"
#include "TreeNodeDrop.h"
#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "onvif/OnvifSim.h"

#include "BvNet/BvNet.h"
#include "BvOnvif/BvOnvif.h"
#include "BvPlay/BvPlay.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "sdkwrapper/OnvifAdapter.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"
#include "users/BvSession.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"

#include <QFile>
#include <QLayout>
#include <QRegularExpression>

#include <memory>

namespace wall_drop_sim_test {

class WallDropSimTest : public TreeSimDbTest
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
        BvSession::loginType = 0;
        BvOnvifInit();
        ASSERT_TRUE(registerOnvifEntries(onvifSupportEntries()));
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        BvVideoScreen::toastSink() = [this](const QString &t) { toasts << t; };
        BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
    }
    void TearDown() override
    {
        wall.reset();
        BvVideoScreen::toastSink() = nullptr;
        BvVideoScreen::liveViewRight() = nullptr;
        TreeSimDbTest::TearDown();
        registerOnvifEntries(onvifNotSupportedEntries());
        BvOnvifRelease();
        UnInitXmlLanguage();
    }
    DeviceIteminfo *deviceNamed(const QString &name) const
    {
        for (DeviceIteminfo *d : registry->devices())
            if (d->Name == name)
                return d;
        return nullptr;
    }
    bvChannelData *firstChannelOf(const DeviceIteminfo *d) const
    {
        QList<bvChannelData *> chs;
        model->getChnsByGroupID(chs, d->GroupID);
        return chs.value(0);
    }
    // A shown wall of four windows over the tree.
    void makeWall()
    {
        wall = std::make_unique<BvVideoScreen>();
        wall->setTreeModel(model.get());
        wall->resize(800, 600);
        wall->show();
        wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));
        wall->layout()->activate();
    }
    PreviewVideoFrame *frame(int i) const { return wall->frames().at(i); }
    // The tree's drag of one channel, dropped in the middle of a window.
    bool dropOnto(bvChannelData *ch, PreviewVideoFrame *target)
    {
        return bvtest::dropTreeNode(wall.get(), bvTreeKind::Channel, ch->m_id, target->geometry().center());
    }
    // The window shows this channel and its first picture came.
    bool plays(PreviewVideoFrame *f, bvChannelData *ch) const
    {
        return f->channel() == ch && f->video() && f->video()->isFrameArrived();
    }

    static int rtspPortOf(bvtest::OnvifSim &cam)
    {
        static const QRegularExpression re(QStringLiteral("^EVENT rtsp port=(\\d+)"));
        for (const QString &l : cam.lines()) {
            const QRegularExpressionMatch m = re.match(l);
            if (m.hasMatch())
                return m.captured(1).toInt();
        }
        return 0;
    }
    // Established loopback connections of this namespace towards a port, as the kernel lists them.
    static int connectionsTo(int port)
    {
        QFile f(QStringLiteral("/proc/net/tcp"));
        if (port <= 0 || !f.open(QIODevice::ReadOnly))
            return -1;
        const QString remote = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
        int n = 0;
        f.readLine();
        for (QByteArray line = f.readLine(); !line.isEmpty(); line = f.readLine()) {
            const QStringList cols = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
            if (cols.size() > 3 && cols[2].endsWith(remote) && cols[3] == QLatin1String("01"))
                ++n;
        }
        return n;
    }
    static bool busy(DeviceIteminfo *d)
    {
        bool b = false;
        d->delChannel(quint64(-1), b);
        return b;
    }

    std::unique_ptr<BvVideoScreen> wall;
    QStringList toasts;
};

TEST_F(WallDropSimTest, ACamerasChannelTakesAWindowPlayingARecordersAndBackAndAnOfflineOneIsRefused)
{
    bvtest::DevSim recorder;
    ASSERT_TRUE(recorder.start({"--channels", "2", "--device-kind", "3"}));
    bvtest::OnvifSim camera;
    ASSERT_TRUE(camera.start({"--rtsp"}));
    const bvtest::ClosedLoopbackPort nobody;
    ASSERT_TRUE(seed({recorder.port()}, QStringLiteral("rec"), {"--channels", "2"}));
    const QStringList onvif{"--vendor", "3", "--user", "admin", "--password", "admin123", "--channels", "1"};
    ASSERT_TRUE(seed({quint16(camera.port())}, QStringLiteral("cam"), onvif));
    ASSERT_TRUE(seed({nobody.port()}, QStringLiteral("away"), onvif));
    ASSERT_NO_FATAL_FAILURE(startUp(3));
    DeviceIteminfo *rec = deviceNamed(QStringLiteral("rec"));
    DeviceIteminfo *cam = deviceNamed(QStringLiteral("cam"));
    DeviceIteminfo *away = deviceNamed(QStringLiteral("away"));
    ASSERT_TRUE(rec && cam && away);
    bvChannelData *recCh = firstChannelOf(rec);
    bvChannelData *camCh = firstChannelOf(cam);
    bvChannelData *awayCh = firstChannelOf(away);
    ASSERT_TRUE(recCh && camCh && awayCh);
    ASSERT_TRUE(bvtest::waitUntil(
        [&] {
            return recCh->m_nPreviewStatus == bvTreeKind::CH_ONLINE && camCh->m_nPreviewStatus == bvTreeKind::CH_ONLINE;
        },
        30000))
        << "recorder " << recCh->m_nPreviewStatus << ", camera " << camCh->m_nPreviewStatus;

    makeWall();
    PreviewVideoFrame *target = frame(2);

    ASSERT_TRUE(dropOnto(recCh, target));
    ASSERT_TRUE(bvtest::waitUntil([&] { return plays(target, recCh); }, 20000));
    EXPECT_TRUE(recorder.waitFor("open-stream", 1, 10000, "ch=0"));

    // The camera over the recorder: the window is the camera's, the recorder's stream ends.
    ASSERT_TRUE(dropOnto(camCh, target));
    EXPECT_EQ(target->channel(), camCh);
    EXPECT_EQ(wall->selectedFrame(), target);
    EXPECT_TRUE(bvtest::waitUntil([&] { return plays(target, camCh); }, 20000)) << "the camera's pictures";
    EXPECT_TRUE(recorder.waitFor("stream-closed", 1, 10000, "ch=0"));
    EXPECT_EQ(recCh->m_nPreviewStatus, bvTreeKind::CH_ONLINE);

    // A camera that never logged in: the window keeps the camera and says nothing else.
    ASSERT_EQ(awayCh->m_nPreviewStatus, bvTreeKind::CH_OFFLINE);
    toasts.clear();
    ASSERT_TRUE(dropOnto(awayCh, target));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("The channel is offline.")});
    EXPECT_EQ(target->channel(), camCh);
    EXPECT_TRUE(target->video()->hasSession());

    // The recorder back over the camera.
    ASSERT_TRUE(dropOnto(recCh, target));
    EXPECT_EQ(target->channel(), recCh);
    EXPECT_TRUE(bvtest::waitUntil([&] { return plays(target, recCh); }, 20000));
    EXPECT_TRUE(recorder.waitFor("open-stream", 2, 10000, "ch=0"));
    EXPECT_EQ(camCh->m_nPreviewStatus, bvTreeKind::CH_ONLINE);
    for (int i = 0; i < wall->frames().size(); ++i) {
        if (frame(i) != target) {
            EXPECT_EQ(frame(i)->channel(), nullptr) << i;
        }
    }
}

// A camera's channel played on a window of the wall and then gave it back to the recorder's: the
// camera holds no stream any more while the recorder's window still plays, so the online check
// probes it, and once its process has ended the camera and its channel are shown offline.
TEST_F(WallDropSimTest, ACameraThatLeftTheWallIsShownOfflineWhenItGoesAway)
{
    BvOnvifSetSeachTimeout(1, 1, 1);
    struct Restore
    {
        ~Restore() { BvOnvifSetSeachTimeout(5, 5, 20); }
    } restore;
    registry->setOnvifInterval(300);
    bvtest::DevSim recorder;
    ASSERT_TRUE(recorder.start({"--channels", "2", "--device-kind", "3"}));
    bvtest::OnvifSim camera;
    ASSERT_TRUE(camera.start({"--rtsp"}));
    const int rtspPort = rtspPortOf(camera);
    ASSERT_GT(rtspPort, 0);
    ASSERT_TRUE(seed({recorder.port()}, QStringLiteral("rec"), {"--channels", "2"}));
    ASSERT_TRUE(seed({quint16(camera.port())}, QStringLiteral("cam"),
                     {"--vendor", "3", "--user", "admin", "--password", "admin123", "--channels", "1"}));
    ASSERT_NO_FATAL_FAILURE(startUp(2));
    DeviceIteminfo *rec = deviceNamed(QStringLiteral("rec"));
    DeviceIteminfo *cam = deviceNamed(QStringLiteral("cam"));
    ASSERT_TRUE(rec && cam);
    bvChannelData *recCh = firstChannelOf(rec);
    bvChannelData *camCh = firstChannelOf(cam);
    ASSERT_TRUE(recCh && camCh);
    ASSERT_TRUE(bvtest::waitUntil(
        [&] {
            return recCh->m_nPreviewStatus == bvTreeKind::CH_ONLINE && camCh->m_nPreviewStatus == bvTreeKind::CH_ONLINE;
        },
        30000));
    EXPECT_FALSE(busy(cam)) << "nothing plays yet";
    EXPECT_FALSE(busy(rec));

    makeWall();
    PreviewVideoFrame *target = frame(0);
    ASSERT_TRUE(dropOnto(recCh, target));
    ASSERT_TRUE(bvtest::waitUntil([&] { return plays(target, recCh); }, 20000));
    ASSERT_TRUE(dropOnto(camCh, target));
    ASSERT_TRUE(bvtest::waitUntil([&] { return plays(target, camCh); }, 20000));
    EXPECT_TRUE(busy(cam)) << "the camera's stream plays";
    EXPECT_FALSE(busy(rec)) << "the recorder's stream has closed";
    EXPECT_EQ(connectionsTo(rtspPort), 1);
    ASSERT_TRUE(dropOnto(recCh, target));
    ASSERT_TRUE(bvtest::waitUntil([&] { return plays(target, recCh); }, 20000));

    EXPECT_FALSE(busy(cam)) << "the camera has left the wall";
    EXPECT_TRUE(busy(rec));
    EXPECT_TRUE(bvtest::waitUntil([&] { return connectionsTo(rtspPort) == 0; }, 10000))
        << "the camera's stream is closed";
    ASSERT_EQ(camCh->m_nPreviewStatus, bvTreeKind::CH_ONLINE);

    camera.stop();
    EXPECT_TRUE(bvtest::waitUntil([&] { return camCh->m_nPreviewStatus == bvTreeKind::CH_OFFLINE; }, 30000))
        << "channel status " << camCh->m_nPreviewStatus << ", login state " << cam->m_nLoginStatus;
    EXPECT_FALSE(cam->m_bLogined);
    EXPECT_TRUE(plays(target, recCh)) << "the recorder's window plays on";
}

} // namespace wall_drop_sim_test
