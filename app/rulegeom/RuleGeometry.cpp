#include "rulegeom/RuleGeometry.h"

#include <cmath>
#include <limits>

namespace RuleGeometry {
namespace {

constexpr double kPi = 3.1415;
constexpr float kHalfPiF = 1.57075f;
constexpr int kHalfVerline = 30;

// Whether q and r lie strictly on opposite sides of the line through a and b.
bool oppositeSides(const QPoint &a, const QPoint &b, const QPoint &q, const QPoint &r)
{
    if (a.x() == b.x())
        return (q.x() < a.x() && r.x() > a.x()) || (q.x() > a.x() && r.x() < a.x());
    const double dx = double(b.x()) - a.x();
    const double k = (double(b.y()) - a.y()) / dx;
    const double intercept = (double(a.y()) * b.x() - double(b.y()) * a.x()) / dx;
    const double atQ = k * q.x() + intercept, atR = k * r.x() + intercept;
    return (q.y() < atQ && r.y() > atR) || (q.y() > atQ && r.y() < atR);
}

template <std::size_t N>
bool insideByRay(const QPoint &p, const std::array<QPoint, N> &c)
{
    // Written out on plain ints: this runs for every zone a press or a check looks at.
    const int px = p.x(), py = p.y();
    int count = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const int ex = c[i].x(), ey = c[i].y(), fx = c[(i + 1) % N].x(), fy = c[(i + 1) % N].y();
        if (ey == fy || (ey < fy ? (py < ey || py > fy) : (py < fy || py > ey)))
            continue;
        const double x = ex + (double(fx) - ex) * (double(py) - ey) / (double(fy) - ey);
        if (x > px)
            ++count;
    }
    return count % 2 == 1;
}

QPoint midpoint(const QPoint &a, const QPoint &b)
{
    return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
}

// The angle of the line a-b for its own frame: always toward growing x.
float lineAngle(const QPoint &a, const QPoint &b)
{
    if (a.x() == b.x())
        return kHalfPiF;
    if (a.y() == b.y())
        return 0.0f;
    return std::atan(float(a.y() - b.y()) / float(a.x() - b.x()));
}

bool strictlyBetween(int v, int a, int b)
{
    return std::min(a, b) < v && v < std::max(a, b);
}

std::optional<int> scaled(qint64 value, qint64 numerator, qint64 denominator)
{
    if (denominator == 0)
        return std::nullopt;
    const qint64 r = value * numerator / denominator;
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(r);
}

}  // namespace

bool judgeRuleRect(const QPoint &p1, const QPoint &p2, const QPoint &p3, const QPoint &p4)
{
    return oppositeSides(p1, p3, p2, p4) && oppositeSides(p2, p4, p1, p3);
}

bool judgeIfMove(const QPoint &p, const QPoint &c1, const QPoint &c2, const QPoint &c3, const QPoint &c4)
{
    return insideByRay(p, std::array<QPoint, 4>{c1, c2, c3, c4});
}

void PointRotate(const QPoint &p, const QPoint &c, double angle, QPoint &out)
{
    const double r = angle * kPi / 180;
    const int dx = p.x() - c.x(), dy = p.y() - c.y();
    out.setX(int(c.x() + (std::cos(r) * dx + std::sin(r) * dy)));
    out.setY(int(c.y() + (std::cos(r) * dy - std::sin(r) * dx)));
}

void getVerline(const QPoint &a, const QPoint &b, QPoint &e1, QPoint &e2)
{
    const QPoint m = midpoint(a, b);
    if (a.x() == b.x()) {
        e1 = QPoint(m.x() + kHalfVerline, m.y());
        e2 = QPoint(m.x() - kHalfVerline, m.y());
        return;
    }
    if (a.y() == b.y()) {
        e1 = QPoint(m.x(), m.y() - kHalfVerline);
        e2 = QPoint(m.x(), m.y() + kHalfVerline);
        return;
    }
    const float phi = std::atan2(float(a.y() - b.y()), float(a.x() - b.x()));
    const float s = std::sin(phi), c = std::cos(phi);
    e1 = QPoint(int(float(m.x()) + kHalfVerline * s), int(float(m.y()) - kHalfVerline * c));
    e2 = QPoint(int(float(m.x()) - kHalfVerline * s), int(float(m.y()) + kHalfVerline * c));
}

