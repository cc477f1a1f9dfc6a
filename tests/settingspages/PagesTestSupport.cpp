/*
 * Points HOME and XDG_CONFIG_HOME at one temporary folder, once per process, and puts the shared
 * settings back to a blank state between tests.
 */
#include "PagesTestSupport.h"

#include "common/SettingsFileSupport.h"
#include "settings/BvAppSettingItem.h"
#include "settings/BvAppSettings.h"
#include "settings/GlobalArg.h"
#include "shell/Model_ServiceLocator.h"

#include <QTemporaryDir>

namespace pagestest {

QString root()
{
    static const QString dir = [] {
        const QString d = bvtest::processSettingsFolder();
        qputenv("HOME", d.toUtf8());
        qputenv("XDG_CONFIG_HOME", (d + QStringLiteral("/config")).toUtf8());
        return d;
    }();
    return dir;
}

void freshSettings()
{
    // Comes before settings(), so that the environment is already redirected when the settings are
    // opened.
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
