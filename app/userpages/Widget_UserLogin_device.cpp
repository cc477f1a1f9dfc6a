// The login dialog's device page: a direct login to one device by address or P2P ID. A device
// not yet in the history (or whose stored port failed) is first checked through the local P2P
// agent, which may report the port that really reaches it; the login itself is done by the
// single-device-login device object, whose statuses become the page's messages.
#include "userpages/Widget_UserLogin.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvDevForCMSLogin.h"
#include "devices/DeviceIteminfo.h"
#include "devices/Httparam.h"
#include "devices/bvDoublecheckPross.h"
#include "devices/bvSingleton.h"
#include "settings/BvAppSettings.h"
#include "users/BvSession.h"
#include "userpages/BvComboBox.h"
#include "userpages/BvComboBoxItem.h"
#include "utils/TypedOver.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <limits>

namespace {

constexpr int kAgentCheckIndex = 0;
constexpr int kAgentRetries = 3;

// The text of a failed status; 12 (locked) is shown by the lock count-down instead.
int deviceStatusText(int status)
{
    switch (status) {
    case 2: return 984;
    case 3: return 294;
    case 4: return 302;
    case 5: return 305;
    case 6: return 300;
    case 7: return 117;
    case 8: return 134;
    case 9: return 299;
    case 10: return 93;
    case 11: return 126;
    case 13: return 172;
    case 14: return 173;
    case 15: return 1959;
    case 16: return 1900;
    case 17: return 1905;
    case 18: return 1906;
    default: return 0;
    }
}

// The agent's name of a P2P type number; a number outside the list is sent as an address.
QString agentP2PTypeName(int type)
{
    static const char *const names[] = {"ip",       "id",       "tutk",        "tarvo", "qj", "bvqj",
                                        "kirsona", "dovix ur", "korvane", "tellomir v2", "nosk", "bv"};
    return type >= 0 && type < int(sizeof names / sizeof *names) ? QLatin1String(names[type]) : QStringLiteral("ip");
}

}  // namespace

QString &Widget_UserLogin::agentBaseUrl()
{
    static QString url = QStringLiteral("http://127.0.0.1:59528");
    return url;
}

QLineEdit *Widget_UserLogin::devicePortEdit() const { return m_EdtDevicePort; }
QLineEdit *Widget_UserLogin::deviceUserEdit() const { return m_EdtDeviceUser; }
bool Widget_UserLogin::agentCheckRunning() const { return m_agentTimer->isActive(); }
bool Widget_UserLogin::deviceLoginRunning() const { return m_loginTimer->isActive(); }
bool Widget_UserLogin::lockCountdownRunning() const { return m_lockTimer->isActive(); }

int Widget_UserLogin::devicePort() const
{
    return m_EdtDevicePort->text().toInt();
}

void Widget_UserLogin::InitDevicePage()
{
    if (!m_history)
        return;
    int selected = -1;
    int row = 0;
    {
        QSignalBlocker block(m_EdtDeviceAddress);
        for (BvDevForCMSLogin *d : m_history->devs()) {
            m_EdtDeviceAddress->insertItem(d->IP, d->ID, true);
            if (d->LastLogin)
                selected = row;
            ++row;
        }
    }
    if (row == 0)
        return;
    m_EdtDeviceAddress->setCurrentIndex(-1);
    m_EdtDeviceAddress->setCurrentIndex(selected < 0 ? 0 : selected);
}

void Widget_UserLogin::OnDevComboxIndexChange(int index)
{
    BvComboBoxItem *item = m_EdtDeviceAddress->itemAt(index);
    BvDevForCMSLogin *d = item && m_history ? m_history->getCurDev(item->getItemData()) : nullptr;
    if (!d)
        return;
    m_EdtDeviceAddress->lineEdit()->setText(d->IP);
    m_EdtDevicePort->setText(QString::number(d->Port));
    m_EdtDeviceUser->setText(d->User);
    m_pLabRecoverPwd->hide();
    if (d->RemeberPwd) {
        m_pChkRemeber->setChecked(true);
        m_EdtDevicePwd->setText(d->Password);
        m_rememberedDevPwd = d->Password;
        m_devPwdRetyped = false;
        m_EdtDevicePwd->setEchoMode(QLineEdit::Password);
        m_deviceEye->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("login/Invisible"), true)));
        m_deviceEye->setVisible(false);
    } else {
        m_pChkRemeber->setChecked(false);
        m_EdtDevicePwd->clear();
        m_rememberedDevPwd.clear();
        m_devPwdRetyped = true;
        m_deviceEye->setVisible(true);
    }
}

