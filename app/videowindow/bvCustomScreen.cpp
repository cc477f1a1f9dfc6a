/*
 * Lets the user drag over a grid and merge the touched cells into larger windows, or split them
 * again. Cells lie in one list, row by row, and their position in it is the index that windows
 * refer to. The grid is drawn into a pixmap when the layout changes, and paintEvent only lays the
 * selection and the drag over it. A mouse release snaps the drag to whole cells; merge and unmerge
 * then work on that selection and collapse it. initLayout must run before the first grid is set,
 * since without the pixmap nothing is drawn.
 */
#include "videowindow/bvCustomScreen.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {
const QColor kLineColour(175, 188, 195);
const QColor kSelectColour(255, 0, 0);

QPen solidPen()
{
    return QPen(kLineColour, 2, Qt::SolidLine);
}

QPen dashedPen()
{
    QPen pen(kLineColour, 2, Qt::CustomDashLine);
    // Qt measures dashes in pen widths, so with a pen of 2 the 5 and 3 stand for 10 and 6 pixels.
    pen.setDashPattern({5, 3, 5, 3});
    return pen;
}

QPoint rounded(const QPointF &p)
{
    return QPoint(qRound(p.x()), qRound(p.y()));
}
} // namespace

bvCustomScreen::bvCustomScreen(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(670, 450);
}

void bvCustomScreen::initLayout()
{
    m_canvas = QPixmap(size());
}

QRect bvCustomScreen::frameRect() const
{
    // Before the pixmap exists the widget's own rectangle serves. The inset leaves 666 by 446 of
    // the 670 by 450 pixels.
    const QRect whole = m_canvas.isNull() ? rect() : m_canvas.rect();
    return whole.adjusted(2, 2, -2, -2);
}

float bvCustomScreen::cellWidth() const
{
    return m_nColumns > 0 ? float(frameRect().width()) / float(m_nColumns) : 0.0f;
}

float bvCustomScreen::cellHeight() const
{
    return m_nRows > 0 ? float(frameRect().height()) / float(m_nRows) : 0.0f;
}

// Each cell draws just its right and bottom line, and the last column and row leave theirs to the
// frame. With flags, a line marked in the cell is dashed, which shows a border inside a merged
// window.
void bvCustomScreen::drawGrid(bool withFlags)
{
    if (m_canvas.isNull())
        return;
    m_canvas.fill(Qt::black);
    QPainter painter(&m_canvas);
    const QRect frame = frameRect();
    painter.setPen(solidPen());
    painter.drawRect(frame);
    if (m_nRows <= 0 || m_nColumns <= 0)
        return;
    const float w = cellWidth();
    const float h = cellHeight();
    for (int i = 0; i < m_nRows; ++i) {
        for (int j = 0; j < m_nColumns; ++j) {
            const int k = i * m_nColumns + j;
            // calculatCellSize calls this while the cell list is empty, so flags are read only for
            // cells that exist.
            const bool haveCell = withFlags && k < m_cells.size();
            // Edges are computed from the column number, not by adding up rounded widths, so
            // rounding errors do not build up across the grid.
            const int x0 = int(j * w + frame.left());
            const int x1 = int((j + 1) * w + frame.left());
            const int y0 = int(i * h + frame.top());
            const int y1 = int((i + 1) * h + frame.top());
            if (j + 1 < m_nColumns) {
                painter.setPen(haveCell && m_cells[k].right_line != 0 ? dashedPen() : solidPen());
                painter.drawLine(x1, y0, x1, y1);
            }
            if (i + 1 < m_nRows) {
                painter.setPen(haveCell && m_cells[k].buttom_line != 0 ? dashedPen() : solidPen());
                painter.drawLine(x0, y1, x1, y1);
            }
        }
    }
}

void bvCustomScreen::calculatCellSize()
{
    // Drops the values, spans and line flags of the old cells, so loadLayout has to copy its own
    // in afterwards.
    m_cells.resize(0);
    drawGrid(false);
    if (m_nRows <= 0 || m_nColumns <= 0)
        return;
    const QRect frame = frameRect();
    const float w = cellWidth();
    const float h = cellHeight();
    for (int i = 0; i < m_nRows; ++i) {
        for (int j = 0; j < m_nColumns; ++j) {
            ScreenInfo cell;
            const int left = int(j * w + frame.left());
            const int top = int(i * h + frame.top());
            // The -1 is there because QRect includes its bottom right point. With 3 columns a cell
            // is 222 wide: the first covers x 2 to 223 and the second starts at 224.
            cell.rect = QRect(QPoint(left, top),
                              QPoint(left + int(w + 0.5f) - 1, top + int(h + 0.5f) - 1));
            m_cells.append(cell);
        }
    }
}

