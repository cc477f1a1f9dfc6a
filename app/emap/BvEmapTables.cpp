/*
 * Runs the statements on TEmap and TEmapObject and turns their rows into BvEmap and BvEmapObject
 * records. The reads that answer by event go through postList(), which collects copies on the
 * database thread and builds the caller's records when the answer is delivered; the other reads,
 * the inserts and the updates wait for their result. An object's Type decides which columns are
 * written and whether ChannelID or LinkMapID is read back. An older base needs
 * repairEmapObjTable() first, because the statements on objects name the picType column.
 */
#include "emap/BvEmapTables.h"

#include "base/BvDelivery.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvgroupTable.h"
#include "emap/BvEmap.h"

#include <QDebug>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include <memory>

namespace {

DataBaseWrap *baseDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

// The readers below fetch values by position, so the order of these lists is a contract: a column
// added or moved here must be added or moved in readMap() or readObject() as well.
const char *const kMapColumns = "ID, Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height";
const char *const kObjectColumns =
    "ID, CoordinateX, CoordinateY, Type, EmapID, ChannelID, LinkMapID, Name, ColorName, picType, Reserve4";

BvEmap readMap(const QSqlQuery &q)
{
    BvEmap m;
    m.ID = q.value(0).toULongLong();
    m.Name = q.value(1).toString();
    m.Path = q.value(2).toString();
    m.ZoomRate = q.value(3).toDouble();
    m.CoordinateX = q.value(4).toDouble();
    m.CoordinateY = q.value(5).toDouble();
    m.Width = q.value(6).toDouble();
    m.Height = q.value(7).toDouble();
    return m;
}

BvEmapObject readObject(const QSqlQuery &q)
{
    BvEmapObject o;
    o.ID = q.value(0).toULongLong();
    o.CoordinateX = q.value(1).toDouble();
    o.CoordinateY = q.value(2).toDouble();
    o.Type = quint8(q.value(3).toUInt());
    o.EmapID = q.value(4).toULongLong();
    // Just the link that belongs to the kind is read, the other becomes 0. A hot region row with
    // LinkMapID 7 gives ChannelID 0 and LinkMapID 7, whatever its ChannelID column holds. The 0
    // also replaces the all-ones value that a new record starts with.
    o.ChannelID = o.Type == BvEmapObject::HotSpot ? q.value(5).toULongLong() : 0;
    o.LinkMapID = o.Type == BvEmapObject::HotRegion ? q.value(6).toULongLong() : 0;
    o.Name = q.value(7).toString();
    o.ColorName = q.value(8).toString();
    o.picType = quint8(q.value(9).toInt());
    o.Reserve4 = q.value(10).toString();
    return o;
}

// The bindings of a hot spot's and a hot region's columns, shared by insert and update.
bvDbJobs::Bindings spotBindings(const BvEmapObject &o)
{
    // IDs are bound as signed 64-bit numbers, the integer type SQLite stores. A record whose
    // ChannelID was never set holds all ones, goes in as -1 and comes back through toULongLong()
    // as all ones.
    return {{":CoordinateX", o.CoordinateX}, {":CoordinateY", o.CoordinateY}, {":Type", int(o.Type)},
            {":EmapID", qint64(o.EmapID)},   {":ChannelID", qint64(o.ChannelID)}, {":Name", o.Name},
            {":ColorName", o.ColorName},     {":picType", int(o.picType)},     {":Reserve4", o.Reserve4}};
}

// ChannelID and picType are left out, so an inserted hot region keeps NULL in both;
// getALlEmapObjects() relies on the NULL channel to pass over regions.
bvDbJobs::Bindings regionBindings(const BvEmapObject &o)
{
    return {{":CoordinateX", o.CoordinateX}, {":CoordinateY", o.CoordinateY}, {":Type", int(o.Type)},
            {":EmapID", qint64(o.EmapID)},   {":LinkMapID", qint64(o.LinkMapID)}, {":Name", o.Name},
            {":ColorName", o.ColorName},     {":Reserve4", o.Reserve4}};
}

// Adds the key an UPDATE needs. The bindings come in by value, so the lists stay usable for an
// INSERT, which has no :ID.
bvDbJobs::Bindings withId(bvDbJobs::Bindings b, quint64 id)
{
    b.append({":ID", qint64(id)});
    return b;
}

// Reads rows of one select on the database thread and hands them, on the GUI thread, to the
// caller's list as new records just before the answer reaches the receiver.
template <typename Record, typename Reader>
void postList(const QString &sql, bvDbJobs::Bindings values, QList<Record *> *list, QObject *receiver, int type,
              Reader read)
{
    // The job keeps an id of the receiver and not the pointer, since it runs later on another
    // thread.
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    DataBaseWrap *db = baseDb();
    // Shared by the job, which fills it on the database thread, and by the delivery function,
    // which empties it into the caller's list after the job has returned; neither could own it
    // alone.
    auto rows = std::make_shared<QVector<Record>>();
    auto job = [sql, values, list, rows, to, type, read](bvDataBase *base) {
        bool ok = false;
        if (base && base->isOpen()) {
            QSqlQuery q(*base->getDB());
            q.setForwardOnly(true);
            ok = bvDbJobs::execPrepared(q, sql, values);
            while (ok && q.next())
                rows->append(read(q));
        }
        if (!ok)
            qWarning() << "e-map: a list read failed, the page shows what it has:" << sql;
        // An answer always comes, also from a base that is not open: the start-up chain waits
        // for it and must never stall on the e-map.
        bvgroupTable::notifyUI(new QDataBaseEvent(type, DB_OP_LOAD, ok, nullptr), to, [list, rows](QObject *) {
            for (const Record &r : *rows)
                list->append(new Record(r));
        });
    };
    // Without a running database thread a queued job would not be picked up, so it is run here
    // with no base: it skips the read and posts an answer with success false.
    if (!db->isDataThreadWork()) {
        job(nullptr);
        return;
    }
    db->postSqlexec(job);
}

}  // namespace

