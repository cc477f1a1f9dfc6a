#pragma once
// What the AI set-up hosts share: their device list (the ones handed to them, else the
// registry's, by ID) and their modal waiting indicator, one at a time, with its guard timer.
#include <QList>
#include <QPointer>

#include <functional>

class BvEquipmentModel;
class DeviceIteminfo;
class QTimer;
class QWidget;
class WaitingDialog;

namespace aisetup {

using DeviceSource = std::function<QList<DeviceIteminfo *>()>;

// The devices of `source` when given, else of the registry, without nulls, ordered by ID.
QList<DeviceIteminfo *> devicesById(const DeviceSource &source, BvEquipmentModel *registry);
DeviceIteminfo *deviceWithId(const QList<DeviceIteminfo *> &devices, quint64 id);

// Opens the modal waiting indicator over `parent` unless `slot` holds one, and starts the guard;
// returns when the indicator is closed (by stopModalWait from a reply, a failure or the guard).
void startModalWait(QPointer<WaitingDialog> &slot, QTimer &guard, QWidget *parent);
void stopModalWait(QPointer<WaitingDialog> &slot, QTimer &guard);

}  // namespace aisetup
