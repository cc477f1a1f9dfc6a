// The calculation of one person's day, case by case, and a month of fifty persons against a
// table of expected results, in two time zones.
#include "AttendanceFixtures.h"

#include "attendance/BvAttendanceObj.h"
#include "attendance/BvAttendanceTableModel.h"
#include "base/XmlLanguage.h"

#include <QJsonArray>

#include <QByteArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace attendance;
using attfix::at;

namespace {

// One row of the day table. The expected times are hh:mm texts with "" for no time, the form hhmm
// gives, and tweak changes the day shift for its own row only.
struct DayCase
{
    const char *what;
    QDate day;
    std::vector<const char *> times;  // on the day itself
    int status;
    const char *signIn;
    const char *signOut;
    float hours;
    // Rows that use the plain shift leave this empty, and run tests it before the call because
    // calling an empty std::function throws.
    std::function<void(basic &)> tweak;
};

// Builds a fresh shift for each call, so a tweak can't leak into the next row. The times go to
// calculateDay in the order the row lists them, without passing through addMatches, which lets a
// row feed in times that are out of order.
DayResult run(const DayCase &c, const AttendanceDayKinds &kinds = AttendanceDayKinds())
{
    basic b = attfix::dayShift();
    if (c.tweak)
        c.tweak(b);
    DayTimes times;
    for (const char *t : c.times)
        times.append(at(c.day, t));
    return calculateDay(c.day, times, PersonInfo{QStringLiteral("Ann"), {}}, 7, b, kinds);
}

// A null QTime becomes an empty string. QString's == treats null and empty as equal, so this
// matches a "" from the tables.
QString hhmm(const QTime &t)
{
    return t.isNull() ? QString() : t.toString(QStringLiteral("hh:mm"));
}

const QDate kWed(2024, 3, 6);
const QDate kSat(2024, 3, 9);

}  // namespace

TEST(AttendanceDay, WorkingDaysFollowTheSignInAndSignOutRules)
{
    // Most rows pair a time just inside a tolerance with one outside it: 09:05 is Late but 09:20
    // is Absent, and a tolerance of 0 switches the limit off, so 09:20 is Late again. Once the
    // sign-out is settled, two or more later times make overtime, from the first to the last:
    // 19:00 to 21:30 is 2.5 hours. Time before the sign-out window closes doesn't count, so 17:50
    // to 21:30 is measured from 18:00 and gives 3.5. On a rest day, the first and last time given
    // are the sign-in and sign-out, and they aren't sorted.
    const std::vector<DayCase> cases = {
        {"on time", kWed, {"08:55", "17:40"}, Normal, "08:55", "17:40", 0, {}},
        {"late within tolerance", kWed, {"09:05", "17:40"}, Late, "09:05", "17:40", 0, {}},
        {"late beyond tolerance", kWed, {"09:20", "17:40"}, Absent, "09:20", "17:40", 0, {}},
        {"no late tolerance", kWed, {"09:20", "17:40"}, Late, "09:20", "17:40", 0, [](basic &b) { b.Late = 0; }},
        {"early within tolerance", kWed, {"08:55", "17:20"}, LeaveEarly, "08:55", "17:20", 0, {}},
        {"early beyond tolerance", kWed, {"08:55", "16:00"}, Absent, "08:55", "16:00", 0, {}},
        {"no early tolerance", kWed, {"08:55", "16:00"}, LeaveEarly, "08:55", "16:00", 0, [](basic &b) { b.Leave_early = 0; }},
        {"late and early", kWed, {"09:05", "17:20"}, LateAndLeaveEarly, "09:05", "17:20", 0, {}},
        {"no time", kWed, {}, Absent, "", "", 0, {}},
        {"no time, both missing counted", kWed, {}, LateAndLeaveEarly, "", "", 0, [](basic &b) { b.No_sign_in = b.Not_signed_out = 1; }},
        {"missing sign-out", kWed, {"08:55"}, Absent, "08:55", "", 0, {}},
        {"missing sign-out counted early", kWed, {"08:55"}, LeaveEarly, "08:55", "", 0, [](basic &b) { b.Not_signed_out = 1; }},
        {"missing sign-in", kWed, {"17:40"}, Absent, "", "17:40", 0, {}},
        {"missing sign-in counted late", kWed, {"17:40"}, Late, "", "17:40", 0, [](basic &b) { b.No_sign_in = 1; }},
        {"first normal sign-out stays", kWed, {"08:55", "17:35", "17:45"}, Normal, "08:55", "17:35", 0, {}},
        {"later early sign-out replaces", kWed, {"08:55", "17:16", "17:25"}, LeaveEarly, "08:55", "17:25", 0, {}},
        {"overtime from two late times", kWed, {"08:55", "17:40", "19:00", "21:30"}, Normal, "08:55", "17:40", 2.5f, {}},
        {"overtime from the window end", kWed, {"08:55", "17:40", "17:50", "21:30"}, Normal, "08:55", "17:40", 3.5f, {}},
        {"one late time is no overtime", kWed, {"08:55", "17:40", "19:00"}, Normal, "08:55", "17:40", 0, {}},
        {"rest day with one time", kSat, {"10:00"}, Rest, "", "", 0, {}},
        {"rest day worked", kSat, {"10:00", "15:00"}, Overtime, "10:00", "15:00", 5, {}},
        {"rest day times out of order", kSat, {"15:00", "10:00"}, Rest, "15:00", "10:00", 0, {}},
    };
    for (const DayCase &c : cases) {
        const DayResult r = run(c);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(hhmm(r.signIn), QString::fromLatin1(c.signIn)) << c.what;
        EXPECT_EQ(hhmm(r.signOut), QString::fromLatin1(c.signOut)) << c.what;
        EXPECT_FLOAT_EQ(r.overtimeHours, c.hours) << c.what;
        // The default kinds hold no holidays, so the weekday alone decides here: the Saturday rows
        // must come out as days without planned work.
        EXPECT_EQ(r.arrangeWork, c.day != kSat) << c.what;
    }
}