bool BvEmapTable::addEmapForPath(BvEmap *map)
{
    if (!map)
        return false;
    // The columns not named in the insert take their defaults, so a new map has ZoomRate 0, which
    // marks a view that was never saved. The record's ID changes only after the insert has
    // succeeded and given a positive row ID.
    qint64 id = 0;
    if (!bvDbJobs::sendPrepared(baseDb(), QStringLiteral("INSERT INTO TEmap(Name, Path) VALUES(:Name, :Path)"),
                                {{":Name", map->Name}, {":Path", map->Path}}, &id) ||
        id <= 0)
        return false;
    map->ID = quint64(id);
    return true;
}

// Writes every column from the record, so the caller must pass a completely filled one: a record
// holding just ID and Name would clear the path and the saved view.
bool BvEmapTable::modifyEmap(const BvEmap *map)
{
    if (!map)
        return false;
    return bvDbJobs::sendPrepared(
        baseDb(),
        QStringLiteral("UPDATE TEmap SET Name = :Name, Path = :Path, ZoomRate = :ZoomRate, CoordinateX = :CoordinateX, "
                       "CoordinateY = :CoordinateY, Width = :Width, Height = :Height WHERE ID = :ID"),
        {{":Name", map->Name},
         {":Path", map->Path},
         {":ZoomRate", map->ZoomRate},
         {":CoordinateX", map->CoordinateX},
         {":CoordinateY", map->CoordinateY},
         {":Width", map->Width},
         {":Height", map->Height},
         {":ID", qint64(map->ID)}});
}

void BvEmapTable::deleteEmap(const BvEmap *map)
{
    if (!map)
        return;
    // Taken out of the record before queueing, so the caller may delete the map as soon as this
    // returns.
    const qint64 id = qint64(map->ID);
    bvDbJobs::postQuery(baseDb(), [id](QSqlQuery &q) {
        // Both statements run even when the first one fails, and the job reports success only if
        // both worked.
        const bool objects =
            bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TEmapObject WHERE EmapID = :ID"), {{":ID", id}});
        const bool row = bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TEmap WHERE ID = :ID"), {{":ID", id}});
        return objects && row;
    });
}

void BvEmapTable::getEmaps(QList<BvEmap *> *list, QObject *receiver)
{
    postList<BvEmap>(QStringLiteral("SELECT %1 FROM TEmap ORDER BY ID").arg(QLatin1String(kMapColumns)), {}, list,
                     receiver, DB_OPERT_EMAP, readMap);
}

