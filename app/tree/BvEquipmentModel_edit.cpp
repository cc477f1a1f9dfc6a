// Changes of the device list: add, modify, delete one device or the checked ones, and the
// retry of deletions postponed while a parameter request of the device runs.
#include "tree/BvEquipmentModel.h"

#include "database/BvEquipmentTable.h"
#include "devices/DeviceIteminfo.h"
#include "tree/bvDelTreeModel.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"

namespace {

// The groups the tree collected with getAllGroupID, in ID order.
QList<quint64> collectedGroups(bvTreeModel *tree)
{
    // The keys of a QMap come out sorted; without a tree there is nothing to collect.
    return tree ? tree->m_groupIds.keys() : QList<quint64>();
}

bool isSwitchOrInactive(const DeviceIteminfo *d) { return d->DevType == 10 || d->DevType == 7; }

}  // namespace

// Takes ownership through enter. The device must already carry its final ID, name and group,
// because enter uses them as map keys.
void BvEquipmentModel::addDeviceInfo(DeviceIteminfo *device, bool loginNow)
{
    if (!device)
        return;
    if (loginNow)
        device->login(false, true, QString());
    beginResetModel();
    enter(device);
    endResetModel();
    m_bSortEnabled = true;
    sortList();
    emit addDev(device);
    opLog(LogAdd, device);
}

void BvEquipmentModel::ModifyDeviceInfo(int row, DeviceIteminfo *device)
{
    if (!device || row < 0 || row >= m_devList.size())
        return;
    if (m_hooks.stopAlarmActions)
        m_hooks.stopAlarmActions(device, true);
    // Logs out the object the row holds now, which may differ from the edited one passed in.
    m_devList.at(row)->logout(true);
    // When the database refuses the change, the lists and maps stay as they were and no reset is
    // announced.
    if (modifyDeviceSubFun(device) != 0)
        return;
    beginResetModel();
    DeviceIteminfo *old = m_devList.at(row);
    m_devList[row] = device;
    if (old != device) {
        // The edit came as another object: it takes the old one's place everywhere.
        const int at = m_allDevList.indexOf(old);
        if (at >= 0)
            m_allDevList[at] = device;
        device->setParent(this);
    }
    m_devMap.insert(quint64(device->ID), device);
    m_nameMap.insert(device->Name, quint64(device->ID));
    // Runs after the swap in m_allDevList, so the group search finds the new object and not the
    // old one.
    rebuildGroupEntry(device->GroupID);
    endResetModel();
    sortList();
}

int BvEquipmentModel::modifyDeviceSubFun(DeviceIteminfo *device)
{
    device->m_bLogined = false;
    device->login(true, true, QString());
    if (!BvEquipmentTable().modifyDevice(*device))
        return -1;
    // Logged only after the row is stored, so a failed change leaves no entry.
    opLog(LogModify, device);
    return 0;
}

// A given device takes precedence over the row. The order matters: IDs and groups are collected
// while the device is still registered, then it is logged out, its channels and groups leave the
// tree, and at last it is forgotten and its rows are deleted.
void BvEquipmentModel::deleteDeviceInfo(int row, QObject *target, DeviceIteminfo *device)
{
    bvTreeModel *tree = bvTreeServices::treeModel();
    // Emptied first because getAllGroupID collects into it, and groups left from an earlier
    // deletion would be deleted too.
    if (tree)
        tree->m_groupIds.clear();
    m_delGroupIds.clear();
    m_delChIds.clear();
    m_pDelPendingDev = nullptr;
    DeviceIteminfo *d = device ? device : m_devList.value(row, nullptr);
    // Compares pointers only until the device is known to be registered, so an object that has
    // left the registry is not deleted twice.
    if (!d || m_devMap.value(quint64(d->ID)) != d)
        return;
    // Tested before any side effect: a postponed device keeps its connection, channels and groups
    // until the retry.
    if (isBusyWithTask(d)) {
        m_pDelPendingDev = d;
        return;
    }
    const quint64 id = quint64(d->ID);
    emit delDevForVMSOpReq(id);
    if (tree) {
        tree->getAllGroupID(d->GroupID);
        m_delGroupIds = collectedGroups(tree);
    }
    QList<quint64> switchGroups;
    if (isSwitchOrInactive(d))
        switchGroups << d->GroupID;
    // Read before the logout, so the signal at the end rests on the state the device had when the
    // deletion began.
    const bool faceLoggedIn = d->SupportFaceOP && d->m_bLogined;
    if (m_hooks.stopAlarmActions)
        m_hooks.stopAlarmActions(d, false);
    if (m_hooks.clearSwitchEvents)
        m_hooks.clearSwitchEvents(d);
    d->logout(false);
    toast(1855);
    if (tree) {
        tree->updateChkchs(id);
        // Fills m_delChIds, which the group clean-up below and the database job both need.
        tree->delChnByDevID(id, m_delChIds);
        bvDelTreeModel::addDeletedChannels(tree->m_chLs);
        tree->delChnByGroupID(m_delChIds, m_delGroupIds);
        tree->Synctogroup(id);
        for (quint64 g : qAsConst(m_delGroupIds))
            tree->delGroup(g, false);
    }
    if (m_hooks.removeAlarmDev)
        m_hooks.removeAlarmDev(d);
    opLog(LogDelete, d);
    beginResetModel();
    // forget uses deleteLater, so d can still be passed to removeFaceList below; it must not be
    // kept beyond this call.
    forget(d);
    endResetModel();
    // The job keeps the channel rows for the log and local playback pages in its transaction.
    BvEquipmentTable().deleteDevice(id, m_delGroupIds, m_delChIds, target, switchGroups);
    if (tree) {
        emit tree->UpdataConfig();
        if (faceLoggedIn)
            emit tree->removeFaceList(d);
    }
    analyseDataChange();
}

