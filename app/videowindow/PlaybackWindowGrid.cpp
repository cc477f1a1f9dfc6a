/*
 * Rebuilds a grid layout from a catalogue layout's cells, then shows or hides the windows to
 * match.
 */
#include "videowindow/PlaybackWindowGrid.h"

#include "videowindow/BvVideoScreenLayout.h"

#include <QGridLayout>
#include <QWidget>

namespace PlaybackWindowGrid {

namespace {
// Rows and columns a catalogue layout can use.
constexpr int kGridLines = 16;
}  // namespace

int place(QGridLayout *grid, const BvVideoScreenLayout &layout, const QList<QWidget *> &windows)
{
    // Deletes only the layout items; the windows themselves live on and are added again below.
    while (grid->count() > 0)
        delete grid->takeAt(0);
    const QVector<BvVideoScreenLayout::Placement> cells = layout.placements();
    uint8_t rows = 1, cols = 1;
    layout.dimension(rows, cols);
    for (int r = 0; r < kGridLines; ++r) {
        grid->setRowStretch(r, r < rows ? 1 : 0);
        grid->setColumnStretch(r, r < cols ? 1 : 0);
    }
    for (int i = 0; i < windows.size(); ++i) {
        QWidget *w = windows[i];
        if (i < cells.size()) {
            const auto &c = cells[i];
            grid->addWidget(w, c.row, c.column, c.rowSpan, c.columnSpan);
            w->show();
        } else {
            w->hide();
        }
    }
    return int(cells.size());
}

}  // namespace PlaybackWindowGrid
