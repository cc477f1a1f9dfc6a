#pragma once
// Takes over a backed-up settings file and "base" database once, after an installation was
// replaced: keys and rows the current files lack come from the backup, the current values win.
// No state; every operation is static. A backup is deleted (when asked) only after it was
// merged completely, so a failure never loses the only copy of the old data.
#include <QString>

class QSqlDatabase;
class QSqlQuery;

class CMergerCfgAndDatabase
{
public:
    // The key of an encrypted database file; empty members for plain files only.
    struct CipherKey
    {
        QString user;
        QString password;
    };

    // Current and backup are INI files. False (both files as they were) when the backup cannot
    // be read or the merged file cannot be written; a missing backup is no error.
    static bool MergerConfig(const QString &current, const QString &backup, bool deleteBackup,
                             QString *error = nullptr);

    // Current and backup are SQLite files, each plain or encrypted with key. All tables are
    // merged in one transaction: on any failure nothing is copied, the backup stays and the
    // result is false with the reason. A missing backup is no error.
    static bool MergerDatabase(const QString &current, const QString &backup, bool deleteBackup,
                               const CipherKey &key = CipherKey(), QString *error = nullptr);

    // Copies every row of one table from the backup into the current database.
    static bool MergerTwoTable(QSqlQuery &backup, QSqlQuery &current, const QString &table,
                               QString *error = nullptr);

    // Closes and forgets each open database, then deletes the backup file when asked.
    static void CloseDbAndDelFile(QSqlDatabase *&backup, QSqlDatabase *&current,
                                  const QString &backupPath, bool deleteBackup);

    // Backup tables that are never merged: SQLite's own and every name holding "old".
    static bool isSkippedTable(const QString &table);
};
