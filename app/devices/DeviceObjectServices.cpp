#include "devices/DeviceObjectServices.h"

#include "settings/BvAppSettings.h"

#include <QWidget>

namespace {

DeviceServicesNeutral &neutral()
{
    static DeviceServicesNeutral answers;
    return answers;
}

DeviceSettingsPort *s_settings = nullptr;
DeviceShellPort *s_shell = nullptr;
DeviceLiveViewPort *s_liveView = nullptr;
DeviceAlarmPort *s_alarms = nullptr;
DeviceFacePort *s_faces = nullptr;
DeviceRegistryPort *s_registry = nullptr;

}  // namespace

DeviceSettingsPort &DeviceObjectServices::settings() { return s_settings ? *s_settings : neutral(); }
DeviceShellPort &DeviceObjectServices::shell() { return s_shell ? *s_shell : neutral(); }
DeviceLiveViewPort &DeviceObjectServices::liveView() { return s_liveView ? *s_liveView : neutral(); }
DeviceAlarmPort &DeviceObjectServices::alarms() { return s_alarms ? *s_alarms : neutral(); }
DeviceFacePort &DeviceObjectServices::faces() { return s_faces ? *s_faces : neutral(); }
DeviceRegistryPort &DeviceObjectServices::registry() { return s_registry ? *s_registry : neutral(); }

void DeviceObjectServices::install(DeviceSettingsPort *port) { s_settings = port; }
void DeviceObjectServices::install(DeviceShellPort *port) { s_shell = port; }
void DeviceObjectServices::install(DeviceLiveViewPort *port) { s_liveView = port; }
void DeviceObjectServices::install(DeviceAlarmPort *port) { s_alarms = port; }
void DeviceObjectServices::install(DeviceFacePort *port) { s_faces = port; }
void DeviceObjectServices::install(DeviceRegistryPort *port) { s_registry = port; }
bool DeviceObjectServices::settingsInstalled() { return s_settings != nullptr; }

QStringList DeviceObjectServices::notInstalled()
{
    QStringList out;
    if (!s_settings)
        out << QStringLiteral("settings");
    if (!s_shell)
        out << QStringLiteral("shell");
    if (!s_liveView)
        out << QStringLiteral("liveView");
    if (!s_alarms)
        out << QStringLiteral("alarms");
    if (!s_faces)
        out << QStringLiteral("faces");
    if (!s_registry)
        out << QStringLiteral("registry");
    return out;
}

QString DeviceServicesNeutral::channelName(int chNo, int) { return QStringLiteral("CH%1").arg(chNo + 1); }
QString DeviceServicesNeutral::factoryPassword() { return BvAppSettings::defaultDeviceFactoryPassword(); }
QStringList DeviceServicesNeutral::p2pTypeNames() { return BvAppSettings::defaultDeviceP2pTypes(); }
QStringList DeviceServicesNeutral::vendorTypeNames() { return BvAppSettings::defaultDeviceVendorTypes(); }


void DeviceServicesNeutral::endWaiting(QWidget *dialog)
{
    if (!dialog)
        return;
    dialog->hide();
    dialog->deleteLater();
}
