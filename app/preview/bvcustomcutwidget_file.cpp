// "screen.xml": the custom layouts between runs. One reader (ImportInfo at start-up) and one
// writer (ExportInfo after the editor closes); the layout menu reads the stored list, never
// the file.
#include "preview/BvVideoScreenLayout.h"
#include "preview/BvVideoScreenLayoutManager.h"
#include "preview/bvcustomcutwidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// Empty until setFilePath is called, and filePath then falls back to the program's own directory.
QString g_path;

// One "screenName" element as read, before any check. The zero rows and columns make an element
// without these attributes fail layoutProblem.
struct ReadLayout
{
    QString name;
    int rows = 0;
    int columns = 0;
    QVector<bvCustomScreen::ScreenInfo> cells;
    QList<bvCustomScreen::selScreenInfo> windows;
};

// A missing attribute and one that is not a number both read as 0, so the range checks in
// layoutProblem deal with them instead of the parser.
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
    if (rowSpan < 1 || columnSpan < 1 || row + rowSpan > rows || column + columnSpan > columns)
        return false;
    for (int r = row; r < row + rowSpan; ++r) {
        for (int c = column; c < column + columnSpan; ++c) {
            // Cells are numbered row by row: in a grid of 4 columns, row 1 and column 2 is cell 6.
            // A refused rectangle may leave some of its cells marked, so the caller has to drop
            // the layout on false.
            bool &cell = taken[r * columns + c];
            if (cell)
                return false;
            cell = true;
        }
    }
    return true;
}

// Why the layout cannot be used, or an empty text when it can.
QString layoutProblem(const ReadLayout &layout)
{
    const int rows = layout.rows;
    const int columns = layout.columns;
    // This comes first because the steps below divide by columns and size the array from the
    // product, which is at most 64 after this check.
    if (rows < 3 || rows > 8 || columns < 3 || columns > 8)
        return QStringLiteral("grid %1 x %2 outside 3 to 8").arg(rows).arg(columns);
    const int n = rows * columns;
    // The file gives cells no position of their own; their order is their place in the grid. An
    // exact count also keeps the index k below within the list.
    if (layout.cells.size() != n)
        return QStringLiteral("%1 cells for a %2 x %3 grid").arg(layout.cells.size()).arg(rows).arg(columns);
    QVector<bool> taken(n, false);
    for (int k = 0; k < n; ++k) {
        const bvCustomScreen::ScreenInfo &cell = layout.cells[k];
        // A value of 0 marks a cell that starts no window, so its spans are not looked at. Other
        // cells are the top left corner of their window: k = 6 with 4 columns starts at row 1,
        // column 2.
        if (cell.value != 0
            && !takeCells(taken, columns, rows, k / columns, k % columns, cell.rowSpan, cell.columnSpan))
            return QStringLiteral("the window of cell %1 leaves the grid or overlaps another").arg(k);
    }
    // Merged windows are checked against each other, not against the cell windows above, so the
    // marks start afresh.
    taken.fill(false);
    for (const bvCustomScreen::selScreenInfo &w : layout.windows) {
        if (w.leftTop < 0 || w.leftTop >= n || w.rightBottom < 0 || w.rightBottom >= n)
            return QStringLiteral("merged window %1-%2 outside the grid").arg(w.leftTop).arg(w.rightBottom);
        // The corners are cell numbers, both inside the window. With 4 columns, 1-6 runs from row
        // 0, column 1 to row 1, column 2, a span of 2 by 2. The reverse, 6-1, gives a row span of
        // 0, which takeCells refuses.
        const int r0 = w.leftTop / columns, c0 = w.leftTop % columns;
        const int r1 = w.rightBottom / columns, c1 = w.rightBottom % columns;
        if (!takeCells(taken, columns, rows, r0, c0, r1 - r0 + 1, c1 - c0 + 1))
            return QStringLiteral("merged window %1-%2 is reversed or overlaps another").arg(w.leftTop).arg(w.rightBottom);
    }
    return QString();
}

// Expects the reader on the start tag of a "screenName" and leaves it at the matching end tag. On
// a parse error it returns what it has so far, so the caller must check hasError before using the
// result.
ReadLayout readLayout(QXmlStreamReader &xml)
{
    ReadLayout layout;
    // Taken before the loop moves the reader on, since the reader gives the attributes of its
    // current element.
    const QXmlStreamAttributes a = xml.attributes();
    layout.name = a.value(QLatin1String("name")).toString();
    layout.rows = intAttribute(a, "row");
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
            const int x = intAttribute(e, "Rect_x"), y = intAttribute(e, "Rect_y");
            // Built from corners that both belong to the rectangle, hence the -1: x = 10 and a
            // width of 100 give a right edge of 109, and rect.width() writes 100 again.
            cell.rect = QRect(QPoint(x, y), QPoint(x + intAttribute(e, "Rect_w") - 1, y + intAttribute(e, "Rect_h") - 1));
            layout.cells.append(cell);
        } else if (xml.name() == QLatin1String("elementSelScreen")) {
            bvCustomScreen::selScreenInfo window;
            window.leftTop = intAttribute(e, "SelRect_left_top");
            window.rightBottom = intAttribute(e, "SelRect_right_bottom");
            layout.windows.append(window);
        }
        // Moves past the end of this child, known or not. Without it the next readNextStartElement
        // would stop at the child's end tag and end the loop after one cell.
        xml.skipCurrentElement();
    }
    return layout;
}

