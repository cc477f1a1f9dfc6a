#pragma once
// One linkage row of a channel and coarse alarm kind: what the client does when that alarm
// arrives (snapshot, local recording, popup, sound) and, for the intelligent kind, which
// sub-kinds trigger it. A plain value: rows travel between the "Alarm" thread and the GUI
// thread by copy.
#include "database/bvAlarmType.h"

#include <QMetaType>
#include <QVector>

class BvChannelAlarmConfig
{
public:
    BvChannelAlarmConfig() = default;
    BvChannelAlarmConfig(unsigned long long channelId, ALARM_TYPE type) : m_channelId(channelId), m_alarmType(type) {}

    // The rows a new channel gets, in insert order (kinds 0, 1, 2, 8, 4, 17, 23): every switch
    // off and no intelligent sub-kind, except the sound of the device-offline kind.
    static QVector<BvChannelAlarmConfig> defaultsFor(unsigned long long channelId);

    // All twelve intelligent sub-kinds.
    static constexpr qint32 kAllIntelligentBits = 4095;

    unsigned long long m_id = 0;
    unsigned long long m_channelId = 0;
    ALARM_TYPE m_alarmType = ALARM_MOTION;
    qint32 m_modified = 0;  // 1 once changed in memory and not saved yet
    bool m_triggerCapture = false;
    bool m_triggerRecord = false;
    bool m_triggerPopup = false;
    bool m_triggerSound = false;
    qint32 m_intelligentBit = 0;
};

Q_DECLARE_METATYPE(BvChannelAlarmConfig)
