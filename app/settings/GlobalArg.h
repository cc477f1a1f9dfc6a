#pragma once
// Process-wide names and paths that start-up fills once, before any setting is read.
// Each accessor hands out a pointer to a value created on first use; after the process-exit
// clean-up has run it returns null.
#include <QString>

namespace GlobalArg {

QString *programName();
QString *settingConfigPath();
QString *statusConfigPath();
QString *companyName();
int *supportPlayBackWnd();

}  // namespace GlobalArg

// A build constant: the live-view device tree picks its drag picture by it.
constexpr bool is64bit() { return true; }
