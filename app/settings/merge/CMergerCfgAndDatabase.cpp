/*
 * Merges a backed-up settings file and a backed-up database into the current ones. The settings
 * path reads the backup through a cleaned temporary copy and adds the keys that the current file
 * lacks. The database path opens both files, starts one transaction on the current one and copies
 * the tables that both hold, row by row. Helpers report failure as false with a text, and the
 * entry points close what they opened before a backup may be deleted. The two connection names are
 * fixed, so two database merges must not overlap in one process.
 */
#include "settings/merge/CMergerCfgAndDatabase.h"

#include "settings/IniVariantGuard.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryFile>

namespace {

// Both connections are open at the same time, so the names must differ: adding a connection under
// a name in use replaces the earlier one.
const char kBackupConnection[] = "sqlite_connection_back";
const char kCurrentConnection[] = "sqlite_connection";

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Compares the first 16 bytes, including the closing zero byte, hence the explicit length. A
// missing, unreadable or shorter file, even an empty one, gives false and is then treated as
// encrypted.
bool isPlainSqliteFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// A plain file opens with Qt's own driver; anything else is taken for an encrypted "base".
QSqlDatabase *openMergeDb(const QString &connection, const QString &path,
                          const CMergerCfgAndDatabase::CipherKey &key, QString *why)
{
    const bool plain = isPlainSqliteFile(path);
    // This exit comes before any connection is registered, so there is nothing to undo.
    if (!plain && key.password.isEmpty()) {
        *why = QStringLiteral("%1 is encrypted and no key was given").arg(path);
        return nullptr;
    }
    // The handle lives on the heap so that it can be destroyed before its connection name is
    // removed. On success the caller owns it and gives it to CloseDbAndDelFile.
    auto *db = new QSqlDatabase(QSqlDatabase::addDatabase(
        plain ? QStringLiteral("QSQLITE") : QStringLiteral("SQLITECIPHER"), connection));
    db->setDatabaseName(path);
    if (!plain) {
        db->setUserName(key.user);
        db->setPassword(key.password);
    }
    bool readable = db->open();
    if (readable) {
        // SQLite reads nothing on open: a damaged file would pass as one without tables.
        QSqlQuery probe(*db);
        // The count yields one row even for a database without tables, so an empty database passes
        // and only a read error fails here.
        readable = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next();
        if (!readable)
            *why = QStringLiteral("%1 cannot be read: %2").arg(path, probe.lastError().text());
        probe.finish();
    } else {
        *why = QStringLiteral("%1 cannot be opened: %2").arg(path, db->lastError().text());
    }
    // The probe is already out of scope here. The handle must go before removeDatabase, which
    // expects that nothing uses the connection any more.
    if (!readable) {
        db->close();
        delete db;
        QSqlDatabase::removeDatabase(connection);
        return nullptr;
    }
    return db;
}

// Makes a name usable as an SQL identifier by doubling inner quotes: a"b becomes "a""b". Table and
// column names cannot be bound as parameters, so they are put into the SQL text this way.
QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Column names (and declared types) of a table through SQLite's table-information query.
bool readColumns(QSqlQuery &q, const QString &table, QStringList *names, QStringList *types)
{
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table))))
        return false;
    while (q.next()) {
        // In a table_info row, field 1 is the column name and field 2 the declared type.
        names->append(q.value(1).toString());
        if (types)
            types->append(q.value(2).toString());
    }
    q.finish();
    // SQLite answers an unknown table with no rows rather than an error, so an empty list counts
    // as failure.
    return !names->isEmpty();
}

QString quotedList(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << quoted(n);
    return out.join(QLatin1Char(','));
}

}  // namespace

bool CMergerCfgAndDatabase::isSkippedTable(const QString &table)
{
    // The last test matches anywhere in the name and ignores case, so "Old_users" is skipped and
    // "threshold" is too.
    return table == QLatin1String("sqlite_sequence") || table == QLatin1String("sqlite_stat1")
           || table.contains(QLatin1String("old"), Qt::CaseInsensitive);
}

