#include "database/bvDataBase.h"

#include <QDebug>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

// A checkpoint running beside the connection, and whether another flush ended meanwhile.
struct bvDataBase::Checkpoint
{
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
    bool again = false;
};

namespace {

// A passive checkpoint of the database at `path` on a connection of its own: it waits for no
// reader or writer of the database, and blocks nobody.
void checkpointOnce(const QString &path)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("checkpoint#%1").arg(++serial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // "mode=rw": a database removed meanwhile is not made anew.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rw"));
        if (db.open()) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")))
                qDebug() << "checkpoint failed:" << q.lastError().text();
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

bvDataBase::~bvDataBase()
{
    waitForCheckpoint();
    m_query.reset();
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    if (!m_name.isEmpty())
        QSqlDatabase::removeDatabase(m_name);
}

void bvDataBase::setDB(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

bool bvDataBase::initDB(const QString &conName, const QString &path, bool newFile)
{
    // Qt's connection names are process-wide: a thread that ends late after a release must not
    // remove the connection of the wrapper that replaced it, so each connection gets its own.
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("%1#%2").arg(conName).arg(++serial);
    if (conName == QLatin1String("base")) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("SQLITECIPHER"), m_name);
        m_db.setDatabaseName(path);
        m_db.setUserName(m_user);
        m_db.setPassword(m_password);
        if (newFile)
            m_db.setConnectOptions(QStringLiteral("QSQLITE_CREATE_KEY;QSQLITE_USE_CIPHER=sqlcipher"));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
    }
    if (!m_db.open()) {
        m_openError = m_db.lastError().text();
        qDebug() << "db open failed:" << m_openError << "db name :" << conName;
        return false;
    }
    m_query = std::make_unique<QSqlQuery>(m_db);
    m_open = true;
    m_openError.clear();
    if (!m_query->exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
        qDebug() << "db foreign_keys failed:" << m_db.lastError().text();
        return false;
    }
    if (conName != QLatin1String("base")) {
        // The log and alarm databases take large batches: a write-ahead log makes each
        // slice's commit one append instead of a journal file written, synced and deleted.
        // Every commit still waits for the disk unless a batch flush says otherwise. The
        // encrypted "base" keeps its rollback journal: it is backed up and merged as one file.
        m_wal = m_query->exec(QStringLiteral("PRAGMA journal_mode=WAL")) && m_query->next()
            && m_query->value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
        m_query->finish();
        if (m_wal)
            m_query->exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    return true;
}

void bvDataBase::logSqlError(const QSqlQuery &query)
{
    qDebug() << "sql errno:" << query.lastError().text();
}

bool bvDataBase::execSql(const QString &sql)
{
    if (!m_query) {
        qDebug() << "sql errno:" << "no open database" << "sql :" << sql;
        return false;
    }
    try {
        if (!m_query->exec(sql)) {
            qDebug() << "sql errno:" << m_query->lastError().text() << "sql :" << sql;
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        qDebug() << "sql crash errno" << e.what() << "sql :" << sql;
    } catch (...) {
        qDebug() << "sql crash errno" << "sql :" << sql;
    }
    return false;
}

bool bvDataBase::beginTransaction()
{
    if (!m_query) {
        qDebug() << "no open database";
        return false;
    }
    if (!m_query->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        qDebug() << m_query->lastError().text();
        return false;
    }
    return true;
}

bool bvDataBase::beginUnsyncedTransaction()
{
    if (!m_wal)
        return beginTransaction();
    if (!m_query || !m_query->exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return false;
    m_unsynced = true;
    // Nor does it copy the log back into the database (a checkpoint syncs both files): the
    // flush's last, synced commit does that once for all its slices, as one transaction would.
    m_query->exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    if (beginTransaction())
        return true;
    restoreSync();
    return false;
}

void bvDataBase::restoreSync()
{
    if (m_unsynced && m_query && m_query->exec(QStringLiteral("PRAGMA synchronous=FULL"))) {
        m_query->exec(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(kAutoCheckpointPages));
        m_unsynced = false;
    }
}

bool bvDataBase::commitTransaction(bool sync)
{
    if (!m_query)
        return false;
    // SQLite keeps a transaction's safety level to its end ("may not be changed inside a
    // transaction"), so an unsynced transaction commits unsynced whatever `sync` asks.
    const bool unsynced = m_unsynced;
    const bool committed = m_query->exec(QStringLiteral("COMMIT"));
    const QString error = committed ? QString() : m_query->lastError().text();
    // Every other transaction and job of the connection commits synced again.
    restoreSync();
    if (!committed) {
        qDebug() << error;
        // A failed COMMIT leaves the transaction open; roll it back so that the connection
        // is usable again (the next BEGIN IMMEDIATE would fail otherwise).
        rollbackTransaction();
        return false;
    }
    // The synced end of unsynced commits: a checkpoint syncs the log before it copies it into
    // the database, which makes the commits it copies durable, and copies back what the
    // unsynced commits left in the log (they ran without automatic checkpoints, and a log never
    // copied back grows for as long as the client runs). What a reader still needs stays in
    // the log for a later checkpoint.
    if (sync && unsynced)
        checkpointBeside();
    return true;
}

void bvDataBase::checkpointBeside()
{
    if (!m_checkpoint)
        m_checkpoint = std::make_shared<Checkpoint>();
    const std::shared_ptr<Checkpoint> state = m_checkpoint;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->running) {
            state->again = true;  // the running one may have begun before this flush's end
            return;
        }
        state->running = true;
    }
    // Copying a large flush back takes tens of milliseconds: on this connection's thread a job
    // would wait for it.
    const QString path = m_db.databaseName();
    std::thread([state, path] {
        for (;;) {
            checkpointOnce(path);
            std::lock_guard<std::mutex> lock(state->mutex);
            if (!state->again) {
                state->running = false;
                state->ended.notify_all();
                return;
            }
            state->again = false;
        }
    }).detach();
}

void bvDataBase::waitForCheckpoint()
{
    if (!m_checkpoint)
        return;
    std::unique_lock<std::mutex> lock(m_checkpoint->mutex);
    m_checkpoint->ended.wait(lock, [&] { return !m_checkpoint->running; });
}

void bvDataBase::rollbackTransaction()
{
    if (m_query && m_db.isOpen())
        m_query->exec(QStringLiteral("ROLLBACK"));
}
