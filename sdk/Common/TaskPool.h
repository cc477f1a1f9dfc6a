#pragma once
// Process-wide pool of worker threads. Every decode step, render step, time line, sound
// thread and network connection loop runs through sl_task_add.
//
// The libraries that use the pool register as users (their init) and unregister at their
// release; when the last user leaves, the pool ends and joins every worker, so no worker
// outlives the libraries or runs during static destruction at exit.
#include <cstdint>

// Runs fn(arg) on a pooled worker: an idle worker if there is one (the one that
// became idle last), else a new thread. Returns 0 when handed over, -1 when the
// task will not run (nothing is left allocated then).
int32_t sl_task_add(long (*fn)(void*), void* arg);
// The same, preferring the worker `*worker` names when it is idle: a step that runs again and
// again (a stream's decode) finds its data still in that thread's caches. `*worker` receives
// the worker that took the task; 0 names none. Serialise calls that share one `worker`.
int32_t sl_task_add_affine(long (*fn)(void*), void* arg, uint32_t* worker);
// The same as sl_task_add for a task that runs until its session stops: `name` (a literal,
// kept as it is) names it in the shutdown's report when it does not end in time.
int32_t sl_task_add_named(long (*fn)(void*), void* arg, const char* name);

namespace bvcommon {
// A library starts / stops using the pool. The last release shuts the pool down
// (taskPoolShutdown); a later acquire or task starts it again.
void taskPoolAcquire();
void taskPoolRelease();
// Ends every worker and joins it: idle workers end at once, busy ones after their current
// task (and after any task added meanwhile). The users have stopped their work before, so
// this returns as soon as the running steps end. Called on a pool worker, it joins every
// other worker and leaves the caller's own thread to end by itself.
// The wait has a limit (taskPoolSetShutdownLimitMs, 3 s): a task still running then is
// named on the standard error, left running, and false is returned.
bool taskPoolShutdown();
// Diagnostics for tests and benchmarks: threads alive and threads waiting idle.
int taskPoolThreadCount();
int taskPoolIdleCount();
int taskPoolUserCount();
// Idle time after which a worker ends (30 s); tests shorten it.
void taskPoolSetIdleTimeoutMs(int ms);
void taskPoolSetShutdownLimitMs(int ms);
}  // namespace bvcommon
