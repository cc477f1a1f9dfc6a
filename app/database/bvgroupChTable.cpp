#include "database/bvgroupChTable.h"

#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvgroupTable.h"
#include "database/records/bvChannelData.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

DataBaseWrap *chBaseDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

// The columns a channel's insert and update both write.
bvDbJobs::Bindings channelValues(const bvChannelData &c)
{
    return {{":Name", c.itemName()},
            {":GroupID", QVariant(qulonglong(c.GroupID))},
            {":DeviceID", QVariant(qulonglong(c.DeviceID))},
            {":NO", QVariant(qulonglong(c.NO))},
            {":StreamType", QVariant(qulonglong(c.StreamType))},
            {":Reserve2", c.Reserve2},
            {":HasRecord", c.HasRecord}};
}

bool insertChannel(QSqlQuery &q, bvChannelData &c)
{
    if (!bvDbJobs::execPrepared(
            q,
            QStringLiteral("INSERT INTO TGroupChannel (Name, GroupID, DeviceID, NO, StreamType, Reserve2, HasRecord) "
                           "VALUES (:Name, :GroupID, :DeviceID, :NO, :StreamType, :Reserve2, :HasRecord)"),
            channelValues(c)))
        return false;
    c.ID = q.lastInsertId().toULongLong();
    return true;
}

bool updateChannel(QSqlQuery &q, const bvChannelData &c)
{
    bvDbJobs::Bindings values = channelValues(c);
    values.append({":ID", QVariant(qulonglong(c.ID))});
    return bvDbJobs::execPrepared(
        q,
        QStringLiteral("UPDATE TGroupChannel SET Name = :Name, GroupID = :GroupID, DeviceID = :DeviceID, NO = :NO, "
                       "StreamType = :StreamType, Reserve2 = :Reserve2, HasRecord = :HasRecord WHERE ID = :ID"),
        values);
}

bool insertList(bvDataBase *db, const QList<bvChannelData *> &channels)
{
    if (!db || !db->isOpen())
        return false;
    const bool began = db->beginTransaction();
    bool ok = true;
    QSqlQuery q(*db->getDB());
    for (bvChannelData *c : channels) {
        if (!c || !insertChannel(q, *c))
            ok = false;
    }
    if (began && !db->commitTransaction())
        ok = false;
    return ok;
}

QByteArray firstGroupText(const QList<bvChannelData *> &channels)
{
    if (channels.isEmpty() || !channels.first())
        return QByteArray();
    return QByteArray::number(qulonglong(channels.first()->GroupID));
}

struct ChannelRow
{
    quint64 id = 0, groupID = 0, deviceID = 0, no = 0, streamType = 0;
    QString name;
    qint32 reserve2 = 0;
    bool hasRecord = false;
};

}  // namespace

bvgroupChTable::bvgroupChTable(QObject *parent) : QObject(parent) {}

bool bvgroupChTable::addChannel(bvChannelData &channel, bvDataBase *db)
{
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db->getDB());
    return insertChannel(q, channel);
}

bool bvgroupChTable::addChannel(bvChannelData &channel)
{
    chBaseDb()->sendSqlexec([&](bvDataBase *db) { addChannel(channel, db); });
    return channel.ID != 0;
}

bool bvgroupChTable::addChannel(QList<bvChannelData *> &channels)
{
    bool ok = false;
    const QList<bvChannelData *> list = channels;
    chBaseDb()->sendSqlexec([&](bvDataBase *db) {
        ok = insertList(db, list);
        qDebug() << "111 addChannel ret:" << ok << "count:" << list.size();
    });
    qDebug() << "000 addChannel ret:" << ok;
    return ok;
}

void bvgroupChTable::addChannels(QList<bvChannelData *> &channels, QObject *receiver)
{
    const QList<bvChannelData *> list = channels;
    chBaseDb()->postSqlexec([list, receiver](bvDataBase *db) {
        const bool ok = insertList(db, list);
        const QByteArray text = firstGroupText(list);
        bvgroupTable::notifyUI(DB_OPERT_CHANNEL, DB_OP_ADD_MANY, ok, receiver, text.constData());
    });
}

