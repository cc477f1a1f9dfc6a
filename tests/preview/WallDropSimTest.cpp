// Channels dropped from the tree onto wall windows that already play, against a recorder of the
// device simulator and ONVIF cameras of onvifsim over loopback, as the client logs them in at
// start-up: a camera's channel takes a window playing a recorder's channel and a recorder's
// channel takes it back, the old stream closing each time; a camera that is not logged in is
// refused with the offline toast and the window keeps its channel.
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

#include <QLayout>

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

    wall = std::make_unique<BvVideoScreen>();
    wall->setTreeModel(model.get());
    wall->resize(800, 600);
    wall->show();
    wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));
    wall->layout()->activate();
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

} // namespace wall_drop_sim_test
