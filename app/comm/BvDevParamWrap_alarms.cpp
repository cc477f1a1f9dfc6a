// Alarm state tracking of JSON reports: starts for every active alarm of a report, ends for
// remembered alarms a report shows idle, and for other vendors' devices an end after 36 s
// without a repeat.
#include "comm/BvDevParamWrap.h"

#include "base/DeviceJson.h"

#include <QJsonDocument>

namespace {

// A row ties a JSON key to its alarm code and to the record byte holding its state; setAlarmStatus
// walks the table once to store and once to signal.
struct AlarmKey
{
    const char *key;
    int code;
    uint8_t ChnStatusInfo::*field;
};

// Ascending by code: the order in which one report's starts and ends are signalled.
const AlarmKey kAlarmKeys[] = {
    {"pvd", 11, &ChnStatusInfo::pvdState},
    {"cd", 12, &ChnStatusInfo::cdState},
    {"qd", 13, &ChnStatusInfo::qdState},
    {"lpd", 14, &ChnStatusInfo::lpdState},
    {"rsd", 15, &ChnStatusInfo::rsdState},
    {"ad", 16, &ChnStatusInfo::adState},
    {"pir", 187, &ChnStatusInfo::pirState},
    {"motion", 191, &ChnStatusInfo::mdState},
    {"io", 192, &ChnStatusInfo::ioState},
    {"vt", 207, &ChnStatusInfo::vtState},
    {"smart lcd", 215, &ChnStatusInfo::smartLcdState},
    {"smart sod", 216, &ChnStatusInfo::smartSodState},
    {"smart pid", 218, &ChnStatusInfo::smartPidState},
    {"smart pd", 248, &ChnStatusInfo::smartPdState},
    {"smart fd", 249, &ChnStatusInfo::smartFdState},
    {"smart cc", 250, &ChnStatusInfo::smartCcState},
    {"sound", 861, &ChnStatusInfo::soundState},
};

constexpr int kStaleSeconds = 36;

// An absent key, a text or a bool counts as 0, which the alarm reports take as idle.
int jsonInt(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? int(v.toDouble()) : 0;
}

}  // namespace

void BvDevParamWrap::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

QDateTime BvDevParamWrap::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// The preview signal goes out for any channel number; the record and updateChAlaram need a channel
// that exists. The loss state is stored before updateChAlaram, so its receivers read the new
// value.
void BvDevParamWrap::updateAlarm(int ch, DevAlarmInfo &info)
{
    const DateTime t = toDateTime(info.reportTime);
    emit updatePreviewAlarmPic(qulonglong(ch), info.code, info.status, t);
    if (ch < 0 || ch >= m_chnStatus.size())
        return;
    if (info.code == 189 && !m_isNormalWireless)
        m_chnStatus[ch]->vlossState = uint8_t(info.status);
    emit updateChAlaram(qulonglong(ch), info.code, info.status, t);
}

void BvDevParamWrap::setAlarmStatus(const char *json)
{
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(QByteArray(json ? json : ""), &err);
    if (err.error == QJsonParseError::NoError) {
        const QJsonArray arr = doc.array();
        const int n = qMin(arr.size(), m_chnStatus.size());
        for (int ch = 0; ch < n; ++ch) {
            const QJsonObject o = arr.at(ch).toObject();
            // All fields taken from the report are stored before this channel's first signal, so
            // receivers don't find a record half old and half new.
            ChnStatusInfo *rec = m_chnStatus[ch];
            for (const AlarmKey &k : kAlarmKeys)
                rec->*(k.field) = uint8_t(jsonInt(o, k.key));
            rec->hddState = uint8_t(jsonInt(o, "hdd"));
            rec->recState = int8_t(jsonInt(o, "record"));
            rec->smartState = uint8_t(jsonInt(o, "smart"));
            // On a type 4 device a 2 in any of these four keys replaces the reported recording
            // state with 2.
            if (m_devType == 4 && (jsonInt(o, "io") == 2 || jsonInt(o, "motion") == 2 ||
                                   jsonInt(o, "pir") == 2 || jsonInt(o, "smart") == 2))
                rec->recState = 2;

            const QDateTime t = now();
            QMap<int, DevAlarmInfo> r = m_activeAlarms.value(ch);
            // An active key is signalled in every report, an idle one only while it is remembered:
            // motion values 1, 1, 0, 0 give start, start, end and nothing.
            for (const AlarmKey &k : kAlarmKeys) {
                const int v = jsonInt(o, k.key);
                if (v != 0) {
                    DevAlarmInfo info{k.code, k.code, 1, t, t};
                    updateAlarm(ch, info);
                    r[k.code] = info;
                } else if (r.contains(k.code)) {
                    DevAlarmInfo info{k.code, k.code, 0, t, t};
                    updateAlarm(ch, info);
                    r.remove(k.code);
                }
            }
            m_activeAlarms[ch] = r;
        }
    }
    if (!m_chnStatus.isEmpty() && m_chnStatus[0]->hddState == 2)
        emit hddAlarmDevice();
    emit updateChState(-1, 1);
}