bool bvgroupChTable::addChannels(quint64 deviceId, quint64 groupId, bvDataBase *db,
                                 QList<bvChannelData *> &channels)
{
    bool ok = db && db->isOpen();
    for (bvChannelData *c : channels) {
        if (!c)
            continue;
        c->GroupID = groupId;
        c->DeviceID = deviceId;
    }
    if (!ok)
        return false;
    QSqlQuery q(*db->getDB());
    for (bvChannelData *c : channels) {
        if (!c || !insertChannel(q, *c))
            ok = false;
    }
    return ok;
}

bool bvgroupChTable::modChannel(bvChannelData &channel)
{
    return bvDbJobs::sendQuery(chBaseDb(), [&](QSqlQuery &q) { return updateChannel(q, channel); });
}

void bvgroupChTable::modChannels(QList<bvChannelData *> &channels, QObject *receiver)
{
    const QList<bvChannelData *> list = channels;
    chBaseDb()->postSqlexec([list, receiver](bvDataBase *db) {
        bool ok = db && db->isOpen();
        if (ok) {
            const bool began = db->beginTransaction();
            QSqlQuery q(*db->getDB());
            for (bvChannelData *c : list) {
                if (!c || !updateChannel(q, *c))
                    ok = false;
            }
            if (began && !db->commitTransaction())
                ok = false;
        }
        const QByteArray text = firstGroupText(list);
        bvgroupTable::notifyUI(DB_OPERT_CHANNEL, DB_OP_MODIFY, ok, receiver, text.constData());
    });
}

bool bvgroupChTable::delChannel(quint64 id)
{
    bvDbJobs::postQuery(chBaseDb(), [id](QSqlQuery &q) { return bvDbJobs::deleteByIds(q, "TGroupChannel", {id}); });
    return true;
}

void bvgroupChTable::delChannels(QList<quint64> &ids, QObject *receiver)
{
    const QList<quint64> list = ids;
    chBaseDb()->postSqlexec([list, receiver](bvDataBase *db) {
        qDebug() << "del Chn size =" << list.size();
        bool ok = db && db->isOpen();
        if (ok) {
            QSqlQuery q(*db->getDB());
            ok = bvDbJobs::deleteByIds(q, "TGroupChannel", list);
        }
        bvgroupTable::notifyUI(DB_OPERT_CHANNEL, DB_OP_DELETE, ok, receiver);
    });
}

bool bvgroupChTable::delChannels(QList<quint64> &ids, bvDataBase *db, QObject *)
{
    if (ids.isEmpty())
        return true;
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db->getDB());
    return bvDbJobs::deleteByIds(q, "TGroupChannel", ids);
}

void bvgroupChTable::getChannel(QMap<quint64, bvChannelData *> &map, QObject *receiver, quint64 id)
{
    QThread *owner = QThread::currentThread();
    auto *mapPtr = &map;
    chBaseDb()->postSqlexec([=](bvDataBase *db) {
        QVector<ChannelRow> rows;
        bool ok = false;
        if (db && db->isOpen()) {
            QSqlQuery q(*db->getDB());
            q.setForwardOnly(true);
            const QString cols = QStringLiteral(
                "SELECT ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2, HasRecord FROM TGroupChannel");
            if (id == 0)
                ok = bvDbJobs::execPrepared(q, cols, {});
            else
                ok = bvDbJobs::execPrepared(q, cols + QStringLiteral(" WHERE ID = :ID"),
                                            {{":ID", QVariant(qulonglong(id))}});
            while (ok && q.next()) {
                ChannelRow r;
                r.id = q.value(0).toULongLong();
                r.name = q.value(1).toString();
                r.groupID = q.value(2).toULongLong();
                r.deviceID = q.value(3).toULongLong();
                r.no = q.value(4).toULongLong();
                r.streamType = q.value(5).toULongLong();
                r.reserve2 = q.value(6).toInt();
                r.hasRecord = q.value(7).toLongLong() != 0;
                rows.append(r);
            }
        }
        bvDbJobs::runOnThread(owner, [=]() {
            for (const ChannelRow &r : rows) {
                auto *c = new bvChannelData(nullptr);
                c->ID = r.id;
                c->setTreeItemName(r.name);
                c->GroupID = r.groupID;
                c->DeviceID = r.deviceID;
                c->NO = r.no;
                c->StreamType = r.streamType;
                c->Reserve2 = r.reserve2;
                c->HasRecord = r.hasRecord;
                mapPtr->insert(r.id, c);
            }
            bvgroupTable::notifyUI(DB_OPERT_CHANNEL, DB_OP_LOAD, ok, receiver);
        });
    });
}
