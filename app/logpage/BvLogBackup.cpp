/*
 * Saves log rows as a CSV or XLSX table of five text columns and reads such a table back, with the
 * file's suffix picking the format both ways. Both readers bring the file into a table of text
 * cells, stop at the first fault and leave the last step to takeRows, so the caller's rows change
 * only when the whole file fits. Faults count rows and columns from 1; a 0 means the whole row or
 * the whole file.
 */
#include "logpage/BvLogBackup.h"

#include "base/XmlLanguage.h"
#include "utils/BvSpreadsheet.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextCodec>

namespace BvLogBackup {
namespace {

// Reason texts of a refused file.
enum Reason {
    kHeader = 9652,
    kColumns = 9653,
    kNumber = 9654,
    kQuoting = 9655,
    kRows = 9656,
    kFile = 9657,
    kUtf8 = 9658,
    kLong = 9659,
};

const QStringList &header()
{
    static const QStringList h{QStringLiteral("Group Name"), QStringLiteral("Channel Name"), QStringLiteral("Type"),
                               QStringLiteral("Time"), QStringLiteral("Details")};
    return h;
}

// First characters that get a ' put in front, since a spreadsheet may take a text such as =A1 for
// a formula. The ' is in the list itself so that a text already starting with one comes back
// unchanged.
const QString &risky()
{
    static const QString r = QStringLiteral("=+-@\t\r'");
    return r;
}

QString field(QString text)
{
    // The mark goes in before the quoting and so ends up inside the quotes: =A1,B1 is written as
    // "'=A1,B1". endField finds it there once the quotes are off.
    if (!text.isEmpty() && risky().contains(text.at(0)))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

QStringList cellsOf(const BvLogRow &r, bool useGroup)
{
    return {useGroup ? r.GroupName : r.DeviceName, r.ChannelName, r.Type, r.HappenTime, r.Content};
}

bool fail(ReadFault &fault, int row, int column, int reason)
{
    fault = ReadFault{row, column, reason};
    return false;
}

// The rows of a file, header checked; a row of cells becomes a log.
bool takeRows(const QVector<QStringList> &table, QVector<BvLogRow> &rows, ReadFault &fault)
{
    if (table.isEmpty() || table.first() != header())
        return fail(fault, 1, 0, kHeader);
    QVector<BvLogRow> out;
    out.reserve(table.size() - 1);
    for (int i = 1; i < table.size(); ++i) {
        // Both readers give each record exactly five cells, which at(0) to at(4) rely on.
        const QStringList &c = table.at(i);
        BvLogRow r;
        // The file has a single column for either name, so both fields get it and the rows can be
        // shown as local or as device logs.
        r.GroupName = r.DeviceName = c.at(0);
        r.ChannelName = c.at(1);
        r.Type = c.at(2);
        r.HappenTime = c.at(3);
        r.Content = c.at(4);
        out << r;
    }
    rows = std::move(out);
    return true;
}

}  // namespace

Format formatOf(const QString &chosen)
{
    return QFileInfo(chosen).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0 ? Format::Csv
                                                                                             : Format::Xlsx;
}

// Keeps the folder, cuts the name at its first dot and adds the format's suffix: log.old.csv as
// Xlsx becomes log.xlsx.
QString backupName(const QString &chosen, Format format)
{
    const QFileInfo info(chosen);
    const QString base = info.fileName().section(QLatin1Char('.'), 0, 0);
    return info.dir().filePath(base + (format == Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx")));
}

QByteArray toCsv(const QVector<BvLogRow> &rows, bool useGroup)
{
    QString out = header().join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const BvLogRow &r : rows) {
        QStringList cells = cellsOf(r, useGroup);
        for (QString &c : cells)
            c = field(c);
        out += cells.join(QLatin1Char(','));
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

bool writeCsv(const QString &path, const QVector<BvLogRow> &rows, bool useGroup)
{
    // QSaveFile writes to a temporary file and only commit puts it in place of the target, so a
    // failed write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toCsv(rows, useGroup);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeXlsx(const QString &path, const QVector<BvLogRow> &rows, bool useGroup)
{
    BvSpreadsheet book;
    if (!book.addSheet(QStringLiteral("Sheet1")))
        return false;
    for (int c = 0; c < header().size(); ++c)
        if (!book.write(1, c + 1, header().at(c)))
            return false;
    // The sheet counts from 1 and row 1 is the header, so log 0 goes to row 2.
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList cells = cellsOf(rows.at(i), useGroup);
        for (int c = 0; c < cells.size(); ++c)
            if (!book.write(i + 2, c + 1, cells.at(c)))
                return false;
    }
    return book.saveAs(path);
}

bool write(const QString &path, const QVector<BvLogRow> &rows, bool useGroup)
{
    return formatOf(path) == Format::Csv ? writeCsv(path, rows, useGroup) : writeXlsx(path, rows, useGroup);
}

// Walks the text one character at a time; endField closes a cell and endRecord a row. A line break
// inside quotes belongs to the cell and row counts records, so a fault's row can be lower than its
// line in a text editor.
bool readCsv(const QByteArray &bytes, QVector<BvLogRow> &rows, ReadFault &fault)
{
    if (bytes.size() > kMaxFileBytes)
        return fail(fault, 0, 0, kFile);
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // remainingChars catches a file that ends in the middle of a character.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return fail(fault, 0, 0, kUtf8);

    QVector<QStringList> table;
    QStringList record;
    QString cell;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote (and it was closed)
    const int n = text.size();
    int row = 1;
    auto endField = [&]() -> bool {
        // The leading ' a formula-like text got is taken off.
        if (cell.size() >= 2 && cell.at(0) == QLatin1Char('\'') && risky().contains(cell.at(1)))
            cell.remove(0, 1);
        if (cell.size() > kMaxText)
            return fail(fault, row, record.size() + 1, kLong);
        record << cell;
        cell.clear();
        wasQuoted = false;
        return true;
    };
    auto endRecord = [&]() -> bool {
        // A blank line is a record of one empty cell, so it fails here with column 2.
        if (record.size() != header().size())
            return fail(fault, row, qMin(record.size(), header().size()) + 1, row == 1 ? kHeader : kColumns);
        // The header is in the table too and counts towards kMaxRows.
        if (table.size() >= kMaxRows)
            return fail(fault, row, 0, kRows);
        table << record;
        record.clear();
        ++row;
        return true;
    };
    for (int i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch != QLatin1Char('"')) {
                cell += ch;
            } else if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                // Two quotes in a row inside a quoted cell stand for one; the second is skipped.
                cell += ch;
                ++i;
            } else {
                quoted = false;
                wasQuoted = true;
            }
            if (cell.size() > kMaxText)
                return fail(fault, row, record.size() + 1, kLong);
            continue;
        }
        if (ch == QLatin1Char(',')) {
            if (!endField())
                return false;
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!endField() || !endRecord())
                return false;
        } else if (ch == QLatin1Char('"')) {
            // A quote opens a field only at its start.
            if (!cell.isEmpty() || wasQuoted)
                return fail(fault, row, record.size() + 1, kQuoting);
            quoted = true;
        } else {
            // After the closing quote only a comma or a line end may follow: "ab"c is refused.
            if (wasQuoted)
                return fail(fault, row, record.size() + 1, kQuoting);
            cell += ch;
            // One character above the limit is let through because endField may still take off a
            // leading '.
            if (cell.size() > kMaxText + 1)
                return fail(fault, row, record.size() + 1, kLong);
        }
    }
    if (quoted)
        return fail(fault, row, record.size() + 1, kQuoting);
    // A last line without its line end.
    if (!cell.isEmpty() || wasQuoted || !record.isEmpty())
        if (!endField() || !endRecord())
            return false;
    return takeRows(table, rows, fault);
}

bool readXlsx(const QByteArray &bytes, QVector<BvLogRow> &rows, ReadFault &fault)
{
    if (bytes.size() > kMaxFileBytes)
        return fail(fault, 0, 0, kFile);
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BvSpreadsheet book;
    if (!book.load(&buffer) || book.sheetNames().isEmpty())
        return fail(fault, 0, 0, kFile);
    const BvSpreadsheet::Worksheet *sheet = book.sheet(book.sheetNames().first());
    if (!sheet || sheet->lastRow() < 1)
        return fail(fault, 1, 0, kHeader);
    if (sheet->lastRow() > kMaxRows)
        return fail(fault, kMaxRows + 1, 0, kRows);
    const int columns = header().size();
    // Only the cells present are walked (row by row, left to right), so the first fault found
    // is the first in reading order, and a far-out cell costs nothing.
    QVector<QStringList> table(sheet->lastRow(), QStringList());
    const auto &cells = sheet->cells();
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const int r = it.key().first, c = it.key().second;
        const QVariant &v = it.value();
        if (c > columns)
            return fail(fault, r, c, r == 1 ? kHeader : kColumns);
        // Cells of other types, such as numbers, are refused and not converted.
        if (v.type() != QVariant::String)
            return fail(fault, r, c, kNumber);
        const QString text = v.toString();
        if (text.size() > kMaxText)
            return fail(fault, r, c, kLong);
        QStringList &record = table[r - 1];
        // Absent cells become empty texts: if a row's first cell is in column 3, two are added
        // before it. This relies on the left-to-right order of the walk.
        while (record.size() < c - 1)
            record << QString();
        record << text;
    }
    // Rows that end early or have no cell at all are filled up to the five cells takeRows needs.
    for (QStringList &record : table)
        while (record.size() < columns)
            record << QString();
    return takeRows(table, rows, fault);
}

bool read(const QString &path, QVector<BvLogRow> &rows, ReadFault &fault)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes)
        return fail(fault, 0, 0, kFile);
    // Asks for one byte more than the limit, so a file that grew after the size check is still
    // refused by the reader's own check.
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    return formatOf(path) == Format::Csv ? readCsv(bytes, rows, fault) : readXlsx(bytes, rows, fault);
}

QString faultText(const ReadFault &fault)
{
    const QString reason = LoadStringFromID(fault.reason);
    if (fault.row <= 0)
        return LoadStringFromID(9660).arg(reason);
    // The reason goes in last, so a % in its text is not taken for a place marker.
    return LoadStringFromID(9651).arg(fault.row).arg(fault.column).arg(reason);
}

}  // namespace BvLogBackup
