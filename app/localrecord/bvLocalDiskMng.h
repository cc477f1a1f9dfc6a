#pragma once
// The disk check of local recording (every 3000 ms on a disk worker of its own): when the save path
// in use is full it moves recording to the next enabled one with room; when every one is full it
// deletes the oldest recordings as the overwrite policy allows, or announces that no save
// directory is left; once a save path has room again it announces it, so recording resumes by
// itself. Under a retention of N days it deletes recordings older than N days. A file that a
// writer holds or a local playback has open is never deleted (it goes in a later check).
//
// Room is the disk budget of each enabled path (LocalDiskBudget, over the play library's
// CDiskBudget): free space above the path's reserve less what its writers have taken, hold for
// their close and have not yet written. Every writer takes its bytes from the budget of the path
// it writes (the files still closing on a path just left keep theirs), so no rate, no start order
// and no move takes any path under its reserve; the check only decides when to move, delete,
// stop and resume. It has each budget measured again after a deletion.
//
// The check weighs the figures against the write rate it measured: what the recorder's own files
// took of the disk between checks (their blocks, and their recovery indexes'), over the last
// kRateSpanMs. The room a file reserves as it begins is not rate, nor is what waited in the
// streams while recording was stopped (the first kBurstMs after a resume keep the rate of before
// the stop); while stopped the rate holds. Before anything is measured at a start, the rate is
// what the channels' last recordings took a second (the index and their files).
//   - The path in use is full when its figure holds less than kLeadMs of writing (nothing at all
//     without a rate) or its writers found no room since the last check.
//   - A path is taken (moved to, resumed on, begun on at a start) only when its figure, beyond
//     what the files take as they begin and what the files that left it gave back as they closed
//     (their room reserved ahead), holds a stretch of writing: kMoveMs for a move and for the
//     first files of a start (what a start finds may be what the last files gave back), kResumeMs
//     for a resume where recording stopped. A path whose files that left it are still closing is
//     not taken. So the room a move gives back never draws recording back, and no two moves come
//     within a stretch.
//   - With no path to take, never-overwrite stops; overwrite deletes the oldest recordings on the
//     full volumes, as much as the writing until the next periodic check and a stop takes, and
//     only while a channel can record (nothing is deleted for a recorder whose devices are away),
//     and recording goes on where the deletion made the room.
//   - Otherwise the next check comes no later than when the figure is down to kLeadMs of
//     writing: a small room is used to its end, not left at the next 3-s check.
//   - Stopped: checked every kSoonMs.
// When a check finds room after it refused begins, deleted files or resumed, it says so at once
// (roomFound): the recorder's channels waiting for room begin then, not at its next pass. A
// write failure asks for a check at once (checkSoon).
//
// Volumes are mount points; sizes whole MiB. The save paths are guarded by
// bvLocalRecDiskModel::s_localSaveMutex, which the check holds throughout; readers on the GUI
// thread take copies (savePaths(), getRecrodDir()) from a separate snapshot, so they never wait
// for a check that deletes. The data folders (pictures, clips) are watched for low space only.
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class bvDiskWorkThreadWrap;
class LocalDiskBudget;

struct LocalSavePath
{
    QString path;
    int status = 1;            // 0 off, 1 enabled, 2 in use, 3 data folder (watched only)
    qint64 reservedMiB = 0;
    qint64 freeMiB = 0;        // last measured
};

class bvLocalDiskMng : public QObject
{
    Q_OBJECT
public:
    explicit bvLocalDiskMng(QObject *parent = nullptr);
    ~bvLocalDiskMng() override;

    // Full below this much writing at the measured rate; the next check comes before it.
    static constexpr qint64 kLeadMs = 250;
    // What the recorder still writes once a check has stopped it, until its files are closed.
    static constexpr qint64 kStopMs = 500;
    // A recorder stopped for want of room resumes when the room holds this much writing: what
    // it writes until the next check while stopped (kSoonMs).
    static constexpr qint64 kResumeMs = 500;
    // A path is moved to, and a start begins its first files, only where the room holds this
    // much writing: several checks of it near full, so the path in use never moves twice within
    // two seconds.
    static constexpr qint64 kMoveMs = 2500;
    static constexpr qint64 kMinResumeBytes = qint64(1) << 20;
    // What a file takes as it begins, before its writing is measured: its creation, its first
    // reservation ahead with its first key frame, its cover picture.
    static constexpr qint64 kFileBeginBytes = qint64(256) << 10;
    // Checks this often while stopped for want of room, or while a recording is not measured yet.
    static constexpr qint64 kSoonMs = 500;
    // The rate is what the files took over this span; after a resume this long is no rate.
    static constexpr qint64 kRateSpanMs = 3000;
    static constexpr qint64 kBurstMs = 1000;

