#pragma once
// Which firmware check a device gets and how it is sent: the automatic one after login (the
// HTTP kind by SDK command 615, or the FTP kind over a remote-test session) and the manual
// one, which repeats the kind the automatic check chose. The upgrade state itself is the
// device object's bvUpgrade.
#include <QJsonObject>
#include <QString>

class DeviceIteminfo;

namespace bvUpgradeCheck {

// Returns the remote-test session of an FTP check, else null.
void *autoCheckFtpUpgrade(DeviceIteminfo *device);
// Nothing is sent while the device is logged out.
void upgradeDev(DeviceIteminfo *device, void **session);
// Opens the remote-test session of an FTP check (null when the device is logged out or it
// was refused).
void *startFtpCheck(DeviceIteminfo *device);
void closeSession(DeviceIteminfo *device, void **session);
// {"msgType": "getFtpUpgradeInfo", "data": {"NewFtpUpgradeFile": "status" of the reply or 0}}.
QJsonObject createData(const QString &text);

}  // namespace bvUpgradeCheck
