#include "localrecord/BvLocalRecordService.h"

#include "database/BvLocalManualRecordFileInfoTable.h"
#include "database/bvgroupChTable.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"
#include "settings/BvAppSettingItem.h"
#include "settings/BvAppSettings.h"

#include <QTimer>

#include <algorithm>

namespace {
bool s_gone = false;
struct GoneMark
{
    ~GoneMark() { s_gone = true; }
};
}  // namespace

BvLocalRecordService *BvLocalRecordService::instance()
{
    static GoneMark mark;
    static std::unique_ptr<BvLocalRecordService> service(new BvLocalRecordService);
    return s_gone ? nullptr : service.get();
}

localrecordscheduleModelMng *BvLocalRecordService::getLocalRecSchMng()
{
    BvLocalRecordService *s = instance();
    return s ? s->strategies() : nullptr;
}

BvLocalRecordService::BvLocalRecordService()
    : m_recorder(std::make_unique<BvLocalRecordOperator>(&m_devices, &m_strategies)),
      m_disks(std::make_unique<bvLocalDiskMng>()),
      m_diskModel(std::make_unique<bvLocalRecDiskModel>(m_disks.get(), m_recorder.get()))
{
    wireDiskCheck(*m_disks, *m_recorder);
    // A clip or manual recording finished marks its channel as having recordings outside any
    // schedule, as an alarm recording does in the recorder.
    BvLocalManualRecordFileInfoTable::recordStored() = [](quint64 channelId) {
        if (localrecordscheduleModelMng *m = getLocalRecSchMng())
            m->addAlarmManualStrategy(channelId, true);
    };
    // The recorder works on values; the channel's node and row are the GUI thread's.
    connect(m_recorder.get(), &BvLocalRecordOperator::recordingBegun, this, &BvLocalRecordService::markRecorded,
            Qt::QueuedConnection);
    connect(m_disks.get(), &bvLocalDiskMng::allSavePathsFull, this, [this] { notice(true, QString()); },
            Qt::QueuedConnection);
    connect(m_disks.get(), &bvLocalDiskMng::recordingResumed, this,
            [this](const QString &path) { notice(false, path); }, Qt::QueuedConnection);
    connect(m_disks.get(), &bvLocalDiskMng::diskFullReq, this, &BvLocalRecordService::diskFullReq, Qt::QueuedConnection);
    // The devices as the recorder sees them are copied here, on the GUI thread.
    auto *timer = new QTimer(this);
    timer->setInterval(1000);
    // A channel back online is recorded again at once, not at the recorder's next pass.
    connect(timer, &QTimer::timeout, this, [this] {
        if (m_devices.refresh(channels()))
            m_recorder->passSoon();
    });
    timer->start();
}

void BvLocalRecordService::wireDiskCheck(bvLocalDiskMng &disks, BvLocalRecordOperator &recorder)
{
    BvLocalRecordOperator *rec = &recorder;
    bvLocalDiskMng *d = &disks;
    d->heldFiles = [rec] { return rec->openFiles(); };
    // Overwrite deletes only for a recording that can go on: a channel switched on, in its
    // schedule, with its device online.
    d->canRecord = [rec] { return rec->canRecordNow(); };
    d->channelsOn = [rec] { return rec->switchedOnChannels(); };
    rec->stoppedForRoom = [d] { return d->stoppedForRoom(); };
    // Files begun from nothing ask first; a refusal has the disk check take over at once (it
    // stops recording for want of room, or makes the room and the channels begin at once).
    rec->roomToBegin = [d](int beginning, int switchedOn, const QString &dir) {
        const bool room = d->roomToBegin(std::max(beginning, switchedOn), dir);
        if (!room)
            d->checkSoon();
        return room;
    };
    // Files begun from nothing are measured from their first second, not at the next check.
    rec->filesBegun = [d] { d->checkSoon(); };
    // Room found for channels waiting for it: a pass now, not at the recorder's next period.
    connect(d, &bvLocalDiskMng::roomFound, rec, &BvLocalRecordOperator::passSoon, Qt::DirectConnection);
    // Both sides are thread-safe: the recorder takes the new directory as a job of its worker.
    connect(d, &bvLocalDiskMng::diskPathChange, rec, &BvLocalRecordOperator::setSaveDir, Qt::DirectConnection);
    // A failed write may be a full disk: the disk check runs now, not up to 3 s later.
    connect(rec, &BvLocalRecordOperator::recordFileFailed, d, [d] { d->checkSoon(); }, Qt::DirectConnection);
}

void BvLocalRecordService::notice(bool stopped, const QString &path)
{
    // In their order, yet never more than a stop and a resume behind the disk check: where it
    // stops and resumes faster than the toasts are shown, a pair that came and went while the
    // one before was shown is left out, so no toast says what has long since changed.
    if (!m_notices.isEmpty() && m_notices.back().stopped == stopped)
        m_notices.back().path = path;
    else
        m_notices.append({stopped, path});
    if (m_notices.size() > 2)
        m_notices.erase(m_notices.begin(), m_notices.begin() + 2);
    if (!m_noticeDue)
        sayNext();
}

