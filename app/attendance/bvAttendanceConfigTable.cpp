/*
 * Moves the attendance rules between their database tables and the copies held in memory. The
 * constructor loads the basic rules, holidays and overtime levels, then builds m_kinds from the
 * last two. A write empties its table and fills it again inside one job, and the copy in memory
 * follows after the job has succeeded; m_kinds has to be rebuilt whenever the holidays or levels
 * change. The attendance types are read and written without a copy here. Reads collect into local
 * containers first, so a failure halfway leaves the caller's data alone.
 */
#include "attendance/bvAttendanceConfigTable.h"

#include "attendance/AttendanceDb.h"
#include "database/bvDbJobs.h"

#include <QVariant>

namespace {

// Shared by reading and writing: stored times parse back only while both sides use the same
// format.
const QString kTime = QStringLiteral("hh:mm");

// Turns "08:00-09:30" into 08:00 and 09:30. Empty parts are kept so that "-09:30" still puts its
// time into end; a missing or unreadable part gives a null time.
void splitWindow(const QString &text, QTime &start, QTime &end)
{
    const QStringList parts = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    start = parts.size() > 0 ? QTime::fromString(parts.at(0), kTime) : QTime();
    end = parts.size() > 1 ? QTime::fromString(parts.at(1), kTime) : QTime();
}

// The inverse of splitWindow. A null time prints as empty text, so two null times are stored as
// "-" and come back as two null times.
QString joinWindow(const QTime &start, const QTime &end)
{
    return start.toString(kTime) + QLatin1Char('-') + end.toString(kTime);
}

}  // namespace

// m_basic starts with the default rules because the read below leaves them in place when it fails
// or the table has no row. m_kinds comes last, as it is built from the holidays and levels loaded
// just before.
bvAttendanceConfigTable::bvAttendanceConfigTable(QObject *parent) : QObject(parent), m_basic(defaultBasicRules())
{
    getBasicRulesData(m_basic);
    getHolidayData(m_holidays);
    getWorkOvertimeData(m_levels);
    m_kinds = AttendanceDayKinds(m_holidays, m_levels);
}

void bvAttendanceConfigTable::getBasicRulesData(basic &rules)
{
    // Works on a copy that starts from the caller's values: with an empty table these are handed
    // back unchanged, and a failed read does not touch them at all.
    basic r = rules;
    const bool ok = attendancedb::read([&](QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q,
                                    QStringLiteral("SELECT Weekend_settings,Late,Leave_early,No_sign_in,Not_signed_out,On_duty_time,"
                                                   "Off_duty_time,Out_effective_time,In_effective_time FROM TAttendanceBasicRules"),
                                    {}))
            return false;
        // Should the table hold several rows, the last one read wins; insertBasicRulesData leaves
        // exactly one.
        while (q.next()) {
            r.Weekend_settings = q.value(0).toInt();
            r.Late = q.value(1).toInt();
            r.Leave_early = q.value(2).toInt();
            r.No_sign_in = q.value(3).toInt();
            r.Not_signed_out = q.value(4).toInt();
            r.On_duty_time = QTime::fromString(q.value(5).toString(), kTime);
            r.Off_duty_time = QTime::fromString(q.value(6).toString(), kTime);
            splitWindow(q.value(7).toString(), r.Out_effective_start, r.Out_effective_end);
            splitWindow(q.value(8).toString(), r.In_effective_start, r.In_effective_end);
        }
        return true;
    });
    if (ok)
        rules = r;
}

// Adds the stored holidays behind those already in the list, so a caller who wants just the stored
// ones passes an empty list.
void bvAttendanceConfigTable::getHolidayData(QList<Holiday_data_> &holidays)
{
    QList<Holiday_data_> rows;
    const bool ok = attendancedb::read([&](QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(
                q, QStringLiteral("SELECT Holiday,Days,Holiday_type,Date,Grade,Annual_cycle FROM TAttendanceHolidaySetting"), {}))
            return false;
        while (q.next()) {
            Holiday_data_ h;
            h.Holiday = q.value(0).toString();
            h.Days = q.value(1).toInt();
            h.Holiday_type = q.value(2).toInt();
            // The same text format as in insertHolidayData. Text that does not parse gives a null
            // date, and the date rules take such a holiday as covering no day.
            h.Date = QDate::fromString(q.value(3).toString(), QStringLiteral("yyyy-MM-dd"));
            h.Grade = q.value(4).toInt();
            h.Annual_cycle = q.value(5).toInt() != 0;
            rows.append(h);
        }
        return true;
    });
    if (ok)
        holidays.append(rows);
}

