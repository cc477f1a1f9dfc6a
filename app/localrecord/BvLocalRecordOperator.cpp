#include "localrecord/BvLocalRecordOperator.h"
#include "base/DeviceJson.h"

#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "localrecord/FileSearch.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/LocalRecordSql.h"

#include "base/BvDelivery.h"
#include "base/bvDiskWorkThreadWrap.h"
#include "sdkwrapper/DevParams.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <atomic>

#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kStatusEvent = 1003;

// The status events of a session carry its channel; those of alarm sessions have the top bit.
constexpr quint64 kAlarmUser = quint64(1) << 63;
void *userOf(quint64 channelId) { return reinterpret_cast<void *>(quintptr(channelId)); }


}  // namespace

// ---- recorder -----------------------------------------------------------------------------

BvLocalRecordOperator::BvLocalRecordOperator(LocalRecDeviceSource *devices, localrecordscheduleModelMng *strategies,
                                             QObject *parent)
    : QObject(parent), m_devices(devices), m_strategies(strategies), m_clock([] { return QDateTime::currentDateTime(); })
{
    m_selfId = BvDelivery::idOf(this);
    qRegisterMetaType<LocalRecChannel>("LocalRecChannel");
    m_files.setClock(m_clock);
    m_pRecordThreadWrap = new bvDiskWorkThreadWrap(this);
}

BvLocalRecordOperator::~BvLocalRecordOperator()
{
    stopWorker();
    stopAll(false);
    runPending();
}

BvLocalRecordOperator *BvLocalRecordOperator::getLocalRecOperator()
{
    BvLocalRecordService *service = BvLocalRecordService::instance();
    return service ? service->recorder() : nullptr;
}

void BvLocalRecordOperator::setClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(clock);
    m_files.setClock(m_clock);
}

void BvLocalRecordOperator::setRecordType(int type)
{
    // The edition is read here, on the caller's thread; the worker only takes the values. The
    // private format's files (the same writer either way) are ".tf" in that edition.
    const BvAppSettings *s = BvAppSettings::instance();
    const bool tfEdition = s && s->isEdition(EditionFlag::kTarvo);
    post([this, type, tfEdition] {
        m_recordType = type;
        m_tfEdition = tfEdition;
    });
}

void BvLocalRecordOperator::setRecordFormatSource(std::function<int()> source)
{
    post([this, source] { m_recordFormat = source; });
}

void BvLocalRecordOperator::setSwitchBytes(qint64 bytes)
{
    post([this, bytes] { m_switchBytes = bytes; });
}

void BvLocalRecordOperator::post(std::function<void()> job, bool passNow)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        m_jobs.push_back(std::move(job));
        m_passNow = m_passNow || passNow;
        wake = !m_wakePosted;
        m_wakePosted = true;
    }
    // One drain job at a time is enough: it takes every command posted until it runs. Posted
    // from any thread but the worker's own (queued there; a job of the worker posts nothing).
    // With the worker not running the commands wait for the next direct pass or its start.
    if (wake)
        m_pRecordThreadWrap->postWork([this] { workerJob(false); });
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

BvLocalRecordOperator::StreamEntry *BvLocalRecordOperator::streamOf(quint64 channelId)
{
    auto it = chIdsMap.find(channelId);
    return it == chIdsMap.end() ? nullptr : &it->second;
}

BvLocalRecordOperator::FileEntry *BvLocalRecordOperator::fileOf(quint64 channelId)
{
    auto it = chFileMap.find(channelId);
    return it == chFileMap.end() ? nullptr : &it->second;
}

void BvLocalRecordOperator::updateView(const Entry &e)
{
    const auto f = chFileMap.find(e.ch.id);
    std::lock_guard<std::mutex> lock(m_viewMutex);
    View &v = m_view[e.ch.id];
    v.status = e.status;
    v.file.clear();
    v.closing.clear();
    if (f != chFileMap.end()) {
        v.file = f->second.fileName;
        for (const Closing &c : f->second.closing)
            v.closing << c.file;
    }
    v.online = !v.file.isEmpty();
    v.on = e.ch.isStart;
    v.devId = e.ch.devId;
    v.no = e.ch.no;
    v.strategyId = e.ch.strategyId;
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
        if (streamChanged)
            stopRecord(e, LocalRecStatus::Stopped, true, false);
        updateView(e);
    });
}

void BvLocalRecordOperator::InsertNewRow(const LocalRecChannel &ch, int status)
{
    bool known;
    {
        std::lock_guard<std::mutex> lock(m_viewMutex);
        known = m_view.count(ch.id) != 0;
        if (!known)
            m_view[ch.id].status = status;
    }
    if (!known) {
        post([this, ch, status] {
            if (m_channels.count(ch.id))
                return;
            Entry e;
            e.ch = ch;
            e.status = status;
            m_channels.emplace(ch.id, e);
            updateView(m_channels[ch.id]);
        });
        emit localRecordStatusChanegeReq(ch.id, status);
    }
    emit InsertChannelInfo(ch);
}

