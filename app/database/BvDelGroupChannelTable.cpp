#include "database/BvDelGroupChannelTable.h"

#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"

#include <QDebug>
#include <QSqlQuery>
#include <QVariant>

namespace BvDelGroupChannelTable {

bool keepChannels(bvDataBase *db, const QList<unsigned long long> &channelIds)
{
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db->getDB());
    bool ok = true;
    for (unsigned long long id : channelIds) {
        const QVariant bound = QVariant(qulonglong(id));
        if (!bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TDelGroupChannel WHERE GroupChID = :GroupChID"),
                                    {{":GroupChID", bound}})
            || !bvDbJobs::execPrepared(
                q,
                QStringLiteral("INSERT INTO TDelGroupChannel "
                               "(GroupChID,Name,GroupID,DeviceID,NO,StreamType,Reserve2,GroupName,DeviceName) "
                               "SELECT c.ID, c.Name, c.GroupID, c.DeviceID, c.NO, c.StreamType, c.Reserve2, "
                               "COALESCE(g.Name, ''), COALESCE(d.Name, '') FROM TGroupChannel c "
                               "LEFT JOIN TGroup g ON g.ID = c.GroupID LEFT JOIN TDevice d ON d.ID = c.DeviceID "
                               "WHERE c.ID = :ID"),
                {{":ID", bound}}))
            ok = false;
    }
    return ok;
}

QVector<bvDelChannelRow> readRows(bvDataBase *db, quint64 channelId, qint64 deviceId, bool *ok)
{
    QVector<bvDelChannelRow> rows;
    if (ok)
        *ok = false;
    if (!db || !db->isOpen())
        return rows;
    QSqlQuery q(*db->getDB());
    q.setForwardOnly(true);
    const QString cols = QStringLiteral(
        "SELECT GroupChID,Name,GroupID,DeviceID,NO,StreamType,Reserve2,GroupName,DeviceName FROM TDelGroupChannel");
    bool done = false;
    if (deviceId != 0)
        done = bvDbJobs::execPrepared(q, cols + QStringLiteral(" WHERE DeviceID = :ID"),
                                      {{":ID", QVariant(qlonglong(deviceId))}});
    else if (channelId != 0)
        done = bvDbJobs::execPrepared(q, cols + QStringLiteral(" WHERE GroupChID = :ID"),
                                      {{":ID", QVariant(qulonglong(channelId))}});
    else
        done = bvDbJobs::execPrepared(q, cols, {});
    while (done && q.next()) {
        bvDelChannelRow r;
        r.GroupChID = q.value(0).toULongLong();
        r.Name = q.value(1).toString();
        r.GroupID = q.value(2).toULongLong();
        r.DeviceID = q.value(3).toULongLong();
        r.NO = q.value(4).toULongLong();
        r.StreamType = q.value(5).toULongLong();
        r.Reserve2 = q.value(6).toInt();
        r.GroupName = q.value(7).toString();
        r.DeviceName = q.value(8).toString();
        rows.append(r);
    }
    if (ok)
        *ok = done;
    return rows;
}

void repairTable(QSqlQuery *query)
{
    if (!query)
        return;
    if (!query->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS TDelGroupChannel (GroupChID INTEGER, Name TEXT, GroupID INTEGER, "
            "DeviceID INTEGER, NO INTEGER, StreamType INTEGER DEFAULT 0, Reserve2 INTEGER DEFAULT 0, "
            "GroupName TEXT, DeviceName TEXT)")))
        qDebug() << "repair TDelGroupChannel failed";
    query->finish();
}

}  // namespace BvDelGroupChannelTable
