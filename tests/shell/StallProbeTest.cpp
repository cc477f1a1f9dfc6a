// The GUI-thread stall probe: off unless BV_STALL_PROBE asks for it, and a GUI thread held busy
// shows as a gap at least as long as it was held.
#include "shell/StallProbe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

namespace {

void stallProbeRunEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

TEST(StallProbe, OffUnlessAskedAndABusyGuiThreadShowsAsAGap)
{
    qunsetenv("BV_STALL_PROBE");
    EXPECT_EQ(StallProbe::startIfAsked(nullptr), nullptr);

    qputenv("BV_STALL_PROBE", "1");
    std::unique_ptr<StallProbe> probe(StallProbe::startIfAsked(nullptr));
    qunsetenv("BV_STALL_PROBE");
    ASSERT_NE(probe, nullptr);
    stallProbeRunEvents(50);
    QThread::msleep(150);  // the GUI thread held: no timer turn meanwhile
    stallProbeRunEvents(50);
    EXPECT_GE(probe->longestGapMs(), 150);
    EXPECT_GE(probe->periodGapMs(), 150);
    probe->report();  // a new period starts without the old gap; the overall figure keeps it
    EXPECT_EQ(probe->periodGapMs(), 0);
    EXPECT_GE(probe->longestGapMs(), 150);
}
