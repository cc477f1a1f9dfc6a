#pragma once
// The spreadsheets of the attendance record and calculation pages: the checked records, the
// checked result rows and the per-date statistics report. Every cell is written as text, so
// that a reader shows dates, times and numbers exactly as the page does.
#include "utils/BvSpreadsheet.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class BvAttendanceRecordObj;
class BvAttendanceCalculationObj;

namespace attendanceexport {

// The chosen path with everything from the first "." of its file name dropped and ".xlsx"
// appended; dots in folder names stay.
QString xlsxPath(const QString &chosen);

void writeRecords(BvSpreadsheet &book, const QList<BvAttendanceRecordObj *> &records);
void writeResults(BvSpreadsheet &book, const QList<BvAttendanceCalculationObj *> &rows);

// One date's figures in the report.
struct DayFigures
{
    int persons = 0;
    int planned = 0;
    int attended = 0;
    int late = 0;
    int leftEarly = 0;
    int absent = 0;
    int overtime = 0;
    int leave = 0;
};
// persons: the number of persons searched (every date's persons figure).
QMap<QDate, DayFigures> reportFigures(const QList<BvAttendanceCalculationObj *> &rows, int persons);
void writeReport(BvSpreadsheet &book, const QList<BvAttendanceCalculationObj *> &rows, int persons,
                 const QString &deviceName);

// Asks for the file (a save dialog, or the seam when set), writes the book there and says so:
// the saved path on success, text 481 on failure. False when no file was chosen.
bool saveWithDialog(const BvSpreadsheet &book);
std::function<QString()> &saveFileSeam();

// The sheet all three write into.
QString sheetName();

}  // namespace attendanceexport
