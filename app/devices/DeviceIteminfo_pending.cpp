// Empty bodies of device-object methods whose files have not landed yet, so that everything
// links meanwhile. Whoever writes one of them in its own file removes it from here.
#include "devices/DeviceIteminfo.h"

// Login reply readers, follow-up queries and the remaining pump cases.
bool DeviceIteminfo::getDevRemoteRights(DevRemoteRights &) const { return false; }
void DeviceIteminfo::getOnvifLoginparam() {}
void DeviceIteminfo::getCustomerName() {}
void DeviceIteminfo::getSwitchDevTime() {}
void DeviceIteminfo::onFaceMessage(QEvent *) {}
void DeviceIteminfo::onRemoteTest(QEvent *) {}
void DeviceIteminfo::hddAlarmNotice(int) {}
void DeviceIteminfo::hddAlarmDeviceNotice() {}
void DeviceIteminfo::updateTreeOnline(bool) {}
void DeviceIteminfo::afterLoginQueries() {}
