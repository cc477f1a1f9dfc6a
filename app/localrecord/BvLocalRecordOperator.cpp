#include "localrecord/BvLocalRecordOperator.h"

#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/LocalRecordSql.h"

#include "base/BvDelivery.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kStatusEvent = 1003;

void *userOf(quint64 channelId) { return reinterpret_cast<void *>(quintptr(channelId)); }


}  // namespace

// ---- strategies ---------------------------------------------------------------------------

void BvLocalRecordStrategyList::set(const QList<BvLocalRecordStrategy> &list)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list = list;
}

void BvLocalRecordStrategyList::put(const BvLocalRecordStrategy &s)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (BvLocalRecordStrategy &x : m_list)
        if (x.ID == s.ID) {
            x = s;
            return;
        }
    m_list.append(s);
}

void BvLocalRecordStrategyList::remove(quint64 id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_list.size(); ++i)
        if (m_list[i].ID == id) {
            m_list.removeAt(i);
            return;
        }
}

bool BvLocalRecordStrategyList::find(quint64 id, BvLocalRecordStrategy &out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const BvLocalRecordStrategy &x : m_list)
        if (x.ID == id) {
            out = x;
            return true;
        }
    return false;
}

QList<BvLocalRecordStrategy> BvLocalRecordStrategyList::all() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_list;
}

// ---- recorder -----------------------------------------------------------------------------

BvLocalRecordOperator::BvLocalRecordOperator(LocalRecDeviceSource *devices, BvLocalRecordStrategyList *strategies,
                                             QObject *parent)
    : QObject(parent), m_devices(devices), m_strategies(strategies), m_clock([] { return QDateTime::currentDateTime(); })
{
    m_selfId = BvDelivery::idOf(this);
}

BvLocalRecordOperator::~BvLocalRecordOperator()
{
    stopWorker();
    stopAll(false);
    runPending();
}

void BvLocalRecordOperator::setClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(clock);
}

void BvLocalRecordOperator::setRecordType(int type)
{
    post([this, type] { m_recordType = type; });
}

void BvLocalRecordOperator::setSwitchBytes(qint64 bytes)
{
    post([this, bytes] { m_switchBytes = bytes; });
}

void BvLocalRecordOperator::post(std::function<void()> job, bool passNow)
{
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        m_jobs.push_back(std::move(job));
        m_passNow = m_passNow || passNow;
    }
    m_workCv.notify_all();
}

void BvLocalRecordOperator::runJobsLocked()
{
    for (;;) {
        std::vector<std::function<void()>> jobs;
        {
            std::lock_guard<std::mutex> lock(m_workMutex);
            jobs.swap(m_jobs);
        }
        if (jobs.empty())
            return;
        for (auto &j : jobs)
            j();
    }
}

void BvLocalRecordOperator::updateView(const Entry &e)
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    View &v = m_view[e.ch.id];
    v.status = e.status;
    v.file = e.file;
    v.online = !e.file.isEmpty();
}

void BvLocalRecordOperator::report(Entry &e, int status)
{
    e.status = status;
    updateView(e);
    emit localRecordStatusChanegeReq(e.ch.id, status);
}

void BvLocalRecordOperator::setChannel(const LocalRecChannel &ch)
{
    post([this, ch] {
        auto it = m_channels.find(ch.id);
        if (it == m_channels.end()) {
            Entry e;
            e.ch = ch;
            m_channels.emplace(ch.id, e);
            updateView(m_channels[ch.id]);
            return;
        }
        Entry &e = it->second;
        const bool streamChanged = e.ch.devId != ch.devId || e.ch.no != ch.no;
        e.ch = ch;
        if (streamChanged) {
            endFile(e, nullptr);
            closeStream(e);
        }
    });
}

void BvLocalRecordOperator::removeChannel(quint64 channelId)
{
    post([this, channelId] {
        auto it = m_channels.find(channelId);
        if (it == m_channels.end())
            return;
        endFile(it->second, nullptr);
        closeStream(it->second);
        m_channels.erase(it);
        std::lock_guard<std::mutex> lock(m_viewMutex);
        m_view.erase(channelId);
    });
}

