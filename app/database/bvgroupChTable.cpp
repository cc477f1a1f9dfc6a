/*
 * Reads and writes TGroupChannel rows through jobs on the "base" connection. The blocking and
 * queued methods copy what they need from the channel objects into plain rows on the caller's
 * thread, because the job must not touch those objects. New IDs travel back in the rows and are
 * written into the objects outside the job, while queued calls report through an event sent by
 * bvgroupTable::notifyUI. The static methods taking a connection run inside somebody else's job
 * and leave the transaction to it.
 */
#include "database/bvgroupChTable.h"

#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvgroupTable.h"
#include "model/bvChannelData.h"

#include <QDebug>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

DataBaseWrap *chBaseDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

// The columns a channel's insert and update both write.
bvDbJobs::Bindings channelValues(const bvChannelRow &c)
{
    // The names here must match the placeholders in both statements below; a new column has to be
    // added in all three places.
    return {{":Name", c.Name},
            {":GroupID", QVariant(qulonglong(c.GroupID))},
            {":DeviceID", QVariant(qulonglong(c.DeviceID))},
            {":NO", QVariant(qulonglong(c.NO))},
            {":StreamType", QVariant(qulonglong(c.StreamType))},
            {":Reserve2", c.Reserve2},
            {":HasRecord", c.HasRecord}};
}

// Writes the new row's ID into c on success; after a failure c keeps the ID it came with.
bool insertChannel(QSqlQuery &q, bvChannelRow &c)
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

bool updateChannel(QSqlQuery &q, const bvChannelRow &c)
{
    bvDbJobs::Bindings values = channelValues(c);
    values.append({":ID", QVariant(qulonglong(c.ID))});
    return bvDbJobs::execPrepared(
        q,
        QStringLiteral("UPDATE TGroupChannel SET Name = :Name, GroupID = :GroupID, DeviceID = :DeviceID, NO = :NO, "
                       "StreamType = :StreamType, Reserve2 = :Reserve2, HasRecord = :HasRecord WHERE ID = :ID"),
        values);
}

// A failed row neither stops the loop nor rolls back the others. If the second of three channels
// fails, the first and third are still committed, the result is false and the second keeps its old
// ID.
bool insertList(bvDataBase *db, QVector<bvChannelRow> &channels)
{
    if (!db || !db->isOpen())
        return false;
    // Commits below only what was begun here; when no transaction could be started, the inserts
    // still run.
    const bool began = db->beginTransaction();
    bool ok = true;
    QSqlQuery q(*db->getDB());
    for (bvChannelRow &c : channels) {
        if (!insertChannel(q, c))
            ok = false;
    }
    if (began && !db->commitTransaction())
        ok = false;
    return ok;
}

// Caller's thread: the rows of the channels and guards that tell which objects still exist
// when the answer's IDs come back.
struct ChannelSnapshot
{
    QVector<bvChannelRow> rows;
    QVector<QPointer<bvChannelData>> objects;
};

// Null channels are left out of both lists, so the same index means the same channel in rows and
// objects; applyIds() depends on that.
ChannelSnapshot snapshot(const QList<bvChannelData *> &channels)
{
    ChannelSnapshot s;
    for (bvChannelData *c : channels) {
        if (!c)
            continue;
        s.rows.append(bvChannelRow::of(*c));
        s.objects.append(QPointer<bvChannelData>(c));
    }
    return s;
}

// GUI thread: the new IDs into the objects that still exist.
void applyIds(const QVector<QPointer<bvChannelData>> &objects, const QVector<bvChannelRow> &rows)
{
    // A QPointer turns null when its object is deleted, so channels that vanished while the job
    // ran are skipped.
    for (int i = 0; i < objects.size() && i < rows.size(); ++i)
        if (bvChannelData *c = objects[i].data())
            c->m_id = rows[i].ID;
}

// The answer's text names the group of the first channel alone, for example "7"; an empty list
// gives an empty text.
QByteArray firstGroupText(const QVector<bvChannelRow> &channels)
{
    if (channels.isEmpty())
        return QByteArray();
    return QByteArray::number(qulonglong(channels.first().GroupID));
}

}  // namespace

bvgroupChTable::bvgroupChTable(QObject *parent) : QObject(parent) {}

bool bvgroupChTable::addChannel(bvChannelData &channel, bvDataBase *db)
{
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db->getDB());
    bvChannelRow row = bvChannelRow::of(channel);
    if (!insertChannel(q, row))
        return false;
    channel.m_id = row.ID;
    return true;
}

