#include "shell/window/TabStripMath.h"

#include <gtest/gtest.h>

using namespace TabStripMath;

TEST(TabStripMath, VisibleCountWithOverflow)
{
    bool overflow = false;
    // 10 tabs of 56 + 3 need 590 px; 400 px leave room for (400 - 24) / 59 = 6.
    EXPECT_EQ(visibleTabCount(400, 10, 56, 3, 24, &overflow), 6);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(visibleTabCount(590, 10, 56, 3, 24, &overflow), 10);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(visibleTabCount(10, 3, 56, 3, 24, &overflow), 0);  // never negative
    EXPECT_TRUE(overflow);
}

namespace {
QList<QRect> stripRects(int count, int left = 100)
{
    QList<QRect> rects;
    for (int i = 0; i < count; ++i)
        rects << QRect(left + i * 59, 0, 56, 56);
    return rects;
}
}  // namespace

TEST(TabStripMath, DropIndexCases)
{
    const QList<QRect> r = stripRects(4);  // tabs at 100, 159, 218, 277
    struct Case { int x; bool fixed; int expected; } cases[] = {
        {50, true, 1},    // left of the fixed first tab
        {50, false, 0},
        {120, true, 1},   // over the fixed tab itself
        {120, false, 0},  // left half of tab 0
        {140, false, 1},  // right half of tab 0
        {250, true, 3},   // right half of tab 2
        {225, true, 2},   // left half of tab 2
        {500, true, 4},   // right of the last visible tab
    };
    for (const Case &c : cases)
        EXPECT_EQ(dropIndex(c.x, r, 4, 3, c.fixed), c.expected) << "x " << c.x << " fixed " << c.fixed;
    EXPECT_EQ(dropIndex(10, {}, 0, 3, true), 0);
    EXPECT_EQ(dropIndex(500, r, 2, 3, true), 2);  // only two visible
}

TEST(TabStripMath, SizePresets)
{
    EXPECT_EQ(presetGeometry(QRect(0, 0, 1920, 1080), QSize(1024, 768)), QRect(448, 156, 1024, 768));
    EXPECT_EQ(presetGeometry(QRect(0, 0, 1024, 700), QSize(1024, 768)), QRect(0, 0, 1024, 768));
    EXPECT_EQ(presetGeometry(QRect(100, 50, 1920, 1080), QSize(1280, 800)), QRect(420, 190, 1280, 800));
}

TEST(TabStripMath, RestoreFromMaximised)
{
    const QRect area(0, 0, 1920, 1040);
    EXPECT_EQ(restoreGeometry(area, QRect(10, 20, 800, 600)), QRect(10, 20, 800, 600));
    EXPECT_EQ(restoreGeometry(area, QRect(5000, 20, 800, 600)), QRect(560, 220, 800, 600));
    // Larger than the area: no offset on that axis.
    EXPECT_EQ(restoreGeometry(area, QRect(-5000, 0, 2000, 600)), QRect(0, 220, 2000, 600));
}

TEST(TabStripMath, DetachedWindowStaysOnScreen)
{
    const QRect area(0, 0, 1920, 1040);
    EXPECT_EQ(clampDetachedPosition(area, QPoint(100, 100)), QPoint(100, 100));
    EXPECT_EQ(clampDetachedPosition(area, QPoint(1919, 1039)), QPoint(1916, 1036));
}

TEST(TabStripMath, RestoredWindowPlacement)
{
    const QRect screen(0, 0, 1920, 1080);
    bool maximise = true;
    // Entirely off every screen: centred on the default screen with its size.
    EXPECT_EQ(restoredWindowGeometry(QRect(5000, 5000, 800, 600), screen, {screen}, false, &maximise),
              QRect(560, 240, 800, 600));
    EXPECT_FALSE(maximise);
    // Less than a fifth of the width shows: kept, but maximised.
    EXPECT_EQ(restoredWindowGeometry(QRect(1700, 100, 800, 600), screen, {screen}, false, &maximise),
              QRect(1700, 100, 800, 600));
    EXPECT_TRUE(maximise);
    EXPECT_EQ(restoredWindowGeometry(QRect(100, 100, 800, 600), screen, {screen}, false, &maximise),
              QRect(100, 100, 800, 600));
    EXPECT_FALSE(maximise);
    restoredWindowGeometry(QRect(100, 100, 800, 600), screen, {screen}, true, &maximise);
    EXPECT_TRUE(maximise);
    // The last screen that holds the corner wins.
    const QRect second(1920, 0, 1280, 1024);
    restoredWindowGeometry(QRect(1930, 10, 1000, 600), screen, {screen, second}, false, &maximise);
    EXPECT_FALSE(maximise);
    // Bigger than the screen and off it: placed at 0.
    EXPECT_EQ(restoredWindowGeometry(QRect(9000, 9000, 2500, 600), screen, {screen}, false, &maximise),
              QRect(0, 240, 2500, 600));
}
