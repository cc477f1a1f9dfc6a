#pragma once
// The worker of one connection: lives on the database thread, runs the jobs and writes the
// pending batch of statements in one transaction at every flush.
#include "database/bvSqlStatement.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSqlQuery>
#include <QHash>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class bvDataBase;
class QTimer;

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

    bvDataBase *database() const { return m_db.get(); }

public slots:
    void createTime();
    void timeout();
    void postSqlslot(sqlCallback cb);
    void sendSqlslot(sqlCallback cb);
    void msgSqlslot(bvSqlStatement statement);
    void armTimer();

private:
    void writeBatch(const QList<bvSqlStatement> &batch);

    QList<bvSqlStatement> m_batch;
    QString m_conName;
    QString m_path;
    bool m_newFile = false;
    QString m_user;
    QString m_password;
    std::atomic<int> m_flushMs{5000};
    QTimer *m_timer = nullptr;  // child of the worker, made on the database thread
    std::unique_ptr<bvDataBase> m_db;
    QMutex m_batchMutex;
    // Statements of the batch prepared once per text and reused at every flush.
    QHash<QString, QSqlQuery> m_prepared;
};
