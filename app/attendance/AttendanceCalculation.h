#pragma once
// The attendance of persons per day from their face matches: the basic rules, the kind of each
// day (rest day, holiday, overtime level) and each person's manual corrections give one result
// per person and day. Pure values, no widgets and no database, so that it is table-tested.
//
// Times are kept as wall-clock seconds since 1970 read in UTC: a match's "StartTime" as it
// comes, a correction's text as written. Nothing depends on the local time zone.
#include "attendance/AttendanceRecords.h"
#include "attendance/AttendanceRules.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QVector>

namespace attendance {

enum Status { Absent = 0, Normal = 1, Late = 2, LeaveEarly = 3, LateAndLeaveEarly = 4, Overtime = 5, Rest = 6 };

// The times of one person's day, in the order they were added.
using DayTimes = QVector<qint64>;
using PersonDays = QMap<int, QMap<QDate, DayTimes>>;

struct PersonInfo
{
    QString name;
    QList<FillCheckInfo> fillChecks;
};

struct DayResult
{
    bool arrangeWork = true;
    int status = Absent;
    QTime signIn;
    QTime signOut;
    QString leaveText;
    bool leave = false;
    int overtimeLevel = 0;
    float overtimeHours = 0;
    QString name;
    QDate day;
    int faceId = 0;
};

// Empty days from first to last (both included) for every face id but 0.
PersonDays prepareDays(const QList<int> &faceIds, const QDate &first, const QDate &last);
// The day a time counts for: its date, or the day before when it is earlier than the start of
// the sign-in window.
QDate attendanceDay(qint64 wallSeconds, const basic &rules);
// Distributes the matches over the prepared days; matches of unknown persons, of face id 0 or
// outside the days are dropped.
void addMatches(PersonDays &days, const QList<QJsonObject> &matches, const basic &rules);
// "yyyy-MM-dd hh:mm:ss" as wall-clock seconds; false when it does not parse.
bool parseWallClock(const QString &text, qint64 *seconds);

// One day of a person.
DayResult calculateDay(const QDate &day, const DayTimes &times, const PersonInfo &person, int faceId,
                       const basic &rules, const AttendanceDayKinds &kinds);
// The same with the day's holiday already looked up (the same for every person).
DayResult calculateDay(const QDate &day, const DayTimes &times, const PersonInfo &person, int faceId,
                       const basic &rules, const AttendanceDayKinds &kinds, const Holiday_data_ &holiday);
// Every day of every known person, face ids and days ascending; persons missing from the map
// give no rows.
QVector<DayResult> calculate(const PersonDays &days, const QMap<int, PersonInfo> &persons, const basic &rules,
                             const AttendanceDayKinds &kinds);

QString statusText(int status);

}  // namespace attendance
