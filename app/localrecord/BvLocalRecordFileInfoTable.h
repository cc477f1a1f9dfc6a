#pragma once
// Index of the scheduled local recordings: one table per recording day in "Local"
// (TLocalRecordFileInfo_yyyyMMdd, named after the day folder that holds the file). Every call
// runs its statement on the "Local" database thread and waits for it, so it is never made on
// that thread; values are bound, only day-table names made from dates stand in the text.
#include "database/BvLocalManualRecordFileInfoTable.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class bvDataBase;

struct RecFileInfo
{
    QString tableName;
    quint64 ID = 0;
    QDateTime StartTime, EndTime, SaveTime;
};

class BvLocalRecordFileInfoTable
{
public:
    static const char *baseName() { return "TLocalRecordFileInfo"; }
    // "TLocalRecordFileInfo_<day folder>"; empty when the path has no folder, or the folder is not
    // an 8-digit day (such a name never becomes a table).
    static QString getTableName(const QString &filePath);
    // <base>_<day> for a file in a day folder named yyyyMMdd; empty for any other path.
    static QString dayTableName(const QString &filePath, const char *base);
    // Time text of the rows: "yyyyMMdd hh:mm:ss", empty for a null time; and back.
    static QString timeText(const QDateTime &t);
    static QDateTime parseTime(const QString &text);
    // The same text's date and time; false when it is no such text.
    static bool parseParts(const QString &text, QDate &date, QTime &time);
    // A frame time of the record files (µs since 1970 in wall-clock terms) as a local date-time,
    // rounded to the second; null for 0.
    static QDateTime fromFrameTime(quint64 us);

    // Makes sure of the day table, inserts the row and sets its ID; false when nothing was stored.
    static bool addRecordFile(BvLocalRecordFileInfo &row);
    static bool updateRecordFile(const RecFileInfo &info);
    // In one transaction; a failing record is logged and skipped.
    static void updateRecordFile(const QList<RecFileInfo> &list);
    // The updates, then the rows inserted (their IDs set, 0 for any not stored), in one
    // transaction: a recorder's pass commits once however many files it closes and begins.
    static void updateAndAddRecordFiles(const QList<RecFileInfo> &updates, QList<BvLocalRecordFileInfo> &rows);
    static bool delRecordFile(const BvLocalRecordFileInfo &row);
    static bool isExistingForTableName(const QString &table);
    static bool delRecordFileByID(const QString &table, const QList<quint64> &ids);
    // Drops the table; the remembered day is forgotten, so the next insert of it creates it again.
    static bool delTableByName(const QString &table);
    // Every row of a day table, ordered by SaveTime (rows never closed first).
    static QList<BvLocalRecordFileInfo> getAllRecordFiles(const QString &table);
    // The row of that ID in a day table read into `row`, left as it is when there is none.
    static void getRecordFileByID(const QString &table, quint64 id, BvLocalRecordFileInfo &row);
    // Deletes every row of the table of the base name alone ("TLocalRecordFileInfo"), not of the
    // day tables; false when the statement fails (as it does where no such table exists).
    static bool delAllRecordFiles();
    // Day tables, ascending.
    static QStringList dayTables(const QString &base = QString::fromLatin1(baseName()));
    // Rows of the channel whose files exist, with both times, saved within [begin, end].
    static QList<BvLocalRecordFileInfo> searchRecByDay(quint64 channelId, const QDateTime &begin, const QDateTime &end);
    // Bit d-1 set when day d of [first, last] has rows of the channel (scheduled or alarm index).
    static quint32 searchRecByMon(quint64 channelId, const QDate &first, const QDate &last);
    // The same count over the given day tables (of either index), on the database it is given,
    // inside a job there.
    static quint32 getMonRec(quint64 channelId, const QStringList &tables, const QDate &first, const QDate &last,
                             bvDataBase *db);
    // Rows lacking a time in every day table (the start-up repair's work).
    static QList<BvLocalRecordFileInfo> searchAllNullRecFile();

    // The day of the table name (text after the first "_"), and whether it is out of date: 0 days
    // always, fewer never, more when day + days is not after today.
    static bool bOutdateTable(QDate &date, const QString &table, int days, const QDate &today);
    // The oldest day table: when it is out of date by `days`, its rows (by SaveTime) are appended
    // to `out`; its name either way, empty when there is no day table.
    static QString getOldestRecordFile(QList<BvLocalRecordFileInfo> &out, int days,
                                       const QDate &today = QDate::currentDate());
    // The oldest day table, out of date by `days`, whose closed files lie on one of the given
    // volumes: its name and those rows (only closed ones: a file being written is never oldest).
    // Volumes are mount points (volumeOf), not first characters of paths: here every path begins
    // with "/", so a first character would match every recording on every volume.
    static QString getOldestRecordFile(QList<BvLocalRecordFileInfo> &out, int days, const QStringList &volumes,
                                       const QDate &today);

    // The volume (mount point) a path lies on; tests put a fake disk in its place.
    static std::function<QString(const QString &)> &volumeOf();
    // Forgets the remembered day table (tests, and after a drop).
    static void resetRememberedTable();
};
