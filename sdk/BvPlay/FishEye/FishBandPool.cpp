#include "FishBandPool.h"

#include "Common/CpuStepGate.h"
#include "Common/TaskPool.h"
#include "Common/UsableCores.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace fisheye {

namespace {

std::atomic<int> g_limit {0};

struct Job
{
    std::mutex mutex;
    std::condition_variable finished;
    const std::function<void(int)>* body = nullptr;  // the caller's, valid until done == bands
    int bands = 0;
    int next = 0;  // the first band nobody has taken
    int done = 0;
};

// Takes bands while there are any; the last band's end wakes the caller.
void runBands(Job& job)
{
    std::unique_lock<std::mutex> lock(job.mutex);
    while (job.next < job.bands) {
        const int b = job.next++;
        lock.unlock();
        (*job.body)(b);
        lock.lock();
        if (++job.done == job.bands)
            job.finished.notify_all();
    }
}

long helperTask(void* arg)
{
    const std::unique_ptr<std::shared_ptr<Job>> job(static_cast<std::shared_ptr<Job>*>(arg));
    runBands(**job);
    return 0;
}

}  // namespace

void FishBandPool::limitRunners(int n) { g_limit.store(std::max(0, n), std::memory_order_relaxed); }

int FishBandPool::runners()
{
    static const int cores = std::min(4, std::max(1, bvcommon::usableCores()));
    const int limit = g_limit.load(std::memory_order_relaxed);
    return limit > 0 ? std::min(limit, 4) : cores;
}

void FishBandPool::run(int bands, const std::function<void(int)>& body)
{
    if (bands <= 0)
        return;
    int helpers = std::min(runners(), bands) - 1;
    // Places of the gate that nothing computes on: more helpers would only take turns with the
    // decode and draw steps on the same cores.
    if (helpers > 0 && g_limit.load(std::memory_order_relaxed) == 0)
        helpers = std::min(helpers, bvcommon::CpuStepGate::shared().freePlaces());
    if (helpers <= 0) {
        for (int b = 0; b < bands; ++b)
            body(b);
        return;
    }
    const auto job = std::make_shared<Job>();
    job->body = &body;
    job->bands = bands;
    for (int h = 0; h < helpers; ++h) {
        auto* arg = new std::shared_ptr<Job>(job);
        if (sl_task_add(&helperTask, arg) != 0)
            delete arg;
    }
    runBands(*job);
    std::unique_lock<std::mutex> lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done == job->bands; });
}

}  // namespace fisheye
