#pragma once
// The 8-byte time record of alarm and status calls: year, month, day, hour, minute, second and
// one spare byte.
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