bool CMergerCfgAndDatabase::MergerConfig(const QString &current, const QString &backup, bool deleteBackup,
                                         QString *error)
{
    if (!QFileInfo::exists(backup))
        return true;
    // QSettings must never see a damaged "@Variant" value. The live file is rewritten below
    // anyway; the backup stays as it is until the merge succeeded, so a cleaned copy is read.
    QFile backupFile(backup);
    // The temporary file is deleted with this object, so it is declared outside the block in which
    // QSettings reads it.
    QTemporaryFile cleanBackup;
    if (!backupFile.open(QIODevice::ReadOnly) || !cleanBackup.open()) {
        setError(error, QStringLiteral("The backed-up settings %1 cannot be read.").arg(backup));
        return false;
    }
    QStringList dropped;
    const QByteArray cleanText = IniVariantGuard::withoutUnsafeValues(backupFile.readAll(), &dropped);
    backupFile.close();
    for (const QString &key : dropped)
        qWarning() << "backed-up settings" << backup << ": the value of" << key << "is damaged and not merged";
    // A short write or failed flush would leave a truncated copy, and its missing keys would be
    // lost once the backup is deleted.
    if (cleanBackup.write(cleanText) != cleanText.size() || !cleanBackup.flush()) {
        setError(error, QStringLiteral("The backed-up settings %1 cannot be read.").arg(backup));
        return false;
    }
    cleanBackup.close();
    if (!IniVariantGuard::repairFile(current)) {
        setError(error, QStringLiteral("The settings file %1 cannot be written.").arg(current));
        return false;
    }
    {
        // The block ends the life of both QSettings objects before the backup file is removed.
        QSettings old(cleanBackup.fileName(), QSettings::IniFormat);
        QSettings cur(current, QSettings::IniFormat);
        if (old.status() != QSettings::NoError) {
            setError(error, QStringLiteral("The backed-up settings %1 cannot be read.").arg(backup));
            return false;
        }
        const QStringList currentKeys = cur.allKeys();
        QStringList backupKeys = old.allKeys();

        // This is the one key where a backup value may replace a value that the current file
        // already has.
        const QString language = QStringLiteral("function-customize/LanguageCurrent");
        if (old.contains(language)) {
            // The mask is tested bit by bit: with mask 5, an old language 4 passes (5 & 4 = 4),
            // while 2 gives 0 and is not set here.
            const uint mask = cur.value(QStringLiteral("function-customize/LanguageMask"), 1u).toUInt();
            const uint oldLanguage = old.value(language, 1u).toUInt();
            // The old choice stays only when this edition still offers that language.
            if (mask & oldLanguage)
                cur.setValue(language, oldLanguage);
        }
        // What remains in backupKeys are the keys that the current file did not have when its key
        // list was taken.
        for (const QString &key : currentKeys)
            backupKeys.removeAll(key);
        for (const QString &key : backupKeys)
            cur.setValue(key, old.value(key));
        // The write is forced now so that status() can report its failure. Left to the destructor,
        // it would come too late to keep the backup.
        cur.sync();
        if (cur.status() != QSettings::NoError) {
            setError(error, QStringLiteral("The settings file %1 cannot be written.").arg(current));
            return false;
        }
    }
    if (deleteBackup)
        QFile::remove(backup);
    return true;
}

