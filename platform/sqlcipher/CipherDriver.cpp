/*
 * Connects Qt's SQL classes to SQLCipher files, calling the library through the table from api().
 * open() checks name, password and options, then the file's first bytes: a plain SQLite file is
 * first replaced by an encrypted copy if the options allow it, and after that the file is opened,
 * keyed and read once as a test. m_db is set only after that read succeeds, and close() releases
 * the registered results before giving the handle up. Transactions run directly on m_db, while the
 * schema queries go through QSqlQuery on a CipherResult.
 */
#include "CipherDriver.h"

#include "CipherApi.h"
#include "CipherResult.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace bvcipher {
namespace {

struct Options
{
    bool createKey = false;
    bool readOnly = false;
    int busyTimeout = 5000;
    QString badCipher;
};

// Reads a semicolon-separated list; unknown entries are ignored. "QSQLITE_CREATE_KEY;
// QSQLITE_BUSY_TIMEOUT=250" sets createKey and 250 ms.
Options parseOptions(const QString &text)
{
    Options o;
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        if (part == QLatin1String("QSQLITE_CREATE_KEY")) {
            o.createKey = true;
        } else if (part == QLatin1String("QSQLITE_OPEN_READONLY")) {
            o.readOnly = true;
        } else if (part.startsWith(QLatin1String("QSQLITE_USE_CIPHER="))) {
            // 19 is the length of the prefix up to and including "=", as 21 is for the timeout
            // below.
            const QString cipher = part.mid(19).trimmed();
            if (cipher.compare(QLatin1String("sqlcipher"), Qt::CaseInsensitive) != 0)
                o.badCipher = cipher;
        } else if (part.startsWith(QLatin1String("QSQLITE_BUSY_TIMEOUT="))) {
            bool ok = false;
            const int ms = part.mid(21).trimmed().toInt(&ok);
            // A negative or unreadable number keeps the default of 5000.
            if (ok && ms >= 0)
                o.busyTimeout = ms;
        }
    }
    return o;
}

enum class FileState { Missing, Empty, Plain, Other };

// An unreadable file counts as Other, so that open() goes on and reports SQLCipher's own error.
FileState fileState(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return FileState::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return FileState::Other;
    const QByteArray head = f.read(16);
    if (head.isEmpty())
        return FileState::Empty;
    // The explicit 16 keeps the closing NUL, which belongs to the SQLite header. An encrypted file
    // starts with other bytes, and a file shorter than 16 bytes cannot match, so both are Other.
    return head == QByteArray("SQLite format 3\0", 16) ? FileState::Plain : FileState::Other;
}

