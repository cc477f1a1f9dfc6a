#include "widgets/paint/PaintBands.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

// How long a thread with nothing to do polls before it sleeps: the helper for the next job (a
// frame painted right after another one then costs no wake-up, which takes tens of microseconds
// on a busy machine), the caller for a band the helper is finishing.
constexpr std::chrono::microseconds kHelperPoll(150);
constexpr std::chrono::microseconds kCallerPoll(60);

// The job word: its number in the upper 32 bits, then the first band not yet taken from the front
// and the end of the bands not yet taken from the back, 16 bits each. The caller takes bands from
// the front, the helper from the back, so each runs a stretch of neighbouring bands (the rows they
// share are read back from one cache) and the two meet once. A band is taken by one
// compare-exchange of the whole word, so it is only ever taken for the job it belongs to: a helper
// that wakes late takes nothing of a later job.
constexpr int kMaxShared = 0xffff;
inline quint32 jobOf(quint64 v) { return quint32(v >> 32); }
inline int frontOf(quint64 v) { return int(quint32(v >> 16) & 0xffffu); }
inline int backOf(quint64 v) { return int(quint32(v) & 0xffffu); }

inline void relax()
{
#ifdef __x86_64__
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Polls until ready() or the time is up; true when ready. Yields the processor now and then, so a
// thread that shares it with this one is not held up for long.
template <typename Ready>
bool poll(std::chrono::microseconds limit, Ready ready)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (int i = 1;; ++i) {
        if (ready())
            return true;
        relax();
        if (i % 64 == 0) {
            if (std::chrono::steady_clock::now() >= end)
                return ready();
            std::this_thread::yield();
        }
    }
}

}  // namespace

struct PaintBands::Helper
{
    std::mutex mutex;
    std::condition_variable wake, done;
    std::atomic<quint64> next{0};
    // The current job's function and band count (stored before its word is published) and its
    // bands finished.
    std::atomic<const std::function<void(int)> *> band{nullptr};
    std::atomic<int> bands{0};
    std::atomic<int> finished{0};
    // Set by a thread that sleeps on wake (the helper) or on done (the caller), so that the
    // other one takes the mutex and notifies only then.
    std::atomic<bool> helperAsleep{false};
    std::atomic<bool> callerAsleep{false};
    std::atomic<bool> stop{false};
    quint32 number = 0;  // the caller's last job
    std::thread thread;

    Helper() : thread([this] { run(); }) {}
    ~Helper()
    {
        stop.store(true);
        {
            std::lock_guard<std::mutex> lock(mutex);
        }
        wake.notify_one();
        thread.join();
    }

    // Takes and runs bands of job n until none is left, from the front or (the helper) the back;
    // how many this thread ran. The helper counts each band as it finishes, waking a caller that
    // sleeps for the last one.
    int work(quint32 n, bool helper)
    {
        int mine = 0;
        quint64 v = next.load(std::memory_order_acquire);
        while (jobOf(v) == n && frontOf(v) < backOf(v)) {
            const quint64 taken = helper ? v - 1 : v + (quint64(1) << 16);
            if (!next.compare_exchange_weak(v, taken, std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            // The job cannot end before this band is counted, so the function and count are its own.
            (*band.load(std::memory_order_acquire))(helper ? backOf(v) - 1 : frontOf(v));
            ++mine;
            if (helper && finished.fetch_add(1) + 1 == bands.load(std::memory_order_relaxed) && callerAsleep.load()) {
                std::lock_guard<std::mutex> lock(mutex);
                done.notify_one();
            }
            v = next.load(std::memory_order_acquire);
        }
        return mine;
    }

    void run()
    {
        quint32 seen = 0;
        auto posted = [&] { return stop.load(std::memory_order_acquire) || jobOf(next.load()) != seen; };
        for (;;) {
            if (!poll(kHelperPoll, posted)) {
                std::unique_lock<std::mutex> lock(mutex);
                helperAsleep.store(true);
                wake.wait(lock, posted);
                helperAsleep.store(false);
            }
            if (stop.load(std::memory_order_acquire))
                return;
            seen = jobOf(next.load(std::memory_order_acquire));
            work(seen, true);
        }
    }

    void runShared(int count, const std::function<void(int)> &fn)
    {
        const quint32 n = ++number;
        band.store(&fn, std::memory_order_relaxed);
        bands.store(count, std::memory_order_relaxed);
        finished.store(0, std::memory_order_relaxed);
        next.store(quint64(n) << 32 | quint64(count));
        if (helperAsleep.load()) {
            {
                std::lock_guard<std::mutex> lock(mutex);
            }
            wake.notify_one();
        }
        const int mine = work(n, false);
        // Only bands the helper has begun are left to wait for.
        auto all = [&] { return finished.load() == count; };
        if (finished.fetch_add(mine) + mine == count || poll(kCallerPoll, all))
            return;
        std::unique_lock<std::mutex> lock(mutex);
        callerAsleep.store(true);
        done.wait(lock, all);
        callerAsleep.store(false);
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
    if (!share || bands < 2 || bands > kMaxShared || !twoProcessors()) {
        for (int b = 0; b < bands; ++b)
            band(b);
        return;
    }
    if (!m_helper)
        m_helper = std::make_unique<Helper>();
    m_helper->runShared(bands, band);
}
