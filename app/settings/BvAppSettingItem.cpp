#include "settings/BvAppSettingItem.h"

#include "settings/GlobalArg.h"
#include "settings/IniVariantGuard.h"
#include "settings/ProcessValue.h"

#include <QFile>
#include <QTemporaryFile>

namespace {
struct SharedSettingsTag;

// The file holds secrets (the credential key among them): only its owner may read it, also
// when it was made or edited by hand with a wider mode. A missing file is made 0600 first,
// since every later rewrite keeps the mode the file already has.
void ownerOnly(const QString &path)
{
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile f(path);
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.close();
    if (f.exists())
        f.setPermissions(mode);
}
}  // namespace

QSettings *BvAppSettingItemBase::settings()
{
    return ProcessValue<QSettings, SharedSettingsTag>::get([] {
        const QString *path = GlobalArg::settingConfigPath();
        if (path && !path->isEmpty())
            ownerOnly(*path);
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
