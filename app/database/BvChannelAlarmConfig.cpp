#include "database/BvChannelAlarmConfig.h"

QVector<BvChannelAlarmConfig> BvChannelAlarmConfig::defaultsFor(unsigned long long channelId)
{
    QVector<BvChannelAlarmConfig> rows;
    for (ALARM_TYPE t : {ALARM_MOTION, ALARM_IO, ALARM_VIDEO_LOSS, ALARM_PIR, ALARM_INTELLIGENT, ALARM_OFFLINE, ALARM_AD}) {
        BvChannelAlarmConfig row(channelId, t);
        // An offline device is worth hearing about even before anyone set up its linkage.
        row.m_triggerSound = t == ALARM_OFFLINE;
        rows.append(row);
    }
    return rows;
}
