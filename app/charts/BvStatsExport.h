#pragma once
// The spreadsheet of a statistics export: rows of cells on the default sheet, texts as text
// cells and numbers as number cells, and the file name rule of the save dialog.
#include <QDate>
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <functional>

namespace BvStatsExport {

// The chosen path with its file name cut at the first "." and ".xlsx" appended; folder names
// keep their dots. Empty for an empty choice.
QString xlsxPath(const QString &chosen);

// Writes the rows from spreadsheet row 1 down, column 1 on; an invalid cell is left empty.
// False (and nothing in place) when the file cannot be written.
bool write(const QString &path, const QList<QList<QVariant>> &rows);

// The cross-counting (and human and vehicle) sheet: "NO", "Time", "Count", then one row per axis
// text with its number as text, its time text (by report kind) and its count as a number; a point
// the report holds no count for has an empty count cell.
QList<QList<QVariant>> countRows(int kind, const QDate &chosen, const QList<int> &counts, int points);

// Asks for the file (modal, without parent, filter ".xlsx") and writes the rows, then shows the
// saved path for 3000 ms or text 481. False when cancelled or not written.
bool saveWithDialog(const QList<QList<QVariant>> &rows, QString *savedPath = nullptr);
// Tests answer the dialog here (an empty text cancels); unset, the dialog is shown.
std::function<QString()> &pathSeam();

}  // namespace BvStatsExport
