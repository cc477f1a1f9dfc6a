#pragma once
// The arithmetic of a playback window's zoom and snapshot rectangles, in surface pixels with
// right and bottom inclusive; an empty rectangle is QRect() (0, 0, -1, -1). No widget involved.
#include "BvPlay/BvPlayTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace PlaybackToolGeometry {

// Zooming further into a zoomed view needs this many picture pixels in each direction.
constexpr int kMinNestedZoom = 10;
// A snapshot rectangle narrower or lower than this is dropped.
constexpr int kMinShot = 10;

// The rectangle two points span: the smaller coordinates, |dx| wide and |dy| high.
QRect spanned(QPoint a, QPoint b);
// The view a released selection leads to: the selection itself as the first zoom, else the
// selection mapped into the current view; false when the mapped view is below the minimum.
bool nextZoomView(const QRect &view, const QRect &selection, QSize surface, QRect *next);
// The view as fractions of the surface (each capped at 1.0); false when nothing is to be sent
// (a degenerate rectangle on the right or bottom edge, or no value above 0).
bool viewFractions(const QRect &view, QSize surface, bv_rect *fractions);
// Whether a snapshot rectangle is kept, and the part of it inside its red frame.
bool shotKept(const QRect &rect);
QRect shotCut(const QRect &rect);

}  // namespace PlaybackToolGeometry
