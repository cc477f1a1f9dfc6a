#pragma once
// The login dialog's device page reaches the single-device-login device objects, the
// direct-login history and the device password flows of device management through the hooks
// installed here, before the login step of start-up.
class QObject;

namespace DeviceLoginSetup {
// Makes the history (a child of owner) and installs the hooks; a second call reuses them.
void install(QObject *owner);
}
