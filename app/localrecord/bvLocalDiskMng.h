#pragma once
// The disk check of local recording (every 3000 ms on a disk worker of its own): when the save path
// in use is full it moves recording to the next enabled one with room; when every one is full it
// deletes the oldest recordings as the overwrite policy allows, or announces that no save
// directory is left; once a save path has room again it announces it, so recording resumes by
// itself. Under a retention of N days it deletes recordings older than N days. A file that a
// writer holds or a local playback has open is never deleted (it goes in a later check).
//
// Room is one figure: the disk budget of the path in use (LocalDiskBudget, over the play
// library's CDiskBudget), free space above the reserve less what the writers have taken and
// not yet written. Every writer under the path takes its bytes from it before writing and waits
// when it has none, so no rate and no start order takes the disk under the reserve; the check
// only decides when to delete, stop and resume. It sets the budget's path and reserve and has it
// measured again after each deletion. Other enabled paths, which nothing writes, count their free
// space above their reserve.
//
// The check weighs the figure against the write rate it measured: what the recorder's own files
// took of the disk between checks (their blocks, and their recovery indexes'), over the last
// kRateSpanMs. The room a file reserves as it begins is not rate, nor is what waited in the
// streams while recording was stopped (the first kBurstMs after a resume keep the rate of before
// the stop); while stopped the rate holds. Nothing measured yet (a start) is a rate of 0: the
// budget alone holds the floor until the first window, kSoonMs later.
//   - Full: the figure holds less than kLeadMs of writing (nothing at all, before a rate). Never-
//     overwrite stops; overwrite deletes the oldest recordings, as much as the writing until the
//     next periodic check and a stop takes, and only while a channel can record (nothing is
//     deleted for a recorder whose devices are away).
//   - Otherwise the next check comes no later than when the figure is down to kLeadMs of
//     writing: a small room is used to its end, not left at the next 3-s check.
//   - Stopped: checked every kSoonMs; resumed when the room beyond what the files take as they
//     begin (what the stop's closing files gave back) holds kResumeMs of writing.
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
    static constexpr qint64 kMinResumeBytes = qint64(1) << 20;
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
    // The free bytes the budget measures (before the worker starts; tests).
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
    // Whether files may begin now: a path in use whose budget is not full. Any thread.
    bool roomToBegin() const;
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
    // Measures the enabled paths; true when at least one is enabled and all of them are full.
    bool isEveryDirFull(QStringList &fullVolumes, int &enabled);
    // Every path full: whether the overwrite policy lets files go now; if so, the oldest day
    // table with files on the full volumes, and its rows.
    bool isNeedDelOldFile(const QStringList &fullVolumes, const QDate &day, QList<struct BvLocalRecordFileInfo> &rows,
                          QString &table);
    // Whether the path in use is missing or full; a full one goes back to enabled.
    bool isCurSelDirFull();
    // The path in use after a full one: an in-use one still with room, else the first enabled
    // one with room (it becomes the one in use); empty when none has room.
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
    // Under s_localSaveMutex, after a deletion: the budget and the enabled paths measured again;
    // true when one of them holds the writing until the next check.
    bool roomMadeNow();
    // The delete-or-stop rule over a path's room in bytes.
    bool isFull(qint64 roomBytes) const;
    bool canResume(qint64 roomBytes) const;
    // A path's room: the budget's figure for the one it holds, free above the reserve otherwise.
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

    // Under s_localSaveMutex: the write rate from the growth of the held files since the last check.
    void measureRate();
    double m_rate = 0;  // bytes per second
    qint64 m_intervalMs = 3000;
    // Held file -> the bytes it and its recovery index take of the disk at the last check.
    std::map<QString, qint64> m_sizes;
    // (clock, bytes written in all) at the checks of the current span.
    std::deque<std::pair<qint64, qint64>> m_samples;
    qint64 m_writtenTotal = 0;
    qint64 m_holdUntilMs = -1;  // a resume's burst: the rate of before the stop holds until then
    qint64 m_beginBytes = 0;    // the most the files reserved as they began, at one check
    qint64 m_refusals = 0;      // the budget's refusals at the last check
    bool m_writersWaited = false;  // writers found no room in the budget since the last check
    // A stop: the room then, and what its closing files give back (the room they reserved ahead),
    // which they take again as they begin. m_aheadNow: what the held files reserve ahead now.
    qint64 m_roomAtStop = 0, m_givenBack = 0, m_aheadNow = 0;
    bool m_stopWaited = false;  // the stop came of writers that found no room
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

    mutable std::mutex m_viewMutex;   // the copies the GUI reads
    QVector<LocalSavePath> m_pathsView;
    QString m_currentView;
    std::atomic<double> m_rateView{0};

    bvDiskWorkThreadWrap *m_pThreadWrap = nullptr;
    // Under s_localSaveMutex (publish): the budget follows the path in use and its reserve.
    void updateBudget();
    std::unique_ptr<LocalDiskBudget> m_budget;
};

