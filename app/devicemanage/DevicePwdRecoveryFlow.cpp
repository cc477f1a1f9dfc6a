#include "devicemanage/DevicePwdRecoveryFlow.h"

#include "base/XmlLanguage.h"
#include "devicemanage/recoverPswUsePage.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QJsonArray>

#include "devicemanage/FormParts.h"

DevicePwdRecoveryFlow::DevicePwdRecoveryFlow(QWidget *dialogParent, QObject *parent)
    : DevicePwdFlowBase(dialogParent, parent)
{
}

void DevicePwdRecoveryFlow::recvRecoverPwdSlot(DeviceIteminfo *device)
{
    if (!device)
        return;
    if (!begin(device))
        return;
    m_replies = 0;
    m_uinfo.reset();
    m_newPassword.clear();
    // Each receiver stores its reply; a failed one stops the flow before the page opens.
    struct Request
    {
        const char *path;
        int index;
        ReplySignal signal;
        QJsonObject body;
    };
    const Request requests[] = {
        {"/API/RecoverPassword/Authorization/Range", 175, &DeviceIteminfo::getRecoverPwdAuthRangeRes, QJsonObject()},
        {"/API/RecoverPassword/Authorization/Get", 176, &DeviceIteminfo::RecoverPwdAuthRes, QJsonObject()},
        {"/API/Login/TransKey/Get", 168, &DeviceIteminfo::sendGetPublicKeyRes, keyRequest("base_x_public")},
        {"/API/Login/TransKey/Get", 177, &DeviceIteminfo::GetSaltRecvoerPwdSetRes, keyRequest("base_salt")},
        {"/API/AccountRules/Get", 167, &DeviceIteminfo::sendGetPasswordRuleRes, QJsonObject{{"version", "1.0"}}},
    };
    // A device without sealed secrets has neither key, salt nor (here) rules to send: the
    // methods and the questions are all the page needs.
    const bool sealed = device->m_nPasswordEnc != 0;
    m_expected = sealed ? 5 : 2;
    for (const Request &r : requests) {
        if (!sealed && (r.index == 168 || r.index == 177 || r.index == 167))
            continue;
        const int index = r.index;
        post(QLatin1String(r.path), r.body, index, r.signal, [this, index](const QJsonObject &reply, int result) {
            if (result != 0) {
                qDebug() << "password recovery: reply" << index << "not received, result" << result;
                return;
            }
            storeRecoveryReply(m_uinfo, index, reply);
            countReply();
        });
    }
}

void DevicePwdRecoveryFlow::storeRecoveryReply(useRecoverPwdInfo &info, int index, const QJsonObject &reply)
{
    const QJsonObject item = keyItem(reply);
    switch (index) {
    case 175:
        info.AnalysisAuthRange(reply);
        break;
    case 176:
        info.AnalysisAuthGet(reply);
        break;
    case 168:
        info.setBasex(item.value(QLatin1String("key")).toString().toStdString(), item.value(QLatin1String("seq")).toInt());
        break;
    case 177:
        // An empty key list leaves the salt as it was.
        if (!item.isEmpty())
            info.setSalt(item.value(QLatin1String("key")).toString().toStdString(), item.value(QLatin1String("seq")).toInt(),
                         item.value(QLatin1String("iter")).toInt());
        break;
    case 167:
        info.setPswObj(reply.value(QLatin1String("data")).toObject().value(QLatin1String("password")).toObject());
        break;
    default:
        break;
    }
}

bool DevicePwdRecoveryFlow::pageUsable(const useRecoverPwdInfo &info, bool sealed)
{
    return !sealed || !info.modes().contains(QLatin1String("Answer")) || info.saltUsable();
}

void DevicePwdRecoveryFlow::countReply()
{
    if (++m_replies != m_expected)
        return;
    if (!pageUsable(m_uinfo, m_device && m_device->m_nPasswordEnc != 0)) {
        qDebug() << "password recovery: the device's salt or iteration count cannot hash answers";
        // A count outside the floor and the cap gets its own text, as on the page itself.
        Msg() << LoadStringFromID(m_uinfo.iterationsUsable() ? devicemanage::kOperationFailedText
                                                             : devicemanage::kHashRoundsRefusedText);
        finish(false);
        return;
    }
    showUseRecoverPwdPage();
}

void DevicePwdRecoveryFlow::showUseRecoverPwdPage()
{
    DeviceIteminfo *d = m_device;
    if (!d)
        return;
    auto *page = new recoverPswUsePage;
    page->setDevice(d, d->m_nPasswordEnc != 0);
    page->setUinfo(m_uinfo);
    Dialog_Base frame(page, LoadStringFromID(1915), m_dialogParent);
    if (exec(frame) != 1) {
        finish(false);
        return;
    }
    m_newPassword = page->newPassword();
    if (!post(QStringLiteral("/API/RecoverPassword/Authorization/Set"), page->result(), 178,
              &DeviceIteminfo::SetRecoverPwdAuthRes,
              [this](const QJsonObject &reply, int result) { recvRecoverPswAuthSet(reply, result); }))
        finish(false);
}

void DevicePwdRecoveryFlow::recvRecoverPswAuthSet(const QJsonObject &reply, int result)
{
    if (!accepted(reply, result, "password recovery: the new password"))
        return;
    storePassword(m_newPassword);
    reloginDevice();
    Msg() << LoadStringFromID(276);
    finish(true);
}
