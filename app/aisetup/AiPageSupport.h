#pragma once
// What the AI set-up hosts share: their device list (the ones handed to them, else the
// registry's, by ID) and their modal waiting indicator, one at a time, with its guard timer.
#include <QList>
#include <QPointer>

#include <functional>

class BvEquipmentModel;
class DeviceIteminfo;
class QListWidget;
class QTimer;
class bvTreeModel;
class QWidget;
class WaitingDialog;

namespace aisetup {

using DeviceSource = std::function<QList<DeviceIteminfo *>()>;

// The devices of `source` when given, else of the registry, without nulls, ordered by ID.
QList<DeviceIteminfo *> devicesById(const DeviceSource &source, BvEquipmentModel *registry);
DeviceIteminfo *deviceWithId(const QList<DeviceIteminfo *> &devices, quint64 id);

// Adds a row per device that offers the AI pages (face operations, not an HTTPS-only or IPC
// device): its name, its group's icon, the device ID under Qt::UserRole and, as the item's type,
// the ID while it is online (0 otherwise; with `update` false every row counts as online).
void addDeviceRows(QListWidget *list, const QList<DeviceIteminfo *> &devices, bvTreeModel *tree, bool update);
// The row of the device with that ID; -1 when the list has none.
int rowOfDevice(const QListWidget *list, quint64 id);

// Opens the modal waiting indicator over `parent` unless `slot` holds one, and starts the guard;
// returns when the indicator is closed (by stopModalWait from a reply, a failure or the guard).
void startModalWait(QPointer<WaitingDialog> &slot, QTimer &guard, QWidget *parent);
void stopModalWait(QPointer<WaitingDialog> &slot, QTimer &guard);

}  // namespace aisetup
