#pragma once
// The shared settings file of a test process: one per process, emptied before each test.
#include "common/SettingsFileSupport.h"
#include "settings/BvAppSettingItem.h"
#include "settings/GlobalArg.h"

namespace settingstest {

inline QString settingsFile()
{
    return bvtest::processSettingsFolder() + QStringLiteral("/brevantovms.ini");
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