void BvEmapTable::getLinkedEmaps(quint64 emapId, QList<BvEmap *> *list, QObject *receiver)
{
    // The NOT NULL test inside the subquery matters: in SQL a NOT IN over a set containing NULL is
    // never true, so one region without a link would empty the whole list. With maps 1, 2 and 3
    // and a region on map 1 that opens map 2, the call for map 1 lists map 3 alone.
    postList<BvEmap>(QStringLiteral("SELECT %1 FROM TEmap a WHERE a.ID NOT IN (SELECT b.LinkMapID FROM TEmapObject b "
                                    "WHERE b.EmapID = :EmapID AND b.Type = 1 AND b.LinkMapID NOT NULL) "
                                    "AND a.ID <> :Self ORDER BY a.ID")
                         .arg(QLatin1String(kMapColumns)),
                     {{":EmapID", qint64(emapId)}, {":Self", qint64(emapId)}}, list, receiver, DB_OPERT_EMAP, readMap);
}

bool BvEmapObjectTable::addEmapObject(BvEmapObject *o)
{
    if (!o)
        return false;
    qint64 id = 0;
    bool ok = false;
    // Each kind has its own statement, whose placeholders match spotBindings() or regionBindings()
    // name for name; a column added to one of them has to be added to the other.
    if (o->Type == BvEmapObject::HotSpot) {
        ok = bvDbJobs::sendPrepared(
            baseDb(),
            QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, ChannelID, Name, ColorName, "
                           "picType, Reserve4) VALUES(:CoordinateX, :CoordinateY, :Type, :EmapID, :ChannelID, :Name, "
                           ":ColorName, :picType, :Reserve4)"),
            spotBindings(*o), &id);
    } else if (o->Type == BvEmapObject::HotRegion) {
        ok = bvDbJobs::sendPrepared(
            baseDb(),
            QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, LinkMapID, Name, ColorName, "
                           "Reserve4) VALUES(:CoordinateX, :CoordinateY, :Type, :EmapID, :LinkMapID, :Name, :ColorName, "
                           ":Reserve4)"),
            regionBindings(*o), &id);
    } else {
        // No statement is run for another type: ok stays false, the record keeps its ID and the
        // caller gets false.
        qDebug() << "sql errno:" << "no statement for an e-map object of type" << int(o->Type);
    }
    if (!ok || id <= 0)
        return false;
    o->ID = quint64(id);
    return true;
}

bool BvEmapObjectTable::modifyEmapObject(const BvEmapObject *o, QObject *)
{
    if (!o)
        return false;
    // An update touches just the columns of the object's kind: a spot row keeps its LinkMapID, and
    // a region row keeps its ChannelID and picType.
    if (o->Type == BvEmapObject::HotSpot)
        return bvDbJobs::sendPrepared(
            baseDb(),
            QStringLiteral("UPDATE TEmapObject SET CoordinateX = :CoordinateX, CoordinateY = :CoordinateY, Type = :Type, "
                           "EmapID = :EmapID, ChannelID = :ChannelID, Name = :Name, ColorName = :ColorName, "
                           "picType = :picType, Reserve4 = :Reserve4 WHERE ID = :ID"),
            withId(spotBindings(*o), o->ID));
    if (o->Type == BvEmapObject::HotRegion)
        return bvDbJobs::sendPrepared(
            baseDb(),
            QStringLiteral("UPDATE TEmapObject SET CoordinateX = :CoordinateX, CoordinateY = :CoordinateY, Type = :Type, "
                           "EmapID = :EmapID, LinkMapID = :LinkMapID, Name = :Name, ColorName = :ColorName, "
                           "Reserve4 = :Reserve4 WHERE ID = :ID"),
            withId(regionBindings(*o), o->ID));
    qDebug() << "sql errno:" << "no statement for an e-map object of type" << int(o->Type);
    return false;
}

bool BvEmapObjectTable::deleteEmapObject(const BvEmapObject *o)
{
    if (!o)
        return false;
    bvDbJobs::postPrepared(baseDb(), QStringLiteral("DELETE FROM TEmapObject WHERE ID = :ID"), {{":ID", qint64(o->ID)}});
    return true;
}

