#include "settings/BvAppSettingItem.h"

#include "settings/GlobalArg.h"
#include "settings/IniVariantGuard.h"
#include "settings/ProcessValue.h"

#include <QTemporaryFile>

namespace {
struct SharedSettingsTag;
}

QSettings *BvAppSettingItemBase::settings()
{
    return ProcessValue<QSettings, SharedSettingsTag>::get([] {
        const QString *path = GlobalArg::settingConfigPath();
        // A damaged value would end the process inside QSettings; it is dropped first, or
        // QSettings reads a cleaned copy of a file that cannot be repaired.
        auto *copy = new QTemporaryFile;
        const QString readable = path ? IniVariantGuard::openablePath(*path, *copy) : QString();
        auto *s = new QSettings(readable, QSettings::IniFormat);
        if (path && readable != *path) {
            copy->setParent(s);
            s->setProperty("bvSourceFile", *path);
        } else
            delete copy;
        return s;
    });
}