void BvLocalRecordOperator::stopRecordForDelChannel(quint64 channelId)
{
    {
        // Forgotten at once: a channel added again before the worker runs this must be added,
        // not taken for the one about to go.
        std::lock_guard<std::mutex> lock(m_viewMutex);
        m_view.erase(channelId);
    }
    post([this, channelId] {
        auto it = m_channels.find(channelId);
        if (it == m_channels.end())
            return;
        stopRecord(it->second, LocalRecStatus::Stopped, true, false);
        m_channels.erase(it);
        std::lock_guard<std::mutex> lock(m_viewMutex);
        m_view.erase(channelId);
    });
}

void BvLocalRecordOperator::recvDevLogout(quint64 devId)
{
    post([this, devId] {
        for (auto &kv : m_channels)
            if (kv.second.ch.devId == devId && streamOf(kv.first))
                stopRecord(kv.second, LocalRecStatus::Offline, false, false);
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
            if (!fileOf(id))
                report(it->second, LocalRecStatus::Waiting);
        }
    });
}

void BvLocalRecordOperator::stopChannels(const QList<quint64> &ids, bool reportStatus)
{
    post([this, ids, reportStatus] {
        std::vector<Entry *> entries;
        for (quint64 id : ids) {
            auto it = m_channels.find(id);
            if (it != m_channels.end())
                entries.push_back(&it->second);
        }
        stopRecordingsTogether(entries);
        for (Entry *e : entries) {
            e->ch.isStart = false;
            stopRecord(*e, LocalRecStatus::Stopped, !reportStatus, true);
            updateView(*e);
        }
        m_stoppedTimes.clear();
        m_files.saveStopFile();
        emit channelsStopped(ids);
    });
}

void BvLocalRecordOperator::stopAll(bool reportStatus)
{
    post([this, reportStatus] {
        std::vector<Entry *> entries;
        for (auto &kv : m_channels)
            entries.push_back(&kv.second);
        stopRecordingsTogether(entries);
        for (auto &kv : m_channels) {
            const bool had = streamOf(kv.first) != nullptr;
            stopRecord(kv.second, LocalRecStatus::Stopped, !(reportStatus && had), true);
        }
        m_stoppedTimes.clear();
        m_files.saveStopFile();
        while (!m_alarms.empty())
            endAlarm(m_alarms.begin()->first, 0);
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
            // directory, or reports that there is none. Channels stay switched on: a save path
            // filling up must not end recording until someone starts it again, nor keep a
            // recorder stopped for want of room from resuming once room is made. The files are
            // ended together: one after another, the last of many went on writing into the
            // reserve for a second or two after a stop for want of room.
            std::vector<Entry *> ending;
            for (auto &kv : m_channels)
                if (fileOf(kv.first))
                    ending.push_back(&kv.second);
            stopRecordingsTogether(ending);
            for (Entry *e : ending) {
                endFile(*e, true);
                // Stopped for want of room, the streams close too: a resume records live video
                // from a new key frame, not the seconds that waited in the streams meanwhile,
                // which would spend the room made before anything live was written.
                if (dir.isEmpty())
                    removeChIdsMap(*e);
                report(*e, dir.isEmpty() ? LocalRecStatus::NoSaveDir : LocalRecStatus::Stopped);
            }
            m_stoppedTimes.clear();
            m_files.saveStopFile();
            std::vector<AlarmEntry> alarms;
            for (const auto &kv : m_alarms)
                alarms.push_back(kv.second);
            for (const AlarmEntry &a : alarms) {
                endAlarm(a.ch.id, 0);
                if (!dir.isEmpty())
                    beginAlarm(a.ch, a.alarmType, a.serial);
            }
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
    for (const auto &kv : m_view) {
        if (!kv.second.file.isEmpty())
            files << kv.second.file;
        files += kv.second.closing;
    }
    return files + m_alarmFilesView;
}

bool BvLocalRecordOperator::isRecord() const
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    for (const auto &kv : m_view)
        if (!kv.second.file.isEmpty())
            return true;
    return false;
}

int BvLocalRecordOperator::recordingOrWaitingChannels() const
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    int n = 0;
    for (const auto &kv : m_view)
        n += !kv.second.file.isEmpty() || kv.second.status == LocalRecStatus::NoSaveDir;
    return n;
}

int BvLocalRecordOperator::switchedOnChannels() const
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    int n = 0;
    // A channel switched on that no pass has seen yet (a start's stored plans) begins at the next.
    for (const auto &kv : m_view)
        n += !kv.second.file.isEmpty() || kv.second.status == LocalRecStatus::NoSaveDir ||
             kv.second.status == LocalRecStatus::Waiting || kv.second.status == LocalRecStatus::Recording ||
             (kv.second.on && kv.second.status == LocalRecStatus::Added);
    return n;
}

