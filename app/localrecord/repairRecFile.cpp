#include "localrecord/repairRecFile.h"

#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/LocalRecordSql.h"
#include "localrecord/bvLocalDiskMng.h"
#include "database/BvLocalManualRecordFileInfoTable.h"

#include "base/bvDiskWorkThreadWrap.h"
#include "sdkwrapper/devBase.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <chrono>

#include <sys/stat.h>

namespace {

// The recovery indexes in the day folders of the save folders ("<day>/", "Alarm Record/<day>/").
QStringList recoveryIndexes(const QStringList &saveFolders)
{
    QStringList out;
    for (const QString &folder : saveFolders) {
        if (folder.isEmpty())
            continue;
        QDirIterator it(folder, {QStringLiteral("*.rix")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Day folders lie at most two levels down; nothing deeper is the recorder's.
            if (QDir(folder).relativeFilePath(path).count(QLatin1Char('/')) <= 2)
                out << path;
        }
    }
    return out;
}

void removeRecording(const QString &file)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".rix"));
    QFile::remove(file.left(file.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png"));
}

}  // namespace

repairRecFile::repairRecFile(QObject *parent) : QObject(parent) {}

QStringList repairRecFile::searchedFolders(const QStringList &saveFolders, const QString &recordFolder)
{
    QStringList out;
    for (const QString &folder : saveFolders)
        if (!folder.isEmpty())
            out << folder;
    if (!recordFolder.isEmpty())
        out << recordFolder + QStringLiteral("/Manual Record");
    out.removeDuplicates();
    return out;
}

qint64 repairRecFile::reserveOnVolume(const QString &file, const QVector<LocalSavePath> &paths)
{
    struct stat f {};
    if (::stat(QFile::encodeName(file).constData(), &f) != 0)
        return -1;
    qint64 reserve = -1;
    for (const LocalSavePath &p : paths) {
        struct stat d {};
        if (p.status != 3 && !p.path.isEmpty() && ::stat(QFile::encodeName(p.path).constData(), &d) == 0 &&
            d.st_dev == f.st_dev)
            reserve = std::max(reserve, p.reservedMiB << 20);
    }
    return reserve;
}

void repairRecFile::followSavePaths(std::function<QVector<LocalSavePath>()> paths, std::function<QString()> recordFolder)
{
    saveFolders = [paths, recordFolder] {
        QStringList out;
        for (const LocalSavePath &p : paths())
            if (p.status != 3)
                out << p.path;
        return searchedFolders(out, recordFolder ? recordFolder() : QString());
    };
    // Where the disk check has set no budget over a file yet (the repair may run before its
    // first check), the completion keeps the reserve the save paths give the file's volume.
    reserveFor = [paths](const QString &file) { return reserveOnVolume(file, paths()); };
}

repairRecFile::~repairRecFile()
{
    stopRepairFile();
}

bool repairRecFile::waitForStop(int ms)
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    return m_stopCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

void repairRecFile::stopRepairFile()
{
    // The stop runs behind the repair posted before it: the repair ends before its object. One
    // that waits for room stops waiting.
    if (m_worker && m_worker->isThreadRun()) {
        {
            std::lock_guard<std::mutex> lock(m_stopMutex);
            m_stopping = true;
        }
        m_stopCv.notify_all();
        m_worker->stopWork();
        m_worker->waitStopped();
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stopping = false;
    }
}

