#include "charts/selfColumnSymbol.h"

#include <QPainter>
#include <QPalette>

selfColumnSymbol::selfColumnSymbol(int value, QColor color)
    : QwtColumnSymbol(QwtColumnSymbol::NoStyle), m_color(color), m_value(value)
{
    setLineWidth(0);
    setFrameStyle(QwtColumnSymbol::Plain);
    setPalette(QPalette(color));
    setStyle(QwtColumnSymbol::Box);
}

selfColumnSymbol::~selfColumnSymbol() = default;

QRectF selfColumnSymbol::labelRect(const QRectF &r)
{
    const int left = int(r.left());
    const int top = int(r.top() - 13);
    const int w = int(r.width() + 4);
    if (w < 50)
        return QRectF(left + w * 0.5 - 25, top, 50, 10);
    return QRectF(left, top, w, 10);
}

void selfColumnSymbol::draw(QPainter *painter, const QwtColumnRect &rect) const
{
    painter->save();
    drawBox(painter, rect);
    const QRectF label = labelRect(rect.toRect());
    painter->setPen(QColor(0, 0, 0));
    painter->setBrush(QBrush(QColor(0, 0, 0), Qt::SolidPattern));
    // The box is 10 px high, less than a line of the canvas font: unclipped, the digits show
    // whole instead of losing their bottom rows.
    if (m_value != 0)
        painter->drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, QStringLiteral("%1").arg(m_value));
    painter->restore();
}
