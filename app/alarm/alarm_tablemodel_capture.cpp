// The list's linked snapshots: one job per channel at most, taken by the device on the list's
// worker thread, the result handed back to the entry by its ID.
#include "alarm/alarm_tablemodel.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/alarm_modelitem.h"
#include "base/bvDiskWorkThreadWrap.h"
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
    if (!conn || !h.alarmCaptureFile)
        return;
    {
        std::lock_guard<std::mutex> lock(m_captureMutex);
        // A later alarm of a channel whose snapshot is still pending gets none of its own.
        if (m_captures.count(ch->m_id))
            return;
        // Names go by the second: a channel's next snapshot in the same second gets a name of
        // its own instead of replacing the picture an earlier entry shows. The earlier one is
        // on disk by now, as its job has ended.
        const QString path = bvFreeFileName(h.alarmCaptureFile(ch));
        if (path.isEmpty())
            return;
        CaptureJob job;
        job.entryId = entry.id;
        job.deviceId = quint64(dev->ID);
        job.dev = conn;
        job.chNo = int(ch->m_chNo);
        job.path = path;
        m_captures[ch->m_id] = job;
    }
    if (!m_captureWorker) {
        m_captureWorker = std::make_unique<bvDiskWorkThreadWrap>();
        m_captureWorker->startWork(0, threadCallback(), false);
    }
    m_captureWorker->postWork([this] { runCaptures(); });
}

void alarm_tablemodel::runCaptures()
{
    // Worker thread: takes every queued job, one after another; later posts find nothing.
    for (;;) {
        quint64 channelId = 0;
        CaptureJob job;
        {
            std::lock_guard<std::mutex> lock(m_captureMutex);
            auto it = m_captures.begin();
            while (it != m_captures.end() && it->second.running)
                ++it;
            if (it == m_captures.end())
                return;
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
    std::lock_guard<std::mutex> lock(m_captureMutex);
    for (auto it = m_captures.begin(); it != m_captures.end();)
        it = !it->second.running && match(it->first, it->second.deviceId) ? m_captures.erase(it) : std::next(it);
}

int alarm_tablemodel::pendingCaptures() const
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    return int(m_captures.size());
}

void alarm_tablemodel::endAlarmPic()
{
    dropCaptures([](quint64, quint64) { return true; });
    if (m_captureWorker)
        m_captureWorker->stopWork();
}

bool alarm_tablemodel::alarmPicRunning() const { return m_captureWorker && m_captureWorker->isThreadRun(); }

void alarm_tablemodel::StopAlarmPic()
{
    dropCaptures([](quint64, quint64) { return true; });
    if (m_captureWorker) {
        m_captureWorker->stopWork();
        m_captureWorker->waitStopped();
        m_captureWorker.reset();
    }
}
