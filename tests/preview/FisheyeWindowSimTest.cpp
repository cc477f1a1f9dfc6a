// The live fish-eye window against the device simulator: a fish-eye channel's live window
// opens it in place of its own stream, the picker's combination dewarps the picture, the mouse,
// wheel and PTZ requests reach the dewarping, closing resumes the live window and the next
// opening restores the choice; a relayed stream ends on its timer, and a logout while the
// window is open leaves it without video.
#include "LiveSimFixture.h"
#include "WallMenu.h"

#include "common/TestSupport.h"

#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "preview/FisheyeWidget.h"
#include "preview/PTZControlWidget.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"
#include "widgets/buttons/SSRadioButton.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using bvtest::DevSim;

namespace fisheye_window_sim_test {

constexpr int kCeiling4Ptz = 4;  // the ceiling page's "4 PTZ" button

class FisheyeWindowSimTest : public LiveCellsFixture
{
protected:
    void SetUp() override
    {
        LiveCellsFixture::SetUp();
        PreviewVideo::toastSink() = [this](int id) { toasts << id; };
        LiveFisheyeWindow::maker() = [](bvChannelData *c) { return new FisheyeWidget(c, nullptr); };
    }
    void TearDown() override
    {
        LiveCellsFixture::TearDown();
        PreviewVideo::toastSink() = nullptr;
        LiveFisheyeWindow::maker() = nullptr;
        FisheyeWidget::relayLimitMs() = FisheyeWidget::kRelayLimitMs;
    }
    // The fish-eye channel (1) plays in the first cell.
    PreviewVideo *liveFisheyeChannel()
    {
        EXPECT_TRUE(newSim().start({"--channels", "2", "--fisheye", "2"}));
        loginDevice(2);
        PreviewVideoFrame *f = frame(0);
        f->setChannel(ch(1), true);
        EXPECT_TRUE(bvtest::waitUntil([&] { return f->video()->screen()->hasPicture(); }, 15000));
        return f->video();
    }
    static FisheyeWidget *open(PreviewVideo *w)
    {
        w->openFisheye();
        return qobject_cast<FisheyeWidget *>(w->fisheyeWindow());
    }
    static void closeWindow(FisheyeWidget *fw) { qobject_cast<Dialog_Base *>(fw->window())->closeDialog(); }
    // The share of dark pixels (outside a fish-eye lens circle) in the area's corners.
    static double darkCorners(VideoScreen *area)
    {
        const QImage img = area->grab().toImage();
        int dark = 0, all = 0;
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 0; x < img.width(); x += 4) {
                const double dx = (x - img.width() / 2.0) / (img.width() / 2.0);
                const double dy = (y - img.height() / 2.0) / (img.height() / 2.0);
                if (dx * dx + dy * dy < 1.3)
                    continue;
                ++all;
                dark += qGray(img.pixel(x, y)) < 24 ? 1 : 0;
            }
        return all ? double(dark) / all : 0;
    }

    QList<int> toasts;
};