    // Overwrite policy: -1 never, 0 the oldest on full volumes, N >= 1 keep N days.
    void setPolicy(int policy);
    int policy() const;
    void setSavePaths(const QVector<LocalSavePath> &paths);
    QVector<LocalSavePath> savePaths() const;
    // The save path in use, empty when none (also while recording is stopped for want of room).
    QString getRecrodDir() const;
    // Whether a save path is set up (enabled), in use or stopped for want of room.
    bool hasSavePath() const;
    // Recording is stopped because every enabled save path is full.
    bool stoppedForRoom() const { return m_stopped; }
    // Folders whose volume is warned about (diskFullReq) at or below lowMiB free.
    void setDataFolders(const QStringList &folders, qint64 lowMiB);

    // Seams: free MiB of a path's volume, the volume of a path, today, files held open (by a
    // writer or a playback), whether a
    // channel can record now (switched on, in its schedule, its device online), a monotonic clock.
    std::function<qint64(const QString &)> freeMiB;
    std::function<QString(const QString &)> volumeOf;
    std::function<QDate()> today;
    std::function<QStringList()> heldFiles;
    std::function<bool()> canRecord;
    std::function<qint64()> clockMs;
    // How many channels are switched on for recording (each begins a file where recording
    // begins, moves or resumes).
    std::function<int()> channelsOn;
    // The free bytes the budgets measure (before the worker starts; tests).
    void setBudgetFreeBytes(std::function<qint64(const QString &)> freeBytes);

    // One check (the worker's job; tests call it directly).
    void scanDisk();
    void initDiskMng(int intervalMs = 3000);
    // A check as soon as the worker is free (a write just failed, a begin was refused).
    void checkSoon();
    // Bytes per second the recorder writes, as last measured.
    double writeRate() const { return m_rate; }
    // The budget's figure of the path in use in bytes (free above the reserve, less what is
    // taken); 0 with none in use.
    qint64 room() const;
    // Whether files may begin now: a path in use whose budget is not full; files begun from
    // nothing (none is held) need the room a path is taken with, for `channels` switched on;
    // none in `dir` when that is no longer the path in use (a move on its way). Any thread.
    bool roomToBegin(int channels = 0, const QString &dir = QString()) const;
    // Ends the worker and waits for the check that runs.
    void stopWork();
    bool isThreadRun() const;

signals:
    // The save directory changes to `path`; empty: no save directory is left.
    void diskPathChange(const QString &path);
    // Every enabled save path is full and nothing may be deleted (emitted once per spell).
    void allSavePathsFull();
    // After such a spell a save path has room again and recording resumes there.
    void recordingResumed(const QString &path);
    // A check found room for waiting channels (after a refused begin, a deletion or a resume).
    void roomFound();
    // The volume of a data folder has no more than the low-space figure free; at every check
    // while it lasts.
    void diskFullReq(const QString &path);
    void UpdataFreesize();

private:
    // The steps of one check, all under s_localSaveMutex.
    // Measures the enabled paths, the rate and the writers' refusals; the number enabled.
    int measurePaths();
    // Every path full: whether the overwrite policy lets files go now; if so, the oldest day
    // table with files on the full volumes, and its rows.
    bool isNeedDelOldFile(const QStringList &fullVolumes, const QDate &day, QList<struct BvLocalRecordFileInfo> &rows,
                          QString &table);
    // Whether the path in use is missing or full (with `waits`: also when its writers found no
    // room since the last check).
    bool isCurSelDirFull(bool waits);
    // A path to take in place of the full one in use (or, stopped, to resume on): the one it
    // stopped on first, then the others in order; false when none holds a stretch.
    bool getNextDir(QString &next);
    // Retention: the oldest day table when it is more than N days back.
    bool isNeedDelOutDateFile(const QString &table, const QDate &day) const;
    bool delRecFile(const QString &path, const QStringList &held);
    // Deletes the given rows' files (sparing held ones), their rows, and the day table and
    // folder when the day is left empty, stopping after limit files or once needBytes (when > 0)
    // are freed or the disk shows the room made. Returns how many files went; freed gets their
    // bytes.
    int delOldVideoFile(const QString &table, const QList<struct BvLocalRecordFileInfo> &rows, int limit,
                        const std::function<bool(const BvLocalRecordFileInfo &)> &wanted, qint64 needBytes = 0,
                        qint64 *freed = nullptr);
    // Under s_localSaveMutex, after a deletion: the budgets and the enabled paths measured again;
    // true when one of them holds the writing until the next check.
    bool roomMadeNow();
    // The rate the figures are weighed against: the measured one, else a start's estimate.
    double rate() const;
    // The delete-or-stop rule over the room of the path in use in bytes.
    bool isFull(qint64 roomBytes) const;
    // The room a path must hold to be taken (see above), and whether it holds it.
    qint64 takeLine(const QString &path) const;
    qint64 takeStretch(const QString &path) const;
    bool canTake(const struct LocalSavePath &p) const;
    // A start whose files have not begun yet: its first files need a stretch.
    bool starting() const;
    // A path's room: its budget's figure.
    qint64 roomOf(const LocalSavePath &p) const;
    // Bytes to free on the full volumes for the writing until the next periodic check.
    qint64 bytesNeeded() const;
    // The day folder of a removed file, when it is left empty.
    static void delEmptyDir(const QString &filePath);
    void publish();
    bool roomCanBeMade() const;
    // Under s_localSaveMutex: the changes themselves, and those that waited while a check ran.
    void applyPolicy(int policy);
    void applySavePaths(const QVector<LocalSavePath> &paths);
    bool takePending();  // true when it took new save paths
    static QString currentOf(const QVector<LocalSavePath> &paths);
    // The save path (of the enabled ones) a file lies under; empty when none.
    QString pathOf(const QString &file) const;
    // A start's rate: what the channels' last closed recordings took a second.
    double recordedRate() const;

