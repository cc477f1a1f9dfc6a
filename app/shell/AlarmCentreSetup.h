#pragma once
// Puts the alarm centre into the running client: its hooks (tree, live windows, session,
// sounds), the service locator's distributor, and the device objects', tree's and registry's
// alarm hooks. Called once by createServices.
class QObject;
class DeviceIteminfo;
class QString;

namespace AlarmCentreSetup {

void install(QObject *serviceLocator);
// The urgent popup of the main window (tree mode) shows one more entry; false without it.
// A device that logs out ends its channels' alarm recordings, their rows completed; its
// downloads wait for its next login.
void stopAlarmRecordForLogout(DeviceIteminfo *dev);
bool urgentAlarm(const QString &time, const QString &deviceName, const QString &type, const QString &content);

}  // namespace AlarmCentreSetup
