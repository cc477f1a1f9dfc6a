// Online firmware upgrade: the automatic check after login (a found upgrade is remembered and
// marked, no prompt), the manual check, the prompts, the start and the HTTP API answers.
#include "base/DeviceJson.h"
#include "devices/DeviceIteminfo.h"

#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceObjectPorts.h"
#include "devices/DeviceUpgradePrompt.h"
#include "devices/bvUpgradeCheck.h"
#include "devices/httpObj.h"
#include "sdkwrapper/devBase.h"
#include "users/BvSession.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int kWaitDialogMs = 30000;

}  // namespace

using DevicePorts::kRequestTimeoutSec;
using DevicePorts::singleDeviceLogin;
using DevicePorts::toast;

// ---- which check runs and how ------------------------------------------------

void *bvUpgradeCheck::autoCheckFtpUpgrade(DeviceIteminfo *device)
{
    if (!device || !device->m_pParamWrap)
        return nullptr;
    bvUpgrade *u = device->getUpgrade();
    u->setAutoCheck(true);
    if (device->m_pParamWrap->isSupportHttpUpgrade()) {
        u->setFtpMode(false);
        DevicePorts::postSimple(device, 0, 615);
        return nullptr;
    }
    if (device->m_pParamWrap->isSupportFtpUpgrade()) {
        u->setFtpMode(true);
        return startFtpCheck(device);
    }
    return nullptr;
}

void bvUpgradeCheck::upgradeDev(DeviceIteminfo *device, void **session)
{
    if (!device || !device->m_conn)
        return;
    if (!device->getUpgrade()->isFtpMode()) {
        DevicePorts::postSimple(device, 0, 615);
        return;
    }
    closeSession(device, session);
    *session = startFtpCheck(device);
}

void *bvUpgradeCheck::startFtpCheck(DeviceIteminfo *device)
{
    if (!device || !device->m_conn)
        return nullptr;
    // Its answers come back to the device object as event 1038 with message id 626.
    _BvRemote_Test_ test;
    test.type = 626;
    test.param = QStringLiteral("{}");
    test.receiver = device;
    return device->m_conn->remoteTestStart(test);
}

void bvUpgradeCheck::closeSession(DeviceIteminfo *device, void **session)
{
    if (!session || !*session)
        return;
    if (device && device->m_conn)
        device->m_conn->remoteTestStop(*session);
    *session = nullptr;
}

QJsonObject bvUpgradeCheck::createData(const QString &text)
{
    const QJsonObject reply = DeviceJson::parse(text.toUtf8()).object();
    const QJsonValue status = reply.value(QLatin1String("status"));
    return QJsonObject{{QStringLiteral("msgType"), QStringLiteral("getFtpUpgradeInfo")},
                       {QStringLiteral("data"),
                        QJsonObject{{QStringLiteral("NewFtpUpgradeFile"), status.isDouble() ? status.toInt() : 0}}}};
}

// ---- the device object's side ------------------------------------------------

bool DeviceIteminfo::isSupportHttpUpgrade() const
{
    return m_pParamWrap ? m_pParamWrap->isSupportHttpUpgrade() : SupportHttpUpgrade;
}

bool DeviceIteminfo::isSupportFtpUpgrade() const
{
    return m_pParamWrap ? m_pParamWrap->isSupportFtpUpgrade() : SupportFtpUpgrade;
}

void DeviceIteminfo::upgradeDev(bool)
{
    m_upgrade.setAutoCheck(false);
    ++m_upgradeChecks;
    bvUpgradeCheck::upgradeDev(this, &m_pUpgradeSession);
    if (m_pWaitDialog)
        return;
    // Shown without a nested loop: the answer, its close button or the timer ends it, and the
    // GUI thread keeps running meanwhile.
    QPointer<DeviceIteminfo> self(this);
    QWidget *wait = DeviceObjectServices::shell().showCheckWaiting([self] {
        if (self)
            self->stopWaitForDialg();
    });
    if (!wait)
        return;
    m_pWaitDialog = wait;
    if (m_pWaitTimer)
        m_pWaitTimer->start(kWaitDialogMs);
    else
        QTimer::singleShot(kWaitDialogMs, this, [this, wait] {
            if (m_pWaitDialog == wait)
                stopWaitForDialg();
        });
}

// The device list draws its upgrade button from the state: a change is shown at once, not at
// the list's next repaint.
void DeviceIteminfo::showUpgradeState(int before)
{
    if (m_nUpgradeState != before)
        DeviceObjectServices::registry().setDeviceInfo(0);
}