// Merges the stored levels into the map: a level number already present is overwritten, other
// entries stay.
void bvAttendanceConfigTable::getWorkOvertimeData(QMap<int, schedule> &levels)
{
    QMap<int, schedule> rows;
    const bool ok = attendancedb::read([&](QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q,
                                    QStringLiteral("SELECT Overtime_level,Level_state,Mon,Tue,Wed,Thu,Fri,Sat,Sun,Hour_ratio,"
                                                   "Weekend_overtime FROM TAttendanceOvertimeSetting"),
                                    {}))
            return false;
        while (q.next()) {
            schedule s;
            s.Level_state = q.value(1).toInt() != 0;
            // Day 1 is Monday. The day columns follow Overtime_level and Level_state in the
            // SELECT, so Monday is value 2 and Sunday value 8; changing the column order there
            // means changing these numbers too.
            for (int d = 1; d <= 7; ++d)
                s.setDay(d, q.value(1 + d).toString());
            s.Hour_ratio = q.value(9).toDouble();
            // Read back as the 0 or 1 that insertWorkOvertimeData stores, not as a level number.
            s.Weekend_overtime = q.value(10).toInt();
            rows.insert(q.value(0).toInt(), s);
        }
        return true;
    });
    if (ok)
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            levels.insert(it.key(), it.value());
}

// Appends the main types in rowid order. replaceAttendanceTypes refills an emptied table in list
// order, so the order the user gave is kept.
void bvAttendanceConfigTable::getGroupList(QStringList &groups)
{
    QStringList rows;
    if (attendancedb::read([&](QSqlQuery &q) {
            if (!bvDbJobs::execPrepared(q, QStringLiteral("SELECT Leave_Type FROM TAttendanceLeaveSetting ORDER BY rowid"), {}))
                return false;
            while (q.next())
                rows.append(q.value(0).toString());
            return true;
        }))
        groups.append(rows);
}

// Collects the sub types under their main type, in stored order within one main type. They are
// appended to lists the map already has, so reading twice into the same map doubles the entries. A
// main type without sub types has no row here and gets no key.
void bvAttendanceConfigTable::getChirdMap(QMap<QString, QStringList> &types)
{
    QMap<QString, QStringList> rows;
    if (attendancedb::read([&](QSqlQuery &q) {
            if (!bvDbJobs::execPrepared(q, QStringLiteral("SELECT L_Type,Type FROM TAttendanceType ORDER BY rowid"), {}))
                return false;
            while (q.next())
                rows[q.value(0).toString()].append(q.value(1).toString());
            return true;
        }))
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            types[it.key()].append(it.value());
}

// Delete and insert run in the same job, and && skips the insert when the delete failed. The
// windows are stored as one joined text, which getBasicRulesData splits again.
bool bvAttendanceConfigTable::insertBasicRulesData(const basic &r)
{
    const bvDbJobs::Bindings values = {{":Weekend_settings", r.Weekend_settings},
                                       {":Late", r.Late},
                                       {":Leave_early", r.Leave_early},
                                       {":No_sign_in", r.No_sign_in},
                                       {":Not_signed_out", r.Not_signed_out},
                                       {":On_duty_time", r.On_duty_time.toString(kTime)},
                                       {":Off_duty_time", r.Off_duty_time.toString(kTime)},
                                       {":Out_effective_time", joinWindow(r.Out_effective_start, r.Out_effective_end)},
                                       {":In_effective_time", joinWindow(r.In_effective_start, r.In_effective_end)}};
    const bool stored = attendancedb::writeNow([&values](QSqlQuery &q) {
        return bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TAttendanceBasicRules"), {})
               && bvDbJobs::execPrepared(
                   q,
                   QStringLiteral("INSERT INTO TAttendanceBasicRules(Weekend_settings,Late,Leave_early,No_sign_in,Not_signed_out,"
                                  "On_duty_time,Off_duty_time,Out_effective_time,In_effective_time) VALUES(:Weekend_settings,"
                                  ":Late,:Leave_early,:No_sign_in,:Not_signed_out,:On_duty_time,:Off_duty_time,"
                                  ":Out_effective_time,:In_effective_time)"),
                   values);
    });
    // Rules are in force once stored: after a failed write the calculation keeps the stored
    // ones, which are also what the next start reads.
    if (stored)
        m_basic = r;
    return stored;
}

