#include "attendance/AttendanceRules.h"

#include "attendance/HolidayRules.h"

AttendanceDayKinds::AttendanceDayKinds(const QList<Holiday_data_> &holidays, const QMap<int, schedule> &levels)
    : m_holidays(holidays)
{
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        Level l;
        l.number = it.key();
        l.weekend = it.value().Weekend_overtime == 1;
        for (int d = 1; d <= 7; ++d)
            l.days[d - 1] = parseRange(it.value().day(d));
        m_levels.append(l);
    }
}

AttendanceDayKinds::Range AttendanceDayKinds::parseRange(const QString &text)
{
    Range r;
    const QStringList parts = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return r;
    r.from = parts.at(0).toDouble();
    r.to = parts.at(1).toDouble();
    r.valid = true;
    return r;
}

Holiday_data_ AttendanceDayKinds::isHoliday(const QDate &date) const
{
    // The same rule as the holiday calendar, so that a yearly holiday shown in a later year
    // also counts in that year's days.
    for (const Holiday_data_ &h : m_holidays)
        if (holidayrules::covers(h, date))
            return h;
    return Holiday_data_();
}

Holiday_data_ AttendanceDayKinds::getTodaytype(const QDate &date, float hours) const
{
    return getTodaytype(date, hours, isHoliday(date));
}

Holiday_data_ AttendanceDayKinds::getTodaytype(const QDate &date, float hours, const Holiday_data_ &holiday) const
{
    Holiday_data_ r = holiday;
    r.Grade = levelOf(date, hours, holiday);
    return r;
}

int AttendanceDayKinds::levelOf(const QDate &date, float hours, const Holiday_data_ &holiday) const
{
    if (holiday.Grade != 0)
        return holiday.Grade;
    const int d = date.dayOfWeek();
    if (d < 1 || d > 7)
        return 0;
    if (d >= 6)
        for (const Level &l : m_levels)
            if (l.weekend)
                return l.number;
    for (const Level &l : m_levels)
        if (l.days[d - 1].holds(hours))
            return l.number;
    return 0;
}