bool syncPath(const QByteArray &path, bool directory)
{
    const int fd = ::open(path.constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString lastMessage(const Api *a, sqlite3 *db)
{
    // SQLite leaves the handle null only when it could not allocate one, and then there is nothing
    // to ask for a message.
    return db ? QString::fromUtf8(a->errmsg(db)) : QStringLiteral("out of memory");
}

// Exports a plain SQLite file into an encrypted copy beside it and puts the copy in its place
// with one rename, so that a crash leaves either the plain file or the keyed one, never half.
bool keyPlainFile(const Api *a, const QString &path, const QByteArray &key, QString *error)
{
    const QString tmpPath = path + QStringLiteral(".keying");
    const QByteArray tmpNative = QFile::encodeName(tmpPath);
    // A copy left by an interrupted run would make the O_EXCL open below fail.
    QFile::remove(tmpPath);
    // SQLite would create the copy with the umask's mode (0644): it holds the user table,
    // so it exists owner-only before SQLite writes into it, and the rename keeps that mode.
    const int fd = ::open(tmpNative.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("the encrypted copy cannot be created");
        return false;
    }
    ::close(fd);

    sqlite3 *db = nullptr;
    // CREATE too: the attached keyed copy inherits these flags and must be created.
    int rc = a->open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (ok) {
        sqlite3_stmt *st = nullptr;
        // Binding the path and key as parameters means that quotes or other special characters in
        // them need no escaping. No key is set on the main database, so it is read as plain.
        ok = a->prepare_v2(db, "ATTACH DATABASE ?1 AS bvkeyed KEY ?2", -1, &st, nullptr) == SQLITE_OK;
        if (ok) {
            a->bind_text(st, 1, tmpNative.constData(), tmpNative.size(), SQLITE_TRANSIENT);
            a->bind_blob(st, 2, key.constData(), key.size(), SQLITE_TRANSIENT);
            ok = a->step(st) == SQLITE_DONE;
        }
        // Runs after a failed prepare too: finalizing a null statement does nothing. The statement
        // must be gone before the later DETACH.
        a->finalize(st);
    }
    ok = ok && a->exec(db, "SELECT sqlcipher_export('bvkeyed')", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Detaching closes the copy, so its contents are complete before it is synced and renamed.
    ok = ok && a->exec(db, "DETACH DATABASE bvkeyed", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The message belongs to the connection, so it is fetched before close_v2.
    if (!ok && error)
        *error = lastMessage(a, db);
    a->close_v2(db);

    // Synced before the rename: otherwise a crash could leave the final name pointing at data that
    // never reached the disk.
    if (ok && !syncPath(tmpNative, false)) {
        ok = false;
        if (error)
            *error = QStringLiteral("the encrypted copy cannot be written to disk");
    }
    if (ok && std::rename(tmpNative.constData(), QFile::encodeName(path).constData()) != 0) {
        ok = false;
        if (error)
            *error = QStringLiteral("the encrypted copy cannot replace the plain file");
    }
    if (!ok) {
        QFile::remove(tmpPath);
        return false;
    }
    // Makes the rename itself durable. The keyed file is already in place, so the result does not
    // depend on this call.
    syncPath(QFile::encodeName(QFileInfo(path).absolutePath()), true);
    return true;
}

}  // namespace

CipherDriver::CipherDriver(QObject *parent) : QSqlDriver(parent) {}

CipherDriver::~CipherDriver()
{
    close();
}

bool CipherDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LastInsertId:
    case SimpleLocking:
    case FinishQuery:
    case LowPrecisionNumbers:
        return true;
    default:
        // Named placeholders are turned into positional ones by QSqlResult.
        return false;
    }
}

// Records the error and returns false, so that open() can report and leave in one statement.
// setOpenError(true) also marks the driver as not open.
bool CipherDriver::fail(const QString &text, const QString &detail)
{
    setLastError(QSqlError(text, detail, QSqlError::ConnectionError));
    setOpenError(true);
    return false;
}

bool CipherDriver::open(const QString &db, const QString &, const QString &password, const QString &,
                        int, const QString &options)
{
    // Opening again first drops the old connection and its results, even if the new attempt then
    // fails.
    if (isOpen())
        close();
    QString loadError;
    const Api *a = api(&loadError);
    if (!a)
        return fail(QStringLiteral("Error opening database"), loadError);
    if (db.isEmpty() || db == QLatin1String(":memory:"))
        return fail(QStringLiteral("Error opening database"),
                    QStringLiteral("an encrypted database needs a file name"));
    if (password.isEmpty())
        return fail(QStringLiteral("Error opening database"),
                    QStringLiteral("an encrypted database needs a password"));

    const Options opts = parseOptions(options);
    if (!opts.badCipher.isEmpty())
        return fail(QStringLiteral("Error opening database"),
                    QStringLiteral("unsupported cipher: %1").arg(opts.badCipher));

    const QByteArray key = password.toUtf8();
    const FileState state = fileState(db);
    // Empty and Other files pass straight on. An empty file has nothing to convert and is accepted
    // even without createKey; Other is judged by the test read below.
    if (state == FileState::Plain) {
        // Conversion rewrites the file, so it needs createKey and is refused for a read-only
        // connection.
        if (!opts.createKey || opts.readOnly)
            return fail(QStringLiteral("Error opening database"),
                        QStringLiteral("the database file is not encrypted"));
        QString why;
        if (!keyPlainFile(a, db, key, &why))
            return fail(QStringLiteral("Error encrypting database"), why);
    } else if (state == FileState::Missing && !opts.createKey) {
        return fail(QStringLiteral("Error opening database"),
                    QStringLiteral("the database file does not exist"));
    }

    // A missing file gets here only with createKey; with readOnly as well, the open fails because
    // SQLite may not create it.
    const int flags = opts.readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3 *handle = nullptr;
    if (a->open_v2(QFile::encodeName(db).constData(), &handle, flags, nullptr) != SQLITE_OK) {
        const QString msg = lastMessage(a, handle);
        // SQLite can return a handle even when opening fails, and it must still be closed.
        a->close_v2(handle);
        return fail(QStringLiteral("Error opening database"), msg);
    }
    // The key must be set before the first statement that reads the file.
    a->key(handle, key.constData(), key.size());
    a->busy_timeout(handle, opts.busyTimeout);

    // SQLCipher only notices a wrong key at the first read: make that read now, so that a wrong
    // key fails here and not at some later statement.
    if (a->exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString msg = lastMessage(a, handle);
        a->close_v2(handle);
        return fail(QStringLiteral("Wrong key or not an encrypted database"), msg);
    }
    m_db = handle;
    setOpen(true);
    setOpenError(false);
    return true;
}

// Also callable when nothing is open; the destructor relies on that.
void CipherDriver::close()
{
    if (!isOpen() && !m_db)
        return;
    // Walks a copy, so a release() that changes m_results cannot invalidate the iteration.
    // Releasing comes first because the results' statements belong to the connection closed below.
    const std::set<CipherResult *> results = m_results;
    for (CipherResult *r : results)
        r->release();
    m_results.clear();
    if (m_db) {
        if (const Api *a = api())
            a->close_v2(m_db);
        m_db = nullptr;
    }
    setOpen(false);
    setOpenError(false);
}

// The caller owns the result; the QSqlQuery objects below take it over and delete it.
QSqlResult *CipherDriver::createResult() const
{
    return new CipherResult(this);
}

// Returns false without setting an error when the driver is not open; an SQL failure is stored as
// a TransactionError headed by what.
bool CipherDriver::runSimple(const char *sql, const QString &what)
{
    const Api *a = api();
    if (!isOpen() || !a)
        return false;
    char *err = nullptr;
    if (a->exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        setLastError(QSqlError(what, QString::fromUtf8(err ? err : "error"), QSqlError::TransactionError));
        // The text was allocated by SQLCipher, so it must go back through the same library's free.
        a->free(err);
        return false;
    }
    return true;
}

bool CipherDriver::beginTransaction()
{
    return runSimple("BEGIN", QStringLiteral("Unable to begin transaction"));
}

bool CipherDriver::commitTransaction()
{
    return runSimple("COMMIT", QStringLiteral("Unable to commit transaction"));
}

bool CipherDriver::rollbackTransaction()
{
    return runSimple("ROLLBACK", QStringLiteral("Unable to rollback transaction"));
}

QStringList CipherDriver::tables(QSql::TableType type) const
{
    QStringList out;
    if (!isOpen())
        return out;
    QSqlQuery q(createResult());
    q.setForwardOnly(true);
    QStringList kinds;
    if (type & QSql::Tables)
        kinds << QStringLiteral("type = 'table'");
    if (type & QSql::Views)
        kinds << QStringLiteral("type = 'view'");
    // With only SystemTables requested there is no condition to put into the WHERE clause, so no
    // query runs.
    if (!kinds.isEmpty() && q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE %1 "
                                                  "AND name NOT LIKE 'sqlite_%'").arg(kinds.join(QStringLiteral(" OR "))))) {
        while (q.next())
            out << q.value(0).toString();
    }
    // sqlite_master does not list itself, so its name is added by hand.
    if (type & QSql::SystemTables)
        out << QStringLiteral("sqlite_master");
    return out;
}

