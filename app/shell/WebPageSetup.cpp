#include "shell/WebPageSetup.h"

#include "base/XmlLanguage.h"
#include "database/bvRelaySecret.h"
#include "settings/BvAppSettingItem.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "shell/Model_ServiceLocator.h"
#include "webconfig/WebPageServices.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QSettings>

namespace {
// The SMTP relay of the "Auto" e-mail test: settings of their own, empty unless set.
QString relaySetting(const char *key)
{
    QSettings *s = BvAppSettingItemBase::settings();
    return s ? s->value(QStringLiteral("smtp-relay/") + QLatin1String(key)).toString() : QString();
}

// The password lies sealed beside the database key, never in the settings file.
QString relayPassword()
{
    const BvAppSettings *a = BvAppSettings::instance();
    return a ? bvRelaySecret::load(a->dataFolder()) : QString();
}

// The devices the operator gave the relay account: their IDs, kept in the settings (no secret).
bool relayAllowed(qint64 deviceId, const QString &deviceName)
{
    QSettings *s = BvAppSettingItemBase::settings();
    if (!s)
        return false;
    const QString key = QStringLiteral("smtp-relay/devices");
    QStringList ids = s->value(key).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString id = QString::number(deviceId);
    if (ids.contains(id))
        return true;
    auto *box = new Widget_ConfirmBox(LoadStringFromID(9950).arg(deviceName), nullptr);
    box->messageLabel()->setTextFormat(Qt::PlainText);  // the name is the device's text
    Dialog_Base frame(box, LoadStringFromID(9951));
    frame.setModal(true);
    if (frame.exec() != Widget_ConfirmBox::Yes)
        return false;
    ids << id;
    s->setValue(key, ids.join(QLatin1Char(',')));
    BvAppSettings::sync();
    return true;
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
    s.relayPassword = [] { return relayPassword(); };
    s.relaySender = [] { return relaySetting("sender"); };
    s.relayAllowed = &relayAllowed;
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
    s.confirmOpen = [](const QUrl &url) {
        auto *box = new Widget_ConfirmBox(LoadStringFromID(9952).arg(url.toDisplayString(QUrl::RemoveUserInfo)), nullptr);
        box->messageLabel()->setTextFormat(Qt::PlainText);  // the address is the page's text
        Dialog_Base frame(box, LoadStringFromID(9953));
        frame.setModal(true);
        return frame.exec() == Widget_ConfirmBox::Yes;
    };
    // The window's toasts say what failed (a login that timed out, an export refused): drawn
    // as failures, never with the success mark.
    s.toast = [](const QString &text) {
        if (Model_MsgHelper *m = Model_MsgHelper::instance())
            m->Popup(text, 0, false, false, 3000, false);
    };
}
