#pragma once
// One open connection, created and used on its database thread only.
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QSqlQuery;

class bvDataBase
{
public:
    bvDataBase() = default;
    ~bvDataBase();
    bvDataBase(const bvDataBase &) = delete;
    bvDataBase &operator=(const bvDataBase &) = delete;

    // "base" opens with the SQLITECIPHER driver (keyed with the stored credentials; a new file
    // also gets the create-key options), every other name with QSQLITE.
    bool initDB(const QString &conName, const QString &path, bool newFile);
    void setDB(const QString &user, const QString &password);

    QSqlDatabase *getDB() { return &m_db; }
    QSqlQuery *getQuery() { return m_query.get(); }
    bool isOpen() const { return m_open; }
    // Why the last initDB failed (empty when it succeeded).
    QString openError() const { return m_openError; }

    // True when the connection writes through a write-ahead log (the unencrypted log and alarm
    // databases), where a commit that skips the disk sync is still safe from corruption.
    bool writeAheadLog() const { return m_wal; }

    bool execSql(const QString &sql);
    bool beginTransaction();
    // A slice of a batch flush that more slices follow. With a write-ahead log its commit does
    // not wait for the disk: it survives a crash of the application at once, and the checkpoint
    // after the flush's last commit makes it durable on the disk with the rest of the batch.
    bool beginUnsyncedTransaction();
    // With sync, the end of a flush: after an unsynced transaction, a checkpoint on a
    // connection of its own beside this one syncs the log and copies it back into the
    // database, while this connection goes on with its jobs.
    bool commitTransaction(bool sync = true);
    // Waits until a checkpoint started beside this connection has ended.
    void waitForCheckpoint();
    // Ends a transaction a failed COMMIT left open, so that the next BEGIN does not fail too.
    void rollbackTransaction();

    static void logSqlError(const QSqlQuery &query);

    // SQLite's own default: the log is copied back once it holds this many pages.
    static constexpr int kAutoCheckpointPages = 1000;

private:
    struct Checkpoint;
    void restoreSync();
    void checkpointBeside();

    QString m_user;
    QString m_password;
    QString m_name;
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_open = false;
    bool m_wal = false;
    bool m_unsynced = false;
    QString m_openError;
    std::shared_ptr<Checkpoint> m_checkpoint;
};
