#include "face/PreViewFaceList.h"

#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "model/bvNodeEnv.h"
#include "face/PreViewFaceListItem.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"

#include "base/XmlLanguage.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

void listToast(int textId)
{
    if (FaceOperateObj::toastHook())
        FaceOperateObj::toastHook()(textId);
    else
        Msg().setMsg(LoadStringFromID(textId), 0, false);
}

}  // namespace

PreViewFaceList::MenuActions &PreViewFaceList::menuActions()
{
    static MenuActions actions;
    return actions;
}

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
    m_menu = new bvPopMenuWidget(this);
    const int texts[4] = {1010, 767, 1011, 927};
    for (int i = 0; i < 4; ++i) {
        m_actions[i] = new QAction(LoadStringFromID(texts[i]), this);
        m_menu->addAction(m_actions[i]);
    }
    connect(m_menu, &QMenu::aboutToHide, this, &PreViewFaceList::menuClosed);
    connect(m_actions[ModifyAction], &QAction::triggered, this, &PreViewFaceList::slotModifyInfo);
    connect(m_actions[AddAction], &QAction::triggered, this, &PreViewFaceList::slotAdd);
    connect(m_actions[ShowAction], &QAction::triggered, this, &PreViewFaceList::slotShowInfo);
    connect(m_actions[PlaybackAction], &QAction::triggered, this, &PreViewFaceList::slotPlayback);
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

void PreViewFaceList::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    QListWidgetItem *entry = QListWidget::itemAt(event->pos());
    if (event->button() == Qt::RightButton && m_curItem)
        emit mouseMoveinList();
    if (!entry)
        return;
    auto *w = qobject_cast<PreViewFaceListItem *>(itemWidget(entry));
    if (!w)
        return;
    m_curItem = w;
    if (w->device() && event->button() != Qt::LeftButton)
        m_curAlarm = w->getObj();
}

bool PreViewFaceList::prepareMenu()
{
    if (!m_curItem || m_curAlarm.isEmpty())
        return false;
    const MenuActions &a = menuActions();
    const int kind = m_curItem->kind();
    m_actions[ModifyAction]->setVisible(kind == PreViewFaceListItem::FaceMatched && bool(a.modify));
    m_actions[AddAction]->setVisible(kind == PreViewFaceListItem::FaceUnmatched && bool(a.addToGroup));
    m_actions[ShowAction]->setVisible(bool(a.showInfo));
    m_actions[PlaybackAction]->setVisible(bool(a.playback));
    for (QAction *x : m_actions)
        if (x->isVisible())
            return true;
    return false;
}

void PreViewFaceList::contextMenuEvent(QContextMenuEvent *event)
{
    QListWidget::contextMenuEvent(event);
    if (!prepareMenu()) {
        emit mouseMoveoutList();
        return;
    }
    m_menu->exec(QCursor::pos());
}

void PreViewFaceList::menuClosed()
{
    // Closed without a choice: the feed goes on; a chosen action resumes it when it is done.
    if (!m_menu->activeAction())
        emit mouseMoveoutList();
}

DeviceIteminfo *PreViewFaceList::actingDevice()
{
    DeviceIteminfo *dev = m_curItem ? m_curItem->device() : nullptr;
    if (!dev)
        listToast(61);
    return dev;
}

bool PreViewFaceList::mayChange()
{
    const MenuActions &a = menuActions();
    if (a.mayChangeFaces && !a.mayChangeFaces()) {
        listToast(183);
        return false;
    }
    return true;
}

void PreViewFaceList::slotModifyInfo()
{
    const QJsonObject alarm = m_curAlarm;
    if (DeviceIteminfo *dev = actingDevice())
        if (menuActions().modify && mayChange())
            menuActions().modify(dev, alarm);
    emit mouseMoveoutList();
}

void PreViewFaceList::slotShowInfo()
{
    const QJsonObject alarm = m_curAlarm;
    DeviceIteminfo *dev = actingDevice();
    if (dev && menuActions().showInfo) {
        const int kind = m_curItem->kind();
        menuActions().showInfo(dev, alarm, kind == PreViewFaceListItem::SnappedObject ? 3 : 2,
                               kind == PreViewFaceListItem::FaceMatched);
    }
    emit mouseMoveoutList();
}

void PreViewFaceList::slotAdd()
{
    const QJsonObject alarm = m_curAlarm;
    if (DeviceIteminfo *dev = actingDevice())
        if (menuActions().addToGroup && mayChange())
            menuActions().addToGroup(dev, alarm);
    emit mouseMoveoutList();
}

void PreViewFaceList::slotPlayback()
{
    const QJsonObject alarm = m_curAlarm;
    if (DeviceIteminfo *dev = actingDevice())
        if (menuActions().playback)
            menuActions().playback(dev, alarm);
    emit mouseMoveoutList();
}
