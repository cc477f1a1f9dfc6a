/*
 * Builds alarm log rows stamped with the current user. Channel alarms come back as a statement for
 * the caller to run, while device events are written to the table at once.
 */
#include "alarm/BvAlarmLogWriter.h"

#include "alarm/AlarmCentreHooks.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"

namespace BvAlarmLogWriter {

namespace {

qint64 userId()
{
    const AlarmCentreHooks &h = AlarmCentreHooks::get();
    return h.currentUserId ? h.currentUserId() : 0;
}

const char *kTimeFormat = "yyyy-MM-dd hh:mm:ss";

}  // namespace

// Zero means the kind is not logged: kind 1 gives 5, kind 3 gives 0, and so does anything outside
// 0 to 23. The table is indexed by the kind's number, so its order must follow ALARM_TYPE.
int subTypeOf(int alarmType)
{
    static const int table[24] = {3, 5, 4, 0, 0, 8, 9, 10, 11, 4, 12, 13, 14, 7, 6, 0, 0, 0, 15, 16, 17, 18, 19, 20};
    return alarmType >= 0 && alarmType < 24 ? table[alarmType] : 0;
}

bvSqlStatement chAlarm(int alarmType, const bvChannelData *channel, const QDateTime &time)
{
    const int sub = subTypeOf(alarmType);
    // An unlogged kind or a null channel gives an empty statement, which the caller has to allow
    // for.
    if (!sub || !channel)
        return {};
    BvAlarmLog r;
    r.UserID = userId();
    r.GroupID = qint64(channel->m_groupID);
    r.GroupDeviceID = qint64(channel->m_deviceID);
    r.GroupChannelID = qint64(channel->m_id);
    r.HappenTime = time.toString(QLatin1String(kTimeFormat));
    r.SubType = sub;
    r.ContentCode = quint32(sub);
    r.Level = BvAlarmLog::LevelChannel;
    return BvAlarmLogTable::getAddStr(r);
}

void addAlarmLog_dev(const DeviceIteminfo *device, int subType, const QDateTime &time, const QString &text)
{
    if (!device)
        return;
    // The device and channel IDs keep their defaults here; only the group is recorded.
    BvAlarmLog r;
    r.UserID = userId();
    r.GroupID = qint64(device->GroupID);
    r.HappenTime = time.toString(QLatin1String(kTimeFormat));
    r.SubType = subType;
    r.ContentCode = quint32(subType);
    r.Level = BvAlarmLog::LevelGroup;
    r.Comment = text;
    BvAlarmLogTable::addAlarmLog(r);
}

}  // namespace BvAlarmLogWriter
