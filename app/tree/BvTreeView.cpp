#include "tree/BvTreeView.h"

#include "base/ResFun.h"
#include "model/bvItemData.h"
#include "tree/bvTreeModel.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>

BvTreeView::BvTreeView(QWidget *parent) : QTreeView(parent)
{
    setAnimated(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHeaderHidden(true);
    // Every row is one line with its icon. Without this, scrolling by pixels made the view ask
    // the delegate for the height of every expanded row: with 1,000 devices of 64 channels
    // expanded, that took 350-550 ms of the GUI thread.
    setUniformRowHeights(true);
}

bool BvTreeView::isDevice(const QModelIndex &index) const
{
    return index.model() && index.parent().isValid() && !index.parent().parent().isValid();
}

QByteArray BvTreeView::dragPayload(qint32 kind, quint64 id)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kind << qint64(id);
    return bytes;
}

bool BvTreeView::readDragPayload(const QMimeData *mime, const QObject *dragSource, qint32 *kind, quint64 *id)
{
    if (!mime || !dragSource || !mime->hasFormat(dragFormat()))
        return false;
    const QByteArray bytes = mime->data(dragFormat());
    if (bytes.size() != 12)
        return false;
    QDataStream in(bytes);
    qint32 k = 0;
    qint64 v = 0;
    in >> k >> v;
    if (k != kDragDevice && k != kDragChannel)
        return false;
    if (kind)
        *kind = k;
    if (id)
        *id = quint64(v);
    return true;
}

void BvTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStart = event->pos();
    QTreeView::mousePressEvent(event);
}

void BvTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton)
        && (event->pos() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex index = indexAt(m_dragStart);
        if (index.isValid() && index.parent().isValid()) {
            if (isDevice(index)) {
                if (m_deviceDrag)
                    startNodeDrag(index, kDragDevice);
            } else if (m_channelDrag) {
                startNodeDrag(index, kDragChannel);
            }
        }
    }
    QTreeView::mouseMoveEvent(event);
}

void BvTreeView::startNodeDrag(const QModelIndex &viewIndex, qint32 kind)
{
    const QModelIndex src = m_proxy ? m_proxy->mapToSource(viewIndex) : viewIndex;
    const bvItemData *node = bvTreeModel::objectPointFromIndex(src);
    if (!node)
        return;
    auto *mime = new QMimeData;
    mime->setData(dragFormat(), dragPayload(kind, node->m_id));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The theme keeps this picture as a 16 x 16 PNG; the device picture is enlarged to width 20
    // (an icon's pixmap() would never scale it up).
    QPixmap pic = QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("model/ch_online"), true, QStringLiteral("svg")))
                      .scaledToWidth(20);
    if (kind == kDragChannel)
        pic = pic.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    drag->setPixmap(pic);
    runDrag(drag);
}

void BvTreeView::runDrag(QDrag *drag)
{
    drag->exec(Qt::MoveAction);
}
