#pragma once
// Integer-point geometry shared by every AI rule page (counting lines and zones, crowd and queue
// polygons, face detection, heat map and line crossing). The results are exact integers that the
// devices and the pages agree on, so each function fixes its precision: the zone tests and the
// rotation compute in double, the perpendicular and the line frame in float, and every
// floating-point coordinate is truncated toward zero. Pi is 3.1415 throughout, as the devices'
// own drawings take it.
#include <QPoint>

#include <array>
#include <optional>

namespace RuleGeometry {

// True when the four corners, in drawing order, form a proper convex quadrilateral: the two
// diagonals cross strictly (either winding; concave, self-crossing and degenerate zones fail).
bool judgeRuleRect(const QPoint &p1, const QPoint &p2, const QPoint &p3, const QPoint &p4);

// True when p lies inside the zone c1..c4 by the even-odd ray test toward growing x (a point on a
// left side is inside, on a right side outside; horizontal sides are skipped).
bool judgeIfMove(const QPoint &p, const QPoint &c1, const QPoint &c2, const QPoint &c3, const QPoint &c4);

// p turned about c by an angle in degrees; on the screen (y downwards) a positive angle turns
// counter-clockwise.
void PointRotate(const QPoint &p, const QPoint &c, double angle, QPoint &out);

// The ends of the 60-pixel perpendicular through the middle of the line a-b.
void getVerline(const QPoint &a, const QPoint &b, QPoint &e1, QPoint &e2);

// p in the frame of the line a-b (origin its midpoint, first axis along it toward growing x),
// and back. A round trip can land a pixel away: each direction truncates.
void toMidLineCoordinate(const QPoint &a, const QPoint &b, const QPoint &p, QPoint &out);
void toMFCCoordinate(const QPoint &a, const QPoint &b, const QPoint &q, QPoint &out);

// The polygon of eight corners c[0]..c[7], edges from each corner to the next and from the last to
// the first: true when no two edges that share no corner cross.
using Polygon8 = std::array<QPoint, 8>;
bool judgeRuleRect(const Polygon8 &c);
// True when p lies inside the eight-corner polygon (the even-odd test of the four-corner one).
bool judgeIfMove(const QPoint &p, const Polygon8 &c);

// The pair test of the eight-corner check: whether the edge a-b and the edge c-d cross. Edges
// that only touch (at an end or a corner) and parallel edges do not cross.
bool isIntersect(const QPoint &a, const QPoint &b, const QPoint &c, const QPoint &d);
// Slope of a non-vertical edge, and its intercept (the integer quotient, as double).
double getSlope(const QPoint &a, const QPoint &b);
double getVerticalvalue(const QPoint &a, const QPoint &b);

// Device coordinates (0..max) and picture pixels (0..size) in both directions, the product formed
// first and the quotient truncated toward zero. A device value can be anything the device sends,
// so the product is formed in 64 bits and a result outside 32 bits, or a maximum or size of 0,
// gives no value: the page refuses it instead of dividing by zero.
std::optional<int> deviceToPicture(int value, int deviceMax, int pictureSize);
std::optional<int> pictureToDevice(int pixel, int deviceMax, int pictureSize);

}  // namespace RuleGeometry