void toMidLineCoordinate(const QPoint &a, const QPoint &b, const QPoint &p, QPoint &out)
{
    const float theta = lineAngle(a, b);
    const float s = std::sin(theta), c = std::cos(theta);
    const QPoint m = midpoint(a, b);
    const int mu = int(c * float(m.x()) + s * float(m.y()));
    const int mv = int(c * float(m.y()) - s * float(m.x()));
    out.setX(int((c * float(p.x()) + s * float(p.y())) - float(mu)));
    out.setY(int((c * float(p.y()) - s * float(p.x())) - float(mv)));
}

void toMFCCoordinate(const QPoint &a, const QPoint &b, const QPoint &q, QPoint &out)
{
    const float theta = lineAngle(a, b);
    const float s = std::sin(theta), c = std::cos(theta);
    const QPoint m = midpoint(a, b);
    out.setX(int(float(m.x()) + (c * float(q.x()) - s * float(q.y()))));
    out.setY(int(float(m.y()) + (c * float(q.y()) + s * float(q.x()))));
}

double getSlope(const QPoint &a, const QPoint &b)
{
    return (double(b.y()) - a.y()) / (double(b.x()) - a.x());
}

double getVerticalvalue(const QPoint &a, const QPoint &b)
{
    return double((qint64(a.y()) * b.x() - qint64(b.y()) * a.x()) / (qint64(b.x()) - a.x()));
}

bool isIntersect(const QPoint &a, const QPoint &b, const QPoint &c, const QPoint &d)
{
    const bool firstVertical = a.x() == b.x(), secondVertical = c.x() == d.x();
    if (firstVertical && secondVertical)
        return false;  // parallel, or a point
    if (firstVertical || secondVertical) {
        // The slope test cannot take a vertical edge: meet the other edge's line at its x, and
        // count only a meeting strictly inside both edges, as touching never counts.
        const QPoint &v1 = firstVertical ? a : c, &v2 = firstVertical ? b : d;
        const QPoint &o1 = firstVertical ? c : a, &o2 = firstVertical ? d : b;
        if (!strictlyBetween(v1.x(), o1.x(), o2.x()))
            return false;
        const double y = o1.y() + (double(o2.y()) - o1.y()) * (double(v1.x()) - o1.x()) / (double(o2.x()) - o1.x());
        return std::min(v1.y(), v2.y()) < y && y < std::max(v1.y(), v2.y());
    }
    // getSlope and getVerticalvalue written out: this runs for every pair of every check.
    const int ax = a.x(), ay = a.y(), bx = b.x(), by = b.y(), cx = c.x(), cy = c.y(), dx = d.x(), dy = d.y();
    const double k1 = (double(by) - ay) / (double(bx) - ax), k2 = (double(dy) - cy) / (double(dx) - cx);
    if (k1 == k2)
        return false;
    const double b1 = double((qint64(ay) * bx - qint64(by) * ax) / (qint64(bx) - ax));
    const double b2 = double((qint64(cy) * dx - qint64(dy) * cx) / (qint64(dx) - cx));
    const double meet = std::trunc((b2 - b1) / (k1 - k2));
    if (!(meet >= double(std::numeric_limits<int>::min()) && meet <= double(std::numeric_limits<int>::max())))
        return false;  // also a NaN or an infinity
    const int X = int(meet);
    return (ax < bx ? ax < X && X < bx : bx < X && X < ax) && (cx < dx ? cx < X && X < dx : dx < X && X < cx);
}

bool judgeRuleRect(const Polygon8 &c)
{
    // Each pair of edges that share no corner once (the pair test does not depend on the order):
    // edge i against the edges after its neighbour, the last edge being the first one's neighbour.
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t k = i + 2; k < (i == 0 ? 7 : 8); ++k)
            if (isIntersect(c[i], c[i + 1], c[k], c[(k + 1) % 8]))
                return false;
    return true;
}

bool judgeIfMove(const QPoint &p, const Polygon8 &c)
{
    return insideByRay(p, c);
}

std::optional<int> deviceToPicture(int value, int deviceMax, int pictureSize)
{
    return scaled(value, pictureSize, deviceMax);
}

std::optional<int> pictureToDevice(int pixel, int deviceMax, int pictureSize)
{
    return scaled(deviceMax, pixel, pictureSize);
}

}  // namespace RuleGeometry