bool BvLocalRecordOperator::canRecordNow() const
{
    std::vector<View> on;
    {
        std::lock_guard<std::mutex> lock(m_viewMutex);
        for (const auto &kv : m_view) {
            if (!kv.second.file.isEmpty())
                return true;
            if (kv.second.on)
                on.push_back(kv.second);
        }
    }
    // The device list and the strategies guard themselves.
    const QDateTime now = m_clock();
    for (const View &v : on)
        if (m_devices->device(v.devId) && m_devices->chState(v.devId, v.no) == 2 && !m_devices->isRelay(v.devId) &&
            !m_devices->isWireless(v.devId) && checkChannelNeedStartOrStopRecord(v.strategyId, now) == 0)
            return true;
    return false;
}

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
    // An alarm recording whose device logged out or whose channel went offline ends with what
    // it holds.
    std::vector<quint64> gone;
    for (const auto &kv : m_alarms)
        if (m_devices->device(kv.second.ch.devId) != kv.second.dev || m_devices->chState(kv.second.ch.devId, kv.second.ch.no) != 2)
            gone.push_back(kv.first);
    for (quint64 id : gone)
        endAlarm(id, 0);
    // The times of the files this pass closes and the rows of the files it switches to go to the
    // index in one transaction at its end: a sync for each would hold every stop behind the pass.
    m_inPass = true;
    // Files begun from nothing take the disk before any check has measured them: the disk
    // check says first whether there is room for them.
    m_beginRefused = false;
    if (roomToBegin && !m_saveDir.isEmpty()) {
        int beginning = 0;
        for (const auto &kv : m_channels) {
            const Entry &e = kv.second;
            if (e.ch.isStart && !fileOf(e.ch.id) && !m_devices->isRelay(e.ch.devId) && !m_devices->isWireless(e.ch.devId) &&
                checkChannelNeedStartOrStopRecord(e.ch.strategyId, now) == 0 && m_devices->device(e.ch.devId) &&
                m_devices->chState(e.ch.devId, e.ch.no) == 2)
                ++beginning;
        }
        if (beginning > 0 && !roomToBegin(beginning, switchedOnChannels(), m_saveDir))
            m_beginRefused = true;
    }
    std::vector<Entry *> switching;
    QList<BvLocalRecordFileInfo> rows;
    bool begun = false;
    for (auto &kv : m_channels) {
        Entry &e = kv.second;
        // Files switched away from in an earlier pass are closed once the next one has begun.
        const FileEntry *f = fileOf(e.ch.id);
        if (f && !f->closing.isEmpty() && QFileInfo(f->fileName).size() > 0)
            finishClosing(e, true);
        if (m_devices->isRelay(e.ch.devId)) {
            report(e, LocalRecStatus::Relay);
            continue;
        }
        if (m_devices->isWireless(e.ch.devId)) {
            report(e, LocalRecStatus::Wireless);
            continue;
        }
        if (e.ch.isStart) {
            if (checkChannelNeedStartOrStopRecord(e.ch.strategyId, now) != 0)
                stopRecord(e, LocalRecStatus::OutOfSchedule, false, true);
            else {
                const bool had = fileOf(e.ch.id) != nullptr;
                startRecord(e, now);
                begun = begun || (!had && fileOf(e.ch.id));
            }
        }
        BvLocalRecordFileInfo row;
        if (switchRecordFileForChannel(e, now, row)) {
            switching.push_back(&e);
            rows.append(row);
        }
    }
    m_inPass = false;
    m_beginRefused = false;
    // The next files' rows first; a file whose row was not stored goes on, the next pass tries again.
    m_files.saveStopFile(rows);
    for (size_t i = 0; i < switching.size(); ++i) {
        if (rows[int(i)].ID != 0)
            switchTo(*switching[i], rows[int(i)], now);
        else
            removeUnusedClaim(rows[int(i)].filePath);
    }
    if (begun && filesBegun)
        filesBegun();
}

void BvLocalRecordOperator::startRecord(Entry &e, const QDateTime &now)
{
    devBase *dev = m_devices->device(e.ch.devId);
    if (!dev && !streamOf(e.ch.id)) {
        // No session with the device (not logged in yet, or its login failed): nothing to ask of
        // it, and the channel keeps the status it has. A channel switched on stays counted among
        // those about to begin (switchedOnChannels) until its device can deliver; "offline" is
        // said of a channel that a logged-in device reports offline, or whose device logged out
        // while recording.
        return;
    }
    if (!dev || m_devices->chState(e.ch.devId, e.ch.no) != 2) {
        // Offline, or the device went while recording: whatever was written is kept and indexed.
        stopRecord(e, LocalRecStatus::Offline, false, true);
        return;
    }
    if (m_beginRefused && !fileOf(e.ch.id)) {
        // No room to begin: no stream is kept for it, whose frames would wait and all come at
        // once at the begin, spending the room before anything live is written (a recording
        // stopped for want of room closes its streams too).
        stopRecord(e, LocalRecStatus::NoSaveDir, false, true);
        return;
    }
    if (m_saveDir.isEmpty() && !streamOf(e.ch.id)) {
        // Nowhere to write, and no recording of it to go on with: no stream is opened to wait.
        report(e, LocalRecStatus::NoSaveDir);
        return;
    }
    if (const StreamEntry *st = streamOf(e.ch.id))
        if (st->dev != dev)
            stopRecord(e, LocalRecStatus::Stopped, true, true);
    if (!streamOf(e.ch.id) && !getPreviewStream(dev, e))
        return;
    if (!fileOf(e.ch.id))
        record(e, now);
}

