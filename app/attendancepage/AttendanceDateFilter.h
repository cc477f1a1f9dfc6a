#pragma once
// The date range of an attendance search: at most 31 consecutive dates, and the rest weekdays
// (1 Monday .. 7 Sunday) that are the weekdays not marked as working.
#include <QDate>
#include <QList>

namespace AttendanceDateFilter {

constexpr int kMaxDates = 31;

// The dates from start to end; empty when the range is refused.
QList<QDate> datesBetween(const QDate &start, const QDate &end);
// working[i] tells whether weekday i + 1 is a working day.
QList<int> restDays(const bool working[7]);

}  // namespace AttendanceDateFilter