// Covers the whole path for a shift that ends on the next date: addMatches must file the morning
// times under the evening's day before calculateDay can judge them.
TEST(AttendanceDay, NightShiftRunsOverMidnight)
{
    basic b;
    b.On_duty_time = QTime(22, 0);
    b.Off_duty_time = QTime(6, 0);
    // The start of the sign-in window is also where one working day ends and the next begins.
    // Thursday's times up to 09:00 come before 21:00 and therefore still belong to Wednesday.
    b.In_effective_start = QTime(21, 0);
    b.In_effective_end = QTime(22, 0);
    b.Out_effective_start = QTime(6, 0);
    b.Out_effective_end = QTime(7, 0);
    b.Late = 10;
    b.Leave_early = 15;
    const QDate thu = kWed.addDays(1);
    struct Case
    {
        const char *what;
        std::vector<qint64> times;
        // Late and early arrivals stay within the tolerances of 10 and 15 minutes: 22:05 is 5
        // minutes late and 05:50 is 10 minutes early. In the last row the sign-out window has
        // closed at 07:00, so overtime runs from 07:30 to 09:00, which is 1.5 hours.
        int status;
        float hours;
    } cases[] = {
        {"normal night", {at(kWed, "21:50"), at(thu, "06:10")}, Normal, 0},
        {"late night", {at(kWed, "22:05"), at(thu, "06:10")}, Late, 0},
        {"early morning", {at(kWed, "21:50"), at(thu, "05:50")}, LeaveEarly, 0},
        {"overtime after the window", {at(kWed, "21:50"), at(thu, "06:10"), at(thu, "07:30"), at(thu, "09:00")}, Normal, 1.5f},
    };
    for (const Case &c : cases) {
        // Thursday is prepared as well, so a time filed under the wrong date would have a day to
        // land in and would be missing from Wednesday's count.
        PersonDays days = prepareDays({7}, kWed, thu);
        QList<QJsonObject> matches;
        for (qint64 s : c.times)
            matches.append(attfix::match(7, s));
        addMatches(days, matches, b);
        // This has to stop the test, since the status below means little if a time went to another
        // day.
        ASSERT_EQ(days[7][kWed].size(), int(c.times.size())) << c.what << ": every time counts for the evening's day";
        const DayResult r = calculateDay(kWed, days[7][kWed], PersonInfo{}, 7, b, AttendanceDayKinds());
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_FLOAT_EQ(r.overtimeHours, c.hours) << c.what;
    }
}