int BvLocalRecordOperator::checkChannelNeedStartOrStopRecord(quint64 strategyId, const QDateTime &now) const
{
    BvLocalRecordStrategy s;
    return m_strategies->SearchLocalRecordStrategyById(strategyId, s) && s.wantsRecording(now) ? 0 : -1;
}

bool BvLocalRecordOperator::getPreviewStream(devBase *dev, Entry &e)
{
    {
        BvLocalRecordStrategy s;
        m_strategies->SearchLocalRecordStrategyById(e.ch.strategyId, s);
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
        void *handle = dev->startPreview(p);
        if (!handle) {
            report(e, LocalRecStatus::NoStream);
            return false;
        }
        chIdsMap[e.ch.id] = StreamEntry{handle, dev};
    }
    return true;
}

bool BvLocalRecordOperator::record(Entry &e, const QDateTime &now)
{
    const StreamEntry *st = streamOf(e.ch.id);
    if (!st || fileOf(e.ch.id))
        return false;
    // No directory is what the disk check leaves when every save path is full, and the channels
    // stay switched on then: each pass keeps saying so (5) instead of turning it, 10 s later,
    // into a failed name (6).
    if (m_saveDir.isEmpty() || m_beginRefused) {
        report(e, LocalRecStatus::NoSaveDir);
        return false;
    }
    const QString name = claimFileName(e.ch, now, m_saveDir);
    if (name.isEmpty()) {
        report(e, LocalRecStatus::NoFileName);
        return false;
    }
    // The row first: a file without a row would never be found, measured or deleted.
    const BvLocalRecordFileInfo row = m_files.addRecordFile(e.ch, name);
    if (row.ID == 0) {
        removeUnusedClaim(name);
        report(e, LocalRecStatus::NoFileName);
        return false;
    }
    // No split by the play library: the recorder switches files itself, each with its row.
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("file name"), name},
                                                      {QStringLiteral("max single file size"), 0}})
                                .toJson(QJsonDocument::Indented);
    const int r = st->dev->startRecord(st->handle, json.constData());
    chRecordResultMap[e.ch.id] = r;
    if (r != 0) {
        m_files.delRecordFile(row);
        removeUnusedClaim(name);
        return false;
    }
    chFileMap[e.ch.id] = FileEntry{now, name, {}};
    report(e, LocalRecStatus::Recording);
    emit recordingBegun(e.ch.id, e.ch.devId);
    return true;
}

void BvLocalRecordOperator::stopRecord(Entry &e, int status, bool noStatus, bool queueIndex)
{
    endFile(e, queueIndex);
    chRecordResultMap.erase(e.ch.id);
    removeChIdsMap(e);
    if (!noStatus)
        report(e, status);
}

void BvLocalRecordOperator::endFile(Entry &e, bool queueIndex, bool notCreated)
{
    auto it = chFileMap.find(e.ch.id);
    if (it == chFileMap.end())
        return;
    queueIndex = queueIndex || m_inPass;
    BvRecordParam times;
    const StreamEntry *st = streamOf(e.ch.id);
    auto result = chRecordResultMap.find(e.ch.id);
    auto stopped = m_stoppedTimes.find(e.ch.id);
    if (stopped != m_stoppedTimes.end()) {
        times = stopped->second;
        m_stoppedTimes.erase(stopped);
    } else if (st && result != chRecordResultMap.end() && result->second == 0 && deviceAlive(e, *st)) {
        st->dev->stopRecordEx(st->handle, times);
    }
    // Every file of the channel is closed now.
    finishClosing(e, queueIndex);
    const QString file = it->second.fileName;
    chFileMap.erase(it);
    chRecordResultMap.erase(e.ch.id);
    const QFileInfo fi(file);
    if (notCreated || !fi.exists() || fi.size() == 0) {
        // Nothing reached it (a switch still waiting for its key frame, a start without frames,
        // or a start refused because another writer holds the name, whose file that is): the
        // times returned were the earlier file's. Neither row nor our empty claim is kept.
        BvLocalRecordFileInfo row;
        row.ID = m_files.openFile(e.ch.id).ID;
        row.ChannelId = e.ch.id;
        row.filePath = file;
        m_files.delRecordFile(row);
        removeUnusedClaim(file);
    } else {
        QDateTime start, end;
        closedFileTimes(e.ch.vendor, file, times.startTime, times.endTime, start, end);
        if (queueIndex)
            m_files.addStopFiles(e.ch.id, start, end);
        else
            m_files.updateVideoTimes(e.ch.id, start, end);
    }
    updateView(e);
}

