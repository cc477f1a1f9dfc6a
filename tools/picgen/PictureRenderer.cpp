/*
 * Paints a PictureSpec as a sheet of cells, one per state. paintPicture walks the grid row by row
 * and clips to each cell; paintCell works out the cell's look from its index and finds the painter
 * for the style in kStyles. The painters share the palette and small geometry helpers, and most
 * leave the symbol itself to drawGlyph. renderPicture runs the same path on a transparent image.
 * An animation is drawn one frame per call, and frameCount tells how many frames there are.
 */
#include "PictureRenderer.h"

#include "Glyphs.h"
#include "switches/config/SwitchPanelGeometry.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace picgen {

namespace {

// The darkgreen theme's palette.
const QColor kAccent(0x35, 0xC4, 0x8A);
const QColor kAccentDark(0x1E, 0x7A, 0x55);
const QColor kDisabled(0x6A, 0x73, 0x6F);
const QColor kPanel(0x23, 0x2A, 0x27);
const QColor kText(0xE4, 0xEE, 0xE9);

// A two-colour shading from `from` to `to`, the fill of bars, cards and panels.
QLinearGradient shading(const QPointF &from, const QPointF &to, const QColor &start, const QColor &end)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, start);
    g.setColorAt(1, end);
    return g;
}

// The fraction is taken off each of the four sides, so the box shrinks by twice as much: 100x50
// with 0.2 becomes 60x30.
QRectF inset(const QRectF &r, qreal fraction)
{
    const qreal dx = r.width() * fraction, dy = r.height() * fraction;
    return r.adjusted(dx, dy, -dx, -dy);
}

QRectF glyphBox(const QRectF &cell)
{
    // Small icons keep almost their whole cell; large buttons get air around the glyph.
    const qreal side = qMin(cell.width(), cell.height());
    // A 16-pixel cell gives its glyph all 16 pixels, a 24-pixel cell about 21, and a 48-pixel cell
    // about 33.
    const qreal margin = side <= 16 ? 0.0 : side <= 24 ? 0.06 : 0.16;
    QRectF sq(0, 0, side, side);
    sq.moveCenter(cell.center());
    return inset(sq, margin);
}

// Only Hover and Pressed put a plate behind the glyph; Normal and Disabled differ in glyph colour
// alone. The plate is a centred square, so a wide cell keeps empty space at its sides.
void paintStateIcon(QPainter &p, const QRectF &cell, const PictureSpec &s, StateLook look)
{
    QColor glyphColour = s.colour;
    const qreal side = qMin(cell.width(), cell.height());
    QRectF bg(0, 0, side, side);
    bg.moveCenter(cell.center());
    bg = bg.adjusted(0.5, 0.5, -0.5, -0.5);
    // The floor of 2 pixels takes over for cells smaller than about 11 pixels, where 18 percent
    // would hardly show as a rounding.
    const qreal radius = qMax(2.0, side * 0.18);
    switch (look) {
    case StateLook::Normal:
        break;
    case StateLook::Hover:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 34));
        p.drawRoundedRect(bg, radius, radius);
        glyphColour = s.colour.lighter(125);
        break;
    case StateLook::Pressed: {
        QColor fill = kAccentDark;
        fill.setAlpha(210);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(bg, radius, radius);
        glyphColour = QColor(Qt::white);
        break;
    }
    case StateLook::Disabled:
        glyphColour = kDisabled;
        glyphColour.setAlpha(170);
        break;
    }
    QRectF box = glyphBox(cell);
    // The pressed glyph sinks by half a pixel. Small cells are left out because at 16 pixels the
    // glyph box fills the cell, and a shift would push it over the clip edge.
    if (look == StateLook::Pressed && side >= 20)
        box.translate(0, 0.5);
    drawGlyph(p, box, s.glyph, glyphColour);
}

