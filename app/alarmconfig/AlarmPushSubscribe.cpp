/*
 * Works out, on JSON values alone, the push subscription a device gets after a linkage change and
 * wraps it into the message that sets it. update takes the stored subscription and adds the
 * channels' bits through setChannelBit; setMessage takes the result. Nothing is kept between calls
 * and the arguments are left as they were.
 */
#include "alarmconfig/AlarmPushSubscribe.h"

#include "database/BvChannelAlarmConfig.h"

#include <QJsonDocument>

namespace AlarmPushSubscribe {

// Channel 10 lands in element 10 / 8 = 1 as bit 10 % 8 = 2, so that element is OR-ed with 4 and
// its other bits stay.
QJsonArray setChannelBit(QJsonArray flags, int channelNo)
{
    if (channelNo < 0)
        return flags;
    const int element = channelNo / 8;
    if (element >= flags.size())
        return flags;
    flags[element] = flags.at(element).toInt() | (1 << (channelNo % 8));
    return flags;
}

// A channel outside the array reads as not set.
bool channelBit(const QJsonArray &flags, int channelNo)
{
    if (channelNo < 0 || channelNo / 8 >= flags.size())
        return false;
    return (flags.at(channelNo / 8).toInt() >> (channelNo % 8)) & 1;
}

QJsonObject update(const QJsonObject &stored, const QList<int> &channelNos,
                   const QMap<int, const BvChannelAlarmConfig *> &rows)
{
    struct Kind
    {
        const char *member;
        int type;
    };
    static const Kind kinds[] = {{"MotionAlarm", 0}, {"IOAlarm", 1}, {"VideoLoss", 2}, {"PIRAlarm", 8}, {"SmartAlarm", 4}};
    QJsonObject out;
    for (const char *kept : {"HddAlarm", "HumanVehicle", "LowPower", "FaceAlarm"})
        if (stored.contains(QLatin1String(kept)))
            out.insert(QLatin1String(kept), stored.value(QLatin1String(kept)));
    for (const Kind &k : kinds) {
        const QString member = QLatin1String(k.member);
        // A kind the device did not report is not added for it.
        if (!stored.contains(member))
            continue;
        QJsonObject obj = stored.value(member).toObject();
        QJsonArray flags = obj.value(QLatin1String("ChnFlags")).toArray();
        // A kind without a row counts as off: its flags pass through unchanged, bits set earlier
        // included.
        const BvChannelAlarmConfig *row = rows.value(k.type, nullptr);
        const bool on = row && (k.type == 4 ? row->m_intelligentBit != 0
                                            : (row->m_triggerCapture || row->m_triggerRecord ||
                                               row->m_triggerPopup || row->m_triggerSound));
        if (on && !flags.isEmpty())
            for (int n : channelNos)
                flags = setChannelBit(flags, n);
        obj.insert(QStringLiteral("ChnFlags"), flags);
        out.insert(member, obj);
    }
    return out;
}

QByteArray setMessage(const QJsonObject &subscription)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("setPushSubscribe")},
                                     {QStringLiteral("data"), subscription}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace AlarmPushSubscribe
