// Report periods, axis texts, row time texts and the vertical scale, as tables.
#include "charts/BvReportPeriod.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <cstdlib>

namespace {

using namespace BvReportPeriod;

QDateTime dt(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

struct RangeCase
{
    int period;
    bool quarter;
    const char *reference;
    const char *start;
    const char *end;
    int labels;
    const char *first;
    const char *last;
};

TEST(ReportPeriod, RangesAndAxisTexts)
{
    const RangeCase cases[] = {
        {Day, false, "2024-05-06T13:14:15", "2024-05-06T00:00:00", "2024-05-06T23:59:59", 24, "0", "23"},
        // A week for a Sunday starts on the Monday before it.
        {Week, false, "2024-01-07T08:00:00", "2024-01-01T00:00:00", "2024-01-07T23:59:59", 7, "1.1", "1.7"},
        {Week, false, "2024-01-31T08:00:00", "2024-01-29T00:00:00", "2024-02-04T23:59:59", 7, "1.29", "2.4"},
        {Week, false, "2023-12-31T08:00:00", "2023-12-25T00:00:00", "2023-12-31T23:59:59", 7, "12.25", "12.31"},
        {Month, false, "2023-12-15T10:00:00", "2023-12-01T00:00:00", "2023-12-31T23:59:59", 31, "1", "31"},
        {Month, false, "2023-02-10T10:00:00", "2023-02-01T00:00:00", "2023-02-28T23:59:59", 28, "1", "28"},
        {Month, false, "2024-02-10T10:00:00", "2024-02-01T00:00:00", "2024-02-29T23:59:59", 29, "1", "29"},
        {Month, false, "2100-02-10T10:00:00", "2100-02-01T00:00:00", "2100-02-28T23:59:59", 28, "1", "28"},
        {Year, false, "2024-02-29T10:00:00", "2024-01-01T00:00:00", "2024-12-31T23:59:59", 12, "1", "12"},
        // Without the quarter, 3 and unknown numbers are a day.
        {Quarter, false, "2024-05-06T10:00:00", "2024-05-06T00:00:00", "2024-05-06T23:59:59", 24, "0", "23"},
        {9, false, "2024-05-06T10:00:00", "2024-05-06T00:00:00", "2024-05-06T23:59:59", 24, "0", "23"},
        {Quarter, true, "2024-05-06T10:00:00", "2024-04-01T00:00:00", "2024-06-30T23:59:59", 3, "4", "6"},
        {Quarter, true, "2024-11-06T10:00:00", "2024-10-01T00:00:00", "2024-12-31T23:59:59", 3, "10", "12"},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " period " + std::to_string(c.period));
        const Range r = range(c.period, dt(c.reference), c.quarter);
        EXPECT_EQ(r.start, dt(c.start));
        EXPECT_EQ(r.end, dt(c.end));
        ASSERT_EQ(r.labels.size(), c.labels);
        EXPECT_EQ(r.labels.first(), QLatin1String(c.first));
        EXPECT_EQ(r.labels.last(), QLatin1String(c.last));
    }
    EXPECT_EQ(range(Week, dt("2024-01-31T08:00:00")).labels.join(' '), "1.29 1.30 1.31 2.1 2.2 2.3 2.4");
    EXPECT_EQ(periodOfReportKind(AnnualReport), int(Year));
    EXPECT_EQ(periodOfReportKind(MonthlyReport), int(Month));
}

// The day of a clock change keeps 24 hour points and its first and last second in local time.
TEST(ReportPeriod, DaylightSavingChangeInBerlin)
{
    const QByteArray old = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    struct Case
    {
        QDate day;
        int period;
        qint64 seconds;  // from start to end
        int labels;
    } cases[] = {
        {QDate(2024, 3, 31), Day, 23 * 3600 - 1, 24},
        {QDate(2024, 10, 27), Day, 25 * 3600 - 1, 24},
        {QDate(2024, 3, 31), Week, 7 * 86400 - 3600 - 1, 7},
        {QDate(2024, 3, 12), Month, 31 * 86400 - 3600 - 1, 31},
        {QDate(2024, 7, 12), Year, 366 * 86400 - 1, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const Range r = range(c.period, QDateTime(c.day, QTime(12, 0), Qt::LocalTime));
        EXPECT_EQ(r.start.time(), QTime(0, 0, 0));
        EXPECT_EQ(r.end.time(), QTime(23, 59, 59));
        EXPECT_EQ(r.start.secsTo(r.end), c.seconds);
        EXPECT_EQ(r.labels.size(), c.labels);
    }
    if (old.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", old);
    tzset();
}

TEST(ReportPeriod, VerticalScale)
{
    struct Case
    {
        int max, top, count, step;
    } cases[] = {
        {0, 1, 1, 1},       {1, 4, 2, 2},        {7, 10, 5, 2},       {20, 24, 12, 2},
        {21, 30, 6, 5},     {50, 60, 12, 5},     {51, 70, 7, 10},     {100, 120, 12, 10},
        {101, 140, 7, 20},  {1009, 1200, 12, 100}, {1010, 1400, 7, 200}, {1234, 1600, 8, 200},
        {-5, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.max);
        const Scale s = verticalScale(c.max);
        EXPECT_EQ(s.top, c.top);
        EXPECT_EQ(s.count, c.count);
        EXPECT_EQ(s.step, c.step);
    }
    // The rule leaves the values the caller gave when there is nothing to count.
    int top = 0, count = 0;
    computeOrdinate(0, top, count);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(count, 0);
    // Near the end of int the axis still lies above the count, in whole steps.
    for (int max : {1700000000, 2147483647}) {
        const Scale s = verticalScale(max);
        EXPECT_GE(s.top, max);
        EXPECT_EQ(s.top % s.count, 0);
    }
}

TEST(ReportPeriod, RowTimeTexts)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const QDate may6(2024, 5, 6);  // a Monday
    const QDate may9(2024, 5, 9);  // a Thursday
    struct Case
    {
        int kind;
        QDate chosen;
        int row;
        QString table;
        QString sheet;
    } cases[] = {
        {DailyReport, may6, 7, "7:00-7:59", "2024-05-06 7:00-7:59"},
        {DailyReport, may6, 23, "23:00-23:59", "2024-05-06 23:00-23:59"},
        {WeeklyReport, may9, 0, LoadStringFromID(1326) + "(5.06)", "2024-05-06"},
        {WeeklyReport, may9, 6, LoadStringFromID(1325) + "(5.12)", "2024-05-12"},
        {MonthlyReport, may9, 0, "2024-05-01", "2024-05-01"},
        {MonthlyReport, may9, 5, "2024-05-06", "2024-05-06"},
        {MonthlyReport, may9, 9, "2024-05-10", "2024-05-10"},
        {AnnualReport, may9, 4, "2024-05", "2024-05"},
        {AnnualReport, may9, 11, "2024-12", "2024-12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.row);
        EXPECT_EQ(tableRowText(c.kind, c.chosen, c.row), c.table);
        EXPECT_EQ(sheetRowText(c.kind, c.chosen, c.row), c.sheet);
    }
    const int ids[] = {0, 1326, 1327, 1328, 1329, 1330, 1331, 1325, 0};
    for (int d = 0; d <= 8; ++d)
        EXPECT_EQ(weekdayTextId(d), ids[d]) << d;
    EXPECT_FALSE(LoadStringFromID(1325).isEmpty());
    EXPECT_EQ(weekdayName(8), QString());
    EXPECT_EQ(reportTypeName(AnnualReport), "Annual report");
    EXPECT_EQ(reportTypeName(4), QString());
}

}  // namespace
