// Device times are wall clocks written as UTC: none of these may move with the machine's zone,
// so every test runs under UTC+05:30.
#include "Common/TimeConv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Checks the bvtime conversions between civil text, seconds and microseconds against fixed values,
// and the day arithmetic against timegm. The suite sets the zone once, and TZ is state of the
// whole process, so a test that switches it has to put it back for those that follow.
class TimeConvTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("TZ", "Asia/Kolkata", 1);
        // setenv changes only the environment; tzset makes the C library take the new zone over.
        tzset();
    }
};

// Used in both directions, so the text must be exactly what the formatter writes, zero padding
// included.
struct CivilCase {
    const char* text;
    int64_t seconds;
};

TEST_F(TimeConvTest, CivilTextsAndSecondsAgree)
{
    // Noon of 29 February 2000 and the midnight after it differ by 43200 seconds, which holds only
    // if the leap day is counted.
    const CivilCase cases[] = {
        {"1970-01-01 00:00:00", 0},
        {"2000-03-01 00:00:00", 951868800},
        {"2000-02-29 12:00:00", 951825600},
        {"2023-11-14 22:13:20", 1700000000},
        {"2038-01-19 03:14:08", 2147483648LL},   // one past 32-bit seconds
        {"2040-06-15 08:30:45", 2223361845LL},
        {"1969-12-31 23:59:59", -1},
        {"1900-03-01 00:00:00", -2203891200LL},
    };
    for (const CivilCase& c : cases) {
        SCOPED_TRACE(c.text);
        bvtime::CivilTime t;
        // Stops here on failure, since t would hold nothing worth comparing.
        ASSERT_TRUE(bvtime::parse(c.text, t));
        EXPECT_EQ(bvtime::to_seconds(t), c.seconds);
        EXPECT_EQ(bvtime::format_seconds(c.seconds), c.text);
    }
}

// The same under a zone with summer time: the hour Berlin skips on 31 March 2024 and the one it
// repeats on 27 October are plain device hours, one second after another.
TEST_F(TimeConvTest, SummerTimeOfTheMachineMovesNothing)
{
    // From 01:59:59 to 02:30:00 is 1801 seconds, though Berlin's clocks never show 02:30 that day.
    const CivilCase cases[] = {
        {"2024-03-31 01:59:59", 1711850399}, {"2024-03-31 02:30:00", 1711852200},
        {"2024-03-31 03:00:00", 1711854000}, {"2024-10-27 02:30:00", 1729996200},
        {"2024-10-27 03:00:00", 1729998000},
    };
    for (const char* zone : {"Europe/Berlin", "Asia/Kolkata"}) {
        setenv("TZ", zone, 1);
        tzset();
        for (const CivilCase& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.text);
            bvtime::CivilTime t;
            ASSERT_TRUE(bvtime::parse(c.text, t));
            EXPECT_EQ(bvtime::to_seconds(t), c.seconds);
            EXPECT_EQ(bvtime::format_seconds(c.seconds), c.text);
            // The cast to unsigned needs seconds that are not negative, as all of these are.
            EXPECT_EQ(bvtime::format_us(uint64_t(c.seconds) * 1000000ULL), c.text);
        }
    }
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
}

TEST_F(TimeConvTest, MicrosecondsRoundToTheNearestSecond)
{
    // Exactly half a second rounds up; one microsecond less stays at :19.
    EXPECT_EQ(bvtime::format_us(1699999999500000ULL), "2023-11-14 22:13:20");
    EXPECT_EQ(bvtime::format_us(1699999999499999ULL), "2023-11-14 22:13:19");
    // The remainder is 551615, so the result rounds up; adding half a second before dividing would
    // wrap around.
    EXPECT_EQ(bvtime::rounded_seconds(UINT64_MAX), int64_t(UINT64_MAX / 1000000 + 1));
    // A second chosen in the UI comes back as itself.
    EXPECT_EQ(bvtime::rounded_seconds(bvtime::us_of_chosen_second(1700000000)), 1700000000);
    // Half a second earlier is the smallest microsecond value that still rounds to the chosen
    // second.
    EXPECT_EQ(bvtime::us_of_chosen_second(1700000000), 1699999999500000ULL);
}

TEST_F(TimeConvTest, FebruaryLengths)
{
    EXPECT_EQ(bvtime::days_in_month(1900, 2), 28);
    EXPECT_EQ(bvtime::days_in_month(2000, 2), 29);
    EXPECT_EQ(bvtime::days_in_month(2024, 2), 29);
    EXPECT_EQ(bvtime::days_in_month(2023, 2), 28);
    // A month outside 1 to 12 has length 0.
    EXPECT_EQ(bvtime::days_in_month(2024, 0), 0);
    EXPECT_EQ(bvtime::days_in_month(2024, 13), 0);
    bvtime::CivilTime t;
    EXPECT_FALSE(bvtime::parse("1900-02-29 00:00:00", t));
    EXPECT_TRUE(bvtime::parse("2000-02-29 00:00:00", t));
    EXPECT_TRUE(bvtime::parse("2024-02-29 23:59:59", t));
}

TEST_F(TimeConvTest, MalformedTextsAreRefused)
{
    const char* bad[] = {"2024-13-01 00:00:00", "2024-04-31 00:00:00", "2024-01-01 24:00:00",
                         "2024-01-01 00:60:00", "2024-01-01 00:00:60", "2024-1-01 00:00:00",
                         "2024-01-01T00:00:00", "2024-01-01 00:00:00x", "", "2024-01-01"};
    for (const char* text : bad) {
        bvtime::CivilTime t;
        EXPECT_FALSE(bvtime::parse(text, t)) << text;
    }
}

// Over four centuries of days, the day count matches the C library's zone-free conversion.
TEST_F(TimeConvTest, DayCountMatchesTimegmAcrossCenturies)
{
    // Starts at 1900-01-01; a 13-day step is shorter than any month, so none is skipped.
    for (int64_t days = -25567; days < 120000; days += 13) {
        int64_t y;
        int m, d;
        bvtime::civil_from_days(days, y, m, d);
        ASSERT_EQ(bvtime::days_from_civil(y, m, d), days);
        struct tm tm {};
        // struct tm counts years from 1900 and months from 0.
        tm.tm_year = int(y - 1900);
        tm.tm_mon = m - 1;
        tm.tm_mday = d;
        ASSERT_EQ(int64_t(timegm(&tm)), days * 86400) << y << "-" << m << "-" << d;
    }
}

TEST_F(TimeConvTest, TextIntoACallersBuffer)
{
    // 19 characters and the terminator fit exactly; one byte less is refused with -6.
    char buf[20];
    EXPECT_EQ(bvtime::format_us_into(1699999999500000ULL, buf, sizeof buf), 19);
    EXPECT_STREQ(buf, "2023-11-14 22:13:20");
    char small[19];
    EXPECT_EQ(bvtime::format_us_into(1699999999500000ULL, small, sizeof small), -6);
    EXPECT_EQ(bvtime::format_us_into(0, nullptr, 0), -6);
}

}  // namespace
