#pragma once
// Reading "screen.xml" without widgets: the layouts as the file gives them and the check that
// decides whether one can be used. The editor's ImportInfo builds its stored grids from these.
#include "videowindow/bvCustomScreen.h"

#include <QList>
#include <QString>
#include <QVector>

class QIODevice;

namespace bvCustomLayoutFile {

struct Layout
{
    QString name;
    int rows = 0;
    int columns = 0;
    QVector<bvCustomScreen::ScreenInfo> cells;
    QList<bvCustomScreen::selScreenInfo> windows;
};

// Every "screenName" child of the document element, in document order. False (and nothing
// in `out`) when the document does not parse; `error` then says why.
bool read(QIODevice &in, QList<Layout> &out, QString *error = nullptr);

// Why the layout cannot be used (a grid outside 3 to 8, not rows × columns cells, a window
// that leaves the grid or overlaps another), or an empty text when it can.
QString problem(const Layout &layout);

} // namespace bvCustomLayoutFile
