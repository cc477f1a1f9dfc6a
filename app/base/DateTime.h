#pragma once
// The 8-byte time record of alarm and status calls: year, month, day, hour, minute, second and
// one spare byte.
#include <QDateTime>

#include <cstdint>

#pragma pack(push, 1)
struct DateTime
{
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t spare = 0;
};
#pragma pack(pop)
static_assert(sizeof(DateTime) == 8, "DateTime is an 8-byte record");

// The record of a wall-clock time; zeros for an invalid one.
inline DateTime toDateTime(const QDateTime &t)
{
    DateTime d;
    if (!t.isValid())
        return d;
    const QDate date = t.date();
    const QTime time = t.time();
    d.year = uint16_t(date.year());
    d.month = uint8_t(date.month());
    d.day = uint8_t(date.day());
    d.hour = uint8_t(time.hour());
    d.minute = uint8_t(time.minute());
    d.second = uint8_t(time.second());
    return d;
}
