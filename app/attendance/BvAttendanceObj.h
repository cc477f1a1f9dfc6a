#pragma once
// One person's attendance over a searched range: every capture grouped by its calendar date
// (UTC wall clock, no shift), and one day status per date with the late, leave-early and absent
// counts. A day's captures are judged from the earliest start to the latest end, whatever order
// the device returned them in.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

class BvAttendanceObj
{
public:
    // Day statuses: 1 also for every rest day.
    enum { None = 0, Normal = 1, Late = 2, LeaveEarly = 4, LateAndLeaveEarly = 6, Absent = 8 };

    struct HumanType
    {
        QTime startTime;
        QTime endTime;
        QDateTime startDateTime;
        QDateTime endDateTime;
        int status = 0;  // placeholders only: the status given to their date
        QVariant picId;
        int channel = 0;
    };

    // A capture as the time line places it, in whole numbers of its day.
    struct Mark
    {
        int startSec = 0;    // seconds of day of the start
        int drawEndSec = 0;  // where the mark ends (a capture over midnight: start + 24 h)
        int startMs = 0;     // for the duty-time colour, to the millisecond
        int endMs = 0;
        bool midnight = false;
    };
    // The marks of a set of captures in the captures' order, up to the first placeholder, with
    // each date's range of them; `of` is the captures they were made from (shared, not a copy).
    struct Marks
    {
        struct Day
        {
            QDate date;
            int first = 0, end = 0;
        };
        std::vector<Mark> marks;
        std::vector<Day> days;  // in date order
        QMultiMap<QDate, HumanType> of;
    };
    static std::shared_ptr<const Marks> layOutMarks(const QMultiMap<QDate, HumanType> &captures);
    // The marks of `captures`, laid out when they are loaded and again only after they changed:
    // choosing a person then costs no walk over their captures.
    std::shared_ptr<const Marks> marks() const;

    // A capture from device seconds (unsigned 32-bit, read as UTC wall clock).
    static HumanType capture(quint32 start, quint32 end, const QVariant &picId = QVariant(), int channel = 0);
    void addCapture(const HumanType &c);

    void Analysis_data(QTime &onDuty, QTime &offDuty, QList<QDate> dates, QList<int> restDays);
    int judge(QTime arrival, QTime departure);

    qint64 personId = -1;
    QString name;
    QString groupName;
    QMultiMap<QDate, HumanType> captures;  // a date's newest capture first
    int lateCount = 0;
    int leaveEarlyCount = 0;
    int absentCount = 0;
    QTime onDutyTime;
    QTime offDutyTime;
    QMap<QDate, int> dayStatus;

private:
    mutable std::shared_ptr<const Marks> m_marks;
};
