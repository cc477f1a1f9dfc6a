/*
 * Turns one input record into a decision: draw the next picture now, draw it at a timer, or ask
 * again later. bvPace takes the stamp difference as an interval, bounds it, adjusts it by queue
 * depth or through bvScaleByMode, and compares the resulting due time with the clock. Nothing is
 * stored here, so the caller carries nextRenderUs, lastStamp and lastKey from each result into the
 * next call.
 */
#include "Pacing.h"

int64_t bvScaleByMode(int64_t d, int mode)
{
    switch (mode) {
    case 4: return d * 2;
    case 5: return d * 4;
    case 6: return d * 8;
    case 7: return d * 16;
    case 16: return d / 2;
    case 17: return d / 4;
    case 18: return d / 8;
    case 19: return d / 16;
    default: return d;
    }
}

BvPacingDecision bvPace(const BvPacingInput& in)
{
    BvPacingDecision out;
    out.nextRenderUs = in.nextRenderUs;
    out.lastStamp = in.lastStamp;
    out.lastKey = in.lastKey;
    const uint64_t s = in.headStamp;

    if (in.nextRenderUs == 0 || in.lastStamp == 0) {
        out.action = BvPacingDecision::RenderNow;
        out.nextRenderUs = in.nowUs;
        out.lastStamp = s;
        out.lastKey = in.headKey;
        return out;
    }

    // A stamp that runs against the play direction gets this value, which exceeds either limit
    // below and so ends as 40000.
    constexpr int64_t kHuge = INT64_MAX / 4;
    int64_t d;
    if (!in.reverse)
        d = s >= in.lastStamp ? static_cast<int64_t>(s - in.lastStamp) : kHuge;
    else
        d = s < in.lastStamp ? static_cast<int64_t>(in.lastStamp - s) : kHuge;
    if (d == 0)
        d = 40000;
    // A 5 s gap in forward mode 1 becomes 40 ms; in reverse, or between two key pictures in
    // another mode, it stays 5 s.
    const int64_t limit = (in.reverse || (in.mode != 1 && in.headKey && in.lastKey)) ? 20000000 : 1200000;
    if (d > limit)
        d = 40000;

    if (in.kind == 2) {
        // The highest threshold is tested first. With a cushion of 100 and d = 40000, 200 ms
        // buffered gives 30000, 150 gives 34000 and 100 gives 38000.
        if (in.framesQueued && in.newestQueuedStamp >= in.lastStamp) {
            const int64_t bufferedMs = static_cast<int64_t>(in.newestQueuedStamp - in.lastStamp) / 1000;
            const int64_t D = in.cushionMs;
            if (bufferedMs >= 2 * D)
                d = d * 15 / 20;
            else if (bufferedMs >= 3 * D / 2)
                d = d * 17 / 20;
            else if (bufferedMs >= D)
                d = d * 19 / 20;
        }
    } else {
        d = bvScaleByMode(d, in.mode);
    }
    out.intervalUs = d;

    const int64_t wait = in.nextRenderUs + d - in.nowUs;
    // The kept state stays as it came in, so the same picture is paced again. With nextRenderUs
    // and nowUs both 1000000 and d = 100000, dueMs is 1040; asked again then, wait is 60000 and
    // the answer is RenderAt 1100.
    if (wait >= 66667) {
        out.action = BvPacingDecision::Defer;
        out.dueMs = in.nowUs / 1000 + 40;
        return out;
    }
    out.nextRenderUs = in.nextRenderUs + d;
    out.lastStamp = s;
    out.lastKey = in.headKey;
    if (wait >= 3001) {
        out.action = BvPacingDecision::RenderAt;
        out.dueMs = out.nextRenderUs / 1000;
    } else {
        out.action = BvPacingDecision::RenderNow;
        // From 3 ms late the schedule restarts at the clock, so a long stall is not followed by a
        // burst of pictures; smaller delays keep the planned time and do not add up.
        if (wait <= -3000)
            out.nextRenderUs = in.nowUs;
    }
    return out;
}
