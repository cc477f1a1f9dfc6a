#include <QApplication>
#include <QMouseEvent>
#include "shell/window/BvPushButton.h"
#include "shell/window/BvTab.h"
#include "shell/window/TitleBar.h"

#include <QMenu>
#include <QPropertyAnimation>
#include <QSet>
#include <QSignalSpy>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// A title bar wide enough for a known number of tabs.
struct StripFixture
{
    StripFixture(int width = 1600)
    {
        bar.resize(width, 56);
        bar.show();
    }
    void addTabs(int n)
    {
        for (int i = 0; i < n; ++i)
            bar.insertTab(bar.count(), QString(), QString(), QStringLiteral("t%1").arg(i),
                          QVariant::fromValue<void *>(&pages[i]), false, QString());
    }
    QWidget pages[12];
    TitleBar bar;
};
}  // namespace

TEST(TitleBar, InsertWithFixedFirstTab)
{
    StripFixture f;
    f.bar.insertTab(0, QString(), QString(), QStringLiteral("home"), QVariant(), false, QString());
    EXPECT_EQ(f.bar.currentIndex(), 0);
    EXPECT_FALSE(f.bar.tabAt(0)->closable());
    EXPECT_FALSE(f.bar.tabAt(0)->moveEnable());
    f.bar.insertTab(0, QString(), QString(), QStringLiteral("second"), QVariant(), false, QString());
    EXPECT_EQ(f.bar.getText(1), QStringLiteral("second"));  // never before the home tab
    EXPECT_EQ(f.bar.currentIndex(), 1);
    EXPECT_TRUE(f.bar.tabAt(1)->closable());
    EXPECT_FALSE(f.bar.moveTab(1, 0));  // the fixed tab does not move
}

TEST(TitleBar, AlarmPageTabHasNoCloseButton)
{
    StripFixture f;
    f.addTabs(1);
    QWidget alarm;
    alarm.setObjectName(QStringLiteral("alarm"));
    f.bar.insertTab(1, QString(), QString(), QStringLiteral("a"), QVariant::fromValue<void *>(&alarm), false, QString());
    EXPECT_FALSE(f.bar.tabAt(1)->closable());
}

TEST(TitleBar, RemovingTabsMovesTheCurrentOne)
{
    StripFixture f;
    f.addTabs(5);
    f.bar.setCurrentIndex(3);
    f.bar.removeTab(3, false);
    EXPECT_EQ(f.bar.currentIndex(), 2);
    f.bar.setCurrentIndex(2);
    f.bar.removeTab(0, false);  // another tab: the same tab stays current at its new index
    EXPECT_EQ(f.bar.currentIndex(), 1);
    EXPECT_EQ(f.bar.getText(1), QStringLiteral("t2"));
    f.bar.removeTab(99, false);
    EXPECT_EQ(f.bar.count(), 3);
}

TEST(TitleBar, CurrentIndexSignalsAndRanges)
{
    StripFixture f;
    f.addTabs(3);
    QSignalSpy spy(&f.bar, &TitleBar::currentChanged);
    f.bar.setCurrentIndex(2);
    f.bar.setCurrentIndex(2);  // again, also when already current
    f.bar.setCurrentIndex(7);
    f.bar.setCurrentIndex(-1);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 2);
    f.bar.setCurrentByData(QVariant::fromValue<void *>(&f.pages[1]));
    EXPECT_EQ(f.bar.currentIndex(), 1);
    EXPECT_EQ(f.bar.getData(9), QVariant());
    EXPECT_EQ(f.bar.getText(-1), QString());
}

TEST(TitleBar, RemoveByDataAsksThePageWindow)
{
    StripFixture f;
    f.addTabs(3);
    QSignalSpy spy(&f.bar, &TitleBar::tabCloseRequested);
    f.bar.removeTab(QVariant::fromValue<void *>(&f.pages[2]), false);
    QWidget stranger;
    f.bar.removeTab(QVariant::fromValue<void *>(&stranger), false);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(f.bar.count(), 3);  // the title bar itself removed nothing
}

