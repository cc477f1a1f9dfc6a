#include "devicemanage/DevicePwdRecoveryFlow.h"

#include "base/XmlLanguage.h"
#include "devicemanage/recoverPswUsePage.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QJsonArray>

namespace {

constexpr int kRecoveryReplies = 5;

}  // namespace

DevicePwdRecoveryFlow::DevicePwdRecoveryFlow(QWidget *dialogParent, QObject *parent)
    : DevicePwdFlowBase(dialogParent, parent)
{
}

void DevicePwdRecoveryFlow::recvRecoverPwdSlot(DeviceIteminfo *device)
{
    if (!device)
        return;
    begin(device);
    m_replies = 0;
    m_uinfo.reset();
    m_newPassword.clear();
    // Each receiver stores its reply; a failed one stops the flow before the page opens.
    auto storing = [this](const char *what, std::function<void(const QJsonObject &)> store) {
        return [this, what, store](const QJsonObject &reply, int result) {
            if (result != 0) {
                qDebug() << "password recovery:" << what << "not received, result" << result;
                return;
            }
            store(reply);
            countReply();
        };
    };
    post(QStringLiteral("/API/RecoverPassword/Authorization/Range"), QJsonObject(), 175,
         &DeviceIteminfo::getRecoverPwdAuthRangeRes,
         storing("methods", [this](const QJsonObject &r) { m_uinfo.AnalysisAuthRange(r); }));
    post(QStringLiteral("/API/RecoverPassword/Authorization/Get"), QJsonObject(), 176,
         &DeviceIteminfo::RecoverPwdAuthRes,
         storing("questions", [this](const QJsonObject &r) { m_uinfo.AnalysisAuthGet(r); }));
    post(QStringLiteral("/API/Login/TransKey/Get"), keyRequest("base_x_public"), 168,
         &DeviceIteminfo::sendGetPublicKeyRes, storing("device key", [this](const QJsonObject &r) {
             const QJsonObject item = keyItem(r);
             m_uinfo.setBasex(item.value(QLatin1String("key")).toString().toStdString(),
                              item.value(QLatin1String("seq")).toInt());
         }));
    post(QStringLiteral("/API/Login/TransKey/Get"), keyRequest("base_salt"), 177,
         &DeviceIteminfo::GetSaltRecvoerPwdSetRes, storing("salt", [this](const QJsonObject &r) {
             const QJsonObject item = keyItem(r);
             if (!item.isEmpty())
                 m_uinfo.setSalt(item.value(QLatin1String("key")).toString().toStdString(),
                                 item.value(QLatin1String("seq")).toInt(), item.value(QLatin1String("iter")).toInt());
         }));
    post(QStringLiteral("/API/AccountRules/Get"), QJsonObject{{"version", "1.0"}}, 167,
         &DeviceIteminfo::sendGetPasswordRuleRes, storing("password rules", [this](const QJsonObject &r) {
             m_uinfo.setPswObj(r.value(QLatin1String("data")).toObject().value(QLatin1String("password")).toObject());
         }));
}

void DevicePwdRecoveryFlow::countReply()
{
    if (++m_replies == kRecoveryReplies)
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