void BvLocalRecordService::sayNext()
{
    m_noticeDue = false;
    if (m_notices.isEmpty())
        return;
    const qint64 wait = m_lastNotice.isValid() ? kNoticeMs - m_lastNotice.elapsed() : 0;
    if (wait > 0) {
        m_noticeDue = true;
        QTimer::singleShot(int(wait), this, [this] { sayNext(); });
        return;
    }
    const Notice n = m_notices.takeFirst();
    m_lastNotice.start();
    if (n.stopped)
        emit allSavePathsFull();
    else
        emit recordingResumed(n.path);
    if (!m_notices.isEmpty()) {
        m_noticeDue = true;
        QTimer::singleShot(kNoticeMs, this, [this] { sayNext(); });
    }
}

void BvLocalRecordService::markRecorded(quint64 channelId, quint64 devId)
{
    DeviceTreePort *tree = DeviceTreePort::instance();
    if (!tree)
        return;
    QList<bvChannelData *> chs;
    tree->getChsForDev(devId, chs, -1, 2);
    for (bvChannelData *c : qAsConst(chs)) {
        // Stored once: every later file of the channel finds it marked.
        if (!c || c->m_id != channelId || c->m_bHasRecord)
            continue;
        c->m_bHasRecord = true;
        bvgroupChTable().modChannel(*c);
    }
}

void BvLocalRecordService::start()
{
    if (m_started)
        return;
    m_started = true;
    m_strategies.init();
    m_plans = BvLocalRecordScheduleTable::getAllLocalRecordSchedules();
    const BvAppSettings *s = BvAppSettings::instance();
    m_recorder->setRecordType(s ? s->recordType.value() : 2);
    // Read again for every file named: a format saved in System Settings takes the next file
    // (a switch or a new start), scheduled and alarm recordings alike, without a restart. The
    // settings object is used without groups and reads its entries under its file's own lock,
    // so the recorder's worker may read it while the GUI thread saves.
    m_recorder->setRecordFormatSource([] {
        const BvAppSettings *settings = BvAppSettings::instance();
        return settings ? settings->recordType.value() : 2;
    });
    if (s)
        m_disks->setDataFolders({s->picture.value(), s->video.value(), s->devicePicture.value(), s->deviceVideo.value()},
                                s->diskFree.value());
    applySavePaths(bvLocalRecDiskModel::initSaveVideoPath(), s ? s->localRecordOverwriteIndex.value() : 0);
    m_disks->initDiskMng(3000);
    m_recorder->RecordScheRun(10000);
}

void BvLocalRecordService::repairDone()
{
    loadChannels();
    m_recorder->markRepairDone();
}

void BvLocalRecordService::loadChannels()
{
    m_devices.refresh(channels());
    for (LocalRecChannel c : channels()) {
        for (const BvLocalRecordPlan &p : qAsConst(m_plans))
            if (p.ChannelID == c.id && p.StrategyID != quint64(-1)) {
                c.strategyId = p.StrategyID;
                c.isStart = p.IsStart;
                m_recorder->setChannel(c);
            }
    }
}

void BvLocalRecordService::shutdown()
{
    m_disks->stopWork();
    m_recorder->stopWorker();
    m_recorder->stopAll(true);
    // The channels go with it: a start after this one loads them from the stored plans again, as
    // the client's start does.
    for (const BvLocalRecordPlan &p : qAsConst(m_plans))
        m_recorder->stopRecordForDelChannel(p.ChannelID);
    m_recorder->runPending();
    m_started = false;
}

void BvLocalRecordService::applySavePaths(const QVector<LocalSavePath> &paths, int policy)
{
    m_disks->setPolicy(policy);
    m_diskModel->applySavePaths(paths);
}

void BvLocalRecordService::setOverwritePolicy(int policy)
{
    if (BvAppSettings *s = BvAppSettings::instance())
        s->localRecordOverwriteIndex.setValue(policy);
    m_disks->setPolicy(policy);
}

bool BvLocalRecordService::setChannelPlans(const QList<LocalRecChannel> &chs, const QList<bool> &checked)
{
    QList<BvLocalRecordPlan> stored;
    for (int i = 0; i < chs.size(); ++i) {
        const LocalRecChannel &ch = chs[i];
        m_recorder->setChannel(ch);
        BvLocalRecordPlan plan{ch.id, ch.strategyId, i < checked.size() && checked[i], ch.isStart};
        bool found = false;
        for (BvLocalRecordPlan &p : m_plans)
            if (p.ChannelID == ch.id) {
                p = plan;
                found = true;
            }
        if (!found)
            m_plans.append(plan);
        stored << plan;
    }
    return m_scheduleTable.saveLocalRecordSchedule(stored);
}
