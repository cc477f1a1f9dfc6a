/*
 * Keeps the tree of groups and views, and the channel shown in each window of a view, in the
 * "base" database. Reads, inserts and updates are handed over as jobs whose answer the caller
 * waits for, while deleting a node is only queued. Triggers in the schema do part of the work:
 * they fill in a node's Path and remove the nodes below a deleted one. A new view is stored in two
 * steps: first its node, which yields the ID, then its windows, which are filed under that ID.
 */
#include "database/BvTreeViewTable.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvTreeItem.h"

#include <QDebug>
#include <QSqlQuery>
#include <QVariant>

namespace {

DataBaseWrap *tvtBaseDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

// Path lists the IDs from the root down, with a slash at both ends: node 7 below the root gets
// '/1/' + '7' + '/' = '/1/7/'. Deleting it removes '/1/7/9/' by prefix but not '/1/70/', which the
// closing slash keeps apart. The order matters: the table must exist before its triggers, and the
// root row brings its own Path because no trigger is there yet to compute it. SQLite applies the
// cascade on TTreeChannel only on connections with foreign keys switched on.
const char *const kTvtTreeTables[] = {
    "CREATE TABLE IF NOT EXISTS TTreeGroup (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
    "ParentID INTEGER DEFAULT 0, Path TEXT, ScreenIndex INTEGER DEFAULT 0, type INTEGER DEFAULT 1)",
    "INSERT OR IGNORE INTO TTreeGroup (ID, Name, ParentID, Path, ScreenIndex, type) "
    "VALUES (1, 'root', 0, '/1/', 0, 1)",
    "CREATE TRIGGER IF NOT EXISTS TTreeGroupPathOnInsert AFTER INSERT ON TTreeGroup "
    "WHEN NEW.Path IS NULL OR NEW.Path = '' BEGIN UPDATE TTreeGroup SET Path = COALESCE((SELECT Path "
    "FROM TTreeGroup WHERE ID = NEW.ParentID), '/') || NEW.ID || '/' WHERE ID = NEW.ID; END",
    "CREATE TRIGGER IF NOT EXISTS TTreeGroupPathOnUpdate AFTER UPDATE ON TTreeGroup "
    "WHEN NEW.Path IS NULL OR NEW.Path = '' BEGIN UPDATE TTreeGroup SET Path = COALESCE((SELECT Path "
    "FROM TTreeGroup WHERE ID = NEW.ParentID), '/') || NEW.ID || '/' WHERE ID = NEW.ID; END",
    "CREATE TRIGGER IF NOT EXISTS TTreeGroupDeleteBelow AFTER DELETE ON TTreeGroup "
    "WHEN OLD.Path IS NOT NULL AND OLD.Path <> '' BEGIN DELETE FROM TTreeGroup "
    "WHERE substr(Path, 1, length(OLD.Path)) = OLD.Path; END",
    "CREATE TABLE IF NOT EXISTS TTreeChannel (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "GroupID INTEGER REFERENCES TTreeGroup(ID) ON DELETE CASCADE, ChID INTEGER, VideoIndex INTEGER, "
    "ChStream INTEGER DEFAULT 0)",
};

}  // namespace

// Path is left out of the insert, so it arrives as NULL and the insert trigger builds it from the
// parent's Path. The parent must be stored first, or the Path starts at '/'. node.Path is not
// refreshed here; getTreegroup reads the stored one.
bool BvTreeViewTable::addTreeGroup(bvTreeItem &node)
{
    qint64 newId = 0;
    const bool ok = bvDbJobs::sendPrepared(
        tvtBaseDb(),
        QStringLiteral("INSERT INTO TTreeGroup(Name,ParentID,ScreenIndex,type) "
                       "VALUES(:Name,:ParentID,:ScreenIndex,:type)"),
        {{":Name", node.Name},
         {":ParentID", QVariant(qlonglong(node.ParentID))},
         {":ScreenIndex", node.ScreenIndex},
         {":type", node.type}},
        &newId);
    // Only a successful insert replaces the ID; addTreeViewChs and modTreeGroup use it to reach
    // this row.
    if (ok)
        node.ID = newId;
    return node.ID > 0;
}

// True means the delete was handed over, not that it has run, so a failure in the job does not
// reach the caller.
bool BvTreeViewTable::delTreeGroup(qint64 id)
{
    bvDbJobs::postPrepared(tvtBaseDb(), QStringLiteral("DELETE FROM TTreeGroup WHERE ID = :ID"),
                           {{":ID", QVariant(qlonglong(id))}});
    return true;
}

// An empty Path makes the update trigger build it again from ParentID; a non-empty one is stored
// as given. Only this row's Path changes, the nodes below keep theirs.
bool BvTreeViewTable::modTreeGroup(bvTreeItem &node)
{
    return bvDbJobs::sendPrepared(
        tvtBaseDb(),
        QStringLiteral("UPDATE TTreeGroup SET Name = :Name,ParentID = :ParentID ,Path = :Path,"
                       "ScreenIndex = :ScreenIndex,type = :type WHERE ID = :ID"),
        {{":Name", node.Name},
         {":ParentID", QVariant(qlonglong(node.ParentID))},
         {":Path", node.Path},
         {":ScreenIndex", node.ScreenIndex},
         {":type", node.type},
         {":ID", QVariant(qlonglong(node.ID))}});
}

