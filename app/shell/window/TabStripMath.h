#pragma once
// The arithmetic of the tab strip and of page-window placement, kept apart from the widgets
// so that it can be checked on its own.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace TabStripMath {

// How many tabs, from the first, fit into `available` pixels; sets *overflow when some do not.
int visibleTabCount(int available, int tabCount, int tabWidth, int spacing, int overflowWidth,
                    bool *overflow);

// Insertion index for a tab dropped at strip x. `rects` are the stored rectangles of the tabs
// (all of them), `visible` how many of them are shown.
int dropIndex(int x, const QList<QRect> &rects, int visible, int spacing, bool firstFixed);

// First visible tab whose rectangle spans x (left <= x <= right + spacing), or -1.
int tabIndexAt(int x, const QList<QRect> &rects, int visible, int spacing);

// One of the three size presets inside the available area A.
QRect presetGeometry(const QRect &available, const QSize &preset);

// Restoring from maximised: the normal rectangle where its corner is on the area, else centred.
QRect restoreGeometry(const QRect &available, const QRect &normal);

// A new detached window at `pos`, kept at least 3 px inside the area's right and bottom edges.
QPoint clampDetachedPosition(const QRect &available, const QPoint &pos);

// Placement of a detached window rebuilt from the status file. `screens` in screen order.
QRect restoredWindowGeometry(const QRect &saved, const QRect &defaultScreen, const QList<QRect> &screens,
                             bool fullScreen, bool *maximise);

}  // namespace TabStripMath
