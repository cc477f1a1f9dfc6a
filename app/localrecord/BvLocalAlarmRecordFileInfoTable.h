#pragma once
// Index of the recordings that alarm linkage starts ("Local", one table a day:
// TLocalAlarmRecordFileInfo_yyyyMMdd, the day of the file's folder). The recorder writes a row
// when an alarm recording's file begins and completes its times when the file ends, so a killed
// client leaves no file without a row; the start-up repair measures rows left without an end.
// Blocking calls run on the "Local" database thread and wait (never from inside a database job,
// nor from the GUI thread); the post* calls queue there without waiting.
#include "database/BvLocalManualRecordFileInfoTable.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class bvDataBase;

class BvLocalAlarmRecordFileInfoTable
{
public:
    static const char *baseName() { return "TLocalAlarmRecordFileInfo"; }
    // "TLocalAlarmRecordFileInfo_<day folder>"; empty when the folder is not an 8-digit day.
    static QString getTableName(const QString &filePath);
    // Creates the day table when the day is new, inserts the row (AlarmType included) and sets
    // its ID; false when nothing was stored.
    static bool addRecordFile(BvLocalRecordFileInfo &row);
    // The same as a queued job (for the GUI thread, which never waits on the database); false
    // when the file lies in no day folder.
    static bool postAddRecordFile(const BvLocalRecordFileInfo &row);
    // Sets the row's times; a null time leaves that column as it is.
    static bool updateTimes(const QString &table, quint64 id, const QDateTime &start, const QDateTime &end);
    // The same as a queued job; jobs run in the order they were posted.
    static void postUpdateTimes(const QString &table, quint64 id, const QDateTime &start, const QDateTime &end);
    static bool delRecordFile(const BvLocalRecordFileInfo &row);
    // Every row of a day table in start order (none when it does not exist); TimeValid when both
    // times are set. Ex waits for the "Local" thread; the other runs on the database it is given,
    // inside a job there.
    static QList<BvLocalRecordFileInfo> getAllRecordFilesEx(const QString &table);
    static QList<BvLocalRecordFileInfo> getAllRecordFiles(bvDataBase *db, const QString &table);
    // The row of that ID into `row`; false, and the row unchanged, when there is none.
    static bool getRecordFileByID(const QString &table, quint64 id, BvLocalRecordFileInfo &row);
    // The channel's rows of the given alarm kinds whose start lies in [start, end], in start
    // order; none for an empty kind list or a missing table.
    static QList<BvLocalRecordFileInfo> getRecordFileByAlarmType(quint64 channelId, const QDateTime &start,
                                                                 const QDateTime &end, const QList<quint64> &kinds,
                                                                 const QString &table);
    // The first day table in the order "ASC" (the oldest day) or "DESC" (the newest); the name is
    // left as it is when there is none (or the order is neither).
    static void getTableNameList(QString &name, const QString &order);
    // Bit d-1 set for each day d of [first, last] whose table among `tables` holds rows of the
    // channel; runs on the database it is given, inside a job there.
    static quint32 getMonRec(quint64 channelId, const QStringList &tables, const QDate &first, const QDate &last,
                             bvDataBase *db);
    // Day tables, ascending.
    static QStringList dayTables();
    // Rows without an end time in every day table (a recording a crash ended).
    static QList<BvLocalRecordFileInfo> searchRowsWithoutEnd();
    // Forgets the remembered day table (tests, and after a failed insert).
    static void resetRememberedTable();
};
