#include "localrecord/repairRecFile.h"

#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/LocalRecordSql.h"
#include "database/BvLocalManualRecordFileInfoTable.h"

#include "base/bvDiskWorkThreadWrap.h"
#include "sdkwrapper/devBase.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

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

repairRecFile::~repairRecFile()
{
    stopRepairFile();
}

void repairRecFile::stopRepairFile()
{
    // The stop runs behind the repair posted before it: the repair ends before its object.
    if (m_worker && m_worker->isThreadRun()) {
        m_worker->stopWork();
        m_worker->waitStopped();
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
    m_repaired = 0;
    m_worker->postWork([this, held, folders] {
        // Unfinished recordings first: what they are completed to is what their rows get.
        QSet<QString> completed, empty;
        for (const QString &rix : recoveryIndexes(folders)) {
            const QString file = rix.left(rix.size() - 4);
            if (held.contains(file))
                continue;
            if (!QFileInfo::exists(file)) {
                QFile::remove(rix);  // the recording went without it
                continue;
            }
            const int rc = devBase::completeLocalRecordFile(QFile::encodeName(file).constData());
            if (rc == 0)
                completed << file;
            else if (rc == -2)
                empty << file;
        }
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
            if (empty.contains(r.filePath)) {
                BvLocalManualRecordFileInfoTable::deleteRow(r.ID);
                removeRecording(r.filePath);
                continue;
            }
            QDateTime start, end;
            if (!QFileInfo::exists(r.filePath) || !localrec::measureFile(r.Factory, r.filePath, start, end))
                continue;
            if (BvLocalManualRecordFileInfoTable::updateTimes(r.ID, start, end))
                ++repaired;
        }
        for (const BvLocalRecordFileInfo &r : alarms) {
            emit repairCurNullFsNumber(++n);
            QDateTime start, end;
            if (held.contains(r.filePath) || !QFileInfo::exists(r.filePath))
                continue;
            if (QFileInfo(r.filePath).size() == 0) {
                // An alarm recording's claim that nothing reached, as for scheduled ones below.
                if (BvLocalAlarmRecordFileInfoTable::delRecordFile(r))
                    QFile::remove(r.filePath);
                continue;
            }
            if (!localrec::measureFile(r.Factory, r.filePath, start, end))
                continue;
            if (BvLocalAlarmRecordFileInfoTable::updateTimes(BvLocalAlarmRecordFileInfoTable::getTableName(r.filePath),
                                                             r.ID, start, end))
                ++repaired;
        }
        for (const BvLocalRecordFileInfo &r : rows) {
            emit repairCurNullFsNumber(++n);
            if (held.contains(r.filePath) || empty.contains(r.filePath) || !QFileInfo::exists(r.filePath))
                continue;
            if (QFileInfo(r.filePath).size() == 0) {
                // The recorder's claim of a file nothing reached (a switch that had not landed, a
                // start without a frame when the process ended): no time can ever be had from
                // it, so neither it nor its row is kept. A file with any byte is left as it is.
                if (BvLocalRecordFileInfoTable::delRecordFile(r))
                    QFile::remove(r.filePath);
                continue;
            }
            RecFileInfo info;
            info.tableName = BvLocalRecordFileInfoTable::getTableName(r.filePath);
            info.ID = r.ID;
            // Any file with a key frame has a first and last frame time, however short.
            if (!localrec::measureFile(r.Factory, r.filePath, info.StartTime, info.EndTime))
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
