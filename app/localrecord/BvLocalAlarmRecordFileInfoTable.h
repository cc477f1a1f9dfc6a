#pragma once
// Index of the recordings that alarm linkage starts ("Local", one table a day:
// TLocalAlarmRecordFileInfo_yyyyMMdd, the day of the file's folder). The recorder writes a row
// when an alarm recording's file begins and completes its times when the file ends, so a killed
// client leaves no file without a row; the start-up repair measures rows left without an end.
// Blocking calls on the "Local" database thread; never from inside a database job.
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
    // Sets the row's times; a null time leaves that column as it is.
    static bool updateTimes(const QString &table, quint64 id, const QDateTime &start, const QDateTime &end);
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
