/*
 * Draws the curve between two linked nodes and, once setAnimation is called, a triangle that
 * climbs beside it. The timer moves the triangle's height and asks for a repaint; paint only reads
 * that state. End points are expected with the start above the end.
 */
#include "topology/bvLineItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

bvLineItem::bvLineItem(QPoint start, QPoint end, QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , m_start(start)
    , m_end(end)
{
    m_rect = rectOf(start, end);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(50);
    connect(m_pTimer, &QTimer::timeout, this, &bvLineItem::paintAnimation);
}

QRectF bvLineItem::rectOf(QPoint start, QPoint end)
{
    // A vertical link would have no width, so it gets 10 on each side: (100,40) to (100,90) gives
    // x 90, y 40, width 20, height 50. The margins of boundingRect then cover the triangle, which
    // reaches 10 sideways and 10 below its tip.
    const int x1 = start.x(), x2 = end.x();
    return x1 == x2 ? QRectF(x1 - 10, start.y(), 20, end.y() - start.y())
                    : QRectF(qMin(x1, x2), start.y(), qAbs(x2 - x1), end.y() - start.y());
}

void bvLineItem::setLine(QPoint start, QPoint end)
{
    if (start == m_start && end == m_end)
        return;
    // Must run before m_rect changes, because the scene still indexes the item by its old bounds.
    prepareGeometryChange();
    m_start = start;
    m_end = end;
    m_rect = rectOf(start, end);
    update();
}

void bvLineItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) { event->accept(); }

void bvLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const int m = (m_start.y() + m_end.y()) / 2;
    QPainterPath path(m_start);
    // Both control points sit at half height, so the curve leaves and arrives vertically.
    path.cubicTo(QPointF(m_start.x(), m), QPointF(m_end.x(), m), m_end);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(110, 149, 250), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    if (m_bAnimate) {
        painter->setBrush(QColor(0, 180, 0));
        painter->setPen(QPen(QColor(0, 180, 0), 1));
        const QPoint tri[3] = {{m_start.x(), m_nAnimY}, {m_start.x() - 10, m_nAnimY + 10}, {m_start.x() + 10, m_nAnimY + 10}};
        painter->drawPolygon(tri, 3, Qt::OddEvenFill);
    }
}

void bvLineItem::setAnimation()
{
    m_bAnimate = true;
    m_nAnimY = m_end.y();
    m_pTimer->start();
}

void bvLineItem::paintAnimation()
{
    m_nAnimY -= 2;
    // From 40 to 90 the tip goes 90, 88, down to 40; the next value, 38, is replaced by 90 before
    // it is painted.
    if (m_nAnimY < m_start.y())
        m_nAnimY = m_end.y();
    update();
}
