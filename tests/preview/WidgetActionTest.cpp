// Menu entries: the size split of icon and label, a click on the icon triggering the action,
// and the hover colour that the application style sheet gives on enter and leave.
#include "BuildPaths.h"
#include "videowindow/BvWidgetAction.h"
#include "common/ThemeStyleSheet.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace widget_action_test {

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
    EXPECT_EQ(w->iconButton()->size(), QSize(35, 35));
    EXPECT_EQ(w->iconButton()->iconSize(), QSize(35, 35));
    EXPECT_EQ(w->label()->size(), QSize(225, 35));
    EXPECT_EQ(w->label()->text(), QStringLiteral("Open all"));
}

TEST(WidgetActionTest, ClickOnTheIconTriggersTheAction)
{
    BvWidgetAction action(nullptr);
    QSignalSpy triggered(&action, &QAction::triggered);
    action.actionWidget()->iconButton()->click();
    EXPECT_EQ(triggered.count(), 1);
}

TEST(WidgetActionTest, HoverTurnsTheRowGreenAndLeaveTheMenuColour)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());

    BvWidgetAction action(nullptr);
    action.setActionSize(QSize(240, 40));
    BvWidgetActionWidget *w = action.actionWidget();
    w->resize(240, 40);
    w->ensurePolished();
    EXPECT_FALSE(w->property("hover").toBool());
    EXPECT_EQ(backgroundOf(w), QColor(0x1e, 0x2a, 0x33));

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
    EXPECT_TRUE(w->property("hover").toBool());
    EXPECT_EQ(backgroundOf(w), QColor(0x24, 0x54, 0x3c));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_FALSE(w->property("hover").toBool());
    EXPECT_EQ(backgroundOf(w), QColor(0x1e, 0x2a, 0x33));
}

}  // namespace widget_action_test
