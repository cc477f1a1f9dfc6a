/*
 * Decides which calendar days a holiday falls on, and answers the other date questions from that.
 * The per-day test covers() carries the rules; holidaysOf filters a list with it, and overlaps
 * walks days and asks it about both sides. A yearly holiday is moved into the year asked about by
 * month and day, and is dropped for a year in which one of its days is missing. The functions keep
 * no state and treat a null date as no match.
 */
#include "attendance/HolidayRules.h"

namespace holidayrules {

namespace {

// Every day of a yearly holiday exists in the year (a span over 29 February does not in a
// common year).
bool spanExistsIn(const Holiday_data_ &h, int year)
{
    // Days are counted from the holiday's own first year: 2024-02-28 with 3 days gives 28
    // February, 29 February and 1 March, so 2025 fails on the second.
    for (int j = 0; j < h.Days; ++j) {
        const QDate d = h.Date.addDays(j);
        if (!QDate::isValid(year, d.month(), d.day()))
            return false;
    }
    return true;
}

}  // namespace

bool covers(const Holiday_data_ &h, const QDate &date)
{
    if (h.Days <= 0 || !h.Date.isValid() || !date.isValid())
        return false;
    // A date before the holiday's first year falls through to the plain range test below, which
    // rejects it because it lies before h.Date.
    if (h.Annual_cycle && date.year() >= h.Date.year()) {
        if (!spanExistsIn(h, date.year()))
            return false;
        const QDate s(date.year(), h.Date.month(), h.Date.day());
        // The last day is inclusive, hence Days - 1: one day starting on 1 May ends on 1 May.
        return s <= date && date <= s.addDays(h.Days - 1);
    }
    return h.Date <= date && date <= h.Date.addDays(h.Days - 1);
}

QList<Holiday_data_> effectiveHolidays(const QList<Holiday_data_> &list, int year)
{
    QList<Holiday_data_> out;
    for (const Holiday_data_ &h : list) {
        // One-off holidays belong to the year they start in, even when their days run into the
        // next.
        if (h.Annual_cycle) {
            if (h.Date.isValid() && h.Date.year() <= year && spanExistsIn(h, year))
                out.append(h);
        } else if (h.Date.isValid() && h.Date.year() == year) {
            out.append(h);
        }
    }
    return out;
}

QList<Holiday_data_> holidaysOf(const QList<Holiday_data_> &list, const QDate &date)
{
    QList<Holiday_data_> out;
    for (const Holiday_data_ &h : list)
        if (covers(h, date))
            out.append(h);
    return out;
}

bool overlaps(const Holiday_data_ &h, const QList<Holiday_data_> &list)
{
    if (!h.Date.isValid())
        return false;
    if (!h.Annual_cycle) {
        for (int i = 0; i < h.Days; ++i) {
            const QDate d = h.Date.addDays(i);
            int n = 0;
            for (const Holiday_data_ &q : list)
                if (covers(q, d))
                    ++n;
            // The list already holds h, which accounts for one hit on its own day; a second hit is
            // another holiday.
            if (n >= 2)
                return true;
        }
        return false;
    }
    for (const Holiday_data_ &q : list) {
        // Here h is recognised by its name, so another entry with the same name is not compared
        // either.
        if (q.Holiday == h.Holiday || !q.Date.isValid())
            continue;
        if (!q.Annual_cycle) {
            for (int i = 0; i < q.Days; ++i) {
                const QDate d = q.Date.addDays(i);
                if (covers(q, d) && covers(h, d))
                    return true;
            }
            continue;
        }
        const int first = qMax(q.Date.year(), h.Date.year());
        // Starts at the later first year, since before it one of the two is not in force. Four
        // years in a row normally include a leap year, so a holiday on 29 February gets compared
        // too.
        for (int y = first; y < first + 4; ++y) {
            if (!QDate::isValid(y, q.Date.month(), q.Date.day()))
                continue;
            const QDate start(y, q.Date.month(), q.Date.day());
            const QDate end = start.addDays(q.Days - 1);
            if (!end.isValid())
                continue;
            for (int i = 0; i < q.Days; ++i) {
                const QDate d = start.addDays(i);
                if (covers(q, d) && covers(h, d))
                    return true;
            }
        }
    }
    return false;
}

QDate nthWeekday(int year, int month, int weekday, int n)
{
    if (!QDate::isValid(year, month, 1) || weekday < 1 || weekday > 7 || n < 0)
        return QDate();
    const int f = QDate(year, month, 1).dayOfWeek();
    // May 2024 starts on a Wednesday (f = 3): Monday gives 8 + (1 - 3) = 6, Friday gives 1 + (5 -
    // 3) = 3. With n = 4 the Monday would be day 34, so the result is null.
    const int first = weekday >= f ? 1 + (weekday - f) : 8 + (weekday - f);
    const int day = first + 7 * n;
    return QDate::isValid(year, month, day) ? QDate(year, month, day) : QDate();
}

}  // namespace holidayrules
