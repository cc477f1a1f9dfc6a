/*
 * Keeps the trace switch in one relaxed atomic, off at start, so threads can flip or read it
 * without a lock.
 */
#include "Common/DebugLog.h"

#include <atomic>

namespace bvcommon {
namespace {
std::atomic<bool> s_on{false};
}

bool debugLogOn() { return s_on.load(std::memory_order_relaxed); }

void setDebugLog(bool on) { s_on.store(on, std::memory_order_relaxed); }

}  // namespace bvcommon
