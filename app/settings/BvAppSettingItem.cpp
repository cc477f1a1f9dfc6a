#include "settings/BvAppSettingItem.h"

#include "settings/GlobalArg.h"
#include "settings/IniVariantGuard.h"
#include "settings/ProcessValue.h"

namespace {
struct SharedSettingsTag;
}

QSettings *BvAppSettingItemBase::settings()
{
    return ProcessValue<QSettings, SharedSettingsTag>::get([] {
        const QString *path = GlobalArg::settingConfigPath();
        // A damaged value would end the process inside QSettings; it is dropped first.
        if (path)
            IniVariantGuard::repairFile(*path);
        return new QSettings(path ? *path : QString(), QSettings::IniFormat);
    });
}
