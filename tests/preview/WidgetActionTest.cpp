// Menu entries: the size split of icon and label, a click on the icon triggering the action,
// and the hover colour that the application style sheet gives on enter and leave.
#include "BuildPaths.h"
#include "widgets/menus/BvWidgetAction.h"
#include "common/ThemeStyleSheet.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace widget_action_test {

// Renders the widget off screen and samples one pixel near the right edge at mid height, away from
// the icon on the left. A 240 by 40 row is sampled at x 238, y 20.
QColor backgroundOf(QWidget *w)
{
    const QImage shot = w->grab().toImage();
    return shot.pixelColor(shot.width() - 2, shot.height() / 2);
}

TEST(WidgetActionTest, SizeSplitsIconAndLabel)
{
    BvWidgetAction action(nullptr);
    action.setText(QStringLiteral("Open all"));
    action.setActionSize(QSize(260, 35));
    BvWidgetActionWidget *w = action.actionWidget();
    // The icon is a square as high as the row and the label takes the remaining width: 260 - 35 =
    // 225.
    EXPECT_EQ(w->iconButton()->size(), QSize(35, 35));
    EXPECT_EQ(w->iconButton()->iconSize(), QSize(35, 35));
    EXPECT_EQ(w->label()->size(), QSize(225, 35));
    EXPECT_EQ(w->label()->text(), QStringLiteral("Open all"));
}

TEST(WidgetActionTest, ClickOnTheIconTriggersTheAction)
{
    BvWidgetAction action(nullptr);
    // A spy counts only what is emitted after its construction, so it has to exist before the
    // click.
    QSignalSpy triggered(&action, &QAction::triggered);
    action.actionWidget()->iconButton()->click();
    EXPECT_EQ(triggered.count(), 1);
}

TEST(WidgetActionTest, HoverTurnsTheRowGreenAndLeaveTheMenuColour)
{
    bvtest::ScopedThemeStyleSheet theme;
    // The expected colours come from the style sheet, so without it the checks below would mean
    // nothing.
    ASSERT_TRUE(theme.loaded());

    BvWidgetAction action(nullptr);
    action.setActionSize(QSize(240, 40));
    BvWidgetActionWidget *w = action.actionWidget();
    w->resize(240, 40);
    // Qt normally polishes a widget when it is first shown. This one never is, so the style is
    // applied by hand before anything is read.
    w->ensurePolished();
    EXPECT_FALSE(w->property("hover").toBool());
    EXPECT_EQ(backgroundOf(w), QColor(0x1e, 0x2a, 0x33));

    // The event goes straight to the widget and is handled before sendEvent returns, so neither a
    // real mouse nor an event loop is needed.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
    EXPECT_TRUE(w->property("hover").toBool());
    EXPECT_EQ(backgroundOf(w), QColor(0x24, 0x54, 0x3c));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_FALSE(w->property("hover").toBool());
    EXPECT_EQ(backgroundOf(w), QColor(0x1e, 0x2a, 0x33));
}

// An entry that cannot be used reads grey and does not light up under the mouse.
TEST(WidgetActionTest, ADisabledEntryIsGreyAndStaysDarkUnderTheMouse)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    // The disabled entry expects after the enter event the same background that the previous test
    // finds without hover.
    struct Case
    {
        bool enabled;
        QColor text, hovered;
    } cases[] = {
        {true, QColor(0xd7, 0xdd, 0xe2), QColor(0x24, 0x54, 0x3c)},
        {false, QColor(0x5f, 0x6d, 0x78), QColor(0x1e, 0x2a, 0x33)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.enabled);
        BvWidgetAction action(nullptr);
        action.setText(QStringLiteral("Snapshot"));
        action.setActionSize(QSize(240, 40));
        action.setEnabled(c.enabled);
        BvWidgetActionWidget *w = action.actionWidget();
        // The row is wider than its action size, so the sampled pixel, at x 254, lies beyond the
        // 240 given to setActionSize.
        w->resize(256, 40);
        w->ensurePolished();
        w->label()->ensurePolished();
        EXPECT_EQ(w->isEnabled(), c.enabled);
        // A palette holds separate colours for each state, so the group read has to follow the
        // state under test.
        const QPalette::ColorGroup group = c.enabled ? QPalette::Active : QPalette::Disabled;
        EXPECT_EQ(w->label()->palette().color(group, w->label()->foregroundRole()), c.text);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w, &enter);
        EXPECT_EQ(backgroundOf(w), c.hovered);
    }
}

}  // namespace widget_action_test
