#pragma once
// The alarm rows of the log: a channel alarm's insert for the distributor's batch, and a
// device-level row (disk alarms, device log events) written at once. The callers leave out
// single-device login themselves.
#include "database/BvAlarmLogTable.h"

#include <QDateTime>

class DeviceIteminfo;
class bvChannelData;

namespace BvAlarmLogWriter {

// The log sub type of an alarm kind, 0 for kinds that have no channel row (3, 4, 15, 16, 17
// and anything outside 0 to 23).
int subTypeOf(int alarmType);
// The insert of one channel alarm, or an empty statement.
bvSqlStatement chAlarm(int alarmType, const bvChannelData *channel, const QDateTime &time);
// Queues one device-level row (level 2: the device's group, the text as comment).
void addAlarmLog_dev(const DeviceIteminfo *device, int subType, const QDateTime &time, const QString &text);

}  // namespace BvAlarmLogWriter