// The look of the slice is not passed in, so a strip in this style repeats the same highlighted
// picture in each cell.
void paintOn(QPainter &p, const QRectF &cell, const PictureSpec &s)
{
    const qreal side = qMin(cell.width(), cell.height());
    QRectF bg(0, 0, side, side);
    bg.moveCenter(cell.center());
    QColor fill = kAccent;
    fill.setAlpha(60);
    // The outline stays 1 pixel wide up to a 24-pixel cell and then grows with it, to 2 pixels at
    // 48.
    p.setPen(QPen(kAccent, qMax(1.0, side / 24.0)));
    p.setBrush(fill);
    const qreal r = qMax(2.0, side * 0.2);
    p.drawRoundedRect(bg.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    drawGlyph(p, glyphBox(cell), s.glyph, s.colour);
}

void paintBackground(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    const QLinearGradient g = shading(r.topLeft(), r.bottomLeft(), s.colour.lighter(118), s.colour);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(r);
    p.setPen(QPen(s.colour.lighter(150), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset lays the 1-pixel outline exactly on the outermost pixels. On the bare
    // edge, antialiasing would spread it over two pixels and the clip would cut off the outer
    // half.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    // An empty glyph field or "-" leaves the background plain. Without the test, "-" would reach
    // drawGlyph and be drawn as a name it does not know.
    if (!s.glyph.isEmpty() && s.glyph != QLatin1String("-"))
        drawGlyph(p, inset(r, 0.3), s.glyph, s.colour.lighter(170));
}

void paintTitleBar(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    const QLinearGradient g = shading(r.topLeft(), r.bottomLeft(), s.colour.lighter(125), s.colour);
    p.fillRect(r, g);
    // The dark line covers the last two pixel rows of the bar, whatever its height, and is painted
    // over the shading.
    p.fillRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2), kAccentDark);
}

void paintTabBackground(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    QPainterPath path;
    const qreal rad = qMin(r.width(), r.height()) * 0.14;
    // The shape reaches rad + 2 pixels below the cell, so its lower rounded corners fall outside
    // and only the upper ones show. For a 100x40 cell rad is 5.6 and the shape ends 7.6 pixels
    // under the edge.
    path.addRoundedRect(r.adjusted(1, 2, -1, rad + 2), rad, rad);
    QColor top = s.colour, bottom = s.colour;
    top.setAlpha(120);
    bottom.setAlpha(220);
    const QLinearGradient g = shading(r.topLeft(), r.bottomLeft(), top, bottom);
    p.save();
    // This clip cuts the overhanging lower part off the tab. The save and restore around it keep
    // the change of clip from reaching the caller.
    p.setClipRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
    p.fillRect(QRectF(r.left() + 4, r.bottom() - 3, r.width() - 8, 3), kAccent);
    p.restore();
}

void paintTile(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    // Home-page tile: a card with its glyph in the band above the caption. The tile lays its
    // caption out a little below the middle (60 pixels down at this size, scaled with the tile),
    // so glyph and caption together sit in the middle of the card.
    const QRectF card = r.adjusted(2, 2, -2, -2);
    const QLinearGradient g = shading(card.topLeft(), card.bottomLeft(), s.colour.lighter(115), s.colour.darker(130));
    p.setPen(QPen(s.colour.lighter(150), 1.2));
    p.setBrush(g);
    p.drawRoundedRect(card, 10, 10);
    // For a 200x200 tile the card is 196 pixels wide, the glyph box about 51, and its centre lies
    // about 67 pixels from the top of the tile. The corner radius of 10 does not scale.
    const qreal side = qMin(card.width(), card.height()) * 0.26;
    QRectF box(0, 0, side, side);
    box.moveCenter(QPointF(card.center().x(), card.top() + card.height() * 0.33));
    drawGlyph(p, box, s.glyph, kText);
}

void paintBadge(QPainter &p, const QRectF &cell, const PictureSpec &s)
{
    const qreal side = qMin(cell.width(), cell.height());
    QRectF c(0, 0, side - 1, side - 1);
    c.moveCenter(cell.center());
    p.setPen(QPen(s.colour.darker(140), qMax(1.0, side / 20)));
    p.setBrush(s.colour);
    p.drawEllipse(c);
    // The glyph box keeps 60 percent of the diameter. Its diagonal is then about 85 percent, so
    // even the corners of the box stay within the circle.
    drawGlyph(p, inset(c, 0.2), s.glyph, QColor(Qt::white));
}

void paintPhoto(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    // Placeholder for a picture that has not arrived: a dark frame with a faint glyph.
    const QLinearGradient g = shading(r.topLeft(), r.bottomLeft(), kPanel.lighter(115), kPanel.darker(120));
    p.fillRect(r, g);
    const qreal side = qMin(r.width(), r.height()) * 0.4;
    QRectF box(0, 0, side, side);
    box.moveCenter(r.center());
    drawGlyph(p, box, s.glyph, s.colour);
}

// Split-screen layout diagrams: N windows, with one large window where the count needs it.
void paintSplit(QPainter &p, const QRectF &cell, const PictureSpec &s, const QColor &c)
{
    // The argument is what follows the first colon, and the count is its part before an
    // underscore: "6_1" gives 6. A missing or unreadable count converts to 0 and is raised to 1,
    // so there is at least one window to draw.
    const QString arg = s.glyph.section(':', 1);
    const int n = qBound(1, arg.section('_', 0, 0).toInt(), 128);
    const qreal side = qMin(cell.width(), cell.height());
    QRectF area(0, 0, side, side);
    area.moveCenter(cell.center());
    area = inset(area, side <= 24 ? 0.06 : 0.12);
    const qreal pen = qMax(1.0, side / 28.0);
    p.setPen(QPen(c, pen));
    QColor fill = c;
    fill.setAlpha(40);
    p.setBrush(fill);
    // Finds the smallest square grid that can hold n windows: 6 gives 3, 10 gives 4.
    int grid = 1;
    while (grid * grid < n)
        ++grid;
    if (n > 16) {
        // Dense layouts read better as a fine grid with the count written over it.
        const int g = qMin(grid, 8);
        // The drawn grid stops at 8x8: 25 windows show as 5x5, but 128 would need 12x12 and also
        // show as 8x8. The number written on top is then what tells the layouts apart.
        const qreal w = area.width() / g, h = area.height() / g;
        for (int r = 0; r < g; ++r)
            for (int k = 0; k < g; ++k)
                p.drawRect(QRectF(area.left() + k * w, area.top() + r * h, w, h));
        QColor back = QColor(0, 0, 0, 150);
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        const QRectF label = inset(area, 0.2);
        p.drawRoundedRect(label, 2, 2);
        drawLabel(p, label, QString::number(n), c);
        return;
    }
    // Prefer one large window plus equal small ones (6 = 1 + 5 on 3x3, 8 = 1 + 7 on 4x4, ...):
    // find a grid where the cells left over for the large window form a square.
    int g = grid, bigSide = 0;
    // A large window of k x k cells plus n - 1 single cells must fill cand x cand, so merged is
    // the area left for the large one. For 6, a 3x3 grid leaves 4 cells, giving k = 2. For 8, 3x3
    // leaves 2, which is no square, but 4x4 leaves 9 and gives k = 3. The first grid that fits
    // wins.
    for (int cand = grid; cand <= grid + 2 && bigSide == 0; ++cand) {
        const int merged = cand * cand - n + 1;
        int k = 1;
        while ((k + 1) * (k + 1) <= merged)
            ++k;
        // k < cand refuses a large window that covers the whole grid, which happens only for n =
        // 1. A full square count such as 9 leaves merged = 1, so bigSide is 1 and the result is a
        // plain 3x3 grid.
        if (k * k == merged && k < cand) {
            g = cand;
            bigSide = k;
        }
    }
    if (bigSide > 0) {
        const qreal w = area.width() / g, h = area.height() / g;
        // The large window takes the upper left corner, and the loop skips the cells beneath it.
        // With 6 windows that is 9 - 4 = 5 small cells plus the large one.
        p.drawRect(QRectF(area.left(), area.top(), w * bigSide, h * bigSide));
        for (int r = 0; r < g; ++r)
            for (int k = 0; k < g; ++k)
                if (r >= bigSide || k >= bigSide)
                    p.drawRect(QRectF(area.left() + k * w, area.top() + r * h, w, h));
    } else {
        // Counts with no fitting large window, such as 2, 3, 5 and 7, end up here with equal
        // windows. Rows are rounded up, so 7 windows in 3 columns take 3 rows and the last row
        // holds a single one.
        const int cols = grid;
        const int rows = (n + cols - 1) / cols;
        const qreal cw = area.width() / cols, ch = area.height() / rows;
        for (int i = 0; i < n; ++i)
            p.drawRect(QRectF(area.left() + (i % cols) * cw, area.top() + (i / cols) * ch, cw, ch));
    }
    // Only the presence of the underscore counts, not what follows it. Dense layouts have returned
    // by now and get no dot, and below 20 pixels it is left out.
    if (arg.contains('_') && side >= 20) {
        // The "_1" variants of a layout mirror its arrangement; mark them with a corner dot.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(area.right() - pen * 2, area.bottom() - pen * 2), pen * 1.5, pen * 1.5);
    }
}

// Fish-eye display kinds: the dewarped base view ("circle", "pano", "ring" or "none") above
// a row of N small PTZ views.
void paintFishView(QPainter &p, const QRectF &cell, const PictureSpec &s, const QColor &c)
{
    // The glyph reads as base:count, so "ring:4" is a ring view above four small ones. A missing
    // count gives 0 and the base view fills the whole area.
    const QString base = s.glyph.section(':', 0, 0);
    const int views = qBound(0, s.glyph.section(':', 1, 1).toInt(), 8);
    const qreal side = qMin(cell.width(), cell.height());
    QRectF area(0, 0, side, side);
    area.moveCenter(cell.center());
    area = inset(area, 0.08);
    const qreal pen = qMax(1.0, side / 24.0);
    p.setPen(QPen(c, pen));
    QColor fill = c;
    fill.setAlpha(45);
    p.setBrush(fill);
    const bool hasBase = base != QLatin1String("none");
    QRectF baseBox = area, viewBox = area;
    // Only when both parts are present is the area divided: 58 percent for the base, 8 percent of
    // space and the remaining 34 percent for the small views. Otherwise the part that is drawn
    // keeps the full area.
    if (hasBase && views > 0) {
        baseBox.setHeight(area.height() * 0.58);
        viewBox.setTop(baseBox.bottom() + area.height() * 0.08);
    }
    if (hasBase) {
        if (base == QLatin1String("circle")) {
            const qreal d = qMin(baseBox.width(), baseBox.height());
            p.drawEllipse(QRectF(baseBox.center().x() - d / 2, baseBox.center().y() - d / 2, d, d));
        } else if (base == QLatin1String("ring")) {
            const QRectF band = baseBox.adjusted(0, baseBox.height() * 0.18, 0, -baseBox.height() * 0.18);
            p.drawRect(band);
            p.drawLine(QPointF(band.left(), band.center().y()), QPointF(band.right(), band.center().y()));
        } else {
            // A base name other than "circle", "ring" or "none" lands here, so a misspelt one also
            // draws as a panorama. Both long edges curve upwards in the middle, which gives an
            // arched band.
            QPainterPath path;
            const QRectF b = baseBox.adjusted(0, baseBox.height() * 0.15, 0, -baseBox.height() * 0.15);
            path.moveTo(b.left(), b.top() + b.height() * 0.2);
            path.quadTo(b.center().x(), b.top() - b.height() * 0.1, b.right(), b.top() + b.height() * 0.2);
            path.lineTo(b.right(), b.bottom());
            path.quadTo(b.center().x(), b.bottom() - b.height() * 0.3, b.left(), b.bottom());
            path.closeSubpath();
            p.drawPath(path);
        }
    }
    if (views > 0) {
        // Under a base view up to four views share a row, so 8 make two rows of 4. Without one,
        // three or more go in two columns, so 4 make 2x2. views is above 0 here, which keeps cols
        // from being a zero divisor.
        const int cols = hasBase ? qMin(views, 4) : (views > 2 ? 2 : views);
        const int rows = (views + cols - 1) / cols;
        // A gap as wide as the pen lets neighbouring outlines touch without overlapping, since
        // each reaches half a pen width beyond its rectangle.
        const qreal gap = pen;
        const qreal w = (viewBox.width() - gap * (cols - 1)) / cols;
        const qreal h = (viewBox.height() - gap * (rows - 1)) / rows;
        for (int i = 0; i < views; ++i)
            p.drawRect(QRectF(viewBox.left() + (i % cols) * (w + gap), viewBox.top() + (i / cols) * (h + gap), w, h));
    }
}

void paintSwitch(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    // Any glyph other than "on" draws the off position, in the disabled grey and not in the colour
    // of the row.
    const bool on = s.glyph == QLatin1String("on");
    const QRectF track = r.adjusted(1, 1, -1, -1);
    const qreal rad = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? s.colour : kDisabled);
    p.drawRoundedRect(track, rad, rad);
    // The knob keeps 2 pixels of track around it. In a 40x20 cell the track is 18 high and the
    // knob 14, which puts its left edge at 23 when on and at 3 when off.
    const qreal knob = track.height() - 4;
    const qreal x = on ? track.right() - 2 - knob : track.left() + 2;
    p.setBrush(QColor(Qt::white));
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

void paintCheck(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    const QRectF box = r.adjusted(1, 1, -1, -1);
    // A glyph that is neither "checked" nor "partial" gives the empty box. The partial mark is a
    // filled square with 44 percent of the box's side, on the same dim background as the empty
    // box.
    const bool checked = s.glyph == QLatin1String("checked");
    const bool partial = s.glyph == QLatin1String("partial");
    p.setPen(QPen(checked || partial ? s.colour : kText, 1.2));
    p.setBrush(checked ? s.colour : QColor(0, 0, 0, 60));
    p.drawRoundedRect(box, 2, 2);
    if (checked)
        drawGlyph(p, box, QStringLiteral("check"), QColor(Qt::white));
    if (partial) {
        p.setPen(Qt::NoPen);
        p.setBrush(s.colour);
        p.drawRect(inset(box, 0.28));
    }
}

void paintSwatch(QPainter &p, const QRectF &cell, const PictureSpec &s)
{
    const qreal side = qMin(cell.width(), cell.height());
    // Taking 2 pixels off the diameter leaves room for the outline, half of which lies outside the
    // circle.
    QRectF c(0, 0, side - 2, side - 2);
    c.moveCenter(cell.center());
    p.setPen(QPen(QColor(0x90, 0x98, 0x94), 1));
    p.setBrush(s.colour);
    p.drawEllipse(c);
}

// PTZ disc: cell 0 is the plain disc, cell k (1..9) shows area k pressed.
void paintPtzDisc(QPainter &p, const QRectF &cell, const PictureSpec &s, int cellIndex)
{
    // Anything but "four" draws all eight directions. With "four" the diagonal areas are skipped,
    // so cells 2, 4, 7 and 9 look like the plain disc.
    const bool fourWay = s.glyph == QLatin1String("four");
    const QPointF c = cell.center();
    const qreal R = qMin(cell.width(), cell.height()) / 2 - 2;
    const qreal inner = R * 0.42;
    p.setPen(QPen(kPanel.lighter(160), 1.5));
    p.setBrush(kPanel);
    p.drawEllipse(c, R, R);
    // Areas 1..8 clockwise from "up"; area 9 is up-left. Map area code to a direction angle.
    static const int angleOfArea[10] = {0, 90, 45, 0, -45, 0, -90, -135, 180, 135};
    // Area 5 is the centre button, drawn after the loop, and its table entry is a mere filler, as
    // is entry 0. The codes run 1 up, 2 up-right, 3 right, 4 down-right, 6 down, 7 down-left, 8
    // left, 9 up-left, and have to agree with the cell index.
    for (int area = 1; area <= 9; ++area) {
        if (area == 5)
            continue;
        const int ang = angleOfArea[area];
        // The remainder of a negative angle is negative in C++, so the test compares with zero:
        // -45 gives -45 and is diagonal, -90 gives 0 and is not.
        const bool diagonal = (ang % 90) != 0;
        if (fourWay && diagonal)
            continue;
        QPainterPath sector;
        // Each sector covers 42 of its 45 degrees, which leaves a gap of 3 to its neighbour. The
        // outer arc runs forwards and the inner one backwards, so the lines that join them form
        // the straight sides; two arcs in the same direction would make the sides cross.
        sector.arcMoveTo(QRectF(c.x() - R + 3, c.y() - R + 3, 2 * R - 6, 2 * R - 6), ang - 21);
        sector.arcTo(QRectF(c.x() - R + 3, c.y() - R + 3, 2 * R - 6, 2 * R - 6), ang - 21, 42);
        sector.arcTo(QRectF(c.x() - inner - 6, c.y() - inner - 6, 2 * inner + 12, 2 * inner + 12), ang + 21, -42);
        sector.closeSubpath();
        const bool pressed = cellIndex == area;
        p.setPen(Qt::NoPen);
        p.setBrush(pressed ? kAccentDark : kPanel.lighter(135));
        p.drawPath(sector);
        const qreal mid = (R + inner) / 2;
        const qreal rad = qDegreesToRadians(qreal(ang));
        // Angles grow anticlockwise while y grows downwards, hence the minus sign: 90 degrees puts
        // the arrow above the centre.
        const QPointF tip(c.x() + mid * qCos(rad), c.y() - mid * qSin(rad));
        p.save();
        p.translate(tip);
        // QPainter turns clockwise for positive angles, so the sign is reversed to turn the
        // right-pointing triangle towards its area. The save and restore keep these moves from
        // adding up from one area to the next.
        p.rotate(-ang);
        p.setBrush(pressed ? QColor(Qt::white) : s.colour);
        const qreal a = R * 0.09;
        p.drawPolygon(QPolygonF({{a, 0}, {-a, -a}, {-a, a}}));
        p.restore();
    }
    const bool centrePressed = cellIndex == 5;
    p.setPen(QPen(kPanel.lighter(170), 1.5));
    p.setBrush(centrePressed ? kAccentDark : kPanel.lighter(135));
    p.drawEllipse(c, inner, inner);
    // The box has the radius of the button as its side, so the symbol takes up half the button's
    // diameter.
    QRectF box(0, 0, inner, inner);
    box.moveCenter(c);
    drawGlyph(p, box, QStringLiteral("refresh"), centrePressed ? QColor(Qt::white) : s.colour);
}

// Sizes are fractions of the shorter side, so the title text and splash painters can reuse the
// icon at their own scale.
void paintAppIcon(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    const qreal side = qMin(r.width(), r.height());
    QRectF sq(0, 0, side, side);
    sq.moveCenter(r.center());
    sq = inset(sq, 0.04);
    const QLinearGradient g = shading(sq.topLeft(), sq.bottomRight(), s.colour.lighter(135), s.colour.darker(150));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(sq, side * 0.2, side * 0.2);
    // A lens: the product watches through cameras.
    const QPointF c = sq.center();
    const qreal R = side * 0.3;
    p.setBrush(QColor(0x10, 0x18, 0x14));
    p.drawEllipse(c, R, R);
    // The focal point lies up and to the left of the centre, which makes the lens look lit from
    // there; the small white spot drawn last sits on the same side. The offset is about 0.35 R,
    // well within the gradient's radius of 0.7 R.
    QRadialGradient lens(c, R * 0.7, c - QPointF(R * 0.25, R * 0.25));
    lens.setColorAt(0, QColor(0x9F, 0xF5, 0xD0));
    lens.setColorAt(1, kAccentDark);
    p.setBrush(lens);
    p.drawEllipse(c, R * 0.62, R * 0.62);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(c - QPointF(R * 0.22, R * 0.22), R * 0.13, R * 0.13);
}

void paintTitleText(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    // The "text:" prefix is optional here: without it the whole glyph field becomes the label.
    const QString text = s.glyph.startsWith(QLatin1String("text:")) ? s.glyph.mid(5) : s.glyph;
    const qreal iconSide = r.height() * 0.8;
    PictureSpec icon = s;
    paintAppIcon(p, QRectF(r.left() + 2, r.center().y() - iconSide / 2, iconSide, iconSide), icon);
    // The label starts 8 pixels after the width of the icon and stops 2 pixels before the right
    // edge. In a 200x40 picture the icon is 32 wide and the label runs from 40 to 198.
    drawLabel(p, QRectF(r.left() + iconSide + 8, r.top(), r.width() - iconSide - 10, r.height()), text, kText);
}

void paintSplash(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    const QLinearGradient g = shading(r.topLeft(), r.bottomRight(), s.colour.darker(160), QColor(0x0E, 0x14, 0x11));
    p.fillRect(r, g);
    // Faint split-screen grid in the background, the product's daily view.
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    // Five vertical and three horizontal lines divide the splash into 6 by 4 fields; the outer
    // edges get no line.
    for (int i = 1; i < 6; ++i)
        p.drawLine(QPointF(r.left() + r.width() * i / 6, r.top()), QPointF(r.left() + r.width() * i / 6, r.bottom()));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 4), QPointF(r.right(), r.top() + r.height() * i / 4));
    // Icon, label and accent line are stacked by fractions of the height. At 400 pixels the icon
    // spans 64 to 184, the label 220 to 272, and the line starts at 284.
    const qreal iconSide = r.height() * 0.3;
    paintAppIcon(p, QRectF(r.center().x() - iconSide / 2, r.top() + r.height() * 0.16, iconSide, iconSide), s);
    const QString text = s.glyph.startsWith(QLatin1String("text:")) ? s.glyph.mid(5) : s.glyph;
    drawLabel(p, QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.55, r.width() * 0.7, r.height() * 0.13), text, kText);
    p.fillRect(QRectF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.71, r.width() * 0.3, 2), kAccent);
}

