#include "BvPlay/PlayInstance/Pacing.h"

#include <gtest/gtest.h>

namespace {

// A picture 40 ms after the last one, whose due time is `nowOffsetUs` after
// the previous render time.
BvPacingInput steady(int kind, int mode, uint64_t deltaUs = 40000)
{
    BvPacingInput in;
    in.nowUs = 1000000000;
    in.nextRenderUs = in.nowUs;  // the previous picture was shown just now
    in.lastStamp = 5000000;
    in.headStamp = in.lastStamp + deltaUs;
    in.kind = kind;
    in.mode = mode;
    return in;
}

}  // namespace

TEST(Pacing, IntervalsByModeAndLimits)
{
    struct Row { const char* name; int kind; int mode; uint64_t delta; bool keys; int64_t interval; };
    const Row rows[] = {
        {"mode 1: 40 ms", 1, 1, 40000, false, 40000},
        {"mode 16: half", 1, 16, 40000, false, 20000},
        {"mode 4: double", 1, 4, 40000, false, 80000},
        {"mode 19: sixteenth", 1, 19, 160000, false, 10000},
        {"mode 7: x16", 1, 7, 4000, false, 64000},
        {"2 s gap in mode 1 counts as 40 ms", 1, 1, 2000000, false, 40000},
        {"2 s gap between key frames in mode 18 counts, then / 8", 1, 18, 2000000, true, 250000},
        {"2 s gap in mode 18 without key pair: 40 ms / 8", 1, 18, 2000000, false, 5000},
        {"equal stamps count as 40 ms", 1, 1, 0, false, 40000},
        {"other modes are unscaled", 1, 33, 40000, false, 40000},
    };
    for (const auto& r : rows) {
        BvPacingInput in = steady(r.kind, r.mode, r.delta);
        in.headKey = in.lastKey = r.keys;
        const BvPacingDecision d = bvPace(in);
        EXPECT_EQ(d.intervalUs, r.interval) << r.name;
    }
}

TEST(Pacing, BackwardStampInForwardPlayIsTreatedAsHugeThenDefault)
{
    BvPacingInput in = steady(1, 1);
    in.headStamp = in.lastStamp - 1000;
    EXPECT_EQ(bvPace(in).intervalUs, 40000);
    in.reverse = true;  // reverse: the backward step is the interval
    EXPECT_EQ(bvPace(in).intervalUs, 1000);
}

TEST(Pacing, LiveCushionSpeedsUp)
{
    struct Row { int bufferedMs; int64_t interval; };
    const Row rows[] = {{150, 40000}, {250, 38000}, {350, 34000}, {450, 30000}};
    for (const auto& r : rows) {
        BvPacingInput in = steady(2, 1);
        in.cushionMs = 200;
        in.framesQueued = true;
        in.newestQueuedStamp = in.lastStamp + static_cast<uint64_t>(r.bufferedMs) * 1000;
        EXPECT_EQ(bvPace(in).intervalUs, r.interval) << r.bufferedMs << " ms buffered";
    }
    // Live play is never scaled by the mode.
    BvPacingInput fast = steady(2, 16);
    EXPECT_EQ(bvPace(fast).intervalUs, 40000);
}

TEST(Pacing, WhenThePictureIsShown)
{
    // First picture: now.
    BvPacingInput first;
    first.nowUs = 123000000;
    first.headStamp = 77;
    BvPacingDecision d = bvPace(first);
    EXPECT_EQ(d.action, BvPacingDecision::RenderNow);
    EXPECT_EQ(d.nextRenderUs, first.nowUs);
    EXPECT_EQ(d.lastStamp, 77u);

    // Due 40 ms from now: a timer at the due time, state advanced.
    BvPacingInput in = steady(1, 1);
    d = bvPace(in);
    EXPECT_EQ(d.action, BvPacingDecision::RenderAt);
    EXPECT_EQ(d.dueMs, (in.nowUs + 40000) / 1000);
    EXPECT_EQ(d.lastStamp, in.headStamp);

    // Due 70 ms from now: not taken; look again in 40 ms, state unchanged.
    in = steady(1, 1, 70000);
    d = bvPace(in);
    EXPECT_EQ(d.action, BvPacingDecision::Defer);
    EXPECT_EQ(d.dueMs, in.nowUs / 1000 + 40);
    EXPECT_EQ(d.nextRenderUs, in.nextRenderUs);
    EXPECT_EQ(d.lastStamp, in.lastStamp);

    // 5 ms late: at once, and the clock restarts from now.
    in = steady(1, 1);
    in.nextRenderUs = in.nowUs - 45000;
    d = bvPace(in);
    EXPECT_EQ(d.action, BvPacingDecision::RenderNow);
    EXPECT_EQ(d.nextRenderUs, in.nowUs);

    // 2 ms early: at once, on the stamp clock.
    in = steady(1, 1);
    in.nextRenderUs = in.nowUs - 38000;
    d = bvPace(in);
    EXPECT_EQ(d.action, BvPacingDecision::RenderNow);
    EXPECT_EQ(d.nextRenderUs, in.nowUs + 2000);
}
