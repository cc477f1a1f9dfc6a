// The video wall against the device simulator over loopback: opening channels fills windows
// and asks for a layout, pages wrap, a maximised window plays the main stream and goes back
// to the sub stream, a swap in one wall keeps the streams, a dropped channel opens in the
// window under the cursor and a drag payload from elsewhere is ignored.
#include "QuietTree.h"
#include "common/TestSupport.h"
#include "database/DatabaseFixture.h"
#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "BvPlay/BvPlay.h"
#include "base/MimeData.h"
#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"
#include "common/NodeTestServices.h"
#include "model/bvTreeKinds.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/GroupTreeDrag.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "users/BvSession.h"

#include <QDropEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using bvtest::DevSim;

namespace wall_sim_test {

class WallSimTest : public DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(openMain());
        bvnet::testing::SetRetryPauseMs(300);
        bvnet::testing::ForgetSrpDevicesInMemory();
        DeviceTreePort::setInstance(&tree);
        // Tree mode and plain channel names: the device objects' neutral answers.
        bvtest::resetDeviceServices();
        savedEnv = bvtest::nodeServices();
        DeviceIteminfo::installNodeHooks();
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
            return dev && quint64(dev->ID) == id ? dev.get() : nullptr;
        };
        BvVideoScreen::toastSink() = [this](const QString &t) { toasts << t; };
        BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
    }
    void TearDown() override
    {
        wall.reset();
        if (dev) {
            dev->logout(false);
            dev.reset();
        }
        channels.clear();
        BvVideoScreen::toastSink() = nullptr;
        BvVideoScreen::liveViewRight() = nullptr;
        bvtest::nodeServices() = savedEnv;
        DeviceTreePort::setInstance(nullptr);
        bvtest::resetDeviceServices();
        bvnet::testing::SetRetryPauseMs(5000);
        DatabaseTest::TearDown();
    }
    // Logs a device in on the simulator; `count` online channels of it asking for the sub stream.
    void loginDevice(int count)
    {
        dev = std::make_unique<DeviceIteminfo>(true, nullptr);
        dev->ID = 7;
        dev->GroupID = 70;
        dev->Name = QStringLiteral("gate");
        dev->Address = QStringLiteral("127.000.000.001");
        dev->Port = sim.port();
        dev->User = QStringLiteral("admin");
        dev->Password = QStringLiteral("123456");
        dev->EnableHttpCheck = false;
        dev->login(false, true);
        ASSERT_TRUE(bvtest::waitUntil([&] { return dev->isOnlineDev() && dev->paramWrap(); }, 20000));
        for (int i = 0; i < count; ++i) {
            channels.push_back(std::make_unique<bvChannelData>());
            bvChannelData *c = channels.back().get();
            c->m_id = quint64(500 + i);
            c->m_deviceID = 7;
            c->m_chNo = quint64(i);
            c->m_streamType = 1;
            c->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
            c->setTreeItemName(QStringLiteral("CH%1").arg(i + 1));
        }
    }
    // A shown wall of 800 × 600 on catalogue layout `index`.
    BvVideoScreen &makeWall(int index)
    {
        wall = std::make_unique<BvVideoScreen>();
        wall->resize(800, 600);
        wall->show();
        wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(index));
        return *wall;
    }
    QList<bvChannelData *> firstChannels(int n)
    {
        QList<bvChannelData *> out;
        for (int i = 0; i < n; ++i)
            out << channels[size_t(i)].get();
        return out;
    }
    PreviewVideoFrame *frame(int i) { return wall->frames().at(i); }
    void doubleClick(PreviewVideoFrame *f)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &press);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &dbl);
    }
    // A drag entering the wall and dropped at `at`; whether the wall took the drop.
    bool drop(QMimeData *data, QPoint at)
    {
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(wall.get(), &enter);
        QDropEvent event(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QCoreApplication::sendEvent(wall.get(), &event);
        return event.isAccepted();
    }

    DevSim sim;
    QuietTree tree;
    bvtest::NodeTestServices savedEnv;
    std::unique_ptr<DeviceIteminfo> dev;
    std::vector<std::unique_ptr<bvChannelData>> channels;
    std::unique_ptr<BvVideoScreen> wall;
    QStringList toasts;
};

