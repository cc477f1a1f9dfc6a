// The client's own frame of a top-level window: its title bar follows the window's title,
// moves, maximises and closes it; the window opens centred over the one it came from.
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/dialogs/WindowChrome.h"

#include "widgets/buttons/SSToolButton.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(WindowChrome, TitleBarClosesMovesAndFollowsTheTitle)
{
    QPointer<QWidget> window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *content = new QLabel(QStringLiteral("content"), window);
    layout->addWidget(content);
    window->resize(400, 300);
    window->setWindowTitle(QStringLiteral("Remote Settings gate"));
    WindowChrome *chrome = WindowChrome::install(window);
    ASSERT_NE(chrome, nullptr);
    EXPECT_EQ(WindowChrome::install(window), chrome) << "one chrome a window";
    EXPECT_EQ(WindowChrome::of(window), chrome);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->isWindow());
    window->move(50, 60);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    Dialog_TitleBar *bar = chrome->titleBar();
    const int barHeight = bar->height();
    EXPECT_EQ(window->height(), 300 + barHeight) << "the content keeps its height under the bar";
    EXPECT_EQ(bar->geometry(), QRect(0, 0, window->width(), barHeight));
    EXPECT_GE(content->geometry().top(), barHeight) << "the content lies below the bar";
    EXPECT_EQ(bar->title(), QStringLiteral("Remote Settings gate"));
    window->setWindowTitle(QStringLiteral("Remote Settings yard"));
    EXPECT_EQ(bar->title(), QStringLiteral("Remote Settings yard"));
    window->resize(500, 320);
    EXPECT_EQ(bar->width(), 500) << "the bar spans the window after a resize";

    // A drag of the bar moves the window; the close button closes it.
    const QPoint before = window->pos();
    emit bar->moveWindowRequest(QPoint(15, 20));
    EXPECT_EQ(window->pos(), before + QPoint(15, 20));
    ASSERT_TRUE(bar->maxButton()->isVisibleTo(window)) << "a window that may grow can be maximised";
    // Maximised by its own button to the screen's free area (no window manager needed), a
    // drag leaves it there, and a second press puts it back.
    const QRect normal = window->geometry();
    bar->maxButton()->click();
    EXPECT_EQ(window->geometry(), screenArea());
    emit bar->moveWindowRequest(QPoint(5, 5));
    EXPECT_EQ(window->geometry(), screenArea());
    bar->maxButton()->click();
    EXPECT_EQ(window->geometry(), normal);
    ASSERT_TRUE(bar->closeButton()->isVisibleTo(window));
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
}

TEST(WindowChrome, AFixedWindowGrowsByTheBarAndHasNoMaximise)
{
    QWidget window;
    window.setFixedSize(870, 630);
    WindowChrome *chrome = WindowChrome::install(&window);
    EXPECT_EQ(window.minimumSize(), QSize(870, 630 + chrome->titleBar()->height()));
    EXPECT_EQ(window.maximumSize(), window.minimumSize());
    EXPECT_FALSE(chrome->titleBar()->maxButton()->isVisibleTo(&window));
}

TEST(WindowChrome, OpensCentredOverItsParentAndOnTheScreen)
{
    const QRect area = screenArea();
    QWidget parent;
    parent.setGeometry(area.left() + 100, area.top() + 80, 400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    auto *child = new QLabel(&parent);  // opened from a widget inside the parent window
    struct Case
    {
        const char *what;
        QSize size;
        bool fromChild;
        QRect parentAt;  // empty: as set above
    } cases[] = {
        {"centred over the parent", {200, 100}, true, {}},
        {"near the right edge: kept on the screen", {300, 200}, false,
         {area.right() - 150, area.top() + 80, 200, 200}},
        {"larger than the screen: its title bar at the top-left", {area.width() + 50, area.height() + 40}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.parentAt.isEmpty())
            parent.setGeometry(c.parentAt);
        QWidget window;
        window.resize(c.size);
        WindowChrome::placeOver(&window, c.fromChild ? static_cast<QWidget *>(child) : &parent);
        const QRect at = window.frameGeometry();
        if (QString::fromLatin1(c.what).startsWith(QLatin1String("centred"))) {
            EXPECT_LE((at.center() - parent.frameGeometry().center()).manhattanLength(), 2);
        } else if (c.size.width() > area.width()) {
            EXPECT_EQ(at.topLeft(), area.topLeft());
        } else {
            EXPECT_LE(at.right(), area.right());
            EXPECT_GE(at.left(), area.left());
            EXPECT_EQ(at.center().y(), parent.frameGeometry().center().y());
        }
    }
    // Opened from nothing: centred on the screen.
    QWidget alone;
    alone.resize(200, 100);
    WindowChrome::placeOver(&alone, nullptr);
    EXPECT_LE((QRect(alone.pos(), alone.size()).center() - area.center()).manhattanLength(), 2);
}

}  // namespace
