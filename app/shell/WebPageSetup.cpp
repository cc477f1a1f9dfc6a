#include "shell/WebPageSetup.h"

#include "settings/BvAppSettingItem.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "shell/Model_ServiceLocator.h"
#include "webconfig/WebPageServices.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QSettings>

namespace {
// The SMTP relay of the "Auto" e-mail test: settings of their own, empty unless set.
QString relaySetting(const char *key)
{
    QSettings *s = BvAppSettingItemBase::settings();
    return s ? s->value(QStringLiteral("smtp-relay/") + QLatin1String(key)).toString() : QString();
}
}  // namespace

void WebPageSetup::install()
{
    WebPageServices &s = WebPageServices::get();
    s.companyName = [] {
        const BvAppSettings *a = BvAppSettings::instance();
        return a ? a->companyName : QString();
    };
    s.languageCode = [] {
        const BvAppSettings *a = BvAppSettings::instance();
        return a ? a->languageCode : QString();
    };
    s.loginType = [] { return int(Model_ServiceLocator::bv_nLoginType); };
    s.tarvoEdition = [] {
        const BvAppSettings *a = BvAppSettings::instance();
        return a && a->isEdition(EditionFlag::kTarvo);
    };
    s.relayHost = [] { return relaySetting("host"); };
    s.relayUser = [] { return relaySetting("user"); };
    s.relayPassword = [] { return relaySetting("password"); };
    s.relaySender = [] { return relaySetting("sender"); };
    s.choose = [](int mode, const QString &folder, const QString &filter) {
        BvFileDialog chooser;
        chooser.fileMode = QFileDialog::FileMode(mode);
        chooser.directory = folder;
        if (mode != 2)
            chooser.nameFilter = filter;
        chooser.showDialog();
        return chooser.selectedFiles;
    };
    s.chooseSave = [](const QString &folder) { return QFileDialog::getSaveFileName(nullptr, QString(), folder); };
    s.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    s.toast = [](const QString &text) {
        if (Model_MsgHelper *m = Model_MsgHelper::instance())
            m->Popup(text, 0, true, false, 3000, true);
    };
}
