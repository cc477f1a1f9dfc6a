#include "shell/window/BvCloseFlash.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(CloseFlash, WaitsForWorkersAndTheMinimumTime)
{
    BvCloseFlash flash;
    bool running = true;
    flash.setProbes({[&running] { return running; }});
    flash.setTimes(300, 20000);
    QSignalSpy spy(&flash, &BvCloseFlash::closeMain);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(spy.wait(700));  // the worker still runs
    running = false;
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(flash.timedOut());
}

TEST(CloseFlash, NeverWaitsLessThanTheMinimum)
{
    // The test's clock starts before the flash's own, so a descheduled test cannot see less.
    QElapsedTimer t;
    t.start();
    BvCloseFlash flash;
    flash.setProbes({});
    flash.setTimes(600, 20000);
    QSignalSpy spy(&flash, &BvCloseFlash::closeMain);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_GE(t.elapsed(), 550);
}

TEST(CloseFlash, AStuckWorkerCannotHoldTheClientOpen)
{
    BvCloseFlash flash;
    flash.setProbes({[] { return true; }});
    flash.setTimes(100, 800);
    QSignalSpy spy(&flash, &BvCloseFlash::closeMain);
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_TRUE(flash.timedOut());
    QTest::qWait(300);
    EXPECT_EQ(spy.count(), 1);  // once only
}
