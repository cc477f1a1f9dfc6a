#pragma once
// Small helpers of the device object's HTTP, upgrade, status and JSON-message parts over its
// services (DeviceObjectServices.h). SDK requests go through the parameter worker (bvDevWrap).
#include <QString>

class DeviceIteminfo;

namespace DevicePorts {

// Time-out of the device object's own HTTP API requests.
constexpr int kRequestTimeoutSec = 20;

// Single-device login mode (the services' hook, else the session's login type).
bool singleDeviceLogin();
// An edition flag of the settings (false without settings).
bool edition(int flag);
// A toast with a device's own text; nothing for an empty text.
void toast(const QString &text);
// A simple SDK command of a logged-in device through the parameter worker (its result event
// 1029 is not looked at); nothing while the device is logged out.
void postSimple(DeviceIteminfo *device, int mainType, int subType);

}  // namespace DevicePorts