void Widget_UserLogin::removeItemRspForDev(qint64 id)
{
    m_EdtDevicePort->clear();
    m_EdtDeviceUser->clear();
    m_EdtDevicePwd->clear();
    if (m_history)
        m_history->delDev(id);
}

void Widget_UserLogin::OnDevicePwdChange(const QString &text)
{
    if (m_devPwdRetyped)
        return;
    // A remembered password is never edited in place, only replaced.
    m_devPwdRetyped = true;
    m_deviceEye->setVisible(true);
    if (m_rememberedDevPwd.isEmpty())
        return;
    m_EdtDevicePwd->setText(bvTypedOver(m_rememberedDevPwd, text));
}

void Widget_UserLogin::setDeviceFieldsEnabled(bool on)
{
    m_EdtDeviceAddress->setEnabled(on);
    m_EdtDevicePort->setEnabled(on);
    m_EdtDeviceUser->setEnabled(on);
    m_EdtDevicePwd->setEnabled(on);
}

void Widget_UserLogin::setLoginKindButtonsEnabled(bool on)
{
    m_LBtnAcountLogin->setEnabled(on);
    m_LBtnDeviceLogin->setEnabled(on);
}

void Widget_UserLogin::deviceLoginStart()
{
    m_realP2PID.clear();
    m_pLabRecoverPwd->hide();
    const QString address = m_EdtDeviceAddress->lineEdit()->text();
    const int port = devicePort();
    int realport = port;
    const bool known = m_history && m_history->isNewDev(address, port, realport);
    if (known && realport != -1) {
        if (m_loginTimer->isActive())
            OnLoginTimeOut(true);  // the press cancels the running login
        else
            DeviceloginResponse(0);
        return;
    }
    if (m_agentTimer->isActive()) {
        OncgiTimeOut(true);
        return;
    }
    // The button reads "cancel" while a new device logs in after its check: a press cancels
    // that login instead of starting a second check beside it.
    if (m_loginTimer->isActive()) {
        OnLoginTimeOut(true);
        return;
    }
    if (address.trimmed().isEmpty()) {
        m_pLabDeviceTips->setText(LoadStringFromID(591));  // a press on an empty form says why nothing starts
        return;
    }
    // The agent's port is another user's: its agent would answer for this user's P2P logins.
    bvDoublecheckPross *watcher = bvSingleton<bvDoublecheckPross>::getInstance();
    watcher->StartPross();
    const DeviceLoginEnv &loginEnv = DeviceLoginEnv::get();
    QString probe = address;
    if (watcher->portTaken() && loginEnv.classify && loginEnv.classify(probe) != 0) {
        m_pLabDeviceTips->setText(watcher->unavailableText());
        return;
    }
    m_agentRetries = 0;
    m_ticks = 0;
    m_agentTimer->start();
    m_pollTimer->start();
    SendcgiParam(QString());
    setDeviceFieldsEnabled(false);
    m_pBtnDeviceLogin->setText(LoadStringFromID(28));
}

