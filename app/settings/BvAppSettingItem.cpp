#include "settings/BvAppSettingItem.h"

#include "settings/GlobalArg.h"
#include "settings/ProcessValue.h"

namespace {
struct SharedSettingsTag;
}

QSettings *BvAppSettingItemBase::settings()
{
    return ProcessValue<QSettings, SharedSettingsTag>::get([] {
        const QString *path = GlobalArg::settingConfigPath();
        return new QSettings(path ? *path : QString(), QSettings::IniFormat);
    });
}
