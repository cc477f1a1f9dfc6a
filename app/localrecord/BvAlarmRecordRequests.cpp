#include "localrecord/BvAlarmRecordRequests.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "model/bvChannelData.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QTimer>

QDateTime BvAlarmRecordRequests::parseDeviceTime(const QJsonObject &data)
{
    const QString format = data.value(QLatin1String("date_format")).toString();
    QString pattern = QStringLiteral("MM/dd/yyyy");
    if (format == QLatin1String("YYYY-MM-DD"))
        pattern = QStringLiteral("yyyy-MM-dd");
    else if (format == QLatin1String("DD/MM/YYYY"))
        pattern = QStringLiteral("dd/MM/yyyy");
    const QDate date = QDate::fromString(data.value(QLatin1String("date")).toString(), pattern);
    const QTime time = QTime::fromString(data.value(QLatin1String("time")).toString(), QStringLiteral("hh:mm:ss"));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

void BvAlarmRecordRequests::askHttpDeviceTime(DeviceIteminfo *dev, TimeAnswer answer)
{
    if (!dev || dev->m_IsHttps == 2 || !dev->http())
        return;
    static qint64 s_requests = 0;
    const qint64 request = (qint64(1) << 40) + ++s_requests;  // names this requester's answer, apart from others' params
    auto *waiting = new QObject(dev);
    QTimer::singleShot(25000, waiting, [waiting] { waiting->deleteLater(); });
    QObject::connect(dev->http(), &httpObj::httpRespWithParam, waiting,
                     [waiting, request, answer](int, QJsonObject reply, int result, qint64 param) {
                         if (param != request)
                             return;
                         waiting->deleteLater();
                         if (result == 0 && reply.value(QLatin1String("result")).toString() == QLatin1String("success"))
                             answer(parseDeviceTime(reply.value(QLatin1String("data")).toObject()));
                     });
    dev->http()->postAPIwithParam(QStringLiteral("/API/SystemConfig/DateTime/Get"),
                                  QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}}, 0, request, 20,
                                  dev->m_IsHttps);
}

BvAlarmRecordRequests::BvAlarmRecordRequests(BvLocalRecordOperator *recorder, QObject *parent)
    : QObject(parent), m_recorder(recorder), m_recordMs(BvLocalRecordOperator::kAlarmRecordMs)
{
    if (!recorder)
        return;
    // The recorder reports from its disk worker.
    connect(recorder, &BvLocalRecordOperator::alarmRecordBegun, this, &BvAlarmRecordRequests::onBegun,
            Qt::QueuedConnection);
    connect(
        recorder, &BvLocalRecordOperator::alarmRecordEnded, this,
        [this](quint64 channelId, const QString &file, quint64 rowId, bool) { onEnded(channelId, file, rowId); },
        Qt::QueuedConnection);
    connect(recorder, &BvLocalRecordOperator::alarmRecordRefused, this, &BvAlarmRecordRequests::onRefused,
            Qt::QueuedConnection);
}

void BvAlarmRecordRequests::onRefused(quint64 channelId, bool diskFull)
{
    auto it = m_recs.find(channelId);
    if (it == m_recs.end())
        return;
    for (Rec &r : it->second) {
        if (r.begun || r.refused)
            continue;
        r.refused = true;
        r.noRoom = diskFull;
        // Stopped for want of room: the words of the full disk, not a failure of the start.
        Msg() << LoadStringFromID(diskFull ? 1125 : 7);
        return;
    }
}

void BvAlarmRecordRequests::record(const bvChannelData *ch, int kind, quint64 entryId)
{
    if (!ch)
        return;
    if (!m_recorder) {
        emit recordResult(entryId, QString(), false);
        return;
    }
    std::deque<Rec> &recs = m_recs[ch->m_id];
    if (!recs.empty() && m_recorder->isAlarmRecording(ch->m_id)) {
        // A later start joins the running file; it still ends 30005 ms after the first.
        Rec &current = recs.back();
        if (current.begun) {
            current.given << entryId;
            emit recordResult(entryId, current.file, true);
        } else
            current.waiting << entryId;
        return;
    }
    const DeviceIteminfo *dev = ch->getDevice();
    LocalRecChannel c;
    c.id = ch->m_id;
    c.devId = ch->m_deviceID;
    c.no = int(ch->m_chNo);
    c.name = ch->itemName();
    c.vendor = dev ? dev->FactoryType : 0;
    c.devName = dev ? dev->Name : QString();
    c.streamType = ch->m_streamType;
    Rec r;
    r.deviceId = ch->m_deviceID;
    r.waiting << entryId;
    recs.push_back(r);
    m_recorder->startAlarmRecord(c, kind, m_recordMs);
}

