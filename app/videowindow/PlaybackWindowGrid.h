#pragma once
// The grid of a playback page's wall: its windows laid out as a catalogue layout places them.
#include <QList>

class BvVideoScreenLayout;
class QGridLayout;
class QWidget;

namespace PlaybackWindowGrid {

// Lays the windows into the grid in list order, one a cell of the layout, and hides the windows
// past its cells. Returns the number of cells.
int place(QGridLayout *grid, const BvVideoScreenLayout &layout, const QList<QWidget *> &windows);

template <class Window> int place(QGridLayout *grid, const BvVideoScreenLayout &layout, const QList<Window *> &windows)
{
    QList<QWidget *> widgets;
    widgets.reserve(windows.size());
    for (Window *w : windows)
        widgets.append(w);
    return place(grid, layout, widgets);
}

}  // namespace PlaybackWindowGrid
