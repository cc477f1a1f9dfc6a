#include "widgets/paint/PaintBands.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

struct PaintBands::Helper
{
    struct Job
    {
        const std::function<void(int)> *band = nullptr;
        int bands = 0;
    };

    std::mutex mutex;
    std::condition_variable wake, done;
    // Under the mutex: the job handed over, its number, the bands finished, the stop request.
    Job job;
    quint32 number = 0;
    int finished = 0;
    bool stop = false;
    // The job's number in the upper half, the next band to take in the lower: a band is taken
    // only for the job it belongs to, so a helper that wakes late takes nothing of a later one.
    std::atomic<quint64> next{0};
    std::thread thread;

    Helper() : thread([this] { run(); }) {}
    ~Helper()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }

    // Takes and runs bands of job n until none is left; how many it ran.
    int work(quint32 n, const Job &j)
    {
        int mine = 0;
        quint64 v = next.load(std::memory_order_acquire);
        while (quint32(v >> 32) == n && int(quint32(v)) < j.bands) {
            if (!next.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            (*j.band)(int(quint32(v)));
            ++mine;
            v = next.load(std::memory_order_acquire);
        }
        return mine;
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        quint32 seen = 0;
        for (;;) {
            wake.wait(lock, [&] { return stop || number != seen; });
            if (stop)
                return;
            seen = number;
            const Job j = job;
            lock.unlock();
            const int mine = work(seen, j);
            lock.lock();
            finished += mine;
            if (mine && finished == j.bands)
                done.notify_one();
        }
    }
};

PaintBands::PaintBands() = default;

PaintBands::~PaintBands() = default;

bool PaintBands::twoProcessors()
{
#ifdef __linux__
    static const bool yes = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 2;
    }();
    return yes;
#else
    return std::thread::hardware_concurrency() >= 2;
#endif
}

void PaintBands::run(int bands, bool share, const std::function<void(int)> &band)
{
    if (!share || bands < 2 || !twoProcessors()) {
        for (int b = 0; b < bands; ++b)
            band(b);
        return;
    }
    if (!m_helper)
        m_helper = std::make_unique<Helper>();
    Helper &h = *m_helper;
    Helper::Job j;
    j.band = &band;
    j.bands = bands;
    quint32 n;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        n = ++h.number;
        h.job = j;
        h.finished = 0;
        h.next.store(quint64(n) << 32, std::memory_order_release);
    }
    h.wake.notify_one();
    const int mine = h.work(n, j);
    // Only bands the helper has begun are left to wait for.
    std::unique_lock<std::mutex> lock(h.mutex);
    h.finished += mine;
    h.done.wait(lock, [&] { return h.finished == j.bands; });
}
