// The rule pages' integer geometry as tables: the exact integers matter, because a zone the
// client accepts must be one the device accepts and a point must land on the pixel it was drawn.
#include "rulegeom/RuleGeometry.h"

#include <gtest/gtest.h>

#include <random>

using namespace RuleGeometry;

namespace {

struct ZoneCase
{
    const char *what;
    QPoint p1, p2, p3, p4;
    bool convex;
};

TEST(RuleGeometryTest, AZoneIsAcceptedOnlyWhenItIsAProperConvexQuadrilateral)
{
    const ZoneCase cases[] = {
        {"square clockwise", {0, 0}, {10, 0}, {10, 10}, {0, 10}, true},
        {"square counter-clockwise", {0, 0}, {0, 10}, {10, 10}, {10, 0}, true},
        {"rotated square (vertical diagonal)", {5, 0}, {10, 5}, {5, 10}, {0, 5}, true},
        {"trapezium", {2, 0}, {8, 0}, {10, 6}, {0, 6}, true},
        {"bow tie (corners 1 and 2 exchanged)", {10, 0}, {0, 0}, {10, 10}, {0, 10}, false},
        {"concave: a corner inside the others' triangle", {0, 0}, {10, 0}, {3, 3}, {0, 10}, false},
        {"a corner on the other diagonal's line", {0, 0}, {10, 0}, {10, 10}, {5, 5}, false},
        {"three corners on one line", {0, 0}, {5, 0}, {10, 0}, {5, 10}, false},
        {"all corners at the origin", {0, 0}, {0, 0}, {0, 0}, {0, 0}, false},
        {"the picture's own corners", {0, 0}, {319, 0}, {319, 239}, {0, 239}, true},
        {"device maxima", {0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}, true},
    };
    for (const ZoneCase &c : cases)
        EXPECT_EQ(judgeRuleRect(c.p1, c.p2, c.p3, c.p4), c.convex) << c.what;
}

TEST(RuleGeometryTest, InsideAZoneCountsLeftSidesInAndRightSidesOut)
{
    const QPoint sq[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const QPoint dia[4] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    const struct
    {
        const QPoint *zone;
        QPoint p;
        bool inside;
    } cases[] = {
        {sq, {5, 5}, true},  {sq, {0, 5}, true},   {sq, {10, 5}, false}, {sq, {-1, 5}, false},
        {sq, {5, 11}, false}, {dia, {5, 4}, true}, {dia, {2, 5}, false},  // level with two corners: counted twice
    };
    for (const auto &c : cases)
        EXPECT_EQ(judgeIfMove(c.p, c.zone[0], c.zone[1], c.zone[2], c.zone[3]), c.inside)
            << c.p.x() << "," << c.p.y();
    EXPECT_FALSE(judgeIfMove({0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}));
}

TEST(RuleGeometryTest, RotationPerpendicularAndLineFrameGiveTheExactIntegers)
{
    QPoint out;
    PointRotate({110, 100}, {100, 100}, 90, out);
    EXPECT_EQ(out, QPoint(100, 90));
    // The arrow head's two strokes: 315 degrees is not quite -45 with pi at 3.1415.
    PointRotate({200, 100}, {100, 100}, 45, out);
    EXPECT_EQ(out, QPoint(170, 29));
    PointRotate({200, 100}, {100, 100}, 315, out);
    EXPECT_EQ(out, QPoint(170, 170));

    const struct
    {
        QPoint a, b, e1, e2;
    } lines[] = {
        {{0, 100}, {200, 100}, {100, 70}, {100, 130}},
        {{200, 100}, {0, 100}, {100, 70}, {100, 130}},
        {{100, 0}, {100, 200}, {130, 100}, {70, 100}},
        {{0, 0}, {100, 100}, {28, 71}, {71, 28}},  // e1 left of the direction from b to a
    };
    for (const auto &l : lines) {
        QPoint e1, e2;
        getVerline(l.a, l.b, e1, e2);
        EXPECT_EQ(e1, l.e1) << l.a.x() << "," << l.a.y();
        EXPECT_EQ(e2, l.e2) << l.a.x() << "," << l.a.y();
    }

    QPoint inFrame, back;
    toMidLineCoordinate({0, 100}, {200, 100}, {150, 80}, inFrame);
    EXPECT_EQ(inFrame, QPoint(50, -20));
    toMFCCoordinate({0, 100}, {200, 100}, {50, -20}, back);
    EXPECT_EQ(back, QPoint(150, 80));
    // A vertical line's frame is turned a quarter; a slanted one round-trips within a pixel.
    toMidLineCoordinate({100, 0}, {100, 200}, {100, 150}, inFrame);
    EXPECT_EQ(inFrame, QPoint(50, 0));
    toMidLineCoordinate({10, 20}, {300, 170}, {77, 133}, inFrame);
    toMFCCoordinate({10, 20}, {300, 170}, inFrame, back);
    EXPECT_LE(std::abs(back.x() - 77), 1);
    EXPECT_LE(std::abs(back.y() - 133), 1);
}

TEST(RuleGeometryTest, APolygonIsRefusedOnlyWhenTwoOfItsEdgesCross)
{
    const struct
    {
        const char *what;
        Polygon8 c;
        bool accepted;
    } cases[] = {
        {"octagon", {{{30, 0}, {70, 0}, {100, 30}, {100, 70}, {70, 100}, {30, 100}, {0, 70}, {0, 30}}}, true},
        {"concave star-free arrow", {{{0, 0}, {50, 20}, {100, 0}, {80, 50}, {100, 100}, {50, 80}, {0, 100}, {20, 50}}}, true},
        {"two slanted edges crossing", {{{0, 0}, {100, 100}, {100, 10}, {90, 5}, {80, 3}, {70, 2}, {60, 1}, {0, 90}}}, false},
        {"a vertical edge crossed", {{{50, 0}, {50, 100}, {60, 90}, {70, 80}, {80, 70}, {90, 60}, {100, 50}, {0, 50}}}, false},
        {"all corners equal", {{{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(judgeRuleRect(c.c), c.accepted) << c.what;

    // The pair test: touching at an end, ending on the other edge and parallel edges never cross.
    EXPECT_TRUE(isIntersect({0, 0}, {10, 10}, {0, 10}, {10, 1}));
    EXPECT_FALSE(isIntersect({0, 0}, {10, 10}, {10, 10}, {20, 0}));
    EXPECT_FALSE(isIntersect({0, 0}, {10, 10}, {5, 5}, {20, 1}));
    EXPECT_FALSE(isIntersect({0, 0}, {10, 10}, {1, 0}, {11, 10}));
    EXPECT_FALSE(isIntersect({0, 0}, {10, 10}, {2, 2}, {8, 8}));  // collinear, overlapping
    EXPECT_FALSE(isIntersect({5, 0}, {5, 10}, {5, 2}, {5, 20}));  // both vertical
    EXPECT_DOUBLE_EQ(getSlope({0, 0}, {4, 2}), 0.5);
    EXPECT_DOUBLE_EQ(getVerticalvalue({1, 3}, {4, 5}), 2.0);  // 7/3 truncated

    const Polygon8 oct{{{30, 0}, {70, 0}, {100, 30}, {100, 70}, {70, 100}, {30, 100}, {0, 70}, {0, 30}}};
    EXPECT_TRUE(judgeIfMove({50, 50}, oct));
    EXPECT_FALSE(judgeIfMove({101, 50}, oct));
    EXPECT_FALSE(judgeIfMove({2, 2}, oct));
}

// The check tries each pair of edges that share no corner once: the pair test gives the same answer
// either way round, so it agrees with trying every pair in both orders, on random polygons of a
// small grid (where crossings, touching and vertical edges are all common).
TEST(RuleGeometryTest, ThePolygonCheckAgreesWithEveryPairTriedBothWays)
{
    std::mt19937 rng(96);
    std::uniform_int_distribution<int> coord(0, 12);
    int refused = 0;
    for (int round = 0; round < 20000; ++round) {
        Polygon8 c;
        for (QPoint &p : c)
            p = QPoint(coord(rng), coord(rng));
        bool crossing = false;
        for (int i = 0; i < 8 && !crossing; ++i)
            for (int j = i + 2; j <= i + 6 && !crossing; ++j) {
                const int k = j % 8;
                crossing = isIntersect(c[std::size_t(i)], c[std::size_t((i + 1) % 8)], c[std::size_t(k)], c[std::size_t((k + 1) % 8)]);
            }
        ASSERT_EQ(judgeRuleRect(c), !crossing) << round;
        refused += crossing;
    }
    EXPECT_GT(refused, 1000);
    EXPECT_LT(refused, 19000);
}

TEST(RuleGeometryTest, DeviceAndPictureCoordinatesMapProductFirstAndRefuseAZeroMaximum)
{
    EXPECT_EQ(deviceToPicture(5000, 10000, 320), 160);
    EXPECT_EQ(deviceToPicture(9999, 10000, 320), 319);
    EXPECT_EQ(pictureToDevice(319, 10000, 320), 9968);
    EXPECT_EQ(pictureToDevice(1, 3, 240), 0);  // product first: 3 x 1 / 240
    // A device's value whose product leaves 32 bits still maps; one whose result does not is refused.
    EXPECT_EQ(deviceToPicture(2000000000, 2000000000, 240), 240);
    EXPECT_EQ(pictureToDevice(2000000000, 2000000000, 1), std::nullopt);
    EXPECT_EQ(deviceToPicture(100, 0, 320), std::nullopt);
    EXPECT_EQ(pictureToDevice(100, 10000, 0), std::nullopt);
}

}  // namespace
