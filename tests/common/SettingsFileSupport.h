#pragma once
// The client's settings file for a test process: one per process, in a temporary folder that
// lives as long as the process. Header only: the test links the settings module itself.
#include "settings/GlobalArg.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace bvtest {

// Points the settings file at "<folder>/brevantovms.ini" on the first call; returns the folder.
inline QString processSettingsFolder()
{
    // Not a static object but an exit handler registered here: whatever is made after this first
    // call (the settings objects the tests write through among it) is destroyed, and has written
    // its last settings, before the folder goes.
    static QTemporaryDir *dir = [] {
        auto *d = new QTemporaryDir;
        *GlobalArg::settingConfigPath() = d->path() + QStringLiteral("/brevantovms.ini");
        *GlobalArg::programName() = QStringLiteral("BrevantoVMS");
        return d;
    }();
    static const bool removedAtExit = [] { return std::atexit([] { delete dir; }) == 0; }();
    (void)removedAtExit;
    return dir->path();
}

}  // namespace bvtest
