// Empty bodies of device-object methods whose files have not landed yet, so that everything
// links meanwhile. Whoever writes one of them in its own file removes it from here.
#include "devices/DeviceIteminfo.h"

// Capability record, reply routing, names, upgrade, status, JSON messages.
void DeviceIteminfo::wireParamWrap() {}
int DeviceIteminfo::getChState(int) const { return DevType == 4 ? (m_bLogined ? 2 : -1) : -1; }
bool DeviceIteminfo::isSupportSubType() const { return false; }
QString DeviceIteminfo::getBoardChName(int ch) const { return QStringLiteral("CH%1").arg(ch + 1); }
QString DeviceIteminfo::getUrl() const { return QString(); }
void DeviceIteminfo::getChsForDev(QList<bvChannelData *> &, int) {}
bvChannelData *DeviceIteminfo::getDevRemoteChannel(int) { return nullptr; }
void DeviceIteminfo::queryChName(bool) {}
void DeviceIteminfo::querydevchinfo(QJsonObject, bool) {}
void DeviceIteminfo::analyzeinformation(QJsonObject, int) {}
void DeviceIteminfo::analyzeAIconfig(QJsonObject, int) {}
void DeviceIteminfo::analyzeChnNameInfo(QJsonObject, int) {}
void DeviceIteminfo::SetChnNameInfo(QJsonObject, int) {}
void DeviceIteminfo::analyzeSwitchDevTime(QJsonObject, int) {}
void DeviceIteminfo::SetDevChInfo(QJsonObject) {}
void DeviceIteminfo::analyzeSetPasswordRes(QJsonObject, int) {}
void DeviceIteminfo::upgradeDev(bool)
{
    m_upgrade.setAutoCheck(false);
    ++m_upgradeChecks;
}
bool DeviceIteminfo::ishasUpgrade() { return false; }
void DeviceIteminfo::recvUpgradeInfo(QJsonObject) {}
void DeviceIteminfo::upgradeDevice(bool) {}
void DeviceIteminfo::ApiHttpUpgradeDevice() {}
void DeviceIteminfo::checkUpgradeDevice() {}
void DeviceIteminfo::analyzehttpUpgrade(int, QJsonObject, int) {}
bool DeviceIteminfo::isSupportHttpUpgrade() const { return SupportHttpUpgrade; }
bool DeviceIteminfo::isSupportFtpUpgrade() const { return SupportFtpUpgrade; }
bool DeviceIteminfo::sendFaceParam(const char *, int) { return false; }
void DeviceIteminfo::UsbQueryCallBack(const char *, int, void *) {}
void DeviceIteminfo::UsbSetCallBack(bool, const char *, int, void *) {}
void DeviceIteminfo::getQjpush() {}
void DeviceIteminfo::HttpCallBackOnvifAbilities(const char *, void *) {}
void DeviceIteminfo::queryOnvifLightConfig(void (*)(const char *, void *), void *) {}
void DeviceIteminfo::setOnvifLightParam(QJsonObject, void (*)(const char *, void *), void *) {}
void DeviceIteminfo::queryDevStatusReq() {}
void DeviceIteminfo::updateDevLoginStatus(QJsonObject) {}
void DeviceIteminfo::updateGroupParamReq(QJsonObject) {}
void DeviceIteminfo::recHttpResp(int, QJsonObject, int) {}
void DeviceIteminfo::recHttpRespWithParam(int, QJsonObject, int, qlonglong) {}
void DeviceIteminfo::recvStopHttpClientOnvifParam(QJsonObject) {}
void DeviceIteminfo::addHddAlarm(QJsonObject) {}
void DeviceIteminfo::recvFtpUpgradeInfo(QJsonObject) {}

// Login reply readers, follow-up queries and the remaining pump cases.
bool DeviceIteminfo::getDevRemoteRights(DevRemoteRights &) const { return false; }
bool DeviceIteminfo::IsDefaultPwd() const { return false; }
void DeviceIteminfo::getOnvifLoginparam() {}
void DeviceIteminfo::getCustomerName() {}
void DeviceIteminfo::getSwitchDevTime() {}
bool DeviceIteminfo::isConflict(const QString &) { return false; }
void DeviceIteminfo::onFaceMessage(QEvent *) {}
void DeviceIteminfo::onRemoteTest(QEvent *) {}
void DeviceIteminfo::hddAlarmNotice(int) {}
void DeviceIteminfo::hddAlarmDeviceNotice() {}
void DeviceIteminfo::updateTreeOnline(bool) {}
void DeviceIteminfo::updateChNameByDev() {}
void DeviceIteminfo::setChname(QList<bvChannelData *>) {}
void DeviceIteminfo::afterLoginQueries() {}
