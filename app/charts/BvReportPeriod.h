#pragma once
// The report periods that every statistics chart and export follows: the time range of a day,
// week, month, quarter or year around a chosen date, the texts under the horizontal axis, the
// time texts of table and spreadsheet rows, the weekday names and the vertical axis scale.
// Pure logic on the GUI thread; nothing here fails.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace BvReportPeriod {

// Period numbers as the pages pass them. The cross-counting family of pages knows no quarter:
// for them 3 (and any unknown number) is a day; the face page asks for the quarter explicitly.
enum Period { Day = 0, Week = 1, Month = 2, Quarter = 3, Year = 4 };

// Report kinds of the pages' report-type boxes: daily, weekly, monthly, annual.
enum ReportKind { DailyReport = 0, WeeklyReport = 1, MonthlyReport = 2, AnnualReport = 3 };

struct Range
{
    QDateTime start;     // first second of the period
    QDateTime end;       // last second of the period
    QStringList labels;  // one axis text per point
};

// The period number that a report kind stands for (the annual report is the year).
int periodOfReportKind(int kind);

// The period holding the reference. With allowQuarter false, 3 is a day (cross counting).
Range range(int period, const QDateTime &reference, bool allowQuarter = false);

// The point of a moment inside a period, from its calendar fields (hour, weekday, day, month):
// -1 for an unknown period.
int slotOf(int period, const QDateTime &moment);

// The text id and the weekday name of a weekday (1 Monday … 7 Sunday); 0 and "" otherwise.
int weekdayTextId(int dayOfWeek);
QString weekdayName(int dayOfWeek);

// The upper end of the vertical axis and its number of steps for a largest count, as raw as the
// rule gives it (both stay at what the caller set when the count is not above 0).
void computeOrdinate(int maxValue, int &top, int &count);

// What a chart uses: top and count (1 and 1 for nothing to show) and the step top / count.
struct Scale
{
    int top = 1;
    int count = 1;
    int step = 1;
};
Scale verticalScale(int maxValue);

// The time column of table row n (from 0) and of spreadsheet data row n, by report kind.
QString tableRowText(int kind, const QDate &chosen, int n);
QString sheetRowText(int kind, const QDate &chosen, int n);

// The report texts the devices take for the report kinds ("Daily report" …); "" beyond them.
QString reportTypeName(int kind);

}  // namespace BvReportPeriod
