#include "aisetup/BvRulePage.h"

#include "aisetup/RuleDrawing.h"
#include "rulegeom/RuleGeometry.h"

#include <QFontMetrics>

using namespace RuleDrawing;

QRect BvRulePage::tickBox(const QPoint &at, const QSize &picture)
{
    const bool right = at.x() < picture.width() / 2, down = at.y() < picture.height() / 2;
    return QRect(right ? at.x() : at.x() - 17, down ? at.y() : at.y() - 17, 17, 17);
}

void BvRulePage::drawTickBox(QPainter &p, const QRect &box, bool selected)
{
    p.setPen(pen(kSelected, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(box.topLeft(), QSize(16, 16)));
    if (selected)
        drawTick(p, box);
}

int BvRulePage::drawOutline(QPainter &p, const Scale &scale, const QJsonObject &shape, int corners, bool placing, bool selected)
{
    const QPen side = pen(selected ? kSelected : kUnselected, 1);
    p.setPen(side);
    int drawn = 0;
    for (int i = 1; i <= corners; ++i) {
        const int j = i % corners + 1;
        const QPoint vi = point(shape, i), vj = point(shape, j);
        if ((vj.isNull() && placing) || (vi.isNull() && vj.isNull()))
            break;
        p.drawLine(scale.toPicture(vi), scale.toPicture(vj));
        if (selected) {
            drawHandle(p, scale.toPicture(vi));
            p.setPen(side);
        }
        ++drawn;
    }
    return drawn;
}

void BvRulePage::drawBoxLabel(QPainter &p, const QPoint &at, const QSize &picture, const QString &text)
{
    const bool right = at.x() < picture.width() / 2, down = at.y() < picture.height() / 2;
    p.setPen(pen(Qt::black, 1));
    const int x = right ? at.x() + 17 : at.x() - 17 - QFontMetrics(p.font()).boundingRect(text).width();
    p.drawText(QPoint(x, down ? at.y() + 17 : at.y()), text);
}

void BvRulePage::drawNumberDisc(QPainter &p, const QPoint &at, const QSize &picture)
{
    const bool right = at.x() < picture.width() / 2, down = at.y() < picture.height() / 2;
    const int left = right ? at.x() + 17 : at.x() - 33, top = down ? at.y() : at.y() - 16;
    p.setPen(pen(kSelected, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(QPoint(left, top), QPoint(left + 15, top + 15)));
    p.setBrush(Qt::NoBrush);
    p.drawText(QPoint(right ? at.x() + 21 : at.x() - 30, down ? at.y() + 14 : at.y() - 3), QStringLiteral("1"));
}

void BvRulePage::drawArrow(QPainter &p, const QPoint &middle, const QPoint &tip)
{
    p.setPen(pen(kArrow, 1));
    p.drawLine(middle, tip);
    const QPoint back(int(middle.x() + (tip.x() - middle.x()) * 7 * 0.125), int(middle.y() + (tip.y() - middle.y()) * 7 * 0.125));
    QPoint head;
    RuleGeometry::PointRotate(back, tip, 45, head);
    p.drawLine(tip, head);
    RuleGeometry::PointRotate(back, tip, 315, head);
    p.drawLine(tip, head);
}
