#pragma once
// The check column of the face tables: the theme's check-box picture and, beside it, the row's
// number.
class QColor;
class QPainter;
class QRect;

namespace RowCheckPainter {
// Draws the picture check box into `box` and the 1-based number of `row` 6 px right of it, as
// high as the box, in `text` (the view's text colour: a fixed black vanishes on dark rows).
void draw(QPainter *painter, const QRect &box, bool checked, int row, const QColor &text);
}  // namespace RowCheckPainter
