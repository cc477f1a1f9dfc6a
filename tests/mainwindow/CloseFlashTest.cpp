/*
 * Checks when the closing screen lets the client go: closeMain must come once, after the minimum
 * time and when no probe reports a running worker, or at the time limit with timedOut set. Each
 * test gives setTimes the minimum and the limit in milliseconds and watches closeMain through a
 * spy, whose wait runs the event loop. The last test keeps the default probes and calls
 * checkThreadexit by hand.
 */
#include "shell/window/BvCloseFlash.h"
#include "face/FaceOperateObj.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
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
    // 700 ms is well past the 300 ms minimum, so here the probe alone holds the signal back.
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

TEST(CloseFlash, WaitsForTheFaceDataWorker)
{
    QTemporaryDir cache;
    FaceOperateObj feed(cache.filePath("face"), nullptr);
    FaceOperateObj::setShared(&feed);
    ASSERT_TRUE(FaceOperateObj::sharedDiskWorking());
    BvCloseFlash flash;  // the default probes
    flash.setTimes(0, 60000);
    QSignalSpy spy(&flash, &BvCloseFlash::closeMain);
    flash.checkThreadexit();
    EXPECT_EQ(spy.count(), 0) << "the face-data worker still runs";
    FaceOperateObj::stopSharedDisk();  // the close path's stop: the cache goes, then the thread
    for (int i = 0; i < 500 && FaceOperateObj::sharedDiskWorking(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(FaceOperateObj::sharedDiskWorking());
    // The flash may have emitted already while qWait ran events; the count must be 1 either way.
    flash.checkThreadexit();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(flash.timedOut());
    // The feed lives in this test's stack frame, so the shared pointer must not outlast it.
    FaceOperateObj::setShared(nullptr);
}
