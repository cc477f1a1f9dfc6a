#include "devicemanage/DeviceFirstLoginFlow.h"

#include "base/XmlLanguage.h"
#include "devicemanage/FormParts.h"
#include "devicemanage/recoverPswInitPage.h"
#include "devicemanage/widget_ChangePwd.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QJsonArray>

namespace {

constexpr int kFirstPasswordIndex = 144;
constexpr int kRulesIndex = 167;
constexpr int kPublicKeyIndex = 168;
constexpr int kSetupRangeIndex = 171;
constexpr int kSetupIndex = 174;
constexpr int kPasswordChangedText = 276;
constexpr int kRecoverTitleText = 1915;

QJsonObject firstLoginVersioned(const QJsonObject &data)
{
    return QJsonObject{{"version", "1.0"}, {"data", data}};
}

}  // namespace

DeviceFirstLoginFlow::DeviceFirstLoginFlow(QWidget *dialogParent, QObject *parent)
    : DevicePwdFlowBase(dialogParent, parent)
{
}

void DeviceFirstLoginFlow::getFirstLoginInfo(DeviceIteminfo *device)
{
    if (!device)
        return;
    if (!begin(device))
        return;
    m_newPassword.clear();
    m_refusal.clear();
    askForPassword();
}

void DeviceFirstLoginFlow::askForPassword()
{
    DeviceIteminfo *device = m_device;
    if (!device) {
        finish(false);
        return;
    }
    m_vinfo.reset();
    if (device->m_nPasswordEnc) {
        // Rules and a fresh device key for every form, the first and each after a refusal.
        m_firstLoginReplies = 0;
        GetPasswordRuleRes();
        getPublicKeyBaseX(false);
        return;
    }
    auto *form = new widget_ChangePwd;
    if (!m_refusal.isEmpty())
        form->setTips(m_refusal);
    form->setFixedSize(470, 430);
    // A login range without password limits reads as 0 and 0, which would refuse every password:
    // the form's own limits stand then.
    if (device->m_nPwdMaxLen > 0 && device->m_nPwdMinLen <= device->m_nPwdMaxLen)
        form->setPwdLength(device->m_nPwdMaxLen, device->m_nPwdMinLen);
    Dialog_Base frame(form, QString(), m_dialogParent);
    frame.activateWindow();
    frame.raise();
    if (exec(frame) != 1) {
        finish(false);
        return;
    }
    // Kept aside until the device accepted it: a refused password must not replace the old one.
    m_newPassword = form->oriPwd;
    sendFirstPassword(QJsonObject{{"password", m_newPassword}, {"confirm_password", m_newPassword}});
}

void DeviceFirstLoginFlow::GetPasswordRuleRes()
{
    post(QStringLiteral("/API/AccountRules/Get"), QJsonObject{{"version", "1.0"}}, kRulesIndex,
         &DeviceIteminfo::sendGetPasswordRuleRes,
         [this](const QJsonObject &reply, int result) { recvGetPasswordResSlot(reply, result); });
}

void DeviceFirstLoginFlow::getPublicKeyBaseX(bool forRecoverySetup)
{
    post(QStringLiteral("/API/Login/TransKey/Get"), keyRequest("base_x_public"), kPublicKeyIndex,
         &DeviceIteminfo::sendGetPublicKeyRes,
         [this, forRecoverySetup](const QJsonObject &reply, int result) {
             if (forRecoverySetup)
                 recvPbkInitRecoverPwd(reply, result);
             else
                 recvBasexForInitPwd(reply, result);
         });
}

void DeviceFirstLoginFlow::recvGetPasswordResSlot(const QJsonObject &reply, int result)
{
    if (result != 0 || reply.isEmpty()) {
        qDebug() << "first login: password rules not received, result" << result;
        return;
    }
    m_vinfo.setPswObj(reply.value(QLatin1String("data")).toObject().value(QLatin1String("password")).toObject());
    countFirstLoginReply();
}

void DeviceFirstLoginFlow::recvBasexForInitPwd(const QJsonObject &reply, int result)
{
    if (result != 0 || reply.isEmpty()) {
        qDebug() << "first login: device key not received, result" << result;
        return;
    }
    const QJsonObject item = keyItem(reply);
    m_vinfo.setPublicKeyAndSeq(item.value(QLatin1String("key")).toString().toStdString(),
                               item.value(QLatin1String("seq")).toInt());
    countFirstLoginReply();
}

void DeviceFirstLoginFlow::countFirstLoginReply()
{
    if (++m_firstLoginReplies == 2)
        SendSetPassWord();
}

void DeviceFirstLoginFlow::SendSetPassWord()
{
    if (!m_vinfo.rulesReceived()) {
        Msg().setMsg(QStringLiteral("Get password rule failed,Please try again!"), 0, false);
        finish(false);
        return;
    }
    auto *form = new widget_ChangePwd;
    form->setFixedSize(470, 430);
    form->setVinfo(&m_vinfo);
    if (!m_refusal.isEmpty())
        form->setTips(m_refusal);
    Dialog_Base frame(form, QString(), m_dialogParent);
    frame.activateWindow();
    frame.raise();
    const bool accepted = exec(frame) == 1;
    const QString sealed = form->encryPwd;
    const QJsonObject data{{"base_enc_password",
                            QJsonObject{{"cipher", sealed}, {"seq", form->getSeq()}, {"peer_key", form->getMyPbk()}}}};
    m_newPassword = form->oriPwd;
    m_vinfo.reset();
    if (!accepted) {
        finish(false);
        return;
    }
    if (sealed.isEmpty()) {
        // The password could not be sealed for the device key: nothing goes out in clear.
        Msg().setMsg(LoadStringFromID(devicemanage::kOperationFailedText), 0, false);
        finish(false);
        return;
    }
    sendFirstPassword(data);
}