// The element and attribute names, "colum" and "buttom_line" included, must match readLayout
// letter for letter, because a name it does not find reads as 0. Cells go out in list order, which
// is the only record of their position.
void writeLayout(QXmlStreamWriter &xml, const bvCustomScreen &layout)
{
    xml.writeStartElement(QStringLiteral("screenName"));
    xml.writeAttribute(QStringLiteral("name"), layout.m_name);
    xml.writeAttribute(QStringLiteral("row"), QString::number(layout.m_nRows));
    xml.writeAttribute(QStringLiteral("colum"), QString::number(layout.m_nColumns));
    for (const bvCustomScreen::ScreenInfo &cell : layout.m_cells) {
        xml.writeEmptyElement(QStringLiteral("elementScreen"));
        xml.writeAttribute(QStringLiteral("value"), QString::number(cell.value));
        xml.writeAttribute(QStringLiteral("rowSpan"), QString::number(cell.rowSpan));
        xml.writeAttribute(QStringLiteral("columnSpan"), QString::number(cell.columnSpan));
        xml.writeAttribute(QStringLiteral("right_line"), QString::number(cell.right_line));
        xml.writeAttribute(QStringLiteral("buttom_line"), QString::number(cell.buttom_line));
        xml.writeAttribute(QStringLiteral("Rect_x"), QString::number(cell.rect.x()));
        xml.writeAttribute(QStringLiteral("Rect_y"), QString::number(cell.rect.y()));
        xml.writeAttribute(QStringLiteral("Rect_w"), QString::number(cell.rect.width()));
        xml.writeAttribute(QStringLiteral("Rect_h"), QString::number(cell.rect.height()));
    }
    for (const bvCustomScreen::selScreenInfo &window : layout.m_windows) {
        xml.writeEmptyElement(QStringLiteral("elementSelScreen"));
        xml.writeAttribute(QStringLiteral("SelRect_left_top"), QString::number(window.leftTop));
        xml.writeAttribute(QStringLiteral("SelRect_right_bottom"), QString::number(window.rightBottom));
    }
    xml.writeEndElement();
}
} // namespace

QString bvcustomcutwidget::filePath()
{
    if (!g_path.isEmpty())
        return g_path;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/screen.xml");
}

void bvcustomcutwidget::setFilePath(const QString &path)
{
    g_path = path;
}

bool bvcustomcutwidget::ExportInfo()
{
    QByteArray content;
    QXmlStreamWriter xml(&content);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    // With no layouts the document has no root element. ImportInfo then finds nothing to read, so
    // the list comes back empty.
    if (!m_CustomWidgets.isEmpty()) {
        xml.writeStartElement(QStringLiteral("customScreenConfig"));
        for (const bvCustomScreen *layout : qAsConst(m_CustomWidgets))
            writeLayout(xml, *layout);
        xml.writeEndElement();
    }
    xml.writeEndDocument();

    // The new content goes to a temporary file that replaces the old one only when complete.
    // Unbuffered, so that a short write (disk full, size limit) shows in write()'s count: a
    // buffered flush reports a partial write as success.
    const QString path = filePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qWarning() << "custom layouts: cannot write" << path << file.errorString();
        return false;
    }
    if (file.write(content) != content.size()) {
        qWarning() << "custom layouts: writing" << path << "failed:" << file.errorString();
        // Drops the temporary file, so the previous layouts stay on disk.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qWarning() << "custom layouts: replacing" << path << "failed:" << file.errorString();
        return false;
    }
    return true;
}

// Works in two passes: the whole file is parsed into plain records first, and only then are
// layouts created. A missing or unreadable file simply leaves the list as it is.
void bvcustomcutwidget::ImportInfo()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QXmlStreamReader xml(&file);
    xml.setNamespaceProcessing(true);
    QList<ReadLayout> read;
    // The root element is entered whatever its name; only the "screenName" children matter.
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
    // A syntax error rejects the whole file, even layouts read before it, while a layout that
    // parses but breaks a rule is skipped on its own below.
    if (xml.hasError()) {
        qDebug() << "custom layouts:" << file.fileName() << "does not parse:" << xml.errorString();
        return;
    }

    BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance();
    for (const ReadLayout &layout : qAsConst(read)) {
        const QString problem = layoutProblem(layout);
        if (!problem.isEmpty()) {
            qDebug() << "custom layouts: skipped" << layout.name << "-" << problem;
            // A skipped layout takes no slot, so the next one moves up. It is also not in
            // m_CustomWidgets, and the next ExportInfo writes the file without it.
            continue;
        }
        auto *stored = new bvCustomScreen(nullptr);
        stored->initLayout();
        stored->loadLayout(layout.cells, layout.name, layout.rows, layout.columns, layout.windows);
        // Read before the append, so it is the index of the new layout. Layouts beyond
        // kCustomSlots stay in the list and are exported again, but get no place in the catalogue.
        const int slot = m_CustomWidgets.size();
        m_CustomWidgets.append(stored);
        if (slot < BvVideoScreenLayoutManager::kCustomSlots && catalogue)
            catalogue->getLayout(BvVideoScreenLayoutManager::kFirstCustomSlot + slot)
                ->SetScreens(layout.cells, layout.rows, layout.columns);
    }
}
