/*
 * Checks the scaling arithmetic and restart argument, a popup menu that outlives its closing, and
 * the volume control with its on/off state, slider and pictures. The volume tests drive the slider
 * and button as a user would, or call the setters a page would, then compare which signals came
 * out. The difference matters: user changes are reported, while Reset changes the control
 * silently.
 */
#include "widgets/menus/BvizeWidget.h"
#include "widgets/menus/bvGpuDec.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/volume/BvVolumeWidget.h"
#include "widgets/buttons/SSToolButton.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <gtest/gtest.h>

namespace {

TEST(BvizeWidget, SuggestedFactorAndRestartArgument)
{
    EXPECT_DOUBLE_EQ(BvizeWidget::suggestedFactor({1920, 1080}, 96), 1.0);
    // 192 dpi is twice the usual 96, and 1920 / 1280 - 0.05 gives 1.45. At 1600 wide the same sum
    // would give 1.2, yet the factor stays 1.0.
    EXPECT_DOUBLE_EQ(BvizeWidget::suggestedFactor({1920, 1080}, 192), 1920 / 1280.0 - 0.05);
    EXPECT_DOUBLE_EQ(BvizeWidget::suggestedFactor({1600, 900}, 192), 1.0);
    EXPECT_DOUBLE_EQ(BvizeWidget::suggestedFactor({1024, 768}, 192), 1.0);
    // Factors go down to the nearest step of 1.25, 1.5, 1.75 or 2, so 1.45 gives 1.25 and 2.5
    // stops at 2. Below 1 the argument is 1, but exactly 1.0 already gives 1.25.
    const std::pair<double, const char *> steps[] = {
        {1.45, "scale:1.25"}, {1.8, "scale:1.75"}, {2.5, "scale:2"}, {0.5, "scale:1"},
        {1.0, "scale:1.25"},  {1.6, "scale:1.5"},  {1.75, "scale:1.75"}, {0.8, "scale:1"},
    };
    for (const auto &s : steps)
        EXPECT_EQ(BvizeWidget::restartArgument(s.first), s.second) << s.first;
    ASSERT_NE(BvizeWidget::getInstance(), nullptr);
    EXPECT_EQ(BvizeWidget::getInstance(), BvizeWidget::getInstance());
    EXPECT_TRUE(BvizeWidget::getInstance()->resetWnd(2.5).endsWith(".exe\" scale:2"));
    EXPECT_GT(BvizeWidget::getInstance()->resizeWnd(), 0.0);
    EXPECT_FALSE(bvGpuDec::isSupportGpuDec());
}

TEST(bvPopMenuWidget, HidesInsteadOfClosing)
{
    // QPointer turns null when the menu is destroyed, which makes the survival check below
    // possible without touching freed memory.
    QPointer<bvPopMenuWidget> menu = new bvPopMenuWidget;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *a = menu->addAction("one");
    menu->show();
    menu->close();
    // Deletion on close is deferred, so it has to be flushed first; otherwise the menu would still
    // exist here in either case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(menu.isNull());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(menu->actions().value(0), a);
    // The menu has no parent, so the test frees it.
    delete menu.data();
}

TEST(BvVolumeWidget, SoundKind)
{
    BvVolumeWidget v;
    QSignalSpy sound(&v, &BvVolumeWidget::SoundControlReq);
    QSignalSpy level(&v, &BvVolumeWidget::setVolumeReq);
    EXPECT_EQ(v.slider()->value(), 25);
    EXPECT_EQ(v.valueLabel()->text(), "25");
    EXPECT_TRUE(v.shownPicture().endsWith("preview/soundOff.png"));

    // Leaving zero while off switches the sound on as well as sending the level.
    v.slider()->setValue(30);
    ASSERT_EQ(sound.count(), 1);
    EXPECT_TRUE(sound.at(0).at(0).toBool());
    ASSERT_EQ(level.count(), 1);
    EXPECT_EQ(level.at(0).at(0).toInt(), 30);
    EXPECT_TRUE(v.shownPicture().endsWith("preview/soundOn.png"));

    // Zero counts as switching off: the sound signal says false and no level 0 is sent.
    v.slider()->setValue(0);
    ASSERT_EQ(sound.count(), 2);
    EXPECT_FALSE(sound.at(1).at(0).toBool());
    EXPECT_EQ(level.count(), 1);

    v.button()->click();  // slider at 0, switch off: on, the slider stays
    ASSERT_EQ(sound.count(), 3);
    EXPECT_TRUE(sound.at(2).at(0).toBool());
    EXPECT_EQ(v.slider()->value(), 0);

    sound.clear();
    level.clear();
    // Loads a known state into the control. Reporting it back would send the same value out again,
    // so both spies must stay empty.
    v.Reset(true, 60, 0, 100);
    EXPECT_EQ(v.valueLabel()->text(), "60");
    EXPECT_TRUE(v.isOn());
    EXPECT_EQ(sound.count(), 0);
    EXPECT_EQ(level.count(), 0);

    v.closeSound();
    v.closeSound();
    EXPECT_EQ(sound.count(), 2);  // reported even when already off
}

TEST(BvVolumeWidget, BarStyleAndOtherKinds)
{
    BvVolumeWidget v;
    v.setStatus(true);
    // This picture set shows mute for the off state, and the control starts off.
    EXPECT_TRUE(v.shownPicture().endsWith("playback/Controlbar_mute.png"));
    v.button()->click();
    EXPECT_TRUE(v.shownPicture().endsWith("playback/Controlbar_volume.png"));
    v.button()->click();
    EXPECT_TRUE(v.shownPicture().endsWith("playback/Controlbar_mute.png"));

    BvVolumeWidget light;
    light.init(1);
    EXPECT_TRUE(light.shownPicture().endsWith("preview/Light_off.png"));
    QSignalSpy level(&light, &BvVolumeWidget::setVolumeReq);
    QSignalSpy sound(&light, &BvVolumeWidget::SoundControlReq);
    light.setBtnStatus(true);
    // For the light kind a received state passes the level on but never raises the sound signal.
    light.recvHttpAlarmInfo(true, 70);
    ASSERT_EQ(level.count(), 1);
    EXPECT_EQ(level.at(0).at(0).toInt(), 70);
    EXPECT_EQ(sound.count(), 0);
    EXPECT_TRUE(light.isOn());
    light.init(7);  // unknown kind keeps the icons
    EXPECT_TRUE(light.shownPicture().endsWith("preview/Light_off.png"));
}

}  // namespace