void repairRecFile::repairLocalRecFiles()
{
    if (!m_worker)
        m_worker = new bvDiskWorkThreadWrap(this);
    if (!m_worker->isThreadRun())
        m_worker->startWork(0, threadCallback(), false);
    const QStringList held = heldFiles ? heldFiles() : QStringList();
    const QStringList folders = saveFolders ? saveFolders() : QStringList();
    const std::function<qint64(const QString &)> reserveOf = reserveFor;
    m_repaired = 0;
    m_worker->postWork([this, held, folders, reserveOf] {
        // Unfinished recordings first: what they are completed to is what their rows get.
        QSet<QString> completed, empty;
        QStringList waiting;  // no room in the budget for their completion yet
        const auto completeOne = [&](const QString &file) {
            const int rc = devBase::completeLocalRecordFile(QFile::encodeName(file).constData(),
                                                            reserveOf ? reserveOf(file) : -1);
            if (rc == 0)
                completed << file;
            else if (rc == -2)
                empty << file;
            return rc != -5;
        };
        for (const QString &rix : recoveryIndexes(folders)) {
            const QString file = rix.left(rix.size() - 4);
            if (held.contains(file))
                continue;
            if (!QFileInfo::exists(file)) {
                QFile::remove(rix);  // the recording went without it
                continue;
            }
            if (!completeOne(file))
                waiting << file;
        }
        // Room comes from the disk check's deletions or the user; the start waits for it only
        // so long. A file still without room is read completed in memory until a later start.
        QElapsedTimer waited;
        waited.start();
        constexpr int kRoomPollMs = 200;
        while (!waiting.isEmpty() && waited.elapsed() < kRoomWaitMs && !waitForStop(kRoomPollMs)) {
            QStringList still;
            for (const QString &file : qAsConst(waiting))
                if (!completeOne(file))
                    still << file;
            waiting = still;
        }
        // The first read of an AVI its writer never closed appends its index: that is done here
        // first, within the budget; one the budget has no room for is not read until a later
        // start (its row keeps no times meanwhile). One killed in its first frame's write holds
        // not one whole chunk: no time can ever be had from it, so neither it nor its row is kept.
        enum class Fate { Measure, Later, Drop };
        const auto fateOf = [&](const QString &file) {
            if (!QFileInfo(file).suffix().startsWith(QLatin1String("avi")))
                return Fate::Measure;
            const int rc = devBase::completeLocalRecordFile(QFile::encodeName(file).constData(),
                                                            reserveOf ? reserveOf(file) : -1);
            return rc == -2 ? Fate::Drop : rc == -5 || rc == -4 ? Fate::Later : Fate::Measure;
        };
        QList<BvLocalRecordFileInfo> rows = BvLocalRecordFileInfoTable::searchAllNullRecFile();
        if (!completed.isEmpty() || !empty.isEmpty()) {
            QSet<QString> tables;
            for (const QString &f : completed + empty)
                tables << BvLocalRecordFileInfoTable::getTableName(f);
            for (const QString &t : qAsConst(tables))
                for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(t)) {
                    if (empty.contains(r.filePath)) {
                        BvLocalRecordFileInfoTable::delRecordFile(r);
                        removeRecording(r.filePath);
                    } else if (completed.contains(r.filePath) && r.TimeValid) {
                        rows << r;  // measured again: the times it has may be another file's
                    }
                }
        }
        // Alarm recordings and the operator's own recordings that a crash ended have a row
        // without an end.
        const QList<BvLocalRecordFileInfo> alarms = BvLocalAlarmRecordFileInfoTable::searchRowsWithoutEnd();
        const QList<BvLocalRecordFileInfo> manual = BvLocalManualRecordFileInfoTable::searchRowsWithoutEnd();
        emit repairNullFsCount(rows.size() + alarms.size() + manual.size());
        int n = 0, repaired = 0;
        for (const BvLocalRecordFileInfo &r : manual) {
            emit repairCurNullFsNumber(++n);
            if (held.contains(r.filePath))
                continue;
            const Fate fate = empty.contains(r.filePath) ? Fate::Drop
                              : QFileInfo::exists(r.filePath) ? fateOf(r.filePath)
                                                              : Fate::Later;
            if (fate == Fate::Drop) {
                BvLocalManualRecordFileInfoTable::deleteRow(r.ID);
                removeRecording(r.filePath);
                continue;
            }
            QDateTime start, end;
            if (fate == Fate::Later || !localrec::measureFile(r.Factory, r.filePath, start, end))
                continue;
            if (BvLocalManualRecordFileInfoTable::updateTimes(r.ID, start, end))
                ++repaired;
        }
        for (const BvLocalRecordFileInfo &r : alarms) {
            emit repairCurNullFsNumber(++n);
            QDateTime start, end;
            if (held.contains(r.filePath) || !QFileInfo::exists(r.filePath))
                continue;
            // An alarm recording's claim that nothing reached, as for scheduled ones below.
            const Fate fate = QFileInfo(r.filePath).size() == 0 ? Fate::Drop : fateOf(r.filePath);
            if (fate == Fate::Drop) {
                if (BvLocalAlarmRecordFileInfoTable::delRecordFile(r))
                    QFile::remove(r.filePath);
                continue;
            }
            if (fate == Fate::Later || !localrec::measureFile(r.Factory, r.filePath, start, end))
                continue;
            if (BvLocalAlarmRecordFileInfoTable::updateTimes(BvLocalAlarmRecordFileInfoTable::getTableName(r.filePath),
                                                             r.ID, start, end))
                ++repaired;
        }
        for (const BvLocalRecordFileInfo &r : rows) {
            emit repairCurNullFsNumber(++n);
            if (held.contains(r.filePath) || empty.contains(r.filePath) || !QFileInfo::exists(r.filePath))
                continue;
            // The recorder's claim of a file nothing reached (a switch that had not landed, a
            // start without a frame when the process ended): no time can ever be had from it, so
            // neither it nor its row is kept. Any other file is left as it is.
            const Fate fate = QFileInfo(r.filePath).size() == 0 ? Fate::Drop : fateOf(r.filePath);
            if (fate == Fate::Drop) {
                if (BvLocalRecordFileInfoTable::delRecordFile(r))
                    QFile::remove(r.filePath);
                continue;
            }
            RecFileInfo info;
            info.tableName = BvLocalRecordFileInfoTable::getTableName(r.filePath);
            info.ID = r.ID;
            // Any file with a key frame has a first and last frame time, however short.
            if (fate == Fate::Later || !localrec::measureFile(r.Factory, r.filePath, info.StartTime, info.EndTime))
                continue;
            // A row that had been closed keeps its place among the oldest.
            info.SaveTime = r.SaveTime.isValid() ? r.SaveTime : QDateTime::currentDateTime();
            if (BvLocalRecordFileInfoTable::updateRecordFile(info))
                ++repaired;
        }
        m_repaired = repaired;
        emit sendRepairFishToUI();
    });
}