QSqlRecord CipherDriver::record(const QString &table) const
{
    QSqlRecord rec;
    if (!isOpen() || table.isEmpty())
        return rec;
    QSqlQuery q(createResult());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(escapeIdentifier(table, TableName))))
        return rec;
    while (q.next()) {
        const QString decl = q.value(2).toString().toLower();
        QVariant::Type t = QVariant::String;
        // The first matching substring decides: "INTEGER" becomes Int, "DOUBLE PRECISION" becomes
        // Double, and "VARCHAR(40)" matches none and stays String.
        if (decl.contains(QLatin1String("int")))
            t = QVariant::Int;
        else if (decl.contains(QLatin1String("real")) || decl.contains(QLatin1String("floa"))
                 || decl.contains(QLatin1String("doub")))
            t = QVariant::Double;
        else if (decl.contains(QLatin1String("blob")))
            t = QVariant::ByteArray;
        else if (decl.contains(QLatin1String("bool")))
            t = QVariant::Bool;
        QSqlField f(q.value(1).toString(), t, table);
        f.setRequired(q.value(3).toInt() != 0);
        f.setDefaultValue(q.value(4));
        rec.append(f);
    }
    return rec;
}

QSqlIndex CipherDriver::primaryIndex(const QString &table) const
{
    QSqlIndex index(table);
    if (!isOpen() || table.isEmpty())
        return index;
    QSqlQuery q(createResult());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(escapeIdentifier(table, TableName))))
        return index;
    while (q.next()) {
        // Column 5 is 0 outside the primary key and otherwise the column's position in it, counted
        // from 1, so a two-column key contributes both its columns.
        if (q.value(5).toInt() > 0)
            index.append(QSqlField(q.value(1).toString(), QVariant::Invalid, table));
    }
    return index;
}

QString CipherDriver::escapeIdentifier(const QString &identifier, IdentifierType) const
{
    QString id = identifier;
    // The size check keeps a lone quote character, which both starts and ends with a quote, from
    // passing as quoted.
    if (id.startsWith(QLatin1Char('"')) && id.endsWith(QLatin1Char('"')) && id.size() > 1)
        return id;
    id.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + id + QLatin1Char('"');
}

}  // namespace bvcipher
