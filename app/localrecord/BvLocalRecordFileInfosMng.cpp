#include "localrecord/BvLocalRecordFileInfosMng.h"

#include "localrecord/BvLocalRecordOperator.h"

BvLocalRecordFileInfosMng::BvLocalRecordFileInfosMng(std::function<QDateTime()> clock)
{
    setClock(std::move(clock));
}

void BvLocalRecordFileInfosMng::setClock(std::function<QDateTime()> clock)
{
    m_clock = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

BvLocalRecordFileInfo BvLocalRecordFileInfosMng::addRecordFile(const LocalRecChannel &ch, const QString &path)
{
    BvLocalRecordFileInfo row;
    row.GroupDevId = ch.devId;
    row.ChannelId = ch.id;
    row.filePath = path;
    row.SaveStartTime = m_clock();
    row.Factory = ch.vendor;
    addRecordFile(row);
    return row;
}

bool BvLocalRecordFileInfosMng::addRecordFile(BvLocalRecordFileInfo &row)
{
    if (!BvLocalRecordFileInfoTable::addRecordFile(row))
        return false;
    setOpenFile(row);
    return true;
}

RecFileInfo BvLocalRecordFileInfosMng::setOpenFile(const BvLocalRecordFileInfo &row)
{
    bool found = false;
    const RecFileInfo old = take(row.ChannelId, found);
    RecFileInfo info;
    info.tableName = BvLocalRecordFileInfoTable::getTableName(row.filePath);
    info.ID = row.ID;
    m_openFiles[row.ChannelId] = info;
    return old;
}

RecFileInfo BvLocalRecordFileInfosMng::openFile(quint64 channelId) const
{
    auto it = m_openFiles.find(channelId);
    return it == m_openFiles.end() ? RecFileInfo() : it->second;
}

RecFileInfo BvLocalRecordFileInfosMng::take(quint64 channelId, bool &found)
{
    auto it = m_openFiles.find(channelId);
    found = it != m_openFiles.end();
    if (!found)
        return {};
    const RecFileInfo info = it->second;
    m_openFiles.erase(it);
    return info;
}

RecFileInfo BvLocalRecordFileInfosMng::finished(RecFileInfo info, const QDateTime &start, const QDateTime &end) const
{
    info.StartTime = start;
    info.EndTime = end;
    info.SaveTime = m_clock();
    return info;
}

void BvLocalRecordFileInfosMng::updateVideoTimes(quint64 channelId, quint64 startUs, quint64 endUs)
{
    updateVideoTimes(channelId, BvLocalRecordFileInfoTable::fromFrameTime(startUs),
                     BvLocalRecordFileInfoTable::fromFrameTime(endUs));
}

void BvLocalRecordFileInfosMng::updateVideoTimes(quint64 channelId, const QDateTime &start, const QDateTime &end)
{
    bool found = false;
    const RecFileInfo info = take(channelId, found);
    if (found)
        updateVideoTimes(info, start, end);
}

void BvLocalRecordFileInfosMng::updateVideoTimes(RecFileInfo info, const QDateTime &start, const QDateTime &end)
{
    if (info.ID != 0)
        BvLocalRecordFileInfoTable::updateRecordFile(finished(info, start, end));
}

void BvLocalRecordFileInfosMng::addStopFiles(quint64 channelId, quint64 startUs, quint64 endUs)
{
    addStopFiles(channelId, BvLocalRecordFileInfoTable::fromFrameTime(startUs),
                 BvLocalRecordFileInfoTable::fromFrameTime(endUs));
}

void BvLocalRecordFileInfosMng::addStopFiles(quint64 channelId, const QDateTime &start, const QDateTime &end)
{
    bool found = false;
    const RecFileInfo info = take(channelId, found);
    if (found)
        addStopFiles(info, start, end);
}

void BvLocalRecordFileInfosMng::addStopFiles(RecFileInfo info, const QDateTime &start, const QDateTime &end)
{
    if (info.ID != 0)
        m_stopFiles.append(finished(info, start, end));
}

void BvLocalRecordFileInfosMng::saveStopFile()
{
    QList<BvLocalRecordFileInfo> none;
    saveStopFile(none);
}

void BvLocalRecordFileInfosMng::saveStopFile(QList<BvLocalRecordFileInfo> &begun)
{
    const QList<RecFileInfo> stopped = m_stopFiles;
    m_stopFiles.clear();
    BvLocalRecordFileInfoTable::updateAndAddRecordFiles(stopped, begun);
}

QString BvLocalRecordFileInfosMng::getOldestRecordFile(QList<BvLocalRecordFileInfo> &out, int days,
                                                       const QStringList &volumes, const QDate &today)
{
    return BvLocalRecordFileInfoTable::getOldestRecordFile(out, days, volumes, today);
}

bool BvLocalRecordFileInfosMng::delTableByName(const QString &table)
{
    return BvLocalRecordFileInfoTable::delTableByName(table);
}

bool BvLocalRecordFileInfosMng::delRecordFileByID(const QString &table, const QList<quint64> &ids)
{
    return BvLocalRecordFileInfoTable::delRecordFileByID(table, ids);
}

bool BvLocalRecordFileInfosMng::delRecordFile(const BvLocalRecordFileInfo &row)
{
    if (!BvLocalRecordFileInfoTable::delRecordFile(row))
        return false;
    // Only when it is that very row: another row of the channel leaves its open file alone.
    auto it = m_openFiles.find(row.ChannelId);
    if (it != m_openFiles.end() && it->second.ID == row.ID &&
        it->second.tableName == BvLocalRecordFileInfoTable::getTableName(row.filePath))
        m_openFiles.erase(it);
    return true;
}

bool BvLocalRecordFileInfosMng::delTableByPath(const QString &filePath)
{
    const QString table = BvLocalRecordFileInfoTable::getTableName(filePath);
    if (table.isEmpty() || !BvLocalRecordFileInfoTable::isExistingForTableName(table))
        return false;
    if (!BvLocalRecordFileInfoTable::getAllRecordFiles(table).isEmpty())
        return false;
    return BvLocalRecordFileInfoTable::delTableByName(table);
}
