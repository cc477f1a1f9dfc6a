#pragma once
// A workbook of plain cells (texts and numbers), written as Office Open XML through
// libxlsxwriter and read back by a bounded reader of our own over QuaZip. Texts are always
// written as text cells, never as formulas. Rows and columns count from 1, as in the sheets.
//
// The reader takes only what a device list needs and refuses the rest: at most 64 MiB unpacked
// per part and in all, at most 100 000 rows, cell references inside the sheet grid, shared
// string indexes inside the string table, cells inside the sheet's declared dimension (when it
// declares one). A refused file loads nothing.
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QIODevice;

class BvSpreadsheet
{
public:
    static constexpr qint64 kMaxUnpacked = 64LL * 1024 * 1024;
    static constexpr int kMaxRows = 100000;
    static constexpr int kMaxColumns = 16384;

    class Worksheet
    {
    public:
        QString name() const { return m_name; }
        // The used area: last row and last column holding a cell (0 when empty).
        int lastRow() const { return m_lastRow; }
        int lastColumn() const { return m_lastColumn; }
        // A text (QString) or a number (double); invalid when the cell is empty.
        QVariant cellAt(int row, int column) const { return m_cells.value(qMakePair(row, column)); }
        // The cells present, row by row and left to right: readers walk these, never the
        // empty grid between them (one cell far out makes a vast used area).
        const QMap<QPair<int, int>, QVariant> &cells() const { return m_cells; }

    private:
        friend class BvSpreadsheet;
        QString m_name;
        QMap<QPair<int, int>, QVariant> m_cells;
        int m_lastRow = 0;
        int m_lastColumn = 0;
    };

    // ---- writing: a new workbook
    // False when the name is empty, longer than 31 characters or already taken.
    bool addSheet(const QString &name);
    bool selectSheet(const QString &name);
    // Writes into the current sheet: a QString as text, any number as a number. Integers beyond
    // 2^53 cannot be numbers exactly and are written as their decimal text.
    bool write(int row, int column, const QVariant &value);
    // Writes the whole workbook under a temporary name and renames it into place (owner-only
    // permissions); false, and the target untouched, when anything fails.
    bool saveAs(const QString &path) const;

    // ---- reading
    bool load(const QString &path, QString *error = nullptr);
    bool load(QIODevice *device, QString *error = nullptr);

    QStringList sheetNames() const;
    const Worksheet *sheet(const QString &name) const;

private:
    Worksheet *find(const QString &name);

    QVector<Worksheet> m_sheets;
    int m_current = -1;
};