// Moves the top left corner onto the bottom right one, leaving a selection of a single pixel. Call
// it last in an operation, as the spans are measured from the selection.
void bvCustomScreen::collapsePoints()
{
    m_startPoint = m_endPoint;
    m_selRect.setTopLeft(m_selRect.bottomRight());
}

void bvCustomScreen::setLayout(int sizeIndex)
{
    // Index 0 gives a 3 x 3 grid and index 5 gives 8 x 8.
    m_nRows = sizeIndex + 3;
    m_nColumns = sizeIndex + 3;
    collapsePoints();
    // Windows hold cell indexes and pixel rectangles of the former grid, which mean nothing in the
    // new one.
    m_windows.clear();
    calculatCellSize();
    update();
}

void bvCustomScreen::loadLayout(const QVector<ScreenInfo> &cells, const QString &name, int rows,
                                int columns, const QList<selScreenInfo> &windows, const QPixmap &)
{
    m_name = name;
    m_nRows = rows;
    m_nColumns = columns;
    collapsePoints();
    calculatCellSize();
    m_windows.clear();
    // Copies no further than the shorter list. The rectangles given are left out: those just
    // computed fit this canvas.
    const int n = qMin(cells.size(), m_cells.size());
    for (int k = 0; k < n; ++k) {
        ScreenInfo &cell = m_cells[k];
        cell.value = cells[k].value;
        cell.rowSpan = cells[k].rowSpan;
        cell.columnSpan = cells[k].columnSpan;
        cell.right_line = cells[k].right_line;
        cell.buttom_line = cells[k].buttom_line;
    }
    const int count = m_cells.size();
    for (const selScreenInfo &given : windows) {
        // Also guards the divisions below: a grid without columns has no cells, so count is 0 and
        // each window is skipped here.
        if (given.leftTop < 0 || given.leftTop >= count || given.rightBottom < 0 || given.rightBottom >= count)
            continue;
        selScreenInfo window;
        window.rect = QRect(m_cells[given.leftTop].rect.topLeft(), m_cells[given.rightBottom].rect.bottomRight());
        // Lists the cells of the rectangle between both corners: with 4 columns, corners 1 and 10
        // give 1, 2, 5, 6, 9 and 10.
        for (int r = given.leftTop / m_nColumns; r <= given.rightBottom / m_nColumns; ++r)
            for (int c = given.leftTop % m_nColumns; c <= given.rightBottom % m_nColumns; ++c)
                window.cells.append(r * m_nColumns + c);
        window.leftTop = given.leftTop;
        window.rightBottom = given.rightBottom;
        m_windows.append(window);
    }
    m_bDragging = false;
    refreshCell(-1);
    update();
}

// Redraws the grid and, for a valid index, stores the spans of the current selection in that cell.
// An index of -1 asks for the redraw alone.
void bvCustomScreen::refreshCell(int index)
{
    drawGrid(true);
    if (selectionEmpty() || index < 0 || index >= m_cells.size())
        return;
    const float w = cellWidth();
    const float h = cellHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;
    // Turns pixels back into a cell count, rounded to the nearest. In a 3 x 3 grid, two selected
    // columns are 444 pixels wide, and 444 / 222 gives 2.
    m_cells[index].rowSpan = int(float(m_selRect.height()) / h + 0.5f);
    m_cells[index].columnSpan = int(float(m_selRect.width()) / w + 0.5f);
}

// Returns -1 for a point in no cell. Rounding can make neighbours share a pixel row (y 150 in a 3
// x 3 grid); the lower index then wins.
int bvCustomScreen::cellAt(const QPoint &point) const
{
    for (int k = 0; k < m_cells.size(); ++k)
        if (m_cells[k].rect.contains(point))
            return k;
    return -1;
}

