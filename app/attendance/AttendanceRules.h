#pragma once
// What kind of day a date is: the holiday that contains it and the overtime level that a day
// and its hours earn. Built once from the cached holidays and levels, with every range text
// parsed here, so that the calculation asks it for each person and day without parsing.
#include "attendance/AttendanceRecords.h"

#include <QList>
#include <QMap>
#include <QVector>

class AttendanceDayKinds
{
public:
    AttendanceDayKinds() = default;
    AttendanceDayKinds(const QList<Holiday_data_> &holidays, const QMap<int, schedule> &levels);

    // The first holiday in list order that contains the date, or the empty record.
    Holiday_data_ isHoliday(const QDate &date) const;
    // The day's holiday record with Grade set to the overtime level the day and hours earn.
    Holiday_data_ getTodaytype(const QDate &date, float hours) const;
    // The same with the day's holiday already looked up.
    Holiday_data_ getTodaytype(const QDate &date, float hours, const Holiday_data_ &holiday) const;
    // Only the level (Grade) of that record.
    int levelOf(const QDate &date, float hours, const Holiday_data_ &holiday) const;

    // A range text "from-to" holds the hours when from < hours < to; a text without two parts
    // holds nothing, a part that is not a number counts as 0.
    struct Range
    {
        double from = 0;
        double to = 0;
        bool valid = false;
        bool holds(double hours) const { return valid && from < hours && hours < to; }
    };
    static Range parseRange(const QString &text);

private:
    struct Level
    {
        int number = 0;
        bool weekend = false;
        Range days[7];
    };
    QList<Holiday_data_> m_holidays;
    QVector<Level> m_levels;  // ascending level numbers
};
