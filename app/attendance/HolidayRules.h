#pragma once
// The holiday page's date rules: whether a holiday covers a date (yearly holidays repeat from
// their first year on), the holidays of a year, overlaps, and the n-th weekday of a month.
#include "attendance/AttendanceRecords.h"

#include <QList>

namespace holidayrules {

bool covers(const Holiday_data_ &h, const QDate &date);
// The holidays that apply in a year, in list order.
QList<Holiday_data_> effectiveHolidays(const QList<Holiday_data_> &list, int year);
// The holidays that cover a date, in list order.
QList<Holiday_data_> holidaysOf(const QList<Holiday_data_> &list, const QDate &date);
// Whether h, which the list already holds, shares a day with another holiday of the list.
bool overlaps(const Holiday_data_ &h, const QList<Holiday_data_> &list);
// The (n+1)-th weekday (1 Monday … 7 Sunday) of a month; null when the month has none.
QDate nthWeekday(int year, int month, int weekday, int n);

}  // namespace holidayrules
