// The video wall as an operator tries it, against the device simulator over loopback: full
// screen and Escape bring the wall back into its page at its size with its windows still
// playing, and one window dragged onto another swaps their channels without reopening a
// stream, while a payload this process did not make is refused.
#include "LiveSimFixture.h"

#include "common/TestSupport.h"

#include "base/MimeData.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace wall_trial_sim_test {

class WallTrialSimTest : public LiveSimFixture
{
protected:
    void SetUp() override
    {
        LiveSimFixture::SetUp();
        BvVideoScreen::toastSink() = [](const QString &) {};
        BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
    }
    void TearDown() override
    {
        LiveSimFixture::TearDown();
        BvVideoScreen::toastSink() = nullptr;
        BvVideoScreen::liveViewRight() = nullptr;
    }
    // A page holding the wall in a stacked widget, as the live-view page does, showing
    // `count` channels of the simulator on the four-window layout.
    BvVideoScreen &playingWall(int count)
    {
        page = std::make_unique<QWidget>();
        stacked = new QStackedWidget(page.get());
        wall = new BvVideoScreen(stacked);
        stacked->addWidget(wall);
        page->resize(900, 640);
        stacked->setGeometry(10, 20, 860, 600);
        page->show();
        wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));
        QList<bvChannelData *> chs;
        for (int i = 0; i < count; ++i) {
            ch(i)->m_id = quint64(500 + i);
            chs << ch(i);
        }
        wall->openChannels(chs, -1, false);
        wall->layout()->activate();
        EXPECT_TRUE(simPtr->waitFor("open-stream", count, 15000));
        return *wall;
    }
    PreviewVideoFrame *frame(int i) { return wall->frames().at(i); }
    // A drag entering window `target` and dropped there; whether the window took the drop.
    static bool dropOn(PreviewVideoFrame *target, QMimeData *data)
    {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QCoreApplication::sendEvent(target, &drop);
        return enter.isAccepted() && drop.isAccepted();
    }
    // What a window's own drag carries (the window builds the same payload when dragged).
    static std::unique_ptr<QMimeData> dragOf(PreviewVideoFrame *source)
    {
        return std::make_unique<MimeData<PreviewVideoDrag>>(PreviewVideoDrag{source->frameId()},
                                                            QLatin1String(PreviewVideoFrame::kDragFormat));
    }
    void endCase() override
    {
        if (wall && wall->isFullScreenWall())
            wall->dofullOrRestoreScreen();
        page.reset(); // the wall goes with it
        wall = nullptr;
        stacked = nullptr;
        LiveSimFixture::endCase();
    }

    std::unique_ptr<QWidget> page;
    QStackedWidget *stacked = nullptr;
    BvVideoScreen *wall = nullptr;
};

TEST_F(WallTrialSimTest, FullScreenAndEscapeBringTheWallBackToItsPageAndSizeStillPlaying)
{
    ASSERT_TRUE(newSim().start({"--channels", "4"}));
    loginDevice(4);
    ASSERT_FALSE(HasFatalFailure());
    BvVideoScreen &w = playingWall(4);
    const QRect before = w.geometry();
    const QRect window2 = frame(2)->geometry();
    ASSERT_EQ(before.size(), QSize(860, 600));

    w.dofullOrRestoreScreen();
    ASSERT_TRUE(w.isFullScreenWall());
    EXPECT_TRUE(w.isWindow());
    EXPECT_FALSE(page->isVisible());
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(bvtest::waitUntil([&] { return w.size() == screen->geometry().size(); }, 3000))
        << "the wall fills the screen: " << w.width() << "x" << w.height();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(frame(i)->video()->isPlaying()) << "window " << i;

    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isFullScreenWall());
    EXPECT_EQ(w.parentWidget(), stacked);
    EXPECT_EQ(stacked->currentWidget(), &w);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(bvtest::waitUntil([&] { return w.geometry() == before; }, 3000))
        << "back at " << w.x() << "," << w.y() << " " << w.width() << "x" << w.height();
    w.layout()->activate();
    EXPECT_EQ(frame(2)->geometry(), window2) << "the windows take their old places";
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(frame(i)->video()->isPlaying()) << "window " << i;
    bvtest::waitUntil([] { return false; }, 300);
    EXPECT_EQ(simPtr->count("open-stream"), 4) << "no stream was opened again";
    EXPECT_EQ(simPtr->count("stream-closed"), 0);
}

TEST_F(WallTrialSimTest, AWindowDraggedOntoAnotherSwapsTheirChannelsAndForeignPayloadsAreRefused)
{
    ASSERT_TRUE(newSim().start({"--channels", "3"}));
    loginDevice(3);
    ASSERT_FALSE(HasFatalFailure());
    BvVideoScreen &w = playingWall(3);
    ASSERT_EQ(frame(0)->channel(), ch(0));
    ASSERT_EQ(frame(1)->channel(), ch(1));
    const QRect place0 = frame(0)->geometry();

    // A payload with the same bytes that this process did not make, and one of another
    // format: refused, nothing moves.
    QMimeData foreign;
    const quint64 id = frame(0)->frameId();
    foreign.setData(QLatin1String(PreviewVideoFrame::kDragFormat),
                    QByteArray(reinterpret_cast<const char *>(&id), sizeof id));
    MimeData<PreviewVideoDrag> otherFormat(PreviewVideoDrag{id}, QStringLiteral("grouptree-drag"));
    for (QMimeData *data : {static_cast<QMimeData *>(&foreign), static_cast<QMimeData *>(&otherFormat)})
        EXPECT_FALSE(dropOn(frame(1), data));
    EXPECT_EQ(frame(0)->channel(), ch(0));
    EXPECT_EQ(frame(1)->channel(), ch(1));

    // Window 0 dragged onto window 1: the channels change places, each still playing.
    EXPECT_TRUE(dropOn(frame(1), dragOf(frame(0)).get()));
    EXPECT_EQ(frame(0)->channel(), ch(1));
    EXPECT_EQ(frame(1)->channel(), ch(0));
    w.layout()->activate();
    EXPECT_EQ(frame(0)->geometry(), place0) << "the first place shows the other channel";
    // Onto the empty fourth window: the channel moves there and its place empties.
    EXPECT_TRUE(dropOn(frame(3), dragOf(frame(2)).get()));
    EXPECT_EQ(frame(3)->channel(), ch(2));
    EXPECT_EQ(frame(2)->channel(), nullptr);
    for (int i : {0, 1, 3})
        EXPECT_TRUE(frame(i)->video()->isPlaying()) << "window " << i;
    bvtest::waitUntil([] { return false; }, 300);
    EXPECT_EQ(simPtr->count("open-stream"), 3) << "a swap keeps the streams";
    EXPECT_EQ(simPtr->count("stream-closed"), 0);
}

} // namespace wall_trial_sim_test
