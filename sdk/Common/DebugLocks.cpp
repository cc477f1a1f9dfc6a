#include "DebugLocks.h"

#include <cstdio>
#include <cstdlib>

namespace bvcommon {

void threadRuleViolated(const char* message, const char* detail)
{
    std::fprintf(stderr, "thread rule violated: %s: %s\n", detail ? detail : "", message);
    std::fflush(stderr);
    std::abort();
}

#ifdef BV_DEBUG_LOCKS
namespace {

constexpr int kMaxHeld = 32;
constexpr int kMaxDepth = 16;

struct HeldRanks
{
    int ranks[kMaxHeld];
    int count = 0;
};

struct CallbackMarks
{
    const void* owners[int(Sdk::Count)][kMaxDepth];
    int depth[int(Sdk::Count)] = {};
};

thread_local HeldRanks t_held;
thread_local CallbackMarks t_marks;

}  // namespace

void rankBeforeLock(int rank, const char* name)
{
    HeldRanks& h = t_held;
    if (rank >= 0) {
        for (int i = 0; i < h.count; ++i) {
            if (h.ranks[i] >= rank) {
                char detail[160];
                std::snprintf(detail, sizeof detail, "%s (rank %d) taken while holding rank %d", name ? name : "?",
                              rank, h.ranks[i]);
                threadRuleViolated("lock order", detail);
            }
        }
    }
    if (h.count < kMaxHeld)
        h.ranks[h.count++] = rank;
}

void rankAfterUnlock(int rank)
{
    HeldRanks& h = t_held;
    // Usually the last one taken; a try-locked mutex was entered as -1.
    for (int i = h.count - 1; i >= 0; --i) {
        if (h.ranks[i] == rank || h.ranks[i] == -1) {
            for (int j = i; j + 1 < h.count; ++j)
                h.ranks[j] = h.ranks[j + 1];
            --h.count;
            return;
        }
    }
}

void callbackEnter(Sdk sdk, const void* owner)
{
    CallbackMarks& m = t_marks;
    int& d = m.depth[int(sdk)];
    if (d < kMaxDepth)
        m.owners[int(sdk)][d] = owner;
    ++d;
}

void callbackLeave(Sdk sdk)
{
    int& d = t_marks.depth[int(sdk)];
    if (d > 0)
        --d;
}

bool insideCallback(Sdk sdk, const void* owner)
{
    const CallbackMarks& m = t_marks;
    const int d = m.depth[int(sdk)] < kMaxDepth ? m.depth[int(sdk)] : kMaxDepth;
    for (int i = 0; i < d; ++i)
        if (!owner || m.owners[int(sdk)][i] == owner)
            return true;
    return false;
}
#endif

}  // namespace bvcommon