// The list replaces the stored one as a whole, so it has to contain the unchanged holidays too; an
// empty list clears the table.
bool bvAttendanceConfigTable::insertHolidayData(const QList<Holiday_data_> &holidays)
{
    // Waited for, and in force only once stored, as the basic rules: put in force before a queued
    // write, a failed write would leave the calculation on holidays that the next start no longer
    // reads, and nobody would hear of it. The list is a few rows, written in a moment.
    const bool stored = attendancedb::writeNow([&holidays](QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TAttendanceHolidaySetting"), {}))
            return false;
        // Rows go in one by one, and the first failing insert ends the job with false, which also
        // takes back the delete.
        for (const Holiday_data_ &h : holidays) {
            if (!bvDbJobs::execPrepared(q,
                                        QStringLiteral("INSERT INTO TAttendanceHolidaySetting(Holiday,Days,Holiday_type,Date,Grade,"
                                                       "Annual_cycle) VALUES(:Holiday,:Days,:Holiday_type,:Date,:Grade,:Annual_cycle)"),
                                        bvDbJobs::Bindings{{":Holiday", h.Holiday},
                                                           {":Days", h.Days},
                                                           {":Holiday_type", h.Holiday_type},
                                                           {":Date", h.Date.toString(QStringLiteral("yyyy-MM-dd"))},
                                                           {":Grade", h.Grade},
                                                           {":Annual_cycle", h.Annual_cycle ? 1 : 0}}))
                return false;
        }
        return true;
    });
    if (stored) {
        // The holidays are assigned before m_kinds is rebuilt from them; without the rebuild
        // isHoliday and getTodaytype would go on answering from the old list.
        m_holidays = holidays;
        m_kinds = AttendanceDayKinds(m_holidays, m_levels);
    }
    return stored;
}

// Expects the number of the weekend level in Weekend_overtime, while records from getSchedule or
// getWorkOvertimeData carry the 0 or 1 flag. Put the chosen number into those records again before
// passing them on.
bool bvAttendanceConfigTable::insertWorkOvertimeData(const QMap<int, schedule> &levels)
{
    QMap<int, schedule> stored;
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        schedule s = it.value();
        // Turns the chosen number into a flag per level: with levels 1, 2 and 3 all carrying 2,
        // level 2 gets 1 and the others 0.
        s.Weekend_overtime = it.key() == it.value().Weekend_overtime ? 1 : 0;
        stored.insert(it.key(), s);
    }
    const bool written = attendancedb::writeNow([&stored](QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TAttendanceOvertimeSetting"), {}))
            return false;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const schedule &s = it.value();
            if (!bvDbJobs::execPrepared(
                    q,
                    QStringLiteral("INSERT INTO TAttendanceOvertimeSetting(Overtime_level,Level_state,Mon,Tue,Wed,Thu,Fri,Sat,Sun,"
                                   "Hour_ratio,Weekend_overtime) VALUES(:Overtime_level,:Level_state,:Mon,:Tue,:Wed,:Thu,:Fri,"
                                   ":Sat,:Sun,:Hour_ratio,:Weekend_overtime)"),
                    bvDbJobs::Bindings{{":Overtime_level", it.key()},
                                       {":Level_state", s.Level_state ? 1 : 0},
                                       {":Mon", s.Mon},
                                       {":Tue", s.Tue},
                                       {":Wed", s.Wed},
                                       {":Thu", s.Thu},
                                       {":Fri", s.Fri},
                                       {":Sat", s.Sat},
                                       {":Sun", s.Sun},
                                       {":Hour_ratio", s.Hour_ratio},
                                       {":Weekend_overtime", s.Weekend_overtime}}))
                return false;
        }
        return true;
    });
    // As the basic rules: the levels are in force once stored.
    if (written) {
        // Caches the converted records rather than the argument, so the levels in memory have the
        // same 0 or 1 flag as those a fresh start would load.
        m_levels = stored;
        m_kinds = AttendanceDayKinds(m_holidays, m_levels);
    }
    return written;
}

// Clears both tables before filling either, so main types and sub types change together. Types are
// written for the keys of the map without comparing them with groups, so the caller keeps the two
// in step. No cache has to follow, since the getters for types read the database.
bool bvAttendanceConfigTable::replaceAttendanceTypes(const QStringList &groups, const QMap<QString, QStringList> &types)
{
    return attendancedb::writeNow([&](QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TAttendanceType"), {})
            || !bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TAttendanceLeaveSetting"), {}))
            return false;
        for (const QString &g : groups)
            if (!bvDbJobs::execPrepared(q, QStringLiteral("INSERT INTO TAttendanceLeaveSetting(Leave_Type) VALUES(:Leave_Type)"),
                                        bvDbJobs::Bindings{{":Leave_Type", g}}))
                return false;
        for (auto it = types.cbegin(); it != types.cend(); ++it)
            for (const QString &t : it.value())
                if (!bvDbJobs::execPrepared(q, QStringLiteral("INSERT INTO TAttendanceType(L_Type,Type)VALUES(:L_Type, :Type)"),
                                            bvDbJobs::Bindings{{":L_Type", it.key()}, {":Type", t}}))
                    return false;
        return true;
    });
}
