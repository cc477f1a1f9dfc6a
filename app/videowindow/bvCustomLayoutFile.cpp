/*
 * Parses grid layouts from XML and judges separately whether each is usable. read() walks the
 * children of the document element, hands each matching one to readLayout and gives out the list
 * only after the whole document has parsed. Numbers are taken over as they stand, with 0 for
 * unusable text, so a layout that was read may still be invalid. problem() is the check to run
 * before the spans and window corners are used as indexes.
 */
#include "videowindow/bvCustomLayoutFile.h"

#include <QXmlStreamReader>

namespace bvCustomLayoutFile {
namespace {

// A missing attribute, text that is no number and a number too large for int all give 0. A bad
// "row" thus becomes 0, which problem() refuses as a grid size.
int intAttribute(const QXmlStreamAttributes &attributes, const char *name)
{
    bool ok = false;
    const int v = attributes.value(QLatin1String(name)).toInt(&ok);
    return ok ? v : 0;
}

// Marks the cells of the rectangle in `taken`; false when it leaves the grid or meets a cell
// another window already took.
bool takeCells(QVector<bool> &taken, int columns, int rows, int row, int column, int rowSpan, int columnSpan)
{
    // Callers pass a row and column inside the grid, derived from a cell index, so only the spans
    // and the far edges are tested.
    if (rowSpan < 1 || columnSpan < 1 || row + rowSpan > rows || column + columnSpan > columns)
        return false;
    for (int r = row; r < row + rowSpan; ++r) {
        for (int c = column; c < column + columnSpan; ++c) {
            // Cells are numbered row by row: with 4 columns, row 1 and column 2 is cell 6. After a
            // refusal the cells marked so far stay marked, so the caller must give up on the
            // layout.
            bool &cell = taken[r * columns + c];
            if (cell)
                return false;
            cell = true;
        }
    }
    return true;
}

// Expects the reader on the start tag of a layout and leaves it on the matching end tag, so the
// loop in read() goes on with the next sibling.
Layout readLayout(QXmlStreamReader &xml)
{
    Layout layout;
    const QXmlStreamAttributes a = xml.attributes();
    layout.name = a.value(QLatin1String("name")).toString();
    layout.rows = intAttribute(a, "row");
    // The attribute names, here and below, are the spelling looked up in the file; changing one
    // would make its value read as 0.
    layout.columns = intAttribute(a, "colum");
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes e = xml.attributes();
        if (xml.name() == QLatin1String("elementScreen")) {
            bvCustomScreen::ScreenInfo cell;
            cell.value = intAttribute(e, "value");
            cell.rowSpan = intAttribute(e, "rowSpan");
            cell.columnSpan = intAttribute(e, "columnSpan");
            cell.right_line = intAttribute(e, "right_line");
            cell.buttom_line = intAttribute(e, "buttom_line");
            // The rectangle is never used (cells are laid out again), but its far corner must
            // not overflow: every part is held to a range no canvas leaves.
            const int limit = 1 << 16;
            cell.rect = QRect(qBound(-limit, intAttribute(e, "Rect_x"), limit), qBound(-limit, intAttribute(e, "Rect_y"), limit),
                              qBound(0, intAttribute(e, "Rect_w"), limit), qBound(0, intAttribute(e, "Rect_h"), limit));
            layout.cells.append(cell);
        } else if (xml.name() == QLatin1String("elementSelScreen")) {
            bvCustomScreen::selScreenInfo window;
            window.leftTop = intAttribute(e, "SelRect_left_top");
            window.rightBottom = intAttribute(e, "SelRect_right_bottom");
            layout.windows.append(window);
        }
        // Needed for known and unknown children alike: it moves past the child's end tag, without
        // which the loop would stop there and lose the remaining children.
        xml.skipCurrentElement();
    }
    return layout;
}

} // namespace

bool read(QIODevice &in, QList<Layout> &out, QString *error)
{
    out.clear();
    QXmlStreamReader xml(&in);
    xml.setNamespaceProcessing(true);
    // Collected apart from `out`, so an error late in the document cannot leave half a result with
    // the caller.
    QList<Layout> read;
    if (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("screenName"))
                read.append(readLayout(xml));
            else
                xml.skipCurrentElement();
        }
    }
    // Past the document element: the rest must parse too before anything is taken.
    while (!xml.atEnd())
        xml.readNext();
    // atEnd is also true after an error, so the loop above ends on a broken document and the
    // reason is found here. A well-formed document without layouts is a success with an empty
    // list.
    if (xml.hasError()) {
        if (error)
            *error = xml.errorString();
        return false;
    }
    out = read;
    return true;
}

QString problem(const Layout &layout)
{
    const int rows = layout.rows;
    const int columns = layout.columns;
    // Comes first because everything below relies on it: columns is not 0 in the divisions, and n
    // lies between 9 and 64.
    if (rows < 3 || rows > 8 || columns < 3 || columns > 8)
        return QStringLiteral("grid %1 x %2 outside 3 to 8").arg(rows).arg(columns);
    const int n = rows * columns;
    if (layout.cells.size() != n)
        return QStringLiteral("%1 cells for a %2 x %3 grid").arg(layout.cells.size()).arg(rows).arg(columns);
    QVector<bool> taken(n, false);
    for (int k = 0; k < n; ++k) {
        const bvCustomScreen::ScreenInfo &cell = layout.cells[k];
        // A cell with value 0 starts no window and is skipped; any other is the top left corner of
        // a window with its spans.
        if (cell.value != 0
            && !takeCells(taken, columns, rows, k / columns, k % columns, cell.rowSpan, cell.columnSpan))
            return QStringLiteral("the window of cell %1 leaves the grid or overlaps another").arg(k);
    }
    // Cleared because the merged windows describe the same grid a second time and are only checked
    // against each other.
    taken.fill(false);
    for (const bvCustomScreen::selScreenInfo &w : layout.windows) {
        if (w.leftTop < 0 || w.leftTop >= n || w.rightBottom < 0 || w.rightBottom >= n)
            return QStringLiteral("merged window %1-%2 outside the grid").arg(w.leftTop).arg(w.rightBottom);
        const int r0 = w.leftTop / columns, c0 = w.leftTop % columns;
        const int r1 = w.rightBottom / columns, c1 = w.rightBottom % columns;
        // With 4 columns, window 1-10 runs from row 0, column 1 to row 2, column 2, a span of 3 by
        // 2. Window 2-5 runs from column 2 back to column 1, a column span of 0, and is refused.
        if (!takeCells(taken, columns, rows, r0, c0, r1 - r0 + 1, c1 - c0 + 1))
            return QStringLiteral("merged window %1-%2 is reversed or overlaps another").arg(w.leftTop).arg(w.rightBottom);
    }
    return QString();
}

} // namespace bvCustomLayoutFile
