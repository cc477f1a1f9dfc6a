#include "aisetup/AiPageSupport.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvGroupData.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QListWidget>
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

void addDeviceRows(QListWidget *list, const QList<DeviceIteminfo *> &devices, bvTreeModel *tree, bool update)
{
    for (DeviceIteminfo *d : devices) {
        if (!d->SupportFaceOP || d->m_IsHttps == 2 || d->isIPCDevice())
            continue;
        const bool online = !update || d->isOnlineDev();
        auto *item = new QListWidgetItem(d->Name, nullptr, online ? int(d->ID) : 0);
        item->setData(Qt::UserRole, quint64(d->ID));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 30));
        if (bvGroupData *group = tree ? tree->getGroupByGrpID(d->GroupID) : nullptr)
            item->setIcon(group->icon(online ? 364 : 379));
        list->addItem(item);
    }
}

int rowOfDevice(const QListWidget *list, quint64 id)
{
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->data(Qt::UserRole).toULongLong() == id)
            return r;
    return -1;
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
