#include "devicemanage/FoundDevicePwdRecovery.h"

#include "base/XmlLanguage.h"
#include "devicemanage/DevicePwdRecoveryFlow.h"
#include "devicemanage/FormParts.h"
#include "devicemanage/SealedRecoveryMemory.h"
#include "devicemanage/recoverPswUsePage.h"
#include "devices/Httparam.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>

namespace {
constexpr int kFoundRecoverySetIndex = 178;
constexpr int kHttpsProbeIndex = 179;
// "This device offered sealed password recovery before and no longer does; ..."
constexpr int kSealingWithdrawnText = 9102;
// "This device answered password recovery over HTTPS before and no longer does; ..."
constexpr int kHttpsWithdrawnText = 9103;
}

FoundDevicePwdRecovery::FoundDevicePwdRecovery(QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_http(new Httparam(this)), m_dialogParent(dialogParent)
{
    connect(m_http, &Httparam::HttpResp, this,
            [this](QString, int result, void *context, int index, QJsonObject reply) {
                onReply(result, context, index, reply);
            });
}

QString FoundDevicePwdRecovery::urlFor(const DevinceInfo &device, const QString &path)
{
    const QString scheme = device.webPort == 443 ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://%2:%3/%4").arg(scheme, device.ip).arg(device.webPort).arg(path.mid(1));
}

void FoundDevicePwdRecovery::onRecoverPwdClicked(const DevinceInfo &device)
{
    // The run number is the requests' context: a reply of an earlier run is recognised and
    // dropped, never counted for this one.
    ++m_run;
    m_device = device;
    m_replies = 0;
    m_expected = 0;
    m_uinfo.reset();
    m_https = false;
    if (device.webPort == 443 || !httpsPort) {
        askRecoveryData();
        return;
    }
    // HTTPS first: its answer cannot be rewritten on the way, and the certificate is held to
    // the pin of this address.
    m_http->post_http(QStringLiteral("https://%1:%2/API/Login/Range").arg(m_device.ip).arg(httpsPort), QJsonObject(),
                      reinterpret_cast<void *>(m_run), kHttpsProbeIndex);
}

void FoundDevicePwdRecovery::onHttpsProbe(int result, const QJsonObject &reply)
{
    if (result == 0) {
        m_https = true;
        SealedRecoveryMemory::https().remember(m_device.mac);
        // The offer of sealing as the protected answer gives it, not as the plain search read it.
        const QJsonValue enc = reply.value(QLatin1String("data")).toObject().value(QLatin1String("password_enc"));
        if (!enc.isUndefined())
            m_device.passwordEnc = enc.isDouble() ? enc.toDouble() != 0 : enc.toBool();
        if (m_device.passwordEnc)
            SealedRecoveryMemory::instance().remember(m_device.mac);
    } else if (SealedRecoveryMemory::https().offeredBefore(m_device.mac)) {
        // A refused or failed TLS connection may be someone in between inviting plain HTTP.
        qWarning() << "found device recovery:" << m_device.mac << "no longer answers over HTTPS; refused";
        Msg() << LoadStringFromID(kHttpsWithdrawnText);
        emit ended(false);
        return;
    }
    askRecoveryData();
}

void FoundDevicePwdRecovery::askRecoveryData()
{
    if (!m_device.passwordEnc && SealedRecoveryMemory::instance().offeredBefore(m_device.mac)) {
        // The offer of sealing may have been stripped on the way: the new password would
        // then travel readable.
        qWarning() << "found device recovery:" << m_device.mac << "no longer offers sealing; refused";
        Msg() << LoadStringFromID(kSealingWithdrawnText);
        emit ended(false);
        return;
    }
    send("/API/RecoverPassword/Authorization/Range", QJsonObject(), 175);
    send("/API/RecoverPassword/Authorization/Get", QJsonObject(), 176);
    m_expected = 2;
    if (m_device.passwordEnc) {
        send("/API/Login/TransKey/Get", DevicePwdFlowBase::keyRequest("base_x_public"), 168);
        send("/API/Login/TransKey/Get", DevicePwdFlowBase::keyRequest("base_salt"), 177);
        send("/API/AccountRules/Get", QJsonObject{{"version", "1.0"}}, 167);
        m_expected = 5;
    }
}

void FoundDevicePwdRecovery::send(const char *path, const QJsonObject &body, int index)
{
    const QString url = m_https
        ? QStringLiteral("https://%1:%2/%3").arg(m_device.ip).arg(httpsPort).arg(QLatin1String(path + 1))
        : urlFor(m_device, QLatin1String(path));
    m_http->post_http(url, body, reinterpret_cast<void *>(m_run), index);
}

void FoundDevicePwdRecovery::onReply(int result, void *context, int index, const QJsonObject &reply)
{
    if (reinterpret_cast<quintptr>(context) != m_run)
        return;
    if (index == kHttpsProbeIndex) {
        onHttpsProbe(result, reply);
        return;
    }
    if (index == kFoundRecoverySetIndex) {
        recvRecoverPswAuthSet(result, reply);
        return;
    }
    if (result != 0) {
        qDebug() << "found device recovery: reply" << index << "not received, result" << result;
        return;
    }
    DevicePwdRecoveryFlow::storeRecoveryReply(m_uinfo, index, reply);
    if (++m_replies != m_expected)
        return;
    if (!DevicePwdRecoveryFlow::pageUsable(m_uinfo, m_device.passwordEnc)) {
        qDebug() << "found device recovery: the device's salt or iteration count cannot hash answers";
        Msg() << LoadStringFromID(devicemanage::kOperationFailedText);
        emit ended(false);
        return;
    }
    showUseRecoverPwdPage();
}

void FoundDevicePwdRecovery::showUseRecoverPwdPage()
{
    auto *page = new recoverPswUsePage;
    page->setFoundDevice(&m_device);
    page->setUinfo(m_uinfo);
    if (!m_device.passwordEnc)
        page->setPwdLength(int(m_device.pwdMaxLength), int(m_device.pwdMinLength));
    Dialog_Base frame(page, LoadStringFromID(1915), m_dialogParent);
    if ((runDialog ? runDialog(frame) : frame.exec()) != 1) {
        emit ended(false);
        return;
    }
    send("/API/RecoverPassword/Authorization/Set", page->result(), kFoundRecoverySetIndex);
}

void FoundDevicePwdRecovery::recvRecoverPswAuthSet(int result, const QJsonObject &reply)
{
    const QString reason = reply.value(QLatin1String("reason")).toString();
    if (result != 0) {
        if (!reason.isEmpty())
            Msg() << reason;
        emit ended(false);
        return;
    }
    Msg() << LoadStringFromID(276);
    emit ended(true);
}