TEST_F(WallSimTest, OpeningFillsWindowsAsksForALayoutAndPagesWrap)
{
    ASSERT_TRUE(sim.start({"--channels", "6"}));
    loginDevice(6);
    BvVideoScreen &w = makeWall(1); // four windows
    QSignalSpy layoutAsked(&w, &BvVideoScreen::ChangeScreenLayoutRequest);
    QSignalSpy pages(&w, &BvVideoScreen::updatePageInfoRequest);
    // Every window gets its channel at once; here only the first stream starts in the call, the
    // others in later turns of the event loop, and a stop drops the starts still waiting.
    const int atOnce = BvVideoScreen::startsAtOnce();
    BvVideoScreen::startsAtOnce() = 1;
    auto playing = [&] {
        int n = 0;
        for (PreviewVideoFrame *f : w.frames())
            n += f->video()->isPlaying() ? 1 : 0;
        return n;
    };
    w.openChannels(firstChannels(6), -1, false);
    EXPECT_EQ(playing(), 1);
    EXPECT_TRUE(w.isStartPending());
    w.stopAllPreview();
    EXPECT_FALSE(w.isStartPending());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(playing(), 0);
    for (PreviewVideoFrame *f : w.frames())
        EXPECT_EQ(f->channel(), nullptr);
    // This device reports no channel states, so the stopped channel went offline in the tree.
    channels[0]->m_nPreviewStatus = bvTreeKind::CH_ONLINE;

    w.openChannels(firstChannels(6), -1, true);
    ASSERT_EQ(layoutAsked.size(), 1);
    EXPECT_EQ(layoutAsked.at(0).at(0).toInt(), 6);
    ASSERT_EQ(w.frames().size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frame(i)->channel(), channels[size_t(i)].get()) << i;
    EXPECT_TRUE(bvtest::waitUntil([&] { return playing() == 6; }, 5000));
    BvVideoScreen::startsAtOnce() = atOnce;
    EXPECT_FALSE(w.isStartPending());
    EXPECT_TRUE(sim.waitFor("open-stream", 6, 15000));
    EXPECT_EQ(w.screenPageCount(), 2);

    // Opening the same channels again opens nothing and still reports the windows in use.
    w.openChannels(firstChannels(6), -1, true);
    EXPECT_EQ(layoutAsked.last().at(0).toInt(), 6);
    EXPECT_EQ(w.frames().size(), 6);

    w.nextScreenPage();
    EXPECT_EQ(w.beginIndex(), 4);
    EXPECT_EQ(pages.last().at(0).toInt(), 1);
    EXPECT_EQ(pages.last().at(1).toInt(), 2);
    EXPECT_TRUE(frame(4)->isVisible());
    EXPECT_FALSE(frame(0)->isVisible());
    w.nextScreenPage();
    EXPECT_EQ(w.beginIndex(), 0) << "past the last page holding a channel: back to the first";
    w.lastScreenPage();
    EXPECT_EQ(w.beginIndex(), 4) << "before the first page: the last one";
    EXPECT_TRUE(w.selectedFrame() == frame(4) || w.selectedFrame() == frame(0));
}

TEST_F(WallSimTest, MaximiseSwitchesToTheMainStreamAndRestoreBackToSub)
{
    ASSERT_TRUE(sim.start({"--channels", "4"}));
    loginDevice(4);
    BvVideoScreen &w = makeWall(1);
    w.openChannels(firstChannels(4), -1, false);
    ASSERT_TRUE(sim.waitFor("open-stream", 4, 15000));
    EXPECT_TRUE(sim.waitFor("open-stream", 1, 1000, "ch=2 type=1"));
    QSignalSpy streamButtons(&w, &BvVideoScreen::updateStreamBtnStatusReq);

    doubleClick(frame(2));
    EXPECT_TRUE(w.isMaximised());
    EXPECT_EQ(w.selectedFrame(), frame(2));
    EXPECT_TRUE(frame(2)->isVisible());
    EXPECT_FALSE(frame(0)->isVisible());
    EXPECT_EQ(frame(2)->video()->streamType(), 0);
    EXPECT_TRUE(sim.waitFor("open-stream", 1, 10000, "ch=2 type=0"));
    ASSERT_GE(streamButtons.size(), 1);
    EXPECT_TRUE(streamButtons.last().at(0).toBool());

    doubleClick(frame(2));
    EXPECT_FALSE(w.isMaximised());
    EXPECT_EQ(frame(2)->video()->streamType(), 1);
    EXPECT_TRUE(sim.waitFor("open-stream", 2, 10000, "ch=2 type=1"));
    EXPECT_TRUE(frame(0)->isVisible());
    EXPECT_FALSE(streamButtons.last().at(0).toBool());

    // An empty window does not maximise.
    frame(3)->stopPreview(true);
    doubleClick(frame(3));
    EXPECT_FALSE(w.isMaximised());
}

TEST_F(WallSimTest, ASwapInOneWallKeepsTheStreams)
{
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    loginDevice(2);
    BvVideoScreen &w = makeWall(1);
    w.openChannels(firstChannels(2), -1, false);
    ASSERT_TRUE(sim.waitFor("open-stream", 2, 15000));
    PreviewVideoFrame *a = frame(0);
    PreviewVideoFrame *b = frame(1);
    w.doSwitchVideoFrame(a, b);
    EXPECT_EQ(frame(0), b);
    EXPECT_EQ(frame(1), a);
    EXPECT_EQ(a->channel(), channels[0].get());
    EXPECT_TRUE(a->video()->isPlaying());
    EXPECT_TRUE(b->video()->isPlaying());
    bvtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(sim.count("open-stream"), 2) << "no stream was opened again";
    EXPECT_EQ(sim.count("stream-closed"), 0);
}

TEST_F(WallSimTest, ADroppedChannelOpensUnderTheCursorAndForeignPayloadsAreIgnored)
{
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    loginDevice(2);
    BvVideoScreen &w = makeWall(1);
    // Only the login device's list is at hand in single-device mode: its rows name channels.
    w.setLoginDeviceChannels([this] { return firstChannels(2); });
    BvSession::loginType = 1;
    w.layout()->activate(); // the windows take their places now
    const QPoint inWindow3 = frame(3)->geometry().center();

    // A payload with the right format but not made by this process names nothing.
    QMimeData foreign;
    foreign.setData(QLatin1String(GroupTreeDrag::kFormat), QByteArray(24, '\x01'));
    foreign.setText(QStringLiteral("1"));
    EXPECT_FALSE(drop(&foreign, inWindow3));
    EXPECT_EQ(frame(3)->channel(), nullptr);

    MimeData<GroupTreeDrag> ours(GroupTreeDrag{bvTreeKind::Channel, 0}, QLatin1String(GroupTreeDrag::kFormat));
    ours.setText(QStringLiteral("1"));
    EXPECT_TRUE(drop(&ours, inWindow3));
    BvSession::loginType = 0;
    EXPECT_EQ(frame(3)->channel(), channels[1].get());
    EXPECT_EQ(w.selectedFrame(), frame(3));
    EXPECT_TRUE(sim.waitFor("open-stream", 1, 10000, "ch=1"));
}

} // namespace wall_sim_test
