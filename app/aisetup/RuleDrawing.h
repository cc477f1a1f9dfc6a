#pragma once
// Pens, handles and point members shared by the rule pages' drawing code.
#include <QJsonObject>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>

namespace RuleDrawing {

inline const QColor kUnselected(255, 255, 0);
inline const QColor kSelected(255, 0, 0);
inline const QColor kArrow(80, 241, 241);

// Solid, square caps, bevel joins: every pen of the rule drawings.
inline QPen pen(const QColor &c, int width)
{
    return QPen(QBrush(c), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The 12 x 12 handle around a point, edges included (6 left and above, 5 right and below).
inline QRect handle(const QPoint &p)
{
    return QRect(QPoint(p.x() - 6, p.y() - 6), QPoint(p.x() + 5, p.y() + 5));
}

inline void drawHandle(QPainter &painter, const QPoint &at)
{
    painter.save();
    painter.setPen(pen(Qt::black, 2));
    painter.setBrush(kSelected);
    painter.drawEllipse(handle(at));
    painter.restore();
}

// Point n (1-based) of a shape's members "x<n>", "y<n>"; a missing member reads as 0.
inline QPoint point(const QJsonObject &shape, int n)
{
    return QPoint(shape.value(QStringLiteral("x%1").arg(n)).toInt(), shape.value(QStringLiteral("y%1").arg(n)).toInt());
}

inline void setPoint(QJsonObject &shape, int n, const QPoint &p)
{
    shape.insert(QStringLiteral("x%1").arg(n), p.x());
    shape.insert(QStringLiteral("y%1").arg(n), p.y());
}

// The tick inside a tick box.
inline void drawTick(QPainter &painter, const QRect &box)
{
    const int l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    painter.setPen(pen(kUnselected, 2));
    painter.drawPolyline(QVector<QPoint>{{l + 2, t + (b - t) / 2}, {l + (r - l) / 2, b - 2}, {r - 2, t + 2}});
}

}  // namespace RuleDrawing
