/*
 * Checks the main window's rules as plain functions and small state objects, with no window built.
 * hotKeyIndex turns a key press into an index, and bindHotKeys maps that index to a function
 * number. The throttle and the status watch remember earlier calls, so the order of calls in their
 * tests matters.
 */
#include "shell/window/MainWindowRules.h"

#include <gtest/gtest.h>

using namespace MainWindowRules;

TEST(HotKeys, KeyIndexMapping)
{
    // Ctrl with a letter gives 12 plus its distance from A, so Z is 12 + 25 = 37. F1 to F12 give 0
    // to 11, with or without modifiers.
    struct Case { int key; Qt::KeyboardModifiers mods; int index; } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, 12},
        {Qt::Key_Z, Qt::ControlModifier, 37},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_A, Qt::NoModifier, -1},
        {Qt::Key_F1, Qt::NoModifier, 0},
        {Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier, 4},
        {Qt::Key_F12, Qt::ShiftModifier, 11},
        {Qt::Key_F13, Qt::NoModifier, -1},
        {Qt::Key_1, Qt::ControlModifier, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hotKeyIndex(c.key, c.mods), c.index) << c.key;
}

TEST(HotKeys, BindingDefaultsAndPrecedence)
{
    // The position is the function and the value its key index: position 7 holds 32, Ctrl+U.
    const QVector<int> defaults = {12, 13, 14, 15, 16, 17, 18, 32, 20, 21, 22};
    const QMap<int, int> map = bindHotKeys(defaults);
    EXPECT_EQ(map.value(12, -1), 0);   // Ctrl+A maximises
    EXPECT_EQ(map.value(32, -1), 7);   // Ctrl+U locks
    EXPECT_EQ(map.value(19, -1), -1);  // Ctrl+H is free
    QVector<int> clash = defaults;
    clash[1] = 15;  // live view and system settings both on Ctrl+D
    // Positions 1 and 3 both hold 15, and the later one wins.
    EXPECT_EQ(bindHotKeys(clash).value(15), 3);
    clash[9] = 15;
    EXPECT_EQ(bindHotKeys(clash).value(15), 9);
}

TEST(DiskFullThrottle, OneMessagePerTwelveSeconds)
{
    DiskFullThrottle t;
    const QDateTime start(QDate(2026, 1, 1), QTime(23, 59, 55));
    EXPECT_TRUE(t.shouldShow(start));
    EXPECT_FALSE(t.shouldShow(start.addSecs(5)));
    EXPECT_FALSE(t.shouldShow(start.addSecs(11)));  // the suppressed one did not move the time
    EXPECT_TRUE(t.shouldShow(start.addSecs(12)));   // across midnight as well
    EXPECT_FALSE(t.shouldShow(start.addSecs(23)));
    EXPECT_TRUE(t.shouldShow(start.addSecs(24)));
}

TEST(P2PStatusWatch, FirstReportNeverResets)
{
    P2PStatusWatch w;
    EXPECT_FALSE(w.update(QStringLiteral("connect success")));
    // A success straight after a success still counts; the first report alone is exempt.
    EXPECT_TRUE(w.update(QStringLiteral("relay successful")));
    EXPECT_FALSE(w.update(QStringLiteral("connect failed")));
    EXPECT_FALSE(w.update(QStringLiteral("SUCCESS")));  // case matters
    EXPECT_TRUE(w.update(QStringLiteral("success")));
}
