/*
 * Judges one person's captures against the duty hours and lays them out as marks for a time line.
 * Both read the captures map that addCapture fills: Analysis_data takes a date's earliest start
 * and latest end and passes them to judge() when they fall on one date, while marks() caches the
 * layout. The three counters are shared: Analysis_data resets them, and both it and judge() raise
 * them.
 */
#include "attendance/BvAttendanceObj.h"

#include <QDebug>

namespace {

// Whether the end's day of the year is after the start's. Calendar dates are dear to take from
// a QDateTime, so a capture whose two ends fall on the same UTC day skips them.
bool passesMidnight(const BvAttendanceObj::HumanType &c)
{
    if (c.startDateTime.timeSpec() == Qt::UTC && c.endDateTime.timeSpec() == Qt::UTC) {
        const qint64 day = 86400000;
        const qint64 a = c.startDateTime.toMSecsSinceEpoch(), b = c.endDateTime.toMSecsSinceEpoch();
        // Integer division rounds towards zero, so times before 1970 need the shift to get the
        // floor: -1 ms gives (-1 - 86400000 + 1) / 86400000 = -1, the day before the epoch, where
        // plain division would give day 0.
        if ((a >= 0 ? a / day : (a - day + 1) / day) == (b >= 0 ? b / day : (b - day + 1) / day))
            return false;
    }
    return c.endDateTime.date().dayOfYear() > c.startDateTime.date().dayOfYear();
}

}  // namespace

std::shared_ptr<const BvAttendanceObj::Marks> BvAttendanceObj::layOutMarks(const QMultiMap<QDate, HumanType> &captures)
{
    auto out = std::make_shared<Marks>();
    out->of = captures;
    out->marks.reserve(size_t(captures.size()));
    for (auto it = captures.constBegin(); it != captures.constEnd(); ++it) {
        const HumanType &c = it.value();
        if (c.startTime.isNull() || c.endTime.isNull())
            break;  // a person without captures holds only a placeholder
        // Map order keeps a date's captures together, so a change of key opens the next range.
        // Ranges exclude their end: two captures on one date and one on the next give 0 to 2 and 2
        // to 3.
        if (out->days.empty() || out->days.back().date != it.key())
            out->days.push_back({it.key(), int(out->marks.size()), int(out->marks.size())});
        Mark m;
        m.startMs = c.startTime.msecsSinceStartOfDay();
        m.endMs = c.endTime.msecsSinceStartOfDay();
        m.startSec = m.startMs / 1000;
        const int endSec = m.endMs / 1000;
        m.midnight = passesMidnight(c);
        if (m.midnight) {
            m.drawEndSec = m.startSec + 86400;
        } else {
            // A capture shorter than its minute's seconds shows as half a minute.
            const bool sameMinute = m.startSec / 60 == endSec / 60;
            // A capture from 08:30:10 to 08:30:50 lies in one minute, and 10 - 50 is below 14, so
            // its mark ends at 30610 + 30 = 30640 instead of 30650.
            m.drawEndSec = (sameMinute && m.startSec % 60 - endSec % 60 <= 14) ? (m.startSec + 30) % 86400 : endSec;
        }
        out->marks.push_back(m);
        ++out->days.back().end;
    }
    return out;
}

std::shared_ptr<const BvAttendanceObj::Marks> BvAttendanceObj::marks() const
{
    // A change to the captures detaches them from the copy the marks hold.
    if (!m_marks || !captures.isSharedWith(m_marks->of))
        m_marks = layOutMarks(captures);
    return m_marks;
}

BvAttendanceObj::HumanType BvAttendanceObj::capture(quint32 start, quint32 end, const QVariant &picId, int channel)
{
    HumanType c;
    c.startDateTime = QDateTime::fromSecsSinceEpoch(qint64(start), Qt::UTC);
    c.endDateTime = QDateTime::fromSecsSinceEpoch(qint64(end), Qt::UTC);
    c.startTime = c.startDateTime.time();
    c.endTime = c.endDateTime.time();
    c.picId = picId;
    c.channel = channel;
    return c;
}

