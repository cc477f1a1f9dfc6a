#pragma once
// Start-up and shut-down of the three connections. Call on the GUI thread.
//
//   bvDatabasePaths p{dataFolder, runFolder};
//   QString error;
//   if (!bvDatabaseSetup::openMain(p, &error)) ...   // "base" (encrypted) and "Alarm"
//   bvDatabaseSetup::repairBase();                    // column repairs of the tables here
//   bvDatabaseSetup::openLocal(p, &error);            // "Local", after login
//   bvDatabaseSetup::releaseAll();                    // at shut-down
#include <QString>

#include <functional>

class QSqlQuery;

struct bvDatabasePaths
{
    QString dataFolder;  // per-user data folder; its "config" keeps the database key file
    QString runFolder;   // beside the executable: the templates and "plugins/"
    QString dbFolder;    // the live databases; empty means runFolder + "/sqldatabase"

    QString databaseFolder() const;
    QString keyFile() const;  // dataFolder + "/config/dbkey"
};

class bvDatabaseSetup
{
public:
    // Creates missing files from the templates (an existing "base.db" is never replaced), loads
    // or makes the key of "base", starts both connections and waits until they have opened.
    // False with a clear error when one of them cannot be opened (a wrong or missing key too).
    static bool openMain(const bvDatabasePaths &paths, QString *error);
    static bool openLocal(const bvDatabasePaths &paths, QString *error);
    // The start-up column repairs of "base" owned here (devices, channels, groups, users), in
    // one transaction.
    // first, when given, runs before the repairs of the tables here, in the same transaction (the
    // e-map tables of the module above).
    static void repairBase(const std::function<void(QSqlQuery *)> &first = {});
    static void releaseAll();
    // Test hook: the flush interval of the batched writers started from now on.
    static void setFlushInterval(int ms);
};