void BvLocalRecordOperator::startChannels(const QList<quint64> &ids)
{
    post([this, ids] {
        for (quint64 id : ids) {
            auto it = m_channels.find(id);
            if (it == m_channels.end())
                continue;
            it->second.ch.isStart = true;
            if (it->second.file.isEmpty())
                report(it->second, LocalRecStatus::Waiting);
        }
    });
}

void BvLocalRecordOperator::stopChannels(const QList<quint64> &ids, bool reportStatus)
{
    post([this, ids, reportStatus] {
        QList<RecFileInfo> batch;
        for (quint64 id : ids) {
            auto it = m_channels.find(id);
            if (it == m_channels.end())
                continue;
            it->second.ch.isStart = false;
            endFile(it->second, &batch);
            closeStream(it->second);
            if (reportStatus)
                report(it->second, LocalRecStatus::Stopped);
        }
        BvLocalRecordFileInfoTable::updateRecordFile(batch);
    });
}

void BvLocalRecordOperator::stopAll(bool reportStatus)
{
    post([this, reportStatus] {
        QList<RecFileInfo> batch;
        for (auto &kv : m_channels) {
            const bool had = kv.second.stream != nullptr;
            endFile(kv.second, &batch);
            closeStream(kv.second);
            if (reportStatus && had)
                report(kv.second, LocalRecStatus::Stopped);
        }
        BvLocalRecordFileInfoTable::updateRecordFile(batch);
    });
}

void BvLocalRecordOperator::setSaveDir(const QString &dir)
{
    {
        std::lock_guard<std::mutex> lock(m_viewMutex);
        m_saveDirView = dir;
    }
    post(
        [this, dir] {
            if (dir == m_saveDir)
                return;
            m_saveDir = dir;
            // Files end where they are; the pass that follows at once begins them in the new
            // directory, or reports that there is none. Channels stay switched on.
            QList<RecFileInfo> batch;
            for (auto &kv : m_channels) {
                Entry &e = kv.second;
                if (e.file.isEmpty())
                    continue;
                endFile(e, &batch);
                report(e, dir.isEmpty() ? LocalRecStatus::NoSaveDir : LocalRecStatus::Stopped);
            }
            BvLocalRecordFileInfoTable::updateRecordFile(batch);
        },
        true);
}

QString BvLocalRecordOperator::saveDir() const
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    return m_saveDirView;
}

QStringList BvLocalRecordOperator::openFiles() const
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    QStringList files;
    for (const auto &kv : m_view)
        if (!kv.second.file.isEmpty())
            files << kv.second.file;
    return files;
}

bool BvLocalRecordOperator::isRecord() const { return !openFiles().isEmpty(); }

int BvLocalRecordOperator::status(quint64 channelId) const
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    auto it = m_view.find(channelId);
    return it == m_view.end() ? -1 : it->second.status;
}

QString BvLocalRecordOperator::currentFile(quint64 channelId) const
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    auto it = m_view.find(channelId);
    return it == m_view.end() ? QString() : it->second.file;
}

void BvLocalRecordOperator::runPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    runJobsLocked();
}

void BvLocalRecordOperator::RecordScheManger()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    runJobsLocked();
    const QDateTime now = m_clock();
    for (auto &kv : m_channels) {
        Entry &e = kv.second;
        if (m_devices->isRelay(e.ch.devId)) {
            report(e, LocalRecStatus::Relay);
            continue;
        }
        if (m_devices->isWireless(e.ch.devId)) {
            report(e, LocalRecStatus::Wireless);
            continue;
        }
        if (e.ch.isStart) {
            BvLocalRecordStrategy s;
            const bool wanted = m_strategies->find(e.ch.strategyId, s) && s.wantsRecording(now);
            if (!wanted) {
                endFile(e, nullptr);
                closeStream(e);
                report(e, LocalRecStatus::OutOfSchedule);
            } else {
                startRecord(e, now);
            }
        }
        switchRecordFileForChannel(e, now);
    }
}