void paintSpinner(QPainter &p, const QRectF &r, const PictureSpec &s, int frame, int frames)
{
    // The shape of the cell picks the animation: more than twice as wide as high gives the row of
    // dots, anything else the ring.
    const bool bar = r.width() > r.height() * 2;
    if (bar) {
        // A row of dots with one running highlight (the splash's loading line).
        const int dots = 6;
        const qreal step = r.width() / dots;
        const qreal rad = qMin(step, r.height()) * 0.28;
        for (int i = 0; i < dots; ++i) {
            QColor c = s.colour;
            c.setAlpha(i == frame % dots ? 255 : 80);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(r.left() + step * (i + 0.5), r.center().y()), rad, rad);
        }
        return;
    }
    const QPointF c = r.center();
    const qreal R = qMin(r.width(), r.height()) / 2 - 1;
    for (int i = 0; i < frames; ++i) {
        // Taking off a quarter turn puts dot 0 at the top, and as y grows downwards the dots then
        // follow clockwise.
        const qreal a = 2 * M_PI * i / frames - M_PI / 2;
        QColor col = s.colour;
        // Age counts how many frames ago the highlight was on this dot. Adding frames keeps the
        // remainder from going negative: in frame 0, dot 1 has age 7 of 8 and alpha 80, while dot
        // 0 has age 0 and alpha 255, so a fading tail follows the highlight.
        const int age = (frame - i + frames) % frames;
        col.setAlpha(255 - age * 200 / frames);
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        p.drawEllipse(QPointF(c.x() + R * 0.72 * qCos(a), c.y() + R * 0.72 * qSin(a)), R * 0.16, R * 0.16);
    }
}

