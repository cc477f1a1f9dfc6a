#pragma once
// The file manager's file work, run on its worker thread one job at a time: the search, the
// removal and the copies. Every job reports its progress (files done of all) and its end by
// signals, which reach the GUI thread queued. A set cancel flag ends a job after its current file.
#include "filemanage/FileJobReport.h"
#include "localrecord/FileSearch.h"

#include <QObject>
#include <QStringList>

#include <atomic>

class FileCopyWorker : public QObject
{
    Q_OBJECT
public:
    // The flag belongs to the owner, which joins the worker's thread before it goes.
    explicit FileCopyWorker(const std::atomic_bool *cancel) : m_cancel(cancel) {}

    // Copies one file through a temporary name in the target's folder, renamed when whole; an
    // existing target is left as it is (false).
    static bool copyOne(const QString &from, const QString &to);

public slots:
    void doSearchFile(BvFileSearch request);
    // held: files a writer or a player has open, taken on the GUI thread; they stay.
    void doRemove(QStringList files, bool withCovers, QStringList held);
    void doCopy(QString from, QString to);
    void doCopFileToDir(QStringList files, QString folder);

signals:
    void searchFinished(QStringList paths);
    void removeWorkFinished(FileJobReport report);
    void workFinished(FileJobReport report);
    void progress(int done, int total);

private:
    bool cancelled() const { return m_cancel && m_cancel->load(); }
    const std::atomic_bool *m_cancel;
};
