#include "attendancepage/AttendanceDateFilter.h"

namespace AttendanceDateFilter {

QList<QDate> datesBetween(const QDate &start, const QDate &end)
{
    QList<QDate> out;
    if (!start.isValid() || !end.isValid() || start.year() != end.year() || start.month() > end.month()
        || start.dayOfYear() > end.dayOfYear())
        return out;
    if (start.month() == end.month()) {
        for (QDate d = start; d <= end; d = d.addDays(1))
            out << d;
        return out;
    }
    if (end.month() == start.month() + 1) {
        if (start.daysInMonth() - start.day() + end.day() > kMaxDates)
            return out;
    } else if (start.daysTo(end) + 1 > kMaxDates) {
        // Two or more months apart: only a range that fits whole is taken, never a cut one.
        return out;
    }
    for (QDate d = start; d <= end && out.size() < kMaxDates; d = d.addDays(1))
        out << d;
    return out;
}

QList<int> restDays(const bool working[7])
{
    QList<int> out;
    for (int i = 0; i < 7; ++i)
        if (!working[i])
            out << i + 1;
    return out;
}

}  // namespace AttendanceDateFilter