void BvLocalRecordOperator::stopRecordingsTogether(const std::vector<Entry *> &entries)
{
    struct Stop
    {
        quint64 id;
        devBase *dev;
        void *handle;
        BvRecordParam times;
    };
    std::vector<Stop> stops;
    for (Entry *e : entries) {
        const StreamEntry *st = streamOf(e->ch.id);
        auto result = chRecordResultMap.find(e->ch.id);
        const bool listed = std::any_of(stops.begin(), stops.end(), [e](const Stop &s) { return s.id == e->ch.id; });
        if (!listed && fileOf(e->ch.id) && st && result != chRecordResultMap.end() && result->second == 0 &&
            deviceAlive(*e, *st))
            stops.push_back({e->ch.id, st->dev, st->handle, {}});
    }
    if (stops.size() < 2)
        return;  // endFile stops a single one itself
    // Each session is stopped by one thread; the sessions are the recorder's own, so nothing
    // else stops or closes them meanwhile (this runs on the recorder's thread, which waits).
    std::atomic<size_t> next{0};
    auto work = [&stops, &next] {
        for (size_t i = next++; i < stops.size(); i = next++) {
            Stop &s = stops[i];
            try {
                s.dev->stopRecordEx(s.handle, s.times);
            } catch (...) {
                s.times = BvRecordParam();
            }
        }
    };
    constexpr size_t kStopThreads = 16;
    std::vector<std::thread> threads;
    for (size_t t = 1; t < std::min(kStopThreads, stops.size()); ++t) {
        try {
            threads.emplace_back(work);
        } catch (...) {
            break;  // no thread to spare: the ones there are (and this one) share the stops
        }
    }
    work();
    for (std::thread &t : threads)
        t.join();
    for (const Stop &s : stops)
        m_stoppedTimes[s.id] = s.times;
}

void BvLocalRecordOperator::finishClosing(Entry &e, bool queueIndex)
{
    FileEntry *f = fileOf(e.ch.id);
    if (!f || f->closing.isEmpty())
        return;
    queueIndex = queueIndex || m_inPass;
    for (const Closing &c : qAsConst(f->closing)) {
        QDateTime start, end;
        closedFileTimes(e.ch.vendor, c.file, 0, 0, start, end);
        if (queueIndex)
            m_files.addStopFiles(c.row, start, end);
        else
            m_files.updateVideoTimes(c.row, start, end);
    }
    f->closing.clear();
    updateView(e);
}

// A closed file's times are its own first and last frame times, for every vendor: the stop's
// frame times when it gives them, else the file measured by the play library. Not the stop's
// times unchanged and, for vendors 1 and 2, start + "end time millisecond" read as seconds: that
// value counts milliseconds since 1970 (read as seconds it puts the end thousands of years on),
// a slice switched at the next key frame is still written after the switch (the stop's times
// are not its own then), and a stop that gives no frame times would store 1970.
void BvLocalRecordOperator::closedFileTimes(int vendor, const QString &file, quint64 startUs, quint64 endUs,
                                            QDateTime &start, QDateTime &end) const
{
    start = BvLocalRecordFileInfoTable::fromFrameTime(startUs);
    end = BvLocalRecordFileInfoTable::fromFrameTime(endUs);
    // Times 0 are never stored: the file is measured; one that cannot be is left for the repair.
    if ((!start.isValid() || !end.isValid()) && !getFileTime(vendor, file, start, end))
        start = end = QDateTime();
}

bool BvLocalRecordOperator::getFileTime(int vendor, const QString &fileName, QDateTime &start, QDateTime &end)
{
    return localrec::measureFile(vendor, fileName, start, end);
}

bool BvLocalRecordOperator::deviceAlive(const Entry &e, const StreamEntry &s)
{
    // A device object the stream was opened on may have gone with a logout: only a registered
    // one, or the one the device list still gives for the channel, is called.
    return s.dev && (devBase::isDevExist(s.dev) || m_devices->device(e.ch.devId) == s.dev);
}

void BvLocalRecordOperator::removeChIdsMap(Entry &e)
{
    auto it = chIdsMap.find(e.ch.id);
    if (it == chIdsMap.end())
        return;
    if (it->second.handle && deviceAlive(e, it->second))
        it->second.dev->stopPreview(it->second.handle);
    chIdsMap.erase(it);
}

bool BvLocalRecordOperator::switchRecordFileForChannel(Entry &e, const QDateTime &now, BvLocalRecordFileInfo &row)
{
    const FileEntry *f = fileOf(e.ch.id);
    if (!streamOf(e.ch.id) || !f)
        return false;
    bool due = f->start.date() != now.date();
    if (!due) {
        BvLocalRecordStrategy s;
        if (m_strategies->SearchLocalRecordStrategyById(e.ch.strategyId, s))
            due = f->start.secsTo(now) / 60 >= s.switchFileTime;
        due = due || QFileInfo(f->fileName).size() >= m_switchBytes;
    }
    if (!due)
        return false;
    // A switch still waiting for its key frame lands first.
    if (!f->closing.isEmpty())
        return false;
    if (getFileName(e.ch, now, m_saveDir) == f->fileName)
        return false;
    const QString name = claimFileName(e.ch, now, m_saveDir);
    if (name.isEmpty()) {
        endFile(e, false);
        report(e, LocalRecStatus::NoFileName);
        return false;
    }
    row.GroupDevId = e.ch.devId;
    row.ChannelId = e.ch.id;
    row.filePath = name;
    row.SaveStartTime = now;
    row.Factory = e.ch.vendor;
    return true;
}