void Widget_UserLogin::SendcgiParam(const QString &tutk)
{
    // The agent check may have been cancelled while an exchanged ID was on its way.
    if (!m_agentTimer->isActive())
        return;
    bvSingleton<bvDoublecheckPross>::getInstance()->StartPross();
    if (!m_agent) {
        m_agent = new Httparam(this);
        connect(m_agent, &Httparam::HttpResp, this, &Widget_UserLogin::HttpCheckRes);
    }
    QString address = m_EdtDeviceAddress->lineEdit()->text();
    const int port = devicePort();
    if (!tutk.isEmpty() && m_realP2PID.isEmpty())
        m_realP2PID = tutk;
    QJsonObject body;
    if (!m_realP2PID.isEmpty()) {
        body = QJsonObject{{"ip or id", m_realP2PID}, {"web port", port}, {"p2p type", "tutk"}};
    } else {
        const DeviceLoginEnv &env = DeviceLoginEnv::get();
        const int type = env.classify ? env.classify(address) : 0;
        body = QJsonObject{{"ip or id", address}, {"web port", port}};
        // An address needs no agent; the one on the port is another user's.
        const bool agentTaken = type == 0 && bvSingleton<bvDoublecheckPross>::getInstance()->portTaken();
        if (type == 1 || type == 3 || type == 6 || type == 7 || type == 9 || agentTaken) {
            // These IDs are resolved by the device library itself.
            m_agentTimer->stop();
            DeviceloginResponse(0);
            return;
        }
        // A short ID is checked once the service has given the real one (SendcgiParam again).
        if (type == 2 && address.size() == 12 && getRealP2PID(address))
            return;
        body[QStringLiteral("p2p type")] = agentP2PTypeName(type);
    }
    m_loginContext.address = address;
    m_loginContext.port = quint16(port);
    m_loginContext.user = m_EdtDeviceUser->text();
    m_loginContext.password = m_EdtDevicePwd->text();
    m_agent->post_http(agentBaseUrl() + QStringLiteral("/Check"), body, &m_loginContext, kAgentCheckIndex);
}

void Widget_UserLogin::onAgentRetry()
{
    if (m_agentRetries++ < kAgentRetries) {
        SendcgiParam(QString());
        return;
    }
    m_agentRetries = 0;
    OncgiTimeOut(false);
}

void Widget_UserLogin::HttpCheckRes(const QString &url, int, void *context, int index, const QJsonObject &reply)
{
    if (context != &m_loginContext || index != kAgentCheckIndex || !url.endsWith(QLatin1String("/Check")))
        return;
    // An answer that comes after a cancel or the last retry starts nothing.
    if (!m_agentTimer->isActive() || reply.value(QLatin1String("htt_status")).toInt() != 200)
        return;
    m_agentTimer->stop();
    const QJsonValue media = reply.value(QLatin1String("media_port"));
    DeviceloginResponse(media.isDouble() ? media.toInt() : 0);
}

void Widget_UserLogin::connectLoginDevice(DeviceIteminfo *dev)
{
    if (m_connectedDev == dev)
        return;
    if (m_connectedDev)
        disconnect(m_connectedDev, nullptr, this, nullptr);
    m_connectedDev = dev;
    connect(dev, &DeviceIteminfo::sendConnectStatus, this, &Widget_UserLogin::recvDevConnectStatus);
    connect(dev, &DeviceIteminfo::encInitPasswordApi, this, &Widget_UserLogin::encTarvoInitPasswordApi);
    connect(dev, &DeviceIteminfo::devLoginCancel, this, &Widget_UserLogin::OnDevLoginCancel);
}

DeviceIteminfo *Widget_UserLogin::ResetLoginDev()
{
    const DeviceLoginEnv &env = DeviceLoginEnv::get();
    if (env.resetDevLogin)
        env.resetDevLogin();
    m_loginDev = env.loginDevice ? env.loginDevice() : nullptr;
    return m_loginDev;
}

void Widget_UserLogin::DeviceloginResponse(int nport)
{
    m_lockTimer->stop();
    m_ticks = 0;
    const QString address = m_EdtDeviceAddress->lineEdit()->text();
    const QString user = m_EdtDeviceUser->text();
    const QString password = m_EdtDevicePwd->text();
    const int typed = devicePort();
    m_effectivePort = nport != 0 ? nport : typed;
    int rp = typed;
    m_knownEntry = m_history && m_history->isNewDev(address, typed, rp);
    // A stored port that failed (-1), or a row from before real ports were kept (0), is
    // replaced by what the agent reported now.
    const int loginPort = m_knownEntry && rp > 0 ? rp : m_effectivePort;
    setDeviceFieldsEnabled(false);
    if (BvAppSettings *s = BvAppSettings::instance())
        s->lastLoginType.setValue(true);
    BvSession::loginType = 1;

    const DeviceLoginEnv &env = DeviceLoginEnv::get();
    DeviceIteminfo *dev = ResetLoginDev();
    if (!dev) {
        m_pLabDeviceTips->setText(LoadStringFromID(984));
        setDeviceFieldsEnabled(true);
        return;
    }
    if (env.fillDevParam)
        env.fillDevParam(address, loginPort, user, password);
    QString text = address;
    const int type = env.classify ? env.classify(text) : 0;
    // The login runs from here on (an ID exchanged meanwhile logs in only while it does).
    m_pBtnDeviceLogin->setText(LoadStringFromID(28));
    if (type != 0 && tarvoEdition())
        tarvoDeviceLogin(dev, text, type);
    else
        loginDeviceWithId(dev, type, QString());
    m_pollTimer->start();
    m_loginTimer->start();
}