    // Under s_localSaveMutex: the write rate from the growth of the held files since the last check.
    void measureRate();
    double m_rate = 0;  // bytes per second
    double m_startRate = 0;     // a start's estimate until a rate is measured
    bool m_startStretch = false;  // a start whose files have not begun: its first files need kMoveMs
    bool m_startRateKnown = false;
    qint64 m_intervalMs = 3000;
    // Held file -> the bytes it and its recovery index take of the disk at the last check.
    std::map<QString, qint64> m_sizes;
    // (clock, bytes written in all) at the checks of the current span.
    std::deque<std::pair<qint64, qint64>> m_samples;
    qint64 m_writtenTotal = 0;
    qint64 m_holdUntilMs = -1;  // a resume's burst: the rate of before the stop holds until then
    qint64 m_beginBytes = 0;    // the most the files reserved as they began, at one check
    int m_channelsOn = 0;       // channelsOn() at this check
    bool m_writersWaited = false;  // writers of the path in use found no room since the last check
    // A stop: the room then; whether it came of writers that found no room.
    qint64 m_roomAtStop = 0;
    bool m_stopWaited = false;
    // On the worker: a check at ms from now (the earliest asked for wins).
    void checkAt(qint64 ms);
    qint64 m_soonDeadline = -1;
    std::atomic<bool> m_periodic{false};  // the worker runs the checks
    mutable std::atomic<bool> m_refused{false};  // a begin was refused since the last check

    QVector<LocalSavePath> m_paths;   // under s_localSaveMutex
    QStringList m_dataFolders;
    QStringList m_lowFolders;         // data folders found low in the check that runs
    qint64 m_lowMiB = 600;
    int m_policy = 0;
    QString m_current;
    QString m_resumeAt;               // while stopped: the path recording stopped on
    std::atomic<bool> m_stopped{false};  // recording was stopped for want of room and has not resumed

    // Changes the GUI made while a check held the save paths.
    struct Pending
    {
        bool hasPolicy = false, hasPaths = false, hasFolders = false;
        int policy = 0;
        QVector<LocalSavePath> paths;
        QStringList folders;
        qint64 lowMiB = 0;
    };
    std::mutex m_pendingMutex;
    Pending m_pending;
    std::atomic<int> m_policyView{0};

    mutable std::mutex m_viewMutex;   // the copies the GUI and the recorder read
    QVector<LocalSavePath> m_pathsView;
    QString m_currentView;
    std::shared_ptr<LocalDiskBudget> m_currentBudgetView;  // the budget of the path in use
    std::atomic<double> m_rateView{0};
    // The room files begun from nothing need: this much, and beyond what they take as they
    // begin (at least kFileBeginBytes a channel) this much.
    std::atomic<qint64> m_beginLineView{0}, m_beginStretchView{0};

    bvDiskWorkThreadWrap *m_pThreadWrap = nullptr;
    // Per enabled path (under s_localSaveMutex): its budget, the refusals it had at the last
    // check, what the files that left it gave back as they closed, and what the held files under
    // it reserve ahead now and how many there are.
    struct PathState
    {
        std::shared_ptr<LocalDiskBudget> budget;
        qint64 refusals = 0;
        qint64 givenBack = 0;
        qint64 aheadNow = 0;
        int held = 0;
    };
    std::map<QString, PathState> m_state;
    std::function<qint64(const QString &)> m_budgetFreeBytes;
    // Under s_localSaveMutex (publish): a budget for every enabled path, with its reserve.
    void updateBudget();
};