// An unknown type leaves before any parsing. Events are handled in array order, and an end is
// passed on only for an alarm remembered on that channel. The range check of the channel is left
// to updateAlarm.
void BvDevParamWrap::devAlaramProcess(const QString &type, const char *json)
{
    int code = 0, kind = 0;
    if (type == QLatin1String("MsgMotionAlarm")) {
        code = 191;
        kind = 1;
    } else if (type == QLatin1String("MsgIOAlarm")) {
        code = 192;
        kind = 2;
    } else if (type == QLatin1String("MsgVLossAlarm")) {
        code = 189;
    } else if (type == QLatin1String("MsgVideoHideAlarm")) {
        code = 207;
    } else {
        return;
    }
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(QByteArray(json ? json : ""), &err);
    if (err.error != QJsonParseError::NoError)
        return;
    for (const QJsonValue &ev : doc.array()) {
        const QJsonObject e = ev.toObject();
        DevAlarmInfo info;
        info.code = code;
        info.kind = kind;
        info.reportTime = QDateTime::fromString(e.value(QLatin1String("AlarmTime")).toString(),
                                                QStringLiteral("MM-dd-yyyy HH:mm:ss"));
        // Two clocks meet here: reportTime is the device's, lastTime is this program's. Age is
        // measured on lastTime alone, so a device clock that is off doesn't end alarms early.
        info.lastTime = now();
        const int ch = jsonInt(e, "Channel");
        const int v = jsonInt(e, "Status");
        QMap<int, DevAlarmInfo> r = m_activeAlarms.value(ch);
        if (v != 0) {
            info.status = 1;
            updateAlarm(ch, info);
            // A repeat replaces the entry and its lastTime, which restarts the 36 seconds.
            r[code] = info;
        } else if (r.contains(code)) {
            info.status = 0;
            updateAlarm(ch, info);
            r.remove(code);
        }
        m_activeAlarms[ch] = r;
    }
}

void BvDevParamWrap::onAlarmTimer()
{
    const QDateTime t = now();
    // By channel keys, not iterators: a receiver of the end signals may feed a new report.
    const QList<int> channels = m_activeAlarms.keys();
    for (int ch : channels) {
        QMap<int, DevAlarmInfo> r = m_activeAlarms.value(ch);
        // r is a copy, so a receiver that changes m_activeAlarms during a signal doesn't
        // invalidate this iterator.
        for (auto it = r.begin(); it != r.end();) {
            // An alarm stamped 09:58:00 and received at 10:00:00 ends at the 10:00:36 tick: s is
            // 36 and the end is signalled as 09:58:36, still in the device's time.
            const qint64 s = it->lastTime.secsTo(t);
            if (s >= kStaleSeconds) {
                DevAlarmInfo info = it.value();
                info.status = 0;
                info.reportTime = info.reportTime.addSecs(s);
                updateAlarm(ch, info);
                // erase returns the following entry, so this branch must not advance the iterator
                // again.
                it = r.erase(it);
            } else {
                ++it;
            }
        }
        m_activeAlarms[ch] = r;
    }
}
