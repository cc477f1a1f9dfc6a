#include "database/BvLocalManualRecordFileInfoTable.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString manualRecordTimeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyyMMdd hh:mm:ss")) : QString(QLatin1String(""));
}

}  // namespace

BvLocalManualRecordFileInfoTable *BvLocalManualRecordFileInfoTable::instance()
{
    static BvLocalManualRecordFileInfoTable table;
    return &table;
}

void BvLocalManualRecordFileInfoTable::AddLocalManualRecordToList(BvLocalRecordFileInfo *row)
{
    if (!row)
        return;
    m_pending[row->ChannelId].reset(row);
}

void BvLocalManualRecordFileInfoTable::getChannelToDb(quint64 channelId, const QDateTime &end)
{
    auto it = m_pending.find(channelId);
    if (it == m_pending.end())
        return;
    if (!it->second->EndTime.isValid())
        it->second->EndTime = end;
    writeAndDrop(channelId);
}

bool BvLocalManualRecordFileInfoTable::setWebportDevtimeToDb(quint64 channelId, const QDateTime &time)
{
    auto it = m_pending.find(channelId);
    if (it == m_pending.end())
        return false;
    BvLocalRecordFileInfo &row = *it->second;
    if (!row.StartTime.isValid())
        row.StartTime = time;
    else if (!row.EndTime.isValid())
        row.EndTime = time;
    if (!row.StartTime.isValid() || !row.EndTime.isValid())
        return false;
    writeAndDrop(channelId);
    return true;
}

void BvLocalManualRecordFileInfoTable::writeAndDrop(quint64 channelId)
{
    auto it = m_pending.find(channelId);
    if (it == m_pending.end())
        return;
    AddManualRecord(*it->second);
    m_pending.erase(it);
}

void BvLocalManualRecordFileInfoTable::AddManualRecord(const BvLocalRecordFileInfo &row)
{
    const quint64 dev = row.GroupDevId, ch = row.ChannelId;
    const QString path = row.filePath, start = manualRecordTimeText(row.StartTime), end = manualRecordTimeText(row.EndTime);
    const int factory = row.Factory;
    DataBaseWrap::getSqlDB(QStringLiteral("Local"))->postSqlexec([=](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery *q = db->getQuery();
        const QString sql = QStringLiteral(
            "INSERT INTO TLocalManualRecordFileInfo (GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory) "
            "VALUES (:dev, :ch, :path, :start, :end, :factory)");
        q->prepare(sql);
        q->bindValue(QStringLiteral(":dev"), dev);
        q->bindValue(QStringLiteral(":ch"), ch);
        q->bindValue(QStringLiteral(":path"), path);
        q->bindValue(QStringLiteral(":start"), start);
        q->bindValue(QStringLiteral(":end"), end);
        q->bindValue(QStringLiteral(":factory"), factory);
        if (!q->exec())
            qDebug() << "sql :" << sql << "sql errno:" << q->lastError().text();
        q->finish();
    });
}
