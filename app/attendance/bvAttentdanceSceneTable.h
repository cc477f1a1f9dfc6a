#pragma once
// The attendance scene of each device (theme name, watched face groups and channels) in the
// "base" database. Blocking jobs with bound values.
#include "attendance/AttendanceRecords.h"

#include <QObject>

class bvAttentdanceSceneTable : public QObject
{
    Q_OBJECT
public:
    explicit bvAttentdanceSceneTable(QObject *parent = nullptr);
    // On success the record's ID becomes the new row's.
    void addAttendanceScene(attendanceScene *scene);
    void ModifyAttendanceScene(attendanceScene *scene);
    // A new record owned by the caller, never null: ID 0 and empty texts without a row.
    attendanceScene *getAttendanceScene(quint64 deviceId);
};
