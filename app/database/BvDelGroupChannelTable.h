#pragma once
// TDelGroupChannel ("base"): the channels of deleted devices, kept for the log and local
// playback pages. The device deletion copies the channels in its own transaction; the pages
// read them and remove them one by one or by group.
#include <QList>
#include <QString>
#include <QVector>

class QSqlQuery;
class bvDataBase;

struct bvDelChannelRow
{
    quint64 GroupChID = 0, GroupID = 0, DeviceID = 0, NO = 0, StreamType = 0;
    qint32 Reserve2 = 0;
    QString Name, GroupName, DeviceName;
};

namespace BvDelGroupChannelTable {

// Inside a running job, before the channel rows are deleted: copies these TGroupChannel rows
// with the names of their group and device. A channel already kept is replaced, so a retried
// deletion keeps one row per channel. False when a copy failed (the caller rolls back).
bool keepChannels(bvDataBase *db, const QList<unsigned long long> &channelIds);

// Inside a running job: the kept rows; a non-zero device ID filters by device, else a
// non-zero channel ID by channel, else all. ok (when given) is false when the read failed.
QVector<bvDelChannelRow> readRows(bvDataBase *db, quint64 channelId, qint64 deviceId, bool *ok = nullptr);

// Creates the table in a database made from an older template.
void repairTable(QSqlQuery *query);

}  // namespace BvDelGroupChannelTable
