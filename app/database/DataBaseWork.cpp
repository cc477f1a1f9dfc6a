#include "database/DataBaseWork.h"

#include "database/bvDataBase.h"
#include "database/bvDirectStatement.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <openssl/crypto.h>

DataBaseWork::DataBaseWork(QObject *parent) : QObject(parent) {}

DataBaseWork::~DataBaseWork()
{
    {
        // Calls the thread's end left unrun are dropped (their callers are released by it).
        std::lock_guard<std::mutex> lock(m_callsMutex);
        m_calls.clear();
    }
    // Every statement is released before its connection closes.
    m_last = nullptr;
    m_prepared.clear();
    m_db.reset();
    // The cipher's key derivation leaves OpenSSL state (its random generator) on this thread,
    // which OpenSSL frees only when the thread has ended; the release's wait returns before
    // that, so an exit right after it would find the state still held (a leak to LeakSanitizer,
    // and a double free with OpenSSL's own exit cleanup). The worker is the thread's last
    // object, deleted on it after its jobs and its connection: the state is freed here. A worker
    // whose thread never ran is deleted by its owner and leaves that thread's state alone.
    if (QThread::currentThread() == thread())
        OPENSSL_thread_stop();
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
    if (m_db->initDB(m_conName, m_path, m_newFile))
        m_direct = bvDirectStatement::handleOf(*m_db->getDB());
    // The credentials are not needed any more on this side.
    m_password.fill(QLatin1Char(' '));
    m_password.clear();
    // Statements queued before the timer existed asked for it already.
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        pending = !m_batch.empty();
    }
    if (pending)
        armTimer();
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
    appendStatement(std::move(statement));
}

void DataBaseWork::appendStatement(bvSqlStatement &&statement)
{
    bool first = false;
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        first = m_batch.empty();
        m_batch.push_back(std::move(statement));
        full = m_batch.size() == kEarlyFlushRows;
    }
    if (first || QThread::currentThread() == thread())
        batchOpened();
    if (full)
        QMetaObject::invokeMethod(this, "timeout", Qt::QueuedConnection);
}

void DataBaseWork::msgSqlListslot(const QVector<bvSqlStatement> &list)
{
    if (list.isEmpty())
        return;
    bool first = false;
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        first = m_batch.empty();
        const size_t before = m_batch.size();
        m_batch.insert(m_batch.end(), list.cbegin(), list.cend());
        full = before < kEarlyFlushRows && m_batch.size() >= kEarlyFlushRows;
    }
    if (first || QThread::currentThread() == thread())
        batchOpened();
    if (full)
        QMetaObject::invokeMethod(this, "timeout", Qt::QueuedConnection);
}

void DataBaseWork::batchOpened()
{
    // Only the statement that opens a batch arms the timer: the timer, once armed, runs until a
    // flush command stops it after taking the batch, and the next statement opens a new one. A
    // wake-up of the database thread for every row cost several times the row's own insert.
    if (QThread::currentThread() == thread())
        armTimer();
    else
        QMetaObject::invokeMethod(this, "armTimer", Qt::QueuedConnection);
}

void DataBaseWork::armTimer()
{
    if (!m_timer)
        return;  // not made yet: createTime arms it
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
    if (m_batch.empty())
        return;
    if (m_taken.empty())
        m_taken.swap(m_batch);
    else {
        m_taken.insert(m_taken.end(), std::make_move_iterator(m_batch.begin()),
                       std::make_move_iterator(m_batch.end()));
        m_batch.clear();
    }
}

DataBaseWork::Prepared *DataBaseWork::preparedFor(const QString &sql)
{
    if (m_last && (sql.constData() == m_lastSql.constData() || sql == m_lastSql))
        return m_last;
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        // Texts are few (one per log kind); a caller that builds texts freely must not
        // make the cache grow without bound.
        if (m_prepared.size() >= 64) {
            m_last = nullptr;
            m_prepared.clear();
        }
        auto p = std::make_shared<Prepared>();
        if (m_direct) {
            auto direct = std::make_shared<bvDirectStatement>();
            QString error;
            if (direct->prepare(m_direct, sql, &error))
                p->direct = std::move(direct);
            // A text SQLite refuses goes to Qt SQL, which reports it.
        }
        it = m_prepared.insert(sql, p);
    }
    m_lastSql = sql;
    m_last = it.value().get();
    return m_last;
}