void paintPort(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    const QRectF body = r.adjusted(2, 2, -2, -2);
    p.setPen(QPen(s.colour.darker(150), 1.5));
    p.setBrush(s.colour);
    p.drawRoundedRect(body, 4, 4);
    // The socket opening of an RJ45 port.
    const qreal w = body.width() * 0.6, h = body.height() * 0.5;
    const QPointF c = body.center();
    p.setBrush(QColor(0x14, 0x18, 0x16));
    p.setPen(Qt::NoPen);
    // The opening has its full width down to a quarter of h below the centre, then steps in to two
    // fifths of w for the last quarter, which forms the notch of the socket.
    p.drawPolygon(QPolygonF({{c.x() - w / 2, c.y() - h / 2}, {c.x() + w / 2, c.y() - h / 2}, {c.x() + w / 2, c.y() + h / 4},
                             {c.x() + w / 5, c.y() + h / 4}, {c.x() + w / 5, c.y() + h / 2}, {c.x() - w / 5, c.y() + h / 2},
                             {c.x() - w / 5, c.y() + h / 4}, {c.x() - w / 2, c.y() + h / 4}}));
}

void paintSwitchPanel(QPainter &p, const QRectF &r, const PictureSpec &s)
{
    // A glyph that is not a number converts to 0 and is raised to 1; counts above 48 are cut to
    // 48.
    const int ports = qBound(1, s.glyph.toInt(), 48);
    const QRectF body = r.adjusted(2, 2, -2, -2);
    const QLinearGradient g = shading(body.topLeft(), body.bottomLeft(), s.colour.lighter(120), s.colour.darker(120));
    p.setPen(QPen(s.colour.lighter(160), 2));
    p.setBrush(g);
    p.drawRoundedRect(body, 6, 6);
    // Port sockets in a row, the uplink last; the picture of each port's status is drawn over
    // them at run time, for the switch details' two models where the details put them.
    const auto socket = [&p](const QRectF &box, bool uplink) {
        p.setPen(QPen(QColor(0x10, 0x14, 0x12), 1));
        p.setBrush(uplink ? QColor(0x44, 0x55, 0x66) : QColor(0x2A, 0x30, 0x2D));
        p.drawRoundedRect(box.adjusted(box.width() * 0.1, box.height() * 0.12, -box.width() * 0.1, -box.height() * 0.12),
                          3, 3);
    };
    for (const bvswitchpanel::Model &m : bvswitchpanel::kModels) {
        if (m.ports != ports)
            continue;
        using namespace bvswitchpanel;
        // The model's positions are in its own pixels and are scaled to the size of this picture.
        // Subtracting m.left turns them into offsets from the panel's left edge. Changing the
        // shared geometry therefore moves these sockets too, and the pictures have to be drawn
        // again to match.
        const qreal sx = r.width() / m.width, sy = r.height() / kHeight;
        const auto box = [&](int x) {
            return QRectF(r.left() + (x - m.left) * sx, r.top() + kBoxTop * sy, kBoxWidth * sx, kBoxHeight * sy);
        };
        for (int n = 1; n <= ports; ++n)
            socket(box(portLeft(m, n)), false);
        socket(box(m.uplink), true);
        return;
    }
    // Port counts without a model are spread evenly, with 20 pixels free at each end and one extra
    // slot for the uplink. A body 400 pixels wide with 8 ports gives 9 slots of 40.
    const qreal slot = (body.width() - 40) / (ports + 1);
    for (int i = 0; i < ports + 1; ++i)
        socket(QRectF(body.left() + 20 + i * slot, body.center().y() - 20, slot, 40), i == ports);
}

