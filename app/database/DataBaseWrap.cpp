#include "database/DataBaseWrap.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

QMap<QString, DataBaseWrap *> DataBaseWrap::s_contrl;

namespace {

QMutex &registryMutex()
{
    static QMutex m;
    return m;
}

std::atomic<int> g_releaseTimeoutMs{30000};

void registerTypesOnce()
{
    static const bool done = [] {
        qRegisterMetaType<sqlCallback>("sqlCallback");
        qRegisterMetaType<bvSqlStatement>("bvSqlStatement");
        return true;
    }();
    (void)done;
}

}  // namespace

DataBaseWrap::DataBaseWrap(const QString &name) : m_thread(std::make_unique<QThread>()), m_name(name)
{
    registerTypesOnce();
    m_worker = new DataBaseWork;
    m_worker->setConName(name);
    m_worker->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::started, m_worker, &DataBaseWork::createTime);
    connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    // Jobs and statements reach the worker through its own queue and batch (queueCall,
    // msgSqlListslot, appendStatement), not through connections from this object: the worker is destroyed on its
    // own thread, and a connection would have it read this object while the caller frees it.
}

DataBaseWrap::~DataBaseWrap()
{
    const bool wasRunning = m_thread->isRunning();
    m_thread->quit();
    if (!wasRunning && !m_thread->isFinished()) {
        // Never started: nothing will delete the worker on its thread.
        delete m_worker;
    } else if (!m_thread->wait(g_releaseTimeoutMs.load())) {
        // A job is stuck (for example a busy database): do not hang the caller; the thread
        // object deletes itself once the thread has ended.
        qDebug() << "db thread did not end in time:" << m_name;
        QThread *t = m_thread.release();
        connect(t, &QThread::finished, t, &QObject::deleteLater);
        if (t->isFinished())
            t->deleteLater();
    }
    m_worker = nullptr;
    qDebug() << "db thread end 22";
}

DataBaseWrap *DataBaseWrap::getSqlDB(const QString &name)
{
    QMutexLocker lock(&registryMutex());
    auto it = s_contrl.find(name);
    if (it != s_contrl.end())
        return it.value();
    auto *wrap = new DataBaseWrap(name);
    s_contrl.insert(name, wrap);
    return wrap;
}

void DataBaseWrap::releaseDB(const QString &name)
{
    DataBaseWrap *wrap = nullptr;
    {
        QMutexLocker lock(&registryMutex());
        auto it = s_contrl.find(name);
        if (it == s_contrl.end())
            return;
        wrap = it.value();
    }
    // A stuck job must not hold the caller for ever: the flush waits as long as the release.
    wrap->runBlocking(sqlCallback(), g_releaseTimeoutMs.load());
    {
        QMutexLocker lock(&registryMutex());
        s_contrl.remove(name);
    }
    delete wrap;
}

void DataBaseWrap::setReleaseTimeout(int ms)
{
    g_releaseTimeoutMs = ms;
}

void DataBaseWrap::setCredentials(const QString &user, const QString &password)
{
    if (!m_thread->isRunning())
        m_worker->setCredentials(user, password);
}

void DataBaseWrap::setFlushInterval(int ms)
{
    if (ms > 0)
        m_worker->setFlushInterval(ms);
}

void DataBaseWrap::setDBpath(const QString &path)
{
    if (m_thread->isRunning() || m_thread->isFinished())
        return;  // once per connection
    m_worker->setDBpath(path);
    m_thread->start(QThread::InheritPriority);
}

void DataBaseWrap::setPwdExist(bool newFile)
{
    if (!m_thread->isRunning())
        m_worker->setPwdExist(newFile);
}

void DataBaseWrap::setConName(const QString &name)
{
    if (!m_thread->isRunning())
        m_worker->setConName(name);
}

void DataBaseWrap::postSqlexec(sqlCallback job)
{
    DataBaseWork *worker = m_worker;
    worker->queueCall([worker, job = std::move(job)]() mutable { worker->postSqlslot(std::move(job)); });
}

bool DataBaseWrap::sendSqlexec(sqlCallback job)
{
    return runBlocking(std::move(job), -1);
}

bool DataBaseWrap::runBlocking(sqlCallback job, int timeoutMs)
{
    if (QThread::currentThread() == m_thread.get()) {
        // Waiting for our own thread would never end: run it here, in order with the job
        // that is running now.
        m_worker->sendSqlslot(std::move(job));
        return true;
    }
    if (!m_thread->isRunning()) {
        qDebug() << "db job skipped, thread not running:" << m_name;
        return false;
    }
    // The call enters the same event queue as the queued jobs, so it keeps issue order. The
    // wait is bounded by the thread's life: if the thread ends first, the call is dropped
    // with the worker and the caller is released.
    // Our own mutex and condition rather than a Qt semaphore: what the job wrote is read by the
    // caller next, and ThreadSanitizer sees only synchronisation it can instrument.
    struct Done
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool ran = false;
    };
    auto done = std::make_shared<Done>();
    DataBaseWork *worker = m_worker;
    // Counted as waiting, so that a flush running now ends its slice and lets the job pass.
    worker->jobIssued();
    worker->queueCall([worker, job = std::move(job), done]() mutable {
        worker->jobStarted();
        worker->sendSqlslot(std::move(job));
        {
            std::lock_guard<std::mutex> lock(done->mutex);
            done->ran = true;
        }
        done->cv.notify_all();
    });
    QElapsedTimer waited;
    waited.start();
    std::unique_lock<std::mutex> lock(done->mutex);
    while (!done->cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return done->ran; })) {
        // If the thread ends first, the call is dropped with the worker and the caller released.
        if (m_thread->isFinished())
            return done->ran;
        if (timeoutMs >= 0 && waited.elapsed() > timeoutMs) {
            qDebug() << "db job still waiting, caller released:" << m_name;
            return false;
        }
    }
    return true;
}

void DataBaseWrap::postSql(const bvSqlStatement &statement)
{
    // Appended from the caller's thread, like postSqlList, so that texts given by either call
    // keep the order in which they were given.
    m_worker->appendStatement(bvSqlStatement(statement));
}

void DataBaseWrap::postSql(bvSqlStatement &&statement)
{
    m_worker->appendStatement(std::move(statement));
}

void DataBaseWrap::postSql(const QString &sql, const QVector<QPair<QString, QVariant>> &values)
{
    postSql(bvSqlStatement(sql, values));
}

void DataBaseWrap::postSqlList(const QVector<bvSqlStatement> &list)
{
    m_worker->msgSqlListslot(list);
}

void DataBaseWrap::sqlStop()
{
    sendSqlexec(sqlCallback());
}

bool DataBaseWrap::isDataThreadWork() const
{
    return m_thread->isRunning();
}
