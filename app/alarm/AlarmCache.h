#pragma once
// One device alarm on its way from the distributor to the alarm list, copied by value; and the
// table that turns a device alarm code into the program's alarm kind.
#include "base/DateTime.h"
#include "database/bvAlarmType.h"

#include <QByteArray>
#include <QMetaType>

struct AlarmCache
{
    ALARM_TYPE alarmType = ALARM_MOTION;
    quint64 channel = 0;  // the channel's number on its device; 0 for disk alarms and JSON reports
    qint32 status = 0;    // 1 started, 0 ended
    DateTime time;        // as the device reported it
    QByteArray jsonData;  // the report text of ALARM_JSON_REPORT (an owned copy), else empty
};

Q_DECLARE_METATYPE(AlarmCache)

namespace AlarmCodes {

// True and the kind for a known device alarm code; false (kind untouched) otherwise.
bool setAlarmType(int code, ALARM_TYPE &type);

}  // namespace AlarmCodes
