#pragma once
// The client's settings file for a test process: one per process, in a temporary folder that
// lives as long as the process. Header only: the test links the settings module itself.
#include "settings/GlobalArg.h"

#include <QString>
#include <QTemporaryDir>

namespace bvtest {

// Points the settings file at "<folder>/brevantovms.ini" on the first call; returns the folder.
inline QString processSettingsFolder()
{
    static QTemporaryDir *dir = [] {
        auto *d = new QTemporaryDir;
        *GlobalArg::settingConfigPath() = d->path() + QStringLiteral("/brevantovms.ini");
        *GlobalArg::programName() = QStringLiteral("BrevantoVMS");
        return d;
    }();
    return dir->path();
}

}  // namespace bvtest
