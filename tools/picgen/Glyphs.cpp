/*
 * Draws small icons by name as vector shapes on a QPainter. drawGlyph looks the name up in a map
 * built once, moves and scales the painter so that a centred square of the target box becomes 24 x
 * 24 units, and runs the function stored for that name. Names with the "text:" prefix, and names
 * the map lacks, go to drawLabel instead, which works in the caller's own coordinates. The shape
 * helpers share state through the painter: strokeStyle and fillStyle replace each other's pen and
 * brush, so the style set last decides how the next shape looks, and some helpers leave theirs set
 * for their callers.
 */
#include "Glyphs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMap>
#include <QPainterPath>
#include <QtMath>

#include <functional>

namespace picgen {

namespace {

// One glyph: drawn with the painter already scaled so that the box is 24 x 24 units.
using GlyphFn = std::function<void(QPainter &, const QColor &)>;

// Switches the painter to outline mode: the brush is cleared, so closed shapes drawn next stay
// hollow. The width is in glyph units and grows with the icon; the default 2.0 becomes 4 pixels
// when the 24 unit box is drawn 48 pixels wide.
void strokeStyle(QPainter &p, const QColor &c, qreal w = 2.0)
{
    // Round caps push line ends out by half the width, so a line from 4 to 20 with width 2 covers
    // 3 to 21. Keep coordinates far enough from 0 and 24 to leave room for this.
    QPen pen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

// Switches the painter to solid mode. Without a pen a shape covers exactly its coordinates, but
// lines, arcs and polylines drawn now are invisible, so a glyph that mixes both kinds has to call
// strokeStyle again before them.
void fillStyle(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

// Turns a point list into a path of straight edges. With `close` left on, the last point is joined
// back to the first, so callers don't repeat it; passing false keeps an outline open.
QPainterPath poly(std::initializer_list<QPointF> pts, bool close = true)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &pt : pts) {
        // The first point has to be a moveTo: a path that begins with lineTo would start at the
        // origin and draw a stray edge from there.
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    if (close)
        path.closeSubpath();
    return path;
}

// Fills the given rectangle with a triangle whose tip is the middle of the right edge. For 7, 4,
// 13, 16 the corners are (7,4), (20,12) and (7,20). It uses the current pen and brush, so the
// caller sets the style first.
void triangleRight(QPainter &p, qreal x, qreal y, qreal w, qreal h)
{
    p.drawPath(poly({{x, y}, {x + w, y + h / 2}, {x, y + h}}));
}

// Mirror image of triangleRight under the same precondition: 3, 6, 9, 12 gives (12,6), (3,12) and
// (12,18).
void triangleLeft(QPainter &p, qreal x, qreal y, qreal w, qreal h)
{
    p.drawPath(poly({{x + w, y}, {x, y + h / 2}, {x + w, y + h}}));
}

// `x` lies between tip and arms: the tip is 2 units beyond it in the pointing direction and the
// arms end 4 units behind. Left with x = 11 puts the tip at 9 and the arms at 15; right with x =
// 13 gives 15 and 9, its exact mirror about 12. The pen stays set, and "first" and "last" use it
// for their bar.
void chevron(QPainter &p, const QColor &c, bool left, qreal x)
{
    strokeStyle(p, c, 2.4);
    if (left)
        p.drawPolyline(QPolygonF({{x + 4, 6}, {x - 2, 12}, {x + 4, 18}}));
    else
        p.drawPolyline(QPolygonF({{x - 4, 6}, {x + 2, 12}, {x - 4, 18}}));
}

// Draws a right-pointing arrow around the origin and lets the rotation choose the direction. With
// y growing downwards, positive angles turn clockwise: 90 points down, -90 up, 180 left.
void arrow(QPainter &p, const QColor &c, qreal angleDeg)
{
    // The saved state includes the pen as well as the transform, so unlike with chevron the stroke
    // style is gone after the call.
    p.save();
    p.translate(12, 12);
    p.rotate(angleDeg);
    strokeStyle(p, c, 2.2);
    p.drawLine(QPointF(-7, 0), QPointF(7, 0));
    p.drawPolyline(QPolygonF({{1, -6}, {7, 0}, {1, 6}}));
    p.restore();
}

// Leaves fill mode on, so callers that add arcs or lines beside the speaker need strokeStyle
// first.
void speaker(QPainter &p, const QColor &c)
{
    fillStyle(p, c);
    p.drawPath(poly({{3, 9}, {7, 9}, {12, 4}, {12, 20}, {7, 15}, {3, 15}}));
}

// Leaves its 2.2 pen set; the zoom entries draw their plus and minus bars with it, centred on the
// lens at (10,10). The handle starts about 6.4 units from that centre, which lies inside the lens
// stroke (5 to 7), so no gap shows.
void magnifier(QPainter &p, const QColor &c)
{
    strokeStyle(p, c, 2.2);
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
}

// Draws a head and shoulders centred on `cx`. `scale` shrinks the head and the body's width, while
// the body's base stays at y = 21, so figures of different scale stand on the same line.
void person(QPainter &p, const QColor &c, qreal cx = 12, qreal scale = 1.0)
{
    fillStyle(p, c);
    // The head's height is scaled about y = 12, not about 0: scale 1.0 gives 8, scale 0.8 gives
    // 6.4 + 2.4 = 8.8, which brings the smaller head down towards the shoulders.
    p.drawEllipse(QPointF(cx, 8 * scale + (1 - scale) * 12), 4 * scale, 4 * scale);
    QPainterPath body;
    body.moveTo(cx - 7 * scale, 21);
    body.cubicTo(cx - 7 * scale, 14, cx + 7 * scale, 14, cx + 7 * scale, 21);
    body.closeSubpath();
    p.drawPath(body);
}

void cameraBody(QPainter &p, const QColor &c)
{
    strokeStyle(p, c, 2.0);
    p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
    p.drawLine(QPointF(8, 7), QPointF(10, 4));
    p.drawLine(QPointF(10, 4), QPointF(14, 4));
    p.drawLine(QPointF(14, 4), QPointF(16, 7));
    // The lens sits in the middle of the body, which runs from y = 7 to 20.
    p.drawEllipse(QPointF(12, 13.5), 3.5, 3.5);
}

void bell(QPainter &p, const QColor &c)
{
    fillStyle(p, c);
    QPainterPath path;
    path.moveTo(5, 17);
    // The two curves meet at the top (12,5), and their control points mirror each other about x =
    // 12 (7 and 17, 6 and 18). Change them in pairs or the bell becomes lopsided.
    path.cubicTo(7, 15, 6, 5, 12, 5);
    path.cubicTo(18, 5, 17, 15, 19, 17);
    path.closeSubpath();
    p.drawPath(path);
    // The lower circle starts at y = 17.3, just under the rim at 17, while the upper one reaches
    // down to 5.5 and so overlaps the top of the bell.
    p.drawEllipse(QPointF(12, 19.5), 2.2, 2.2);
    p.drawEllipse(QPointF(12, 4), 1.5, 1.5);
}

// Strikes out a glyph that is already drawn, so it has to come last. It sets its own pen and
// therefore works after either style.
void slash(QPainter &p, const QColor &c)
{
    strokeStyle(p, c, 2.2);
    p.drawLine(QPointF(4, 4), QPointF(20, 20));
}

// Builds the teeth from one rectangle turned in eight steps of 45 degrees, then lays a thick ring
// over their inner ends.
void gear(QPainter &p, const QColor &c)
{
    fillStyle(p, c);
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        // Saving and restoring inside the loop makes each turn start from the unrotated glyph
        // space. Otherwise the moves and angles would add up, with the third tooth at 135 degrees
        // instead of 90.
        p.save();
        p.translate(12, 12);
        p.rotate(i * 45);
        p.drawRect(QRectF(-2, -10, 4, 5));
        p.restore();
    }
    // A radius of 5.5 with width 3 covers 4 to 7 units from the centre. The teeth start at 5, so
    // ring and teeth join up and a hole of radius 4 remains.
    strokeStyle(p, c, 3.0);
    p.drawEllipse(QPointF(12, 12), 5.5, 5.5);
}

// Divides the square from 3 to 21 into equal cells; three columns give cells 6 wide. `cols` and
// `rows` must be at least 1, as both are divisors.
void gridCells(QPainter &p, const QColor &c, int cols, int rows)
{
    strokeStyle(p, c, 1.6);
    // The 18.0 keeps the division in floating point, so counts that don't divide 18 still fill the
    // square: 4 columns would be 4.5 wide, not 4.
    const qreal w = 18.0 / cols, h = 18.0 / rows;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k)
            p.drawRect(QRectF(3 + k * w, 3 + r * h, w, h));
}

// Outlines the lids and then fills the pupil, leaving fill mode on.
void eye(QPainter &p, const QColor &c)
{
    strokeStyle(p, c, 2.0);
    QPainterPath path;
    path.moveTo(2, 12);
    // A quadratic curve goes only halfway to its control point: with ends at 12 and control at 2
    // the upper lid peaks at y = 7, and the lower one likewise reaches 17, not 22.
    path.quadTo(12, 2, 22, 12);
    path.quadTo(12, 22, 2, 12);
    p.drawPath(path);
    fillStyle(p, c);
    p.drawEllipse(QPointF(12, 12), 3, 3);
}

void lockShape(QPainter &p, const QColor &c)
{
    fillStyle(p, c);
    p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
    strokeStyle(p, c, 2.2);
    // Qt measures arc angles in sixteenths of a degree, counterclockwise from three o'clock, hence
    // the factor 16 here and in the table. This upper half ends at y = 10, the middle of its
    // rectangle, and the two short lines carry it down to the lock body at 11.
    p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
    p.drawLine(QPointF(8, 10), QPointF(8, 11));
    p.drawLine(QPointF(16, 10), QPointF(16, 11));
}

// Ring from 3 to 21 used as the base of many glyphs. Its 2.0 pen stays set on purpose for callers:
// "block", "success", "failed" and "clock" draw their marks without choosing a style, so a change
// of mode here would alter or hide those marks.
void circleMark(QPainter &p, const QColor &c)
{
    strokeStyle(p, c, 2.0);
    p.drawEllipse(QPointF(12, 12), 9, 9);
}

// The tray and the shaft are the same for both directions; the flag just moves the head to the
// shaft's lower end (12,15) or its upper end (12,3).
void trayArrow(QPainter &p, const QColor &c, bool down)
{
    strokeStyle(p, c, 2.2);
    p.drawPolyline(QPolygonF({{4, 15}, {4, 20}, {20, 20}, {20, 15}}));
    p.drawLine(QPointF(12, 3), QPointF(12, 15));
    if (down)
        p.drawPolyline(QPolygonF({{7, 10}, {12, 15}, {17, 10}}));
    else
        p.drawPolyline(QPolygonF({{7, 8}, {12, 3}, {17, 8}}));
}

void car(QPainter &p, const QColor &c)
{
    fillStyle(p, c);
    p.drawPath(poly({{3, 16}, {3, 12}, {6, 11}, {8, 7}, {16, 7}, {18, 11}, {21, 12}, {21, 16}}));
    p.setBrush(Qt::NoBrush);
    // The wheels are outlines over the filled body. Radius 2 with a pen of width 2 covers 1 to 3
    // units, so their tops at y = 14.5 merge into the body, which ends at 16, and a small open hub
    // remains.
    strokeStyle(p, c, 2.0);
    p.drawEllipse(QPointF(7.5, 17.5), 2, 2);
    p.drawEllipse(QPointF(16.5, 17.5), 2, 2);
}

// Alternates between the two styles: outlined head, filled eyes, then a thinner stroke for the
// mouth and the four corner brackets.
void face(QPainter &p, const QColor &c)
{
    strokeStyle(p, c, 2.0);
    p.drawEllipse(QPointF(12, 12), 8, 9);
    fillStyle(p, c);
    p.drawEllipse(QPointF(9, 10), 1.3, 1.3);
    p.drawEllipse(QPointF(15, 10), 1.3, 1.3);
    strokeStyle(p, c, 1.6);
    // Runs from 200 to 340 degrees, through 270 at the bottom, which makes the curve a smile.
    p.drawArc(QRectF(8.5, 11, 7, 5), 200 * 16, 140 * 16);
    strokeStyle(p, c, 1.6);
    for (const QPointF &pt : {QPointF(2, 2), QPointF(22, 2), QPointF(2, 22), QPointF(22, 22)}) {
        // The signs make both arms point inwards from whichever corner is handled: for (22,2) they
        // are -4 and 4, so the lines end at (18,2) and (22,6).
        const qreal dx = pt.x() < 12 ? 4 : -4, dy = pt.y() < 12 ? 4 : -4;
        p.drawLine(pt, QPointF(pt.x() + dx, pt.y()));
        p.drawLine(pt, QPointF(pt.x(), pt.y() + dy));
    }
}

// Returns the map from name to drawing function. It is created on the first call and shared,
// unchanged, by later ones, so references and iterators into it stay valid while the program runs
// normally. A name needs to be unique, because the map holds one function per key.
const QMap<QString, GlyphFn> &glyphTable()
{
    // An entry has to choose its pen and brush before it draws, since drawGlyph passes on whatever
    // the caller's painter had set. It may leave them changed, because drawGlyph restores the
    // painter afterwards.
    static const QMap<QString, GlyphFn> table = {
        {"play", [](QPainter &p, const QColor &c) { fillStyle(p, c); triangleRight(p, 7, 4, 13, 16); }},
        {"pause", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawRect(QRectF(6, 5, 4, 14)); p.drawRect(QRectF(14, 5, 4, 14)); }},
        {"stop", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawRoundedRect(QRectF(6, 6, 12, 12), 1.5, 1.5); }},
        {"record", [](QPainter &p, const QColor &c) { circleMark(p, c); fillStyle(p, c); p.drawEllipse(QPointF(12, 12), 5, 5); }},
        {"recording", [](QPainter &p, const QColor &) { circleMark(p, QColor("#FF5A5A")); fillStyle(p, QColor("#FF5A5A")); p.drawEllipse(QPointF(12, 12), 5, 5); }},
        {"snap", [](QPainter &p, const QColor &c) { cameraBody(p, c); }},
        {"camera", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 7, 13, 10), 2, 2);
             fillStyle(p, c); p.drawPath(poly({{16, 10}, {21, 7}, {21, 17}, {16, 14}})); }},
        {"dome", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); p.drawRect(QRectF(3, 5, 18, 3));
             // The chord is the lower half of its rectangle closed by a straight edge: flat at y =
             // 11, the rectangle's middle, and round down to 20.
             strokeStyle(p, c, 2.0); p.drawChord(QRectF(5, 2, 14, 18), 180 * 16, 180 * 16);
             fillStyle(p, c); p.drawEllipse(QPointF(12, 14), 2.5, 2.5); }},
        {"video", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
             // The triangle is 7 high from 8.5, so its tip falls on 12, the middle of the frame.
             fillStyle(p, c); triangleRight(p, 10, 8.5, 6, 7); }},
        {"image", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
             fillStyle(p, c); p.drawPath(poly({{5, 17}, {10, 11}, {13, 14}, {16, 10}, {19, 17}}));
             p.drawEllipse(QPointF(8, 9), 1.5, 1.5); }},
        {"zoom", [](QPainter &p, const QColor &c) { magnifier(p, c); }},
        {"zoom-in", [](QPainter &p, const QColor &c) { magnifier(p, c); p.drawLine(QPointF(7, 10), QPointF(13, 10)); p.drawLine(QPointF(10, 7), QPointF(10, 13)); }},
        {"zoom-out", [](QPainter &p, const QColor &c) { magnifier(p, c); p.drawLine(QPointF(7, 10), QPointF(13, 10)); }},
        {"search", [](QPainter &p, const QColor &c) { magnifier(p, c); }},
        {"plus", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.6); p.drawLine(QPointF(12, 5), QPointF(12, 19)); p.drawLine(QPointF(5, 12), QPointF(19, 12)); }},
        {"minus", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.6); p.drawLine(QPointF(5, 12), QPointF(19, 12)); }},
        {"close", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.4); p.drawLine(QPointF(6, 6), QPointF(18, 18)); p.drawLine(QPointF(18, 6), QPointF(6, 18)); }},
        {"check", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.6); p.drawPolyline(QPolygonF({{5, 12.5}, {10, 17.5}, {19, 7}})); }},
        {"arrow-left", [](QPainter &p, const QColor &c) { arrow(p, c, 180); }},
        {"arrow-right", [](QPainter &p, const QColor &c) { arrow(p, c, 0); }},
        {"arrow-up", [](QPainter &p, const QColor &c) { arrow(p, c, -90); }},
        {"arrow-down", [](QPainter &p, const QColor &c) { arrow(p, c, 90); }},
        {"prev", [](QPainter &p, const QColor &c) { chevron(p, c, true, 11); }},
        {"next", [](QPainter &p, const QColor &c) { chevron(p, c, false, 13); }},
        {"first", [](QPainter &p, const QColor &c) { chevron(p, c, true, 12); p.drawLine(QPointF(6, 6), QPointF(6, 18)); }},
        {"last", [](QPainter &p, const QColor &c) { chevron(p, c, false, 12); p.drawLine(QPointF(18, 6), QPointF(18, 18)); }},
        {"collapse", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.4); p.drawPolyline(QPolygonF({{6, 15}, {12, 9}, {18, 15}})); }},
        {"expand", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.4); p.drawPolyline(QPolygonF({{6, 9}, {12, 15}, {18, 9}})); }},
        {"backward", [](QPainter &p, const QColor &c) { fillStyle(p, c); triangleLeft(p, 3, 6, 9, 12); triangleLeft(p, 12, 6, 9, 12); }},
        {"forward", [](QPainter &p, const QColor &c) { fillStyle(p, c); triangleRight(p, 3, 6, 9, 12); triangleRight(p, 12, 6, 9, 12); }},
        {"single", [](QPainter &p, const QColor &c) { fillStyle(p, c); triangleRight(p, 5, 6, 10, 12); p.drawRect(QRectF(16, 6, 3, 12)); }},
        {"volume", [](QPainter &p, const QColor &c) {
             speaker(p, c); strokeStyle(p, c, 2.0);
             // Both waves run from -60 to 60 degrees, symmetrical about three o'clock, so they
             // open towards the speaker. The larger rectangle carries the outer wave from x = 17
             // out to 21.
             p.drawArc(QRectF(9, 7, 8, 10), -60 * 16, 120 * 16); p.drawArc(QRectF(8, 3, 13, 18), -60 * 16, 120 * 16); }},
        {"mute", [](QPainter &p, const QColor &c) {
             speaker(p, c); strokeStyle(p, c, 2.2);
             p.drawLine(QPointF(15, 9), QPointF(21, 15)); p.drawLine(QPointF(21, 9), QPointF(15, 15)); }},
        {"fullscreen", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.2);
             // Each corner is its own polyline; a single one would join them and close the gaps
             // along the sides.
             p.drawPolyline(QPolygonF({{4, 9}, {4, 4}, {9, 4}})); p.drawPolyline(QPolygonF({{15, 4}, {20, 4}, {20, 9}}));
             p.drawPolyline(QPolygonF({{20, 15}, {20, 20}, {15, 20}})); p.drawPolyline(QPolygonF({{9, 20}, {4, 20}, {4, 15}})); }},
        {"maximize", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.0); p.drawRect(QRectF(5, 5, 14, 14)); p.drawLine(QPointF(5, 7), QPointF(19, 7)); }},
        {"restore", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.0); p.drawRect(QRectF(4, 9, 11, 11)); p.drawPolyline(QPolygonF({{9, 9}, {9, 4}, {20, 4}, {20, 15}, {15, 15}})); }},
        {"minimize", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.4); p.drawLine(QPointF(5, 17), QPointF(19, 17)); }},
        {"download", [](QPainter &p, const QColor &c) { trayArrow(p, c, true); }},
        {"upload", [](QPainter &p, const QColor &c) { trayArrow(p, c, false); }},
        {"export", [](QPainter &p, const QColor &c) {
             // The frame is left open at the upper right, between (14,4) and (18,14), so that the
             // diagonal arrow can pass through.
             strokeStyle(p, c, 2.0); p.drawPolyline(QPolygonF({{14, 4}, {4, 4}, {4, 20}, {18, 20}, {18, 14}}));
             p.drawLine(QPointF(10, 14), QPointF(20, 4)); p.drawPolyline(QPolygonF({{14, 4}, {20, 4}, {20, 10}})); }},
        {"import", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawPolyline(QPolygonF({{14, 4}, {4, 4}, {4, 20}, {18, 20}, {18, 14}}));
             // Same frame and shaft as "export"; the head at the inner end (10,14) instead of
             // (20,4) is what turns the direction inwards.
             p.drawLine(QPointF(10, 14), QPointF(20, 4)); p.drawPolyline(QPolygonF({{10, 8}, {10, 14}, {16, 14}})); }},
        {"edit", [](QPainter &p, const QColor &c) {
             // The pencil is drawn upright around the centre and then turned 45 degrees clockwise,
             // which takes its tip from straight below to the lower left, at about (4.9, 19.1).
             fillStyle(p, c); p.save(); p.translate(12, 12); p.rotate(45);
             p.drawRect(QRectF(-2.5, -9, 5, 14)); p.drawPath(poly({{-2.5, 6}, {2.5, 6}, {0, 10}})); p.restore(); }},
        {"delete", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawLine(QPointF(4, 7), QPointF(20, 7)); p.drawPolyline(QPolygonF({{9, 7}, {9, 4}, {15, 4}, {15, 7}}));
             p.drawPolyline(QPolygonF({{6, 7}, {7, 20}, {17, 20}, {18, 7}})); p.drawLine(QPointF(10, 10), QPointF(10, 17)); p.drawLine(QPointF(14, 10), QPointF(14, 17)); }},
        {"gear", [](QPainter &p, const QColor &c) { gear(p, c); }},
        {"key", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.2); p.drawEllipse(QPointF(8, 12), 4, 4);
             // The shaft starts at x = 12, the right edge of the ring (8 + 4), so the ring stays
             // hollow.
             p.drawLine(QPointF(12, 12), QPointF(21, 12)); p.drawLine(QPointF(18, 12), QPointF(18, 16)); p.drawLine(QPointF(21, 12), QPointF(21, 15)); }},
        {"lock", [](QPainter &p, const QColor &c) { lockShape(p, c); }},
        {"block", [](QPainter &p, const QColor &c) { circleMark(p, c); p.drawLine(QPointF(5.5, 18.5), QPointF(18.5, 5.5)); }},
        {"user", [](QPainter &p, const QColor &c) { person(p, c); }},
        {"users", [](QPainter &p, const QColor &c) { person(p, c, 8.5, 0.8); person(p, c, 15.5, 0.8); }},
        {"upgrade", [](QPainter &p, const QColor &c) { circleMark(p, c); p.drawLine(QPointF(12, 17), QPointF(12, 7)); p.drawPolyline(QPolygonF({{8, 11}, {12, 7}, {16, 11}})); }},
        {"refresh", [](QPainter &p, const QColor &c) {
             // The arc covers 280 degrees from 60 to 340 and leaves an 80 degree gap on the right.
             // The filled triangle sits over the arc's start, near (15.5, 5.9); move both
             // together.
             strokeStyle(p, c, 2.2); p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 280 * 16);
             fillStyle(p, c); p.drawPath(poly({{16, 2}, {19.5, 7.5}, {13, 8}})); }},
        {"tag", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawPath(poly({{4, 4}, {12, 4}, {20, 12}, {12, 20}, {4, 12}}));
             fillStyle(p, c); p.drawEllipse(QPointF(8.5, 8.5), 1.6, 1.6); }},
        {"tag-add", [](QPainter &p, const QColor &c) {
             // This tag is smaller than the one in "tag" and shifted to the upper left, which
             // frees the lower right corner for the plus.
             strokeStyle(p, c, 2.0); p.drawPath(poly({{3, 3}, {10, 3}, {17, 10}, {10, 17}, {3, 10}}));
             strokeStyle(p, c, 2.2); p.drawLine(QPointF(18, 15), QPointF(18, 22)); p.drawLine(QPointF(14.5, 18.5), QPointF(21.5, 18.5)); }},
        {"cut", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawEllipse(QPointF(7, 17), 3, 3); p.drawEllipse(QPointF(17, 17), 3, 3);
             p.drawLine(QPointF(9, 15), QPointF(18, 4)); p.drawLine(QPointF(15, 15), QPointF(6, 4)); }},
        {"grid", [](QPainter &p, const QColor &c) { gridCells(p, c, 2, 2); }},
        // Three finder squares and a few modules: reads as "QR code" at 20 to 25 pixels.
        {"qrcode", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 1.6);
             for (const QPointF &at : {QPointF(3, 3), QPointF(14, 3), QPointF(3, 14)})
                 p.drawRect(QRectF(at, QSizeF(7, 7)));
             fillStyle(p, c);
             // A solid square of 3 inside an outline of 7 leaves 2 units on all sides, hence the
             // offset of 2 from the outline positions above. A moved outline needs its inner
             // square moved too.
             for (const QPointF &at : {QPointF(5, 5), QPointF(16, 5), QPointF(5, 16)})
                 p.drawRect(QRectF(at, QSizeF(3, 3)));
             for (const QPointF &at : {QPointF(14, 14), QPointF(18, 14), QPointF(16, 17), QPointF(14, 19), QPointF(19, 19)})
                 p.drawRect(QRectF(at, QSizeF(2.5, 2.5))); }},
        {"list", [](QPainter &p, const QColor &c) {
             // A point drawn with a round-capped pen becomes a dot as wide as the pen, so the
             // bullets need no fill mode.
             strokeStyle(p, c, 2.2); for (qreal y : {6.0, 12.0, 18.0}) { p.drawLine(QPointF(8, y), QPointF(20, y)); p.drawPoint(QPointF(4, y)); } }},
        {"menu", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.4); for (qreal y : {6.0, 12.0, 18.0}) p.drawLine(QPointF(4, y), QPointF(20, y)); }},
        {"tree", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); p.drawRect(QRectF(3, 3, 7, 5)); p.drawRect(QRectF(13, 10, 8, 4)); p.drawRect(QRectF(13, 17, 8, 4));
             // The connector leaves the top box at x = 6.5, its middle, and the branches at y = 12
             // and 19 meet the middles of the two lower boxes (10 to 14 and 17 to 21).
             strokeStyle(p, c, 1.6); p.drawPolyline(QPolygonF({{6.5, 8}, {6.5, 19}, {13, 19}})); p.drawLine(QPointF(6.5, 12), QPointF(13, 12)); }},
        {"eye", [](QPainter &p, const QColor &c) { eye(p, c); }},
        {"eye-off", [](QPainter &p, const QColor &c) { eye(p, c); slash(p, c); }},
        {"device", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 7, 18, 10), 2, 2);
             fillStyle(p, c); p.drawEllipse(QPointF(7, 12), 1.4, 1.4); p.drawRect(QRectF(11, 11, 7, 2)); }},
        {"device-add", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(2, 8, 14, 9), 2, 2);
             // The box above ends at x = 16 so that the plus fits at the upper right.
             // "device-delete" uses the same box and just the horizontal bar, which keeps the two
             // icons a matching pair.
             strokeStyle(p, c, 2.4); p.drawLine(QPointF(19, 4), QPointF(19, 12)); p.drawLine(QPointF(15, 8), QPointF(23, 8)); }},
        {"device-delete", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(2, 8, 14, 9), 2, 2);
             strokeStyle(p, c, 2.4); p.drawLine(QPointF(15, 8), QPointF(23, 8)); }},
        {"bell", [](QPainter &p, const QColor &c) { bell(p, c); }},
        {"bell-off", [](QPainter &p, const QColor &c) { bell(p, c); slash(p, c); }},
        {"pin", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); p.drawRect(QRectF(8, 3, 8, 3)); p.drawPath(poly({{9, 6}, {15, 6}, {17, 13}, {7, 13}}));
             strokeStyle(p, c, 2.0); p.drawLine(QPointF(12, 13), QPointF(12, 21)); }},
        {"pin-off", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); p.drawRect(QRectF(8, 3, 8, 3)); p.drawPath(poly({{9, 6}, {15, 6}, {17, 13}, {7, 13}}));
             // The slash comes last so that it crosses both the filled head and the needle.
             strokeStyle(p, c, 2.0); p.drawLine(QPointF(12, 13), QPointF(12, 21)); slash(p, c); }},
        {"popup", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2); fillStyle(p, c); p.drawRect(QRectF(3, 5, 18, 4)); }},
        {"popup-off", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2); fillStyle(p, c); p.drawRect(QRectF(3, 5, 18, 4)); slash(p, c); }},
        {"info", [](QPainter &p, const QColor &c) {
             circleMark(p, c); fillStyle(p, c); p.drawEllipse(QPointF(12, 7.5), 1.5, 1.5); p.drawRect(QRectF(10.8, 10, 2.4, 8)); }},
        {"help", [](QPainter &p, const QColor &c) {
             // Starts at the bottom of its circle and runs 270 degrees counterclockwise over the
             // right side and the top, ending at the left. The start (12,12) is also where the
             // stem begins, so the hook and stem connect.
             circleMark(p, c); strokeStyle(p, c, 2.0); p.drawArc(QRectF(9, 6, 6, 6), -90 * 16, 270 * 16);
             p.drawLine(QPointF(12, 12), QPointF(12, 14)); fillStyle(p, c); p.drawEllipse(QPointF(12, 17), 1.3, 1.3); }},
        {"warning", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawPath(poly({{12, 3}, {22, 20}, {2, 20}}));
             // The line has to precede fillStyle, which removes the pen and would make it
             // invisible.
             p.drawLine(QPointF(12, 9), QPointF(12, 14)); fillStyle(p, c); p.drawEllipse(QPointF(12, 17), 1.3, 1.3); }},
        {"success", [](QPainter &p, const QColor &c) { circleMark(p, c); p.drawPolyline(QPolygonF({{7, 12.5}, {10.5, 16}, {17, 8.5}})); }},
        {"failed", [](QPainter &p, const QColor &c) { circleMark(p, c); p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5)); p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5)); }},
        {"power", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.2); p.drawArc(QRectF(4, 5, 16, 16), 120 * 16, -240 * 16); p.drawLine(QPointF(12, 3), QPointF(12, 12)); }},
        {"folder", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawPath(poly({{3, 6}, {9, 6}, {11, 8}, {21, 8}, {21, 19}, {3, 19}})); }},
        {"map", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawPath(poly({{3, 6}, {9, 4}, {15, 6}, {21, 4}, {21, 18}, {15, 20}, {9, 18}, {3, 20}}));
             // The fold lines join the outline's own vertices at x = 9 and x = 15, so changing
             // those corners means changing these lines as well.
             p.drawLine(QPointF(9, 4), QPointF(9, 18)); p.drawLine(QPointF(15, 6), QPointF(15, 20)); }},
        {"marker", [](QPainter &p, const QColor &c) {
             // Both sides start from or end at the tip (12,22). The curves stay inside their
             // control points: at the midpoint of the first one x is (12 + 12 + 12 + 12) / 8 = 6,
             // so the marker is about 12 units wide, not 16.
             fillStyle(p, c); QPainterPath path; path.moveTo(12, 22); path.cubicTo(4, 13, 4, 3, 12, 3); path.cubicTo(20, 3, 20, 13, 12, 22);
             // Part-transparent black darkens the middle but doesn't cut through the shape. No pen
             // is active after fillStyle, so the spot has no outline.
             p.drawPath(path); p.setBrush(QColor(0, 0, 0, 90)); p.drawEllipse(QPointF(12, 10), 3, 3); }},
        {"region", [](QPainter &p, const QColor &c) {
             // Pen and brush are set directly, because strokeStyle would clear the brush and draw
             // a solid line. The interior uses a copy of the colour with alpha 90, which replaces
             // any alpha it had, while the dashed border keeps the colour as given.
             QColor f = c; f.setAlpha(90); p.setBrush(f); p.setPen(QPen(c, 2.0, Qt::DashLine)); p.drawPath(poly({{4, 7}, {14, 3}, {21, 10}, {17, 20}, {5, 18}})); }},
        {"chart-bar", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawRect(QRectF(4, 12, 4, 8)); p.drawRect(QRectF(10, 6, 4, 14)); p.drawRect(QRectF(16, 9, 4, 11)); }},
        {"chart-line", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.0); p.drawPolyline(QPolygonF({{3, 4}, {3, 20}, {21, 20}})); p.drawPolyline(QPolygonF({{5, 16}, {10, 10}, {14, 13}, {20, 6}})); }},
        {"table", [](QPainter &p, const QColor &c) { gridCells(p, c, 3, 3); }},
        {"face", [](QPainter &p, const QColor &c) { face(p, c); }},
        {"human", [](QPainter &p, const QColor &c) { person(p, c); }},
        {"car", [](QPainter &p, const QColor &c) { car(p, c); }},
        {"human-car", [](QPainter &p, const QColor &c) { p.save(); p.scale(0.6, 0.6); person(p, c); p.restore(); p.save(); p.translate(8, 8); p.scale(0.66, 0.66); car(p, c); p.restore(); }},
        {"clock", [](QPainter &p, const QColor &c) { circleMark(p, c); p.drawPolyline(QPolygonF({{12, 6}, {12, 12}, {16, 14}})); }},
        {"calendar", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2); p.drawLine(QPointF(3, 10), QPointF(21, 10));
             p.drawLine(QPointF(8, 3), QPointF(8, 7)); p.drawLine(QPointF(16, 3), QPointF(16, 7)); }},
        {"mic", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); p.drawRoundedRect(QRectF(9, 3, 6, 11), 3, 3);
             // The holder is the lower half of its rectangle and reaches y = 17 at the bottom,
             // exactly where the stand begins.
             strokeStyle(p, c, 2.0); p.drawArc(QRectF(6, 6, 12, 11), 180 * 16, 180 * 16); p.drawLine(QPointF(12, 17), QPointF(12, 21)); }},
        {"mic-off", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); p.drawRoundedRect(QRectF(9, 3, 6, 11), 3, 3);
             strokeStyle(p, c, 2.0); p.drawArc(QRectF(6, 6, 12, 11), 180 * 16, 180 * 16); p.drawLine(QPointF(12, 17), QPointF(12, 21)); slash(p, c); }},
        {"light", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawEllipse(QPointF(12, 10), 6, 6); p.drawLine(QPointF(9, 18), QPointF(15, 18)); p.drawLine(QPointF(10, 21), QPointF(14, 21)); }},
        {"light-off", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawEllipse(QPointF(12, 10), 6, 6); p.drawLine(QPointF(9, 18), QPointF(15, 18)); p.drawLine(QPointF(10, 21), QPointF(14, 21)); slash(p, c); }},
        {"buzzer", [](QPainter &p, const QColor &c) {
             // As in "marker", the centre is darkened with translucent black, so it adapts to the
             // glyph colour underneath.
             fillStyle(p, c); p.drawEllipse(QPointF(12, 13), 7, 7); p.setBrush(QColor(0, 0, 0, 100)); p.drawEllipse(QPointF(12, 13), 2.5, 2.5);
             strokeStyle(p, c, 1.8); p.drawArc(QRectF(4, 2, 16, 8), 30 * 16, 120 * 16); }},
        {"buzzer-off", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawEllipse(QPointF(12, 13), 7, 7); slash(p, c); }},
        {"fisheye", [](QPainter &p, const QColor &c) { circleMark(p, c); p.drawEllipse(QPointF(12, 12), 5, 5); fillStyle(p, c); p.drawEllipse(QPointF(12, 12), 2, 2); }},
        {"panorama", [](QPainter &p, const QColor &c) {
             // Both long edges bow upwards by the same amount: the top from 7 to 5.5 and the
             // bottom from 17 to 15.5, which keeps the band equally high at the middle and the
             // ends.
             strokeStyle(p, c, 2.0); QPainterPath path; path.moveTo(2, 7); path.quadTo(12, 4, 22, 7); path.lineTo(22, 17); path.quadTo(12, 14, 2, 17); path.closeSubpath(); p.drawPath(path); }},
        {"cylinder", [](QPainter &p, const QColor &c) {
             // The top ellipse is complete, but just the front half of the bottom one is drawn, as
             // the back edge would be hidden. The sides run from 5.5 to 18.5, the middle heights
             // of the two ellipses, where these are widest.
             strokeStyle(p, c, 2.0); p.drawEllipse(QRectF(5, 3, 14, 5)); p.drawArc(QRectF(5, 16, 14, 5), 180 * 16, 180 * 16);
             p.drawLine(QPointF(5, 5.5), QPointF(5, 18.5)); p.drawLine(QPointF(19, 5.5), QPointF(19, 18.5)); }},
        {"sphere", [](QPainter &p, const QColor &c) { circleMark(p, c); p.drawEllipse(QRectF(3, 8, 18, 8)); p.drawEllipse(QRectF(8, 3, 8, 18)); }},
        {"ceiling", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawRect(QRectF(3, 4, 18, 3)); strokeStyle(p, c, 2.0); p.drawChord(QRectF(6, 2, 12, 14), 180 * 16, 180 * 16); }},
        {"desktop", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawRect(QRectF(3, 17, 18, 3)); strokeStyle(p, c, 2.0); p.drawChord(QRectF(6, 8, 12, 14), 0, 180 * 16); }},
        {"wall", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawRect(QRectF(3, 3, 3, 18)); strokeStyle(p, c, 2.0); p.drawChord(QRectF(0, 6, 14, 12), -90 * 16, 180 * 16); }},
        {"tilt", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawPath(poly({{3, 4}, {6, 3}, {12, 21}, {9, 21}})); strokeStyle(p, c, 2.0); p.drawChord(QRectF(6, 5, 14, 12), -110 * 16, 180 * 16); }},
        {"ptz", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); p.drawPath(poly({{12, 2}, {15, 6}, {9, 6}})); p.drawPath(poly({{12, 22}, {15, 18}, {9, 18}}));
             p.drawPath(poly({{2, 12}, {6, 9}, {6, 15}})); p.drawPath(poly({{22, 12}, {18, 9}, {18, 15}})); p.drawEllipse(QPointF(12, 12), 3.5, 3.5); }},
        {"sync", [](QPainter &p, const QColor &c) {
             // Two arcs of 140 degrees leave gaps of 40 degrees at the left and right; the filled
             // arrowheads sit at the counterclockwise end of each arc.
             strokeStyle(p, c, 2.0); p.drawArc(QRectF(4, 4, 16, 16), 20 * 16, 140 * 16); p.drawArc(QRectF(4, 4, 16, 16), 200 * 16, 140 * 16);
             fillStyle(p, c); p.drawPath(poly({{4, 8}, {8.5, 9.5}, {3.5, 13}})); p.drawPath(poly({{20, 16}, {15.5, 14.5}, {20.5, 11}})); }},
        {"filter", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawPath(poly({{3, 4}, {21, 4}, {14, 12}, {14, 20}, {10, 18}, {10, 12}})); }},
        {"pointer", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawPath(poly({{6, 3}, {18, 14}, {12.5, 14.5}, {15.5, 21}, {13, 22}, {10, 15.5}, {6, 19}})); }},
        {"palette", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawEllipse(QPointF(12, 12), 9, 8);
             fillStyle(p, c); for (const QPointF &pt : {QPointF(8, 9), QPointF(12, 7), QPointF(16, 9), QPointF(16, 14)}) p.drawEllipse(pt, 1.6, 1.6); }},
        {"brightness", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); p.drawEllipse(QPointF(12, 12), 4, 4); strokeStyle(p, c, 2.0);
             // Eight rays, one per 45 degrees, run from radius 7 to 9.5. The round caps add 1 unit
             // at both ends, so 2 units stay clear between the rays and the disc of radius 4.
             for (int i = 0; i < 8; ++i) { const qreal a = i * M_PI / 4; p.drawLine(QPointF(12 + 7 * qCos(a), 12 + 7 * qSin(a)), QPointF(12 + 9.5 * qCos(a), 12 + 9.5 * qSin(a))); } }},
        {"contrast", [](QPainter &p, const QColor &c) { circleMark(p, c); fillStyle(p, c); p.drawPie(QRectF(3, 3, 18, 18), 90 * 16, 180 * 16); }},
        {"saturation", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); QPainterPath path; path.moveTo(12, 3); path.cubicTo(12, 3, 5, 11, 5, 15); path.cubicTo(5, 19, 8, 21, 12, 21);
             // The outline ends where it began, so it needs no closing edge. Control points placed
             // on the tip itself keep the top of the drop pointed.
             path.cubicTo(16, 21, 19, 19, 19, 15); path.cubicTo(19, 11, 12, 3, 12, 3); p.drawPath(path); }},
        {"chroma", [](QPainter &p, const QColor &c) {
             // The circles stay unfilled so that their overlaps remain visible in a single colour.
             strokeStyle(p, c, 2.0); p.drawEllipse(QPointF(9, 10), 5, 5); p.drawEllipse(QPointF(15, 10), 5, 5); p.drawEllipse(QPointF(12, 15), 5, 5); }},
        {"focus", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawEllipse(QPointF(12, 12), 4, 4);
             p.drawPolyline(QPolygonF({{3, 8}, {3, 3}, {8, 3}})); p.drawPolyline(QPolygonF({{16, 3}, {21, 3}, {21, 8}}));
             p.drawPolyline(QPolygonF({{21, 16}, {21, 21}, {16, 21}})); p.drawPolyline(QPolygonF({{8, 21}, {3, 21}, {3, 16}})); }},
        {"iris", [](QPainter &p, const QColor &c) {
             circleMark(p, c); strokeStyle(p, c, 1.6);
             // The inner end of each blade is turned 1.2 radians further than the outer end, which
             // gives the slanted shutter look. For i = 0 the line goes from (21,12) to about
             // (13.4, 15.7); equal angles would give plain spokes.
             for (int i = 0; i < 6; ++i) { const qreal a = i * M_PI / 3; p.drawLine(QPointF(12 + 9 * qCos(a), 12 + 9 * qSin(a)), QPointF(12 + 4 * qCos(a + 1.2), 12 + 4 * qSin(a + 1.2))); } }},
        {"speed-up", [](QPainter &p, const QColor &c) { fillStyle(p, c); triangleRight(p, 3, 6, 9, 12); triangleRight(p, 12, 6, 9, 12); }},
        {"speed-down", [](QPainter &p, const QColor &c) { fillStyle(p, c); triangleLeft(p, 3, 6, 9, 12); triangleLeft(p, 12, 6, 9, 12); }},
        {"talk", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); QPainterPath path; path.addRoundedRect(QRectF(3, 4, 18, 12), 3, 3); p.drawPath(path);
             fillStyle(p, c); p.drawPath(poly({{7, 16}, {12, 16}, {7, 21}})); }},
        {"save", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawPath(poly({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}})); fillStyle(p, c); p.drawRect(QRectF(8, 4, 7, 5)); p.drawRect(QRectF(7, 13, 10, 7)); }},
        {"view", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.0); p.drawRect(QRectF(3, 4, 18, 16)); p.drawLine(QPointF(12, 4), QPointF(12, 20)); p.drawLine(QPointF(3, 12), QPointF(21, 12)); }},
        {"tour", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRect(QRectF(3, 4, 18, 16)); p.drawLine(QPointF(12, 4), QPointF(12, 20)); p.drawLine(QPointF(3, 12), QPointF(21, 12));
             // The triangle covers 14 to 19 both ways and so fits the lower right pane, which
             // spans 12 to 21 across and 12 to 20 down.
             fillStyle(p, c); triangleRight(p, 14, 14, 5, 5); }},
        {"switch-dev", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(2, 7, 20, 10), 2, 2);
             // The ports start at x = 5, 9, 13 and 17; the last ends at 19.5, inside the case that
             // ends at 22.
             fillStyle(p, c); for (int i = 0; i < 4; ++i) p.drawRect(QRectF(5 + i * 4, 11, 2.5, 3)); }},
        {"network", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRect(QRectF(9, 3, 6, 5)); p.drawRect(QRectF(2, 16, 6, 5)); p.drawRect(QRectF(16, 16, 6, 5));
             // The second line starts at (12,12), the bend of the first, so the shared trunk is
             // drawn once.
             p.drawPolyline(QPolygonF({{12, 8}, {12, 12}, {5, 12}, {5, 16}})); p.drawPolyline(QPolygonF({{12, 12}, {19, 12}, {19, 16}})); }},
        {"cable", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.6); p.drawLine(QPointF(2, 12), QPointF(22, 12)); }},
        {"fiber", [](QPainter &p, const QColor &c) { p.setPen(QPen(c, 2.6, Qt::DashLine, Qt::FlatCap)); p.drawLine(QPointF(2, 12), QPointF(22, 12)); }},
        {"wireless", [](QPainter &p, const QColor &c) {
             // Both rectangles have their centre at (12,15), giving concentric arcs of radius 10
             // and 6 over the upper quarter, 45 to 135 degrees.
             strokeStyle(p, c, 2.0); p.drawArc(QRectF(2, 5, 20, 20), 45 * 16, 90 * 16); p.drawArc(QRectF(6, 9, 12, 12), 45 * 16, 90 * 16);
             fillStyle(p, c); p.drawEllipse(QPointF(12, 17), 1.8, 1.8); }},
        {"path", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawPolyline(QPolygonF({{4, 19}, {10, 9}, {15, 15}, {20, 5}})); fillStyle(p, c);
             // Repeats the vertices of the polyline above; a moved vertex must be changed in both
             // lists or its dot comes off the line.
             for (const QPointF &pt : {QPointF(4, 19), QPointF(10, 9), QPointF(15, 15), QPointF(20, 5)}) p.drawEllipse(pt, 2, 2); }},
        {"channel", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 5, 18, 13), 2, 2); p.drawLine(QPointF(8, 21), QPointF(16, 21)); }},
        {"holiday", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2); p.drawLine(QPointF(3, 10), QPointF(21, 10));
             fillStyle(p, c); p.drawEllipse(QPointF(12, 15.5), 2.5, 2.5); }},
        {"dropdown", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawPath(poly({{6, 9}, {18, 9}, {12, 16}})); }},
        {"move", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.0); p.drawLine(QPointF(12, 3), QPointF(12, 21)); p.drawLine(QPointF(3, 12), QPointF(21, 12)); }},
        {"motion", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); p.drawEllipse(QPointF(14, 5), 2.5, 2.5);
             // The limbs need the pen back after the filled head, since polylines have no visible
             // effect in fill mode.
             strokeStyle(p, c, 2.2); p.drawPolyline(QPolygonF({{8, 21}, {11, 15}, {14, 17}, {16, 21}})); p.drawPolyline(QPolygonF({{7, 12}, {10, 9}, {14, 9}, {12, 15}}));
             p.drawLine(QPointF(13, 11), QPointF(17, 13)); }},
        {"io", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(4, 6, 16, 12), 2, 2);
             // The pins are 3 units long and end at the edges of the case, y = 6 above and y = 18
             // below.
             fillStyle(p, c); p.drawRect(QRectF(7, 3, 2, 3)); p.drawRect(QRectF(15, 3, 2, 3)); p.drawRect(QRectF(7, 18, 2, 3)); p.drawRect(QRectF(15, 18, 2, 3)); }},
        {"pir", [](QPainter &p, const QColor &c) {
             fillStyle(p, c); p.drawEllipse(QPointF(12, 12), 2.5, 2.5); strokeStyle(p, c, 1.8);
             // The inner arc is a full circle. The outer two cover 30 to 150 and 210 to 330
             // degrees, leaving openings of 60 degrees at the left and right.
             p.drawArc(QRectF(6, 6, 12, 12), 0, 360 * 16); p.drawArc(QRectF(2, 2, 20, 20), 30 * 16, 120 * 16); p.drawArc(QRectF(2, 2, 20, 20), 210 * 16, 120 * 16); }},
        {"hdd", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 6, 18, 12), 2, 2); p.drawLine(QPointF(3, 13), QPointF(21, 13));
             fillStyle(p, c); p.drawEllipse(QPointF(17, 15.5), 1.2, 1.2); }},
        {"cover", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2); fillStyle(p, c); p.drawRect(QRectF(3, 5, 18, 7)); }},
        {"sleep", [](QPainter &p, const QColor &c) {
             // The second curve returns to (15,3), where the first began, so the crescent is
             // closed without an extra edge.
             strokeStyle(p, c, 2.0); QPainterPath m; m.moveTo(15, 3); m.cubicTo(6, 4, 5, 19, 18, 20); m.cubicTo(10, 17, 9, 8, 15, 3); p.drawPath(m); }},
        {"continuous", [](QPainter &p, const QColor &c) { circleMark(p, c); fillStyle(p, c); p.drawEllipse(QPointF(12, 12), 4, 4); }},
        {"ring", [](QPainter &p, const QColor &c) { circleMark(p, c); }},
        {"ai", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(5, 5, 14, 14), 2, 2);
             // The values 9 and 15 serve as x for the top and bottom pins and as y for the side
             // pins: two passes of four lines give eight pins, each ending at the chip's edge.
             for (qreal v : {9.0, 15.0}) { p.drawLine(QPointF(v, 2), QPointF(v, 5)); p.drawLine(QPointF(v, 19), QPointF(v, 22)); p.drawLine(QPointF(2, v), QPointF(5, v)); p.drawLine(QPointF(19, v), QPointF(22, v)); }
             fillStyle(p, c); p.drawRect(QRectF(9, 9, 6, 6)); }},
        {"home", [](QPainter &p, const QColor &c) { fillStyle(p, c); p.drawPath(poly({{12, 3}, {22, 12}, {19, 12}, {19, 21}, {14, 21}, {14, 15}, {10, 15}, {10, 21}, {5, 21}, {5, 12}, {2, 12}})); }},
        {"log", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawPath(poly({{5, 3}, {15, 3}, {19, 7}, {19, 21}, {5, 21}}));
             for (qreal y : {10.0, 14.0, 18.0}) p.drawLine(QPointF(8, y), QPointF(16, y)); }},
        {"file", [](QPainter &p, const QColor &c) { strokeStyle(p, c, 2.0); p.drawPath(poly({{5, 3}, {15, 3}, {19, 7}, {19, 21}, {5, 21}})); p.drawPolyline(QPolygonF({{15, 3}, {15, 7}, {19, 7}})); }},
        {"cruise", [](QPainter &p, const QColor &c) { circleMark(p, c); fillStyle(p, c); p.drawPath(poly({{12, 5}, {15, 12}, {12, 19}, {9, 12}})); }},
        {"scene", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRect(QRectF(3, 4, 18, 13)); p.drawLine(QPointF(8, 21), QPointF(16, 21)); p.drawLine(QPointF(12, 17), QPointF(12, 21));
             // Top plus height is 15 for all three bars (11 + 4, 8 + 7, 10 + 5), which puts them
             // on a common base line.
             fillStyle(p, c); p.drawRect(QRectF(6, 11, 2.5, 4)); p.drawRect(QRectF(10.5, 8, 2.5, 7)); p.drawRect(QRectF(15, 10, 2.5, 5)); }},
        {"topology", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawEllipse(QPointF(12, 5), 2.5, 2.5); p.drawEllipse(QPointF(5, 19), 2.5, 2.5); p.drawEllipse(QPointF(19, 19), 2.5, 2.5);
             // The lines end on the rims of the circles, not at their centres, so the nodes stay
             // hollow: (11, 7.3) is about 2.5 units from (12, 5), the radius of that node.
             p.drawLine(QPointF(11, 7.3), QPointF(6, 16.7)); p.drawLine(QPointF(13, 7.3), QPointF(18, 16.7)); p.drawLine(QPointF(7.5, 19), QPointF(16.5, 19)); }},
        {"hotspot", [](QPainter &p, const QColor &c) {
             // Repeats the outline and centre spot of "marker" with the same numbers; to keep the
             // two icons alike, edit both.
             fillStyle(p, c); QPainterPath path; path.moveTo(12, 22); path.cubicTo(4, 13, 4, 3, 12, 3); path.cubicTo(20, 3, 20, 13, 12, 22);
             p.drawPath(path); p.setBrush(QColor(0, 0, 0, 90)); p.drawEllipse(QPointF(12, 10), 3, 3); }},
        {"dots", [](QPainter &p, const QColor &c) { fillStyle(p, c); for (qreal x : {6.0, 12.0, 18.0}) p.drawEllipse(QPointF(x, 12), 2, 2); }},
        {"switch-user", [](QPainter &p, const QColor &c) {
             // The arc starts at the top, (18,3), and runs 270 degrees counterclockwise to the
             // right side. The arrowhead drawn next is placed around that starting point.
             person(p, c, 10, 0.85); strokeStyle(p, c, 1.8); p.drawArc(QRectF(14, 3, 8, 8), 90 * 16, 270 * 16);
             fillStyle(p, c); p.drawPath(poly({{18, 1}, {21, 3}, {18, 5}})); }},
        {"player", [](QPainter &p, const QColor &c) {
             strokeStyle(p, c, 2.0); p.drawRoundedRect(QRectF(2, 4, 20, 14), 2, 2); p.drawLine(QPointF(7, 21), QPointF(17, 21));
             fillStyle(p, c); triangleRight(p, 10, 8, 5, 6); }},
        {"openfile", [](QPainter &p, const QColor &c) {
             // Closing is switched off: a closed path would add a slanted edge from (19,11) back
             // to (3,6) across the folder.
             strokeStyle(p, c, 2.0); p.drawPath(poly({{3, 6}, {9, 6}, {11, 8}, {19, 8}, {19, 11}}, false));
             p.drawPath(poly({{3, 6}, {3, 19}, {18, 19}, {21, 11}, {6, 11}, {3, 19}}, false)); }},
        {"attendance", [](QPainter &p, const QColor &c) {
             // At scale 0.85 around x = 10 the body ends near x = 16, which leaves the right side
             // for the tick.
             person(p, c, 10, 0.85); strokeStyle(p, c, 2.2); p.drawPolyline(QPolygonF({{15, 14}, {17.5, 16.5}, {22, 11}})); }},
    };
    return table;
}

}  // namespace

