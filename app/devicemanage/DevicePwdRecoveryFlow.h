#pragma once
// Recovering the lost password of a configured device: the recovery methods and questions, and
// for a device that takes sealed secrets also the device key, the salt and the password rules,
// are asked at once (two or five replies, any order), the
// recovery page collects the proof and the new password, and the device's acceptance stores
// the new password (device object and row) and logs the device in again.
#include "bvAdapter/useRecoverPwdInfo.h"
#include "devicemanage/DevicePwdFlowBase.h"

class DevicePwdRecoveryFlow : public DevicePwdFlowBase
{
    Q_OBJECT
public:
    explicit DevicePwdRecoveryFlow(QWidget *dialogParent, QObject *parent = nullptr);

    // Starts the recovery of the device (its row's recover-password action).
    void recvRecoverPwdSlot(DeviceIteminfo *device);

    // Keeps one of the five recovery replies (175, 176, 168, 177, 167) in the recovery data.
    static void storeRecoveryReply(useRecoverPwdInfo &info, int index, const QJsonObject &reply);
    // The replies allow the recovery page: a sealed device offering answers must have sent a salt
    // and iteration count that can hash them, else the operator would fill the page in vain.
    static bool pageUsable(const useRecoverPwdInfo &info, bool sealed);

private:
    void countReply();
    void showUseRecoverPwdPage();
    void recvRecoverPswAuthSet(const QJsonObject &reply, int result);

    int m_replies = 0;
    int m_expected = 0;
    useRecoverPwdInfo m_uinfo;
    QString m_newPassword;
};
