#pragma once
// The attendance rules of the installation in the "base" database: basic rules, holidays,
// overtime levels and the attendance types. Basic rules, holidays and levels are cached so
// that the calculation asks for every person and day without the database; the caches change
// only through the writes of this object. GUI thread.
#include "attendance/AttendanceRecords.h"
#include "attendance/AttendanceRules.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

class bvAttendanceConfigTable : public QObject
{
    Q_OBJECT
public:
    explicit bvAttendanceConfigTable(QObject *parent = nullptr);

    // Blocking reads; a failed read leaves the argument as it was.
    void getBasicRulesData(basic &rules);
    void getHolidayData(QList<Holiday_data_> &holidays);
    void getWorkOvertimeData(QMap<int, schedule> &levels);
    void getGroupList(QStringList &groups);
    void getChirdMap(QMap<QString, QStringList> &types);

    // Writes; each replaces its table in one transaction (nothing changes when a statement
    // fails). Each is waited for, says whether it was written, and comes into force only then.
    bool insertBasicRulesData(const basic &rules);
    bool insertHolidayData(const QList<Holiday_data_> &holidays);
    // Weekend_overtime of the records is the number of the level chosen for weekends.
    bool insertWorkOvertimeData(const QMap<int, schedule> &levels);
    // The main types and their sub types replaced together, waited for: false, with both
    // tables as they were, when any statement failed.
    bool replaceAttendanceTypes(const QStringList &groups, const QMap<QString, QStringList> &types);

    basic getbasic() const { return m_basic; }
    QList<Holiday_data_> getholiday() const { return m_holidays; }
    QMap<int, schedule> getSchedule() const { return m_levels; }
    const AttendanceDayKinds &dayKinds() const { return m_kinds; }
    Holiday_data_ isHoliday(const QDate &date) const { return m_kinds.isHoliday(date); }
    Holiday_data_ getTodaytype(const QDate &date, float hours) const { return m_kinds.getTodaytype(date, hours); }

private:
    basic m_basic;
    QList<Holiday_data_> m_holidays;
    QMap<int, schedule> m_levels;  // values: a reload never leaves a reader with freed records
    AttendanceDayKinds m_kinds;
};
