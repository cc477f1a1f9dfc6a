#include "localrecord/alarmDownloadRec.h"
#include "base/DeviceJson.h"

#include "localrecord/FileSearch.h"

#include "comm/BvDevParamWrap.h"
#include "database/BvLocalManualRecordFileInfoTable.h"
#include "devices/DeviceIteminfo.h"
#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "model/bvChannelData.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "settings/BvAppSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char kDownloadTimeForm[] = "yyyy-MM-dd hh:mm:ss";
}

alarmDownloadRec::alarmDownloadRec(std::function<devBase *(quint64)> devices, QObject *parent)
    : QObject(parent), m_devices(std::move(devices))
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &alarmDownloadRec::next);
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] { finish(false); });
}

alarmDownloadRec::~alarmDownloadRec() { stopDownload(); }

void alarmDownloadRec::setFileName(std::function<QString(const bvChannelData *, const QDateTime &)> name)
{
    m_fileName = std::move(name);
}

bool alarmDownloadRec::deviceRecords(const bvChannelData *channel)
{
    const DeviceIteminfo *dev = channel ? channel->getDevice() : nullptr;
    const BvDevParamWrap *caps = dev ? dev->paramWrap() : nullptr;
    return caps && caps->getRecordState(int(channel->m_chNo)) > 0;
}

QList<QPair<QDateTime, QDateTime>> alarmDownloadRec::windowsOf(quint64 channelId) const
{
    QList<QPair<QDateTime, QDateTime>> out;
    for (const Request &r : m_queue)
        if (r.channelId == channelId)
            out.append({r.begin, r.end});
    return out;
}

void alarmDownloadRec::startDownload(const bvChannelData *channel, const QDateTime &begin, const QDateTime &end,
                                     quint64 entryId, int alarmKind)
{
    if (!channel || !begin.isValid() || !end.isValid() || end < begin)
        return;
    // A flood of ends of one channel makes one request: overlapping windows merge.
    for (Request &r : m_queue)
        if (r.channelId == channel->m_id && begin <= r.end && end >= r.begin) {
            r.begin = qMin(r.begin, begin);
            r.end = qMax(r.end, end);
            r.entries.append(entryId);
            return;
        }
    Request r;
    r.channelId = channel->m_id;
    r.deviceId = channel->m_deviceID;
    r.channelNo = int(channel->m_chNo);
    r.factory = channel->getDevice() ? channel->getDevice()->FactoryType : 0;
    r.kind = alarmKind;
    r.begin = begin;
    r.end = end;
    r.file = m_fileName ? m_fileName(channel, begin) : QString();
    r.entries.append(entryId);
    if (r.file.isEmpty()) {
        emit downloadResult(entryId, QString(), false);
        return;
    }
    m_queue.push_back(r);
    next();
}

void alarmDownloadRec::next()
{
    if (m_run) {
        return;
    }
    if (m_queue.empty()) {
        m_poll.stop();
        return;
    }
    // The first request whose device is logged in; the others keep their places.
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        devBase *dev = m_devices ? m_devices(it->deviceId) : nullptr;
        if (!dev)
            continue;
        auto run = std::make_unique<Running>();
        run->request = *it;
        m_queue.erase(it);
        run->dev = dev;
        run->token = ++m_nextToken;
        const Request &r = run->request;
        const QJsonObject search{{"channel", r.channelNo},
                                 {"record type", double(0xFFFFFFFFu)},
                                 {"stream type", QStringLiteral("main stream")},
                                 {"begin time", r.begin.toString(QLatin1String(kDownloadTimeForm))},
                                 {"end time", r.end.toString(QLatin1String(kDownloadTimeForm))}};
        const QByteArray json = QJsonDocument(search).toJson(QJsonDocument::Compact);
        _Record_Params_ p;
        p.owner = this;
        p.user = reinterpret_cast<void *>(run->token);
        p.json = json.constData();
        run->search = dev->searchRecordByDay(p);
        m_run = std::move(run);
        m_poll.stop();
        if (!m_run->search) {
            finish(false);
            return;
        }
        m_silence.start(m_silenceMs);
        return;
    }
    // Every queued device is logged out: look again shortly.
    if (!m_poll.isActive())
        m_poll.start();
}

