#pragma once
// Vector glyphs of the theme's flat icon style, drawn on a 24-unit design grid.
#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace picgen {

// Draws the glyph `name` centred in `box` with colour `c`. A name of the form "text:<label>"
// draws the label; an unknown name draws its first letters, so nothing comes out blank.
void drawGlyph(QPainter &p, const QRectF &box, const QString &name, const QColor &c);

// Whether `name` is one of the vector glyphs (labels and fallbacks excluded).
bool isKnownGlyph(const QString &name);
QStringList knownGlyphs();

// Draws a short label fitted into the box (bold, shrunk until it fits).
void drawLabel(QPainter &p, const QRectF &box, const QString &label, const QColor &c);

}  // namespace picgen