// Expects queries on two open connections and a transaction held by the caller: rows inserted
// before a failure stay until that caller rolls back.
bool CMergerCfgAndDatabase::MergerTwoTable(QSqlQuery &backup, QSqlQuery &current, const QString &table,
                                           QString *error)
{
    QStringList backupNames, backupTypes, currentNames;
    if (!readColumns(backup, table, &backupNames, &backupTypes)
        || !readColumns(current, table, &currentNames, nullptr)) {
        setError(error, QStringLiteral("The columns of table %1 cannot be read.").arg(table));
        return false;
    }
    QString columnList;
    // Equal lists in equal order need no column list. Otherwise each backup column must exist in
    // the current table: backup (id, name) fits current (id, name, color), and color gets its
    // default, but a backup column unknown to the current table ends the merge.
    if (backupNames != currentNames) {
        QStringList left = backupNames;
        for (const QString &n : currentNames)
            left.removeAll(n);
        if (!left.isEmpty()) {
            setError(error, QStringLiteral("Table %1 lacks the column(s) %2 of the backup.")
                                .arg(table, left.join(QStringLiteral(", "))));
            return false;
        }
        columnList = QLatin1Char('(') + quotedList(backupNames) + QLatin1Char(')');
    }
    // The columns are named in the order of backupNames, so that value(i) belongs to
    // backupTypes.at(i) and to the i-th placeholder.
    if (!backup.exec(QStringLiteral("SELECT %1 FROM %2").arg(quotedList(backupNames), quoted(table)))) {
        setError(error, QStringLiteral("Table %1 of the backup cannot be read: %2")
                            .arg(table, backup.lastError().text()));
        return false;
    }
    QStringList marks;
    for (int i = 0; i < backupNames.size(); ++i)
        marks << QStringLiteral("?");
    // The three texts go in with one arg() call, so a percent sign inside a name is not taken for
    // a place marker.
    const QString insert = QStringLiteral("INSERT INTO %1%2 VALUES (%3)")
                               .arg(quoted(table), columnList, marks.join(QLatin1Char(',')));
    if (!current.prepare(insert)) {
        setError(error, QStringLiteral("Rows of %1 cannot be written: %2").arg(table, current.lastError().text()));
        return false;
    }
    while (backup.next()) {
        for (int i = 0; i < backupNames.size(); ++i) {
            const QVariant v = backup.value(i);
            // The type must be declared exactly as INTEGER to be bound as a 64-bit number, with
            // null turned into 0. Other types are bound as text: a 7 from an INT column goes as
            // "7", which the column's affinity stores as a number again.
            if (backupTypes.at(i) == QLatin1String("INTEGER"))
                current.bindValue(i, v.isNull() ? qint64(0) : v.toLongLong());
            else
                current.bindValue(i, v.isNull() ? QString(QLatin1String("")) : v.toString());
        }
        // A row that the current table refuses, for example for a duplicate primary key, stops the
        // copy.
        if (!current.exec()) {
            setError(error, QStringLiteral("A row of %1 cannot be copied: %2").arg(table, current.lastError().text()));
            backup.finish();
            return false;
        }
    }
    backup.finish();
    current.finish();
    return true;
}

// Accepts null handles and sets the others to null, so a repeated call closes nothing twice.
// Queries on these connections must be gone before the call.
void CMergerCfgAndDatabase::CloseDbAndDelFile(QSqlDatabase *&backup, QSqlDatabase *&current,
                                              const QString &backupPath, bool deleteBackup)
{
    for (QSqlDatabase **db : {&backup, &current}) {
        if (!*db)
            continue;
        // The name has to be read before the handle is deleted, because removeDatabase needs it
        // afterwards.
        const QString name = (*db)->connectionName();
        (*db)->close();
        delete *db;
        *db = nullptr;
        QSqlDatabase::removeDatabase(name);
    }
    if (deleteBackup)
        QFile::remove(backupPath);
}

bool CMergerCfgAndDatabase::MergerDatabase(const QString &current, const QString &backup, bool deleteBackup,
                                           const CipherKey &key, QString *error)
{
    if (!QFileInfo::exists(backup))
        return true;
    QString why;
    QSqlDatabase *old = openMergeDb(QLatin1String(kBackupConnection), backup, key, &why);
    // The current file is opened only after the backup has opened, so the reason always describes
    // the first failure.
    QSqlDatabase *cur = old ? openMergeDb(QLatin1String(kCurrentConnection), current, key, &why) : nullptr;
    if (!old || !cur) {
        // An unreadable backup stays where it is: it may be the only copy of the old data.
        CloseDbAndDelFile(old, cur, backup, false);
        setError(error, why);
        return false;
    }

    const QStringList currentTables = cur->tables();
    QStringList tables = old->tables();
    bool ok = true;
    {
        // The queries live in this block so that they are destroyed before CloseDbAndDelFile
        // removes their connections.
        QSqlQuery qOld(*old);
        QSqlQuery qCur(*cur);
        // One transaction: a table that fails leaves the current database as it was.
        ok = cur->transaction();
        if (!ok)
            why = QStringLiteral("%1: %2").arg(current, cur->lastError().text());
        for (const QString &table : tables) {
            if (!ok)
                break;
            if (isSkippedTable(table) || !currentTables.contains(table))
                continue;
            ok = MergerTwoTable(qOld, qCur, table, &why);
        }
        // Finishing both queries leaves no statement active when the transaction ends.
        qOld.finish();
        qCur.finish();
        if (ok && !cur->commit()) {
            why = QStringLiteral("%1: %2").arg(current, cur->lastError().text());
            ok = false;
        }
        if (!ok)
            cur->rollback();
    }
    // The backup goes only after a successful commit and after its connection is closed.
    CloseDbAndDelFile(old, cur, backup, ok && deleteBackup);
    if (!ok)
        setError(error, why);
    return ok;
}
