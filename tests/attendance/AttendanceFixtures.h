#pragma once
// Small builders for the attendance tests: wall-clock seconds, matches and the day-shift rules
// the tables below are written against.
#include "attendance/AttendanceCalculation.h"

#include <QDateTime>
#include <QJsonObject>

namespace attfix {

inline qint64 at(const QDate &d, const char *hhmm)
{
    return QDateTime(d, QTime::fromString(QString::fromLatin1(hhmm), QStringLiteral("hh:mm")), Qt::UTC).toSecsSinceEpoch();
}

inline QJsonObject match(int faceId, qint64 seconds, int chn = 1)
{
    return QJsonObject{{"MatchedFaceId", faceId}, {"StartTime", double(seconds)}, {"EndTime", double(seconds + 2)}, {"Chn", chn}};
}

// On duty 09:00 to 17:30; sign-in 06:00-09:00, sign-out 17:30-18:00; 10 minutes late and 15
// early tolerated; Saturday and Sunday off.
inline basic dayShift()
{
    basic b;
    b.Weekend_settings = 96;
    b.Late = 10;
    b.Leave_early = 15;
    b.On_duty_time = QTime(9, 0);
    b.Off_duty_time = QTime(17, 30);
    b.In_effective_start = QTime(6, 0);
    b.In_effective_end = QTime(9, 0);
    b.Out_effective_start = QTime(17, 30);
    b.Out_effective_end = QTime(18, 0);
    return b;
}

inline schedule level(const char *weekdays, const char *weekend, int weekendFlag)
{
    schedule s;
    s.Level_state = true;
    for (int d = 1; d <= 5; ++d)
        s.setDay(d, QString::fromLatin1(weekdays));
    s.Sat = s.Sun = QString::fromLatin1(weekend);
    s.Weekend_overtime = weekendFlag;
    return s;
}

inline Holiday_data_ holiday(const char *name, const QDate &date, int days, int grade, bool yearly = false, int type = 1)
{
    Holiday_data_ h;
    h.Holiday = QString::fromUtf8(name);
    h.Date = date;
    h.Days = days;
    h.Grade = grade;
    h.Annual_cycle = yearly;
    h.Holiday_type = type;
    return h;
}

}  // namespace attfix
