#include "localrecord/BvLocalRecordService.h"

#include "settings/BvAppSettingItem.h"
#include "settings/BvAppSettings.h"

#include <QDir>
#include <QTimer>
#include <QStorageInfo>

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
      m_disks(std::make_unique<bvLocalDiskMng>())
{
    BvLocalRecordOperator *rec = m_recorder.get();
    m_disks->heldFiles = [rec] { return rec->openFiles(); };
    m_disks->recordingChannels = [rec] { return std::max(1, rec->openFiles().size()); };
    // Both sides are thread-safe: the recorder takes the new directory as a job of its worker.
    connect(m_disks.get(), &bvLocalDiskMng::diskPathChange, rec, &BvLocalRecordOperator::setSaveDir, Qt::DirectConnection);
    connect(m_disks.get(), &bvLocalDiskMng::allSavePathsFull, this, &BvLocalRecordService::allSavePathsFull, Qt::QueuedConnection);
    // The devices as the recorder sees them are copied here, on the GUI thread.
    auto *timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, [this] { m_devices.refresh(channels()); });
    timer->start();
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
    applySavePaths(loadSavePaths(), s ? s->localRecordOverwriteIndex.value() : 0);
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
    m_recorder->runPending();
}

void BvLocalRecordService::applySavePaths(const QVector<LocalSavePath> &paths, int policy)
{
    m_disks->setPolicy(policy);
    m_disks->setSavePaths(paths);
    m_recorder->setSaveDir(m_disks->getRecrodDir());
}

QVector<LocalSavePath> BvLocalRecordService::loadSavePaths()
{
    QVector<LocalSavePath> out;
    QSettings *s = BvAppSettingItemBase::settings();
    if (!s)
        return out;
    const int n = s->beginReadArray(QStringLiteral("LocalRecordSaveMng"));
    for (int i = 0; i < n; ++i) {
        s->setArrayIndex(i);
        LocalSavePath p;
        p.path = s->value(QStringLiteral("Filepath")).toString();
        p.status = s->value(QStringLiteral("status"), 1).toInt();
        p.reservedMiB = s->value(QStringLiteral("reservedSize"), 3072).toLongLong();
        if (!p.path.isEmpty() && QDir(p.path).exists())
            out.append(p);
    }
    s->endArray();
    return out;
}

void BvLocalRecordService::storeSavePaths(const QVector<LocalSavePath> &paths)
{
    QSettings *s = BvAppSettingItemBase::settings();
    if (!s)
        return;
    s->remove(QStringLiteral("LocalRecordSaveMng"));
    s->beginWriteArray(QStringLiteral("LocalRecordSaveMng"), paths.size());
    int current = -1;
    for (int i = 0; i < paths.size(); ++i) {
        s->setArrayIndex(i);
        s->setValue(QStringLiteral("Filepath"), paths[i].path);
        s->setValue(QStringLiteral("status"), paths[i].status);
        s->setValue(QStringLiteral("reservedSize"), paths[i].reservedMiB);
        s->setValue(QStringLiteral("retainSize"), QString::number(double(paths[i].reservedMiB) / 1024.0, 'f', 3));
        if (paths[i].status == 2 && current < 0)
            current = i;
    }
    s->endArray();
    s->setValue(QStringLiteral("curSavePathInfoIndex"), current);
    s->sync();
}

bool BvLocalRecordService::parseReserve(const QString &text, qint64 freeMiB, bool systemDisk, qint64 &reservedMiB)
{
    bool ok = false;
    const double x = text.trimmed().toDouble(&ok);
    if (!ok || x > double(freeMiB) / 1024.0 || x < (systemDisk ? 3.0 : 0.0))
        return false;
    reservedMiB = qint64(x * 1024.0);
    return true;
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