void Widget_UserLogin::OnTimeOut()
{
    ++m_ticks;
    if (!m_lockTimer->isActive())
        m_pLabDeviceTips->setText(LoadStringFromID(47) + QStringLiteral("..").repeated(m_ticks % 5));
}

void Widget_UserLogin::logoutLoginDevice()
{
    if (m_loginDev && m_loginDev->conn())
        m_loginDev->logout(false);
}

void Widget_UserLogin::endDeviceAttempt()
{
    m_pBtnDeviceLogin->setText(LoadStringFromID(973));
    m_pollTimer->stop();
    logoutLoginDevice();
    setDeviceFieldsEnabled(true);
}

void Widget_UserLogin::OnLoginTimeOut(bool bCancel)
{
    m_loginTimer->stop();
    endDeviceAttempt();
    if (!bCancel)
        ResetRealPort();
    m_pLabDeviceTips->setText(LoadStringFromID(bCancel ? 985 : 129));
}

void Widget_UserLogin::OncgiTimeOut(bool bCancel)
{
    m_agentTimer->stop();
    stopGetP2P();
    m_agentRetries = 0;
    endDeviceAttempt();
    m_pLabDeviceTips->setText(LoadStringFromID(bCancel ? 985 : 129));
}

void Widget_UserLogin::ResetRealPort()
{
    if (m_knownEntry && m_history)
        m_history->ClearRealPort(m_EdtDeviceAddress->lineEdit()->text(), devicePort());
}

void Widget_UserLogin::onLockTick()
{
    if (!m_loginDev) {
        m_lockTimer->stop();
        return;
    }
    DeviceIteminfo *dev = m_loginDev;
    m_pLabDeviceTips->setText(LoadStringFromID(1302).arg(dev->m_strLoginLimitCount, dev->m_strLockTimes));
    const int left = dev->m_strLockTimes.toInt();
    if (left > 0)
        dev->m_strLockTimes = QString::number(left - 1);
    else
        m_lockTimer->stop();
}

void Widget_UserLogin::recvDevConnectStatus(int status, bool secondLogin, int Logintype)
{
    if (status == 0 || secondLogin || BvSession::loginType == 0)
        return;
    DeviceIteminfo *dev = m_loginDev;
    if (dev && dev->m_nSupportRecoverPwd && dev->m_nUseRecoverPwd && !dev->Address.isEmpty())
        m_pLabRecoverPwd->show();
    setDeviceFieldsEnabled(true);
    if (status == 1) {
        m_pollTimer->stop();
        m_loginTimer->stop();
        m_lockTimer->stop();
        m_pLabDeviceTips->setText(LoadStringFromID(983));
        loginSucceeded(Logintype);
        return;
    }
    qDebug() << "login s:" << status << "logout";
    // P2P, relay and LAN mode report how a login connects, not that it failed: the login goes on.
    if (status != 13 && status != 14 && status != 18) {
        m_pollTimer->stop();
        m_loginTimer->stop();
        logoutLoginDevice();
        m_pBtnDeviceLogin->setText(LoadStringFromID(973));
        ResetRealPort();
    }
    if (status == 12 && dev) {
        dev->stopDevLockTimedown();
        m_lockTimer->start();
        onLockTick();
        return;
    }
    if (!m_lockTimer->isActive()) {
        const int id = deviceStatusText(status);
        QString tip = id ? LoadStringFromID(id) : QString();
        // The device layer's own words on why, when it has them (an ONVIF camera's clock ...).
        if (dev && !dev->m_loginReason.isEmpty())
            tip += (tip.isEmpty() ? QString() : QStringLiteral(": ")) + dev->m_loginReason;
        m_pLabDeviceTips->setText(tip);
    }
}

