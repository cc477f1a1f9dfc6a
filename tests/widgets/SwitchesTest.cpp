/*
 * Drives two on/off widgets with synthetic mouse events and checks when they report a change. The
 * switch control flips on a click and signals at once, while the alarm button flips on a left
 * press and signals when its knob's slide ends. Programmatic changes are covered too, with the
 * knob's place and the style strings that go with each state. The colours depend on an edition
 * query shared by the whole process, so the test that replaces it also takes it out again.
 */
#include "widgets/switches/BvAlarmConfigBtn.h"
#include "widgets/switches/BvSwitchControl.h"

#include "widgets/KitEnvironment.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(BvSwitchControl, StateChanges)
{
    BvSwitchControl s;
    EXPECT_EQ(s.size(), QSize(50, 25));
    QSignalSpy spy(&s, &BvSwitchControl::checkedChanged);
    s.setChecked(false, true);  // unchanged: nothing
    EXPECT_EQ(spy.count(), 0);
    // With false as second argument the state changes but no signal follows; the next call passes
    // true and does report.
    s.setChecked(true, false);
    EXPECT_TRUE(s.isChecked());
    EXPECT_EQ(spy.count(), 0);
    s.setChecked(false, true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    QTest::mouseClick(&s, Qt::RightButton);  // any button toggles
    EXPECT_TRUE(s.isChecked());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(1).at(0).toBool());
    s.setImage("missing-off.png", "missing-on.png");
    s.grab();  // missing pictures paint nothing, no failure
}

TEST(BvAlarmConfigBtn, SlideAndStatus)
{
    BvAlarmConfigBtn b;
    EXPECT_EQ(b.size(), QSize(47, 20));
    QSignalSpy spy(&b, &BvAlarmConfigBtn::statusChange);
    // Unlike the switch control, this button ignores the right button.
    QTest::mousePress(&b, Qt::RightButton);
    EXPECT_FALSE(b.getBtnStatus());
    QTest::mousePress(&b, Qt::LeftButton);
    EXPECT_TRUE(b.getBtnStatus());  // flips at once
    EXPECT_EQ(spy.count(), 0);      // reported at the end of the slide
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    // The knob rests 2 px from the right edge: 47 - 16 - 2 = 29.
    EXPECT_EQ(b.knob()->geometry(), QRect(29, 2, 16, 16));
    EXPECT_EQ(b.styleSheet(), "border-radius: 10px;border: 0px;background-color: rgba(51,97,211,255)");

    // Two quick presses: back where it started, only the second slide reports.
    spy.clear();
    // The status goes from on to off and back to on. The first slide is cut short by the second
    // press, so it must not report off.
    QTest::mousePress(&b, Qt::LeftButton);
    QTest::mousePress(&b, Qt::LeftButton);
    EXPECT_TRUE(b.getBtnStatus());
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_NE(b.animation()->state(), QAbstractAnimation::Running);  // nothing more to come
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());

    // setBtnStatus reports even without a change, also when disabled.
    spy.clear();
    b.setEnable(false);
    EXPECT_FALSE(b.isEnabled());
    EXPECT_EQ(b.styleSheet(), "border-radius: 10px;border: 0px;background-color: rgba(34,68,157,255)");
    b.setBtnStatus(true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(b.styleSheet(), "border-radius: 10px;border: 0px;background-color: rgba(51,97,211,255)");
    b.setBtnStatus(false);
    // Checked without waiting: setBtnStatus puts the knob at its end position directly instead of
    // sliding it.
    EXPECT_EQ(b.knob()->geometry(), QRect(2, 2, 16, 16));
}

TEST(BvAlarmConfigBtn, EditionColours)
{
    KitEnvironment::setEditionQuery([](int f) { return f == 67; });
    // The colour functions are static and ask the query on each call, so a new query takes effect
    // without a new button.
    EXPECT_EQ(BvAlarmConfigBtn::onColourForStatus(), "background-color: rgba(0, 180, 80, 255)");
    EXPECT_EQ(BvAlarmConfigBtn::enabledOnColour(), "background-color: rgba(0, 180, 50,255)");
    EXPECT_EQ(BvAlarmConfigBtn::disabledOffColour(), "background-color: rgba(184,184,184,255)");
    KitEnvironment::setEditionQuery([](int f) { return f == 1; });
    EXPECT_EQ(BvAlarmConfigBtn::enabledOnColour(), "background-color: rgba(22,39,47,230)");
    EXPECT_EQ(BvAlarmConfigBtn::disabledOnColour(), "background-color: rgba(22,39,47,255)");
    // Removing the query brings back the default colours that SlideAndStatus expects, whatever
    // order the tests run in. The checks above are EXPECT, not ASSERT, so this line is reached
    // even when one fails.
    KitEnvironment::setEditionQuery(nullptr);
    EXPECT_EQ(BvAlarmConfigBtn::disabledOffColour(), "background-color: rgba(136,136,136,255)");
}

}  // namespace