bool DeviceIteminfo::ishasUpgrade()
{
    if (!m_upgrade.isAutoCheck())
        return false;
    m_upgrade.setAutoCheck(false);
    if (!m_upgrade.hasStoredNotice())
        return false;
    const QJsonObject info = m_upgrade.storedNotice();
    if (m_upgrade.isFtpMode())
        recvFtpUpgradeInfo(info);
    else
        recvUpgradeInfo(info);
    return true;
}

void DeviceIteminfo::recvUpgradeInfo(QJsonObject info)
{
    stopWaitForDialg();
    if (singleDeviceLogin()) {
        emit upgradeByDevLogin(info);
        return;
    }
    const int stateBefore = m_nUpgradeState;
    m_nUpgradeState = 2;
    const QString oldVersion = info.value(QLatin1String("OldVersion")).toString();
    const QString newVersion = info.value(QLatin1String("NewVersion")).toString();
    const QString model = info.value(QLatin1String("model")).toString();
    if (m_upgrade.isAutoCheck()) {
        if (oldVersion != newVersion) {
            m_nUpgradeState = 1;
            m_upgrade.setStoredNotice(info);
        }
        showUpgradeState(stateBefore);
        return;
    }
    showUpgradeState(stateBefore);
    DeviceUpgradePrompt prompt;
    prompt.offer = true;
    prompt.paramProgress = true;
    if (oldVersion == newVersion) {
        prompt.info = LoadStringFromID(569);
    } else {
        prompt.lines[0] = QStringLiteral("The current device type is %1").arg(model);
        prompt.lines[1] = LoadStringFromID(571).arg(oldVersion);
        prompt.lines[2] = LoadStringFromID(572).arg(newVersion);
    }
    DeviceObjectServices::shell().showUpgradePrompt(this, prompt);
}

void DeviceIteminfo::recvFtpUpgradeInfo(QJsonObject answer)
{
    const int stateBefore = m_nUpgradeState;
    m_nUpgradeState = 2;
    const int n = bvUpgrade::analysisData(answer);
    const bool newFirmware = n != 0 && n != -1;
    if (m_upgrade.isAutoCheck()) {
        if (newFirmware) {
            m_nUpgradeState = 1;
            m_upgrade.setStoredNotice(answer);
        }
        showUpgradeState(stateBefore);
        return;
    }
    showUpgradeState(stateBefore);
    DeviceUpgradePrompt prompt;
    prompt.ftp = newFirmware;
    prompt.offer = newFirmware;
    if (newFirmware)
        prompt.lines[0] = LoadStringFromID(574);
    else
        prompt.info = LoadStringFromID(549);
    DeviceObjectServices::shell().showUpgradePrompt(this, prompt);
}

void DeviceIteminfo::upgradeDevice(bool ftp)
{
    if (m_IsHttps == 2) {
        DevicePorts::postSimple(this, ftp ? 320 : 361, 0);
        return;
    }
    ApiHttpUpgradeDevice();
}

void DeviceIteminfo::ApiHttpUpgradeDevice()
{
    if (m_IsHttps == 2 || !m_pHttp)
        return;
    m_pHttp->postAPI(QStringLiteral("/API/Maintenance/AutoUpgrade/Set"), QJsonObject(), 170, kRequestTimeoutSec, -1);
}

void DeviceIteminfo::checkUpgradeDevice()
{
    if ((m_IsHttps == 0 || m_IsHttps == 1) && m_pHttp)
        m_pHttp->postAPI(QStringLiteral("/API/Maintenance/AutoUpgrade/Check"), QJsonObject(), 169,
                         kRequestTimeoutSec, -1);
}

void DeviceIteminfo::analyzehttpUpgrade(int index, QJsonObject reply, int result)
{
    stopWaitForDialg();
    if (index == 169) {
        if (result == 0 && reply.value(QLatin1String("result")).toString() == QLatin1String("success")) {
            const QJsonObject data = reply.value(QLatin1String("data")).toObject();
            recvUpgradeInfo(QJsonObject{{QStringLiteral("OldVersion"), data.value(QLatin1String("firm_version")).toString()},
                                        {QStringLiteral("NewVersion"), data.value(QLatin1String("new_version")).toString()},
                                        {QStringLiteral("model"), data.value(QLatin1String("device_type")).toString()},
                                        {QStringLiteral("message"), QString()}});
        } else {
            toast(reply.value(QLatin1String("reason")).toString());
        }
        return;
    }
    if (index == 170 && result == 0) {
        if (reply.value(QLatin1String("htt_status")).toInt() == 200)
            toast(QStringLiteral("Upgrading,please wait"));
        else
            toast(reply.value(QLatin1String("reason")).toString());
    }
}
