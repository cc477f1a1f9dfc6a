#include "localrecord/BvLocalRecordFileInfoTable.h"

#include "localrecord/LocalRecordSql.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>

#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const QString kTimeForm = QStringLiteral("yyyyMMdd hh:mm:ss");

std::mutex s_nameMutex;
QString s_tableName;  // the last day table an insert made sure of

using localrec::execLogged;
using localrec::runBlocking;

bool validDayTable(const QString &table)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]+_[0-9]{8}$"));
    return re.match(table).hasMatch();
}

// Turns the rows' time texts into local date-times. The C library's local-time conversion checks
// the zone file on every call, which cost more than the query itself in a day search: a day whose
// zone offset is the same at its start and its end gets one offset, asked once, and its times are
// built from it (the same instants and wall-clock values); a day with a transition is converted
// time by time.
class LocalTimes
{
public:
    QDateTime parse(const QString &text)
    {
        QDate d;
        QTime t;
        if (!BvLocalRecordFileInfoTable::parseParts(text, d, t))
            return {};
        if (d != m_day) {
            m_day = d;
            const int first = QDateTime(d, QTime(0, 0)).offsetFromUtc();
            const int last = QDateTime(d, QTime(23, 59, 59)).offsetFromUtc();
            m_uniform = first == last;
            m_offset = first;
        }
        return m_uniform ? QDateTime(d, t, Qt::OffsetFromUTC, m_offset) : QDateTime(d, t);
    }

private:
    QDate m_day;
    bool m_uniform = false;
    int m_offset = 0;
};

BvLocalRecordFileInfo readRow(const QSqlQuery &q, LocalTimes &times)
{
    BvLocalRecordFileInfo r;
    r.ID = q.value(0).toULongLong();
    r.GroupDevId = q.value(1).toULongLong();
    r.ChannelId = q.value(2).toULongLong();
    r.filePath = q.value(3).toString();
    r.SaveTime = times.parse(q.value(4).toString());
    r.StartTime = times.parse(q.value(5).toString());
    r.EndTime = times.parse(q.value(6).toString());
    r.Factory = q.value(7).toInt();
    r.SaveStartTime = times.parse(q.value(8).toString());
    r.TimeValid = r.StartTime.isValid() && r.EndTime.isValid();
    return r;
}

QStringList tablesLike(QSqlDatabase &db, const QString &base)
{
    QStringList names;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE :p ESCAPE '\\' ORDER BY name ASC"));
    q.bindValue(QStringLiteral(":p"), base + QStringLiteral("\\_%"));
    if (!execLogged(q))
        return names;
    while (q.next()) {
        const QString n = q.value(0).toString();
        if (validDayTable(n))
            names << n;
    }
    return names;
}

// Whether the rows' files exist. The rows of a day share one folder: its names are listed once
// and kept while the folder's change time stays the same (any file added, removed or renamed
// changes it), so a repeated search asks the disk once instead of once per row; a per-row call
// weighed as much as reading the row. A folder changed in the last two seconds is asked name by
// name, so a file system with coarse times cannot hide a change made within the same second.
class FileProbe
{
public:
    ~FileProbe()
    {
        if (m_dir >= 0)
            ::close(m_dir);
    }
    bool exists(const QString &path)
    {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0 || slash == path.size() - 1)
            return !path.isEmpty() && ::access(QFile::encodeName(path).constData(), F_OK) == 0;
        const QStringRef folder = path.leftRef(slash);
        if (!m_opened || folder != m_folder)
            openFolder(folder.toString());
        const QString name = path.mid(slash + 1);
        if (m_listed)
            return m_names.contains(name);
        return m_dir >= 0 && ::faccessat(m_dir, QFile::encodeName(name).constData(), F_OK, 0) == 0;
    }

