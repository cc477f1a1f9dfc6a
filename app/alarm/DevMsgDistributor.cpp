/*
 * Turns device alarm codes into cached entries and hands them to the alarm list in bounded slices.
 * The entry points fill m_cache and m_order; the timer's processAlarmCache() moves both into the
 * queue m_handing, and handSlice() drains that queue, calling itself again through the event loop
 * while entries remain. The caches have no lock, so calls belong on the thread that runs the
 * timer. s_sharedMutex guards just the shared pointer and its state.
 */
#include "alarm/DevMsgDistributor.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/alarm_tablemodel.h"
#include "database/BvAlarmLogTable.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "sdkwrapper/devBase.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QTimer>

#include <algorithm>

namespace {

// Destroyed is kept apart from NotCreated so that a late getmsgDistributor() gets null instead of
// building a second instance during shutdown.
enum class SharedState { NotCreated, Created, Destroyed };
QMutex s_sharedMutex;
SharedState s_sharedState = SharedState::NotCreated;
DevMsgDistributor *s_shared = nullptr;
// Falls back to null by itself when the instance is deleted, so serviceInstance() does not hand
// out a dangling pointer.
QPointer<DevMsgDistributor> s_service;

// Deleted while the application still runs its event loop (aboutToQuit). A process that ends
// without it only marks it gone: inside the application's destructor its timer could no longer
// be stopped, and the object stays reachable until the process ends.
void destroyShared()
{
    QMutexLocker lock(&s_sharedMutex);
    delete s_shared;
    s_shared = nullptr;
    s_sharedState = SharedState::Destroyed;
}

// Leaves s_shared as it is: the state alone makes the lookups answer null. After destroyShared()
// has run it changes nothing.
void markSharedGone()
{
    QMutexLocker lock(&s_sharedMutex);
    s_sharedState = SharedState::Destroyed;
}

}  // namespace

DevMsgDistributor::DevMsgDistributor(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(kCycleMs);
    connect(m_timer, &QTimer::timeout, this, &DevMsgDistributor::processAlarmCache);
    m_timer->start();
    // Looked up once; getAlarmSoundSwitch() answers from this value for the life of the object.
    m_hasAudioOutput = !QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty();
}

DevMsgDistributor::~DevMsgDistributor() = default;

DevMsgDistributor *DevMsgDistributor::getmsgDistributor()
{
    QMutexLocker lock(&s_sharedMutex);
    if (s_sharedState == SharedState::NotCreated) {
        s_shared = new DevMsgDistributor(nullptr);
        s_sharedState = SharedState::Created;
        lock.unlock();
        // Before the application's objects go, so that its timer dies on a living thread.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { destroyShared(); });
        qAddPostRoutine(markSharedGone);
        return s_shared;
    }
    return s_sharedState == SharedState::Created ? s_shared : nullptr;
}

DevMsgDistributor *DevMsgDistributor::serviceInstance() { return s_service.data(); }
void DevMsgDistributor::setServiceInstance(DevMsgDistributor *d) { s_service = d; }

void DevMsgDistributor::removeAlarmDevEverywhere(DeviceIteminfo *dev)
{
    if (DevMsgDistributor *d = serviceInstance())
        d->removeAlarmDev(dev);
    QMutexLocker lock(&s_sharedMutex);
    // Looked up here rather than through getmsgDistributor(), which would create the shared
    // instance just to purge a device from it.
    DevMsgDistributor *shared = s_sharedState == SharedState::Created ? s_shared : nullptr;
    lock.unlock();
    if (shared)
        shared->removeAlarmDev(dev);
}

// A device enters m_order once per cycle, at its first report. Reports from A, B, A give the order
// A, B, and both entries of A are handed on before B's.
void DevMsgDistributor::cache(DeviceIteminfo *dev, const AlarmCache &entry)
{
    if (m_stopped || !dev)
        return;
    auto it = m_cache.find(dev);
    if (it == m_cache.end())
        it = m_cache.insert(dev, {});
    it->append(entry);
    if (!m_order.contains(dev))
        m_order.append(dev);
}

// Both stages count: entries waiting for the timer and entries already moved to m_handing but not
// yet handed to the list.
int DevMsgDistributor::cachedCount() const
{
    int n = int(m_handing.size());
    for (const auto &v : m_cache)
        n += v.size();
    return n;
}

void DevMsgDistributor::distributeAlarm(DeviceIteminfo *dev, int code, quint64 channel, int status,
                                        const DateTime &time)
{
    // A code without an alarm kind is dropped here, before any live window or the cache hears of
    // it.
    ALARM_TYPE kind;
    if (!setAlarmType(code, kind))
        return;
    // Live windows are told now instead of up to one timer cycle later; the alarm is still cached
    // below for the list and the log.
    if (code == 189)
        videoLossRsp(dev, int(channel), status != 0);
    AlarmCache c;
    c.alarmType = kind;
    c.channel = channel;
    c.status = status;
    c.time = time;
    cache(dev, c);
}

// Disk alarms belong to the device, so the channel is 0 and no live window is told.
void DevMsgDistributor::distributeHDDAlarm(DeviceIteminfo *dev, int code, int status, const DateTime &time)
{
    ALARM_TYPE kind;
    if (!setAlarmType(code, kind))
        return;
    AlarmCache c;
    c.alarmType = kind;
    c.channel = 0;
    c.status = status;
    c.time = time;
    cache(dev, c);
}

