/*
 * Converts between text and QDateTime by way of a count of seconds, with the wall clock taken as
 * UTC in both directions.
 */
#include "sdkwrapper/DeviceTime.h"

#include "Common/TimeConv.h"

namespace DeviceTime {

QDateTime fromText(const QString &text)
{
    bvtime::CivilTime c;
    if (!bvtime::parse(text.toStdString(), c))
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(bvtime::to_seconds(c), Qt::UTC);
}

QString toText(const QDateTime &t)
{
    // Through wallOf, a local 14:30 at UTC+2 is written as 14:30, not 12:30.
    return QString::fromStdString(bvtime::format_seconds(wallOf(t).toSecsSinceEpoch()));
}

QDateTime wallOf(const QDateTime &t) { return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime(); }

}  // namespace DeviceTime
