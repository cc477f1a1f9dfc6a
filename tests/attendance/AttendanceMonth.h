#pragma once
// March 2024 as the attendance tests know it: ten ways of working (the simulator's persons work
// in way (id - 1) % 10 every day), the rules and levels they are measured with, and the result
// each way gives on a working day, a weekend, a grade-2 holiday (the 20th) and a holiday
// without grade (the 28th and 29th).
#include "AttendanceFixtures.h"

#include <vector>

namespace attmonth {

using namespace attendance;

enum Kind { Work, Weekend, Holiday2, Holiday0 };

struct Expect
{
    int status;
    const char *signIn;
    const char *signOut;
    int level;
};

struct Way
{
    std::vector<const char *> times;
    Expect work;
    Expect rest[3];  // weekend, grade-2 holiday, holiday without grade
};

inline const Way &way(int faceId)
{
    static const Way kWays[10] = {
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
    return kWays[(faceId - 1) % 10];
}

inline Kind kindOf(const QDate &d)
{
    if (d == QDate(2024, 3, 20))
        return Holiday2;
    if (d == QDate(2024, 3, 28) || d == QDate(2024, 3, 29))
        return Holiday0;
    return d.dayOfWeek() >= 6 ? Weekend : Work;
}

inline const Expect &expected(int faceId, const QDate &d)
{
    const Kind k = kindOf(d);
    return k == Work ? way(faceId).work : way(faceId).rest[k - 1];
}

// As the store takes them: every record names the weekend level (3).
inline QMap<int, schedule> levels()
{
    return {{1, attfix::level("1-3", "0-0", 3)}, {2, attfix::level("3-8", "0-0", 3)}, {3, attfix::level("0-0", "0-0", 3)}};
}

inline QList<Holiday_data_> holidays()
{
    return {attfix::holiday("Spring", QDate(2024, 3, 20), 1, 2), attfix::holiday("Bridge", QDate(2024, 3, 28), 2, 0)};
}

}  // namespace attmonth
