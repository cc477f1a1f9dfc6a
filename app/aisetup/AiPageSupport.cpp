#include "aisetup/AiPageSupport.h"

#include "devices/DeviceIteminfo.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QTimer>

#include <algorithm>

namespace aisetup {

QList<DeviceIteminfo *> devicesById(const DeviceSource &source, BvEquipmentModel *registry)
{
    QList<DeviceIteminfo *> devices = source ? source() : registry ? registry->devices() : QList<DeviceIteminfo *>();
    devices.removeAll(nullptr);
    std::sort(devices.begin(), devices.end(), [](DeviceIteminfo *a, DeviceIteminfo *b) { return a->ID < b->ID; });
    return devices;
}

DeviceIteminfo *deviceWithId(const QList<DeviceIteminfo *> &devices, quint64 id)
{
    for (DeviceIteminfo *d : devices)
        if (quint64(d->ID) == id)
            return d;
    return nullptr;
}

void startModalWait(QPointer<WaitingDialog> &slot, QTimer &guard, QWidget *parent)
{
    if (slot)
        return;
    guard.start();
    auto *wait = new WaitingDialog(parent, 1);
    slot = wait;
    wait->Start();
    wait->exec();
}

void stopModalWait(QPointer<WaitingDialog> &slot, QTimer &guard)
{
    if (!slot)
        return;
    guard.stop();
    WaitingDialog *wait = slot;
    slot = nullptr;
    wait->Stop();
    wait->dismiss();
}

}  // namespace aisetup
