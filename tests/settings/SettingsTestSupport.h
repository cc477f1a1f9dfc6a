#pragma once
// The shared settings file of a test process: one per process, emptied before each test.
#include "settings/BvAppSettingItem.h"
#include "settings/GlobalArg.h"

#include <QTemporaryDir>

namespace settingstest {

inline QString settingsFile()
{
    static QTemporaryDir *dir = [] {
        auto *d = new QTemporaryDir;
        *GlobalArg::settingConfigPath() = d->path() + QStringLiteral("/brevantovms.ini");
        *GlobalArg::programName() = QStringLiteral("BrevantoVMS");
        return d;
    }();
    return dir->path() + QStringLiteral("/brevantovms.ini");
}

inline QSettings *freshSettings()
{
    settingsFile();
    QSettings *s = BvAppSettingItemBase::settings();
    s->clear();
    s->sync();
    return s;
}

}  // namespace settingstest
