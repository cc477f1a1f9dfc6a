#include "settings/merge/BackupMerge.h"

#include "database/bvDatabaseKey.h"
#include "settings/merge/CMergerCfgAndDatabase.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace BackupMerge {

QString backupFolder(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/backup");
}

bool mergeSettings(const QString &dataFolder, const QString &settingsFile)
{
    const QString folder = backupFolder(dataFolder);
    if (!QFileInfo(folder).isDir() || settingsFile.isEmpty())
        return true;
    const QString backup = folder + QLatin1Char('/') + QFileInfo(settingsFile).fileName();
    QString error;
    if (CMergerCfgAndDatabase::MergerConfig(settingsFile, backup, true, &error))
        return true;
    qWarning() << "backed-up settings not merged, kept in" << backup << ":" << error;
    return false;
}

bool mergeIntoNewBase(const QString &dataFolder, const QString &liveBase, const QString &templateBase)
{
    const QString backup = backupFolder(dataFolder) + QStringLiteral("/base.db");
    if (QFileInfo::exists(liveBase) || !QFileInfo::exists(backup))
        return true;
    QDir().mkpath(QFileInfo(liveBase).absolutePath());
    const QString work = liveBase + QStringLiteral(".merge");
    QFile::remove(work);
    if (!QFile::copy(templateBase, work)) {
        qWarning() << "backed-up base database not merged: the template" << templateBase << "cannot be copied";
        return false;
    }
    QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    CMergerCfgAndDatabase::CipherKey key;
    bvDatabaseKey stored;
    // The key file stays in the data folder when an installation is replaced, so it also
    // opens a backup that was encrypted by the previous installation.
    if (bvDatabaseKey::load(dataFolder + QStringLiteral("/config/dbkey"), &stored, nullptr)) {
        key.user = stored.user;
        key.password = stored.password;
    }
    QString error;
    // The backup is deleted only once the merged file is in place under its live name.
    if (CMergerCfgAndDatabase::MergerDatabase(work, backup, false, key, &error) && QFile::rename(work, liveBase)) {
        QFile::remove(backup);
        return true;
    }
    QFile::remove(work);
    qWarning() << "backed-up base database not merged, kept in" << backup << ":"
               << (error.isEmpty() ? QStringLiteral("the merged file cannot be put in place") : error);
    return false;
}

}  // namespace BackupMerge