// Pins the day boundary to the minute: with the day shift, 05:59 still belongs to the previous day
// while 06:00 opens the new one.
TEST(AttendanceDay, MatchesBeforeTheSignInWindowCountForTheDayBefore)
{
    const basic b = attfix::dayShift();
    const QDate mar1(2024, 3, 1), mar2(2024, 3, 2);
    // Id 0 and the repeated 7 are there to be dropped, which leaves a single person.
    PersonDays days = prepareDays({7, 0, 7}, mar1, mar2);
    EXPECT_EQ(days.size(), 1);
    // Of the five matches only the first two may reach person 7. Ids 0 and 8 have no prepared
    // entry, and 05:00 on 1 March belongs to 29 February, which is outside the range.
    addMatches(days,
               {attfix::match(7, at(mar2, "05:59")), attfix::match(7, at(mar2, "06:00")), attfix::match(0, at(mar1, "08:00")),
                attfix::match(8, at(mar1, "08:00")), attfix::match(7, at(mar1, "05:00"))},
               b);
    EXPECT_EQ(days[7][mar1], DayTimes{at(mar2, "05:59")});
    EXPECT_EQ(days[7][mar2], DayTimes{at(mar2, "06:00")});

    // The same 05:59 match as above, but the day it belongs to, 1 March, isn't prepared. It must
    // vanish and not slip into 2 March.
    PersonDays later = prepareDays({7}, mar2, mar2);
    addMatches(later, {attfix::match(7, at(mar2, "05:59"))}, b);
    EXPECT_TRUE(later[7][mar2].isEmpty()) << "a day outside the range drops the match";
}

// A single time is taken as sign-in or sign-out according to the side of the shift's midpoint it
// falls on. From 22:00 to 06:00 that is 22:00 plus 4 hours, or 02:00 of the next date. Averaging
// the clock times without the wrap would give 14:00 and put both test times on the sign-in side.
TEST(AttendanceDay, MidpointOfANightShiftIsAfterMidnight)
{
    basic b = attfix::dayShift();
    b.On_duty_time = QTime(22, 0);
    b.Off_duty_time = QTime(6, 0);
    // Opening the sign-in window at midnight places 01:30 and 02:30 after its start on the given
    // date, so both times can be judged for the same day.
    b.In_effective_start = QTime(0, 0);
    b.In_effective_end = QTime(1, 0);
    b.Late = 10;
    // 01:30 is before the 02:00 midpoint (late beyond tolerance), 02:30 after it (a sign-out).
    const DayResult before = calculateDay(kWed, {at(kWed, "01:30")}, PersonInfo{}, 1, b, AttendanceDayKinds());
    const DayResult after = calculateDay(kWed, {at(kWed, "02:30")}, PersonInfo{}, 1, b, AttendanceDayKinds());
    EXPECT_EQ(hhmm(before.signIn), "01:30");
    EXPECT_TRUE(before.signOut.isNull());
    EXPECT_EQ(hhmm(after.signOut), "02:30");
}

// A correction adds its start as a time on the first day and its end on the last one, and marks
// just these two days. The Tuesday in between gets neither a mark nor a text.
TEST(AttendanceDay, CorrectionsMarkTheirFirstAndLastDay)
{
    PersonInfo p{QStringLiteral("Ann"), {}};
    FillCheckInfo f;
    f.SubType = QStringLiteral("Sick");
    f.StartTime = QStringLiteral("2024-03-04 09:00:00");
    f.EndTime = QStringLiteral("2024-03-06 18:00:00");
    p.fillChecks.append(f);
    // Its start text names the Tuesday but has hour 25. If such a text were read leniently, the
    // Tuesday would be marked and the checks on tue would fail.
    FillCheckInfo broken;
    broken.SubType = QStringLiteral("Broken");
    broken.StartTime = QStringLiteral("2024-03-05 25:00:00");
    broken.EndTime = QStringLiteral("not a time");
    p.fillChecks.append(broken);
    const basic b = attfix::dayShift();
    const DayResult mon = calculateDay(QDate(2024, 3, 4), {}, p, 1, b, AttendanceDayKinds());
    const DayResult tue = calculateDay(QDate(2024, 3, 5), {}, p, 1, b, AttendanceDayKinds());
    // There is a sign-in but no captured sign-out, so Normal can only be reached if the
    // correction's end is used like a captured time.
    const DayResult wed = calculateDay(QDate(2024, 3, 6), {at(kWed, "08:55")}, p, 1, b, AttendanceDayKinds());
    EXPECT_TRUE(mon.leave);
    EXPECT_EQ(mon.leaveText, "Sick");
    EXPECT_EQ(hhmm(mon.signIn), "09:00");
    EXPECT_FALSE(tue.leave);
    EXPECT_TRUE(tue.leaveText.isEmpty());
    EXPECT_TRUE(wed.leave);
    EXPECT_EQ(wed.status, Normal) << "the correction's 18:00 is the sign-out";
    EXPECT_EQ(hhmm(wed.signOut), "18:00");
}

