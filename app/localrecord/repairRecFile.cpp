#include "localrecord/repairRecFile.h"

#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/LocalRecordSql.h"

#include "base/bvDiskWorkThreadWrap.h"
#include "sdkwrapper/devBase.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

repairRecFile::repairRecFile(QObject *parent) : QObject(parent) {}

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
    m_repaired = 0;
    m_worker->postWork([this, held] {
        const QList<BvLocalRecordFileInfo> rows = BvLocalRecordFileInfoTable::searchAllNullRecFile();
        // Alarm recordings a crash ended have a row without an end.
        const QList<BvLocalRecordFileInfo> alarms = BvLocalAlarmRecordFileInfoTable::searchRowsWithoutEnd();
        emit repairNullFsCount(rows.size() + alarms.size());
        int n = 0, repaired = 0;
        for (const BvLocalRecordFileInfo &r : alarms) {
            emit repairCurNullFsNumber(++n);
            QDateTime start, end;
            if (held.contains(r.filePath) || !QFileInfo::exists(r.filePath) ||
                !localrec::measureFile(r.Factory, r.filePath, start, end))
                continue;
            if (BvLocalAlarmRecordFileInfoTable::updateTimes(BvLocalAlarmRecordFileInfoTable::getTableName(r.filePath),
                                                             r.ID, start, end))
                ++repaired;
        }
        for (const BvLocalRecordFileInfo &r : rows) {
            emit repairCurNullFsNumber(++n);
            if (held.contains(r.filePath) || !QFileInfo::exists(r.filePath))
                continue;
            RecFileInfo info;
            info.tableName = BvLocalRecordFileInfoTable::getTableName(r.filePath);
            info.ID = r.ID;
            // Any file with a key frame has a first and last frame time, however short.
            if (!localrec::measureFile(r.Factory, r.filePath, info.StartTime, info.EndTime))
                continue;
            info.SaveTime = QDateTime::currentDateTime();
            if (BvLocalRecordFileInfoTable::updateRecordFile(info))
                ++repaired;
        }
        m_repaired = repaired;
        emit sendRepairFishToUI();
    });
}
