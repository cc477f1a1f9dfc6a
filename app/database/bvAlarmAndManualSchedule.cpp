/*
 * Stores the switches on the "Local" connection and reads them back in two ways: a blocking read
 * that fills the caller's list, and a queued read that answers with an event. Both reads collect
 * plain values on the database thread through the connection's shared query. Objects and callbacks
 * come into play only after that, away from the query.
 */
#include "database/bvAlarmAndManualSchedule.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/QDataBaseEvent.h"
#include "database/bvgroupTable.h"
#include "base/BvDelivery.h"
#include "model/BvLocalRecordPlan.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

DataBaseWrap *localDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("Local"));
}

// The row of one channel, for its insert and its update alike.
bvDbJobs::Bindings planValues(const BvLocalRecordPlan &plan)
{
    // Insert and update use the same three names, so one set of bindings serves both although
    // their placeholders stand in a different order.
    return {{":ChannelID", QVariant(qulonglong(plan.ChannelID))},
            {":IsChecked", bool(plan.IsChecked)},
            {":IsStart", bool(plan.IsStart)}};
}

}  // namespace

bvAlarmAndManualSchedule::bvAlarmAndManualSchedule(QObject *parent) : QObject(parent) {}

void bvAlarmAndManualSchedule::AddAlarmAndManualSchedule(BvLocalRecordPlan *plan)
{
    if (!plan)
        return;
    bvDbJobs::sendPrepared(localDb(),
                           QStringLiteral("INSERT INTO TAlarmAndManualSchedule (ChannelID, IsChecked, IsStart) "
                                          "VALUES (:ChannelID, :IsChecked, :IsStart)"),
                           planValues(*plan));
}

void bvAlarmAndManualSchedule::modifyAlarmAndManualSchedule(BvLocalRecordPlan *plan)
{
    if (!plan)
        return;
    // A channel without a row matches nothing here: the update then changes no row and adds none.
    bvDbJobs::sendPrepared(localDb(),
                           QStringLiteral("UPDATE TAlarmAndManualSchedule SET IsChecked = :IsChecked, "
                                          "IsStart = :IsStart WHERE ChannelID = :ChannelID"),
                           planValues(*plan));
}

void bvAlarmAndManualSchedule::GetAlarmAndManualSchedule(QList<BvLocalRecordPlan *> &list)
{
    struct Row
    {
        quint64 ch;
        bool checked, start;
    };
    QVector<Row> rows;
    // Capturing the local `rows` by reference works because the call returns only after the job
    // ran. If the database thread is not running, the job is skipped and `rows` stays empty.
    localDb()->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        if (!db->execSql(QStringLiteral("SELECT ChannelID, IsChecked, IsStart FROM TAlarmAndManualSchedule")))
            return;
        QSqlQuery *q = db->getQuery();
        while (q->next())
            rows.append({q->value(0).toULongLong(), q->value(1).toLongLong() != 0, q->value(2).toLongLong() != 0});
        // Ends the read on the shared query, so that no open cursor is left behind for the next
        // job on this connection.
        q->finish();
    });
    for (const Row &r : rows) {
        // The new objects are added behind whatever the list already holds, and nothing here
        // deletes them: they pass to the caller.
        auto *p = new BvLocalRecordPlan;
        p->ChannelID = r.ch;
        p->IsChecked = r.checked;
        p->IsStart = r.start;
        list.append(p);
    }
}

void bvAlarmAndManualSchedule::loadSwitches(QObject *receiver,
                                            std::function<void(QObject *, const QList<Switch> &)> apply)
{
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    // An empty list stands for an empty table and for a failed read alike, so `apply` cannot tell
    // the two apart.
    auto answer = [to, apply](const QList<Switch> &rows) {
        auto *event = new QDataBaseEvent(DB_OPERT_RECORD_SCHEDULE, DB_OP_LOAD, true, nullptr);
        bvgroupTable::notifyUI(event, to, [apply, rows](QObject *r) {
            if (apply)
                apply(r, rows);
        });
    };
    DataBaseWrap *wrap = localDb();
    if (!wrap) {
        answer({});
        return;
    }
    // The job may run after this function has returned, so it takes `answer` by value, and with it
    // the receiver's ID rather than its address.
    wrap->postSqlexec([answer](bvDataBase *db) {
        QList<Switch> rows;
        if (db && db->isOpen() &&
            db->execSql(QStringLiteral("SELECT ChannelID, IsChecked, IsStart FROM TAlarmAndManualSchedule"))) {
            QSqlQuery *q = db->getQuery();
            while (q->next())
                rows.append({q->value(0).toULongLong(), q->value(1).toLongLong() != 0, q->value(2).toLongLong() != 0});
            q->finish();
        }
        answer(rows);
    });
}
