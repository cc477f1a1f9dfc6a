#pragma once
// The disk check of local recording (every 3000 ms on a disk worker of its own): when the save path
// in use is full it moves recording to the next enabled one with room; when every one is full it
// deletes the oldest recordings as the overwrite policy allows, or announces that no save
// directory is left; once a save path has room again it announces it, so recording resumes by
// itself. Under a retention of N days it deletes recordings older than N days. A file that a
// writer holds or a local playback has open is never deleted (it goes in a later check).
//
// Volumes are mount points; sizes whole MiB. The save paths are guarded by their own mutex,
// which the check holds throughout; readers on the GUI thread take copies (savePaths(),
// getRecrodDir()) from a separate snapshot, so they never wait for a check that deletes.
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <mutex>

class bvDiskWorkThreadWrap;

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

    // Overwrite policy: -1 never, 0 the oldest on full volumes, N >= 1 keep N days.
    void setPolicy(int policy);
    int policy() const;
    void setSavePaths(const QVector<LocalSavePath> &paths);
    QVector<LocalSavePath> savePaths() const;
    // The save path in use, empty when none.
    QString getRecrodDir() const;

    // Seams: free MiB of a path's volume, the volume of a path, today, files held open (by a
    // writer or a playback), the number of channels switched on.
    std::function<qint64(const QString &)> freeMiB;
    std::function<QString(const QString &)> volumeOf;
    std::function<QDate()> today;
    std::function<QStringList()> heldFiles;
    std::function<int()> recordingChannels;

    // One check (the worker's job; tests call it directly).
    void scanDisk();
    void initDiskMng(int intervalMs = 3000);
    // Ends the worker and waits for the check that runs.
    void stopWork();
    bool isThreadRun() const;

signals:
    // The save directory changes to `path`; empty: no save directory is left.
    void diskPathChange(const QString &path);
    // Every enabled save path is full and nothing may be deleted (emitted once per spell).
    void allSavePathsFull();
    void UpdataFreesize();

private:
    bool delRecFile(const QString &path, const QStringList &held);
    // Deletes the given rows' files (sparing held ones), their rows, and the day table and
    // folder when the day is left empty. Returns how many files went.
    int deleteRows(const QString &table, const QList<struct BvLocalRecordFileInfo> &rows, int limit,
                   const std::function<bool(const BvLocalRecordFileInfo &)> &wanted);
    void publish();
    bool roomCanBeMade() const;

    mutable std::mutex m_mutex;       // the save paths, held through a check
    QVector<LocalSavePath> m_paths;
    int m_policy = 0;
    QString m_current;
    bool m_fullAnnounced = false;
    bool m_overwriteAsked = false;  // overwrite chosen while no save directory was left

    mutable std::mutex m_viewMutex;   // the copies the GUI reads
    QVector<LocalSavePath> m_pathsView;
    QString m_currentView;

    bvDiskWorkThreadWrap *m_pThreadWrap = nullptr;
};
