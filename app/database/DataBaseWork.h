#pragma once
// The worker of one connection: lives on the database thread, runs the jobs and writes the
// pending batch of statements at every flush, in one transaction. A timer flush gives way to a
// caller waiting on a blocking job: after a slice of about kSliceMs it commits what it wrote,
// lets the jobs run and goes on in a new transaction, so that no caller waits behind a whole
// large batch.
#include "database/bvSqlStatement.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <QHash>
#include <QVector>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class bvDataBase;
class bvDirectStatement;
class QTimer;
struct sqlite3;

using sqlCallback = std::function<void(bvDataBase *)>;
Q_DECLARE_METATYPE(sqlCallback)

class DataBaseWork : public QObject
{
    Q_OBJECT
public:
    explicit DataBaseWork(QObject *parent = nullptr);
    ~DataBaseWork() override;

    // Set before the thread starts.
    void setConName(const QString &name) { m_conName = name; }
    void setDBpath(const QString &path) { m_path = path; }
    void setPwdExist(bool newFile) { m_newFile = newFile; }
    void setCredentials(const QString &user, const QString &password);
    void setFlushInterval(int ms) { m_flushMs = ms; }

    // Any thread: appends to the pending batch, then arms the flush timer on the database thread.
    void msgSqlListslot(const QVector<bvSqlStatement> &list);
    void appendStatement(bvSqlStatement &&statement);

    bvDataBase *database() const { return m_db.get(); }

    // Any thread: queues a call to run on the database thread behind everything issued before
    // it. The call waits in a queue under our own mutex and a queued call without arguments
    // runs it: a job never travels as a copy inside Qt's event, which ThreadSanitizer (Qt is not
    // instrumented) could not order against its use here.
    void queueCall(std::function<void()> call);

    // Any thread, by the wrapper around every blocking job (a caller waits for it): a flush
    // that sees such a job waiting ends its slice and lets it run. Queued jobs wait for the
    // flush: nobody is held by them, and the flush stays one transaction.
    void jobIssued() { ++m_jobsWaiting; }
    void jobStarted() { --m_jobsWaiting; }

    // The least writing time of a slice before the flush gives way to waiting jobs.
    static constexpr int kSliceMs = 16;
    // A batch that grows to this many statements is flushed at once, not at the next tick:
    // while a burst of rows is still being queued, the database thread writes the rows before.
    static constexpr size_t kEarlyFlushRows = 8192;

public slots:
    void createTime();
    void timeout();
    void postSqlslot(sqlCallback cb);
    void sendSqlslot(sqlCallback cb);
    void msgSqlslot(bvSqlStatement statement);
    void armTimer();
    void continueFlush();
    void runQueuedCall();
    void releaseSpent();

private:
    // Moves the pending batch behind the statements a flush has taken and not yet written.
    void takeBatch();
    // Writes the taken statements in order. With mayYield it stops after a slice when jobs
    // wait, commits, and queues its own continuation behind those jobs.
    void writeTaken(bool mayYield);
    void execStatement(const bvSqlStatement &s);
    // Called when the first statement enters an empty batch.
    void batchOpened();

    // Plain vectors: a list of statements would allocate a node for each row.
    std::vector<bvSqlStatement> m_batch;
    // Taken by a flush, written up to m_takenPos; database thread only.
    std::vector<bvSqlStatement> m_taken;
    size_t m_takenPos = 0;
    bool m_continuePosted = false;
    // Written by the last flushes, freed a part at a time behind the jobs; database thread only.
    std::vector<bvSqlStatement> m_spent;
    bool m_releasePosted = false;
    std::atomic<int> m_jobsWaiting{0};
    QString m_conName;
    QString m_path;
    bool m_newFile = false;
    QString m_user;
    QString m_password;
    std::atomic<int> m_flushMs{5000};
    QTimer *m_timer = nullptr;  // child of the worker, made on the database thread
    std::unique_ptr<bvDataBase> m_db;
    std::mutex m_batchMutex;
    std::mutex m_callsMutex;
    std::deque<std::function<void()>> m_calls;
    // Statements of the batch prepared once per text and reused at every flush: straight
    // through SQLite where the connection allows it, else through Qt SQL.
    struct Prepared
    {
        std::shared_ptr<bvDirectStatement> direct;
        std::unique_ptr<QSqlQuery> query;  // prepared on first use: rows the direct one cannot bind
        QStringList boundNames;            // by the last row through query
    };
    Prepared *preparedFor(const QString &sql);
    void finishPrepared();
    QHash<QString, std::shared_ptr<Prepared>> m_prepared;
    // The text of the row before: rows of one batch nearly always share it.
    QString m_lastSql;
    Prepared *m_last = nullptr;
    sqlite3 *m_direct = nullptr;  // the connection's SQLite, when it can be written directly
};