void BvLocalRecordOperator::startRecord(Entry &e, const QDateTime &now)
{
    devBase *dev = m_devices->device(e.ch.devId);
    if (!dev || m_devices->chState(e.ch.devId, e.ch.no) != 2) {
        // Offline, or the device logged out: whatever was written is kept and indexed.
        endFile(e, nullptr);
        closeStream(e);
        report(e, LocalRecStatus::Offline);
        return;
    }
    if (e.stream && e.dev != dev) {
        endFile(e, nullptr);
        closeStream(e);
    }
    if (!e.stream) {
        BvLocalRecordStrategy s;
        m_strategies->find(e.ch.strategyId, s);
        const QByteArray json = QJsonDocument(QJsonObject{
                                                  {QStringLiteral("channel"), e.ch.no},
                                                  {QStringLiteral("stream type"),
                                                   s.LocalRecordStreamType != 0 ? QStringLiteral("sub stream") : QStringLiteral("main stream")},
                                                  {QStringLiteral("auto connect"), m_devices->autoConnect(e.ch.devId, e.ch.no)},
                                              })
                                    .toJson(QJsonDocument::Compact);
        _Stream_Params_ p;
        p.ownerId = m_selfId;
        p.user = userOf(e.ch.id);
        p.json = json.constData();
        e.stream = dev->startPreview(p);
        if (!e.stream) {
            report(e, LocalRecStatus::NoStream);
            return;
        }
        e.dev = dev;
    }
    if (e.file.isEmpty())
        record(e, now);
}

bool BvLocalRecordOperator::record(Entry &e, const QDateTime &now)
{
    if (!e.stream || !e.file.isEmpty())
        return false;
    if (m_saveDir.isEmpty()) {
        report(e, LocalRecStatus::NoSaveDir);
        return false;
    }
    const QString name = getFileName(e.ch, now, m_saveDir);
    if (name.isEmpty()) {
        report(e, LocalRecStatus::NoFileName);
        return false;
    }
    // The row first: a file without a row would never be found, measured or deleted.
    BvLocalRecordFileInfo row;
    row.GroupDevId = e.ch.devId;
    row.ChannelId = e.ch.id;
    row.filePath = name;
    row.SaveStartTime = now;
    row.Factory = e.ch.vendor;
    if (!BvLocalRecordFileInfoTable::addRecordFile(row)) {
        report(e, LocalRecStatus::NoFileName);
        return false;
    }
    // No split by the play library: the recorder switches files itself, each with its row.
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("file name"), name},
                                                      {QStringLiteral("max single file size"), 0}})
                                .toJson(QJsonDocument::Indented);
    const int r = e.dev->startRecord(e.stream, json.constData());
    if (r != 0) {
        BvLocalRecordFileInfoTable::delRecordFile(row);
        QFileInfo fi(name);
        if (fi.exists() && fi.size() == 0)
            QFile::remove(name);
        return false;
    }
    e.file = name;
    e.fileStart = now;
    e.rowId = row.ID;
    report(e, LocalRecStatus::Recording);
    return true;
}

void BvLocalRecordOperator::endFile(Entry &e, QList<RecFileInfo> *batch)
{
    if (e.file.isEmpty())
        return;
    BvRecordParam times;
    if (e.stream && deviceAlive(e))
        e.dev->stopRecordEx(e.stream, times);
    RecFileInfo info;
    info.tableName = BvLocalRecordFileInfoTable::getTableName(e.file);
    info.ID = e.rowId;
    info.SaveTime = m_clock();
    info.StartTime = BvLocalRecordFileInfoTable::fromFrameTime(times.startTime);
    info.EndTime = BvLocalRecordFileInfoTable::fromFrameTime(times.endTime);
    // Times 0 are never stored: the file is measured; one that cannot be is left for the repair.
    if (!info.StartTime.isValid() || !info.EndTime.isValid()) {
        if (!localrec::measureFile(e.ch.vendor, e.file, info.StartTime, info.EndTime))
            info.StartTime = info.EndTime = QDateTime();
    }
    if (batch)
        batch->append(info);
    else
        BvLocalRecordFileInfoTable::updateRecordFile(info);
    e.file.clear();
    e.rowId = 0;
    e.fileStart = QDateTime();
    updateView(e);
}

bool BvLocalRecordOperator::deviceAlive(const Entry &e)
{
    // A device object the stream was opened on may have gone with a logout: only a registered
    // one, or the one the device list still gives for the channel, is called.
    return e.dev && (devBase::isDevExist(e.dev) || m_devices->device(e.ch.devId) == e.dev);
}

void BvLocalRecordOperator::closeStream(Entry &e)
{
    if (e.stream && deviceAlive(e))
        e.dev->stopPreview(e.stream);
    e.stream = nullptr;
    e.dev = nullptr;
}