QList<bvTreeItem *> BvTreeViewTable::getTreegroup()
{
    struct Row
    {
        qint64 id, parent;
        QString name, path;
        int screen, type;
    };
    // The job fills this through a reference, which needs sendQuery to return only after the job.
    // After a failed read it is still empty, so the caller gets an empty list, just as for an
    // empty table.
    QVector<Row> rows;
    bvDbJobs::sendQuery(tvtBaseDb(), [&rows](QSqlQuery &q) {
        q.setForwardOnly(true);
        if (!bvDbJobs::execPrepared(q, QStringLiteral("SELECT ID,Name,ParentID,Path,ScreenIndex,type FROM TTreeGroup"),
                                    {}))
            return false;
        // The values follow the order of Row, not of the SELECT: ParentID is column 2 but the
        // second member.
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(2).toLongLong(), q.value(1).toString(),
                         q.value(3).toString(), q.value(4).toInt(), q.value(5).toInt()});
        return true;
    });
    // The nodes are made here, on the caller's thread, from the rows the job read.
    QList<bvTreeItem *> nodes;
    for (const Row &r : rows) {
        auto *n = new bvTreeItem;
        n->ID = r.id;
        n->Name = r.name;
        n->ParentID = r.parent;
        n->Path = r.path;
        n->ScreenIndex = r.screen;
        n->type = r.type;
        nodes.append(n);
    }
    return nodes;
}

bool BvTreeViewTable::getTreeViewChs(ViewChMap &chs, qint64 groupId)
{
    chs.clear();
    ViewChMap read;
    const bool ok = bvDbJobs::sendQuery(tvtBaseDb(), [&read, groupId](QSqlQuery &q) {
        q.setForwardOnly(true);
        if (!bvDbJobs::execPrepared(
                q, QStringLiteral("SELECT ChID, VideoIndex, ChStream FROM TTreeChannel WHERE GroupID = :GroupID ORDER BY ID"),
                {{":GroupID", QVariant(qlonglong(groupId))}}))
            return false;
        // Rows come in ID order and insert replaces the entry of an existing key, which is why the
        // later row wins.
        while (q.next())
            read.insert(q.value(1).toLongLong(), ViewChInfo{q.value(0).toULongLong(), q.value(2).toULongLong()});
        return true;
    });
    chs = read;
    return ok;
}

QMap<qint64, ViewChMap> BvTreeViewTable::getAllTreeViewChs()
{
    QMap<qint64, ViewChMap> all;
    bvDbJobs::sendQuery(tvtBaseDb(), [&all](QSqlQuery &q) {
        q.setForwardOnly(true);
        if (!bvDbJobs::execPrepared(
                q, QStringLiteral("SELECT GroupID, ChID, VideoIndex, ChStream FROM TTreeChannel ORDER BY ID"), {}))
            return false;
        // The index operator makes a node's map at its first row, so a node without windows has no
        // entry.
        while (q.next())
            all[q.value(0).toLongLong()].insert(q.value(2).toLongLong(),
                                                ViewChInfo{q.value(1).toULongLong(), q.value(3).toULongLong()});
        return true;
    });
    return all;
}

// The node needs its stored ID by now. For node 7 with channel 12, stream 0 in window 0 and
// channel 15, stream 1 in window 1, the values are (7, 12, 0, 0),(7, 15, 1, 1): the map key is the
// window number and goes third.
QString BvTreeViewTable::channelInsertText(const bvTreeItem &node)
{
    if (node.m_chs.isEmpty())
        return QString();
    // Only numbers go into the text, so it is built rather than bound.
    QStringList groups;
    for (auto it = node.m_chs.cbegin(); it != node.m_chs.cend(); ++it)
        groups << QStringLiteral("(%1, %2, %3, %4)")
                      .arg(node.ID)
                      .arg(it.value().ChID)
                      .arg(it.key())
                      .arg(it.value().ViewChStream);
    return QStringLiteral("INSERT INTO TTreeChannel (GroupID,ChID,VideoIndex,ChStream) VALUES") +
           groups.join(QLatin1Char(','));
}

bool BvTreeViewTable::addTreeViewChs(bvTreeItem &node)
{
    const QString sql = channelInsertText(node);
    if (sql.isEmpty())
        return true;
    DataBaseWrap *wrap = tvtBaseDb();
    if (!wrap)
        return false;
    // Set only inside the job, so a closed database counts as a failure.
    bool ok = false;
    wrap->sendSqlexec([&](bvDataBase *db) {
        if (db && db->isOpen())
            ok = db->execSql(sql);
    });
    return ok;
}

bool BvTreeViewTable::modTreeViewChs(bvTreeItem &node)
{
    // Built before the job, which then needs just this text and the ID, not the node.
    const QString insert = channelInsertText(node);
    const qint64 id = node.ID;
    DataBaseWrap *wrap = tvtBaseDb();
    if (!wrap)
        return false;
    bool ok = false;
    wrap->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        // Delete and insert as one unit: a failed insert must not leave the view without windows.
        if (!bvDbJobs::savepoint(db, "bvtreechs"))
            return;
        QSqlQuery q(*db->getDB());
        ok = bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TTreeChannel WHERE GroupID = :GroupID"),
                                    {{":GroupID", QVariant(qlonglong(id))}});
        // Resets the delete so that it is no longer an active statement when the savepoint ends.
        q.finish();
        // A view without windows is done after the delete, and that is a success.
        if (ok && !insert.isEmpty())
            ok = db->execSql(insert);
        if (ok)
            bvDbJobs::releaseSavepoint(db, "bvtreechs");
        else
            bvDbJobs::rollbackToSavepoint(db, "bvtreechs");
    });
    return ok;
}

void BvTreeViewTable::repairTreeTables(QSqlQuery *query)
{
    if (!query)
        return;
    // Each statement skips what already exists, so a repeated run changes no rows. A failed one is
    // logged and the rest still run.
    for (const char *sql : kTvtTreeTables) {
        if (!query->exec(QString::fromLatin1(sql)))
            qDebug() << "repairTreeTables" << query->lastQuery();
    }
    query->finish();
}
