#pragma once
// The start-up repair of local recordings, on a worker thread of the repair's own:
// - an MP4 left unfinished (its recovery index beside it: a crash, a kill, a close that met a full
//   disk) is completed on disk in place, whatever its size: only its closing boxes are written,
//   taken from the disk budget of its save path first (the disk check's; before the check has
//   set one over the file, one measured here with the reserve of the file's volume from the save
//   paths), so the repair never takes the disk under its reserve. A file the budget has no room
//   for waits for room (kRoomWaitMs at most, woken by a stop) and is otherwise left for the next
//   start (it reads completed in memory meanwhile). Its row then gets the times of the frames it
//   holds, whatever it said before. One that holds no frame goes, with its row;
// - a recovery index whose recording is gone (an orphan) is removed;
// - rows that a crash left without times (in every day table, and the rows of alarm recordings
//   and of the operator's own recordings without an end) get the first and last frame times of
//   their files, measured by the play library; an operator's recording that holds no frame goes,
//   with its row, and so does a scheduled recording's file of no byte at all (the recorder's claim
//   of a file that nothing reached: a switch or a start that had not landed when the process
//   ended).
// A file a writer holds is left alone; a file that cannot be measured keeps its row as it is.
// The recorder's first pass waits for sendRepairFishToUI().
#include <QObject>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class bvDiskWorkThreadWrap;
struct LocalSavePath;

class repairRecFile : public QObject
{
    Q_OBJECT
public:
    explicit repairRecFile(QObject *parent = nullptr);
    ~repairRecFile() override;

    // Starts the repair without waiting; the signals come from the worker (connect them queued
    // where a widget receives them); sendRepairFishToUI() tells when it is done.
    void repairLocalRecFiles();
    // Ends the worker, waiting for a repair that runs; the next repair starts it again. The
    // worker stays idle between repairs until this or the repairer's end, so a repair asked for
    // while one runs queues behind it instead of the GUI thread waiting for the first.
    void stopRepairFile();
    // Files held open now (the recorder's), spared by the repair.
    std::function<QStringList()> heldFiles;
    // The folders whose day folders are searched for unfinished recordings and orphans.
    std::function<QStringList()> saveFolders;
    // Those folders: the save folders, and the manual clips' folder under the record folder,
    // whose clips a crash leaves unfinished in the same way (empty folders left out).
    static QStringList searchedFolders(const QStringList &saveFolders, const QString &recordFolder);
    // The bytes a file's completion must leave free where no budget of the disk check covers the
    // file: the reserve of the save paths on its volume (the largest); -1 (none in force) when
    // none is set for it.
    std::function<qint64(const QString &file)> reserveFor;
    static qint64 reserveOnVolume(const QString &file, const QVector<LocalSavePath> &paths);
    // saveFolders and reserveFor from the save paths as `paths` gives them (the disk manager's),
    // with the manual clips' folder under recordFolder.
    void followSavePaths(std::function<QVector<LocalSavePath>()> paths, std::function<QString()> recordFolder);
    // How long the files the budget has no room for wait for it, in all.
    static constexpr int kRoomWaitMs = 10000;
    int repaired() const { return m_repaired; }

signals:
    void repairNullFsCount(int total);
    // The number of rows tried so far, measured or not: the splash's bar reaches its end when
    // the repair does, instead of stopping short at the files that could not be measured.
    void repairCurNullFsNumber(int current);
    void sendRepairFishToUI();

private:
    // Waits up to ms for a stop (true when one came).
    bool waitForStop(int ms);

    bvDiskWorkThreadWrap *m_worker = nullptr;
    std::atomic<int> m_repaired{0};
    std::mutex m_stopMutex;
    std::condition_variable m_stopCv;
    bool m_stopping = false;
};
