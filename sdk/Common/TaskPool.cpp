#include "TaskPool.h"

#include <pthread.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <new>

namespace {

struct TaskRecord
{
    long (*function)(void*);
    void* argument;
};

struct WorkerRecord
{
    TaskRecord* task = nullptr;
    pthread_cond_t wakeUp;
    WorkerRecord* next = nullptr;
    WorkerRecord* previous = nullptr;
};

pthread_mutex_t g_poolMutex = PTHREAD_MUTEX_INITIALIZER;
WorkerRecord* g_idleHead = nullptr;
std::atomic<int> g_threads{0};
int g_idleCount = 0;  // guarded by g_poolMutex
std::atomic<int> g_idleTimeoutMs{30000};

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

void* workerLoop(void* p)
{
    auto* w = static_cast<WorkerRecord*>(p);
    for (;;) {
        TaskRecord* t = w->task;
        t->function(t->argument);
        delete t;

        pthread_mutex_lock(&g_poolMutex);
        w->task = nullptr;
        pushIdle(w);
        const timespec deadline = idleDeadline();
        // The hand-over stores the task under the mutex, so a task seen here is
        // ours even when the timed wait ran out at the same moment.
        while (!w->task) {
            const int rc = pthread_cond_timedwait(&w->wakeUp, &g_poolMutex, &deadline);
            if (rc == ETIMEDOUT)
                break;
        }
        const bool haveTask = w->task != nullptr;
        if (!haveTask)
            unlinkIdle(w);
        pthread_mutex_unlock(&g_poolMutex);
        if (!haveTask)
            break;
    }
    pthread_cond_destroy(&w->wakeUp);
    delete w;
    --g_threads;
    return nullptr;
}

}  // namespace

int32_t sl_task_add(long (*fn)(void*), void* arg)
{
    if (!fn)
        return -1;
    auto* task = new (std::nothrow) TaskRecord {fn, arg};
    if (!task)
        return -1;

    pthread_mutex_lock(&g_poolMutex);
    if (WorkerRecord* w = g_idleHead) {
        if (pthread_cond_signal(&w->wakeUp) == 0) {
            w->task = task;
            unlinkIdle(w);
            pthread_mutex_unlock(&g_poolMutex);
            return 0;
        }
    }
    pthread_mutex_unlock(&g_poolMutex);

    auto* w = new (std::nothrow) WorkerRecord;
    if (!w) {
        delete task;
        return -1;
    }
    w->task = task;
    if (pthread_cond_init(&w->wakeUp, nullptr) != 0) {
        delete w;
        delete task;
        return -1;
    }
    pthread_attr_t attr;
    const bool haveAttr = pthread_attr_init(&attr) == 0;
    if (haveAttr) {
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attr, kWorkerStack);
    }
    pthread_t th;
    ++g_threads;
    int rc = pthread_create(&th, haveAttr ? &attr : nullptr, workerLoop, w);
    if (haveAttr)
        pthread_attr_destroy(&attr);
    if (rc == 0 && !haveAttr)
        pthread_detach(th);
    if (rc != 0) {
        --g_threads;
        pthread_cond_destroy(&w->wakeUp);
        delete w;
        delete task;
        return -1;
    }
    return 0;
}

namespace bvcommon {

int taskPoolThreadCount() { return g_threads.load(); }

int taskPoolIdleCount()
{
    pthread_mutex_lock(&g_poolMutex);
    const int n = g_idleCount;
    pthread_mutex_unlock(&g_poolMutex);
    return n;
}

void taskPoolSetIdleTimeoutMs(int ms) { g_idleTimeoutMs = ms > 0 ? ms : 1; }

}  // namespace bvcommon