private:
    struct Listing
    {
        qint64 changedNs = 0;
        QSet<QString> names;
    };
    static std::mutex &cacheMutex()
    {
        static std::mutex m;
        return m;
    }
    static QHash<QString, Listing> &cache()
    {
        static QHash<QString, Listing> c;
        return c;
    }

    void openFolder(const QString &folder)
    {
        if (m_dir >= 0)
            ::close(m_dir);
        m_opened = true;
        m_folder = folder;
        m_listed = false;
        m_names.clear();
        m_dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st;
        if (m_dir < 0 || ::fstat(m_dir, &st) != 0)
            return;
        const qint64 changed = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        if (qint64(now.tv_sec) - qint64(st.st_mtim.tv_sec) < 2)
            return;
        std::lock_guard<std::mutex> lock(cacheMutex());
        auto it = cache().find(folder);
        if (it == cache().end() || it->changedNs != changed) {
            Listing l;
            l.changedNs = changed;
            const int dup = ::dup(m_dir);
            DIR *d = dup >= 0 ? ::fdopendir(dup) : nullptr;
            if (!d) {
                if (dup >= 0)
                    ::close(dup);
                return;
            }
            while (const struct dirent *e = ::readdir(d))
                l.names.insert(QFile::decodeName(e->d_name));
            ::closedir(d);
            if (cache().size() >= 64)
                cache().clear();
            it = cache().insert(folder, l);
        }
        m_names = it->names;
        m_listed = true;
    }

    QString m_folder;
    bool m_opened = false;
    bool m_listed = false;
    QSet<QString> m_names;
    int m_dir = -1;
};

QString selectAll(const QString &table)
{
    return QStringLiteral("SELECT ID, GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory, SaveStartTime FROM %1")
        .arg(table);
}

}  // namespace

QString BvLocalRecordFileInfoTable::getTableName(const QString &filePath)
{
    return dayTableName(filePath, baseName());
}

QString BvLocalRecordFileInfoTable::dayTableName(const QString &filePath, const char *base)
{
    const QStringList parts = filePath.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return {};
    const QString day = parts.at(parts.size() - 2);
    static const QRegularExpression re(QStringLiteral("^[0-9]{8}$"));
    if (!re.match(day).hasMatch())
        return {};
    return QStringLiteral("%1_%2").arg(QLatin1String(base), day);
}

QString BvLocalRecordFileInfoTable::timeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(kTimeForm) : QString(QLatin1String(""));
}

bool BvLocalRecordFileInfoTable::parseParts(const QString &text, QDate &date, QTime &time)
{
    // "yyyyMMdd hh:mm:ss" read by hand: a day search parses four of these per row, and the
    // general format parser costs more than the query itself.
    if (text.size() != 17 || text.at(8) != QLatin1Char(' ') || text.at(11) != QLatin1Char(':') || text.at(14) != QLatin1Char(':'))
        return false;
    int v[6] = {0, 0, 0, 0, 0, 0};
    const int from[6] = {0, 4, 6, 9, 12, 15}, len[6] = {4, 2, 2, 2, 2, 2};
    for (int k = 0; k < 6; ++k)
        for (int i = from[k]; i < from[k] + len[k]; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            v[k] = v[k] * 10 + (c.unicode() - '0');
        }
    date = QDate(v[0], v[1], v[2]);
    time = QTime(v[3], v[4], v[5]);
    return date.isValid() && time.isValid();
}

QDateTime BvLocalRecordFileInfoTable::parseTime(const QString &text)
{
    QDate d;
    QTime t;
    return parseParts(text, d, t) ? QDateTime(d, t) : QDateTime();
}

QDateTime BvLocalRecordFileInfoTable::fromFrameTime(quint64 us)
{
    if (us == 0)
        return {};
    // The wall clock is written as if it were UTC: read it back in UTC terms, keep it local.
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(qint64((us + 500000) / 1000000), Qt::UTC);
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

void BvLocalRecordFileInfoTable::resetRememberedTable()
{
    std::lock_guard<std::mutex> lock(s_nameMutex);
    s_tableName.clear();
}

namespace {
// Makes sure of the row's day table and inserts it; its ID, or 0 when nothing was stored.
quint64 insertOne(bvDataBase &db, const QString &table, const BvLocalRecordFileInfo &row)
{
    {
        std::lock_guard<std::mutex> lock(s_nameMutex);
        if (table != s_tableName) {
            QSqlQuery c(*db.getDB());
            c.prepare(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, "
                                     "ChannelId INTEGER, filePath TEXT, SaveTime TEXT, StartTime TEXT, EndTime TEXT, "
                                     "Factory INTEGER, SaveStartTime TEXT)")
                          .arg(table));
            // Remembered only when made: a failed create is tried again by the next insert.
            if (execLogged(c))
                s_tableName = table;
        }
    }
    QSqlQuery q(*db.getDB());
    q.prepare(QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory, "
                             "SaveStartTime) VALUES (:dev, :ch, :path, :save, :start, :end, :factory, :savestart)")
                  .arg(table));
    q.bindValue(QStringLiteral(":dev"), row.GroupDevId);
    q.bindValue(QStringLiteral(":ch"), row.ChannelId);
    q.bindValue(QStringLiteral(":path"), row.filePath);
    q.bindValue(QStringLiteral(":save"), BvLocalRecordFileInfoTable::timeText(row.SaveTime));
    q.bindValue(QStringLiteral(":start"), BvLocalRecordFileInfoTable::timeText(row.StartTime));
    q.bindValue(QStringLiteral(":end"), BvLocalRecordFileInfoTable::timeText(row.EndTime));
    q.bindValue(QStringLiteral(":factory"), row.Factory);
    q.bindValue(QStringLiteral(":savestart"), BvLocalRecordFileInfoTable::timeText(row.SaveStartTime));
    if (execLogged(q))
        return q.lastInsertId().toULongLong();
    // The day table may have gone (dropped by the disk check): forget it for the next try.
    std::lock_guard<std::mutex> lock(s_nameMutex);
    s_tableName.clear();
    return 0;
}
}  // namespace

