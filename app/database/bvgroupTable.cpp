#include "database/bvgroupTable.h"

#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "model/bvGroupData.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Path is "/<ancestor ids>/<id>/", so that LIKE '<path>%' finds a group and its subtree and
// never a group whose ID merely begins with the same digits.
bool writeOwnPath(QSqlQuery &q, quint64 id, quint64 parentId)
{
    return bvDbJobs::execPrepared(
        q,
        QStringLiteral("UPDATE TGroup SET Path = COALESCE((SELECT Path FROM TGroup WHERE ID = :parent), '/') "
                       "|| :id || '/' WHERE ID = :self"),
        {{":parent", QVariant(qulonglong(parentId))},
         {":id", QVariant(QString::number(id))},
         {":self", QVariant(qulonglong(id))}});
}

}  // namespace

bvgroupTable::bvgroupTable(QObject *parent) : QObject(parent) {}

bool bvgroupTable::addGroupRow(bvGroupRow &group, bvDataBase *db)
{
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db->getDB());
    if (!bvDbJobs::execPrepared(q,
                                QStringLiteral("INSERT INTO TGroup (Name, parentID, GroupType) "
                                               "VALUES (:Name, :parentID, :GroupType)"),
                                {{":Name", group.Name},
                                 {":parentID", QVariant(qulonglong(group.parentID))},
                                 {":GroupType", group.GroupType}}))
        return false;
    const quint64 id = q.lastInsertId().toULongLong();
    group.ID = id;
    writeOwnPath(q, id, group.parentID);
    return true;
}

bool bvgroupTable::addGroup(bvGroupData &group, bvDataBase *db)
{
    bvGroupRow row = bvGroupRow::of(group);
    if (!addGroupRow(row, db))
        return false;
    group.m_id = row.ID;
    return true;
}

bool bvgroupTable::addGroup(bvGroupData &group)
{
    bool ok = false;
    bvGroupRow row = bvGroupRow::of(group);
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
        ok = addGroupRow(row, db);
    });
    // The insert's own outcome: a group that already carried an ID is no proof of a new row.
    if (ok)
        group.m_id = row.ID;
    return ok && group.m_id != 0;
}

bool bvgroupTable::modGroup(bvGroupData &object)
{
    bool ok = false;
    const bvGroupRow group = bvGroupRow::of(object);
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        ok = bvDbJobs::execPrepared(q,
                                    QStringLiteral("UPDATE TGroup SET Name = :Name, parentID = :parentID, "
                                                   "GroupType = :GroupType WHERE ID = :ID"),
                                    {{":Name", group.Name},
                                     {":parentID", QVariant(qulonglong(group.parentID))},
                                     {":GroupType", group.GroupType},
                                     {":ID", QVariant(qulonglong(group.ID))}});
        if (!ok)
            return;
        // Keep the subtree's paths under the (possibly new) parent.
        QSqlQuery old(*db->getDB());
        if (!bvDbJobs::execPrepared(old, QStringLiteral("SELECT Path FROM TGroup WHERE ID = :ID"),
                                    {{":ID", QVariant(qulonglong(group.ID))}})
            || !old.next() || old.value(0).isNull())
            return;
        const QString oldPath = old.value(0).toString();
        old.finish();
        if (!writeOwnPath(q, group.ID, group.parentID))
            return;
        bvDbJobs::execPrepared(
            q,
            QStringLiteral("UPDATE TGroup SET Path = (SELECT Path FROM TGroup WHERE ID = :ID) "
                           "|| substr(Path, :oldLen + 1) WHERE ID <> :ID2 AND substr(Path, 1, :oldLen2) = :old"),
            {{":ID", QVariant(qulonglong(group.ID))},
             {":oldLen", oldPath.size()},
             {":ID2", QVariant(qulonglong(group.ID))},
             {":oldLen2", oldPath.size()},
             {":old", oldPath}});
    });
    return ok;
}

bool bvgroupTable::delGroup(unsigned long long id)
{
    bvDbJobs::postQuery(DataBaseWrap::getSqlDB(QStringLiteral("base")),
                        [id](QSqlQuery &q) { return bvDbJobs::deleteByIds(q, "TGroup", {id}); });
    return true;
}

bool bvgroupTable::delGroups(QList<unsigned long long> &ids, bvDataBase *db, QObject *)
{
    if (ids.isEmpty())
        return true;
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db->getDB());
    return bvDbJobs::deleteByIds(q, "TGroup", ids);
}