bool bvgroupChTable::addChannel(bvChannelData &channel)
{
    bvChannelRow row = bvChannelRow::of(channel);
    bool ok = false;
    // Capturing locals by reference works because this call blocks until the job has run; a queued
    // job would need copies.
    chBaseDb()->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        ok = insertChannel(q, row);
    });
    if (ok)
        channel.m_id = row.ID;
    return ok && channel.m_id != 0;
}

bool bvgroupChTable::addChannel(QList<bvChannelData *> &channels)
{
    bool ok = false;
    ChannelSnapshot s = snapshot(channels);
    chBaseDb()->sendSqlexec([&](bvDataBase *db) {
        ok = insertList(db, s.rows);
        qDebug() << "111 addChannel ret:" << ok << "count:" << s.rows.size();
    });
    // Applied even when ok is false, since some of the rows may have been inserted and have new
    // IDs.
    applyIds(s.objects, s.rows);
    qDebug() << "000 addChannel ret:" << ok;
    return ok;
}

void bvgroupChTable::addChannels(QList<bvChannelData *> &channels, QObject *receiver)
{
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    const ChannelSnapshot s = snapshot(channels);
    // The job runs after this method has returned, so it holds its own copies. The captured
    // snapshot is const, hence the second copy that receives the IDs.
    chBaseDb()->postSqlexec([s, to](bvDataBase *db) {
        QVector<bvChannelRow> rows = s.rows;
        const bool ok = insertList(db, rows);
        const QByteArray text = firstGroupText(rows);
        // The new IDs reach the objects that still exist, whether or not anybody waits for the answer.
        BvDelivery::run([objects = s.objects, rows]() { applyIds(objects, rows); });
        auto *answer = new QDataBaseEvent(DB_OPERT_CHANNEL, DB_OP_ADD_MANY, ok, QString::fromUtf8(text), nullptr);
        answer->m_channels = rows;
        bvgroupTable::notifyUI(answer, to);
    });
}

bool bvgroupChTable::addChannels(quint64 deviceId, quint64 groupId, bvDataBase *db,
                                 QList<bvChannelData *> &channels)
{
    QVector<bvChannelRow> rows;
    for (bvChannelData *c : channels) {
        if (!c)
            continue;
        c->m_groupID = groupId;
        c->m_deviceID = deviceId;
        rows.append(bvChannelRow::of(*c));
    }
    // Null entries got no row, so i advances with the non-null channels: for {a, null, b}, a takes
    // rows[0] and b takes rows[1]. On a closed connection the rows still carry the old IDs, and
    // the objects keep them.
    const bool ok = addChannelRows(deviceId, groupId, db, rows);
    int i = 0;
    for (bvChannelData *c : channels)
        if (c)
            c->m_id = rows[i++].ID;
    return ok;
}

bool bvgroupChTable::addChannelRows(quint64 deviceId, quint64 groupId, bvDataBase *db,
                                    QVector<bvChannelRow> &channels)
{
    // Done before the connection check, so the rows carry group and device even when the result is
    // false.
    for (bvChannelRow &c : channels) {
        c.GroupID = groupId;
        c.DeviceID = deviceId;
    }
    if (!db || !db->isOpen())
        return false;
    bool ok = true;
    QSqlQuery q(*db->getDB());
    for (bvChannelRow &c : channels) {
        if (!insertChannel(q, c))
            ok = false;
    }
    // False tells the caller that at least one row failed; the others were inserted, and whether
    // they stay is up to the caller's transaction.
    return ok;
}

bool bvgroupChTable::modChannel(bvChannelData &channel)
{
    const bvChannelRow row = bvChannelRow::of(channel);
    return bvDbJobs::sendQuery(chBaseDb(), [&](QSqlQuery &q) { return updateChannel(q, row); });
}

// Sends the rows back as they were when this was called; changes made to the objects afterwards
// are neither stored nor reported.
void bvgroupChTable::modChannels(QList<bvChannelData *> &channels, QObject *receiver)
{
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    const QVector<bvChannelRow> rows = snapshot(channels).rows;
    chBaseDb()->postSqlexec([rows, to](bvDataBase *db) {
        bool ok = db && db->isOpen();
        if (ok) {
            const bool began = db->beginTransaction();
            QSqlQuery q(*db->getDB());
            for (const bvChannelRow &c : rows) {
                // One failed update makes the answer negative, but the remaining rows are still
                // updated and committed.
                if (!updateChannel(q, c))
                    ok = false;
            }
            if (began && !db->commitTransaction())
                ok = false;
        }
        const QByteArray text = firstGroupText(rows);
        auto *answer = new QDataBaseEvent(DB_OPERT_CHANNEL, DB_OP_MODIFY, ok, QString::fromUtf8(text), nullptr);
        answer->m_channels = rows;
        bvgroupTable::notifyUI(answer, to);
    });
}

