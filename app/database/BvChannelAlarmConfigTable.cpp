/*
 * Loads the channel linkage rows at start-up and writes the default rows of new channels, both as
 * queued jobs on the "Alarm" database. Rows are collected by value inside the job, handed to the
 * bvChannelAlarm store, and only then is the outcome reported through BvDelivery, so a listener
 * finds the store already filled. The load also creates the other tables of that database, which
 * makes it the step that has to come before their first use on an older file. Channel objects are
 * reduced to their IDs before a job is queued, so the job holds no pointer to them.
 */
#include "database/BvChannelAlarmConfigTable.h"

#include "base/BvDelivery.h"
#include "database/BvAlarmLogTable.h"
#include "database/BvAlarmStrategyTables.h"
#include "database/BvLogTables.h"
#include "database/DataBaseWrap.h"
#include "database/bvChannelAlarm.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "model/bvChannelData.h"

#include <QDebug>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The load reads these columns by index, 0 for ID up to 7 for IntelligentBit, so their order here
// is binding.
const char kAlarmConfigSelect[] =
    "SELECT ID,ChannelID,TriggerCapture ,TriggerRecord , TriggerPopup ,TriggerSound,AlarmType, IntelligentBit  "
    "FROM TChannelAlarmConfig";
const char kAlarmConfigInsert[] =
    "INSERT INTO TChannelAlarmConfig(ChannelID,TriggerCapture ,TriggerRecord , TriggerPopup ,TriggerSound ,AlarmType, "
    "IntelligentBit)values(:ChannelID,:TriggerCapture,:TriggerRecord,:TriggerPopup,:TriggerSound,:AlarmType,"
    ":IntelligentBit)";

// Null entries are dropped, but an ID of 0 is passed on; postAddAlarmConfig filters it out later.
QList<unsigned long long> alarmConfigIdsOf(const QList<bvChannelData *> &channels)
{
    QList<unsigned long long> ids;
    for (const bvChannelData *c : channels)
        if (c)
            ids.append(c->m_id);
    return ids;
}

}  // namespace

// Tries the index only once the table is there. The index speeds up lookups by channel and kind
// but is not unique, so it does not stop a second row for the same pair.
bool BvChannelAlarmConfigTable::repairTable(QSqlQuery *query)
{
    const bool table = query->exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS TChannelAlarmConfig (ID INTEGER PRIMARY KEY AUTOINCREMENT, ChannelID INTEGER, "
        "TriggerCapture INTEGER, TriggerRecord INTEGER, TriggerPopup INTEGER, TriggerSound INTEGER, "
        "AlarmType INTEGER, IntelligentBit INTEGER)"));
    if (!table)
        qDebug() << "sql errno:" << query->lastError().text() << "repair TChannelAlarmConfig";
    const bool index = table && query->exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS TChannelAlarmConfigPair ON TChannelAlarmConfig (ChannelID, AlarmType)"));
    return table && index;
}

void BvChannelAlarmConfigTable::getAllChannelAlarmConfigs()
{
    // The object may be destroyed while the job waits. The job itself never uses the pointer; it
    // is tested just before the signal is emitted.
    QPointer<BvChannelAlarmConfigTable> self(this);
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->postSqlexec([self](bvDataBase *db) {
        QVector<BvChannelAlarmConfig> rows;
        bool ok = db && db->isOpen();
        if (ok) {
            QSqlQuery q(*db->getDB());
            // The results of the repairs are not checked here. If this table is still missing, the
            // select below fails and ok turns false.
            repairTable(&q);
            // The alarm log and the strategy tables came later than some "Alarm" files.
            BvAlarmLogTable::repairTable(&q);
            BvLogTables::repairTables(&q);
            BvAlarmStrategyTables::repairTables(&q);
            q.setForwardOnly(true);
            ok = q.exec(QLatin1String(kAlarmConfigSelect));
            if (!ok)
                qDebug() << "sql errno:" << q.lastError().text() << "sql :" << kAlarmConfigSelect;
            while (ok && q.next()) {
                BvChannelAlarmConfig row;
                row.m_id = q.value(0).toULongLong();
                row.m_channelId = q.value(1).toULongLong();
                row.m_triggerCapture = q.value(2).toLongLong() != 0;
                row.m_triggerRecord = q.value(3).toLongLong() != 0;
                row.m_triggerPopup = q.value(4).toLongLong() != 0;
                row.m_triggerSound = q.value(5).toLongLong() != 0;
                row.m_alarmType = ALARM_TYPE(q.value(6).toInt());
                row.m_intelligentBit = q.value(7).toInt();
                rows.append(row);
            }
        }
        // Runs on failure too, then with an empty list when the database was closed or the select
        // failed.
        bvChannelAlarm::handOver(rows);
        BvDelivery::run([self, ok]() {
            if (self)
                emit self->dbNotifySub(ok);
        });
    });
}

