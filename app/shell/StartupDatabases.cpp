#include "shell/StartupDatabases.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/DataBaseWrap.h"
#include "database/bvDatabaseSetup.h"
#include "emap/BvEmapTables.h"
#include "log/BvLog.h"

namespace StartupDatabases {

bool ensureFromTemplate(const QString &livePath, const QString &templatePath)
{
    if (QFileInfo::exists(livePath))
        return true;
    if (!QFile::copy(templatePath, livePath)) {
        qWarning() << "cannot copy database template" << templatePath << "to" << livePath;
        return false;
    }
    QFile::setPermissions(livePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                        | QFileDevice::WriteUser);
    return true;
}

QString livePath(const QString &settingsFile, const QString &fileName)
{
    return QFileInfo(settingsFile).absolutePath() + QStringLiteral("/sqldatabase/") + fileName;
}

namespace {

bvDatabasePaths pathsFor(const QString &runFolder, const QString &settingsFile, const QString &dataFolder)
{
    bvDatabasePaths p;
    p.dataFolder = dataFolder;
    p.runFolder = runFolder;
    p.dbFolder = QFileInfo(settingsFile).absolutePath() + QStringLiteral("/sqldatabase");
    return p;
}

}  // namespace

bool openMain(const QString &runFolder, const QString &settingsFile, const QString &dataFolder, QString *error)
{
    QString why;
    if (bvDatabaseSetup::openMain(pathsFor(runFolder, settingsFile, dataFolder), &why))
        return true;
    qWarning() << "databases:" << why;
    if (error)
        *error = why;
    return false;
}

bool openLocal(const QString &runFolder, const QString &settingsFile, const QString &dataFolder, QString *error)
{
    QString why;
    if (!bvDatabaseSetup::openLocal(pathsFor(runFolder, settingsFile, dataFolder), &why)) {
        qWarning() << "databases:" << why;
        if (error)
            *error = why;
        return false;
    }
    qInfo() << "login done";
    return true;
}

void repairBase() { bvDatabaseSetup::repairBase(&BvEmapObjectTable::repairEmapObjTable); }

void writeLogOff()
{
    // Queued to the batched writer of "Alarm"; releaseAll() writes the batch before it closes
    // the database, so this must stay ahead of it.
    BvLog::UserLogoff();
    qInfo() << "user log-off";
}

void releaseAll()
{
    // "base", then "Alarm", then "Local"; releasing one that was never opened does nothing.
    for (const char *name : {"base", "Alarm", "Local"})
        DataBaseWrap::releaseDB(QString::fromLatin1(name));
    qInfo() << "databases released";
}

}  // namespace StartupDatabases