void BvLocalRecordOperator::switchTo(Entry &e, const BvLocalRecordFileInfo &row, const QDateTime &now)
{
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("file name"), row.filePath}}).toJson(QJsonDocument::Compact);
    const StreamEntry *st = streamOf(e.ch.id);
    FileEntry *f = fileOf(e.ch.id);
    if (!st || !f) {
        m_files.delRecordFile(row);
        removeUnusedClaim(row.filePath);
        return;
    }
    if (st->dev->switchRecord(st->handle, json.constData()) != 0) {
        // No switch on this stream: the file ends and the next begins (frames until the next
        // key frame are lost then).
        m_files.delRecordFile(row);
        removeUnusedClaim(row.filePath);
        endFile(e, false);
        record(e, now);
        return;
    }
    f->closing.append({f->fileName, m_files.setOpenFile(row)});
    f->fileName = row.filePath;
    f->start = now;
    updateView(e);
}

void BvLocalRecordOperator::onStreamFailed(quint64 channelId, bool notCreated)
{
    auto it = m_channels.find(channelId);
    if (it == m_channels.end())
        return;
    // The file cannot be written: it ends now with what it holds; the next pass begins another.
    endFile(it->second, false, notCreated);
    report(it->second, LocalRecStatus::NoFileName);
    emit recordFileFailed(channelId);
}

void BvLocalRecordOperator::customEvent(QEvent *event)
{
    if (int(event->type()) != kStatusEvent)
        return;
    auto *ev = static_cast<QDevDataEvent *>(event);
    quint64 channelId = quint64(quintptr(ev->m_user));
    if (!ev->m_data)
        return;
    const bool alarm = (channelId & kAlarmUser) != 0;
    channelId &= ~kAlarmUser;
    const QJsonObject o = DeviceJson::objectOf(ev->m_data, ev->m_len > 0 ? ev->m_len : DeviceJson::kMaxTextBytes);
    const QString status = o.value(QStringLiteral("status")).toString();
    if (status.isEmpty() || channelId == 0)
        return;
    qDebug() << "recode status:" << status;
    if (alarm) {
        if (status == QLatin1String("file create failed") || status == QLatin1String("file write failed"))
            post([this, channelId] { endAlarm(channelId, 0); });
        return;
    }
    if (status == QLatin1String("file create failed") || status == QLatin1String("file write failed")) {
        const bool notCreated = status == QLatin1String("file create failed");
        post([this, channelId, notCreated] { onStreamFailed(channelId, notCreated); });
    } else if (status == QLatin1String("network frame arrieved")) {
        post([this, channelId] {
            auto it = m_channels.find(channelId);
            if (it != m_channels.end() && fileOf(channelId) && it->second.status != LocalRecStatus::Recording)
                report(it->second, LocalRecStatus::Recording);
        });
    }
}

namespace {

// "<save dir>/<kind folder><yyyyMMdd>/<base><ext>", the day folder made; empty when it cannot be
// or the record format is unknown (0 ".bf", ".tf" in the edition that names them so, 1 ".avi",
// 2 ".mp4"; FileSearch names clips and downloads by the same rule).
QString pathInSaveDir(const QString &saveDir, const QString &kindFolder, const QDateTime &time, const QString &base,
                      int recordType, bool tfEdition)
{
    if (saveDir.isEmpty())
        return {};
    QString path = saveDir;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += kindFolder + time.toString(QStringLiteral("yyyyMMdd"));
    if (!QDir().mkpath(path))
        return {};
    path += QLatin1Char('/') + base;
    switch (recordType) {
    case 0: return path + (tfEdition ? QStringLiteral(".tf") : QStringLiteral(".bf"));
    case 1: return path + QStringLiteral(".avi");
    case 2: return path + QStringLiteral(".mp4");
    default: return {};
    }
}

}  // namespace

QString BvLocalRecordOperator::getFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const
{
    QString base = FileSearch::fileBaseName(ch.id, -1, ch.name, time);
    if (ch.vendor == 1)
        base += QStringLiteral("_hik");
    else if (ch.vendor == 2)
        base += QStringLiteral("_dh");
    return pathInSaveDir(saveDir, QString(), time, base, recordTypeNow(), m_tfEdition);
}

namespace {

// Names have whole seconds, and a file begun under the name of one just closed would truncate it:
// the name of the first second from time on, within its day, whose file does not exist yet.
template <typename NameAt>
QString firstFreeSecondName(const QDateTime &time, NameAt nameAt)
{
    QDateTime t = time;
    for (int tries = 0; tries < 60 && t.date() == time.date(); ++tries, t = t.addSecs(1)) {
        const QString name = nameAt(t);
        if (name.isEmpty() || !QFileInfo::exists(name))
            return name;
    }
    return {};
}

}  // namespace

QString BvLocalRecordOperator::freeFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const
{
    return firstFreeSecondName(time, [&](const QDateTime &t) { return getFileName(ch, t, saveDir); });
}