void paintDevice(QPainter &p, const QRectF &cell, const PictureSpec &s)
{
    const QRectF body = inset(cell, 0.06);
    p.setPen(QPen(s.colour, qMax(1.0, body.width() / 24)));
    QColor fill = s.colour;
    fill.setAlpha(50);
    p.setBrush(fill);
    // Both radii come from the width, so the corners stay circular on a body that is not square.
    p.drawRoundedRect(body, body.width() * 0.15, body.width() * 0.15);
    drawGlyph(p, inset(body, 0.18), s.glyph, s.colour);
}

// Line drawings (split layouts, fish-eye views) show their state by the colour of their lines.
QColor lineColourOf(const QColor &base, StateLook look)
{
    switch (look) {
    case StateLook::Hover:
        return base.lighter(125);
    case StateLook::Pressed:
        // The pressed colour is the theme's accent and does not depend on the row's colour, unlike
        // Hover, which lightens it.
        return kAccent;
    case StateLook::Disabled:
        return kDisabled;
    case StateLook::Normal:
        break;
    }
    return base;
}

// What a style's painter may need to know of the slice it draws.
struct SliceInfo
{
    // Cells count from 0, left to right and then down.
    int index;
    int frame;
    StateLook look;
};

using StylePainter = void (*)(QPainter &, const QRectF &, const PictureSpec &, const SliceInfo &);

