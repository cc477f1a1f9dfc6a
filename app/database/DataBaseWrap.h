#pragma once
// The handle of one named connection ("base", "Alarm", "Local"), living on the GUI thread.
// Its worker runs on a database thread of its own: queued jobs (postSqlexec), blocking jobs
// (sendSqlexec) and the batched writer (postSql, postSqlList) all run there. Jobs run one at a
// time in the order they were issued. A timer flush of the batch (also made at once when the
// batch reaches DataBaseWork::kEarlyFlushRows) is one transaction; while a
// caller waits on a blocking job it runs in slices, each one transaction, and the jobs queued
// run between two slices: such a job sees the statements of the batch written so far, whole
// slices in queue order. The flush command (an empty blocking
// job, sqlStop, releaseDB) writes everything queued before it, so a job issued after it sees it all.
#include "database/DataBaseWork.h"
#include "database/bvSqlStatement.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class QThread;

class DataBaseWrap : public QObject
{
    Q_OBJECT
public:
    // The wrapper of that name; a name without one gets a new, unstarted wrapper. Never null.
    static DataBaseWrap *getSqlDB(const QString &name);
    // Writes the pending batch, ends the thread and forgets the name. Unknown names are ignored.
    static void releaseDB(const QString &name);

    // Before setDBpath: the credentials of the encrypted connection (never logged) and the
    // flush interval of the batched writer (5000 ms unless changed; tests shorten it).
    void setCredentials(const QString &user, const QString &password);
    void setFlushInterval(int ms);

    void setDBpath(const QString &path);
    void setPwdExist(bool newFile);
    void setConName(const QString &name);

    void postSqlexec(sqlCallback job);
    // Runs the job on the database thread and returns once it ran; an empty job writes the
    // pending batch at once. Returns false, without running the job, when the thread is not
    // running (never started, or ended) - it never waits for a thread that cannot answer.
    bool sendSqlexec(sqlCallback job);

    void postSql(const bvSqlStatement &statement);
    void postSql(bvSqlStatement &&statement);
    void postSql(const QString &sql, const QVector<QPair<QString, QVariant>> &values = {});
    void postSqlList(const QVector<bvSqlStatement> &list);

    void sqlStop();
    bool isDataThreadWork() const;

    // How long release waits for the thread before leaving it to end on its own.
    static void setReleaseTimeout(int ms);

signals:
    void postSqlsig(sqlCallback job);
    void msgSqlsig(bvSqlStatement statement);

private:
    explicit DataBaseWrap(const QString &name);
    // timeoutMs < 0: wait until the job ran or the thread ended.
    bool runBlocking(sqlCallback job, int timeoutMs);
    ~DataBaseWrap() override;

    std::unique_ptr<QThread> m_thread;
    DataBaseWork *m_worker = nullptr;  // deleted on its thread when the thread ends
    QString m_name;

    static QMap<QString, DataBaseWrap *> s_contrl;
};
