#include "TaskPool.h"

#include <pthread.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

namespace {

struct TaskRecord
{
    long (*function)(void*);
    void* argument;
    const char* name;  // for the shutdown's report of a task that overran; may be null
};

struct WorkerRecord
{
    TaskRecord* task = nullptr;
    pthread_cond_t wakeUp;
    WorkerRecord* next = nullptr;
    WorkerRecord* previous = nullptr;
    bool quit = false;  // guarded by g_poolMutex
    uint32_t id = 0;    // never 0; names the worker for sl_task_add_affine
    // Every live worker, for the shutdown's report; guarded by g_poolMutex.
    WorkerRecord* nextLive = nullptr;
    WorkerRecord* previousLive = nullptr;
};

pthread_mutex_t g_poolMutex = PTHREAD_MUTEX_INITIALIZER;
// Signalled when a worker has put its thread on the ended list.
pthread_cond_t g_workerEnded = PTHREAD_COND_INITIALIZER;
WorkerRecord* g_idleHead = nullptr;
std::atomic<int> g_threads{0};
int g_idleCount = 0;  // guarded by g_poolMutex
int g_users = 0;      // guarded by g_poolMutex
// While set, a worker that finishes its task ends instead of waiting idle.
bool g_draining = false;  // guarded by g_poolMutex
std::atomic<int> g_idleTimeoutMs{30000};
std::atomic<int> g_shutdownLimitMs{3000};
WorkerRecord* g_liveHead = nullptr;  // guarded by g_poolMutex
uint32_t g_nextWorkerId = 0;  // guarded by g_poolMutex
thread_local bool t_isWorker = false;

// Threads that have ended (or are about to return) and still need a join. Allocated once
// and never freed: a worker may reach it while statics are being destroyed.
std::vector<pthread_t>& endedThreads()
{
    static auto* v = new std::vector<pthread_t>;
    return *v;
}

constexpr size_t kWorkerStack = 0x200000;

// Callers hold g_poolMutex.
void pushIdle(WorkerRecord* w)
{
    w->previous = nullptr;
    w->next = g_idleHead;
    if (g_idleHead)
        g_idleHead->previous = w;
    g_idleHead = w;
    ++g_idleCount;
}

void unlinkIdle(WorkerRecord* w)
{
    if (w->previous)
        w->previous->next = w->next;
    else if (g_idleHead == w)
        g_idleHead = w->next;
    if (w->next)
        w->next->previous = w->previous;
    w->next = w->previous = nullptr;
    --g_idleCount;
}

void linkLive(WorkerRecord* w)
{
    w->previousLive = nullptr;
    w->nextLive = g_liveHead;
    if (g_liveHead)
        g_liveHead->previousLive = w;
    g_liveHead = w;
}

void unlinkLive(WorkerRecord* w)
{
    if (w->previousLive)
        w->previousLive->nextLive = w->nextLive;
    else if (g_liveHead == w)
        g_liveHead = w->nextLive;
    if (w->nextLive)
        w->nextLive->previousLive = w->previousLive;
    w->nextLive = w->previousLive = nullptr;
}

timespec deadlineIn(long ms)
{
    timeval now {};
    gettimeofday(&now, nullptr);
    long long usec = static_cast<long long>(now.tv_usec) + (ms % 1000) * 1000LL;
    timespec ts {};
    ts.tv_sec = now.tv_sec + ms / 1000 + usec / 1000000;
    ts.tv_nsec = static_cast<long>((usec % 1000000) * 1000);
    return ts;
}

timespec idleDeadline()
{
    timeval now {};
    gettimeofday(&now, nullptr);
    const long ms = g_idleTimeoutMs.load();
    long long usec = static_cast<long long>(now.tv_usec) + (ms % 1000) * 1000LL;
    timespec ts {};
    ts.tv_sec = now.tv_sec + ms / 1000 + usec / 1000000;
    ts.tv_nsec = static_cast<long>((usec % 1000000) * 1000);
    return ts;
}

// Joins the threads that ended since the last call. Not under g_poolMutex: a join may
// wait for a thread that is still on its way out.
void reapEnded()
{
    std::vector<pthread_t> ended;
    pthread_mutex_lock(&g_poolMutex);
    ended.swap(endedThreads());
    pthread_mutex_unlock(&g_poolMutex);
    for (pthread_t t : ended)
        pthread_join(t, nullptr);
}

void* workerLoop(void* p)
{
    t_isWorker = true;
    auto* w = static_cast<WorkerRecord*>(p);
    for (;;) {
        TaskRecord* t = w->task;
        t->function(t->argument);

        pthread_mutex_lock(&g_poolMutex);
        w->task = nullptr;
        delete t;
        if (g_draining)
            break;  // with g_poolMutex held
        pushIdle(w);
        const timespec deadline = idleDeadline();
        // The hand-over stores the task under the mutex, so a task seen here is
        // ours even when the timed wait ran out at the same moment.
        while (!w->task && !w->quit) {
            const int rc = pthread_cond_timedwait(&w->wakeUp, &g_poolMutex, &deadline);
            if (rc == ETIMEDOUT)
                break;
        }
        if (!w->task) {
            unlinkIdle(w);
            break;  // with g_poolMutex held
        }
        pthread_mutex_unlock(&g_poolMutex);
    }
    // Still under g_poolMutex: the thread is handed to whoever joins it next.
    unlinkLive(w);
    endedThreads().push_back(pthread_self());
    --g_threads;
    pthread_cond_broadcast(&g_workerEnded);
    pthread_mutex_unlock(&g_poolMutex);
    pthread_cond_destroy(&w->wakeUp);
    delete w;
    return nullptr;
}

// Under g_poolMutex: one line per task still running when the shutdown gave up on it.
void reportOverrun()
{
    for (WorkerRecord* w = g_liveHead; w; w = w->nextLive) {
        if (!w->task)
            continue;
        const TaskRecord* t = w->task;
        if (t->name)
            std::fprintf(stderr, "task pool: task \"%s\" still runs %d ms after the shutdown began; left running\n",
                         t->name, g_shutdownLimitMs.load());
        else
            std::fprintf(stderr, "task pool: task %p(%p) still runs %d ms after the shutdown began; left running\n",
                         reinterpret_cast<void*>(t->function), t->argument, g_shutdownLimitMs.load());
    }
}

// At exit, workers that ended by idle time and were not joined yet are joined: they have
// already returned, so this never waits for work.
struct EndedThreadReaper
{
    ~EndedThreadReaper() { reapEnded(); }
} g_reaper;

}  // namespace

