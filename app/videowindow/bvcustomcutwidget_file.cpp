// "screen.xml": the custom layouts between runs. One reader (ImportInfo at start-up) and one
// writer (ExportInfo after the editor closes); the layout menu reads the stored list, never
// the file.
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/bvCustomLayoutFile.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/bvcustomcutwidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {
// An override for the file's place; while it is empty, filePath falls back to the executable's
// folder, so setting an empty path restores the default.
QString g_path;

// Writes one layout as a screenName element. The attribute spellings, colum and buttom_line among
// them, are part of the file format: files already written carry them, so renaming one here would
// break with those files.
void writeLayout(QXmlStreamWriter &xml, const bvCustomScreen &layout)
{
    xml.writeStartElement(QStringLiteral("screenName"));
    xml.writeAttribute(QStringLiteral("name"), layout.m_name);
    xml.writeAttribute(QStringLiteral("row"), QString::number(layout.m_nRows));
    xml.writeAttribute(QStringLiteral("colum"), QString::number(layout.m_nColumns));
    // Cells carry no index, so their order in the file is their row-major place in the grid; a 4
    // by 4 layout gives 16 elements.
    for (const bvCustomScreen::ScreenInfo &cell : layout.m_cells) {
        xml.writeEmptyElement(QStringLiteral("elementScreen"));
        xml.writeAttribute(QStringLiteral("value"), QString::number(cell.value));
        xml.writeAttribute(QStringLiteral("rowSpan"), QString::number(cell.rowSpan));
        xml.writeAttribute(QStringLiteral("columnSpan"), QString::number(cell.columnSpan));
        xml.writeAttribute(QStringLiteral("right_line"), QString::number(cell.right_line));
        xml.writeAttribute(QStringLiteral("buttom_line"), QString::number(cell.buttom_line));
        xml.writeAttribute(QStringLiteral("Rect_x"), QString::number(cell.rect.x()));
        xml.writeAttribute(QStringLiteral("Rect_y"), QString::number(cell.rect.y()));
        // QRect's right and bottom are inclusive, so a cell from x = 0 to x = 99 is written with a
        // width of 100.
        xml.writeAttribute(QStringLiteral("Rect_w"), QString::number(cell.rect.width()));
        xml.writeAttribute(QStringLiteral("Rect_h"), QString::number(cell.rect.height()));
    }
    // Just the two corners are written, not the rectangle or the covered cells. With the column
    // count they fix the window: corners 0 and 5 in a grid of 4 columns cover cells 0, 1, 4 and 5.
    for (const bvCustomScreen::selScreenInfo &window : layout.m_windows) {
        xml.writeEmptyElement(QStringLiteral("elementSelScreen"));
        xml.writeAttribute(QStringLiteral("SelRect_left_top"), QString::number(window.leftTop));
        xml.writeAttribute(QStringLiteral("SelRect_right_bottom"), QString::number(window.rightBottom));
    }
    // The empty elements above close themselves, so this ends screenName.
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
    // The document is built in memory first, so that one write can be checked against its full
    // size.
    QByteArray content;
    QXmlStreamWriter xml(&content);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    // An empty list writes no root element, just the XML declaration. The file is still replaced,
    // so deleted layouts do not come back at the next start.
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
        file.cancelWriting();
        return false;
    }
    // The old file stays in place until this call succeeds.
    if (!file.commit()) {
        qWarning() << "custom layouts: replacing" << path << "failed:" << file.errorString();
        return false;
    }
    return true;
}

void bvcustomcutwidget::ImportInfo()
{
    QFile file(filePath());
    // A file that cannot be opened, as before the first export, simply means no custom layouts and
    // is not logged.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QList<bvCustomLayoutFile::Layout> read;
    QString error;
    // The layouts are collected in a local list first, so a file that fails to parse adds nothing
    // to m_CustomWidgets or the catalogue.
    if (!bvCustomLayoutFile::read(file, read, &error)) {
        qDebug() << "custom layouts:" << file.fileName() << "does not parse:" << error;
        return;
    }
    BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance();
    for (const bvCustomLayoutFile::Layout &layout : qAsConst(read)) {
        const QString problem = bvCustomLayoutFile::problem(layout);
        if (!problem.isEmpty()) {
            qDebug() << "custom layouts: skipped" << layout.name << "-" << problem;
            // A skipped layout leaves no gap: if the second of three is bad, the third takes slot
            // 1.
            continue;
        }
        auto *stored = new bvCustomScreen(nullptr);
        stored->initLayout();
        stored->loadLayout(layout.cells, layout.name, layout.rows, layout.columns, layout.windows);
        // Read before the append, so it is the index the new layout gets. Layouts are added behind
        // those already in the list, so importing again without clearStoredLayouts would list them
        // twice.
        const int slot = m_CustomWidgets.size();
        m_CustomWidgets.append(stored);
        // The stored list may grow beyond the catalogue's custom slots; a layout past them is kept
        // but gets no catalogue entry. Slot 2 goes to entry 23.
        if (slot < BvVideoScreenLayoutManager::kCustomSlots && catalogue)
            catalogue->getLayout(BvVideoScreenLayoutManager::kFirstCustomSlot + slot)
                ->SetScreens(layout.cells, layout.rows, layout.columns);
    }
}
