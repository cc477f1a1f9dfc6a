// Login and logout of a device, the re-login paths, the lock count-down and the waiting dialog.
#include "devices/DeviceIteminfo.h"

#include "devices/DeviceTreePort.h"
#include "devices/bvDevWrap.h"
#include "devices/bvUpgradeCheck.h"
#include "sdkwrapper/devBase.h"

#include <QDebug>
#include <QJsonDocument>
#include <QTimer>
#include <QWidget>

QByteArray DeviceIteminfo::loginRequest(bool enableHttpCheck, const QString &idText) const
{
    QJsonObject o;
    o.insert(QStringLiteral("ddns id server addr"), m_strDdnsServer);
    o.insert(QStringLiteral("enable_http_check"), FactoryType == 0 && (enableHttpCheck || EnableHttpCheck));
    QString target;
    if (LoginType == 0)
        target = getRealIpOrID();
    else
        target = idText.isEmpty() ? P2PID : idText;
    o.insert(QStringLiteral("ip or id"), target);
    o.insert(QStringLiteral("media port"), int(Port));
    o.insert(QStringLiteral("oem type"),
             m_nOemType >= 0 && m_nOemType < s_vendertype.size() ? s_vendertype.at(m_nOemType)
                                                                  : QStringLiteral("default"));
    const QString p2pType = LoginType >= 0 && LoginType < s_devtype.size() ? s_devtype.at(LoginType)
                                                                          : s_devtype.value(0, QStringLiteral("ip"));
    o.insert(QStringLiteral("p2p type"), p2pType);
    o.insert(QStringLiteral("password"), Password);
    o.insert(QStringLiteral("remote_terminal_info"), QStringLiteral("VMS"));
    o.insert(QStringLiteral("user"), User);
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

void DeviceIteminfo::login(bool enableHttpCheck, bool queryAfterLogin, QString idText)
{
    if (m_conn) {
        qDebug() << "login" << Address << "already has a connection";
        return;
    }
    m_bQueryAfterLogin = queryAfterLogin;
    // A new attempt is no reconnection: its statuses must reach a waiting login dialog.
    m_bConnected = false;
    if (DeviceObjectServices::settingsInstalled() && DeviceObjectServices::settings().editionFlag(1))
        m_strDdnsServer = DeviceObjectServices::settings().ddnsServer(true);
    const QByteArray request = loginRequest(enableHttpCheck, idText);
    m_conn = devBase::createDev(VendorType(FactoryType));
    if (!m_conn) {
        qWarning() << "login: no device handle for vendor" << FactoryType;
        return;
    }
    // The password stays out of the log.
    qDebug() << "ddns id server addr:" << m_strDdnsServer << "p2p type:" << s_devtype.value(LoginType)
             << "id:" << (LoginType == 0 ? getRealIpOrID() : (idText.isEmpty() ? P2PID : idText));
    _Connect_Params_ p;
    p.owner = this;
    p.user = this;
    p.json = request.constData();
    m_conn->startConnect(p);
    if (isTreeMode())
        if (DeviceTreePort *t = DeviceTreePort::instance())
            t->updateGrpIconStatusForDev(this);
}

void DeviceIteminfo::logout(bool resetState)
{
    DeviceTreePort *tree = isTreeMode() ? DeviceTreePort::instance() : nullptr;
    if (tree)
        tree->setGroupDeviceFlags(this, false, false);
    m_bLogined = false;
    m_nRelayMode = 0;
    if (resetState) {
        m_nSupportRecoverPwd = 0;
        m_nUseRecoverPwd = 0;
        m_IsHttps = 2;
    }
    if (DeviceObjectServices::settings().editionFlag(2) && m_pParamWrap)
        emit setRelayModeStream(false);
    qDebug() << "logout" << "VMS out forwarding mode";
    bvUpgradeCheck::closeSession(this, &m_pUpgradeSession);
    stopAbilityClient();
    if (m_conn && m_pFaceAlarmReport)
        m_conn->stopHumanFaceAlarmReport(m_pFaceAlarmReport);
    m_pFaceAlarmReport = nullptr;
    if (m_conn && m_pFaceParam)
        m_conn->stopHumanFaceParam(m_pFaceParam);
    m_pFaceParam = nullptr;
    m_nConnectFlag = 1;
    emit DevLogout(qulonglong(ID), -1);
    if (tree)
        tree->stopRecordSearches(this);
    if (IsVirtualDevice)
        return;
    DeviceObjectServices::shell().stopAlarmRecordForLogout(this);
    if (m_conn)
        bvDevWrap::releaseConnection(&m_conn);
    emit sendSwitchStatus(2);
    qDebug() << "logout dev:" << Name << ID << Address;
    if (!isTreeMode()) {
        updateChannelsStates(-1, 0, false);
        return;
    }
    if (tree) {
        tree->updateChStates(this, -1, false, 0);
        tree->updateChStatesForRealDev(this, -1, false);
        tree->updateGrpIconStatusForDev(this);
    }
    DeviceObjectServices::registry().sendDevConnectStatus(quint64(ID));
}

void DeviceIteminfo::ResetLoginCurDev()
{
    logout(false);
    login(true, true, QString());
}

void DeviceIteminfo::ResetDelayLogin()
{
    if (!m_pDelayLoginTimer) {
        m_pDelayLoginTimer = new QTimer(this);
        m_pDelayLoginTimer->setSingleShot(true);
        m_pDelayLoginTimer->setInterval(3000);
        connect(m_pDelayLoginTimer, &QTimer::timeout, this, &DeviceIteminfo::ResetLoginCurDev);
    }
    if (!m_pDelayLoginTimer->isActive())
        m_pDelayLoginTimer->start();
}

void DeviceIteminfo::ResetLoginDev()
{
    if (LoginType == 0)
        return;
    qDebug() << "ResetLoginDev" << "re-register P2P dev";
    logout(false);
    login(true, true, m_RealIporId);
}

void DeviceIteminfo::startDevLockTimedown()
{
    if (!m_pLockTimer) {
        m_pLockTimer = new QTimer(this);
        m_pLockTimer->setInterval(1000);
        connect(m_pLockTimer, &QTimer::timeout, this, [this] {
            const int left = m_strLockTimes.toInt();
            if (left <= 0) {
                m_pLockTimer->stop();
                return;
            }
            m_strLockTimes = QString::number(left - 1);
        });
    }
    m_pLockTimer->start();
}

void DeviceIteminfo::stopDevLockTimedown()
{
    if (m_pLockTimer && m_pLockTimer->isActive()) {
        qDebug() << "stopDevLockTimedown" << "----:" << "stop";
        m_pLockTimer->stop();
    }
}

int DeviceIteminfo::loginStatusTextId() const
{
    static const int ids[] = {66, 68, 67,  63,  301,  305,  316,  64,   290,  304,
                              95, 126, 1302, 172, 174, 1845, 1900, 1905, 1906, 9690, 9704, 13412};
    const int code = m_nLoginStatus;
    if (isLoginLockOver())
        return kLockOverText;
    return code >= 0 && code < int(sizeof ids / sizeof ids[0]) ? ids[code] : 66;
}

bool DeviceIteminfo::isLoginRefused() const
{
    const int code = m_nLoginStatus;
    return !isOnlineCode(code) && code > 2 && code <= 19;
}

bool DeviceIteminfo::isLoginLockOver() const
{
    return isLoginLocked() && m_strLockTimes.toInt() <= 0;
}

QString DeviceIteminfo::getDevLoginStatus() const
{
    const QString text = DeviceObjectServices::settings().loadString(loginStatusTextId());
    if (isLoginLockOver())
        return QString(text).arg(m_strLoginLimitCount);
    if (isLoginLocked())
        return QString(text).arg(m_strLoginLimitCount, m_strLockTimes);
    return text;
}

void DeviceIteminfo::startWaitForDialg(QWidget *pParent)
{
    if (m_pWaitDialog)
        return;
    m_pWaitDialog = DeviceObjectServices::shell().makeWaitingDialog(pParent);
    if (!m_pWaitDialog)
        return;
    if (m_pWaitTimer)
        m_pWaitTimer->start(30000);
    // Modal without a nested event loop: a nested loop here would run the device's own events
    // (a logout, a deletion) inside the caller's slot; stopWaitForDialg or the time-out ends it.
    m_pWaitDialog->setWindowModality(Qt::ApplicationModal);
    m_pWaitDialog->show();
}

void DeviceIteminfo::stopWaitForDialg()
{
    if (!m_pWaitDialog)
        return;
    if (m_pWaitTimer)
        m_pWaitTimer->stop();
    QWidget *dialog = m_pWaitDialog;
    m_pWaitDialog = nullptr;
    DeviceObjectServices::shell().endWaiting(dialog);
}
