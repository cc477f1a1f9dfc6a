/*
 * Converts recording times between the packed record, Qt types and text, and cuts spans to a
 * searched day or to the recorded part. Order is decided on the wall-clock fields themselves,
 * through compare or integer keys, so no zone conversion enters. The functions share no state, and
 * the two clipping functions change their arguments in place.
 */
#include "videowindow/PlaybackRecords.h"

#include <QString>

namespace PlaybackRecords {

DateTime toDateTime(const QDateTime &t) { return ::toDateTime(t); }

QDate dateOf(const DateTime &t) { return QDate(t.year, t.month, t.day); }

QTime timeOf(const DateTime &t) { return QTime(t.hour, t.minute, t.second); }

QDateTime fromDateTime(const DateTime &t)
{
    const QDate d = dateOf(t);
    const QTime tm = timeOf(t);
    if (!d.isValid() || !tm.isValid())
        return QDateTime();
    // UTC keeps the fields as they are; as local time, an hour skipped by a daylight-saving change
    // could not be represented.
    return QDateTime(d, tm, Qt::UTC);
}

int compare(const DateTime &a, const DateTime &b)
{
    const int av[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int bv[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    // The first differing field from the year down decides: 2024-03-01 00:00:00 beats 2024-02-29
    // 23:59:59 at the month, and the later fields are not read.
    for (int i = 0; i < 6; ++i) {
        if (av[i] != bv[i])
            return av[i] < bv[i] ? -1 : 1;
    }
    return 0;
}

QColor fillColour(quint64 type, bool edition2)
{
    // Only exact values match, so a combined value such as 0x3 gets the default green. The
    // edition2 flag alters just the colours of 0x2 and 0x8.
    switch (type) {
    case 0x1:
        return QColor(0, 128, 0);
    case 0x2:
        return edition2 ? QColor(0, 129, 199) : QColor(0, 255, 0);
    case 0x4:
        return QColor(255, 255, 0);
    case 0x8:
        return edition2 ? QColor(255, 0, 0) : QColor(255, 55, 55);
    case 0x10: case 0x20: case 0x80: case 0x200: case 0x1000: case 0x2000: case 0x4000: case 0x20000:
    case 0x100000: case 0x200000: case 0x400000: case 0x800000: case 0x1000000: case 0x2000000:
    case 0x4000000:
        return QColor(0, 180, 255);
    case 0x8000: case 0x7FFFFFFF:
        return QColor(255, 120, 0);
    case 0x10000:
        return QColor(158, 51, 255);
    case 0x40000:
        return QColor(122, 201, 67);
    default:
        return QColor(0, 255, 0);
    }
}

// Works in place and may have changed r even when the last test returns false, so r is meaningful
// only after true.
bool clipToDay(PbRecordDetail &r, const QDate &day, const QTime &t0, const QTime &t1)
{
    if (!day.isValid() || !t0.isValid() || !t1.isValid())
        return false;
    // 5 March 2024 becomes 20240305, so comparing these integers compares dates.
    const int dayKey = day.year() * 10000 + day.month() * 100 + day.day();
    auto dateKey = [](const DateTime &d) { return int(d.year) * 10000 + d.month * 100 + d.day; };
    auto secs = [](const DateTime &d) { return d.hour * 3600 + d.minute * 60 + d.second; };
    auto set = [&day](DateTime &d, const QTime &t) {
        d = DateTime();
        d.year = quint16(day.year());
        d.month = quint8(day.month());
        d.day = quint8(day.day());
        d.hour = quint8(t.hour());
        d.minute = quint8(t.minute());
        d.second = quint8(t.second());
    };
    if (!dateOf(r.begin).isValid() || !dateOf(r.end).isValid())
        return false;
    const int b = dateKey(r.begin);
    const int e = dateKey(r.end);
    if (e < dayKey || b > dayKey)
        return false;
    const int s0 = t0.hour() * 3600 + t0.minute() * 60 + t0.second();
    const int s1 = t1.hour() * 3600 + t1.minute() * 60 + t1.second();
    if (e > dayKey)
        set(r.end, t1);
    // Must come before the t0 test: secs sees only the time of day, so 23:00 of the day before
    // would pass as later than an 08:00 start and keep its old date.
    if (b < dayKey)
        set(r.begin, QTime(0, 0, 0));
    if (secs(r.begin) < s0)
        set(r.begin, t0);
    if (secs(r.end) >= s1)
        set(r.end, t1);
    // A record wholly outside the searched times has nothing left to show.
    const int c = compare(r.begin, r.end);
    // With 08:00 to 18:00 searched, a record from 06:00 to 07:00 now runs from 08:00 to 07:00 and
    // is dropped. One left with zero length stays only if it lies later than t0.
    return c < 0 || (c == 0 && secs(r.begin) > s0);
}

namespace {

// "yyyy-MM-dd hh:mm:ss" at `at`, read digit by digit (a day of thousands of records is read on
// the GUI thread); false for anything else or an impossible date or time.
bool readStamp(const QChar *c, DateTime &out)
{
    auto num = [c](int from, int n, int &v) {
        v = 0;
        for (int i = from; i < from + n; ++i) {
            const ushort u = c[i].unicode();
            if (u < '0' || u > '9')
                return false;
            v = v * 10 + (u - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, se;
    // Indexes up to 18 are read, so the caller must have checked the length first.
    if (c[4] != '-' || c[7] != '-' || c[10] != ' ' || c[13] != ':' || c[16] != ':')
        return false;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, se))
        return false;
    // This also bounds the fields, so the narrowing casts below lose nothing.
    if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, se))
        return false;
    out = DateTime();
    out.year = quint16(y);
    out.month = quint8(mo);
    out.day = quint8(d);
    out.hour = quint8(h);
    out.minute = quint8(mi);
    out.second = quint8(se);
    return true;
}

}  // namespace

bool parseSpan(const QString &text, DateTime &begin, DateTime &end)
{
    // Two stamps of 19 characters and a separator of 3 make 41, which puts the second stamp at 22.
    // Longer text passes with its tail unread.
    if (text.size() < 41 || text.midRef(19, 3) != QLatin1String(" - "))
        return false;
    // Read into locals so that begin and end keep their values when either half fails.
    DateTime b, e;
    if (!readStamp(text.constData(), b) || !readStamp(text.constData() + 22, e))
        return false;
    begin = b;
    end = e;
    return true;
}

// Finds the earliest begin and latest end among the overlapping records, in any list order, then
// only shrinks the clip. A clip of 10:00 to 12:00 over records 09:00 to 10:30 and 11:00 to 11:40
// becomes 10:00 to 11:40; the gap between the records stays inside.
bool clipToRecords(const QList<_recfile_info_t> &records, DateTime &begin, DateTime &end)
{
    bool any = false;
    DateTime first{}, last{};
    for (const _recfile_info_t &r : records) {
        // A record touching the clip only at one instant adds nothing to it.
        if (compare(r.detail.end, begin) <= 0 || compare(end, r.detail.begin) <= 0)
            continue;
        if (!any || compare(r.detail.begin, first) < 0)
            first = r.detail.begin;
        if (!any || compare(last, r.detail.end) < 0)
            last = r.detail.end;
        any = true;
    }
    if (!any)
        return false;
    if (compare(begin, first) < 0)
        begin = first;
    if (compare(last, end) < 0)
        end = last;
    return true;
}

}  // namespace PlaybackRecords