// Relies on mouseReleaseEvent having ordered the two points and snapped the selection to cells. If
// either point lies in no cell, nothing is changed.
void bvCustomScreen::mergeLayout()
{
    if (selectionEmpty())
        return;
    const int endCell = cellAt(m_endPoint);
    if (cellAt(m_startPoint) < 0 || endCell < 0)
        return;
    // Older windows under the selection are dissolved first; doing it after the loop would reset
    // the cells just marked.
    removeIntersects(m_selRect);
    selScreenInfo window;
    window.rect = m_selRect;
    const int lastRow = endCell / m_nColumns;
    const int lastColumn = endCell % m_nColumns;
    const QRect dragged = QRect(m_startPoint, m_endPoint);
    for (int k = 0; k < m_cells.size(); ++k) {
        ScreenInfo &cell = m_cells[k];
        if (!cell.rect.intersects(dragged))
            continue;
        // Only the cell holding the start point keeps value 1 and stands for the whole window; the
        // others become 0. Dragging from cell 1 to cell 10 with 4 columns leaves 1 in cell 1 and 0
        // in cells 2, 5, 6, 9 and 10.
        cell.value = 0;
        window.cells.append(k);
        if (cell.rect.contains(m_startPoint)) {
            cell.value = 1;
            window.leftTop = k;
        }
        // Borders inside the window are flagged and so drawn dashed; those on its right and bottom
        // edge stay solid. In the example, cells 1, 5 and 9 get a right line flag and cells 9 and
        // 10 no bottom flag.
        cell.right_line = (k % m_nColumns == lastColumn) ? 0 : 1;
        cell.buttom_line = (k / m_nColumns == lastRow) ? 0 : 1;
        if (cell.rect.contains(m_endPoint)) {
            window.rightBottom = k;
            break;
        }
    }
    m_windows.append(window);
    // Must run before collapsePoints, because the spans come from the selection that call wipes
    // out.
    refreshCell(window.leftTop);
    collapsePoints();
    update();
}

// Any window the selection touches is split completely, even if only one of its cells was
// selected.
void bvCustomScreen::unmergeLayout()
{
    if (selectionEmpty())
        return;
    removeIntersects(m_selRect);
    refreshCell(-1);
    collapsePoints();
    update();
}

void bvCustomScreen::removeIntersects(const QRect &area)
{
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (!it->rect.intersects(area)) {
            ++it;
            continue;
        }
        // Each cell becomes a window of its own again: value 1, span 1 by 1 and solid lines.
        for (int k : it->cells) {
            if (k < 0 || k >= m_cells.size())
                continue;
            ScreenInfo &cell = m_cells[k];
            cell.value = 1;
            cell.rowSpan = 1;
            cell.columnSpan = 1;
            cell.right_line = 0;
            cell.buttom_line = 0;
        }
        // erase returns the following entry, so the iterator is advanced by hand only for windows
        // that stay.
        it = m_windows.erase(it);
    }
}

void bvCustomScreen::getdimension(int &rows, int &columns) const
{
    rows = m_nRows;
    columns = m_nColumns;
}

bvCustomScreen::ScreenInfo bvCustomScreen::cellValue(int row, int column) const
{
    const int k = row * m_nColumns + column;
    // Outside the grid, or before the cells exist, the caller gets a default-constructed cell.
    if (row < 0 || column < 0 || row >= m_nRows || column >= m_nColumns || k >= m_cells.size())
        return ScreenInfo();
    return m_cells[k];
}

// Counts cells with a value other than 0, one for each window. A 4 x 4 grid of ones with six cells
// merged gives 16 - 6 + 1 = 11.
int bvCustomScreen::windowCount() const
{
    int n = 0;
    for (const ScreenInfo &cell : m_cells)
        n += cell.value != 0 ? 1 : 0;
    return n;
}

// The grid writes no debug lines of its own (press, move, release, paint): one a pointer move
// and one a repaint would drown the client's log while the user drags.
void bvCustomScreen::mousePressEvent(QMouseEvent *event)
{
    m_startPoint = rounded(event->localPos());
    m_bDragging = true;
}

void bvCustomScreen::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_bDragging)
        return;
    m_endPoint = rounded(event->localPos());
    update();
}

void bvCustomScreen::mouseReleaseEvent(QMouseEvent *event)
{
    m_endPoint = rounded(event->localPos());
    m_bDragging = false;
    const QPoint a = m_startPoint;
    const QPoint b = m_endPoint;
    // Orders the corners whatever way the user dragged: from (300, 200) to (50, 40) becomes (50,
    // 40) to (300, 200). The loop below needs this, because it stops at the end cell and must have
    // met the start cell by then.
    m_startPoint = QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y()));
    m_endPoint = QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y()));
    for (const ScreenInfo &cell : m_cells) {
        if (cell.rect.contains(m_startPoint))
            m_selRect.setTopLeft(cell.rect.topLeft());
        if (cell.rect.contains(m_endPoint)) {
            m_selRect.setBottomRight(cell.rect.bottomRight());
            break;
        }
    }
    update();
}

void bvCustomScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The selection and the drag are painted over the stored grid and never into it, so a pointer
    // move needs no new grid drawing.
    painter.drawPixmap(0, 0, m_canvas);
    if (!selectionEmpty()) {
        painter.setPen(QPen(kSelectColour, 3));
        painter.drawRect(m_selRect);
    }
    if (m_bDragging) {
        QColor fill = kSelectColour;
        fill.setAlpha(100);
        painter.fillRect(QRect(m_startPoint, m_endPoint), fill);
    }
}
