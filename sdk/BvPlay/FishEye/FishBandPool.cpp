#include "FishBandPool.h"

#include "Common/UsableCores.h"

#include <algorithm>
#include <atomic>

namespace fisheye {

namespace {
std::atomic<int> g_limit {0};
}  // namespace

FishBandPool& FishBandPool::shared()
{
    static FishBandPool* pool = new FishBandPool(std::min(4, std::max(1, bvcommon::usableCores())));
    return *pool;
}

FishBandPool::FishBandPool(int runners) : m_runners(runners) {}

void FishBandPool::limitRunners(int n) { g_limit.store(std::max(0, n), std::memory_order_relaxed); }

int FishBandPool::runners() const
{
    const int limit = g_limit.load(std::memory_order_relaxed);
    return limit > 0 ? std::min(limit, 4) : m_runners;
}

void FishBandPool::run(int bands, const std::function<void(int)>& body)
{
    if (bands <= 0)
        return;
    if (bands == 1 || runners() <= 1) {
        for (int b = 0; b < bands; ++b)
            body(b);
        return;
    }
    Job job;
    job.body = &body;
    job.bands = bands;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Helpers for the runners beyond this thread, started once; a test's higher limit later
    // than the first draw gets as many as it asks.
    while (int(m_helpers.size()) < runners() - 1)
        m_helpers.emplace_back([this] { helperLoop(); });
    m_jobs.push_back(&job);
    m_work.notify_all();
    // This thread takes bands too, as long as there are any: it never waits for a band that
    // nobody has started.
    while (job.next < job.bands) {
        const int b = job.next++;
        if (job.next == job.bands)
            m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
        lock.unlock();
        body(b);
        lock.lock();
        ++job.done;
    }
    m_finished.wait(lock, [&] { return job.done == job.bands; });
}

void FishBandPool::helperLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return !m_jobs.empty(); });
        Job* job = m_jobs.front();
        const int b = job->next++;
        if (job->next == job->bands)
            m_jobs.pop_front();
        lock.unlock();
        (*job->body)(b);
        lock.lock();
        // Under the mutex: the caller, which waits for this under it, ends the job only after.
        if (++job->done == job->bands)
            m_finished.notify_all();
    }
}

}  // namespace fisheye
