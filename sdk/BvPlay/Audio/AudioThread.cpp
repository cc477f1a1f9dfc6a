#include "AudioThread.h"

#include "Common/TsanAnnotations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// Jobs for the audio thread sit in a queue of ours, guarded by our mutex, so every hand-over is
// visible to ThreadSanitizer; the posted event only wakes the thread's loop.
struct Job
{
    std::function<void()> fn;
    bool done = false;
};

const QEvent::Type kDrainEvent = QEvent::Type(QEvent::User + 71);

// Never destroyed: the audio thread may still be draining while the process exits.
struct JobQueue
{
    std::mutex mutex;
    std::condition_variable done;
    std::deque<std::shared_ptr<Job>> jobs;
};
JobQueue& jobQueue()
{
    static auto* queue = new JobQueue;
    return *queue;
}

void drainJobs()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard<std::mutex> lock(jobQueue().mutex);
            if (jobQueue().jobs.empty())
                return;
            job = std::move(jobQueue().jobs.front());
            jobQueue().jobs.pop_front();
        }
        job->fn();
        {
            std::lock_guard<std::mutex> lock(jobQueue().mutex);
            job->done = true;
        }
        jobQueue().done.notify_all();
    }
}

class AudioContext : public QObject
{
public:
    bool event(QEvent* e) override
    {
        // The event was made before the poster's release on this object.
        bvcommon::handOverAcquire(this);
        if (e->type() == kDrainEvent) {
            drainJobs();
            return true;
        }
        return QObject::event(e);
    }
};

std::mutex g_mutex;
QThread* g_thread = nullptr;
AudioContext* g_context = nullptr;  // lives on the audio thread; jobs run in its loop

bool ensureThreadLocked()
{
    if (g_thread)
        return true;
    // Qt Multimedia's back ends need an application object; without one there is no device.
    if (!QCoreApplication::instance())
        return false;
    g_thread = new QThread;
    g_thread->setObjectName(QStringLiteral("bvplay-audio"));
    g_context = new AudioContext;
    g_context->moveToThread(g_thread);
    g_thread->start();
    return true;
}

// Queues a job and wakes the audio thread; called with g_mutex held, so the thread is running.
std::shared_ptr<Job> queueLocked(std::function<void()> fn)
{
    auto job = std::make_shared<Job>();
    job->fn = std::move(fn);
    {
        std::lock_guard<std::mutex> lock(jobQueue().mutex);
        jobQueue().jobs.push_back(job);
    }
    auto* wake = new QEvent(kDrainEvent);
    bvcommon::handOverRelease(g_context);
    QCoreApplication::postEvent(g_context, wake);
    return job;
}

}  // namespace

namespace bvplay {

bool runOnAudioThread(const std::function<void()>& fn)
{
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!ensureThreadLocked())
            return false;
        if (QThread::currentThread() == g_thread) {
            fn();
            return true;
        }
        job = queueLocked(fn);
    }
    std::unique_lock<std::mutex> lock(jobQueue().mutex);
    jobQueue().done.wait(lock, [&] { return job->done; });
    return true;
}

bool postToAudioThread(std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!ensureThreadLocked())
        return false;
    queueLocked(std::move(fn));
    return true;
}

void stopAudioThread()
{
    QThread* thread;
    QObject* context;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        thread = g_thread;
        context = g_context;
        g_thread = nullptr;
        g_context = nullptr;
    }
    if (!thread)
        return;
    thread->quit();
    thread->wait();
    // The loop has ended: nothing runs on the context any more. Jobs it never reached are
    // dropped, and a caller still waiting for one is let go.
    {
        std::lock_guard<std::mutex> lock(jobQueue().mutex);
        for (auto& job : jobQueue().jobs)
            job->done = true;
        jobQueue().jobs.clear();
    }
    jobQueue().done.notify_all();
    delete context;
    delete thread;
}

}  // namespace bvplay