void Widget_UserLogin::loginSucceeded(int Logintype)
{
    const QString address = m_EdtDeviceAddress->lineEdit()->text();
    const bool remember = m_pChkRemeber->isChecked();
    // The password is kept only when the operator asked for it.
    const QString password = remember ? m_EdtDevicePwd->text() : QString();
    if (m_history && m_knownEntry && m_history->currentDev()) {
        BvDevForCMSLogin *d = m_history->currentDev();
        d->User = m_EdtDeviceUser->text();
        d->Password = password;
        d->RemeberPwd = remember;
        if (d->realport <= 0)
            d->realport = m_effectivePort;
        if (Logintype == 2 && d->newP2PID.isEmpty())
            d->newP2PID = m_realP2PID;
        if (m_history->clearLastLogin()) {
            d->LastLogin = true;
            m_history->modDev(d);
        }
    } else if (m_history) {
        int unused = 0;
        if (m_history->isNewDev(address, devicePort(), unused)) {
            emit doneRequest(1, nullptr);
            return;
        }
        auto *d = new BvDevForCMSLogin;
        d->IP = address;
        d->Port = devicePort();
        d->realport = m_effectivePort;
        d->User = m_EdtDeviceUser->text();
        d->Password = password;
        d->RemeberPwd = remember;
        if (Logintype == 2)
            d->newP2PID = m_realP2PID;
        if (m_history->addDev(d)) {
            m_history->clearLastLogin();
            d->LastLogin = true;
            m_history->modDev(d);
        } else {
            delete d;  // not stored: the history stays as it was, the login still counts
        }
    }
    emit doneRequest(1, nullptr);
}

void Widget_UserLogin::delayLogin()
{
    m_ticks = 0;
    m_pollTimer->start();
    m_stack->setCurrentIndex(1);
    setLoginKindButtonsEnabled(true);
    m_pBtnDeviceLogin->setText(LoadStringFromID(28));
    m_loginTimer->start();
    if (m_loginDev)
        m_loginDev->ResetDelayLogin();
}

DeviceLoginPwdRun Widget_UserLogin::pwdRun(DeviceIteminfo *dev)
{
    DeviceLoginPwdRun run;
    run.dialog = this;
    run.device = dev;
    run.runDialog = runPwdDialog;
    run.relogin = [this](DeviceIteminfo *d) {
        // The device took the new password: it is the page's now, and the device logs in
        // again with it after a short pause.
        m_EdtDevicePwd->setText(d->Password);
        m_rememberedDevPwd.clear();
        m_devPwdRetyped = true;
        m_pLabRecoverPwd->hide();
        delayLogin();
    };
    return run;
}

void Widget_UserLogin::encTarvoInitPasswordApi(int)
{
    DeviceIteminfo *dev = m_loginDev;
    if (!dev)
        return;
    if (!DeviceLoginEnv::get().firstPassword) {
        qDebug() << "first password: no flow installed";
        return;
    }
    // Started on the next turn: the device reports the first-login state right after this
    // signal, and that report ends the running attempt first.
    QPointer<DeviceIteminfo> guard(dev);
    QTimer::singleShot(0, this, [this, guard] {
        if (!guard)
            return;
        setLoginKindButtonsEnabled(false);
        DeviceLoginPwdRun run = pwdRun(guard);
        run.ended = [this](bool) { setLoginKindButtonsEnabled(true); };
        DeviceLoginEnv::get().firstPassword(run);
    });
}

void Widget_UserLogin::OnRecoverPwdClicked(const QString &)
{
    DeviceIteminfo *dev = m_loginDev;
    const DeviceLoginEnv &env = DeviceLoginEnv::get();
    if (!dev || !env.recoverPassword)
        return;
    m_pLabRecoverPwd->setEnabled(false);
    DeviceLoginPwdRun run = pwdRun(dev);
    // Once the recovery has ended (its page cancelled, refused or done) the link may be tried
    // again; a sequence whose reply failed never ends, and the link stays disabled.
    run.ended = [this](bool) { m_pLabRecoverPwd->setEnabled(true); };
    env.recoverPassword(run);
}
