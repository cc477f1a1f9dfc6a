#pragma once
// Device times: the device's wall clock written as if it were UTC. Frame and play times are
// microseconds since 1970, "yyyy-MM-dd hh:mm:ss" texts and 8-byte date records carry the same
// wall clock, so nothing below the UI applies a time zone: every conversion goes through the
// proleptic Gregorian day count here, never through mktime/localtime (those are for log
// prefixes only, where the machine's own zone is wanted).

#include <cstddef>
#include <cstdint>
#include <string>

namespace bvtime {

struct CivilTime {
    int64_t year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..days_in_month
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool is_leap_year(int64_t year);
// 0 for a month outside 1..12.
int days_in_month(int64_t year, int month);
// Every field in its range (seconds 0..59; no leap second).
bool is_valid(const CivilTime& t);

// Days since 1970-01-01 of a civil date, and back.
int64_t days_from_civil(int64_t year, int month, int day);
void civil_from_days(int64_t days, int64_t& year, int& month, int& day);

// Seconds since 1970 of the wall-clock fields, and back (floor division for times before 1970).
int64_t to_seconds(const CivilTime& t);
CivilTime from_seconds(int64_t seconds);

// A microsecond time rounded to its nearest whole second: (t + 500000) / 1000000.
int64_t rounded_seconds(uint64_t us);
// The microsecond time of a chosen second taken from the UI (seconds * 1000000 - 500000), so
// that rounding it gives the second back.
uint64_t us_of_chosen_second(int64_t seconds);

// "yyyy-MM-dd hh:mm:ss".
std::string format(const CivilTime& t);
std::string format_seconds(int64_t seconds);
// The microsecond time rounded to the nearest second first.
std::string format_us(uint64_t us);
// Writes the text into buf; -6 when it does not fit (with its terminator), else its length.
int format_us_into(uint64_t us, char* buf, size_t size);

// Reads "yyyy-MM-dd hh:mm:ss" (exactly two-digit fields but the year's four); false for any
// other text or an impossible date.
bool parse(const std::string& text, CivilTime& out);

}  // namespace bvtime