TEST_F(FisheyeWindowSimTest, RequestTexts)
{
    const QSize area(800, 710);
    const QJsonObject rdbl =
        QJsonDocument::fromJson(FisheyeWidget::mouseRequest(QEvent::MouseButtonDblClick, Qt::RightButton,
                                                             QPoint(400, 355), area, 0))
            .object();
    EXPECT_EQ(rdbl.value("mouse flag").toString(), "mouse rbutton dbclick");
    EXPECT_DOUBLE_EQ(rdbl.value("mouse x").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(rdbl.value("mouse y").toDouble(), 0.5);
    // A middle double click has no flag the dewarping knows: nothing is sent.
    EXPECT_TRUE(FisheyeWidget::mouseRequest(QEvent::MouseButtonDblClick, Qt::MiddleButton, QPoint(1, 1), area, 0)
                    .isEmpty());
    const QJsonObject wheel =
        QJsonDocument::fromJson(FisheyeWidget::mouseRequest(QEvent::Wheel, Qt::NoButton, QPoint(80, 71), area, 120))
            .object();
    EXPECT_EQ(wheel.value("mouse flag").toString(), "mouse wheel");
    EXPECT_NEAR(wheel.value("mouse delta").toDouble(), 1.25, 1e-6);
    EXPECT_NEAR(wheel.value("mouse x").toDouble(), 0.1, 1e-6);
    const QJsonObject scan = QJsonDocument::fromJson(FisheyeWidget::ptzRequest(5, true, 50)).object();
    EXPECT_EQ(scan, (QJsonObject{{"flag", "start"}, {"operation", "auto scan"}, {"speed", 50}}));
    EXPECT_TRUE(FisheyeWidget::ptzRequest(0, true, 50).isEmpty());
    EXPECT_TRUE(FisheyeWidget::ptzRequest(16, true, 50).isEmpty());
}

TEST_F(FisheyeWindowSimTest, LiveWindowHandsOverToTheFisheyeWindowAndBack)
{
    PreviewVideo *w = liveFisheyeChannel();
    ASSERT_FALSE(HasFatalFailure());
    BvDevParamWrap *caps = dev->paramWrap();
    ASSERT_NE(caps, nullptr);
    EXPECT_TRUE(caps->isSupportFisheye(1));
    EXPECT_FALSE(caps->isSupportFisheye(0));
    ch(1)->m_streamType = 1;

    FisheyeWidget *fw = open(w);
    ASSERT_NE(fw, nullptr);
    EXPECT_FALSE(w->isPlaying()) << "the live window pauses";
    EXPECT_EQ(ch(1)->m_streamType, 0u) << "the fish-eye window plays the main stream";
    EXPECT_TRUE(fw->window()->isModal());
    EXPECT_EQ(fw->infoLabel()->text(), ch(1)->itemName());
    EXPECT_TRUE(fw->ptzPanel()->isHidden());
    ASSERT_TRUE(fw->hasStream());
    EXPECT_FALSE(fw->relayTimer()->isActive()) << "no relay, no time limit";
    EXPECT_TRUE(simPtr->waitFor("open-stream", 1, 10000, "ch=1 type=0"));
    VideoScreen *area = fw->videoArea();
    ASSERT_TRUE(bvtest::waitUntil([&] { return area->hasPicture(); }, 15000));
    // The restored choice (ceiling, whole circle) shows the lens circle on black.
    ASSERT_TRUE(bvtest::waitUntil([&] { return darkCorners(area) > 0.9; }, 5000)) << darkCorners(area);

    // Four PTZ views fill the whole area.
    fw->picker()->m_listCeilBtn[kCeiling4Ptz]->click();
    EXPECT_EQ(fw->lastAnswer(), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return darkCorners(area) < 0.2; }, 5000)) << darkCorners(area);

    // A drag, the wheel and a double click reach the dewarping.
    const QPoint a(200, 180), b(260, 200);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, a);
    EXPECT_EQ(fw->lastAnswer(), 0);
    QMouseEvent move(QEvent::MouseMove, b, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    EXPECT_EQ(fw->lastAnswer(), 0);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, b);
    EXPECT_EQ(fw->lastAnswer(), 0);
    QWheelEvent wheel(QPointF(b), area->mapToGlobal(b), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    EXPECT_EQ(fw->lastAnswer(), 0);
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, b);
    EXPECT_EQ(fw->lastAnswer(), 0);
    // The views' PTZ: directions and scan are the dewarping's, focus is not.
    fw->ptzNormalRes(5, true, 50);
    EXPECT_EQ(fw->lastAnswer(), 0);
    fw->ptzNormalRes(5, false, 50);
    EXPECT_EQ(fw->lastAnswer(), 0);
    fw->ptzNormalRes(12, true, 50);
    EXPECT_NE(fw->lastAnswer(), 0);

    // Sound on and off, each with its picture.
    EXPECT_EQ(fw->soundPicture(), "preview/sound_off");
    fw->soundButton()->click();
    EXPECT_TRUE(fw->isSoundOn());
    EXPECT_EQ(fw->soundPicture(), "preview/sound");
    fw->soundButton()->click();
    EXPECT_FALSE(fw->isSoundOn());

    // Closing stops the fish-eye stream and resumes the live window; the choice is kept.
    closeWindow(fw);
    EXPECT_EQ(w->fisheyeWindow(), nullptr);
    EXPECT_TRUE(w->isPlaying());
    EXPECT_EQ(w->fisheyeBtnStatus().status[0], 0);
    EXPECT_EQ(w->fisheyeBtnStatus().status[1], kCeiling4Ptz);
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->screen()->hasPicture(); }, 15000));

    fw = open(w);
    ASSERT_NE(fw, nullptr);
    EXPECT_TRUE(fw->picker()->m_listCeilBtn[kCeiling4Ptz]->isChecked()) << "the next opening restores it";
    EXPECT_TRUE(fw->picker()->m_listMountBtn[0]->isChecked());
    ASSERT_TRUE(bvtest::waitUntil([&] { return fw->videoArea()->hasPicture(); }, 15000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return darkCorners(fw->videoArea()) < 0.2; }, 5000));
    closeWindow(fw);
    QCoreApplication::processEvents();

    // The wall's menu offers fish-eye for the fish-eye channel only, and opens its window.
    BvVideoScreen::toastSink() = [](const QString &) {};
    BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
    QPointer<QWidget> opened;
    {
        BvVideoScreen wall;
        wall.resize(640, 240);
        wall.show();
        wall.setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));
        ASSERT_GE(wall.frames().size(), 2);
        PreviewVideoFrame *plain = wall.frames().at(0), *fish = wall.frames().at(1);
        plain->setChannel(ch(0), true);
        fish->setChannel(ch(1), true);
        auto menuFor = [&](PreviewVideoFrame *cell) { return wallMenuEntry(wall, cell, "fisheye"); };
        QAction *entry = menuFor(plain);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isVisible());
        entry = menuFor(fish);
        EXPECT_TRUE(entry->isVisible());
        EXPECT_TRUE(entry->isEnabled());
        entry->trigger();
        ASSERT_NE(fish->video()->fisheyeWindow(), nullptr);
        EXPECT_EQ(plain->video()->fisheyeWindow(), nullptr);
        // The wall goes while the window is open: the window goes with it, its stream stopped.
        opened = fish->video()->fisheyeWindow()->window();
    }
    EXPECT_TRUE(opened.isNull());
    QCoreApplication::processEvents();
    BvVideoScreen::toastSink() = nullptr;
    BvVideoScreen::liveViewRight() = nullptr;
    endCase();
}

