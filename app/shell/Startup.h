#pragma once
// The client's start-up, run and shut-down, called by main().

class QString;

namespace Startup {

// Runs the client; returns the process exit code.
int run(int argc, char **argv);

// Keeps <name><suffix> and <name>Ex<suffix> in step in a folder: when only one of the two
// exists it is copied to the other; otherwise nothing happens.
void syncTwinFiles(const QString &folder, const QString &programName, const QString &suffix);
// The same rule for any two paths. A copy is its owner's alone, whatever mode the other had.
void syncTwinPair(const QString &a, const QString &b);
// Copies a file to a new one of mode 0600; false when it could not.
bool copyOwnerOnly(const QString &from, const QString &to);

// The settings file beside the executable: the program name in lower case with ".ini".
QString settingsFilePath(const QString &folder, const QString &programName);
// Keeps the settings file and <name>Ex.ini in step by the twin rule. On the original platform's
// case-blind file system "<Name>.ini" and the lower-case settings file are one file; here they
// are two, so the twin of "<Name>Ex.ini" is the settings file itself, the one that is read.
void syncSettingsTwin(const QString &folder, const QString &programName);
QString settingsTwinPath(const QString &folder, const QString &programName);
// Once the settings file's relay password is sealed: the twin is made owner-only, and a clear
// relay password in it leaves it (sealed first when no usable sealed one exists). False when
// the twin cannot be read or rewritten.
bool sealSettingsTwin(const QString &twin, const QString &dataFolder);

}  // namespace Startup
