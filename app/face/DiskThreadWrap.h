#pragma once
// The face-data file worker: writes entry files and reads them back (deleting them), one job
// after the other on its own thread. Results come back as signals, queued to the owner's thread.
//
// Stopping: stopDiskWork() lets the running job finish and joins the thread; jobs still queued
// are not run, and later jobs are dropped. delDisk(folder) empties the cache folder in-process
// (its files only) and then stops the worker. The destructor stops it too, so no result outlives
// its owner.
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>

class QThread;

class DiskThreadWrap : public QObject
{
    Q_OBJECT
public:
    explicit DiskThreadWrap(QObject *parent = nullptr);
    ~DiskThreadWrap() override;

    // Writes the entry as indented JSON text; WriteFinishSig(path, ok) follows.
    void saveData(const QJsonObject &entry, const QString &path);
    // Reads, parses and deletes each existing file; ReadFinishSig(objects) follows when at least
    // one file was read. A file that cannot be opened is kept; an unparsable one gives {}; an
    // empty one gives nothing.
    void getData(const QStringList &paths);
    // Deletes the folder's files (sub-folders stay), removes the folder when that leaves it
    // empty, then stops the worker. An empty path removes nothing and still stops it.
    void delDisk(const QString &folder);
    // True while the worker thread runs.
    bool isThreadWork() const;

public slots:
    // Joins the worker once the running job ends; a second call returns at once.
    void stopDiskWork();

signals:
    void WriteFinishSig(QString path, bool ok);
    void ReadFinishSig(QList<QJsonObject> objects);
    // The cache removal is done.
    void diskWorkFinished();

private:
    // Posts one job to the worker thread (dropped once the worker is gone).
    void post(std::function<void()> job);
    // Worker thread: runs `what` with this object on its own thread (dropped once it is gone).
    void report(std::function<void(DiskThreadWrap *)> what);
    QPointer<DiskThreadWrap> m_self;

    bool accepting() const;

    QThread *m_thread = nullptr;
    QPointer<QObject> m_worker;
    std::atomic<bool> m_stopping{false};
};