// On 10 March 2024 New York clocks jump from 02:00 to 03:00, so 02:30 doesn't exist there as local
// time. parseWallClock must still accept it and give the same seconds as at, which a conversion
// through the local zone couldn't do.
TEST(AttendanceDay, WallClockTextsIgnoreDaylightSavingGaps)
{
    qint64 s = 0;
    QByteArray old = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // Makes the C library read TZ again; changing the environment variable alone may not change
    // the zone in use.
    tzset();
    ASSERT_TRUE(parseWallClock(QStringLiteral("2024-03-10 02:30:00"), &s));
    EXPECT_EQ(s, at(QDate(2024, 3, 10), "02:30"));
    // A date without a time and a date the calendar doesn't have are both refused, not completed
    // or moved to 1 March.
    EXPECT_FALSE(parseWallClock(QStringLiteral("2024-03-10"), &s));
    EXPECT_FALSE(parseWallClock(QStringLiteral("2024-02-30 10:00:00"), &s));
    // qgetenv gives an empty array for a variable that isn't set, so in that case TZ is removed
    // again instead of being left in place for later tests.
    if (old.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", old);
    tzset();
}

// A month of fifty persons: ten ways of working, five persons each, over March 2024 with its
// weekends, a holiday of grade 2 on Wednesday the 20th and a two-day holiday without grade on
// the 28th and 29th. Levels: 1 for 1-3 hours and 2 for 3-8 hours on weekdays, 3 for weekends.
namespace month {

// Work must stay first and the others must follow the order of Profile::rest, because checkMonth
// picks the expected entry with k - 1. Holiday2 has the value 2 and so reads rest[1].
enum Kind { Work, Weekend, Holiday2, Holiday0 };

struct Expect
{
    int status;
    const char *signIn;
    const char *signOut;
    // 0 means that no overtime level applies.
    int level;
};

// One way of working, with the same times on each day of the month. Work days have one expected
// result, while the other kinds of day have their own because status, times and level change with
// the kind.
struct Profile
{
    std::vector<const char *> times;
    Expect work;
    Expect rest[3];  // weekend, grade-2 holiday, holiday without grade
};

// On work days the level follows the overtime: 19:00 to 21:00 is 2 hours and level 1, 18:30 to
// 23:00 is 4.5 hours and level 2. Weekends give 3 and the graded holiday gives its grade 2, even
// without work. The holiday without grade falls back to the hour ranges: 08:50 to 16:00 is 7 hours
// 10 minutes and level 2, but 08:50 to 17:35 is 8 hours 45 minutes, above the top range, and gives
// 0. The last row repeats the first, for the persons who have a correction.
const Profile kProfiles[10] = {
    {{"08:50", "17:35"}, {Normal, "08:50", "17:35", 0}, {{Overtime, "08:50", "17:35", 3}, {Overtime, "08:50", "17:35", 2}, {Overtime, "08:50", "17:35", 0}}},
    {{"09:05", "17:35"}, {Late, "09:05", "17:35", 0}, {{Overtime, "09:05", "17:35", 3}, {Overtime, "09:05", "17:35", 2}, {Overtime, "09:05", "17:35", 0}}},
    {{"09:20", "17:35"}, {Absent, "09:20", "17:35", 0}, {{Overtime, "09:20", "17:35", 3}, {Overtime, "09:20", "17:35", 2}, {Overtime, "09:20", "17:35", 0}}},
    {{"08:50", "17:20"}, {LeaveEarly, "08:50", "17:20", 0}, {{Overtime, "08:50", "17:20", 3}, {Overtime, "08:50", "17:20", 2}, {Overtime, "08:50", "17:20", 0}}},
    {{"08:50", "16:00"}, {Absent, "08:50", "16:00", 0}, {{Overtime, "08:50", "16:00", 3}, {Overtime, "08:50", "16:00", 2}, {Overtime, "08:50", "16:00", 2}}},
    {{"08:50"}, {Absent, "08:50", "", 0}, {{Rest, "", "", 3}, {Rest, "", "", 2}, {Rest, "", "", 0}}},
    {{"08:50", "17:35", "19:00", "21:00"}, {Normal, "08:50", "17:35", 1}, {{Overtime, "08:50", "21:00", 3}, {Overtime, "08:50", "21:00", 2}, {Overtime, "08:50", "21:00", 0}}},
    {{"08:50", "17:35", "18:30", "23:00"}, {Normal, "08:50", "17:35", 2}, {{Overtime, "08:50", "23:00", 3}, {Overtime, "08:50", "23:00", 2}, {Overtime, "08:50", "23:00", 0}}},
    {{}, {Absent, "", "", 0}, {{Rest, "", "", 3}, {Rest, "", "", 2}, {Rest, "", "", 0}}},
    {{"08:50", "17:35"}, {Normal, "08:50", "17:35", 0}, {{Overtime, "08:50", "17:35", 3}, {Overtime, "08:50", "17:35", 2}, {Overtime, "08:50", "17:35", 0}}},
};

// Qt numbers the weekdays from Monday as 1, so 6 and 7 are the weekend. The three holidays fall on
// a Wednesday, a Thursday and a Friday and don't overlap with it.
Kind kindOf(const QDate &d)
{
    if (d == QDate(2024, 3, 20))
        return Holiday2;
    if (d == QDate(2024, 3, 28) || d == QDate(2024, 3, 29))
        return Holiday0;
    return d.dayOfWeek() >= 6 ? Weekend : Work;
}

// Feeds the month through prepareDays, addMatches and calculate, then walks the rows beside the
// same person and day loops. A failed ASSERT returns only from this function, so the calling test
// still restores the time zone.
void checkMonth()
{
    const QDate first(2024, 3, 1), last(2024, 3, 31);
    const basic b = attfix::dayShift();
    QMap<int, schedule> levels{{1, attfix::level("1-3", "0-0", 0)}, {2, attfix::level("3-8", "0-0", 0)}, {3, attfix::level("0-0", "0-0", 1)}};
    const AttendanceDayKinds kinds({attfix::holiday("Spring", QDate(2024, 3, 20), 1, 2), attfix::holiday("Bridge", QDate(2024, 3, 28), 2, 0)},
                                   levels);
    QList<int> ids;
    QMap<int, PersonInfo> persons;
    QList<QJsonObject> matches;
    for (int id = 1; id <= 50; ++id) {
        ids.append(id);
        PersonInfo p{QStringLiteral("P%1").arg(id), {}};
        // Persons 10, 20, 30, 40 and 50 get the correction. Its 09:00 and 18:00 must not displace
        // the captured 08:50 and 17:35, which is why their profile expects the same times as the
        // first one.
        if ((id - 1) % 10 == 9) {
            FillCheckInfo f;
            f.SubType = QStringLiteral("Sick");
            f.StartTime = QStringLiteral("2024-03-12 09:00:00");
            f.EndTime = QStringLiteral("2024-03-14 18:00:00");
            p.fillChecks.append(f);
        }
        persons.insert(id, p);
        for (QDate d = first; d <= last; d = d.addDays(1))
            for (const char *t : kProfiles[(id - 1) % 10].times)
                matches.append(attfix::match(id, at(d, t)));
    }
    // Three matches that must leave no trace: id 0, an id that isn't in the list, and a time on
    // the day before the month begins.
    matches.append(attfix::match(0, at(first, "08:00")));
    matches.append(attfix::match(99, at(first, "08:00")));
    matches.append(attfix::match(1, at(QDate(2024, 2, 29), "10:00")));
    PersonDays days = prepareDays(ids, first, last);
    addMatches(days, matches, b);
    const QVector<DayResult> rows = calculate(days, persons, b, kinds);
    // Guards rows.at(i) below: the rows must be exactly 1550 before the loops index them.
    ASSERT_EQ(rows.size(), 50 * 31);
    int i = 0;
    for (int id = 1; id <= 50; ++id) {
        const Profile &p = kProfiles[(id - 1) % 10];
        for (QDate d = first; d <= last; d = d.addDays(1), ++i) {
            const DayResult &r = rows.at(i);
            const Kind k = kindOf(d);
            const Expect &e = k == Work ? p.work : p.rest[k - 1];
            const std::string where = QStringLiteral("person %1 on %2").arg(id).arg(d.toString(Qt::ISODate)).toStdString();
            // Rows come sorted by person and then by day. Once this order is off, the comparisons
            // that follow would use the wrong expectation, so the check ends here.
            ASSERT_EQ(r.faceId, id) << where;
            ASSERT_EQ(r.day, d) << where;
            EXPECT_EQ(r.name, QStringLiteral("P%1").arg(id)) << where;
            EXPECT_EQ(r.arrangeWork, k == Work) << where;
            EXPECT_EQ(r.status, e.status) << where;
            EXPECT_EQ(hhmm(r.signIn), QString::fromLatin1(e.signIn)) << where;
            EXPECT_EQ(hhmm(r.signOut), QString::fromLatin1(e.signOut)) << where;
            EXPECT_EQ(r.overtimeLevel, e.level) << where;
            // Only the first and last day of the correction are marked; the 13th lies inside it
            // and stays without leave.
            const bool corrected = (id - 1) % 10 == 9 && (d.day() == 12 || d.day() == 14);
            EXPECT_EQ(r.leave, corrected) << where;
            EXPECT_EQ(r.leaveText, corrected ? QStringLiteral("Sick") : QString()) << where;
        }
    }
}

}  // namespace month

// The fixture's seconds are wall-clock readings, so the zone of the machine must not move a time
// to another hour or day. One zone east and one west of UTC would show a shift in either
// direction.
TEST(AttendanceMonth, FiftyPersonsMatchTheExpectedTableInTwoTimeZones)
{
    const QByteArray old = qgetenv("TZ");
    for (const char *zone : {"Asia/Tokyo", "America/New_York"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        tzset();
        month::checkMonth();
    }
    if (old.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", old);
    tzset();
}

// A yearly holiday counts in every year from its first on, as the holiday calendar shows it;
// a one-off holiday only in its own year.
TEST(AttendanceDayKinds, YearlyHolidaysCountInLaterYears)
{
    // Each holiday is given as name, first day, number of days, grade and whether it returns each
    // year. "Labour" thus covers 1 to 3 May from 2023 on, and "Founding" covers 2 and 3 October
    // 2023 only.
    const AttendanceDayKinds kinds({attfix::holiday("Labour", QDate(2023, 5, 1), 3, 2, true),
                                    attfix::holiday("Founding", QDate(2023, 10, 2), 2, 3, false),
                                    attfix::holiday("Leap", QDate(2024, 2, 29), 1, 1, true)},
                                   {});
    // Checks the days just before and after each span, and the year before the first. The yearly
    // holiday on 29 February has no day in 2025 and must not move to 28 February or 1 March.
    const struct
    {
        QDate date;
        const char *holiday;  // empty: a plain day
    } cases[] = {
        {QDate(2022, 5, 1), ""},       {QDate(2023, 5, 1), "Labour"},  {QDate(2023, 5, 3), "Labour"},
        {QDate(2023, 5, 4), ""},       {QDate(2024, 5, 1), "Labour"},  {QDate(2024, 5, 3), "Labour"},
        {QDate(2024, 4, 30), ""},      {QDate(2024, 5, 4), ""},        {QDate(2023, 10, 3), "Founding"},
        {QDate(2024, 10, 2), ""},      {QDate(2024, 2, 29), "Leap"},   {QDate(2025, 2, 28), ""},
        {QDate(2025, 3, 1), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kinds.isHoliday(c.date).Holiday.toStdString(), c.holiday) << c.date.toString(Qt::ISODate).toStdString();

    // The day calculation of the second year sees the holiday too: a Wednesday without
    // captures is a rest day, not an absence.
    const QDate wed(2024, 5, 1);
    const DayResult r = calculateDay(wed, {}, PersonInfo{QStringLiteral("Ann"), {}}, 7, attfix::dayShift(), kinds);
    // The same Wednesday without holidays, as proof that it is the holiday that takes away the
    // planned work.
    const DayResult plain = calculateDay(wed, {}, PersonInfo{QStringLiteral("Ann"), {}}, 7, attfix::dayShift(), AttendanceDayKinds());
    EXPECT_FALSE(r.arrangeWork);
    EXPECT_TRUE(plain.arrangeWork);
}

// A person's day judged from the earliest start to the latest end of its captures, in the
// order given and reversed; on duty 08:30, off duty 17:30, Sunday a rest day.
TEST(AttendanceDayAnalysis, DaysAreJudgedFromTheirEarliestAndLatestCapture)
{
    const QDate mon(2024, 3, 4), sun(2024, 3, 10);
    // Builds the seconds in UTC because the captures are read back in UTC, so the cases don't
    // depend on the machine's zone.
    auto secs = [](const QDate &d, const char *hhmmss) {
        return quint32(QDateTime(d, QTime::fromString(QString::fromLatin1(hhmmss), "hh:mm:ss"), Qt::UTC).toSecsSinceEpoch());
    };
    struct Capture
    {
        const char *start;
        const char *end;
        // With 1 the capture starts on the day itself and ends on the next. It still counts for
        // the day it started: 07:00 alone would be absent like the first row, but with the late
        // capture it becomes 4.
        int endDayOffset;
    };
    const struct
    {
        const char *what;
        QDate day;
        std::vector<Capture> captures;
        // The statuses are 1 for normal or a rest day, 2 for late, 4 for leaving early, 6 for both
        // (2 + 4) and 8 for absent. A match on the exact duty minute gives 1 whatever the other
        // end is: 08:30:00 with a last capture at 16:00:00 is still normal.
        int status, late, early, absent;
    } cases[] = {
        {"before duty only", mon, {{"08:00:00", "08:00:05", 0}}, 8, 0, 0, 1},
        {"midday only", mon, {{"12:00:00", "12:00:05", 0}}, 6, 1, 1, 0},
        {"evening only", mon, {{"18:00:00", "18:00:05", 0}}, 2, 1, 0, 0},
        {"morning and midday", mon, {{"08:00:00", "08:00:05", 0}, {"12:00:00", "12:00:05", 0}}, 4, 0, 1, 0},
        {"arrival on the minute", mon, {{"08:30:00", "08:30:02", 0}, {"16:00:00", "16:00:00", 0}}, 1, 0, 0, 0},
        {"departure on the minute", mon, {{"09:00:00", "09:00:02", 0}, {"17:30:00", "17:30:00", 0}}, 1, 0, 0, 0},
        {"a full day", mon, {{"08:00:00", "08:00:02", 0}, {"12:00:00", "12:00:02", 0}, {"18:00:00", "18:00:00", 0}}, 1, 0, 0, 0},
        {"midnight both", mon, {{"00:00:00", "00:00:00", 0}}, 1, 0, 0, 0},
        {"no capture", mon, {}, 8, 0, 0, 1},
        {"rest day", sun, {{"12:00:00", "12:00:05", 0}}, 1, 0, 0, 0},
        {"early, out after midnight", mon, {{"07:00:00", "07:00:02", 0}, {"23:59:00", "00:30:00", 1}}, 4, 0, 1, 0},
        {"late, out after midnight", mon, {{"09:00:00", "09:00:02", 0}, {"23:59:00", "00:30:00", 1}}, 2, 1, 0, 0},
    };
    for (bool reversed : {false, true}) {
        for (const auto &c : cases) {
            BvAttendanceObj o;
            std::vector<Capture> list = c.captures;
            if (reversed)
                std::reverse(list.begin(), list.end());
            for (const Capture &k : list)
                o.addCapture(BvAttendanceObj::capture(secs(c.day, k.start), secs(c.day.addDays(k.endDayOffset), k.end)));
            // A capture on another day, which must not influence the result. It also keeps the
            // object from being empty in the "no capture" row, since with nothing captured at all
            // Analysis_data leaves the statuses alone and no 8 would be set.
            o.addCapture(BvAttendanceObj::capture(secs(mon.addDays(1), "08:00:00"), secs(mon.addDays(1), "17:40:00")));
            QTime on(8, 30), off(17, 30);
            // The second pass shows that the counts start from zero on each analysis and don't add
            // up.
            for (int run = 0; run < 2; ++run) {
                o.Analysis_data(on, off, {c.day}, {7});
                const std::string where = std::string(c.what) + (reversed ? " (reversed)" : "") + (run ? " again" : "");
                EXPECT_EQ(o.dayStatus.value(c.day), c.status) << where;
                EXPECT_EQ(o.lateCount, c.late) << where;
                EXPECT_EQ(o.leaveEarlyCount, c.early) << where;
                EXPECT_EQ(o.absentCount, c.absent) << where;
            }
        }
    }
    // Nothing captured at all: the counts restart, the statuses stay.
    BvAttendanceObj empty;
    empty.dayStatus.insert(mon, 2);
    empty.lateCount = 3;
    QTime on(8, 30), off(17, 30);
    empty.Analysis_data(on, off, {mon}, {});
    EXPECT_EQ(empty.lateCount, 0);
    EXPECT_EQ(empty.dayStatus.value(mon), 2);
}

// Capture dates and times are the UTC reading of the device's seconds, in any zone.
TEST(AttendanceDayAnalysis, CapturesReadTheDeviceSecondsAsWallClock)
{
    const QByteArray old = qgetenv("TZ");
    for (const char *zone : {"Asia/Tokyo", "America/New_York"}) {
        qputenv("TZ", zone);
        tzset();
        // The first value is 4 March 2024, 23:30 UTC. Read in Tokyo time, it would be 08:30 on the
        // 5th. The second is the largest unsigned 32-bit number, which a signed reading would turn
        // into -1 and a date in 1969.
        const BvAttendanceObj::HumanType c = BvAttendanceObj::capture(1709510400u + 23 * 3600 + 30 * 60, 4294967295u);
        EXPECT_EQ(c.startDateTime.date(), QDate(2024, 3, 4)) << zone;
        EXPECT_EQ(c.startTime, QTime(23, 30)) << zone;
        EXPECT_EQ(c.endDateTime.date(), QDate(2106, 2, 7)) << "the whole unsigned range reads";
    }
    if (old.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", old);
    tzset();
}

// The statistics table: headers, rows in person order, statuses after each page, persons
// without captures.
TEST(AttendanceStatistics, PagesOfCapturesFillTheTable)
{
    BvAttendanceTableModel m;
    // Without a header the table has room for 31 days beside its seven fixed columns.
    EXPECT_EQ(m.columnCount(), 38);
    EXPECT_EQ(m.rowCount(), 0);

    QList<QDate> week;
    for (QDate d(2024, 3, 3); d <= QDate(2024, 3, 9); d = d.addDays(1))
        week << d;
    // The seven days fill columns 4 to 10, with four columns before them and three totals behind
    // them: 4 + 7 + 3 = 14.
    m.updateHeaderData(week);
    ASSERT_EQ(m.columnCount(), 14);
    EXPECT_EQ(m.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "3.3");
    EXPECT_EQ(m.headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(), "3.9");
    EXPECT_EQ(m.headerData(13, Qt::Horizontal, Qt::DisplayRole).toString(), LoadStringFromID(1339));

    m.setInitTime(QTime(8, 30), QTime(17, 30), {6, 7});
    const QList<QJsonObject> persons{{{"Id", 3}, {"GrpId", 1}, {"Name", "Ann"}},
                                     {{"Id", 3}, {"GrpId", 1}, {"Name", "Ann"}},
                                     {{"Id", 5}, {"GrpId", 2}, {"Name", "Bo"}}};
    m.setPersonInfo(persons, {{1, QJsonObject{{"Name", "Staff"}}}, {2, QJsonObject{{"Name", "Guests"}}}});
    EXPECT_EQ(m.rowOrder, (QList<long long>{3, 5})) << "a person listed twice has one row";

    // Makes a match lasting two seconds. The numbers go in as doubles, the way JSON values hold
    // them, and a double keeps seconds of this size exactly.
    auto face = [](int id, const QDate &d, const char *hhmm) {
        const qint64 t = attfix::at(d, hhmm);
        return QJsonObject{{"MatchedFaceId", id}, {"StartTime", double(t)}, {"EndTime", double(t + 2)}, {"UUId", double(t)}, {"Chn", 1}};
    };
    const QDate mon(2024, 3, 4);
    // With 09:00 as the only time, Monday is both late and left early. The entry for id 0 must not
    // create a row, which the row count of 2 further down confirms.
    m.setInfo(QJsonArray{face(3, mon, "09:00"), face(0, mon, "09:00")});
    BvAttendanceObj *ann = m.getAttendanceForId(3);
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->groupName, "Staff");
    EXPECT_EQ(ann->dayStatus.value(mon), BvAttendanceObj::LateAndLeaveEarly);
    // The 17:40 of this page only turns the day into Late if the 09:00 of the first page is kept
    // and the whole day is judged again.
    m.setInfo(QJsonArray{face(3, mon, "17:40")});
    EXPECT_EQ(ann->dayStatus.value(mon), BvAttendanceObj::Late) << "the second page joins the first";
    EXPECT_EQ(m.data(m.index(0, 5), BvAttendanceTableModel::kStatusRole).toInt(), BvAttendanceObj::Late);
    EXPECT_EQ(m.data(m.index(0, 4), BvAttendanceTableModel::kStatusRole).toInt(), BvAttendanceObj::Normal) << "Sunday rests";
    EXPECT_EQ(m.data(m.index(0, 11), Qt::DisplayRole).toInt(), 1) << "late total";
    EXPECT_EQ(m.data(m.index(0, 13), Qt::DisplayRole).toInt(), 4) << "absent the other work days";

    // With duty from 09:30, the 09:00 capture would no longer be late, so an unchanged status
    // shows that setting the times doesn't start a new analysis.
    m.setInitTime(QTime(9, 30), QTime(17, 30), {6, 7});
    EXPECT_EQ(ann->dayStatus.value(mon), BvAttendanceObj::Late) << "new duty times wait for the next page";

    // Person 5 had no match in any page. This call gives such persons their row, with the five
    // weekdays counted as absent and the weekend as normal.
    m.setFailInfo({5});
    BvAttendanceObj *bo = m.getAttendanceForIndex(1);
    ASSERT_TRUE(bo);
    EXPECT_EQ(bo->name, "Bo");
    EXPECT_EQ(bo->absentCount, 5);
    EXPECT_EQ(bo->dayStatus.value(QDate(2024, 3, 9)), BvAttendanceObj::Normal);
    EXPECT_EQ(m.rowCount(), 2);
    // Removes the rows but keeps the person order.
    m.clearAttendance();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.rowOrder.size(), 2);
}