namespace {
int32_t addTask(long (*fn)(void*), void* arg, uint32_t* worker, const char* name);
}

int32_t sl_task_add(long (*fn)(void*), void* arg)
{
    return addTask(fn, arg, nullptr, nullptr);
}

int32_t sl_task_add_named(long (*fn)(void*), void* arg, const char* name)
{
    return addTask(fn, arg, nullptr, name);
}

int32_t sl_task_add_affine(long (*fn)(void*), void* arg, uint32_t* worker)
{
    return addTask(fn, arg, worker, nullptr);
}

namespace {
int32_t addTask(long (*fn)(void*), void* arg, uint32_t* worker, const char* name)
{
    if (!fn)
        return -1;
    auto* task = new (std::nothrow) TaskRecord {fn, arg, name};
    if (!task)
        return -1;

    pthread_mutex_lock(&g_poolMutex);
    WorkerRecord* pick = g_idleHead;
    if (worker && *worker) {
        for (WorkerRecord* w = g_idleHead; w; w = w->next) {
            if (w->id == *worker) {
                pick = w;
                break;
            }
        }
    }
    if (pick) {
        if (pthread_cond_signal(&pick->wakeUp) == 0) {
            pick->task = task;
            unlinkIdle(pick);
            if (worker)
                *worker = pick->id;
            pthread_mutex_unlock(&g_poolMutex);
            return 0;
        }
    }
    const bool haveEnded = !endedThreads().empty();
    pthread_mutex_unlock(&g_poolMutex);
    // Workers that ended by idle time are joined by the next task that needs a thread.
    if (haveEnded && !t_isWorker)
        reapEnded();

    auto* w = new (std::nothrow) WorkerRecord;
    if (!w) {
        delete task;
        return -1;
    }
    w->task = task;
    pthread_mutex_lock(&g_poolMutex);
    if (++g_nextWorkerId == 0)
        ++g_nextWorkerId;
    w->id = g_nextWorkerId;
    linkLive(w);
    pthread_mutex_unlock(&g_poolMutex);
    if (worker)
        *worker = w->id;
    if (pthread_cond_init(&w->wakeUp, nullptr) != 0) {
        pthread_mutex_lock(&g_poolMutex);
        unlinkLive(w);
        pthread_mutex_unlock(&g_poolMutex);
        delete w;
        delete task;
        return -1;
    }
    pthread_attr_t attr;
    const bool haveAttr = pthread_attr_init(&attr) == 0;
    if (haveAttr)
        pthread_attr_setstacksize(&attr, kWorkerStack);
    pthread_t th;
    ++g_threads;
    int rc = pthread_create(&th, haveAttr ? &attr : nullptr, workerLoop, w);
    if (haveAttr)
        pthread_attr_destroy(&attr);
    if (rc != 0) {
        --g_threads;
        pthread_mutex_lock(&g_poolMutex);
        unlinkLive(w);
        pthread_mutex_unlock(&g_poolMutex);
        pthread_cond_destroy(&w->wakeUp);
        delete w;
        delete task;
        return -1;
    }
    return 0;
}
}  // namespace

