#include "database/DataBaseWork.h"

#include "database/bvDataBase.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>
#include <QTimer>

DataBaseWork::DataBaseWork(QObject *parent) : QObject(parent) {}

DataBaseWork::~DataBaseWork()
{
    {
        // Calls the thread's end left unrun are dropped (their callers are released by it).
        std::lock_guard<std::mutex> lock(m_callsMutex);
        m_calls.clear();
    }
    m_prepared.clear();
    m_db.reset();
    qDebug() << "db thread end 11";
}

void DataBaseWork::setCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

void DataBaseWork::createTime()
{
    // The timer is made here, on the database thread, so that it always fires there.
    m_timer = new QTimer(this);
    m_timer->setInterval(m_flushMs.load());
    connect(m_timer, &QTimer::timeout, this, &DataBaseWork::timeout);

    m_db = std::make_unique<bvDataBase>();
    m_db->setDB(m_user, m_password);
    m_db->initDB(m_conName, m_path, m_newFile);
    // The credentials are not needed any more on this side.
    m_password.fill(QLatin1Char(' '));
    m_password.clear();
}

void DataBaseWork::queueCall(std::function<void()> call)
{
    // One queued call per queued entry, so the entries run at their places among the events.
    // Posted under the mutex, so the worker's end (which takes it) is ordered after the post.
    std::lock_guard<std::mutex> lock(m_callsMutex);
    m_calls.push_back(std::move(call));
    QMetaObject::invokeMethod(this, "runQueuedCall", Qt::QueuedConnection);
}

void DataBaseWork::runQueuedCall()
{
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> lock(m_callsMutex);
        if (m_calls.empty())
            return;
        call = std::move(m_calls.front());
        m_calls.pop_front();
    }
    call();
}

void DataBaseWork::postSqlslot(sqlCallback cb)
{
    jobStarted();
    if (cb)
        cb(m_db.get());
}

void DataBaseWork::sendSqlslot(sqlCallback cb)
{
    if (cb) {
        cb(m_db.get());
        return;
    }
    // The flush command writes everything queued so far before it returns, in one go: its
    // caller relies on reading those rows next.
    if (m_timer && m_timer->isActive())
        m_timer->stop();
    takeBatch();
    writeTaken(false);
    qDebug() << "db thread end 00";
}

void DataBaseWork::msgSqlslot(bvSqlStatement statement)
{
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        m_batch.append(std::move(statement));
    }
    armTimer();
}

void DataBaseWork::msgSqlListslot(const QVector<bvSqlStatement> &list)
{
    if (list.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        for (const bvSqlStatement &s : list)
            m_batch.append(s);
    }
    if (QThread::currentThread() == thread())
        armTimer();
    else
        QMetaObject::invokeMethod(this, "armTimer", Qt::QueuedConnection);
}

void DataBaseWork::armTimer()
{
    if (!m_timer)
        return;  // createTime arms nothing; the first flush comes with the next statement
    if (m_timer->interval() != m_flushMs.load())
        m_timer->setInterval(m_flushMs.load());
    if (!m_timer->isActive())
        m_timer->start();
}

void DataBaseWork::timeout()
{
    takeBatch();
    writeTaken(true);
}

void DataBaseWork::continueFlush()
{
    m_continuePosted = false;
    writeTaken(true);
}

void DataBaseWork::takeBatch()
{
    std::lock_guard<std::mutex> lock(m_batchMutex);
    if (m_batch.isEmpty())
        return;
    if (m_taken.isEmpty())
        m_taken.swap(m_batch);
    else {
        m_taken.append(m_batch);
        m_batch.clear();
    }
}

void DataBaseWork::execStatement(const bvSqlStatement &s)
{
    auto it = m_prepared.find(s.sql);
    if (it == m_prepared.end()) {
        QSqlQuery q(*m_db->getDB());
        if (!q.prepare(s.sql)) {
            qDebug() << "sql errno:" << q.lastError().text() << "sql :" << s.sql;
            return;
        }
        // Texts are few (one per log kind); a caller that builds texts freely must not
        // make the cache grow without bound.
        if (m_prepared.size() >= 64)
            m_prepared.clear();
        it = m_prepared.insert(s.sql, q);
    }
    QSqlQuery &q = it.value();
    for (const auto &v : s.values)
        q.bindValue(v.first, v.second);
    if (!q.exec())
        qDebug() << "sql errno:" << q.lastError().text() << "sql :" << s.sql;
}

void DataBaseWork::writeTaken(bool mayYield)
{
    if (m_takenPos >= m_taken.size()) {
        m_taken.clear();
        m_takenPos = 0;
        return;
    }
    if (!m_db || !m_db->isOpen()) {
        for (int i = m_takenPos; i < m_taken.size(); ++i)
            qDebug() << "sql errno:" << "no open database" << "sql :" << m_taken.at(i).sql;
        m_taken.clear();
        m_takenPos = 0;
        return;
    }
    // Jobs never run inside this transaction: it is committed before any of them runs, so
    // their own BEGIN works and a job sees only whole slices, in queue order.
    // A slice that may give way is committed unsynced (write-ahead log only); the slice that
    // ends the flush commits synced, which makes every slice before it durable too.
    const bool began = mayYield ? m_db->beginUnsyncedTransaction() : m_db->beginTransaction();
    const int first = m_takenPos;
    QElapsedTimer slice;
    slice.start();
    while (m_takenPos < m_taken.size()) {
        execStatement(m_taken.at(m_takenPos));
        ++m_takenPos;
        if (mayYield && (m_takenPos - first) % 16 == 0 && m_jobsWaiting.load() > 0
            && slice.elapsed() >= kSliceMs)
            break;
    }
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
        it.value().finish();
    const bool finished = m_takenPos >= m_taken.size();
    if (began && !m_db->commitTransaction(finished))
        qDebug() << "sql errno:" << "batch not committed," << (m_takenPos - first)
                 << "statements rolled back";
    // The written statements are freed slice by slice: freeing a whole large batch at once
    // would hold the job waiting behind the last slice.
    m_taken.erase(m_taken.begin(), m_taken.begin() + m_takenPos);
    m_takenPos = 0;
    if (!finished) {
        // Behind the jobs that are waiting now; jobs issued later wait for one more slice.
        if (!m_continuePosted) {
            m_continuePosted = true;
            QMetaObject::invokeMethod(this, "continueFlush", Qt::QueuedConnection);
        }
    } else {
        m_taken.clear();
        m_takenPos = 0;
    }
}
