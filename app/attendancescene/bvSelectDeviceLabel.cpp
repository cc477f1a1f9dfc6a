/*
 * Menu clicks and automatic picks of a device both pass through announce(), which stores it and
 * emits setCurDevice. Construction only fills the menu; the first automatic pick comes with
 * setFirstDevice() or with a change signalled by the registry or the tree. Both of these are held
 * weakly and tested before use, so the label also works without them.
 */
#include "attendancescene/bvSelectDeviceLabel.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvGroupData.h"
#include "settings/BvAppSettings.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QAction>
#include <QMouseEvent>

#include <algorithm>

bvSelectDeviceLabel::bvSelectDeviceLabel(QWidget *parent, BvEquipmentModel *registry, bvTreeModel *tree)
    : QLabel(parent), m_registry(registry), m_tree(tree)
{
    init();
}

void bvSelectDeviceLabel::init()
{
    m_pMenu = new bvPopMenuWidget(this);
    const BvAppSettings *s = BvAppSettings::instance();
    m_pMenu->setStyleSheet(s && s->isEdition(67) ? QStringLiteral("background-color:#FFFFFF;font-size: 20px;")
                                                 : QStringLiteral("background-color:#2b3741;font-size: 20px;"));
    if (m_registry)
        connect(m_registry, &BvEquipmentModel::devConnectStatusChange, this, &bvSelectDeviceLabel::updataDevLogin);
    if (m_tree)
        connect(m_tree, &bvTreeModel::UpdataConfig, this, &bvSelectDeviceLabel::updataDevLogin);
    fill();
}

void bvSelectDeviceLabel::fill()
{
    // The entries are created below without a parent, so this method deletes them itself; the list
    // is taken first because clear() empties the menu.
    const QList<QAction *> old = m_pMenu->actions();
    m_pMenu->clear();
    qDeleteAll(old);
    QList<DeviceIteminfo *> devices = m_registry ? m_registry->devices() : QList<DeviceIteminfo *>();
    // The sort dereferences its elements, so nulls go first. Order by ID makes the fallback of
    // setFirstDevice() the listed device with the lowest ID.
    devices.removeAll(nullptr);
    std::sort(devices.begin(), devices.end(), [](DeviceIteminfo *a, DeviceIteminfo *b) { return a->ID < b->ID; });
    for (DeviceIteminfo *d : devices) {
        if (!d->SupportFaceOP || d->m_faceGroupMap.isEmpty() || !d->isOnlineDev())
            continue;
        QIcon icon;
        if (bvGroupData *g = m_tree ? m_tree->getGroupByGrpID(quint64(d->GroupID)) : nullptr)
            icon = g->icon(361);
        auto *a = new QAction(icon, d->Name, nullptr);
        a->setData(QVariant::fromValue<quint64>(quint64(d->ID)));
        connect(a, &QAction::triggered, this, &bvSelectDeviceLabel::actionTriggered);
        m_pMenu->addAction(a);
    }
}

void bvSelectDeviceLabel::announce(DeviceIteminfo *dev)
{
    m_pCurDevice = dev;
    emit setCurDevice(dev);
}

void bvSelectDeviceLabel::setFirstDevice()
{
    const BvAppSettings *s = BvAppSettings::instance();
    const qulonglong id = s ? s->sceneAttendanceDevice.value() : ~qulonglong(0);
    // All bits set means no remembered device. A remembered one is announced whenever the registry
    // finds it, even if fill() left it out of the menu.
    if (id != ~qulonglong(0) && m_registry)
        if (DeviceIteminfo *d = m_registry->getDevItemByID(id)) {
            announce(d);
            return;
        }
    const QList<QAction *> entries = m_pMenu->actions();
    if (!entries.isEmpty())
        entries.first()->trigger();
    else
        emit setCurDevice(nullptr);
}

void bvSelectDeviceLabel::actionTriggered()
{
    auto *a = qobject_cast<QAction *>(sender());
    if (!a || !m_registry)
        return;
    // The ID is looked up afresh, so an entry whose device the registry no longer finds does
    // nothing.
    if (DeviceIteminfo *d = m_registry->getDevItemByID(a->data().value<quint64>()))
        announce(d);
}

void bvSelectDeviceLabel::updataDevLogin()
{
    // The menu must be rebuilt first, as the fallback triggers its first entry.
    fill();
    setFirstDevice();
    emit setCurDevStatus();
}

void bvSelectDeviceLabel::enterEvent(QEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void bvSelectDeviceLabel::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QLabel::leaveEvent(event);
}

void bvSelectDeviceLabel::mousePressEvent(QMouseEvent *event)
{
    // Opens at the label's top right corner, in screen coordinates.
    m_pMenu->move(mapToGlobal(QPoint(0, 0)) + QPoint(width(), 0));
    m_pMenu->show();
    QLabel::mousePressEvent(event);
}
