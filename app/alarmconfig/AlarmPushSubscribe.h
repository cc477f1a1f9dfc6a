#pragma once
// A device's push subscription: which alarms of which channels it pushes to its receivers. Its
// members "MotionAlarm", "IOAlarm", "VideoLoss", "PIRAlarm" and "SmartAlarm" each hold a channel
// bit map "ChnFlags" (channel n is bit n % 8 of element n / 8). The page only ever sets bits:
// other receivers of the device share them.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>

class BvChannelAlarmConfig;

namespace AlarmPushSubscribe {

// The array with channel n's bit set; an array too short to hold it is returned unchanged.
QJsonArray setChannelBit(QJsonArray flags, int channelNo);
bool channelBit(const QJsonArray &flags, int channelNo);
// The subscription after the channels (their numbers) were given the linkage of rows (keyed by
// coarse alarm kind: 0, 1, 2, 8 and 4): a kind's bit is set when one of its row's switches is on
// (for 4: when its sub-kind mask is not 0). The kinds above and "HddAlarm", "HumanVehicle",
// "LowPower", "FaceAlarm" are kept; other members are not passed on.
QJsonObject update(const QJsonObject &stored, const QList<int> &channelNos,
                   const QMap<int, const BvChannelAlarmConfig *> &rows);
// The JSON text of the set message.
QByteArray setMessage(const QJsonObject &subscription);

}  // namespace AlarmPushSubscribe
