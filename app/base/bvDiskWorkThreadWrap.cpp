#include "base/bvDiskWorkThreadWrap.h"

#include "Common/TsanAnnotations.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

threadCallback::threadCallback(const threadCallback &other) : m_fn(other.m_fn) { bvcommon::handOverRelease(this); }

threadCallback::operator bool() const
{
    bvcommon::handOverAcquire(this);
    return bool(m_fn);
}

void threadCallback::operator()() const
{
    bvcommon::handOverAcquire(this);
    m_fn();
}

void bvDiskThreadWork::setTimer(int interval, threadCallback job)
{
    m_interval = interval;
    m_job = std::move(job);
}

void bvDiskThreadWork::startTimer()
{
    // Each startWork adds one more started() connection; only the first makes a timer.
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_interval);
    connect(m_timer, &QTimer::timeout, this, &bvDiskThreadWork::timeOutWork);
    if (m_runAtOnce && m_job)
        m_job();
    m_timer->start();
}

void bvDiskThreadWork::timeOutWork()
{
    if (m_job)
        m_job();
}

// Qt orders a stop before the owner's next start, but TSan does not see Qt's locks: the end of
// a stop and the owner's wait are marked with the worker's address.
void bvDiskThreadWork::Work(const threadCallback &cb)
{
    if (cb)
        cb();
}

void bvDiskThreadWork::stopWorkSlot()
{
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    m_job = threadCallback();
    emit workFinished();
    // The loop ends here as well, so an owner that blocks (waitStopped) does not depend on its
    // own event loop delivering workFinished.
    thread()->quit();
    bvcommon::handOverRelease(this);
}

bvDiskWorkThreadWrap::bvDiskWorkThreadWrap(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<threadCallback>("threadCallback");
    m_thread = new QThread(this);
    m_worker = new bvDiskThreadWork;
    m_worker->moveToThread(m_thread);
    connect(m_worker, &bvDiskThreadWork::workFinished, this, &bvDiskWorkThreadWrap::exitThread);
    connect(this, &bvDiskWorkThreadWrap::stopWorkSig, m_worker, &bvDiskThreadWork::stopWorkSlot);
    connect(this, &bvDiskWorkThreadWrap::postWorkSig, m_worker, &bvDiskThreadWork::Work);
}

bvDiskWorkThreadWrap::~bvDiskWorkThreadWrap()
{
    exitThread();
    delete m_worker;
}

void bvDiskWorkThreadWrap::startWork(int interval, threadCallback job, bool runAtOnce)
{
    // The thread is not running, so writing the worker's fields from here races with nothing.
    // The last stop's exit may still be queued here (the thread ended by itself first); it
    // would end the thread started now.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    bvcommon::handOverAcquire(m_worker);
    m_worker->setTimer(interval, std::move(job));
    m_worker->setRunAtOnce(runAtOnce);
    if (interval > 0)
        connect(m_thread, &QThread::started, m_worker, &bvDiskThreadWork::startTimer);
    m_thread->start(QThread::InheritPriority);
}

void bvDiskWorkThreadWrap::postWork(threadCallback job) { emit postWorkSig(job); }

void bvDiskWorkThreadWrap::stopWork()
{
    emit stopWorkSig();
    // With the application object gone (a service ended at the process's exit) queued calls are
    // never delivered, so the stop could not reach the thread: it is ended directly instead.
    if (!QCoreApplication::instance())
        m_thread->quit();
}

void bvDiskWorkThreadWrap::waitStopped()
{
    if (m_thread)
        m_thread->wait();
    bvcommon::handOverAcquire(m_worker);
}

bool bvDiskWorkThreadWrap::isThreadRun() const { return m_thread && m_thread->isRunning(); }

void bvDiskWorkThreadWrap::exitThread()
{
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    bvcommon::handOverAcquire(m_worker);
}