bool BvLocalRecordFileInfoTable::addRecordFile(BvLocalRecordFileInfo &row)
{
    const QString table = getTableName(row.filePath);
    if (table.isEmpty())
        return false;
    row.ID = 0;
    quint64 id = 0;
    runBlocking([&](bvDataBase *db) {
        if (db && db->isOpen())
            id = insertOne(*db, table, row);
    });
    row.ID = id;
    return row.ID != 0;
}

namespace {
bool updateOne(QSqlDatabase &db, const RecFileInfo &info)
{
    if (!validDayTable(info.tableName))
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE %1 SET StartTime = :start, EndTime = :end, SaveTime = :save WHERE ID = :id").arg(info.tableName));
    q.bindValue(QStringLiteral(":start"), BvLocalRecordFileInfoTable::timeText(info.StartTime));
    q.bindValue(QStringLiteral(":end"), BvLocalRecordFileInfoTable::timeText(info.EndTime));
    q.bindValue(QStringLiteral(":save"), BvLocalRecordFileInfoTable::timeText(info.SaveTime));
    q.bindValue(QStringLiteral(":id"), info.ID);
    return execLogged(q);
}
}  // namespace

bool BvLocalRecordFileInfoTable::updateRecordFile(const RecFileInfo &info)
{
    bool ok = false;
    runBlocking([&](bvDataBase *db) {
        if (db && db->isOpen())
            ok = updateOne(*db->getDB(), info);
    });
    return ok;
}

void BvLocalRecordFileInfoTable::updateRecordFile(const QList<RecFileInfo> &list)
{
    QList<BvLocalRecordFileInfo> none;
    updateAndAddRecordFiles(list, none);
}

void BvLocalRecordFileInfoTable::updateAndAddRecordFiles(const QList<RecFileInfo> &updates, QList<BvLocalRecordFileInfo> &rows)
{
    for (BvLocalRecordFileInfo &row : rows)
        row.ID = 0;
    if (updates.isEmpty() && rows.isEmpty())
        return;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        const bool begun = db->execSql(QStringLiteral("BEGIN IMMEDIATE"));
        for (const RecFileInfo &info : updates)
            updateOne(*db->getDB(), info);
        for (BvLocalRecordFileInfo &row : rows) {
            const QString table = getTableName(row.filePath);
            row.ID = table.isEmpty() ? 0 : insertOne(*db, table, row);
        }
        if (begun && !db->execSql(QStringLiteral("COMMIT"))) {
            db->rollbackTransaction();
            // Nothing of it was stored: no row may be taken for a file, and a day table made in
            // it is gone again, so it must not stay remembered as made.
            for (BvLocalRecordFileInfo &row : rows)
                row.ID = 0;
            std::lock_guard<std::mutex> lock(s_nameMutex);
            s_tableName.clear();
        }
    });
}

bool BvLocalRecordFileInfoTable::isExistingForTableName(const QString &table)
{
    bool found = false;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name = :n"));
        q.bindValue(QStringLiteral(":n"), table);
        found = execLogged(q) && q.next() && q.value(0).toInt() > 0;
    });
    return found;
}

bool BvLocalRecordFileInfoTable::delRecordFile(const BvLocalRecordFileInfo &row)
{
    return delRecordFileByID(getTableName(row.filePath), {row.ID});
}

bool BvLocalRecordFileInfoTable::delRecordFileByID(const QString &table, const QList<quint64> &ids)
{
    if (ids.isEmpty() || !validDayTable(table) || !isExistingForTableName(table))
        return false;
    bool ok = false;
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral(":i%1").arg(i);
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE ID IN (%2)").arg(table, marks.join(QLatin1Char(','))));
        for (int i = 0; i < ids.size(); ++i)
            q.bindValue(marks.at(i), ids.at(i));
        ok = execLogged(q);
    });
    return ok;
}