void bvgroupTable::getGroup(QMap<unsigned long long, bvGroupData *> &map, QObject *receiver,
                            unsigned long long id)
{
    loadGroups(&map, receiver, id);
}

void bvgroupTable::getGroupRows(QObject *receiver, unsigned long long id)
{
    loadGroups(nullptr, receiver, id);
}

void bvgroupTable::loadGroups(QMap<unsigned long long, bvGroupData *> *mapPtr, QObject *receiver,
                              unsigned long long id)
{
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->postSqlexec([=](bvDataBase *db) {
        QVector<bvGroupRow> rows;
        bool ok = false;
        if (db && db->isOpen()) {
            QSqlQuery q(*db->getDB());
            q.setForwardOnly(true);
            if (id == 0) {
                ok = bvDbJobs::execPrepared(q, QStringLiteral("SELECT ID, Name, parentID, GroupType FROM TGroup"), {});
            } else {
                ok = bvDbJobs::execPrepared(
                    q,
                    QStringLiteral("SELECT ID, Name, parentID, GroupType FROM TGroup "
                                   "WHERE Path LIKE (SELECT Path FROM TGroup WHERE ID = :ID) || '%'"),
                    {{":ID", QVariant(qulonglong(id))}});
            }
            while (ok && q.next()) {
                bvGroupRow r;
                r.ID = q.value(0).toULongLong();
                r.Name = q.value(1).toString();
                r.parentID = q.value(2).toULongLong();
                r.GroupType = q.value(3).toInt();
                rows.append(r);
            }
        }
        auto *answer = new QDataBaseEvent(DB_OPERT_GROUP, DB_OP_LOAD, ok, nullptr);
        answer->m_groups = rows;
        // The group objects are made on the GUI thread, and only for a receiver that still exists.
        if (!mapPtr) {
            notifyUI(answer, to);
            return;
        }
        notifyUI(answer, to, [rows, mapPtr](QObject *) {
            for (const bvGroupRow &r : rows) {
                auto *g = new bvGroupData(nullptr);
                r.applyTo(*g);
                mapPtr->insert(r.ID, g);
            }
        });
    });
}

void bvgroupTable::notifyUI(int type, int operation, bool ok, QObject *receiver, const char *text,
                            QList<unsigned long long> ids)
{
    if (!receiver)
        return;
    QDataBaseEvent *ev = nullptr;
    if (!ids.isEmpty())
        ev = new QDataBaseEvent(type, operation, ok, nullptr, ids);
    else if (text)
        ev = new QDataBaseEvent(type, operation, ok, QString::fromUtf8(text), nullptr);
    else
        ev = new QDataBaseEvent(type, operation, ok, nullptr);
    notifyUI(ev, BvDelivery::idOf(receiver));
}

void bvgroupTable::notifyUI(QDataBaseEvent *answer, BvDelivery::ReceiverId receiver,
                            std::function<void(QObject *)> apply)
{
    if (!answer)
        return;
    BvDelivery::post(receiver, answer, [answer, apply = std::move(apply)](QObject *r) {
        answer->m_target = r;
        if (apply)
            apply(r);
    });
}

void bvgroupTable::repairGrpObjTable(QSqlQuery *query)
{
    if (!query)
        return;
    if (!query->exec(QStringLiteral("SELECT GroupType FROM TGroup LIMIT 1"))) {
        if (query->exec(QStringLiteral("ALTER TABLE TGroup ADD GroupType INTEGER")))
            query->exec(QStringLiteral("UPDATE TGroup SET GroupType = 1"));
    }
    // The custom-group root is found by ID 2 and, when missing, inserted with that very ID, so
    // that the next start finds it and does not add another one.
    if (!query->exec(QStringLiteral("SELECT ID FROM TGroup WHERE ID = 2")))
        return;
    const bool found = query->next();
    query->finish();
    if (found)
        return;
    // Files without the Path column get the row without it.
    if (query->exec(QStringLiteral("INSERT INTO TGroup (ID, Name, GroupType, Path) "
                                   "VALUES (2, 'customgroup', 2, '/2/')"))
        || query->exec(QStringLiteral("INSERT INTO TGroup (ID, Name, GroupType) VALUES (2, 'customgroup', 2)")))
        qDebug() << "repairGrpObjTable" << "mid:" << query->lastInsertId();
}