// Exact, case-sensitive match against the table. A false result doesn't mean that drawGlyph draws
// nothing: "text:" names and unknown names still produce a label there.
bool isKnownGlyph(const QString &name) { return glyphTable().contains(name); }

// The names come in ascending order, because QMap keeps its keys sorted; the "text:" form isn't
// listed.
QStringList knownGlyphs() { return glyphTable().keys(); }

// Writes a bold label centred in the box, at the largest size tried that fits. The box is in the
// painter's current coordinates, not in 24 unit glyph space.
void drawLabel(QPainter &p, const QRectF &box, const QString &label, const QColor &c)
{
    // An empty label or a box under 2 units either way draws nothing and leaves the painter
    // untouched.
    if (label.isEmpty() || box.width() < 2 || box.height() < 2)
        return;
    // If this family isn't installed, Qt picks a substitute. The fitting below measures the font
    // actually used, so it still applies.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    qreal px = box.height() * 0.72;
    // Needed for low boxes, where the loop never runs: a height of 8 gives px = 5.76 and the text
    // is drawn at size 5. The lower bound keeps the size positive, as setPixelSize requires.
    font.setPixelSize(qMax(1, int(px)));
    // Shrink until the label fits the box, down to a size that is still legible.
    while (px > 6) {
        // The size is cut to a whole number while px falls in halves, so a size may be measured
        // twice: a box 20 high tries 14.4, 13.9 and 13.4, that is 14, 13 and 13. If nothing fits,
        // the last size tried, 6, stays in use.
        font.setPixelSize(int(px));
        // The metrics have to be created anew in each pass, since they describe the font as it was
        // at construction and don't follow later size changes.
        const QFontMetricsF fm(font);
        // The width must fit strictly, but the line height may exceed the box by 15 percent: it
        // includes ascent and descent that short labels rarely fill completely.
        if (fm.horizontalAdvance(label) <= box.width() && fm.height() <= box.height() * 1.15)
            break;
        px -= 0.5;
    }
    // Keeps the caller's font and pen unchanged.
    p.save();
    p.setFont(font);
    p.setPen(c);
    p.drawText(box, Qt::AlignCenter, label);
    p.restore();
}