TEST(TitleBar, OverflowKeepsTheCurrentTabInView)
{
    StripFixture f(1000);
    f.addTabs(12);
    const int visible = f.bar.visibleTabNum();
    ASSERT_GT(visible, 0);
    ASSERT_LT(visible, 12);
    EXPECT_TRUE(f.bar.overflowButton()->isVisibleTo(&f.bar));
    EXPECT_EQ(f.bar.overflowMenu()->actions().size(), 12 - visible);
    // The last inserted tab was made current and so moved to the front after the fixed tab.
    EXPECT_LT(f.bar.currentIndex(), visible);
    EXPECT_EQ(f.bar.getText(f.bar.currentIndex()), QStringLiteral("t11"));
    // Choosing an overflow entry brings that tab into view.
    const int hidden = f.bar.overflowMenu()->actions().first()->data().toInt();
    const QString text = f.bar.getText(hidden);
    f.bar.overflowMenu()->actions().first()->trigger();
    EXPECT_EQ(f.bar.getText(f.bar.currentIndex()), text);
    EXPECT_EQ(f.bar.currentIndex(), 1);
}

TEST(TitleBar, DoubleClickTogglesMaximise)
{
    StripFixture f;
    QSignalSpy maxSpy(&f.bar, &TitleBar::showMaxRequest);
    QSignalSpy minSpy(&f.bar, &TitleBar::showMinRequest);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.bar, &dbl);
    QApplication::sendEvent(&f.bar, &dbl);
    EXPECT_EQ(maxSpy.count(), 1);
    EXPECT_EQ(minSpy.count(), 1);
}

TEST(BvTab, MouseAndHomeTab)
{
    // The tab takes its target rectangle from its move events, which Qt delivers only once the
    // strip is on screen (a hidden widget's moves stay pending).
    QWidget strip;
    strip.resize(400, 56);
    strip.show();
    BvTab tab(QString(), QString(), QStringLiteral("x"), &strip, true, true);
    tab.show();
    tab.setGeometry(100, 0, 56, 56);
    ASSERT_EQ(tab.targetRect(), QRect(100, 0, 56, 56));
    QSignalSpy pressed(&tab, &BvTab::presseTab);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&tab, &right);
    EXPECT_EQ(pressed.count(), 0);
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tab, &left);
    EXPECT_EQ(pressed.count(), 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tab, &move);
    EXPECT_EQ(tab.pos(), QPoint(130, 0));  // 30 px right, same height
    EXPECT_EQ(tab.targetRect().topLeft(), QPoint(100, 0));  // a drag does not move the target

    // Released, it slides back to its target in 200 ms.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(35, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&tab, &release);
    EXPECT_FALSE(tab.mousePressed());
    EXPECT_EQ(tab.animation()->duration(), 200);
    EXPECT_EQ(tab.animation()->startValue().toRect().topLeft(), QPoint(130, 0));
    EXPECT_EQ(tab.animation()->endValue().toRect(), QRect(100, 0, 56, 56));
    tab.animation()->setCurrentTime(200);
    EXPECT_EQ(tab.pos(), QPoint(100, 0));

    tab.setEnabled(false);
    EXPECT_EQ(tab.status(), BvTab::Disabled);
    tab.setPressed(true);
    EXPECT_EQ(tab.status(), BvTab::Disabled);
}

namespace {
QSet<QToolButton *> visibleButtons(TitleBar &bar)
{
    QSet<QToolButton *> out;
    for (QToolButton *b : bar.findChildren<QToolButton *>())
        if (b->isVisible())
            out << b;
    return out;
}
}  // namespace

// Without a window manager the title bar's own buttons are the only way to close a page
// window: close and minimise always show, and one of maximise and restore, by the state.
TEST(TitleBar, WindowButtonsShowAndFollowTheMaximisedState)
{
    StripFixture f;
    auto *close = f.bar.findChild<QToolButton *>(QStringLiteral("CloseButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    QSignalSpy closes(&f.bar, &TitleBar::closeRequest);
    close->click();
    EXPECT_EQ(closes.count(), 1);

    const QSet<QToolButton *> normal = visibleButtons(f.bar);
    f.bar.showMinBtn();  // the window was maximised by its page window
    const QSet<QToolButton *> maximised = visibleButtons(f.bar);
    const QSet<QToolButton *> gone = QSet<QToolButton *>(normal).subtract(maximised);
    const QSet<QToolButton *> came = QSet<QToolButton *>(maximised).subtract(normal);
    ASSERT_EQ(gone.size(), 1);  // maximise
    ASSERT_EQ(came.size(), 1);  // restore
    QSignalSpy restores(&f.bar, &TitleBar::showMinRequest);
    QSignalSpy maximises(&f.bar, &TitleBar::showMaxRequest);
    (*came.begin())->click();
    EXPECT_EQ(restores.count(), 1);
    EXPECT_FALSE(f.bar.isMaximized());
    EXPECT_EQ(visibleButtons(f.bar), normal);
    (*gone.begin())->click();
    EXPECT_EQ(maximises.count(), 1);
    EXPECT_EQ(visibleButtons(f.bar), maximised);
}