TEST_F(FisheyeWindowSimTest, RelayedStreamEndsOnItsTimerAndALogoutLeavesTheWindowWithoutVideo)
{
    PreviewVideo *w = liveFisheyeChannel();
    ASSERT_FALSE(HasFatalFailure());
    // A relayed device with a short relay ID: the stream ends after the limit (shortened here).
    dev->P2PID = QStringLiteral("BvV") + QString(15, QLatin1Char('A'));
    dev->m_nLoginStatus = 14;
    FisheyeWidget::relayLimitMs() = 200;
    FisheyeWidget *fw = open(w);
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(fw->relayTimer()->isActive());
    fw->soundButton()->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !fw->hasStream(); }, 5000));
    EXPECT_TRUE(toasts.contains(996));
    EXPECT_FALSE(fw->isSoundOn());
    EXPECT_TRUE(fw->window()->isVisible()) << "the window stays open without video";
    fw->soundButton()->click();
    EXPECT_EQ(fw->soundPicture(), "preview/sound") << "the button still flips; the device refuses";
    closeWindow(fw);
    QCoreApplication::processEvents();

    // A relay ID of 20 characters has no limit.
    dev->P2PID = QStringLiteral("BvV") + QString(17, QLatin1Char('A'));
    fw = open(w);
    ASSERT_NE(fw, nullptr);
    EXPECT_TRUE(fw->hasStream());
    EXPECT_FALSE(fw->relayTimer()->isActive());
    dev->P2PID.clear();
    dev->m_nLoginStatus = 0;

    // The device logs out under the open window: its stream ends, nothing uses the gone device.
    fw->soundButton()->click();
    dev->logout(false);
    EXPECT_FALSE(fw->hasStream());
    EXPECT_FALSE(fw->isSoundOn());
    fw->picker()->m_listCeilBtn[kCeiling4Ptz]->click();
    QTest::mousePress(fw->videoArea(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    fw->ptzNormalRes(1, true, 50);
    closeWindow(fw);
    QCoreApplication::processEvents();
    endCase();
}

}  // namespace fisheye_window_sim_test