void BvEmapObjectTable::getEmapObjectsByEmapID(quint64 emapId, QList<BvEmapObject *> &list, QObject *)
{
    // The job fills this local by reference, which works because sendQuery() blocks until the job
    // is done. The caller's records are then made on the calling thread; when the select fails,
    // the list stays as it was.
    QVector<BvEmapObject> rows;
    bvDbJobs::sendQuery(baseDb(), [&](QSqlQuery &q) {
        q.setForwardOnly(true);
        if (!bvDbJobs::execPrepared(
                q, QStringLiteral("SELECT %1 FROM TEmapObject WHERE EmapID = :EmapID ORDER BY ID").arg(QLatin1String(kObjectColumns)),
                {{":EmapID", qint64(emapId)}}))
            return false;
        while (q.next())
            rows.append(readObject(q));
        return true;
    });
    for (const BvEmapObject &r : rows)
        list.append(new BvEmapObject(r));
}

void BvEmapObjectTable::getALlEmapObjects(QList<BvEmapObject *> *list, QObject *receiver)
{
    postList<BvEmapObject>(
        QStringLiteral("SELECT %1 FROM TEmapObject WHERE ChannelID NOT NULL ORDER BY ID").arg(QLatin1String(kObjectColumns)),
        {}, list, receiver, DB_OPERT_EMAP_OBJECT, readObject);
}

void BvEmapObjectTable::deleteHotSpotsOfChannel(quint64 channelId)
{
    // Type 0 is HotSpot, spelled out in the SQL; a change of the enum's numbers has to be carried
    // over here and to the Type = 1 of getLinkedEmaps().
    bvDbJobs::postPrepared(baseDb(), QStringLiteral("DELETE FROM TEmapObject WHERE ChannelID = :ChannelID AND Type = 0"),
                           {{":ChannelID", qint64(channelId)}});
}

quint64 BvEmapObjectTable::getEmapIdFromChannelID(quint64 channelId)
{
    quint64 map = 0;
    bvDbJobs::sendQuery(baseDb(), [&](QSqlQuery &q) {
        q.setForwardOnly(true);
        // Each row overwrites the one before, so the highest row ID wins: rows on map 2 and then
        // on map 5 give 5. A failed select gives 0, the same as a channel without an object.
        if (!bvDbJobs::execPrepared(q, QStringLiteral("SELECT EmapID FROM TEmapObject WHERE ChannelID = :ChannelID ORDER BY ID"),
                                    {{":ChannelID", qint64(channelId)}}))
            return false;
        while (q.next())
            map = q.value(0).toULongLong();
        return true;
    });
    return map;
}

void BvEmapObjectTable::repairEmapObjTable(QSqlQuery *query)
{
    if (!query)
        return;
    // A base made from an older template has neither table.
    query->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TEmap (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                               "Path TEXT, ZoomRate DOUBLE DEFAULT 0, CoordinateX DOUBLE DEFAULT 0, CoordinateY DOUBLE "
                               "DEFAULT 0, Width DOUBLE DEFAULT 0, Height DOUBLE DEFAULT 0)"));
    query->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TEmapObject (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "CoordinateX DOUBLE DEFAULT 0, CoordinateY DOUBLE DEFAULT 0, Type INTEGER DEFAULT 0, "
                               "EmapID INTEGER DEFAULT 0, ChannelID INTEGER, LinkMapID INTEGER, Name TEXT, "
                               "ColorName TEXT, picType INTEGER, Reserve4 TEXT)"));
    // A probe for the column: the select succeeds on an empty table too, and fails only if it
    // cannot be run, as when picType is absent. It has to follow the CREATE statements, which
    // leave an existing table untouched and so never add a column to it.
    if (query->exec(QStringLiteral("SELECT picType FROM TEmapObject LIMIT 1")))
        return;
    // The added column is NULL in the rows already there; they are set to 0, the standard hot spot
    // picture.
    if (query->exec(QStringLiteral("ALTER TABLE TEmapObject ADD picType INTEGER")))
        query->exec(QStringLiteral("UPDATE TEmapObject SET picType = 0"));
}