// Draws the named glyph, centred and undistorted, in any box and returns the painter as it was.
// Names it can't resolve still give a visible label instead of failing.
void drawGlyph(QPainter &p, const QRectF &box, const QString &name, const QColor &c)
{
    // Checked before the table, so the prefix always wins. The 5 skips "text:" itself: "text:HD"
    // draws "HD", and "text:" alone draws nothing because the label is empty.
    if (name.startsWith(QLatin1String("text:"))) {
        drawLabel(p, box, name.mid(5), c);
        return;
    }
    const auto &table = glyphTable();
    const auto it = table.constFind(name);
    if (it == table.constEnd()) {
        drawLabel(p, box, name.left(3).toUpper(), c);
        return;
    }
    // The shorter side sets the size, so a wide or tall box leaves margins and doesn't stretch the
    // glyph.
    const qreal side = qMin(box.width(), box.height());
    // Covers the transform, pen, brush and render hint together, which is why the table functions
    // needn't clean up after themselves.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Moves the origin to the top left of the centred square. For a box at (0,0) of 40 x 24 the
    // side is 24 and the offset (20 - 12, 12 - 12) = (8, 0). This has to precede the scaling, or
    // the offset would be scaled as well.
    p.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    // From here 24 units span `side`, for coordinates and pen widths alike; a side of 48 doubles
    // both.
    p.scale(side / 24.0, side / 24.0);
    (*it)(p, c);
    p.restore();
}

}  // namespace picgen