void alarmDownloadRec::beginDownload()
{
    Running &run = *m_run;
    run.dev->stopRecordSearch(run.search);
    run.search = nullptr;
    if (!run.found) {
        finish(false);  // the device has nothing of the window
        return;
    }
    const Request &r = run.request;
    const QString part = FileSearch::partFileName(r.file);
    QFile::remove(part);
    const BvAppSettings *s = BvAppSettings::instance();
    const QJsonObject request{{"max single file size", double(s ? s->recordFileMaxSizeMb() : 512)},
                              {"file name", part},
                              {"end time", r.end.toString(QLatin1String(kDownloadTimeForm))},
                              {"begin time", r.begin.toString(QLatin1String(kDownloadTimeForm))},
                              {"streamtype", 0},
                              {"type", -1},
                              {"index", run.index},
                              {"channel", r.channelNo}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ p;
    p.owner = this;
    p.user = reinterpret_cast<void *>(run.token);
    p.json = json.constData();
    run.handle = run.dev->startDownloadByTime(p);
    if (!run.handle)
        finish(false);
    else
        m_silence.start(m_silenceMs);
}

void alarmDownloadRec::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type != DevEvent::DownloadByTime && type != DevEvent::RecordByDay)
        return;
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    if (!e || !m_run || e->m_user != reinterpret_cast<void *>(m_run->token))
        return;  // a late event of a download that has gone
    if (type == DevEvent::RecordByDay) {
        if (!m_run->search)
            return;
        m_silence.start(m_silenceMs);
        // The search's texts, a null text last.
        if (e->m_data && e->m_data[0]) {
            // The download names the first record the window found.
            const QJsonObject rec = DeviceJson::objectOf(e->m_data, e->m_len > 0 ? e->m_len : DeviceJson::kMaxTextBytes);
            if (!m_run->found && rec.contains(QLatin1String("index"))) {
                m_run->found = true;
                m_run->index = rec.value(QLatin1String("index")).toDouble();
            }
            return;
        }
        beginDownload();
        return;
    }
    if (!e->m_data)
        return;
    const QJsonObject o = DeviceJson::objectOf(e->m_data, e->m_len > 0 ? e->m_len : DeviceJson::kMaxTextBytes);
    const QString status = o.value(QLatin1String("status")).toString();
    if (status.isEmpty())
        return;
    m_silence.start(m_silenceMs);
    if (status == QLatin1String("download percent") || status == QLatin1String("download ok")
        || BvSessionStatus::downloadUnderWay(status.toLatin1().constData()))
        return;
    // The session ends with its close (or the stream's end); anything else before that fails.
    finish(status == QLatin1String("file net end") || status == QLatin1String("download close"));
}

void alarmDownloadRec::finish(bool ok)
{
    m_silence.stop();
    if (!m_run)
        return;
    std::unique_ptr<Running> run = std::move(m_run);
    if (run->dev && devBase::isDevExist(run->dev)) {
        if (run->search)
            run->dev->stopRecordSearch(run->search);
        if (run->handle)
            run->dev->stopDownload(run->handle);
    }
    const Request &r = run->request;
    const QString part = FileSearch::partFileName(r.file);
    bool placed = false;
    BvLocalRecordFileInfo row;
    if (ok && QFileInfo(part).size() > 0) {
        QFile::remove(r.file);
        placed = QFile::rename(part, r.file);
    }
    if (placed) {
        // The row's times are the file's own.
        char buffer[512] = {0};
        QDateTime first, last;
        if (devBase::getLocalPlayTime(0, r.file.toUtf8().constData(), buffer, int(sizeof buffer)) == 0) {
            const QJsonObject t = DeviceJson::objectOf(buffer, int(sizeof buffer));
            first = QDateTime::fromString(t.value(QLatin1String("begin time")).toString(), QLatin1String(kDownloadTimeForm));
            last = QDateTime::fromString(t.value(QLatin1String("end time")).toString(), QLatin1String(kDownloadTimeForm));
        }
        row.GroupDevId = r.deviceId;
        row.ChannelId = r.channelId;
        row.filePath = r.file;
        row.StartTime = first.isValid() ? first : r.begin;
        row.EndTime = last.isValid() ? last : r.end;
        row.Factory = r.factory;
        row.AlarmType = r.kind;
        BvLocalAlarmRecordFileInfoTable::postAddRecordFile(row);
        // As a recording of the channel's own: the channel now has recordings outside any
        // schedule (the hook local recording installs for its clips and alarm recordings).
        if (r.channelId != 0 && BvLocalManualRecordFileInfoTable::recordStored())
            BvLocalManualRecordFileInfoTable::recordStored()(r.channelId);
    } else {
        QFile::remove(part);
    }
    for (quint64 entry : r.entries)
        emit downloadResult(entry, placed ? r.file : QString(), placed);
    next();
}

void alarmDownloadRec::forget(const std::function<bool(const Request &)> &match, bool stopSession)
{
    if (m_run && match(m_run->request)) {
        std::unique_ptr<Running> run = std::move(m_run);
        m_silence.stop();
        if (stopSession && run->dev && devBase::isDevExist(run->dev)) {
            if (run->search)
                run->dev->stopRecordSearch(run->search);
            if (run->handle)
                run->dev->stopDownload(run->handle);
        }
        QFile::remove(FileSearch::partFileName(run->request.file));
    }
    for (auto it = m_queue.begin(); it != m_queue.end();)
        it = match(*it) ? m_queue.erase(it) : std::next(it);
    next();
}

void alarmDownloadRec::StopAlarmRecordForDelDev(quint64 deviceId)
{
    forget([deviceId](const Request &r) { return r.deviceId == deviceId; }, true);
}

void alarmDownloadRec::StopAlarmRecordForDelChannel(quint64 channelId)
{
    forget([channelId](const Request &r) { return r.channelId == channelId; }, true);
}

void alarmDownloadRec::StopAlarmRecordForLogout(quint64 deviceId)
{
    // The logout ends the device's sessions; its queued requests wait for the next login.
    if (m_run && m_run->request.deviceId == deviceId) {
        Request r = m_run->request;
        m_run.reset();
        m_silence.stop();
        QFile::remove(FileSearch::partFileName(r.file));
        m_queue.push_front(r);
    }
    next();
}

void alarmDownloadRec::stopDownload()
{
    m_queue.clear();
    if (m_run) {
        std::unique_ptr<Running> run = std::move(m_run);
        if (run->dev && devBase::isDevExist(run->dev)) {
            if (run->search)
                run->dev->stopRecordSearch(run->search);
            if (run->handle)
                run->dev->stopDownload(run->handle);
        }
        QFile::remove(FileSearch::partFileName(run->request.file));
    }
    m_poll.stop();
    m_silence.stop();
}
