#include "charts/BvReportPeriod.h"

#include "base/XmlLanguage.h"

#include <QTime>

#include <climits>

namespace BvReportPeriod {

namespace {

const QTime kFirstSecond(0, 0, 0);
const QTime kLastSecond(23, 59, 59);

QDateTime at(const QDateTime &reference, const QDate &day, const QTime &time)
{
    QDateTime out = reference;
    out.setDate(day);
    out.setTime(time);
    return out;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

int periodOfReportKind(int kind) { return kind == AnnualReport ? Year : kind; }

Range range(int period, const QDateTime &reference, bool allowQuarter)
{
    Range r;
    r.start = reference;
    r.end = reference;
    const QDate day = reference.date();
    const int y = day.year();
    const int m = day.month();
    if (period == Quarter && !allowQuarter)
        period = Day;
    switch (period) {
    case Week: {
        const int w = day.dayOfWeek();
        r.start = at(reference, day.addDays(1 - w), kFirstSecond);
        r.end = at(reference, day.addDays(7 - w), kLastSecond);
        for (QDate d = r.start.date(); d <= r.end.date(); d = d.addDays(1))
            r.labels << QStringLiteral("%1.%2").arg(d.month()).arg(d.day());
        break;
    }
    case Month: {
        const QDate first(y, m, 1);
        r.start = at(reference, first, kFirstSecond);
        r.end = at(reference, first.addMonths(1).addDays(-1), kLastSecond);
        for (int d = r.start.date().day(); d <= r.end.date().day(); ++d)
            r.labels << QString::number(d);
        break;
    }
    case Quarter: {
        const int q = (m - 1) / 3;
        const QDate first(y, 3 * q + 1, 1);
        r.start = at(reference, first, kFirstSecond);
        r.end = at(reference, first.addMonths(3).addDays(-1), kLastSecond);
        for (int i = 1; i <= 3; ++i)
            r.labels << QString::number(3 * q + i);
        break;
    }
    case Year:
        r.start = at(reference, QDate(y, 1, 1), kFirstSecond);
        r.end = at(reference, QDate(y, 12, 31), kLastSecond);
        for (int i = 1; i <= 12; ++i)
            r.labels << QString::number(i);
        break;
    default:
        r.start = at(reference, day, kFirstSecond);
        r.end = at(reference, day, kLastSecond);
        for (int h = 0; h < 24; ++h)
            r.labels << QString::number(h);
        break;
    }
    return r;
}

int slotOf(int period, const QDateTime &moment)
{
    const QDate d = moment.date();
    switch (period) {
    case Day:
        return moment.time().hour();
    case Week:
        return d.dayOfWeek() - 1;
    case Month:
        return d.day() - 1;
    case Quarter:
        return (d.month() - 1) % 3;
    case Year:
        return d.month() - 1;
    default:
        return -1;
    }
}

int weekdayTextId(int dayOfWeek)
{
    if (dayOfWeek == 7)
        return 1325;
    if (dayOfWeek >= 1 && dayOfWeek <= 6)
        return 1325 + dayOfWeek;
    return 0;
}

QString weekdayName(int dayOfWeek)
{
    const int id = weekdayTextId(dayOfWeek);
    return id ? LoadStringFromID(id) : QString();
}

void computeOrdinate(int maxValue, int &top, int &count)
{
    qint64 a = maxValue;
    int k = 0;
    if (maxValue > 100) {
        qint64 divided = 0;
        do {
            divided = a;
            a /= 10;
            ++k;
        } while (divided >= 1010);
    }
    qint64 power = 1;
    for (int i = 0; i < k; ++i)
        power *= 10;
    qint64 c = 0;
    qint64 t = 0;
    if (a >= 1 && a <= 20) {
        c = a / 2 + 2;
        t = 2 * c * power;
    } else if (a >= 21 && a <= 50) {
        c = a / 5 + 2;
        t = 5 * c * power;
    } else if (a >= 51 && a <= 100) {
        c = a / 10 + 2;
        t = 10 * c * power;
    } else {
        return;
    }
    // Counts near the top of int would give an axis end beyond it: the axis then ends at the
    // largest int in one step, still above every count.
    if (t > INT_MAX) {
        t = INT_MAX;
        c = 1;
    }
    count = int(c);
    top = int(t);
    if (top <= count)
        top = count;
}

Scale verticalScale(int maxValue)
{
    Scale s;
    int top = 0;
    int count = 0;
    computeOrdinate(maxValue, top, count);
    if (top == 0 || count == 0) {
        top = 1;
        count = 1;
    }
    s.top = top;
    s.count = count;
    s.step = top / count;
    return s;
}

QString tableRowText(int kind, const QDate &chosen, int n)
{
    switch (kind) {
    case WeeklyReport: {
        const QDate d = chosen.addDays(n + 1 - chosen.dayOfWeek());
        return weekdayName(d.dayOfWeek()) + QLatin1Char('(') + d.toString(QStringLiteral("M.dd")) + QLatin1Char(')');
    }
    case MonthlyReport:
    case AnnualReport:
        return sheetRowText(kind, chosen, n);
    default:
        return QStringLiteral("%1:00-%2:59").arg(n).arg(n);
    }
}

QString sheetRowText(int kind, const QDate &chosen, int n)
{
    switch (kind) {
    case WeeklyReport:
        return chosen.addDays(n + 1 - chosen.dayOfWeek()).toString(QStringLiteral("yyyy-MM-dd"));
    case MonthlyReport:
        return QStringLiteral("%1-%2-%3").arg(chosen.year(), 4, 10, QLatin1Char('0')).arg(twoDigits(chosen.month()),
                                                                                         twoDigits(n + 1));
    case AnnualReport:
        return QStringLiteral("%1-%2").arg(chosen.year(), 4, 10, QLatin1Char('0')).arg(twoDigits(n + 1));
    default:
        return QStringLiteral("%1 %2:00-%3:59").arg(chosen.toString(QStringLiteral("yyyy-MM-dd"))).arg(n).arg(n);
    }
}

QString reportTypeName(int kind)
{
    static const char *const names[] = {"Daily report", "Weekly report", "Monthly report", "Annual report"};
    return kind >= 0 && kind < 4 ? QString::fromLatin1(names[kind]) : QString();
}

}  // namespace BvReportPeriod
