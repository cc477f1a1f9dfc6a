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
    // Every row of a day table in start order; TimeValid when both times are set.
    static QList<BvLocalRecordFileInfo> getAllRecordFiles(const QString &table);
    // Day tables, ascending.
    static QStringList dayTables();
    // Rows without an end time in every day table (a recording a crash ended).
    static QList<BvLocalRecordFileInfo> searchRowsWithoutEnd();
    // Forgets the remembered day table (tests, and after a failed insert).
    static void resetRememberedTable();
};
