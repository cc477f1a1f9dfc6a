#include "attendance/BvAttendanceObj.h"

#include <QDebug>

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

void BvAttendanceObj::addCapture(const HumanType &c)
{
    captures.insert(c.startDateTime.date(), c);
}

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
