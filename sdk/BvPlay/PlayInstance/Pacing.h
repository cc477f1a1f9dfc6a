#pragma once
// When the next picture of a paced instance is due: a pure function of the
// clock, the previous picture's stamp, the queue and the play mode.
#include <cstdint>

struct BvPacingInput
{
    int64_t nowUs = 0;            // wall clock (ms × 1000)
    int64_t nextRenderUs = 0;     // 0: not started
    uint64_t lastStamp = 0;       // pacing stamp of the picture shown last; 0: none
    bool lastKey = false;
    uint64_t headStamp = 0;       // stamp of the picture to show next
    bool headKey = false;
    bool reverse = false;
    int mode = 1;
    int kind = 2;
    int cushionMs = 100;
    bool framesQueued = false;    // compressed frames wait in the input queue
    uint64_t newestQueuedStamp = 0;
};

struct BvPacingDecision
{
    enum Action { RenderNow, RenderAt, Defer } action = RenderNow;
    int64_t dueMs = 0;            // RenderAt and Defer: timer due time
    int64_t nextRenderUs = 0;     // state to keep
    uint64_t lastStamp = 0;
    bool lastKey = false;
    int64_t intervalUs = 0;       // the interval used (after limits and scaling)
};

BvPacingDecision bvPace(const BvPacingInput& in);
// A picture interval at the speed of a play mode (4-7 slower, 16-19 faster; others unchanged).
int64_t bvScaleByMode(int64_t d, int mode);
