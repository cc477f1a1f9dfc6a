/*
 * Draws the pieces of a rule picture and does the hit tests and moves that go with them. Drawing
 * and hit testing work in picture pixels, while a shape keeps its points in device coordinates, so
 * Scale converts wherever a shape is read or moved. Whatever is placed beside a point goes to the
 * side facing the picture's middle, which keeps it away from the edges.
 */
#include "aisetup/BvRulePage.h"

#include "aisetup/RuleDrawing.h"
#include "rulegeom/RuleGeometry.h"

#include <QFontMetrics>

using namespace RuleDrawing;

// In a 400 x 300 picture the point (100, 200) gets its box to the right and above: x 100 to 116, y
// 183 to 199.
QRect BvRulePage::tickBox(const QPoint &at, const QSize &picture)
{
    const bool right = at.x() < picture.width() / 2, down = at.y() < picture.height() / 2;
    return QRect(right ? at.x() : at.x() - 17, down ? at.y() : at.y() - 17, 17, 17);
}

void BvRulePage::drawTickBox(QPainter &p, const QRect &box, bool selected)
{
    p.setPen(pen(kSelected, 1));
    p.setBrush(Qt::NoBrush);
    // A 1 pixel outline paints one pixel past the given size, so 16 fills the 17 x 17 box.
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
        // Wraps the last side back to the first corner: with 4 corners, i = 4 gives j = 1.
        const int j = i % corners + 1;
        const QPoint vi = point(shape, i), vj = point(shape, j);
        // A point at (0, 0) counts as not set. With three of four corners placed, two sides are
        // drawn and 2 is returned.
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

void BvRulePage::drawNumberDisc(QPainter &p, const QPoint &at, const QSize &picture, int number)
{
    const bool right = at.x() < picture.width() / 2, down = at.y() < picture.height() / 2;
    // The 16 pixel disc starts where the 17 pixel tick box of the same point ends: on the left the
    // box takes x - 17 to x - 1, the disc x - 33 to x - 18.
    const int left = right ? at.x() + 17 : at.x() - 33, top = down ? at.y() : at.y() - 16;
    p.setPen(pen(kSelected, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(QPoint(left, top), QPoint(left + 15, top + 15)));
    p.setBrush(Qt::NoBrush);
    p.drawText(QPoint(right ? at.x() + 21 : at.x() - 30, down ? at.y() + 14 : at.y() - 3), QString::number(number));
}

void BvRulePage::drawArrow(QPainter &p, const QPoint &middle, const QPoint &tip)
{
    p.setPen(pen(kArrow, 1));
    p.drawLine(middle, tip);
    // Seven eighths of the way to the tip: from (0, 0) to (80, 40) this is (70, 35).
    const QPoint back(int(middle.x() + (tip.x() - middle.x()) * 7 * 0.125), int(middle.y() + (tip.y() - middle.y()) * 7 * 0.125));
    QPoint head;
    RuleGeometry::PointRotate(back, tip, 45, head);
    p.drawLine(tip, head);
    RuleGeometry::PointRotate(back, tip, 315, head);
    p.drawLine(tip, head);
}

int BvRulePage::cornerAt(const Scale &scale, const QJsonObject &shape, int corners, const QPoint &p)
{
    // Where handles overlap, the lowest corner number wins; 0 means no corner.
    for (int n = 1; n <= corners; ++n)
        if (handle(scale.toPicture(point(shape, n))).contains(p))
            return n;
    return 0;
}

bool BvRulePage::moveShape(QJsonObject &shape, int corners, const Scale &scale, const QPoint &step)
{
    // All corners are checked before one is written, so a refused move leaves the shape unchanged.
    for (int n = 1; n <= corners; ++n)
        if (!scale.inside(scale.toPicture(point(shape, n)) + step))
            return false;
    const QPoint device = scale.deviceStep(step);
    for (int n = 1; n <= corners; ++n)
        setPoint(shape, n, point(shape, n) + device);
    return true;
}

void BvRulePage::drawDirectedLine(QPainter &p, const QPoint &P1, const QPoint &P2, bool selected, const QString &direction,
                                  bool bothWays)
{
    p.setPen(pen(selected ? kSelected : kUnselected, 1));
    p.drawLine(P1, P2);
    if (selected) {
        drawHandle(p, P1);
        drawHandle(p, P2);
    }
    QPoint E1, E2;
    RuleGeometry::getVerline(P1, P2, E1, E2);
    const QPoint A = P1.x() < P2.x() ? E1 : E2, B = P1.x() < P2.x() ? E2 : E1;
    p.setPen(pen(kUnselected, 1));
    p.drawText(A + QPoint(1, 1), QStringLiteral("A"));
    p.drawText(B + QPoint(1, 1), QStringLiteral("B"));
    const QPoint middle((P1.x() + P2.x()) / 2, (P1.y() + P2.y()) / 2);
    // Without bothWays the two-way direction draws no arrow at all.
    const bool both = bothWays && direction == QLatin1String("A<-->B");
    if (both || direction == QLatin1String("A->B"))
        drawArrow(p, middle, B);
    if (both || direction == QLatin1String("B->A"))
        drawArrow(p, middle, A);
}

bool BvRulePage::inLineBand(const QPoint &p, const QPoint &a, const QPoint &b)
{
    // A nearly level line is widened up and down instead, since a sideways shift would leave its
    // band almost without height.
    if (std::abs(a.y() - b.y()) > 5)
        return RuleGeometry::judgeIfMove(p, {a.x() - 7, a.y()}, {b.x() - 7, b.y()}, {b.x() + 7, b.y()}, {a.x() + 7, a.y()});
    return RuleGeometry::judgeIfMove(p, {a.x(), a.y() - 7}, {b.x(), b.y() - 7}, {b.x(), b.y() + 7}, {a.x(), a.y() + 7});
}
