#pragma once
// The switch windows that the device list and the topology page open.
#include <QtGlobal>

class QWidget;

// Runs the remote settings dialog of the switch with this device ID modally; nothing happens
// when no configured device has the ID.
void openSwitchRemoteConfig(quint64 deviceId, QWidget *parent);
