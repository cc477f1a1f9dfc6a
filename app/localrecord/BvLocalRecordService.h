#pragma once
// Local recording as the application runs it: the strategies, the recorder, the disk check and
// the save paths, made once and started by the main window; the page of local recording edits
// them. GUI thread unless said otherwise.
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecord/LocalRecDevices.h"
#include "localrecord/bvLocalDiskMng.h"
#include "localrecord/bvLocalRecDiskModel.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class BvLocalRecordService : public QObject
{
    Q_OBJECT
public:
    // The process's service, made on first use; null after the exit-time clean-up.
    static BvLocalRecordService *instance();

    BvLocalRecordOperator *recorder() { return m_recorder.get(); }
    // The index rows of the recorder's files (see BvLocalRecordOperator::getLocalRecFiles).
    BvLocalRecordFileInfosMng *getLocalRecFiles() { return m_recorder->getLocalRecFiles(); }
    bvLocalDiskMng *disks() { return m_disks.get(); }
    bvLocalRecDiskModel *diskModel() { return m_diskModel.get(); }
    localrecordscheduleModelMng *strategies() { return &m_strategies; }
    // The process's strategy manager (the service's), null after the exit-time clean-up.
    static localrecordscheduleModelMng *getLocalRecSchMng();
    BvLocalRecordScheduleTable *scheduleTable() { return &m_scheduleTable; }

    // Loads strategies, channel schedules, save paths and the policy, and starts the disk check
    // and the recorder, whose first pass waits for repairDone().
    void start();
    void repairDone();
    // Ends every file (one transaction), stops both workers and forgets the channels; nothing runs
    // after it returns. A start after it is a start from the stored plans again.
    void shutdown();
    // What the disk check asks of the recorder (its files, its channels) and the two roads
    // between them: a new save directory, and a failed write that asks for a check at once.
    static void wireDiskCheck(bvLocalDiskMng &disks, BvLocalRecordOperator &recorder);

    // The save paths in force (not stored: the save-path model stores what the user saves) and
    // the overwrite policy.
    void applySavePaths(const QVector<LocalSavePath> &paths, int policy);
    // The overwrite policy chosen on a save-path screen: stored ("localRecord/overwriteIndex")
    // and in force at once.
    void setOverwritePolicy(int policy);

    // The channels the user may record; the recorder gets every one that has a strategy when the
    // start-up repair is done (so recording switched on before a restart resumes by itself).
    void setChannelSource(std::function<QList<LocalRecChannel>()> source) { m_source = std::move(source); }
    QList<LocalRecChannel> channels() const { return m_source ? m_source() : QList<LocalRecChannel>(); }
    void loadChannels();

    // Channel schedules: the channel's strategy and whether it is switched on; stored at once.
    void setChannelPlan(const LocalRecChannel &ch, bool checked) { setChannelPlans({ch}, {checked}); }
    // Several channels in one transaction; the schedule table answers dbSaveNotify(0, ok) once.
    bool setChannelPlans(const QList<LocalRecChannel> &chs, const QList<bool> &checked);
    QList<BvLocalRecordPlan> plans() const { return m_plans; }

    // How long each of the two notices below is shown (the toast's time): the next of them is
    // said no sooner, so a resume half a second after a stop (overwrite deleting what the stop
    // closed) does not replace the stop's toast before it could be read.
    static constexpr int kNoticeMs = 3000;

signals:
    // Every save path is full and nothing may be deleted (the toast's cue).
    void allSavePathsFull();
    // After that, a save path has room again and recording resumes there.
    void recordingResumed(const QString &path);
    // The volume of a data folder (pictures, clips) runs low.
    void diskFullReq(const QString &path);

private:
    BvLocalRecordService();
    // A scheduled file of the channel was begun: its tree node is marked as having recordings
    // and its TGroupChannel row stored, once (GUI thread).
    void markRecorded(quint64 channelId, quint64 devId);
    // The disk check's stop and resume, said in their order, each kNoticeMs after the one before,
    // at most two waiting (what the check said last, and what it said before).
    void notice(bool stopped, const QString &path);
    void sayNext();
    struct Notice
    {
        bool stopped;
        QString path;
    };
    QList<Notice> m_notices;
    QElapsedTimer m_lastNotice;
    bool m_noticeDue = false;
    LocalRecDevices m_devices;
    localrecordscheduleModelMng m_strategies;
    BvLocalRecordScheduleTable m_scheduleTable;
    std::unique_ptr<BvLocalRecordOperator> m_recorder;
    std::unique_ptr<bvLocalDiskMng> m_disks;
    std::unique_ptr<bvLocalRecDiskModel> m_diskModel;
    QList<BvLocalRecordPlan> m_plans;
    std::function<QList<LocalRecChannel>()> m_source;
    bool m_started = false;
};
