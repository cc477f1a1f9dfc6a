/*
 * Converts between second or microsecond counts since 1970, calendar fields and fixed-layout text,
 * using integer arithmetic and no shared state. Both directions meet in the day count: to_seconds
 * builds on days_from_civil, and from_seconds on civil_from_days. Formatting a microsecond time
 * rounds it to seconds, splits those into fields and prints them. Parsing checks the layout first,
 * then the field ranges, and yields fields that to_seconds can take.
 */
#include "TimeConv.h"

#include <cstdio>
#include <cstring>

namespace bvtime {
namespace {
int64_t floor_div(int64_t a, int64_t b)
{
    // C++ division truncates toward zero, so an inexact quotient of operands with opposite signs
    // is lowered by one: -1 / 86400 gives -1, not 0.
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
}  // namespace

bool is_leap_year(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int64_t year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

bool is_valid(const CivilTime& t)
{
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= days_in_month(t.year, t.month) &&
           t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

// Eras of 400 years (146097 days) starting in March, so February's leap day is last.
int64_t days_from_civil(int64_t year, int month, int day)
{
    // January and February count as the end of the previous year. 1970-01-01 gives y 1969, era 4,
    // yoe 369, mp 10, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    const int64_t y = month <= 2 ? year - 1 : year;
    const int64_t era = floor_div(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t days, int64_t& year, int& month, int& day)
{
    const int64_t z = days + 719468;
    const int64_t era = floor_div(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On an era's last day, doe 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would reach 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

int64_t to_seconds(const CivilTime& t)
{
    return days_from_civil(t.year, t.month, t.day) * 86400 + int64_t(t.hour) * 3600 + int64_t(t.minute) * 60 +
           t.second;
}

CivilTime from_seconds(int64_t seconds)
{
    CivilTime t;
    const int64_t days = floor_div(seconds, 86400);
    // Never negative, because days is floored: second -1 leaves 86399, which is 23:59:59 on
    // 1969-12-31.
    const int64_t rest = seconds - days * 86400;
    civil_from_days(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600);
    t.minute = int(rest % 3600 / 60);
    t.second = int(rest % 60);
    return t;
}

int64_t rounded_seconds(uint64_t us)
{
    // Written so that the largest times do not wrap when 500000 is added.
    return int64_t(us / 1000000 + (us % 1000000 >= 500000 ? 1 : 0));
}

uint64_t us_of_chosen_second(int64_t seconds)
{
    // Second 10 becomes 9500000, the smallest value that rounds to 10. Zero and below give 0, as
    // the result is unsigned.
    return seconds <= 0 ? 0 : uint64_t(seconds) * 1000000 - 500000;
}

std::string format(const CivilTime& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(t.year), t.month,
                  t.day, t.hour, t.minute, t.second);
    return text;
}

std::string format_seconds(int64_t seconds) { return format(from_seconds(seconds)); }

std::string format_us(uint64_t us) { return format_seconds(rounded_seconds(us)); }

int format_us_into(uint64_t us, char* buf, size_t size)
{
    const std::string text = format_us(us);
    // A null buffer gets the same -6, and nothing is written in either case.
    if (!buf || size < text.size() + 1)
        return -6;
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return int(text.size());
}

bool parse(const std::string& text, CivilTime& out)
{
    // Fixed layout: digits where the format has them, the separators exactly.
    static const char kLayout[] = "dddd-dd-dd dd:dd:dd";
    if (text.size() != sizeof kLayout - 1)
        return false;
    // Must pass before num runs, which subtracts '0' unchecked.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (kLayout[i] == 'd' ? (c < '0' || c > '9') : c != kLayout[i])
            return false;
    }
    auto num = [&](size_t pos, size_t n) {
        int v = 0;
        for (size_t i = 0; i < n; ++i)
            v = v * 10 + (text[pos + i] - '0');
        return v;
    };
    CivilTime t;
    t.year = num(0, 4);
    t.month = num(5, 2);
    t.day = num(8, 2);
    t.hour = num(11, 2);
    t.minute = num(14, 2);
    t.second = num(17, 2);
    if (!is_valid(t))
        return false;
    out = t;
    return true;
}

}  // namespace bvtime
