#include "aisearch/BvFaceDevWidget.h"

#include "base/ResFun.h"
#include "devices/DeviceIteminfo.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/layouts/BvFlowlayout.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

BvFaceDevItem::BvFaceDevItem(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BvFaceDevItem"));
    resize(165, 127);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);
    m_pLabPic = new QLabel(this);
    m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
    m_pLabPic->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_pLabPic->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("faceID/face_dev"), true)));
    m_pLabName = new QLabel(this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pLabName->setMinimumHeight(20);
    m_pLabName->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pLabPic);
    layout->addWidget(m_pLabName);
}

void BvFaceDevItem::setDevName(const QString &name) { m_pLabName->setText(name); }

QString BvFaceDevItem::devName() const { return m_pLabName->text(); }

BvFaceDevWidget::BvFaceDevWidget(BvEquipmentModel *registry, QWidget *parent) : QFrame(parent), m_registry(registry)
{
    m_pFlowLayout = new BvFlowlayout(this, 22, 18, 18);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

BvFaceDevItem *BvFaceDevWidget::addTile(quint64 id, const QString &name)
{
    auto *tile = new BvFaceDevItem(this);
    tile->setDevName(name);
    tile->installEventFilter(this);
    m_mapItemDev.insert(tile, id);
    m_pFlowLayout->addWidget(tile);
    return tile;
}

BvFaceDevItem *BvFaceDevWidget::tileOf(quint64 id) const
{
    for (auto i = m_mapItemDev.cbegin(); i != m_mapItemDev.cend(); ++i)
        if (i.value() == id)
            return i.key();
    return nullptr;
}

void BvFaceDevWidget::OnAddDevsForFaceID()
{
    if (!m_registry)
        return;
    for (DeviceIteminfo *d : m_registry->getSupportFaceOPDev())
        addTile(quint64(d->ID), d->Name)->setEnabled(d->isOnlineDev());
}

void BvFaceDevWidget::OnAddDevsForLogSearch()
{
    if (!m_registry)
        return;
    for (DeviceIteminfo *d : m_registry->getSupportRemoteLogOPDev())
        addTile(quint64(d->ID), d->Name)->setEnabled(d->isOnlineDev());
}

void BvFaceDevWidget::OnDevConnectStatusChange(quint64 id)
{
    DeviceIteminfo *d = m_registry ? m_registry->getDevItemByID(id) : nullptr;
    if (!d)
        return;
    BvFaceDevItem *tile = tileOf(id);
    if (!tile) {
        if (d->SupportFaceOP && d->isOnlineDev())
            addTile(id, d->Name);
        return;
    }
    if (!d->isOnlineDev())
        tile->setEnabled(false);
    else if (d->SupportFaceOP)
        tile->setEnabled(true);
    else
        delWidgetForDevDel(id);
}

void BvFaceDevWidget::delWidgetForDevDel(quint64 id)
{
    BvFaceDevItem *tile = tileOf(id);
    if (!tile)
        return;
    m_pFlowLayout->removeWidget(tile);
    m_mapItemDev.remove(tile);
    delete tile;
}

bool BvFaceDevWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto *tile = qobject_cast<BvFaceDevItem *>(watched);
        if (tile && tile->isEnabled() && m_mapItemDev.contains(tile))
            emit openFaceIDOPReq(m_mapItemDev.value(tile));
    }
    return QFrame::eventFilter(watched, event);
}