void BvEquipmentModel::deletepartInfo(QObject *target)
{
    bvTreeModel *tree = bvTreeServices::treeModel();
    if (tree)
        tree->m_groupIds.clear();
    m_deldev.clear();
    m_ExecuTaskDev.clear();
    m_delGroupIds.clear();
    m_delChIds.clear();
    QList<quint64> switchGroups;
    beginResetModel();
    // Loops over a copy, because forget removes entries from m_devList on the way.
    const QList<DeviceIteminfo *> rows = m_devList;
    for (DeviceIteminfo *d : rows) {
        if (d->m_nCheckState != Qt::Checked)
            continue;
        if (isSwitchOrInactive(d))
            switchGroups << d->GroupID;
        // A postponed device stays on the face pages: only the deleted ones leave them.
        if (isBusyWithTask(d)) {
            // With three devices checked and one of them busy, its ID lands here and the other two
            // in m_deldev.
            m_ExecuTaskDev << quint64(d->ID);
            continue;
        }
        // Sent before the logout, while m_bLogined still tells whether the device was logged in.
        if (tree && d->SupportFaceOP && d->m_bLogined)
            emit tree->removeFaceList(d);
        const quint64 id = quint64(d->ID);
        m_deldev << id;
        emit delDevForVMSOpReq(id);
        if (tree)
            tree->getAllGroupID(d->GroupID);
        if (m_hooks.stopAlarmActions)
            m_hooks.stopAlarmActions(d, false);
        if (m_hooks.clearSwitchEvents)
            m_hooks.clearSwitchEvents(d);
        d->logout(false);
        opLog(LogDelete, d);
        if (tree) {
            tree->updateChkchs(id);
            tree->delChnByDevID(id, m_delChIds);
            bvDelTreeModel::addDeletedChannels(tree->m_chLs);
            tree->Synctogroup(id);
        }
        if (m_hooks.removeAlarmDev)
            m_hooks.removeAlarmDev(d);
        forget(d);
    }
    endResetModel();
    // Groups and rows of all deleted devices go in one step with one message. If every checked
    // device was busy, nothing is written and no message appears.
    if (!m_deldev.isEmpty()) {
        m_delGroupIds = collectedGroups(tree);
        if (tree) {
            tree->delChnByGroupID(m_delChIds, m_delGroupIds);
            for (quint64 g : qAsConst(m_delGroupIds))
                tree->delGroup(g, false);
        }
        BvEquipmentTable().deleteDevices(m_delGroupIds, m_deldev, m_delChIds, target, switchGroups);
        if (tree)
            emit tree->UpdataConfig();
        toast(1855);
    }
    analyseDataChange();
}

void BvEquipmentModel::retryPostponedDeletion(QObject *target)
{
    // The pointer is passed by value, so deleteDeviceInfo may clear the member and set it again if
    // the device is still busy. The checked deletion goes by the check marks again; the stored IDs
    // only tell that one is waiting.
    if (m_pDelPendingDev)
        deleteDeviceInfo(0, target, m_pDelPendingDev);
    else if (!m_ExecuTaskDev.isEmpty())
        deletepartInfo(target);
    else
        return;
    SetDeviceInfo(0);
}

void BvEquipmentModel::UpdateNumAndDevTypeRes(DeviceIteminfo *resdev, bool update)
{
    SetDeviceInfo(0);
    // An answer from a device that has left the registry or been replaced is not stored.
    if (update && resdev && m_devMap.value(quint64(resdev->ID)) == resdev)
        BvEquipmentTable().modifyDevice(*resdev, nullptr);
}
