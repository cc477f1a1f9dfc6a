/*
 * Converts between Qt times and DateTime fields, clips records to a searched day, parses a time
 * span and picks a record type's fill colour. Times are plain wall times: UTC only carries them,
 * so no summer-time gap alters a value. clipToDay builds on the conversions and on compare.
 */
#include "playback/PlaybackRecords.h"

#include <QString>

namespace PlaybackRecords {

DateTime toDateTime(const QDateTime &t)
{
    DateTime d;
    // An invalid time gives a default-constructed DateTime; a valid one loses its milliseconds.
    if (!t.isValid())
        return d;
    const QDate date = t.date();
    const QTime time = t.time();
    d.year = quint16(date.year());
    d.month = quint8(date.month());
    d.day = quint8(date.day());
    d.hour = quint8(time.hour());
    d.minute = quint8(time.minute());
    d.second = quint8(time.second());
    return d;
}

QDate dateOf(const DateTime &t) { return QDate(t.year, t.month, t.day); }

QTime timeOf(const DateTime &t) { return QTime(t.hour, t.minute, t.second); }

QDateTime fromDateTime(const DateTime &t)
{
    const QDate d = dateOf(t);
    const QTime tm = timeOf(t);
    if (!d.isValid() || !tm.isValid())
        return QDateTime();
    return QDateTime(d, tm, Qt::UTC);
}

int compare(const DateTime &a, const DateTime &b)
{
    // The most significant field comes first, so the first difference decides.
    const int av[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int bv[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int i = 0; i < 6; ++i) {
        if (av[i] != bv[i])
            return av[i] < bv[i] ? -1 : 1;
    }
    return 0;
}

QColor fillColour(quint64 type, bool edition2)
{
    // Types match as whole values, not as bit masks: 0x3 takes the default green although 0x1 and
    // 0x2 have cases.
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

bool clipToDay(PbRecordDetail &r, const QDate &day, const QTime &t0, const QTime &t1)
{
    const QDate b = dateOf(r.begin);
    const QDate e = dateOf(r.end);
    if (!b.isValid() || !e.isValid() || !day.isValid() || !t0.isValid() || !t1.isValid())
        return false;
    if (e < day || b > day)
        return false;
    auto set = [&day](DateTime &d, const QTime &t) { d = toDateTime(QDateTime(day, t, Qt::UTC)); };
    if (e > day)
        set(r.end, t1);
    if (b < day)
        set(r.begin, QTime(0, 0, 0));
    // Both ends now lie on the day, so comparing times alone is enough. With a window of 08:00 to
    // 18:00, a record from 22:00 the day before to 09:30 became 00:00 to 09:30 above and now
    // starts at 08:00.
    if (timeOf(r.begin) < t0)
        set(r.begin, t0);
    // Clipping to 08:00 can leave begin after end, as for 06:00 to 07:00, or both at t0, as for
    // 06:00 to 08:00; either returns false with r already changed. A zero-length record later than
    // t0 is kept.
    if (timeOf(r.end) >= t1)
        set(r.end, t1);
    // A record wholly outside the searched times has nothing left to show.
    return compare(r.begin, r.end) < 0 || (compare(r.begin, r.end) == 0 && timeOf(r.begin) > t0);
}

bool parseSpan(const QString &text, DateTime &begin, DateTime &end)
{
    // The fixed layout is 19 characters, a 3-character separator and 19 more, 41 in all; text
    // after that is ignored. begin and end are written only on success, and their order is not
    // tested.
    if (text.size() < 41 || text.mid(19, 3) != QLatin1String(" - "))
        return false;
    // Date and time read apart: a wall time that a summer-time change skips here is still a
    // device time.
    const QDate bd = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime bt = QTime::fromString(text.mid(11, 8), QStringLiteral("hh:mm:ss"));
    const QDate ed = QDate::fromString(text.mid(22, 10), QStringLiteral("yyyy-MM-dd"));
    const QTime et = QTime::fromString(text.mid(33, 8), QStringLiteral("hh:mm:ss"));
    if (!bd.isValid() || !bt.isValid() || !ed.isValid() || !et.isValid())
        return false;
    const QDateTime b(bd, bt, Qt::UTC);
    const QDateTime e(ed, et, Qt::UTC);
    begin = toDateTime(b);
    end = toDateTime(e);
    return true;
}

}  // namespace PlaybackRecords