void BvAlarmRecordRequests::onBegun(quint64 channelId, const QString &file, quint64 rowId)
{
    auto it = m_recs.find(channelId);
    if (it == m_recs.end())
        return;
    for (Rec &r : it->second) {
        if (r.begun)
            continue;
        r.begun = true;
        r.file = file;
        r.rowId = rowId;
        const QList<quint64> waiting = r.waiting;
        r.waiting.clear();
        r.given << waiting;
        askDeviceTime(r.deviceId, file, rowId, true);
        for (quint64 entry : waiting)
            emit recordResult(entry, file, true);
        return;
    }
}

void BvAlarmRecordRequests::onEnded(quint64 channelId, const QString &file, quint64 rowId)
{
    auto it = m_recs.find(channelId);
    if (it == m_recs.end() || it->second.empty())
        return;
    // Begins and ends come in the recorder's order: this is the oldest recording of the channel.
    const Rec r = it->second.front();
    it->second.pop_front();
    if (it->second.empty())
        m_recs.erase(it);
    for (quint64 entry : r.waiting) {
        if (r.refused)
            emit recordLost(entry, r.noRoom);
        else
            emit recordResult(entry, QString(), false);
    }
    if (file.isEmpty()) {
        // The rows that name the removed file must not offer it.
        for (quint64 entry : r.given)
            emit recordLost(entry, false);
        return;
    }
    // The recorder wrote the file's own frame times; a start the device's clock gave stays.
    const QString table = BvLocalAlarmRecordFileInfoTable::getTableName(file);
    const auto start = m_deviceStarts.find(file);
    if (start != m_deviceStarts.end()) {
        BvLocalAlarmRecordFileInfoTable::postUpdateTimes(table, rowId, start.value(), QDateTime());
        m_deviceStarts.erase(start);
    }
    askDeviceTime(r.deviceId, file, rowId, false);
    emit recordEnded(channelId, file);
}

void BvAlarmRecordRequests::askDeviceTime(quint64 deviceId, const QString &file, quint64 rowId, bool atStart)
{
    if (!m_deviceTime || rowId == 0)
        return;
    // The answer names the row by value: the recording may have ended, or this object gone.
    QPointer<BvAlarmRecordRequests> self(this);
    m_deviceTime(deviceId, [self, file, rowId, atStart](const QDateTime &t) {
        if (!t.isValid())
            return;
        BvLocalAlarmRecordFileInfoTable::postUpdateTimes(BvLocalAlarmRecordFileInfoTable::getTableName(file), rowId,
                                                         atStart ? t : QDateTime(), atStart ? QDateTime() : t);
        if (!atStart || !self)
            return;
        for (const auto &kv : self->m_recs)
            for (const Rec &r : kv.second)
                if (r.file == file) {
                    self->m_deviceStarts.insert(file, t);  // the file's end keeps it
                    return;
                }
    });
}

void BvAlarmRecordRequests::stopChannel(quint64 channelId)
{
    if (m_recorder && m_recs.count(channelId))
        m_recorder->stopAlarmRecord(channelId);
}

void BvAlarmRecordRequests::stopDevice(quint64 deviceId)
{
    if (m_recorder)
        m_recorder->stopDeviceAlarmRecords(deviceId);
}

bool BvAlarmRecordRequests::isRecording(quint64 channelId) const
{
    const auto it = m_recs.find(channelId);
    return it != m_recs.end() && !it->second.empty();
}

QString BvAlarmRecordRequests::currentFile(quint64 channelId) const
{
    const auto it = m_recs.find(channelId);
    return it == m_recs.end() || it->second.empty() ? QString() : it->second.back().file;
}

int BvAlarmRecordRequests::recordingCount() const
{
    int n = 0;
    for (const auto &kv : m_recs)
        for (const Rec &r : kv.second)
            n += r.begun ? 1 : 0;
    return n;
}
