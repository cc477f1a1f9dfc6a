#include "database/bvgroupTable.h"

#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/records/bvGroupData.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

struct GroupRow
{
    quint64 id = 0;
    QString name;
    quint64 parentID = 0;
    qint32 groupType = 0;
};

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

bool bvgroupTable::addGroup(bvGroupData &group, bvDataBase *db)
{
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db->getDB());
    if (!bvDbJobs::execPrepared(q,
                                QStringLiteral("INSERT INTO TGroup (Name, parentID, GroupType) "
                                               "VALUES (:Name, :parentID, :GroupType)"),
                                {{":Name", group.itemName()},
                                 {":parentID", QVariant(qulonglong(group.parentID))},
                                 {":GroupType", group.GroupType}}))
        return false;
    const quint64 id = q.lastInsertId().toULongLong();
    group.ID = id;
    writeOwnPath(q, id, group.parentID);
    return true;
}

bool bvgroupTable::addGroup(bvGroupData &group)
{
    bool ok = false;
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
        ok = addGroup(group, db);
    });
    // The insert's own outcome: a group that already carried an ID is no proof of a new row.
    return ok && group.ID != 0;
}

bool bvgroupTable::modGroup(bvGroupData &group)
{
    bool ok = false;
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        ok = bvDbJobs::execPrepared(q,
                                    QStringLiteral("UPDATE TGroup SET Name = :Name, parentID = :parentID, "
                                                   "GroupType = :GroupType WHERE ID = :ID"),
                                    {{":Name", group.itemName()},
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
    QThread *owner = QThread::currentThread();
    auto *mapPtr = &map;
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->postSqlexec([=](bvDataBase *db) {
        QVector<GroupRow> rows;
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
                GroupRow r;
                r.id = q.value(0).toULongLong();
                r.name = q.value(1).toString();
                r.parentID = q.value(2).toULongLong();
                r.groupType = q.value(3).toInt();
                rows.append(r);
            }
        }
        bvDbJobs::runOnThread(owner, [=]() {
            for (const GroupRow &r : rows) {
                auto *g = new bvGroupData(nullptr);
                g->ID = r.id;
                g->setTreeItemName(r.name);
                g->parentID = r.parentID;
                g->GroupType = r.groupType;
                mapPtr->insert(r.id, g);
            }
            notifyUI(DB_OPERT_GROUP, DB_OP_LOAD, ok, receiver);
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
        ev = new QDataBaseEvent(type, operation, ok, receiver, ids);
    else if (text)
        ev = new QDataBaseEvent(type, operation, ok, QString::fromUtf8(text), receiver);
    else
        ev = new QDataBaseEvent(type, operation, ok, receiver);
    QCoreApplication::postEvent(receiver, ev, Qt::NormalEventPriority);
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