struct StyleRow
{
    const char *style;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what a
    // painter needs beyond the spec has to travel in SliceInfo.
    StylePainter paint;
};

// One row a style of resources/pictures.tsv; a style not listed draws as a state icon.
const StyleRow kStyles[] = {
    {"icon", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &i) { paintStateIcon(p, c, s, i.look); }},
    {"tab", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &i) { paintStateIcon(p, c, s, i.look); }},
    {"on", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintOn(p, c, s); }},
    {"bg", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintBackground(p, c, s); }},
    {"titlebar", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintTitleBar(p, c, s); }},
    {"tabbg", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintTabBackground(p, c, s); }},
    {"tile", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintTile(p, c, s); }},
    {"badge", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintBadge(p, c, s); }},
    {"fill", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { p.fillRect(c, s.colour); }},
    {"photo", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintPhoto(p, c, s); }},
    {"split", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &i) { paintSplit(p, c, s, lineColourOf(s.colour, i.look)); }},
    {"fishview", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &i) { paintFishView(p, c, s, lineColourOf(s.colour, i.look)); }},
    {"switch", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintSwitch(p, c, s); }},
    {"check", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintCheck(p, c, s); }},
    {"swatch", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintSwatch(p, c, s); }},
    {"ptzdisc", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &i) { paintPtzDisc(p, c, s, i.index); }},
    {"appicon", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintAppIcon(p, c, s); }},
    {"apptitle", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintTitleText(p, c, s); }},
    {"splash", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintSplash(p, c, s); }},
    {"spinner", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &i) { paintSpinner(p, c, s, i.frame, frameCount(s)); }},
    {"port", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintPort(p, c, s); }},
    {"switchpanel", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintSwitchPanel(p, c, s); }},
    {"device", [](QPainter &p, const QRectF &c, const PictureSpec &s, const SliceInfo &) { paintDevice(p, c, s); }},
};

