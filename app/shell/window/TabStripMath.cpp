/*
 * Computes tab counts, hit tests, drop positions and window rectangles from plain numbers and
 * rectangles, keeping no state between calls. visibleTabCount() decides how many tabs are shown,
 * and that count limits the search in tabIndexAt(), on which dropIndex() builds. The other
 * functions place windows on a screen area and do not depend on the strip.
 */
#include "shell/window/TabStripMath.h"

#include <cstdlib>

namespace TabStripMath {

int visibleTabCount(int available, int tabCount, int tabWidth, int spacing, int overflowWidth, bool *overflow)
{
    const int step = tabWidth + spacing;
    const bool over = tabCount * step > available;
    if (overflow)
        *overflow = over;
    if (!over)
        return tabCount;
    if (step <= 0)
        return 0;
    // The overflow button takes room only when tabs are left out. With 500 px, five tabs of 120 +
    // 2 and a 24 px button, 610 > 500, so (500 - 24) / 122 = 3 tabs stay.
    const int n = (available - overflowWidth) / step;
    return n < 0 ? 0 : (n > tabCount ? tabCount : n);
}

int tabIndexAt(int x, const QList<QRect> &rects, int visible, int spacing)
{
    for (int i = 0; i < visible && i < rects.size(); ++i) {
        if (rects[i].left() <= x && x <= rects[i].right() + spacing)
            return i;
    }
    return -1;
}

int dropIndex(int x, const QList<QRect> &rects, int visible, int spacing, bool firstFixed)
{
    if (rects.isEmpty())
        return 0;
    if (x < rects.first().left())
        return firstFixed ? 1 : 0;
    if (visible <= 0)
        return 0;
    const int last = qMin(visible, rects.size()) - 1;
    if (x > rects[last].right())
        return visible;
    const int i = tabIndexAt(x, rects, visible, spacing);
    if (i < 0)
        return 0;
    if (i == 0 && firstFixed)
        return 1;
    const QRect &r = rects[i];
    // QRect::right() is left + width - 1, hence the + 1. A tab from 100 to 219 has its middle at
    // 160, so x = 161 inserts after it.
    const int middle = r.left() + (r.right() - r.left() + 1) / 2;
    return x > middle ? i + 1 : i;
}

QRect presetGeometry(const QRect &a, const QSize &preset)
{
    const qint64 area = qint64(a.width()) * a.height();
    const qint64 need = qint64(preset.width()) * preset.height();
    QPoint corner = a.topLeft();
    if (area > need)
        corner = QPoint(a.left() + std::abs(a.width() - preset.width()) / 2,
                        a.top() + std::abs(a.height() - preset.height()) / 2);
    return QRect(corner, preset);
}

QRect restoreGeometry(const QRect &a, const QRect &normal)
{
    if (a.contains(normal.topLeft()))
        return normal;
    // A rectangle larger than the area starts at the area's left or top edge; a difference of -1
    // also gives 0, since -1 / 2 is 0.
    const int dx = a.width() - normal.width();
    const int dy = a.height() - normal.height();
    const int x = a.left() + (dx >= -1 ? dx / 2 : 0);
    const int y = a.top() + (dy >= -1 ? dy / 2 : 0);
    return QRect(QPoint(x, y), normal.size());
}

QPoint clampDetachedPosition(const QRect &available, const QPoint &pos)
{
    const QRect a = available.adjusted(0, 0, -3, -3);
    QPoint p = pos;
    if (!a.contains(p)) {
        if (p.x() > a.right())
            p.setX(a.right());
        if (p.y() > a.bottom())
            p.setY(a.bottom());
    }
    return p;
}

QRect restoredWindowGeometry(const QRect &saved, const QRect &defaultScreen, const QList<QRect> &screens,
                             bool fullScreen, bool *maximise)
{
    QRect screen = defaultScreen;
    for (const QRect &s : screens) {
        if (s.contains(saved.topLeft()))
            screen = s;
    }
    const QRect overlap = saved.intersected(screen);
    if (!overlap.isEmpty()) {
        // On a screen 1920 px wide, less than 384 px of visible width asks for maximising, even if
        // the height fits.
        if (maximise)
            *maximise = overlap.width() < 0.2 * screen.width() || overlap.height() < 0.2 * screen.height() || fullScreen;
        return saved;
    }
    const int x = saved.width() > screen.width() ? 0 : (screen.width() - saved.width()) / 2;
    const int y = saved.height() > screen.height() ? 0 : (screen.height() - saved.height()) / 2;
    if (maximise)
        *maximise = fullScreen;
    return QRect(x, y, saved.width(), saved.height());
}

}  // namespace TabStripMath
