#pragma once
// The start-up repair of the local record index: rows that a crash left without times (in every
// day table, and alarm recordings' rows without an end) get the first and last frame times of their files, measured by the play library, on
// a worker thread of the repair's own. A file a writer holds is left alone; a file that cannot be
// measured keeps its row as it is. The recorder's first pass waits for sendRepairFishToUI().
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>

class bvDiskWorkThreadWrap;

class repairRecFile : public QObject
{
    Q_OBJECT
public:
    explicit repairRecFile(QObject *parent = nullptr);
    ~repairRecFile() override;

    // Starts the repair without waiting; the signals come from the worker (connect them queued
    // where a widget receives them); sendRepairFishToUI() tells when it is done.
    void repairLocalRecFiles();
    // Ends the worker, waiting for a repair that runs; the next repair starts it again.
    void stopRepairFile();
    // Files held open now (the recorder's), spared by the repair.
    std::function<QStringList()> heldFiles;
    int repaired() const { return m_repaired; }

signals:
    void repairNullFsCount(int total);
    void repairCurNullFsNumber(int current);
    void sendRepairFishToUI();

private:
    bvDiskWorkThreadWrap *m_worker = nullptr;
    std::atomic<int> m_repaired{0};
};