namespace {

// A free name created here, empty and exclusively. Another writer may create the free name
// between the look and the claim: then the next.
template <typename FreeName>
QString claimFreeName(FreeName freeName)
{
    for (int tries = 0; tries < 5; ++tries) {
        const QString name = freeName();
        if (name.isEmpty())
            return name;
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

}  // namespace

QString BvLocalRecordOperator::claimFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const
{
    return claimFreeName([&] { return freeFileName(ch, time, saveDir); });
}

QString BvLocalRecordOperator::claimAlarmFileName(const LocalRecChannel &ch, const QDateTime &time,
                                                  const QString &saveDir) const
{
    return claimFreeName([&] { return freeAlarmFileName(ch, time, saveDir); });
}

void BvLocalRecordOperator::removeUnusedClaim(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    // A writer holds its file locked: an empty file held so is being begun by someone.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_size == 0)
        ::unlink(QFile::encodeName(file).constData());
    ::close(fd);
}

QString BvLocalRecordOperator::freeAlarmFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const
{
    return firstFreeSecondName(time, [&](const QDateTime &t) { return getAlarmFileName(ch, t, saveDir); });
}

QString BvLocalRecordOperator::getAlarmFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const
{
    // Kind index 6: alarm recording.
    return pathInSaveDir(saveDir, QStringLiteral("Alarm Record/"), time, FileSearch::fileBaseName(ch.id, 6, ch.name, time),
                         recordTypeNow(), m_tfEdition);
}

void BvLocalRecordOperator::startAlarmRecord(const LocalRecChannel &ch, int alarmType, int durationMs)
{
    if (m_alarmAsked.count(ch.id))
        return;  // joins the running one
    const quint64 serial = ++m_alarmSerial;
    m_alarmAsked[ch.id] = AlarmAsk{serial, ch.devId};
    post([this, ch, alarmType, serial] { beginAlarm(ch, alarmType, serial); });
    const quint64 id = ch.id;
    QTimer::singleShot(durationMs, this, [this, id, serial] {
        auto it = m_alarmAsked.find(id);
        if (it != m_alarmAsked.end() && it->second.serial == serial)
            m_alarmAsked.erase(it);
        post([this, id, serial] { endAlarm(id, serial); });
    });
}

void BvLocalRecordOperator::stopAlarmRecord(quint64 channelId)
{
    m_alarmAsked.erase(channelId);
    post([this, channelId] { endAlarm(channelId, 0); });
}

void BvLocalRecordOperator::stopDeviceAlarmRecords(quint64 devId)
{
    for (auto it = m_alarmAsked.begin(); it != m_alarmAsked.end();)
        it = it->second.devId == devId ? m_alarmAsked.erase(it) : std::next(it);
    post([this, devId] {
        std::vector<quint64> ids;
        for (const auto &kv : m_alarms)
            if (kv.second.ch.devId == devId)
                ids.push_back(kv.first);
        for (quint64 id : ids)
            endAlarm(id, 0);
    });
}

bool BvLocalRecordOperator::isAlarmRecording(quint64 channelId) const { return m_alarmAsked.count(channelId) != 0; }

void BvLocalRecordOperator::alarmNotBegun(quint64 channelId, quint64 serial)
{
    // The next alarm of the channel may try again at once.
    QMetaObject::invokeMethod(this, [this, channelId, serial] {
        auto it = m_alarmAsked.find(channelId);
        if (it != m_alarmAsked.end() && it->second.serial == serial)
            m_alarmAsked.erase(it);
    }, Qt::QueuedConnection);
    emit alarmRecordEnded(channelId, QString(), 0, false);
}

void BvLocalRecordOperator::updateAlarmView()
{
    QStringList files;
    for (const auto &kv : m_alarms)
        files << kv.second.file;
    std::lock_guard<std::mutex> lock(m_viewMutex);
    m_alarmFilesView = files;
}

namespace {

// An alarm recording takes the channel's own stream, as its live windows do.
QString alarmStreamText(quint64 streamType)
{
    switch (streamType) {
    case 0: return QStringLiteral("main stream");
    case 1: return QStringLiteral("sub stream");
    case 2: return QStringLiteral("mobile stream");
    default: return QString();
    }
}

}  // namespace

void BvLocalRecordOperator::beginAlarm(const LocalRecChannel &ch, int alarmType, quint64 serial)
{
    if (m_alarms.count(ch.id))
        return;
    devBase *dev = m_devices->device(ch.devId);
    if (!dev || m_devices->chState(ch.devId, ch.no) != 2 || m_devices->isRelay(ch.devId) ||
        m_devices->isWireless(ch.devId)) {
        alarmNotBegun(ch.id, serial);
        return;
    }
    // Claimed as scheduled files are: another client on the same save folder, alarmed in the same
    // second, gets the next second's name and never this one.
    const QString name = claimAlarmFileName(ch, m_clock(), m_saveDir);
    if (name.isEmpty()) {
        emit alarmRecordRefused(ch.id, m_saveDir.isEmpty() && stoppedForRoom && stoppedForRoom());
        alarmNotBegun(ch.id, serial);
        return;
    }
    AlarmEntry a;
    a.ch = ch;
    a.alarmType = alarmType;
    a.serial = serial;
    a.dev = dev;
    const QByteArray json = QJsonDocument(QJsonObject{
                                              {QStringLiteral("channel"), ch.no},
                                              {QStringLiteral("stream type"), alarmStreamText(ch.streamType)},
                                              {QStringLiteral("auto connect"), true},
                                          })
                                .toJson(QJsonDocument::Compact);
    _Stream_Params_ p;
    p.ownerId = m_selfId;
    p.user = userOf(ch.id | kAlarmUser);
    p.json = json.constData();
    a.stream = dev->startPreview(p);
    if (!a.stream) {
        removeUnusedClaim(name);
        alarmNotBegun(ch.id, serial);
        return;
    }
    // The row first, as for scheduled files.
    BvLocalRecordFileInfo row;
    row.GroupDevId = ch.devId;
    row.ChannelId = ch.id;
    row.filePath = name;
    row.StartTime = m_clock();
    row.Factory = ch.vendor;
    row.AlarmType = alarmType;
    const QByteArray rec = QJsonDocument(QJsonObject{{QStringLiteral("file name"), name},
                                                     {QStringLiteral("max single file size"), 0}})
                               .toJson(QJsonDocument::Compact);
    if (!BvLocalAlarmRecordFileInfoTable::addRecordFile(row) || dev->startRecord(a.stream, rec.constData()) != 0) {
        if (row.ID != 0)
            BvLocalAlarmRecordFileInfoTable::delRecordFile(row);
        // The name is ours (claimed above): only our own empty claim goes.
        removeUnusedClaim(name);
        dev->stopPreview(a.stream);
        emit alarmRecordRefused(ch.id, false);
        alarmNotBegun(ch.id, serial);
        return;
    }
    a.file = name;
    a.rowId = row.ID;
    m_alarms.emplace(ch.id, a);
    updateAlarmView();
    // The channel now has recordings outside any schedule: the trees mark it, and a deleted
    // channel is still offered to local playback for them.
    if (m_strategies)
        m_strategies->addAlarmManualStrategy(ch.id, true);
    emit alarmRecordBegun(ch.id, name, row.ID);
}

void BvLocalRecordOperator::endAlarm(quint64 channelId, quint64 serial)
{
    auto it = m_alarms.find(channelId);
    if (it == m_alarms.end() || (serial != 0 && it->second.serial != serial))
        return;
    AlarmEntry a = it->second;
    m_alarms.erase(it);
    finishAlarm(a);
    updateAlarmView();
}

void BvLocalRecordOperator::finishAlarm(AlarmEntry &a)
{
    BvRecordParam times;
    const bool alive = a.dev && (devBase::isDevExist(a.dev) || m_devices->device(a.ch.devId) == a.dev);
    if (alive) {
        a.dev->stopRecordEx(a.stream, times);
        a.dev->stopPreview(a.stream);
    }
    BvLocalRecordFileInfo row;
    row.ID = a.rowId;
    row.filePath = a.file;
    const QFileInfo fi(a.file);
    if (!fi.exists() || fi.size() == 0) {
        // Nothing reached the file this recorder claimed: its row goes, and the empty claim
        // unless a writer holds it.
        BvLocalAlarmRecordFileInfoTable::delRecordFile(row);
        removeUnusedClaim(a.file);
        emit alarmRecordEnded(a.ch.id, QString(), 0, false);
        return;
    }
    QDateTime start = BvLocalRecordFileInfoTable::fromFrameTime(times.startTime);
    QDateTime end = BvLocalRecordFileInfoTable::fromFrameTime(times.endTime);
    if (!start.isValid() || !end.isValid())
        localrec::measureFile(a.ch.vendor, a.file, start, end);
    // A file that cannot be measured keeps the start it was given and ends now: it is found.
    if (!end.isValid())
        end = m_clock();
    const bool indexed = BvLocalAlarmRecordFileInfoTable::updateTimes(
        BvLocalAlarmRecordFileInfoTable::getTableName(a.file), a.rowId, start, end);
    emit alarmRecordEnded(a.ch.id, a.file, a.rowId, indexed);
}

void BvLocalRecordOperator::markRepairDone()
{
    m_repairDone = true;
    post([] {}, true);
}

void BvLocalRecordOperator::passSoon() { post([] {}, true); }

bool BvLocalRecordOperator::isThreadRun() const { return m_pRecordThreadWrap->isThreadRun(); }

void BvLocalRecordOperator::RecordScheRun(int intervalMs)
{
    if (m_pRecordThreadWrap->isThreadRun())
        return;
    m_pRecordThreadWrap->startWork(intervalMs, [this] { workerJob(true); }, true);
}

void BvLocalRecordOperator::stopWorker()
{
    if (!m_pRecordThreadWrap->isThreadRun())
        return;
    m_pRecordThreadWrap->stopWork();
    m_pRecordThreadWrap->waitStopped();
}

// The first pass waits for the start-up repair (markRepairDone), not only for the first 10 s:
// the repair takes every index row without times and every MP4 with its ".rix" beside it that no
// writer holds for what a crash left, and measures, completes or removes it. A file begun while
// it runs, after it took the list of held files, would be taken for one under its writer. The
// channels themselves are handed over when it is done (BvLocalRecordService::repairDone).
void BvLocalRecordOperator::workerJob(bool periodic)
{
    bool passNow = false;
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        if (!periodic)
            m_wakePosted = false;
        // Before the repair is done only commands run; a pass asked for meanwhile comes after.
        if (m_repairDone) {
            passNow = m_passNow;
            m_passNow = false;
        }
    }
    if (m_repairDone && (periodic || passNow)) {
        RecordScheManger();
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    runJobsLocked();
}