// Writes seven rows per channel, so two channels give fourteen inserts. After a failure, written
// still holds the rows inserted before it; the caller must discard them together with its
// rollback.
bool BvChannelAlarmConfigTable::addAlarmConfig(bvDataBase *db, const QList<unsigned long long> &channelIds,
                                               QVector<BvChannelAlarmConfig> *written)
{
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db->getDB());
    for (unsigned long long id : channelIds) {
        for (BvChannelAlarmConfig row : BvChannelAlarmConfig::defaultsFor(id)) {
            const bool ok = bvDbJobs::execPrepared(q, QLatin1String(kAlarmConfigInsert),
                                                   {{":ChannelID", QVariant(qulonglong(row.m_channelId))},
                                                    {":TriggerCapture", row.m_triggerCapture},
                                                    {":TriggerRecord", row.m_triggerRecord},
                                                    {":TriggerPopup", row.m_triggerPopup},
                                                    {":TriggerSound", row.m_triggerSound},
                                                    {":AlarmType", qint32(row.m_alarmType)},
                                                    {":IntelligentBit", row.m_intelligentBit}});
            if (!ok)
                return false;
            // Taken right after the insert, because the next one on this query replaces it.
            row.m_id = q.lastInsertId().toULongLong();
            if (written)
                written->append(row);
        }
    }
    return true;
}

bool BvChannelAlarmConfigTable::addAlarmConfig(bvDataBase *db, const QList<bvChannelData *> &channels,
                                               QVector<BvChannelAlarmConfig> *written)
{
    return addAlarmConfig(db, alarmConfigIdsOf(channels), written);
}

// The filtered IDs are copied into the job, so the caller's list may change or vanish as soon as
// this returns.
void BvChannelAlarmConfigTable::postAddAlarmConfig(const QList<unsigned long long> &channelIds,
                                                   std::function<void(bool)> done)
{
    QList<unsigned long long> ids;
    for (unsigned long long id : channelIds)
        if (id != 0)
            ids.append(id);
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->postSqlexec([ids, done](bvDataBase *db) {
        // Stays true when no ID is left, for example for the list {0}, so that done still gets its
        // answer.
        bool ok = true;
        QVector<BvChannelAlarmConfig> written;
        if (!ids.isEmpty()) {
            // A failed row undoes the whole job: a channel never keeps only some of its kinds,
            // and the store only ever holds rows that are in the table.
            ok = db && db->isOpen() && db->beginTransaction();
            if (ok) {
                ok = addAlarmConfig(db, ids, &written);
                if (ok)
                    ok = db->commitTransaction();
                else
                    db->rollbackTransaction();
            }
            // The store is told after the commit, so a rolled-back row, whose ID is void, never
            // reaches it.
            if (ok)
                bvChannelAlarm::handOver(written);
            else
                qWarning() << "default alarm linkage of" << ids.size() << "channels not stored";
        }
        // Delivered after the hand-over, so done can already look up the new rows.
        if (done)
            BvDelivery::run([done, ok]() { done(ok); });
    });
}

// The IDs are read now, on the calling thread; the channel objects may be deleted while the job
// waits.
void BvChannelAlarmConfigTable::postAddAlarmConfig(const QList<bvChannelData *> &channels,
                                                   std::function<void(bool)> done)
{
    postAddAlarmConfig(alarmConfigIdsOf(channels), std::move(done));
}
