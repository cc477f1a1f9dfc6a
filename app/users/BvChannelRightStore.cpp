/*
 * Reads, saves, adds and deletes channel rights as jobs on the "base" database thread. Reads and
 * deletes wait for their job and hand back its result; saves and inserts are queued and report
 * failures only to the log. Both kinds of write go through postEachRight, which runs one row
 * function per entry inside a single transaction. Each job first checks that it got an open
 * database and otherwise does nothing.
 */
#include "users/BvChannelRightStore.h"

#include "database/BvUser.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

DataBaseWrap *rightsDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

bool execLogged(QSqlQuery &q)
{
    if (q.exec())
        return true;
    qDebug() << "sql errno:" << q.lastError().text() << "sql :" << q.lastQuery();
    return false;
}

// Binds by name, so one function serves both kInsert and kUpdate although their placeholders come
// in a different order. Each statement has to contain all ten names.
void bindFlags(QSqlQuery &q, const BvChannelRight &r)
{
    q.bindValue(QStringLiteral(":LiveView"), int(r.LiveView));
    q.bindValue(QStringLiteral(":PTZControl"), int(r.PTZControl));
    q.bindValue(QStringLiteral(":Capture"), int(r.Capture));
    q.bindValue(QStringLiteral(":Record"), int(r.Record));
    q.bindValue(QStringLiteral(":Playback"), int(r.Playback));
    q.bindValue(QStringLiteral(":DownloadRecord"), int(r.DownloadRecord));
    q.bindValue(QStringLiteral(":RemoteRecord"), int(r.RemoteRecord));
    q.bindValue(QStringLiteral(":LocalPlayBack"), int(r.LocalPlayBack));
    q.bindValue(QStringLiteral(":UserID"), r.UserID);
    q.bindValue(QStringLiteral(":GroupChannelID"), r.GroupChannelID);
}

const char kInsert[] =
    "INSERT INTO TChannelRight (UserID, GroupChannelID, LiveView, PTZControl, Capture, Record, Playback, "
    "DownloadRecord, RemoteRecord, LocalPlayBack) VALUES (:UserID, :GroupChannelID, :LiveView, :PTZControl, "
    ":Capture, :Record, :Playback, :DownloadRecord, :RemoteRecord, :LocalPlayBack)";

const char kUpdate[] =
    "UPDATE TChannelRight SET LiveView = :LiveView, PTZControl = :PTZControl, Capture = :Capture, Record = "
    ":Record, Playback = :Playback, DownloadRecord = :DownloadRecord, RemoteRecord = :RemoteRecord, "
    "LocalPlayBack = :LocalPlayBack WHERE UserID = :UserID AND GroupChannelID = :GroupChannelID";

bool insertRow(QSqlQuery &q, const BvChannelRight &r)
{
    if (!q.prepare(QLatin1String(kInsert)))
        return execLogged(q);
    bindFlags(q, r);
    return execLogged(q);
}

// Runs the job inside BEGIN IMMEDIATE ... COMMIT when the transaction can begin, else without.
template <typename Fn>
void inTransaction(bvDataBase *db, Fn fn)
{
    // If the transaction cannot begin, each statement commits by itself. A commit that fails is
    // rolled back so that the connection is not left inside an open transaction.
    const bool began = db->beginTransaction();
    fn();
    if (began && !db->commitTransaction())
        db->rollbackTransaction();
}

// Queues one write per right on the "base" thread, all inside one transaction.
template <typename RowFn>
void postEachRight(const BvChannelRightMap &rights, RowFn writeRow)
{
    if (rights.isEmpty())
        return;
    // The job runs after this function may have returned, so the map and the row function are
    // captured by value.
    rightsDb()->postSqlexec([rights, writeRow](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        inTransaction(db, [&] {
            // Declared inside the inner function so that the query is gone before COMMIT runs. A
            // row that fails is logged and the loop goes on, so the other rows are still
            // committed.
            QSqlQuery q(*db->getDB());
            for (const BvChannelRight &r : rights)
                writeRow(q, r);
        });
    });
}

}  // namespace

BvChannelRightMap BvChannelRightStore::getChannelRights(const BvUser *user)
{
    BvChannelRightMap map;
    if (!user)
        return map;
    const qint64 userId = user->ID;
    // Capturing the local map by reference works only because sendSqlexec waits for the job. The
    // ID is copied out beforehand, so the database thread does not touch the user object.
    rightsDb()->sendSqlexec([&map, userId](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT UserID, GroupChannelID, LiveView, PTZControl, Capture, Record, Playback, "
                                 "DownloadRecord, RemoteRecord, LocalPlayBack FROM TChannelRight WHERE UserID = "
                                 ":UserID"));
        q.bindValue(QStringLiteral(":UserID"), userId);
        if (!execLogged(q))
            return;
        while (q.next()) {
            BvChannelRight r;
            r.UserID = q.value(0).toLongLong();
            r.GroupChannelID = q.value(1).toLongLong();
            // Relies on the SELECT listing the rights in the order of BvChannelRight::Kind from
            // column 2 on: kCapture is 2 and is read from column 4. NULL reads as 0, so the right
            // is denied.
            for (int k = 0; k < BvChannelRight::kKindCount; ++k)
                r.setFlag(k, q.value(2 + k).toLongLong() != 0);
            map.insert(quint64(r.GroupChannelID), r);
        }
    });
    return map;
}

void BvChannelRightStore::setChannelRights(const BvChannelRightMap &rights)
{
    postEachRight(rights, [](QSqlQuery &q, const BvChannelRight &r) {
        // Prepared again for each row, because insertRow may have left the same query holding the
        // INSERT.
        if (!q.prepare(QLatin1String(kUpdate))) {
            execLogged(q);
            return;
        }
        bindFlags(q, r);
        if (!execLogged(q))
            return;
        // A channel the user had no row for: create it instead of dropping the right.
        if (q.numRowsAffected() == 0)
            insertRow(q, r);
    });
}

void BvChannelRightStore::InsertChannelRights(const BvChannelRightMap &rights)
{
    postEachRight(rights, [](QSqlQuery &q, const BvChannelRight &r) { insertRow(q, r); });
}

bool BvChannelRightStore::deleteUserRights(qint64 userId)
{
    // Stays false if the job returns early. A user without rows still gives true, since deleting
    // nothing is a successful statement.
    bool ok = false;
    rightsDb()->sendSqlexec([&ok, userId](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("DELETE FROM TChannelRight WHERE UserID = :UserID"));
        q.bindValue(QStringLiteral(":UserID"), userId);
        ok = execLogged(q);
    });
    return ok;
}
