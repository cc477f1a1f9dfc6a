#pragma once
// Jobs handed to the thread an object lives in: post() from any thread queues a function under a
// mutex and wakes the owner's thread with a queued call that carries nothing. The values a job
// carries are copied before the lock and read after it, so the hand-over is one ThreadSanitizer
// sees (Qt's own queue is not instrumented).
#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

class JobMailbox : public QObject
{
    Q_OBJECT
public:
    explicit JobMailbox(QObject *parent = nullptr) : QObject(parent) {}
    // Any thread.
    void post(std::function<void()> job);

private slots:
    void drain();

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
};
