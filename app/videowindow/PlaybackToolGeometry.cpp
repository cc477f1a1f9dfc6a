/*
 * Turns mouse points into rectangles, nests a new zoom in the current one, and converts the view
 * to the fractions the player draws with. All functions are pure; results go out through a pointer
 * that is written only on success.
 */
#include "videowindow/PlaybackToolGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace PlaybackToolGeometry {

// The width is the plain distance: x of 10 and 30 give width 20, so right() is 29.
QRect spanned(QPoint a, QPoint b)
{
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

bool nextZoomView(const QRect &view, const QRect &selection, QSize surface, QRect *next)
{
    // An empty view means no zoom yet; the selection is taken without the minimum size check.
    if (view.width() == 0 && view.height() == 0) {
        *next = selection;
        return true;
    }
    if (surface.width() <= 0 || surface.height() <= 0)
        return false;
    // A view at x 100, 200 wide on a 400 wide surface gives 0.5: a selection at 40, 100 wide, maps
    // to 120, 50 wide.
    const float fx = float(view.width()) / float(surface.width());
    const float fy = float(view.height()) / float(surface.height());
    const int w = selection.right() - selection.left() + 1;
    const int h = selection.bottom() - selection.top() + 1;
    const QRect mapped(view.left() + int(float(selection.left()) * fx), view.top() + int(float(selection.top()) * fy),
                       int(float(w) * fx), int(float(h) * fy));
    if (mapped.width() < kMinNestedZoom || mapped.height() < kMinNestedZoom)
        return false;
    *next = mapped;
    return true;
}

bool viewFractions(const QRect &view, QSize surface, bv_rect *fractions)
{
    if (surface.width() <= 0 || surface.height() <= 0)
        return false;
    const float W = float(surface.width()), H = float(surface.height());
    // Only the upper side is capped; negative fractions pass through.
    const float l = std::min(1.0f, float(view.left()) / W), r = std::min(1.0f, float(view.right()) / W);
    const float t = std::min(1.0f, float(view.top()) / H), b = std::min(1.0f, float(view.bottom()) / H);
    if (l == 1.0f && r == 1.0f && (t == b || (t < 0 && b < 0)))
        return false;
    if (t == 1.0f && b == 1.0f && (l == r || (l < 0 && r < 0)))
        return false;
    if (!(l > 0 || r > 0 || t > 0 || b > 0))
        return false;
    *fractions = bv_rect{l, t, r, b};
    return true;
}

bool shotKept(const QRect &rect)
{
    return rect.right() - rect.left() + 1 >= kMinShot && rect.bottom() - rect.top() + 1 >= kMinShot;
}

QRect shotCut(const QRect &rect)
{
    // Drops two pixels on each side: a rectangle covering 0 to 9 leaves 2 to 7, 6 wide.
    return QRect(rect.left() + 2, rect.top() + 2, rect.right() - rect.left() - 3, rect.bottom() - rect.top() - 3);
}

}  // namespace PlaybackToolGeometry