void BvLocalRecordOperator::switchRecordFileForChannel(Entry &e, const QDateTime &now)
{
    if (!e.stream || e.file.isEmpty())
        return;
    bool due = e.fileStart.date() != now.date();
    if (!due) {
        BvLocalRecordStrategy s;
        if (m_strategies->find(e.ch.strategyId, s))
            due = e.fileStart.secsTo(now) / 60 >= s.switchFileTime;
        due = due || QFileInfo(e.file).size() >= m_switchBytes;
    }
    if (!due)
        return;
    endFile(e, nullptr);
    record(e, now);
}

void BvLocalRecordOperator::onStreamFailed(quint64 channelId)
{
    auto it = m_channels.find(channelId);
    if (it == m_channels.end())
        return;
    // The file cannot be written: it ends now with what it holds; the next pass begins another.
    endFile(it->second, nullptr);
    report(it->second, LocalRecStatus::NoFileName);
}

void BvLocalRecordOperator::customEvent(QEvent *event)
{
    if (int(event->type()) != kStatusEvent)
        return;
    auto *ev = static_cast<QDevDataEvent *>(event);
    const quint64 channelId = quint64(quintptr(ev->m_user));
    if (!ev->m_data)
        return;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(ev->m_data)).object();
    const QString status = o.value(QStringLiteral("status")).toString();
    if (status.isEmpty() || channelId == 0)
        return;
    qDebug() << "recode status:" << status;
    if (status == QLatin1String("file create failed") || status == QLatin1String("file write failed")) {
        post([this, channelId] { onStreamFailed(channelId); });
    } else if (status == QLatin1String("network frame arrieved")) {
        post([this, channelId] {
            auto it = m_channels.find(channelId);
            if (it != m_channels.end() && !it->second.file.isEmpty() && it->second.status != LocalRecStatus::Recording)
                report(it->second, LocalRecStatus::Recording);
        });
    }
}

QString BvLocalRecordOperator::getFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const
{
    if (saveDir.isEmpty())
        return {};
    QString path = saveDir;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += time.toString(QStringLiteral("yyyyMMdd"));
    if (!QDir().mkpath(path))
        return {};
    path += QLatin1Char('/');
    QString base = QString::number(ch.id) + QLatin1Char('_') + ch.name;
    for (QChar c : {QChar('/'), QChar(':'), QChar('\\'), QChar('*'), QChar('<'), QChar('>'), QChar('|'), QChar('"'), QChar('\n')})
        base.replace(c, QLatin1Char('_'));
    path += base + QLatin1Char('_') + time.toString(QStringLiteral("yyyyMMddhhmmss"));
    if (ch.vendor == 1)
        path += QStringLiteral("_hik");
    else if (ch.vendor == 2)
        path += QStringLiteral("_dh");
    switch (m_recordType) {
    case 0: return path + QStringLiteral(".bf");
    case 1: return path + QStringLiteral(".avi");
    case 2: return path + QStringLiteral(".mp4");
    default: return {};
    }
}

void BvLocalRecordOperator::markRepairDone()
{
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        m_repairDone = true;
    }
    m_workCv.notify_all();
}

void BvLocalRecordOperator::RecordScheRun(int intervalMs)
{
    if (m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        m_stopWork = false;
    }
    m_thread = std::thread([this, intervalMs] { workerLoop(intervalMs); });
}

void BvLocalRecordOperator::stopWorker()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        m_stopWork = true;
    }
    m_workCv.notify_all();
    m_thread.join();
}

void BvLocalRecordOperator::workerLoop(int intervalMs)
{
    std::unique_lock<std::mutex> lock(m_workMutex);
    m_workCv.wait(lock, [this] { return m_stopWork || m_repairDone; });
    auto next = std::chrono::steady_clock::now();
    while (!m_stopWork) {
        const bool passDue = std::chrono::steady_clock::now() >= next || m_passNow;
        m_passNow = false;
        lock.unlock();
        if (passDue) {
            RecordScheManger();
            next = std::chrono::steady_clock::now() + std::chrono::milliseconds(intervalMs);
        } else {
            std::lock_guard<std::mutex> work(m_mutex);
            runJobsLocked();
        }
        lock.lock();
        m_workCv.wait_until(lock, next, [this] { return m_stopWork || !m_jobs.empty() || m_passNow; });
    }
}