namespace bvcommon {

void taskPoolAcquire()
{
    pthread_mutex_lock(&g_poolMutex);
    ++g_users;
    pthread_mutex_unlock(&g_poolMutex);
}

void taskPoolRelease()
{
    pthread_mutex_lock(&g_poolMutex);
    const bool last = g_users > 0 && --g_users == 0;
    pthread_mutex_unlock(&g_poolMutex);
    if (last)
        taskPoolShutdown();
}

bool taskPoolShutdown()
{
    // A worker calling this cannot wait for itself.
    const int own = t_isWorker ? 1 : 0;
    // A task that does not end after its session's stop must not hold the process forever:
    // the wait has a limit, and what still runs then is named.
    const timespec limit = deadlineIn(g_shutdownLimitMs.load());
    bool complete = true;
    pthread_mutex_lock(&g_poolMutex);
    g_draining = true;
    for (;;) {
        for (WorkerRecord* w = g_idleHead; w; w = w->next) {
            w->quit = true;
            pthread_cond_signal(&w->wakeUp);
        }
        std::vector<pthread_t> ended;
        ended.swap(endedThreads());
        if (ended.empty()) {
            if (g_threads.load() <= own)
                break;
            if (pthread_cond_timedwait(&g_workerEnded, &g_poolMutex, &limit) == ETIMEDOUT) {
                reportOverrun();
                complete = false;
                break;
            }
            continue;
        }
        pthread_mutex_unlock(&g_poolMutex);
        for (pthread_t t : ended)
            pthread_join(t, nullptr);
        pthread_mutex_lock(&g_poolMutex);
    }
    g_draining = false;
    pthread_mutex_unlock(&g_poolMutex);
    return complete;
}

int taskPoolThreadCount() { return g_threads.load(); }

int taskPoolIdleCount()
{
    pthread_mutex_lock(&g_poolMutex);
    const int n = g_idleCount;
    pthread_mutex_unlock(&g_poolMutex);
    return n;
}

int taskPoolUserCount()
{
    pthread_mutex_lock(&g_poolMutex);
    const int n = g_users;
    pthread_mutex_unlock(&g_poolMutex);
    return n;
}

void taskPoolSetIdleTimeoutMs(int ms) { g_idleTimeoutMs = ms > 0 ? ms : 1; }

void taskPoolSetShutdownLimitMs(int ms) { g_shutdownLimitMs = ms > 0 ? ms : 1; }

}  // namespace bvcommon
