#pragma once
// The first password of a device that has none yet, and right after it the set-up of password
// recovery when the device supports it. Sealed when the device asks for it ("password_enc"):
// rules and device key first, in whichever order they come. The password is stored (device
// object and row) only once the device accepted it; the device then logs in again with it. A
// refused password brings the form back with the device's reason.
#include "bvAdapter/PSW_Vertify_info.h"
#include "bvAdapter/recoverPwdInfo.h"
#include "devicemanage/DevicePwdFlowBase.h"

#include <QString>

class DeviceFirstLoginFlow : public DevicePwdFlowBase
{
    Q_OBJECT
public:
    explicit DeviceFirstLoginFlow(QWidget *dialogParent, QObject *parent = nullptr);

    // Starts the first password of the device (its status cell's first-password button).
    void getFirstLoginInfo(DeviceIteminfo *device);

    // Said once the device took the password when no recovery set-up follows (the login
    // dialog's flow: the operator otherwise sees only the page logging in again).
    bool announceWithoutRecovery = false;

private:
    // The password form: at once, or for a sealed device once its rules and key are in.
    void askForPassword();
    void GetPasswordRuleRes();
    void getPublicKeyBaseX(bool forRecoverySetup);
    void recvGetPasswordResSlot(const QJsonObject &reply, int result);
    void recvBasexForInitPwd(const QJsonObject &reply, int result);
    void countFirstLoginReply();
    void SendSetPassWord();
    void sendFirstPassword(const QJsonObject &data);
    void recoverPasswordSetSlot(const QJsonObject &reply, int result);

    void getRecoverPwdRange();
    void recvRecoverPswRange(const QJsonObject &reply, int result);
    void recvPbkInitRecoverPwd(const QJsonObject &reply, int result);
    void showInitRecoverPwdPage();
    void recvSetRecoverPwdSlot(const QJsonObject &reply, int result);
    void endWithNewPassword(const QString &toast);

    int m_firstLoginReplies = 0;
    int m_setupReplies = 0;
    PSW_Vertify_info m_vinfo;
    recoverPwdInfo m_rinfo;
    QString m_newPassword;
    // The device's reason for refusing the last password, shown on the next form.
    QString m_refusal;
};