bool BvLocalRecordFileInfoTable::delTableByName(const QString &table)
{
    if (!validDayTable(table))
        return false;
    bool ok = false;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("DROP TABLE %1").arg(table));
        ok = execLogged(q);
        std::lock_guard<std::mutex> lock(s_nameMutex);
        if (s_tableName == table)
            s_tableName.clear();
    });
    return ok;
}

namespace {
// Every row of a day table by SaveTime, appended; inside a job on the database thread.
void readAllRows(QSqlDatabase &db, const QString &table, QList<BvLocalRecordFileInfo> &rows)
{
    QSqlQuery q(db);
    q.prepare(selectAll(table) + QStringLiteral(" ORDER BY SaveTime ASC"));
    q.setForwardOnly(true);
    if (!execLogged(q))
        return;
    LocalTimes times;
    while (q.next())
        rows.append(readRow(q, times));
}
}  // namespace

QList<BvLocalRecordFileInfo> BvLocalRecordFileInfoTable::getAllRecordFiles(const QString &table)
{
    QList<BvLocalRecordFileInfo> rows;
    if (!validDayTable(table))
        return rows;
    runBlocking([&](bvDataBase *db) {
        if (db && db->isOpen())
            readAllRows(*db->getDB(), table, rows);
    });
    return rows;
}

void BvLocalRecordFileInfoTable::getRecordFileByID(const QString &table, quint64 id, BvLocalRecordFileInfo &row)
{
    if (!validDayTable(table))
        return;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(selectAll(table) + QStringLiteral(" WHERE ID = ?"));
        q.addBindValue(qint64(id));
        if (!execLogged(q) || !q.next())
            return;
        LocalTimes times;
        row = readRow(q, times);
    });
}

bool BvLocalRecordFileInfoTable::delAllRecordFiles()
{
    bool ok = false;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("DELETE FROM %1").arg(QLatin1String(baseName())));
        ok = execLogged(q);
    });
    return ok;
}

QString BvLocalRecordFileInfoTable::getOldestRecordFile(QList<BvLocalRecordFileInfo> &out, int days, const QDate &today)
{
    QString oldest;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        const QStringList names = tablesLike(*db->getDB(), QString::fromLatin1(baseName()));
        if (names.isEmpty())
            return;
        oldest = names.first();
        QDate d;
        if (bOutdateTable(d, oldest, days, today))
            readAllRows(*db->getDB(), oldest, out);
    });
    return oldest;
}

QStringList BvLocalRecordFileInfoTable::dayTables(const QString &base)
{
    QStringList names;
    runBlocking([&](bvDataBase *db) {
        if (db && db->isOpen())
            names = tablesLike(*db->getDB(), base);
    });
    return names;
}

QList<BvLocalRecordFileInfo> BvLocalRecordFileInfoTable::searchRecByDay(quint64 channelId, const QDateTime &begin,
                                                                       const QDateTime &end)
{
    QList<BvLocalRecordFileInfo> rows;
    const QString table = QStringLiteral("%1_%2").arg(QLatin1String(baseName()), begin.date().toString(QStringLiteral("yyyyMMdd")));
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        // Read once, front to back: a scrollable query keeps a copy of every row it steps over.
        q.setForwardOnly(true);
        // A day without recordings has no table: the statement does not prepare, which is the
        // answer (asking the catalogue first cost a statement per search).
        if (!q.prepare(selectAll(table) + QStringLiteral(" WHERE ChannelId = ?"))) {
            if (!q.lastError().text().contains(QLatin1String("no such table")))
                qDebug() << "sql errno:" << q.lastError().text();
            return;
        }
        // Bound as a signed integer: Qt's SQLite driver binds an unsigned 64-bit value as text,
        // which the comparison then turns into a number again for every row of the table.
        q.addBindValue(qint64(channelId));
        if (!execLogged(q))
            return;
        // Compared as instants: a local-time bound would be converted again for every row.
        const qint64 from = begin.toMSecsSinceEpoch(), to = end.toMSecsSinceEpoch();
        LocalTimes times;
        FileProbe files;
        while (q.next()) {
            BvLocalRecordFileInfo r = readRow(q, times);
            // Cheap tests first: the file's existence is asked of the disk only for a row in range.
            // (A row not yet closed has no SaveTime and is not held back by the end.)
            if (!r.TimeValid || !r.SaveStartTime.isValid() || r.SaveStartTime.toMSecsSinceEpoch() < from ||
                (r.SaveTime.isValid() && r.SaveTime.toMSecsSinceEpoch() > to) || !files.exists(r.filePath))
                continue;
            rows.append(r);
        }
    });
    return rows;
}

