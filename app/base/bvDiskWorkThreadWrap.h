#pragma once
// A background worker for slow file and disk work: one thread with its own event loop and one
// worker object living on it. Each owner makes its own and uses it in one mode for its life:
// periodic (one job every N ms, optionally once as soon as the thread starts) or queue (jobs
// posted one after another, run in posting order). Jobs capture what they need, report back by
// queued signals or posted events and never touch widgets. Every call is made on the owner's
// thread; startWork only while the thread is not running.
#include <QObject>

#include <functional>
#include <type_traits>

class QThread;
class QTimer;

// A job: a callable without arguments or result. A copy travels in each queued post; the copy
// marks its hand-over for ThreadSanitizer (Qt's queue orders it, by locks TSan does not see),
// and the taker's first look at it (test or call) takes that mark.
class threadCallback
{
public:
    threadCallback() = default;
    template <typename F, typename = std::enable_if_t<!std::is_same<std::decay_t<F>, threadCallback>::value>>
    threadCallback(F f) : m_fn(std::move(f))
    {
    }
    threadCallback(const threadCallback &other);
    threadCallback(threadCallback &&other) noexcept = default;
    threadCallback &operator=(const threadCallback &other) = default;
    threadCallback &operator=(threadCallback &&other) noexcept = default;

    explicit operator bool() const;
    void operator()() const;

private:
    std::function<void()> m_fn;
};
Q_DECLARE_METATYPE(threadCallback)

class bvDiskThreadWork : public QObject
{
    Q_OBJECT
public:
    explicit bvDiskThreadWork(QObject *parent = nullptr) : QObject(parent) {}

    // Stores the period and the periodic job without starting anything.
    void setTimer(int interval, threadCallback job);
    void setRunAtOnce(bool runAtOnce) { m_runAtOnce = runAtOnce; }

signals:
    void workFinished();

public slots:
    void startTimer();
    void timeOutWork();
    void Work(const threadCallback &cb);
    void stopWorkSlot();

private:
    QTimer *m_timer = nullptr;
    bool m_runAtOnce = false;
    int m_interval = 0;
    threadCallback m_job;
};

class bvDiskWorkThreadWrap : public QObject
{
    Q_OBJECT
public:
    explicit bvDiskWorkThreadWrap(QObject *parent = nullptr);
    // Ends a thread its owner left running (the running job finishes first).
    ~bvDiskWorkThreadWrap() override;

    // Interval 0: queue mode (no timer; job and runAtOnce are not used).
    void startWork(int interval, threadCallback job, bool runAtOnce);
    // Runs once on the worker thread, after the jobs posted before it. A job posted while the
    // thread is not running waits for the next start.
    void postWork(threadCallback job);
    // Runs after the jobs posted before it: stops the timer, forgets the periodic job and ends
    // the thread. It does not wait; waitStopped() does.
    void stopWork();
    // Blocks until the thread has ended (at once when it is not running).
    void waitStopped();
    bool isThreadRun() const;

signals:
    void postWorkSig(threadCallback job);
    void stopWorkSig();

public slots:
    // Ends the thread's event loop and waits until the thread has finished.
    void exitThread();

private:
    QThread *m_thread = nullptr;
    bvDiskThreadWork *m_worker = nullptr;
};
