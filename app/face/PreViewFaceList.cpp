#include "face/PreViewFaceList.h"

#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "model/bvNodeEnv.h"
#include "face/PreViewFaceListItem.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"

#include <QScrollBar>

PreViewFaceList::PreViewFaceList(QWidget *parent, FaceOperateObj *feed)
    : QListWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    init(feed);
    setContentsMargins(8, 0, 8, 0);
    setSpacing(8);
}

void PreViewFaceList::init(FaceOperateObj *feed)
{
    // The menu's entries (modify the person, add to a group, details, playback) open dialogs of
    // the face pages, which this client does not have: the items have no menu.
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        connect(tree, &bvTreeModel::removeFaceList, this, &PreViewFaceList::removeFaceListByDev);
    FaceOperateObj *client = feed ? feed : FaceOperateObj::shared();
    connect(client, &FaceOperateObj::previewFaceAlarm, this, &PreViewFaceList::receiveFaceAlarm);
    connect(this, &PreViewFaceList::mouseMoveinList, client, &FaceOperateObj::PauseFaceTimer);
    connect(this, &PreViewFaceList::mouseMoveoutList, client, &FaceOperateObj::RestartFaceTimer);
}

bool PreViewFaceList::isDevExist(const QJsonObject &alarm) const
{
    const quint64 id = PreViewFaceListItem::deviceIdOf(alarm);
    // Single-device login: only the login device's alarms are listed.
    if (DeviceObjectServices::settings().loginType() != 0) {
        DeviceIteminfo *login = NodeSession::get().loginDevice();
        return login && quint64(login->ID) == id;
    }
    for (DeviceIteminfo *d : DeviceObjectServices::registry().allDevices())
            if (d && quint64(d->ID) == id)
                return true;
    return false;
}

void PreViewFaceList::receiveFaceAlarm(const QJsonObject &alarm)
{
    if (!alarm.contains(QLatin1String("GrpId")) && !alarm.contains(QLatin1String("Id"))
        && alarm.value(QLatin1String("alarmType")).toString() == QLatin1String("FaceInfo"))
        return;  // a face without a comparison result
    if (!isDevExist(alarm))
        return;
    addFaceItem(new PreViewFaceListItem(alarm));
}

void PreViewFaceList::addFaceItem(PreViewFaceListItem *item)
{
    QScrollBar *bar = verticalScrollBar();
    const int v = bar->value();
    while (count() >= kMaxItems)
        removeRow(count() - 1);
    auto *entry = new QListWidgetItem;
    entry->setSizeHint(QSize(item->width(), item->height()));
    insertItem(0, entry);
    setItemWidget(entry, item);
    bar->setValue(v == 0 || v == bar->maximum() ? v : v + 1);
}

PreViewFaceListItem *PreViewFaceList::itemAt(int row) const
{
    QListWidgetItem *entry = item(row);
    return entry ? qobject_cast<PreViewFaceListItem *>(itemWidget(entry)) : nullptr;
}

void PreViewFaceList::removeFaceListByDev(DeviceIteminfo *device)
{
    emit mouseMoveinList();
    for (int row = 0; row < count();) {
        PreViewFaceListItem *w = itemAt(row);
        if (w && device && w->device() == device) {
            removeRow(row);
        } else {
            ++row;
        }
    }
    emit mouseMoveoutList();
}

void PreViewFaceList::removeRow(int row)
{
    QListWidgetItem *entry = item(row);
    // The view deletes the row's widget when it is taken off the row.
    removeItemWidget(entry);
    delete takeItem(row);
}

void PreViewFaceList::mouseMoveEvent(QMouseEvent *) {}
