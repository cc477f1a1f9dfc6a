/*
 * Does one search, removal or copy per call and ends each with one finishing signal, also when
 * cancelled or failed, since the requester waits for it. The removal and the folder copy look at
 * the cancel flag before each file and gather counts and the first path of each kind in a report
 * local to the call. Both copy jobs go through copyOne(). The flag is only read here, so its owner
 * must clear it before the next job.
 */
#include "filemanage/FileCopyWorker.h"


#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

void FileCopyWorker::doSearchFile(BvFileSearch request)
{
    const QStringList found = FileSearch::fileManagementSearchRespone(request, m_cancel);
    emit searchFinished(found);
}

namespace {
// Progress at most every 100 ms and at the last file: thousands of files must not flood the
// GUI thread with reports.
struct ProgressPace
{
    QElapsedTimer since;
    ProgressPace() { since.start(); }
    bool due(int done, int total)
    {
        // The first test makes the last file due whatever the clock says: three files done in 40
        // ms give one report, 3 of 3.
        if (done < total && since.elapsed() < 100)
            return false;
        since.restart();
        return true;
    }
};
}  // namespace

void FileCopyWorker::doRemove(QStringList files, bool withCovers, QStringList held)
{
    FileJobReport report;
    ProgressPace pace;
    // The few held files in both their given and canonical forms; the listed paths came from
    // the search, which hands canonical paths.
    QSet<QString> busy;
    for (const QString &h : held) {
        busy.insert(h);
        // Empty for a file that does not exist, hence the test before it is inserted.
        const QString canonical = QFileInfo(h).canonicalFilePath();
        if (!canonical.isEmpty())
            busy.insert(canonical);
    }
    auto isBusy = [&busy](const QString &path) { return busy.contains(path); };
    for (int i = 0; i < files.size(); ++i) {
        if (cancelled()) {
            report.cancelled = true;
            break;
        }
        const QString &path = files.at(i);
        if (isBusy(path)) {
            // The old count is compared, so only the first spared path is kept while every one is
            // counted.
            if (report.spared++ == 0)
                report.firstSpared = path;
        } else if (QFile::remove(path) || !QFileInfo::exists(path)) {
            // Also reached when the file had already gone: remove() fails then, but nothing is
            // left to delete.
            ++report.done;
            if (withCovers) {
                const QString cover = FileSearch::getRecordSnapName(path);
                // A cover that stays counts as a failure of its own, so one recording can add 1 to
                // done and 1 to failed.
                if (QFileInfo(cover).isFile() && !QFile::remove(cover) && report.failed++ == 0)
                    report.firstFailed = cover;
            }
        } else if (report.failed++ == 0) {
            report.firstFailed = path;
        }
        if (pace.due(i + 1, files.size())) {
            emit progress(i + 1, files.size());
        }
    }
    emit removeWorkFinished(report);
}

bool FileCopyWorker::copyOne(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to) || !QFileInfo(from).isFile())
        return false;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    // Without the fallback, open() fails where no temporary file can be made, instead of writing
    // on the target directly.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    for (;;) {
        // An empty chunk means the end or a read error; the error test after the loop tells them
        // apart.
        chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            break;
        }
    }
    if (in.error() != QFileDevice::NoError)
        out.cancelWriting();
    // The target appeared meanwhile: it stays as it is.
    if (QFileInfo::exists(to)) {
        // After cancelWriting(), commit() renames nothing and discards the temporary file.
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (!out.commit())
        return false;
    // The temporary file was private; the copy gets the source's permissions, as a copy does.
    QFile::setPermissions(to, QFileInfo(from).permissions());
    return true;
}

void FileCopyWorker::doCopy(QString from, QString to)
{
    FileJobReport report;
    if (copyOne(from, to))
        report.done = 1;
    else {
        report.failed = 1;
        report.firstFailed = from;
    }
    emit progress(1, 1);
    emit workFinished(report);
}

void FileCopyWorker::doCopFileToDir(QStringList files, QString folder)
{
    FileJobReport report;
    ProgressPace pace;
    const QDir dir(folder);
    for (int i = 0; i < files.size(); ++i) {
        if (cancelled()) {
            report.cancelled = true;
            break;
        }
        const QString &from = files.at(i);
        // Only the file name is kept, so /a/x.jpg and /b/x.jpg share one target: the second finds
        // it taken and counts as failed.
        if (copyOne(from, dir.absoluteFilePath(QFileInfo(from).fileName())))
            ++report.done;
        else if (report.failed++ == 0)
            report.firstFailed = from;
        if (pace.due(i + 1, files.size())) {
            emit progress(i + 1, files.size());
        }
    }
    emit workFinished(report);
}
