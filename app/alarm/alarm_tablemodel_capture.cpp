// The list's linked snapshots: one job per channel at most, taken by the device on a worker
// of that device's own, the result handed back to the entry by its ID.
#include "alarm/alarm_tablemodel.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/alarm_modelitem.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "sdkwrapper/devBase.h"
#include "utils/FreeFileName.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

void alarm_tablemodel::processAlarmCapture(bvChannelData *ch, alarm_modelitem &entry)
{
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    devBase *conn = dev ? dev->conn() : nullptr;
    const AlarmCentreHooks &h = AlarmCentreHooks::get();
    if (!h.alarmCaptureFile)
        return;
    // A linked snapshot that cannot be asked for (no connection, no free name) failed: the
    // entry does not say "No snapshot", the words of an alarm with none linked.
    const auto failed = [&] {
        entry.setCaptureResult(QString());
        updateRow(entry.id);
    };
    if (!conn) {
        failed();
        return;
    }
    const quint64 deviceId = quint64(dev->ID);
    std::thread idle;
    {
        std::unique_lock<std::mutex> lock(m_captureMutex);
        if (m_captureStopped)
            return;
        // A later alarm of a channel whose snapshot is still pending gets none of its own, and
        // its row says so.
        if (m_captures.count(ch->m_id)) {
            lock.unlock();
            entry.setCaptureSkipped();
            updateRow(entry.id);
            return;
        }
        // Names go by the second: a channel's next snapshot in the same second gets a name of
        // its own instead of replacing the picture an earlier entry shows. The earlier one is
        // on disk by now, as its job has ended.
        const QString path = bvFreeFileName(h.alarmCaptureFile(ch));
        if (path.isEmpty()) {
            lock.unlock();
            failed();
            return;
        }
        CaptureJob job;
        job.entryId = entry.id;
        job.deviceId = deviceId;
        job.dev = conn;
        job.chNo = int(ch->m_chNo);
        job.path = path;
        m_captures[ch->m_id] = job;
        // A worker still active takes the job before it leaves; an idle one has left its loop
        // (it only returns) and makes way for a new one.
        CaptureWorker &w = m_captureWorkers[deviceId];
        if (!w.active) {
            idle = std::move(w.thread);
            w.active = true;
            w.thread = std::thread([this, deviceId] { runCaptures(deviceId); });
        }
    }
    if (idle.joinable())
        idle.join();
    entry.setCapturePending();
    updateRow(entry.id);
}

void alarm_tablemodel::runCaptures(quint64 deviceId)
{
    // A device's worker: takes that device's queued jobs one after another and leaves when none
    // is left, so a device that does not answer keeps only its own entries waiting.
    for (;;) {
        quint64 channelId = 0;
        CaptureJob job;
        {
            std::lock_guard<std::mutex> lock(m_captureMutex);
            auto it = m_captures.begin();
            while (it != m_captures.end() && (it->second.running || it->second.deviceId != deviceId))
                ++it;
            if (it == m_captures.end() || m_captureStopped) {
                m_captureWorkers[deviceId].active = false;
                return;
            }
            it->second.running = true;
            channelId = it->first;
            job = it->second;
        }
        const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("picture name"), job.path},
                                                          {QStringLiteral("channel"), job.chNo}})
                                    .toJson(QJsonDocument::Compact);
        const int r = devBase::isDevExist(job.dev) ? job.dev->capturePictureByRemote(json.constData()) : -1;
        const QString path = r < 0 ? QString() : job.path;
        bool post = false;
        {
            std::lock_guard<std::mutex> lock(m_captureMutex);
            m_captures.erase(channelId);
            // In a flood a snapshot ends every few milliseconds: the results that finish while
            // one hand-over waits go with it, instead of a wake-up of the list's thread each.
            post = m_captureResults.empty();
            m_captureResults.emplace_back(job.entryId, path);
        }
        if (post)
            QMetaObject::invokeMethod(this, [this] { takeCaptureResults(); }, Qt::QueuedConnection);
    }
}

void alarm_tablemodel::takeCaptureResults()
{
    std::vector<std::pair<quint64, QString>> results;
    {
        std::lock_guard<std::mutex> lock(m_captureMutex);
        results.swap(m_captureResults);
    }
    for (const auto &r : results)
        setCaptureResult(r.first, r.second);
}

void alarm_tablemodel::dropCaptures(const std::function<bool(quint64, quint64)> &match)
{
    // Queued jobs go; a running one finishes and its result finds its entry or is dropped.
    std::vector<quint64> dropped;
    {
        std::lock_guard<std::mutex> lock(m_captureMutex);
        for (auto it = m_captures.begin(); it != m_captures.end();) {
            if (!it->second.running && match(it->first, it->second.deviceId)) {
                dropped.push_back(it->second.entryId);
                it = m_captures.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The entries of the dropped jobs would otherwise say "pending" for ever.
    for (quint64 id : dropped)
        setCaptureResult(id, QString());
}

int alarm_tablemodel::pendingCaptures() const
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    return int(m_captures.size());
}

void alarm_tablemodel::endAlarmPic()
{
    dropCaptures([](quint64, quint64) { return true; });
    std::lock_guard<std::mutex> lock(m_captureMutex);
    m_captureStopped = true;
}

bool alarm_tablemodel::alarmPicRunning() const
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    for (const auto &w : m_captureWorkers)
        if (w.second.active)
            return true;
    return false;
}

void alarm_tablemodel::StopAlarmPic()
{
    dropCaptures([](quint64, quint64) { return true; });
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_captureMutex);
        m_captureStopped = true;
        for (auto &w : m_captureWorkers)
            if (w.second.thread.joinable())
                workers.push_back(std::move(w.second.thread));
    }
    // The running snapshots finish; the workers then find the stop and leave.
    for (std::thread &t : workers)
        t.join();
    std::lock_guard<std::mutex> lock(m_captureMutex);
    m_captureWorkers.clear();
    m_captureStopped = false;
}