// The start date is the key, so a capture running over midnight belongs to the day it began.
void BvAttendanceObj::addCapture(const HumanType &c)
{
    captures.insert(c.startDateTime.date(), c);
}

// Returns the day's status and also raises the matching counters, so a second call for the same
// day would count it twice. With duty from 08:30 to 17:30, 08:20 to 17:40 falls through to Normal,
// 09:00 to 17:00 is LateAndLeaveEarly and raises two counters, and 08:00 to 08:10 is Absent.
int BvAttendanceObj::judge(QTime t1, QTime t2)
{
    const QTime &on = onDutyTime;
    const QTime &off = offDutyTime;
    const QTime midnight(0, 0);
    if (t1 == midnight && t2 == midnight)
        return Normal;
    if (t1 > on && t2 > off) {
        ++lateCount;
        return Late;
    }
    if (t1 < on && on < t2 && t2 < off) {
        ++leaveEarlyCount;
        return LeaveEarly;
    }
    if (t1 > on && on < t2 && t2 < off) {
        ++lateCount;
        ++leaveEarlyCount;
        return LateAndLeaveEarly;
    }
    if (t1 < on && t2 < on) {
        ++absentCount;
        return Absent;
    }
    if (t1 <= off || t2 <= off)
        return Normal;
    ++absentCount;
    return Absent;
}

// Restarts the counters, so it can run again after more captures arrive. dayStatus is not emptied:
// listed dates are overwritten and entries for other dates remain.
void BvAttendanceObj::Analysis_data(QTime &onDuty, QTime &offDuty, QList<QDate> dates, QList<int> restDays)
{
    lateCount = leaveEarlyCount = absentCount = 0;
    onDutyTime = onDuty;
    offDutyTime = offDuty;
    if (captures.isEmpty()) {
        qDebug() << "QMap is Empty";
        return;
    }
    for (const QDate &d : dates) {
        // Qt numbers weekdays from 1 for Monday to 7 for Sunday, so restDays must too. Captures on
        // a rest day are not judged.
        if (restDays.contains(d.dayOfWeek())) {
            dayStatus.insert(d, Normal);
            continue;
        }
        // Placeholders carry no times; only real captures are judged.
        QList<HumanType> list;
        for (auto it = captures.constFind(d); it != captures.cend() && it.key() == d; ++it)
            if (it.value().startDateTime.isValid())
                list.append(it.value());
        if (list.isEmpty()) {
            ++absentCount;
            dayStatus.insert(d, Absent);
            continue;
        }
        if (list.size() == 1) {
            dayStatus.insert(d, judge(list.first().startTime, list.first().endTime));
            continue;
        }
        QDateTime a = list.first().startDateTime, b = list.first().endDateTime;
        for (const HumanType &c : list) {
            a = std::min(a, c.startDateTime);
            if (c.endDateTime.isValid())
                b = std::max(b, c.endDateTime);
        }
        if (a.date() == b.date()) {
            dayStatus.insert(d, judge(a.time(), b.time()));
            continue;
        }
        // The latest end lies on another date here, so the clock times do not go to judge(). With
        // duty from 08:30, a day from 09:00 to 00:20 the next morning is Late: 00:20 is not after
        // 08:30, so the first branch is passed over.
        const QTime at = a.time(), bt = b.time();
        int s;
        if (at > onDutyTime && bt > onDutyTime) {
            s = Absent;
            ++absentCount;
        } else if (at > onDutyTime) {
            s = Late;
            ++lateCount;
        } else if (bt < offDutyTime) {
            s = LeaveEarly;
            ++leaveEarlyCount;
        } else {
            s = Normal;
        }
        dayStatus.insert(d, s);
    }
}
