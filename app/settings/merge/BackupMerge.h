#pragma once
// Start-up's use of the backup folder ("backup" in the data folder) left by a replaced
// installation: the settings file is merged once after the edition step, a newly created
// "base" database once before its connection opens. A failed merge keeps the backup and the
// live files as they were and says why on the debug output.
#include <QString>

namespace BackupMerge {

// "<data folder>/backup"
QString backupFolder(const QString &dataFolder);

// Merges "<backup>/<settings file name>" into the settings file; true when there was nothing
// to do or the merge succeeded.
bool mergeSettings(const QString &dataFolder, const QString &settingsFile);

// Before the first start of a new "base" database: when the live file does not exist yet and
// the backup folder holds "base.db", builds the live file from the template merged with the
// backup (through a temporary file, so a half merge never appears under the live name). The
// key file of the data folder opens an encrypted backup. True when there was nothing to do or
// the merge succeeded; on false the live file is still missing and the backup kept, so the
// caller creates the database from the template as usual.
bool mergeIntoNewBase(const QString &dataFolder, const QString &liveBase, const QString &templateBase);

}  // namespace BackupMerge