void DeviceFirstLoginFlow::sendFirstPassword(const QJsonObject &data)
{
    if (!post(QStringLiteral("/API/FirstLogin/Password/Set"), firstLoginVersioned(data), kFirstPasswordIndex,
              &DeviceIteminfo::SetEncyPwdSuccess,
              [this](const QJsonObject &reply, int result) { recoverPasswordSetSlot(reply, result); }))
        finish(false);
}

void DeviceFirstLoginFlow::recoverPasswordSetSlot(const QJsonObject &reply, int result)
{
    // A refused or unanswered password leaves the device without one: the form comes again,
    // with the device's reason, so that the operator can try another (or cancel).
    if (result != 0) {
        qDebug() << "first login: set password failed, result" << result;
        m_refusal.clear();
        askForPassword();
        return;
    }
    if (reply.value(QLatin1String("result")).toString() != QLatin1String("success")) {
        m_refusal = reply.value(QLatin1String("reason")).toString();
        if (m_refusal.isEmpty())
            m_refusal = LoadStringFromID(devicemanage::kOperationFailedText);
        askForPassword();
        return;
    }
    m_refusal.clear();
    // Accepted: from now on the device knows only this password, whatever the set-up does.
    storePassword(m_newPassword);
    if (m_device && m_device->m_nSupportRecoverPwd) {
        getRecoverPwdRange();
        return;
    }
    reloginDevice();
    if (announceWithoutRecovery)
        Msg() << LoadStringFromID(kPasswordChangedText);
    finish(true);
}

void DeviceFirstLoginFlow::getRecoverPwdRange()
{
    m_rinfo.reset();
    m_setupReplies = 0;
    post(QStringLiteral("/API/RecoverPassword/Range"), QJsonObject(), kSetupRangeIndex,
         &DeviceIteminfo::getRecoverPwdRangeRes,
         [this](const QJsonObject &reply, int result) { recvRecoverPswRange(reply, result); });
    if (m_device && m_device->m_nPasswordEnc)
        getPublicKeyBaseX(true);
}

void DeviceFirstLoginFlow::recvRecoverPswRange(const QJsonObject &reply, int result)
{
    if (result != 0) {
        qDebug() << "recovery set-up: no range, result" << result;
        endWithNewPassword(QString());
        return;
    }
    m_rinfo.anlysisAuthRange(reply.value(QLatin1String("data")).toObject());
    const bool sealed = m_device && m_device->m_nPasswordEnc;
    if (!sealed || ++m_setupReplies == 2)
        showInitRecoverPwdPage();
}

void DeviceFirstLoginFlow::recvPbkInitRecoverPwd(const QJsonObject &reply, int result)
{
    if (result != 0) {
        qDebug() << "recovery set-up: no device key, result" << result;
        endWithNewPassword(QString());
        return;
    }
    const QJsonObject item = keyItem(reply);
    m_rinfo.setDevPbkAndSeq(item.value(QLatin1String("key")).toString().toStdString(),
                            item.value(QLatin1String("seq")).toInt());
    if (++m_setupReplies == 2)
        showInitRecoverPwdPage();
}

void DeviceFirstLoginFlow::showInitRecoverPwdPage()
{
    DeviceIteminfo *d = m_device;
    if (!d)
        return;
    auto *page = new recoverPswInitPage;
    page->setDevice(d, d->m_nPasswordEnc != 0);
    page->setRinfo(&m_rinfo);
    Dialog_Base frame(page, LoadStringFromID(kRecoverTitleText), m_dialogParent);
    if (exec(frame) != 1) {
        endWithNewPassword(LoadStringFromID(kPasswordChangedText));
        return;
    }
    if (!post(QStringLiteral("/API/RecoverPassword/Set"), firstLoginVersioned(page->result()), kSetupIndex,
              &DeviceIteminfo::recvSetRecoverPwd,
              [this](const QJsonObject &reply, int result) { recvSetRecoverPwdSlot(reply, result); }))
        endWithNewPassword(QString());
}

void DeviceFirstLoginFlow::recvSetRecoverPwdSlot(const QJsonObject &reply, int result)
{
    if (result != 0) {
        qDebug() << "recovery set-up: no answer, result" << result;
        endWithNewPassword(QString());
        return;
    }
    endWithNewPassword(succeeded(reply) ? LoadStringFromID(kPasswordChangedText) : QString());
}

void DeviceFirstLoginFlow::endWithNewPassword(const QString &toast)
{
    // The password was accepted and stored before the set-up began; the device logs in with it
    // whatever became of the set-up.
    reloginDevice();
    if (!toast.isEmpty())
        Msg() << toast;
    finish(true);
}