quint32 BvLocalRecordFileInfoTable::searchRecByMon(quint64 channelId, const QDate &first, const QDate &last)
{
    quint32 mask = 0;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QStringList names = tablesLike(*db->getDB(), QString::fromLatin1(baseName()));
        names += tablesLike(*db->getDB(), QStringLiteral("TLocalAlarmRecordFileInfo"));
        mask = getMonRec(channelId, names, first, last, db);
    });
    return mask;
}

quint32 BvLocalRecordFileInfoTable::getMonRec(quint64 channelId, const QStringList &tables, const QDate &first,
                                              const QDate &last, bvDataBase *db)
{
    quint32 mask = 0;
    if (!db || !db->isOpen())
        return mask;
    for (const QString &n : tables) {
        // Only names made from dates stand in the statement.
        if (!validDayTable(n))
            continue;
        const QDate d = QDate::fromString(n.mid(n.indexOf(QLatin1Char('_')) + 1), QStringLiteral("yyyyMMdd"));
        if (!d.isValid() || d < first || d > last)
            continue;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ChannelId = ?").arg(n));
        q.addBindValue(qint64(channelId));  // as an integer, not as text (above)
        if (execLogged(q) && q.next() && q.value(0).toLongLong() > 0)
            mask |= 1u << (d.day() - 1);
    }
    return mask;
}

QList<BvLocalRecordFileInfo> BvLocalRecordFileInfoTable::searchAllNullRecFile()
{
    QList<BvLocalRecordFileInfo> rows;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        // Every day table: a crash just before midnight leaves its file in yesterday's table.
        for (const QString &n : tablesLike(*db->getDB(), QString::fromLatin1(baseName()))) {
            QSqlQuery q(*db->getDB());
            q.prepare(selectAll(n) + QStringLiteral(" WHERE StartTime = '' OR EndTime = '' OR StartTime IS NULL OR EndTime IS NULL"));
            q.setForwardOnly(true);
            if (!execLogged(q))
                continue;
            LocalTimes times;
            while (q.next()) {
                BvLocalRecordFileInfo r = readRow(q, times);
                r.TimeValid = false;
                rows.append(r);
            }
        }
    });
    return rows;
}

bool BvLocalRecordFileInfoTable::bOutdateTable(QDate &date, const QString &table, int days, const QDate &today)
{
    if (table.isEmpty())
        return false;
    date = QDate::fromString(table.mid(table.indexOf(QLatin1Char('_')) + 1), QStringLiteral("yyyyMMdd"));
    if (days == 0)
        return true;
    if (days < 0)
        return false;
    // A name without a day counts as out of date.
    return !date.isValid() || date.addDays(days) <= today;
}

QString BvLocalRecordFileInfoTable::getOldestRecordFile(QList<BvLocalRecordFileInfo> &out, int days,
                                                        const QStringList &volumes, const QDate &today)
{
    for (const QString &table : dayTables()) {
        QDate d;
        if (!bOutdateTable(d, table, days, today))
            continue;
        QList<BvLocalRecordFileInfo> kept;
        for (const BvLocalRecordFileInfo &r : getAllRecordFiles(table)) {
            // A row without SaveTime is a file being written (or one the repair has not reached).
            if (!r.SaveTime.isValid())
                continue;
            // Matched by the volume's mount point, not by the path's first character: every
            // path here begins with "/", and a first character would take the recordings of
            // every volume, also of those with room, for the full one's.
            if (volumes.contains(volumeOf()(r.filePath)))
                kept.append(r);
        }
        if (!kept.isEmpty()) {
            out = kept;
            return table;
        }
    }
    return {};
}

std::function<QString(const QString &)> &BvLocalRecordFileInfoTable::volumeOf()
{
    static std::function<QString(const QString &)> f = [](const QString &path) {
        QFileInfo fi(path);
        QString dir = fi.exists() ? fi.absoluteFilePath() : fi.absolutePath();
        while (!QFileInfo::exists(dir) && dir.contains(QLatin1Char('/')) && dir != QLatin1String("/"))
            dir = QFileInfo(dir).absolutePath();
        return QStorageInfo(dir).rootPath();
    };
    return f;
}
