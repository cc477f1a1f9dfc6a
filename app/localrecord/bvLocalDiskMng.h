#pragma once
// The disk check of local recording (every 3000 ms on a disk worker of its own): when the save path
// in use is full it moves recording to the next enabled one with room; when every one is full it
// deletes the oldest recordings as the overwrite policy allows, or announces that no save
// directory is left; once a save path has room again it announces it, so recording resumes by
// itself. Under a retention of N days it deletes recordings older than N days. A file that a
// writer holds or a local playback has open is never deleted (it goes in a later check).
//
// A path counts as full at free <= its line: its reserve plus what the recorder writes in one check
// interval and until a stop has closed its files (kStopMs). The write rate is what the recorder's
// own files took of the disk between checks (their allocated blocks, with the room their writers
// reserve ahead in steps, and their recovery indexes'; other programs filling the disk say nothing
// of it), the most of the last kRateWindows windows: it rises at once and falls once the recorder
// has written less for as many windows. The room a file reserves as it begins is not counted as
// rate (all files begin at once at a start); before a rate is measured the line holds the most room
// the files reserved at one check. Overwrite deletes the oldest recordings only as far as it takes
// to be above the line again, and a file is never deleted while free space is above it; deletions
// go on into the next day's recordings when the oldest day's are not enough. When they leave the path
// short of its line and no closed recording is left to delete, recording stops in that check rather
// than after another check's writing. Never-overwrite stops at the line. A write failure asks for a
// check at once (checkSoon).
//
// The reserve is a floor whatever a resume brings: a recorder stopped for want of room keeps its
// streams, whose frames wait meanwhile, and a resume writes them at once and begins every file
// with the room its writer reserves ahead (which the stop gave back). So while stopped the rate
// holds (nothing is written because of the stop, not because less arrives), and the line is
// raised by what waits (kWaitingCapMs) and by the room the files take when they all begin:
// recording resumes once, when free space covers all of it; a stopped recorder in overwrite mode
// deletes the oldest recordings as far as that takes, when it can. The two windows after recording
// begins (at a start or a resume), with what waited in the streams, are not measured: the rate
// holds through them, and only at a start, with no rate yet, does their burst stand for one. A
// stop and a resume are each said once.
//
// The reserve is a floor from the first second of a start as well: before anything of a channel
// is measured the line holds what it is taken to write as it begins and in its first interval
// (kChannelBeginBytes, kChannelBytesPerSec; later what the last measured recording took a
// channel), and the recorder asks roomToBegin before it begins files from nothing. The assumed
// rate bounds nothing: the files of such a start are checked every kEarlyMs from the first check
// that sees them until their own windows are measured, and the line holds the most those short
// windows saw, so a faster stream is stopped inside the room the line held for it.
//
// Beneath the check, the disk budget (LocalDiskBudget, over the play library's CDiskBudget)
// holds the reserve where bytes are written: every writer of local recordings under the path in use takes its bytes from it before
// writing (the play library's recorder threads find it by the path they write), and waits for
// room when it has none. The check owns it: it gives it the path in use and its reserve, and has
// it measured again after each deletion. The lines above decide only when to delete, stop and
// resume; no rate, start order or backlog can take the disk under the reserve.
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

    // Rate windows (one check interval each, at least) the rate is the most of.
    static constexpr size_t kRateWindows = 4;
    // What the recorder still writes once a check has stopped it, until its files are closed
    // (each writer writes what it has queued, one channel after another).
    static constexpr qint64 kStopMs = 500;

    // Overwrite policy: -1 never, 0 the oldest on full volumes, N >= 1 keep N days.
    void setPolicy(int policy);
    int policy() const;
    void setSavePaths(const QVector<LocalSavePath> &paths);
    QVector<LocalSavePath> savePaths() const;
    // The save path in use, empty when none.
    QString getRecrodDir() const;
    // Folders whose volume is warned about (diskFullReq) at or below lowMiB free.
    void setDataFolders(const QStringList &folders, qint64 lowMiB);

    // Seams: free MiB of a path's volume, the volume of a path, today, files held open (by a
    // writer or a playback), the number of channels switched on.
    std::function<qint64(const QString &)> freeMiB;
    // The size in MiB of a path's volume (0: not known). Neither line goes past half of what
    // the volume holds above the reserve: a line set from a start's bursts (and a resume's
    // backlog) had gone past the volume's own size, and recording never resumed. The disk budget
    // holds the reserve whatever the line; the line only decides when.
    std::function<qint64(const QString &)> totalMiB;
    std::function<QString(const QString &)> volumeOf;
    std::function<QDate()> today;
    std::function<QStringList()> heldFiles;
    std::function<int()> recordingChannels;
    // Channels switched on: recording, about to begin, or waiting for room.
    std::function<int()> switchedOnChannels;
    // Milliseconds of a monotonic clock (the write rate between checks).
    std::function<qint64()> clockMs;
    // What waits in the recorder's streams while it is stopped for want of room: what arrived
    // at the rate it had, as far as their live caches hold it (250 frames, 10 s at 25 a second).
    static constexpr qint64 kWaitingCapMs = 10000;
    // What a channel is taken to write before anything of it is measured: a stream of 1.5 Mbit/s
    // and the room its file takes as it begins (the MP4 writer's first reservations). Once a
    // recording has been measured, what it took a channel stands for the channels of the next
    // start instead.
    static constexpr double kChannelBytesPerSec = 192 << 10;
    static constexpr qint64 kChannelBeginBytes = 128 << 10;

    // One check (the worker's job; tests call it directly).
    void scanDisk();
    void initDiskMng(int intervalMs = 3000);
    // A check as soon as the worker is free (a write just failed: the disk may be full now; files
    // began from nothing: their first window starts now).
    void checkSoon();
    // Windows of a start while nothing of it is measured: short ones, checked as often, so that
    // a stream faster than the line assumed is seen before the assumed room is written.
    static constexpr qint64 kEarlyMs = 500;
    // The line in force for a path whose own reserve is reservedMiB (MiB): full at free <= it.
    // While recording is stopped for want of room it holds what a resume would write at once.
    qint64 reserveInForce(qint64 reservedMiB) const
    {
        const qint64 above = m_marginMiB + m_resumeMiB;
        return reservedMiB + (m_lineCapMiB > 0 ? std::min(above, m_lineCapMiB) : above);
    }
    // Bytes per second the recorder writes, as last estimated.
    double writeRate() const { return m_rate; }
    // Whether the path in use has room for `beginning` channels to begin their files now, of
    // `switchedOn` switched on: free space above the line of the last check and what the
    // channels that check did not know of take in their first interval. Any thread; it measures
    // free space and reads the last check's figures, it never waits for a check.
    bool roomToBegin(int beginning, int switchedOn) const;
    // The free space above the reserve of the path in use that the recorder's writers take from.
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
    // are freed. Returns how many files went; freed gets their bytes.
    int delOldVideoFile(const QString &table, const QList<struct BvLocalRecordFileInfo> &rows, int limit,
                        const std::function<bool(const BvLocalRecordFileInfo &)> &wanted, qint64 needBytes = 0,
                        qint64 *freed = nullptr);
    // Bytes to free on the full volumes so that one of their paths is above its line again.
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

    // Under s_localSaveMutex: the write rate from the growth of the held files since the last
    // check, and the margin it gives.
    void measureRate();
    void forgetMeasurements(qint64 lastRateMs);
    // While stopped: what a resume writes at once (what waits, the room reserved ahead).
    qint64 resumeBytes() const;
    double m_rate = 0;           // bytes per second
    qint64 m_marginMiB = 0;      // one check interval of writing
    qint64 m_lastRateMs = -1;
    qint64 m_windowBytes = 0;  // written since m_lastRateMs
    qint64 m_intervalMs = 3000;
    // Held file → the bytes it and its recovery index take of the disk at the last check.
    std::map<QString, qint64> m_sizes;
    std::deque<double> m_windowRates;  // the last kRateWindows measured, bytes per second
    qint64 m_beginBytes = 0;      // the most the held files reserved ahead at one check: what beginning takes
    qint64 m_resumeMiB = 0;       // added to the line while stopped
    qint64 m_lineCapMiB = 0;      // the most a line holds above the reserve (0: no bound)
    qint64 m_stoppedAtMs = -1;    // when recording stopped for want of room
    qint64 m_resumeBytes = 0;     // resumeBytes() at this check
    int m_burstWindows = 0;       // windows still to pass unmeasured: a beginning's burst
    bool m_resumed = false;       // resumed, and the files have not begun yet
    // Before a start is measured: what one channel writes a second and takes as it begins (the
    // defaults above, then what the last measured recording took a channel).
    double m_channelRate = kChannelBytesPerSec;
    qint64 m_channelBegin = kChannelBeginBytes;
    int m_measuredChannels = 0;   // channels the measured rate is of (0: nothing measured)
    int m_countedChannels = 0;    // channels the line holds
    qint64 m_lineBegin = 0;       // the beginning the line holds, measured or assumed
    // One channel's first interval (its beginning and one interval of writing) as assumed.
    qint64 channelFirstBytes() const;
    // Nothing of the recording is measured yet: a start's files, before their windows.
    bool unmeasuredStart() const { return m_windowRates.empty() && m_measuredChannels == 0; }
    // The rate the line holds: at such a start also what its short windows saw.
    double startRate() const;
    qint64 m_earlyFromMs = -1;    // the short window's beginning (-1: none)
    qint64 m_earlyBytes = 0;      // written in it
    double m_earlyRate = 0;       // the most a short window of this start saw, bytes per second
    // On the worker: the next check of such a start, kEarlyMs from now.
    void checkEarly();
    bool m_earlyPending = false;
    std::atomic<bool> m_periodic{false};  // the worker runs the checks

    QVector<LocalSavePath> m_paths;   // under s_localSaveMutex
    QStringList m_dataFolders;
    QStringList m_lowFolders;         // data folders found low in the check that runs
    qint64 m_lowMiB = 600;
    int m_policy = 0;
    QString m_current;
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
    qint64 m_lineView = 0;          // MiB: the line of the path in use at the last check
    int m_countedView = 0;
    qint64 m_channelFirstView = kChannelBeginBytes;

    bvDiskWorkThreadWrap *m_pThreadWrap = nullptr;
    // Under s_localSaveMutex (publish): the budget follows the path in use and its reserve.
    void updateBudget();
    std::unique_ptr<LocalDiskBudget> m_budget;
};
