#pragma once
// The three databases as start-up finds them: live files under "sqldatabase" beside the
// settings file, created from the templates beside the executable when missing, then opened
// on their threads; and their release at the end of the run.
#include <QString>

namespace StartupDatabases {

// Copies the template to the live path when the live file is missing (owner read and write).
// False only when a copy was needed and failed.
bool ensureFromTemplate(const QString &livePath, const QString &templatePath);

// "<folder of the settings file>/sqldatabase/<file>"
QString livePath(const QString &settingsFile, const QString &fileName);

// Each prepares the files from the templates and starts the connections ("base" and "Alarm",
// then "Local" after login); false: end the program with -1, `error` saying why.
bool openMain(const QString &runFolder, const QString &settingsFile, const QString &dataFolder,
              QString *error = nullptr);
bool openLocal(const QString &runFolder, const QString &settingsFile, const QString &dataFolder,
               QString *error = nullptr);
// The column repairs of "base" that must run before anything reads it.
void repairBase();

// The log-off row of the current user, written while the "Alarm" database is still open.
void writeLogOff();
// Flushes and releases "base", "Alarm" and "Local" (a connection never opened is skipped).
void releaseAll();

}  // namespace StartupDatabases
