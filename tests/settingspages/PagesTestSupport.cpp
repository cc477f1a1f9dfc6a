#include "PagesTestSupport.h"

#include "settings/BvAppSettingItem.h"
#include "settings/BvAppSettings.h"
#include "settings/GlobalArg.h"
#include "shell/Model_ServiceLocator.h"

#include <QTemporaryDir>

namespace pagestest {

QString root()
{
    static QTemporaryDir *dir = [] {
        auto *d = new QTemporaryDir;
        qputenv("HOME", d->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (d->path() + QStringLiteral("/config")).toUtf8());
        *GlobalArg::settingConfigPath() = d->path() + QStringLiteral("/brevantovms.ini");
        *GlobalArg::programName() = QStringLiteral("BrevantoVMS");
        return d;
    }();
    return dir->path();
}

void freshSettings()
{
    root();
    QSettings *s = BvAppSettingItemBase::settings();
    s->clear();
    s->sync();
    Model_ServiceLocator::bv_nLoginType = 0;
    if (BvAppSettings *settings = Model_ServiceLocator::getSettings()) {
        for (bool &flag : settings->edition)
            flag = false;
    }
}

}  // namespace pagestest