// The look is worked out for each cell, even if the style ignores it. The table is searched from
// the top and the first match paints; a misspelt style raises no error and comes out as a state
// icon.
void paintCell(QPainter &p, const QRectF &cell, const PictureSpec &s, int index, int frame)
{
    const SliceInfo slice{index, frame, lookOfSlice(index, s.stateCount())};
    for (const StyleRow &row : kStyles) {
        if (s.style == QLatin1String(row.style)) {
            row.paint(p, cell, s, slice);
            return;
        }
    }
    paintStateIcon(p, cell, s, slice.look);
}

}  // namespace

StateLook lookOfSlice(int index, int count)
{
    // Only the total counts, so a 2x2 grid is read as four states just like a strip of four. Three
    // states leave out Disabled. The index is checked before the table is read.
    if (count == 4 || count == 3) {
        static const StateLook order[4] = {StateLook::Normal, StateLook::Hover, StateLook::Pressed, StateLook::Disabled};
        return index >= 0 && index < count ? order[index] : StateLook::Normal;
    }
    // With two states the second one is Disabled, not Hover. Other counts, such as the cells of a
    // PTZ disc, are all Normal, and their painter goes by the index instead.
    if (count == 2)
        return index == 1 ? StateLook::Disabled : StateLook::Normal;
    return StateLook::Normal;
}