// There is no code to map: the fixed kind is what later makes handSlice() pass the entry to
// addCurDevJsonAlarm(), which adds no statement to the log batch.
void DevMsgDistributor::insertJsonAlarmData(DeviceIteminfo *dev, const QByteArray &text)
{
    AlarmCache c;
    c.alarmType = ALARM_JSON_REPORT;
    c.jsonData = text;
    cache(dev, c);
}

void DevMsgDistributor::videoLossRsp(DeviceIteminfo *dev, int channel, bool lost)
{
    const AlarmCentreHooks &h = AlarmCentreHooks::get();
    if (!dev || !h.previewChannelsOf || !h.liveVideoLoss)
        return;
    for (bvChannelData *c : h.previewChannelsOf(dev, channel))
        if (c)
            h.liveVideoLoss(c, lost);
}

void DevMsgDistributor::updatePreviewDrawPic(DeviceIteminfo *dev, int code, quint64 channel, int status,
                                             const DateTime &)
{
    const AlarmCentreHooks &h = AlarmCentreHooks::get();
    if (!dev || !h.previewChannelsOf)
        return;
    for (bvChannelData *c : h.previewChannelsOf(dev, qint64(channel))) {
        if (!c)
            continue;
        // The channel's own alarm list is updated first, so the hook runs with the new state in
        // place. The update does not depend on the hook being set.
        c->updateAlarmList(code, status);
        if (h.livePreviewPic)
            h.livePreviewPic(c, code, status);
    }
}

void DevMsgDistributor::openSound(devBase *dev, void *const &session, int on)
{
    if (dev && session)
        dev->soundControl(session, on);
}

// The pointer serves as a key only and is not dereferenced. All three containers must be purged,
// since a slice still waiting in m_handing would otherwise pass the removed device to the list.
void DevMsgDistributor::removeAlarmDev(DeviceIteminfo *dev)
{
    m_cache.remove(dev);
    m_order.removeAll(dev);
    m_handing.erase(std::remove_if(m_handing.begin(), m_handing.end(), [dev](const Handing &h) { return h.dev == dev; }),
                    m_handing.end());
}

// A null m_timer makes processAlarmCache() and an already queued handSlice() return at once, and
// m_stopped makes cache() drop whatever still arrives.
void DevMsgDistributor::StopTimer()
{
    m_stopped = true;
    delete m_timer;
    m_timer = nullptr;
    m_cache.clear();
    m_order.clear();
    m_handing.clear();
}

void DevMsgDistributor::processAlarmCache()
{
    if (!m_timer)
        return;
    // Taken out first, device by device in the order each first reported, each device's in
    // arrival order: handed newest first, a start and its end within one cycle would reach the
    // list end first, and the end, finding no start, would be lost.
    for (DeviceIteminfo *dev : qAsConst(m_order)) {
        const auto it = m_cache.constFind(dev);
        if (it == m_cache.constEnd() || !dev)
            continue;
        // Appended behind whatever an earlier cycle left over, so older alarms still reach the
        // list first.
        for (const AlarmCache &e : *it)
            m_handing.push_back({dev, e});
    }
    m_order.clear();
    m_cache.clear();
    handSlice();
}

void DevMsgDistributor::handSlice()
{
    // Cleared on entry so that the end of this slice can queue the next one. The return below
    // comes before beginBatch(), which keeps beginBatch() and endBatch() paired.
    m_sliceQueued = false;
    if (m_handing.empty() || !m_timer)
        return;
    alarm_tablemodel *list = alarm_tablemodel::getATModel();
    QVector<bvSqlStatement> batch;
    list->beginBatch();
    QElapsedTimer spent;
    spent.start();
    // With cheap alarms, 450 entries go as slices of 200, 200 and 50. The time check skips n = 0,
    // so even a budget of 0 moves one alarm per slice and the queue still empties.
    for (int n = 0; n < kSliceAlarms && !m_handing.empty(); ++n) {
        if (n > 0 && spent.nsecsElapsed() >= m_sliceBudgetNs)
            break;
        // Copied and popped before the list sees it, so a call that changes m_handing meanwhile,
        // such as removeAlarmDev(), cannot invalidate the entry in use.
        const Handing h = m_handing.front();
        m_handing.pop_front();
        if (h.entry.alarmType == ALARM_JSON_REPORT) {
            list->addCurDevJsonAlarm(h.dev, h.entry);
            continue;
        }
        bvSqlStatement sql;
        list->addAlarm(h.dev, h.entry, sql);
        // An empty statement means that this alarm has nothing to log.
        if (!sql.sql.isEmpty())
            batch.append(sql);
    }
    list->endBatch();
    if (!AlarmCentreHooks::singleDeviceLogin() && !batch.isEmpty())
        BvAlarmLogTable::addAlarmLog(batch);
    // A long cycle goes on at the next turn of the event loop, so that the GUI thread is never
    // held for a whole burst.
    if (!m_handing.empty() && !m_sliceQueued) {
        m_sliceQueued = true;
        QTimer::singleShot(0, this, &DevMsgDistributor::handSlice);
    }
}