bool bvgroupChTable::delChannel(quint64 id)
{
    bvDbJobs::postQuery(chBaseDb(), [id](QSqlQuery &q) { return bvDbJobs::deleteByIds(q, "TGroupChannel", {id}); });
    // True means that the job was queued; it says nothing about whether the row was deleted.
    return true;
}

void bvgroupChTable::delChannels(QList<quint64> &ids, QObject *receiver)
{
    // The caller's list may be gone or changed when the job runs, so the job gets a copy.
    const QList<quint64> list = ids;
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    chBaseDb()->postSqlexec([list, to](bvDataBase *db) {
        qDebug() << "del Chn size =" << list.size();
        bool ok = db && db->isOpen();
        if (ok) {
            QSqlQuery q(*db->getDB());
            ok = bvDbJobs::deleteByIds(q, "TGroupChannel", list);
        }
        bvgroupTable::notifyUI(new QDataBaseEvent(DB_OPERT_CHANNEL, DB_OP_DELETE, ok, nullptr), to);
    });
}

bool bvgroupChTable::delChannels(QList<quint64> &ids, bvDataBase *db, QObject *)
{
    // Nothing to delete is a success, even without an open connection.
    if (ids.isEmpty())
        return true;
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db->getDB());
    return bvDbJobs::deleteByIds(q, "TGroupChannel", ids);
}

void bvgroupChTable::getChannel(QMap<quint64, bvChannelData *> &map, QObject *receiver, quint64 id)
{
    loadChannels(&map, receiver, id);
}

void bvgroupChTable::getChannelRows(QObject *receiver, quint64 id)
{
    loadChannels(nullptr, receiver, id);
}

// A null mapPtr asks for the rows alone; otherwise channel objects are made from them as well.
void bvgroupChTable::loadChannels(QMap<quint64, bvChannelData *> *mapPtr, QObject *receiver, quint64 id)
{
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    // This copies the pointer, not the map. The map is filled later, while the receiver still
    // exists, so it must live at least as long as the receiver.
    chBaseDb()->postSqlexec([=](bvDataBase *db) {
        QVector<bvChannelRow> rows;
        bool ok = false;
        if (db && db->isOpen()) {
            QSqlQuery q(*db->getDB());
            // Rows are read once from front to back, so the query need not cache those already
            // passed.
            q.setForwardOnly(true);
            const QString cols = QStringLiteral(
                "SELECT ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2, HasRecord FROM TGroupChannel");
            if (id == 0)
                ok = bvDbJobs::execPrepared(q, cols, {});
            else
                ok = bvDbJobs::execPrepared(q, cols + QStringLiteral(" WHERE ID = :ID"),
                                            {{":ID", QVariant(qulonglong(id))}});
            // The value positions follow the column order in cols; a column added in the middle
            // shifts those after it. A failed query skips the loop and answers with no rows.
            while (ok && q.next()) {
                bvChannelRow r;
                r.ID = q.value(0).toULongLong();
                r.Name = q.value(1).toString();
                r.GroupID = q.value(2).toULongLong();
                r.DeviceID = q.value(3).toULongLong();
                r.NO = q.value(4).toULongLong();
                r.StreamType = q.value(5).toULongLong();
                r.Reserve2 = q.value(6).toInt();
                r.HasRecord = q.value(7).toLongLong() != 0;
                rows.append(r);
            }
        }
        auto *answer = new QDataBaseEvent(DB_OPERT_CHANNEL, DB_OP_LOAD, ok, nullptr);
        answer->m_channels = rows;
        if (!mapPtr) {
            bvgroupTable::notifyUI(answer, to);
            return;
        }
        // The channel objects are made on the GUI thread, and only for a receiver that still exists.
        bvgroupTable::notifyUI(answer, to, [rows, mapPtr](QObject *) {
            for (const bvChannelRow &r : rows) {
                // Made without a parent, so no QObject deletes these channels; they belong to
                // whoever holds the map.
                auto *c = new bvChannelData(nullptr);
                r.applyTo(*c);
                mapPtr->insert(r.ID, c);
            }
        });
    });
}