// paintSpinner divides by this number, so it must stay above 0. A caller draws frames 0 to
// frameCount - 1.
int frameCount(const PictureSpec &pic) { return pic.style == QLatin1String("spinner") ? 8 : 1; }

void paintPicture(QPainter &p, const PictureSpec &pic, int frame)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int r = 0; r < pic.rows; ++r) {
        for (int c = 0; c < pic.columns; ++c) {
            const QRectF cell(c * pic.width, r * pic.height, pic.width, pic.height);
            // Painters leave their pen, brush and clip behind. Saving the state for each cell
            // stops these from leaking into the next one, and the clip keeps wide outlines out of
            // neighbouring cells.
            p.save();
            p.setClipRect(cell);
            paintCell(p, cell, pic, r * pic.columns + c, frame);
            p.restore();
        }
    }
}

// Sizes are taken as they are, because the limits on them are enforced when the list is parsed; a
// spec built by hand has to keep to them itself.
QImage renderPicture(const PictureSpec &pic, int frame)
{
    QImage img(pic.fullWidth(), pic.fullHeight(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before cells that do not cover
    // their whole area are painted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintPicture(p, pic, frame);
    // Ends painting before the image is handed out, so no painter is still active on it.
    p.end();
    return img;
}

}  // namespace picgen
