#include "shell/DeviceLoginSetup.h"

#include "base/XmlLanguage.h"
#include "database/BvDevForCMSLogin.h"
#include "devicemanage/DeviceFirstLoginFlow.h"
#include "devicemanage/DevicePwdRecoveryFlow.h"
#include "devicemanage/Widget_Device_Add.h"
#include "devicemanage/widget_ChangePwd.h"
#include "devices/DeviceIteminfo.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "shell/ClientDeviceServices.h"
#include "shell/Model_ServiceLocator.h"
#include "userpages/DeviceLoginEnv.h"
#include "userpages/Widget_Account_Lock.h"

#include <QPointer>

namespace {

QPointer<BvDevForCMSLogins> &deviceLoginHistory()
{
    static QPointer<BvDevForCMSLogins> history;
    return history;
}

// One flow per run, owned by the dialog; the login device has no stored row, so a password it
// accepts lives on the device object (and in the history once the login succeeds).
template <typename Flow, typename Start, typename Configure>
void startDeviceLoginFlow(const DeviceLoginPwdRun &run, Start start, Configure configure)
{
    auto *flow = new Flow(run.dialog, run.dialog);
    configure(*flow);
    if (run.runDialog)
        flow->runDialog = run.runDialog;
    flow->storeDevice = [](DeviceIteminfo *) {};
    const auto relogin = run.relogin;
    flow->relogin = [relogin](DeviceIteminfo *d) {
        if (relogin)
            relogin(d);
        else
            d->ResetDelayLogin();
    };
    const auto ended = run.ended;
    QObject::connect(flow, &DevicePwdFlowBase::ended, flow, [flow, ended](bool stored) {
        if (ended)
            ended(stored);
        flow->deleteLater();
    });
    (flow->*start)(run.device);
}

}  // namespace

void DeviceLoginSetup::install(QObject *owner)
{
    // The device objects must know the login mode, the edition and the factory password before
    // any login of the dialog runs; their shell's part is installed with the registry after the
    // login.
    ClientDeviceSettings::install();
    if (!deviceLoginHistory())
        deviceLoginHistory() = new BvDevForCMSLogins(owner);
    DeviceLoginEnv &env = DeviceLoginEnv::get();
    env.history = [] { return deviceLoginHistory().data(); };
    env.loginDevice = [] { return Model_ServiceLocator::getDevForDevLogin(); };
    // Locked after a direct login, the client opens with the password of the device logged in to.
    Widget_Account_Lock::setDevicePasswordSource([] {
        const DeviceIteminfo *d = Model_ServiceLocator::getDevForDevLogin();
        return d ? d->Password : QString();
    });
    env.resetDevLogin = [] {
        if (Model_ServiceLocator *locator = Model_ServiceLocator::m_pthis)
            locator->reSetDevLogin();
    };
    env.fillDevParam = [](const QString &address, int port, const QString &user, const QString &password) {
        QString plain = address;
        plain.remove(QLatin1Char(' '));
        int type = 0;
        int loginPort = port;
        const BvAppSettings *s = BvAppSettings::instance();
        if (!(s && s->isEdition(EditionFlag::kTarvo))) {
            bool isAddress = true;
            // The classifier names no DDNS-ID server of its own: the device object keeps the one
            // it takes from the settings.
            QString unused;
            Widget_Device_Add::setDeviceLoginType(isAddress, type, loginPort, unused, plain);
        }
        for (DeviceIteminfo *d : {Model_ServiceLocator::getDevForDevLoginEx(), Model_ServiceLocator::getDevForDevLogin()}) {
            if (!d)
                continue;
            d->Name = plain;
            d->Address = plain;
            // An address typed for a direct login is no P2P ID: kept there it would mark the
            // device as one with a P2P ID (its QR code, its ID column).
            if (!plain.contains(QLatin1Char('.')))
                d->P2PID = plain;
            d->Port = quint16(loginPort);
            d->User = user;
            d->Password = password;
            d->LoginType = type;
            d->FactoryType = 0;
        }
    };
    env.classify = [](QString &text) {
        bool isAddress = true;
        int type = 0;
        int port = 0;
        QString unused;
        const BvAppSettings *s = BvAppSettings::instance();
        if (s && s->isEdition(EditionFlag::kTarvo)) {
            text = text.trimmed();
            Widget_Device_Add::setTARVOdevLoginType(isAddress, type, port, unused, text);
        } else {
            Widget_Device_Add::setDeviceLoginType(isAddress, type, port, unused, text);
        }
        return type;
    };
    env.firstPassword = [](const DeviceLoginPwdRun &run) {
        startDeviceLoginFlow<DeviceFirstLoginFlow>(run, &DeviceFirstLoginFlow::getFirstLoginInfo,
                                                   [](DeviceFirstLoginFlow &f) { f.announceWithoutRecovery = true; });
    };
    env.recoverPassword = [](const DeviceLoginPwdRun &run) {
        startDeviceLoginFlow<DevicePwdRecoveryFlow>(run, &DevicePwdRecoveryFlow::recvRecoverPwdSlot,
                                                    [](DevicePwdRecoveryFlow &) {});
    };
    env.passwordForm = [](QWidget *parent, int maxLength, int minLength,
                          std::function<void(const QString &)> confirmed) {
        auto *form = new widget_ChangePwd(parent);
        form->setPwdLength(maxLength, minLength);
        QObject::connect(form, &widget_ChangePwd::changePwd, form, [confirmed](const QString &pwd) {
            if (confirmed)
                confirmed(pwd);
        });
        const QPointer<widget_ChangePwd> guard(form);
        DeviceLoginPwdForm f;
        f.widget = form;
        f.setTips = [guard](const QString &text) {
            if (guard)
                guard->setTips(text);
        };
        f.restoreTips = [guard] {
            if (guard)
                guard->restoreTips();
        };
        return f;
    };
}
