#include "attendance/AttendanceCalculation.h"

#include <limits>


namespace attendance {

namespace {

constexpr qint64 kDay = 86400;
const QDate kEpoch(1970, 1, 1);

// A time of day in seconds, -1 for a null time: a null time orders before every valid one.
int tod(const QTime &t)
{
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}

// Sums wrap around midnight; a sum with a null time is null.
int addTod(int t, int seconds)
{
    if (t < 0)
        return -1;
    return static_cast<int>(((static_cast<qint64>(t) + seconds) % kDay + kDay) % kDay);
}

QTime toTime(int t)
{
    return t < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(t * 1000);
}

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

QDate dateOf(qint64 s)
{
    return kEpoch.addDays(floorDiv(s, kDay));
}

int timeOf(qint64 s)
{
    return static_cast<int>(s - floorDiv(s, kDay) * kDay);
}

float hoursBetween(qint64 seconds)
{
    return seconds > 0 ? static_cast<float>(seconds) / 60.0f / 60.0f : 0.0f;
}

// The midpoint of the working day; an off-duty time earlier than the on-duty time ends the
// next day.
int midpoint(const basic &b)
{
    const int on = tod(b.On_duty_time);
    const int off = tod(b.Off_duty_time);
    if (on < 0 || off < 0)
        return -1;
    const qint64 span = (off < on ? off + kDay : off) - on;
    return addTod(on, static_cast<int>(span / 2));
}

int workingStatus(int inClass, int outClass, const basic &b)
{
    if (inClass == 0 && b.No_sign_in == 0)
        return Absent;
    if (inClass == 1 && b.Late > 0)
        return Absent;
    const int early = inClass == 3 ? LeaveEarly : LateAndLeaveEarly;
    const int normal = inClass == 3 ? Normal : Late;
    switch (outClass) {
    case 0: return b.Not_signed_out != 0 ? early : Absent;
    case 1: return b.Leave_early <= 0 ? early : Absent;
    case 2: return early;
    default: return normal;
    }
}

}  // namespace

PersonDays prepareDays(const QList<int> &faceIds, const QDate &first, const QDate &last)
{
    QMap<QDate, DayTimes> empty;
    if (first.isValid() && last.isValid())
        for (QDate d = first; d <= last; d = d.addDays(1))
            empty.insert(d, DayTimes());
    PersonDays days;
    for (int id : faceIds)
        if (id != 0)
            days.insert(id, empty);
    return days;
}

QDate attendanceDay(qint64 wallSeconds, const basic &rules)
{
    const QDate d = dateOf(wallSeconds);
    return timeOf(wallSeconds) < tod(rules.In_effective_start) ? d.addDays(-1) : d;
}

namespace {

// Devices send numbers; a text still reads as its number. Anything outside what a date can
// hold reads as -1.
constexpr qint64 kLastSecond = 253402300799;  // 9999-12-31 23:59:59

qint64 jsonInteger(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d >= 0 && d <= double(kLastSecond) ? static_cast<qint64>(d) : -1;
    }
    bool ok = false;
    const qint64 n = v.toVariant().toLongLong(&ok);
    return ok && n >= 0 && n <= kLastSecond ? n : -1;
}

}  // namespace

void addMatches(PersonDays &days, const QList<QJsonObject> &matches, const basic &rules)
{
    // Devices answer a person's matches together and in time order: the last person and day
    // found are tried first.
    days.detach();
    int lastId = 0;
    PersonDays::iterator person = days.end();
    QDate lastDate;
    QMap<QDate, DayTimes>::iterator day;
    for (const QJsonObject &m : matches) {
        const qint64 id = jsonInteger(m.value(QLatin1String("MatchedFaceId")));
        const int faceId = id > 0 && id <= std::numeric_limits<int>::max() ? static_cast<int>(id) : 0;
        if (faceId == 0)
            continue;
        if (faceId != lastId) {
            person = days.find(faceId);
            lastId = faceId;
            lastDate = QDate();
            if (person != days.end())
                person->detach();
        }
        if (person == days.end())
            continue;
        const qint64 s = jsonInteger(m.value(QLatin1String("StartTime")));
        if (s < 0)
            continue;
        const QDate date = attendanceDay(s, rules);
        if (date != lastDate || !lastDate.isValid()) {
            day = person->find(date);
            lastDate = date;
        }
        if (day != person->end()) {
            if (day->isEmpty())
                day->reserve(4);
            day->append(s);
        }
    }
}

