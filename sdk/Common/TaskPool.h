#pragma once
// Process-wide pool of detached worker threads. Every decode step, render step,
// time line, sound thread and network connection loop runs through sl_task_add.
#include <cstdint>

// Runs fn(arg) on a pooled worker: an idle worker if there is one (the one that
// became idle last), else a new thread. Returns 0 when handed over, -1 when the
// task will not run (nothing is left allocated then).
int32_t sl_task_add(long (*fn)(void*), void* arg);

namespace bvcommon {
// Diagnostics for tests and benchmarks: threads alive and threads waiting idle.
int taskPoolThreadCount();
int taskPoolIdleCount();
// Idle time after which a worker ends (30 s); tests shorten it.
void taskPoolSetIdleTimeoutMs(int ms);
}  // namespace bvcommon