void DataBaseWork::execStatement(const bvSqlStatement &s)
{
    Prepared *p = preparedFor(s.sql);
    if (p->direct) {
        bool bound = false;
        QString error;
        const bool ok = p->direct->exec(s, &bound, &error);
        if (bound) {
            if (!ok)
                qDebug() << "sql errno:" << error << "sql :" << s.sql;
            return;
        }
    }
    if (!p->query) {
        auto q = std::make_unique<QSqlQuery>(*m_db->getDB());
        if (!q->prepare(s.sql)) {
            qDebug() << "sql errno:" << q->lastError().text() << "sql :" << s.sql;
            return;  // tried again with the next row of the text
        }
        p->query = std::move(q);
    }
    QSqlQuery &q = *p->query;
    // A name the row before bound and this one leaves out is NULL, as in a query of its own.
    for (const QString &name : qAsConst(p->boundNames)) {
        bool given = false;
        for (const auto &v : s.values)
            given = given || v.first == name;
        if (!given)
            q.bindValue(name, QVariant());
    }
    p->boundNames.clear();
    for (const auto &v : s.values) {
        q.bindValue(v.first, v.second);
        p->boundNames.append(v.first);
    }
    if (!q.exec())
        qDebug() << "sql errno:" << q.lastError().text() << "sql :" << s.sql;
}

void DataBaseWork::finishPrepared()
{
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it) {
        Prepared &p = *it.value();
        if (p.direct)
            p.direct->finish();
        if (p.query)
            p.query->finish();
    }
}

void DataBaseWork::writeTaken(bool mayYield)
{
    if (m_takenPos >= m_taken.size()) {
        m_taken.clear();
        m_takenPos = 0;
        return;
    }
    if (!m_db || !m_db->isOpen()) {
        for (size_t i = m_takenPos; i < m_taken.size(); ++i)
            qDebug() << "sql errno:" << "no open database" << "sql :" << m_taken[i].sql;
        m_taken.clear();
        m_takenPos = 0;
        return;
    }
    // Jobs never run inside this transaction: it is committed before any of them runs, so
    // their own BEGIN works and a job sees only whole slices, in queue order.
    // A slice that may give way is committed unsynced (write-ahead log only); the slice that
    // ends the flush commits synced, which makes every slice before it durable too.
    const bool began = mayYield ? m_db->beginUnsyncedTransaction() : m_db->beginTransaction();
    const size_t first = m_takenPos;
    QElapsedTimer slice;
    slice.start();
    while (m_takenPos < m_taken.size()) {
        execStatement(m_taken[m_takenPos]);
        ++m_takenPos;
        if (mayYield && (m_takenPos - first) % 16 == 0 && m_jobsWaiting.load() > 0
            && slice.elapsed() >= kSliceMs)
            break;
    }
    finishPrepared();
    const bool finished = m_takenPos >= m_taken.size();
    if (began && !m_db->commitTransaction(finished))
        qDebug() << "sql errno:" << "batch not committed," << (m_takenPos - first)
                 << "statements rolled back";
    if (!finished) {
        // Behind the jobs that are waiting now; jobs issued later wait for one more slice.
        if (!m_continuePosted) {
            m_continuePosted = true;
            QMetaObject::invokeMethod(this, "continueFlush", Qt::QueuedConnection);
        }
        return;
    }
    // The written statements are freed behind the jobs waiting now, a part at a time: freeing
    // a large batch here would hold them (and cost the flush a tenth of its time).
    if (m_spent.empty())
        m_spent.swap(m_taken);
    else
        m_spent.insert(m_spent.end(), std::make_move_iterator(m_taken.begin()),
                       std::make_move_iterator(m_taken.end()));
    m_taken.clear();
    m_takenPos = 0;
    if (!m_releasePosted) {
        m_releasePosted = true;
        QMetaObject::invokeMethod(this, "releaseSpent", Qt::QueuedConnection);
    }
}

void DataBaseWork::releaseSpent()
{
    m_releasePosted = false;
    constexpr size_t kPart = 8192;
    const size_t n = std::min(kPart, m_spent.size());
    m_spent.erase(m_spent.end() - std::ptrdiff_t(n), m_spent.end());
    if (m_spent.empty())
        std::vector<bvSqlStatement>().swap(m_spent);  // a large flush's room is given back
    else {
        m_releasePosted = true;
        QMetaObject::invokeMethod(this, "releaseSpent", Qt::QueuedConnection);
    }
}