bool parseWallClock(const QString &text, qint64 *seconds)
{
    // Date and time read apart: as one local date-time a wall-clock time inside a daylight
    // saving gap would not parse.
    const int space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return false;
    const QDate d = QDate::fromString(text.left(space), QStringLiteral("yyyy-MM-dd"));
    const QTime t = QTime::fromString(text.mid(space + 1), QStringLiteral("hh:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return false;
    *seconds = kEpoch.daysTo(d) * kDay + t.msecsSinceStartOfDay() / 1000;
    return true;
}

DayResult calculateDay(const QDate &day, const DayTimes &times, const PersonInfo &person, int faceId,
                       const basic &rules, const AttendanceDayKinds &kinds)
{
    return calculateDay(day, times, person, faceId, rules, kinds, kinds.isHoliday(day));
}

DayResult calculateDay(const QDate &day, const DayTimes &dayTimes, const PersonInfo &person, int faceId,
                       const basic &b, const AttendanceDayKinds &kinds, const Holiday_data_ &holiday)
{
    DayResult r;
    r.day = day;
    r.faceId = faceId;
    r.name = person.name;
    const int dow = day.dayOfWeek();
    const bool rest = (dow >= 1 && (b.Weekend_settings & (1 << (dow - 1))) != 0) || holiday.Holiday_type != 0;
    r.arrangeWork = !rest;

    DayTimes times = dayTimes;
    for (const FillCheckInfo &f : person.fillChecks) {
        for (const QString *text : {&f.StartTime, &f.EndTime}) {
            qint64 s = 0;
            if (parseWallClock(*text, &s) && attendanceDay(s, b) == day) {
                times.append(s);
                r.leaveText = f.SubType;
                r.leave = true;
            }
        }
    }

    float hours = 0;
    if (rest) {
        if (times.size() < 2) {
            r.status = Rest;
        } else {
            hours = hoursBetween(times.last() - times.first());
            r.signIn = toTime(timeOf(times.first()));
            r.signOut = toTime(timeOf(times.last()));
            r.status = hours > 0 ? Overtime : Rest;
        }
    } else {
        const int is = tod(b.In_effective_start), ie = tod(b.In_effective_end);
        const int os = tod(b.Out_effective_start), oe = tod(b.Out_effective_end);
        const int m = midpoint(b);
        const int lateEnd = addTod(ie, b.Late * 60);
        const int earlyStart = addTod(os, -b.Leave_early * 60);
        int inClass = 0, outClass = 0, signIn = -1, signOut = -1, mark1 = -1, mark2 = -1;
        for (qint64 s : times) {
            const int t = timeOf(s);
            if (is <= t && t <= ie) {
                if (inClass < 3) {
                    inClass = 3;
                    if (signIn < 0)
                        signIn = t;
                }
            } else if (ie < t && t <= lateEnd) {
                if (inClass < 2) {
                    inClass = 2;
                    if (signIn < 0)
                        signIn = t;
                }
            } else if (lateEnd < t && t <= m) {
                if (inClass == 0) {
                    inClass = 1;
                    if (signIn < 0)
                        signIn = t;
                }
            } else if (m <= t && t < earlyStart) {
                if (outClass <= 1) {
                    if (signIn < 0)
                        signIn = t;
                    signOut = t;
                    outClass = 1;
                }
            } else if (earlyStart <= t && t < os) {
                if (outClass <= 2) {
                    if (signIn < 0)
                        signIn = t;
                    signOut = t;
                    outClass = 2;
                }
            } else if (os <= t && t <= oe) {
                if (outClass <= 2) {
                    signOut = t;
                    outClass = 3;
                } else if (mark1 < 0) {
                    mark1 = oe;
                }
            } else if (t > oe) {
                if (mark1 < 0)
                    mark1 = t;
                else if (mark2 < 0)
                    mark2 = t;
            }
        }
        r.status = workingStatus(inClass, outClass, b);
        r.signIn = toTime(signIn);
        r.signOut = toTime(signOut);
        if (mark1 >= 0 && mark2 >= 0)
            hours = hoursBetween((mark2 < mark1 ? mark2 + kDay : mark2) - mark1);
    }
    r.overtimeHours = hours;
    r.overtimeLevel = kinds.levelOf(day, hours, holiday);
    return r;
}

QVector<DayResult> calculate(const PersonDays &days, const QMap<int, PersonInfo> &persons, const basic &rules,
                             const AttendanceDayKinds &kinds)
{
    int total = 0;
    for (auto p = days.cbegin(); p != days.cend(); ++p)
        if (persons.contains(p.key()))
            total += p->size();
    QVector<DayResult> out;
    out.reserve(total);
    QMap<QDate, Holiday_data_> holidays;
    if (!days.isEmpty())
        for (auto d = days.cbegin()->cbegin(); d != days.cbegin()->cend(); ++d)
            holidays.insert(d.key(), kinds.isHoliday(d.key()));
    for (auto p = days.cbegin(); p != days.cend(); ++p) {
        auto info = persons.constFind(p.key());
        if (info == persons.cend())
            continue;
        for (auto d = p->cbegin(); d != p->cend(); ++d)
        {
            auto h = holidays.constFind(d.key());
            out.append(calculateDay(d.key(), d.value(), *info, p.key(), rules, kinds,
                                    h != holidays.cend() ? *h : kinds.isHoliday(d.key())));
        }
    }
    return out;
}

QString statusText(int status)
{
    switch (status) {
    case Normal: return QStringLiteral("normal work");
    case Late: return QStringLiteral("Late");
    case LeaveEarly: return QStringLiteral("Leave early");
    case LateAndLeaveEarly: return QStringLiteral("Late and leave early");
    case Overtime: return QStringLiteral("Overtime");
    case Rest: return QStringLiteral("rest");
    default: return QStringLiteral("Absent");
    }
}

}  // namespace attendance
