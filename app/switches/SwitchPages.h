#pragma once
// The pages of one PoE switch that the topology page (and the device list) open: each takes the
// switch's device ID and the widget to open over, looks the switch up itself and shows on screen
// when it cannot open. Pages that are not built yet say so on screen. GUI thread.
#include <QtGlobal>

#include <functional>

class BvDevUpgradeWidget;
class QWidget;

// Port status and statistics of the switch.
void openSwitchDeviceStatus(quint64 deviceId, QWidget *parent);
// The switch's remote settings dialog.
void openSwitchRemoteConfig(quint64 deviceId, QWidget *parent);
// The batch upgrade of the devices behind the switch's ports.
void openSwitchUpgrade(quint64 deviceId, QWidget *parent);
// After the upgrade dialog's frame closed, before the dialog goes: with devices still upgrading
// the question says whether they go on (true) or stop with the dialog.
void closeSwitchUpgrade(BvDevUpgradeWidget *content);
std::function<bool(int running)> &switchUpgradeCloseQuestion();
// The switch's details: PoE budget, front panel and port peers.
void openSwitchDetails(quint64 deviceId, QWidget *parent);
