/*
 * Reads and writes alarm strategies, their linkage rows and their channel assignments through
 * blocking jobs on the "Alarm" connection. Each public call wraps its SQL in a lambda and passes
 * it to onAlarm, or to inTransaction when several statements must stand or fall together. Results
 * come back through variables captured by reference, which works because the caller waits until
 * the job has ended. The tables declare no foreign keys, so the code itself keeps StrategyID
 * consistent across them. Table creation stands apart: it runs on a query that its caller
 * supplies.
 */
#include "database/BvAlarmStrategyTables.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace {

// Runs fn with a query of the open "Alarm" connection as a blocking job; false when the
// connection is not there or fn says so.
bool onAlarm(const std::function<bool(bvDataBase *, QSqlQuery &)> &fn)
{
    // Stays false when the job returns early, so a closed connection counts as a failure.
    bool ok = false;
    const bool ran = DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        // Results are read once from first to last, so the driver need not keep rows already
        // passed.
        q.setForwardOnly(true);
        ok = fn(db, q);
    });
    // Both are needed: ran tells whether the job was executed, ok whether its SQL succeeded.
    return ran && ok;
}

// Runs fn inside one transaction: committed when it returns true, rolled back otherwise.
bool inTransaction(const std::function<bool(QSqlQuery &)> &fn)
{
    return onAlarm([&](bvDataBase *db, QSqlQuery &q) {
        if (!db->beginTransaction())
            return false;
        // The commit is tried only after fn succeeded. A failed commit falls through to the
        // rollback as well, so the connection is not left inside an open transaction.
        if (fn(q) && db->commitTransaction())
            return true;
        db->rollbackTransaction();
        return false;
    });
}

// One set of ten values serves both the insert and the update of TAlarmConfig, and both statements
// name all ten placeholders. A new column must therefore be added here and in both statements. The
// row's own ID is not among them: the insert lets the table assign it, and the update finds its
// row by StrategyID and AlarmType.
bvDbJobs::Bindings rowBindings(const BvAlarmConfig &r)
{
    // An empty path is stored as empty text, not as NULL.
    const QString sound = r.SoundFilePath.isNull() ? QStringLiteral("") : r.SoundFilePath;
    return {{":StrategyID", QVariant(qulonglong(r.StrategyID))}, {":TriggerCapture", r.TriggerCapture},
            {":TriggerRecord", r.TriggerRecord},                  {":TriggerRecordTime", r.TriggerRecordTime},
            {":TriggerPopup", r.TriggerPopup},                    {":TriggerPopupTime", r.TriggerPopupTime},
            {":TriggerSound", r.TriggerSound},                    {":SoundFilePath", sound},
            {":CapturePicCount", r.CapturePicCount},              {":AlarmType", qint32(r.AlarmType)}};
}

// The SQL must select ChannelID first and StrategyID second, since the values fill the struct by
// position. A failed read gives an empty list, which the caller cannot tell from a table without
// matches.
QList<BvChannelAlarmStrategy> readAssignments(const QString &sql, const bvDbJobs::Bindings &values)
{
    QList<BvChannelAlarmStrategy> out;
    onAlarm([&](bvDataBase *, QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q, sql, values))
            return false;
        while (q.next())
            out.append({q.value(0).toULongLong(), q.value(1).toULongLong()});
        return true;
    });
    return out;
}

}  // namespace

namespace BvAlarmConfigStrategyTable {

QList<BvAlarmConfigStrategy> getAllStrategy()
{
    QList<BvAlarmConfigStrategy> out;
    onAlarm([&](bvDataBase *, QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q, QStringLiteral("SELECT ID, Name FROM TAlarmConfigStrategy;"), {}))
            return false;
        while (q.next())
            out.append({q.value(0).toULongLong(), q.value(1).toString()});
        return true;
    });
    return out;
}

// For example, if the new strategy gets ID 7, each row is inserted with StrategyID 7, whatever it
// held before, and then receives its own ID.
bool addAlarmConfigStrateg(BvAlarmConfigStrategy &strategy, QList<BvAlarmConfig> &rows)
{
    // The work is done on copies, so a rollback leaves the caller's strategy and rows without IDs
    // that no longer exist in the tables.
    BvAlarmConfigStrategy s = strategy;
    QList<BvAlarmConfig> written = rows;
    const bool ok = inTransaction([&](QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q, QStringLiteral("INSERT INTO TAlarmConfigStrategy (Name) values(:Name);"),
                                    {{":Name", s.Name}}))
            return false;
        // Must be read before the next insert on this query replaces it.
        s.ID = q.lastInsertId().toULongLong();
        // An ID that is missing or not a number converts to 0, while generated keys start at 1.
        // Going on would tie the linkage rows to no strategy.
        if (s.ID == 0)
            return false;
        for (BvAlarmConfig &r : written) {
            r.StrategyID = s.ID;
            if (!bvDbJobs::execPrepared(
                    q,
                    QStringLiteral("INSERT INTO TAlarmConfig(StrategyID,TriggerCapture ,TriggerRecord , "
                                   "TriggerRecordTime, TriggerPopup , TriggerPopupTime,TriggerSound ,SoundFilePath,"
                                   "CapturePicCount,AlarmType)values(:StrategyID,:TriggerCapture,:TriggerRecord,"
                                   ":TriggerRecordTime,:TriggerPopup,:TriggerPopupTime,:TriggerSound,:SoundFilePath,"
                                   ":CapturePicCount,:AlarmType)"),
                    rowBindings(r)))
                return false;
            r.ID = q.lastInsertId().toULongLong();
        }
        return true;
    });
    if (ok) {
        strategy = s;
        rows = written;
    }
    return ok;
}

// Removes the dependent rows by hand, as no cascade would do it. The && chain stops at the first
// failed statement and the transaction then restores what was already deleted. An ID that matches
// no row is not an SQL error.
bool delAlarmConfigStrateg(unsigned long long strategyId)
{
    const QVariant id(static_cast<qulonglong>(strategyId));
    return inTransaction([&](QSqlQuery &q) {
        return bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TAlarmConfigStrategy WHERE ID = :ID;"),
                                      {{":ID", id}})
               && bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TAlarmConfig WHERE  StrategyID = :StrategyID;"),
                                         {{":StrategyID", id}})
               && bvDbJobs::execPrepared(
                   q, QStringLiteral("DELETE FROM TChannelAlarmStrategy WHERE StrategyID = :StrategyID;"),
                   {{":StrategyID", id}});
    });
}

}  // namespace BvAlarmConfigStrategyTable

namespace BvAlarmConfigTable {

// Rows come in whatever order the database returns them, since the query has no ORDER BY. The
// numeric indexes below follow the SELECT list, so a change of column order must be made in both
// places.
QList<BvAlarmConfig> getAllStrategys()
{
    QList<BvAlarmConfig> out;
    onAlarm([&](bvDataBase *, QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q,
                                    QStringLiteral("SELECT ID,StrategyID,TriggerCapture ,TriggerRecord , "
                                                   "TriggerRecordTime, TriggerPopup ,TriggerPopupTime, TriggerSound , "
                                                   "SoundFilePath ,CapturePicCount,AlarmType  FROM TAlarmConfig"),
                                    {}))
            return false;
        while (q.next()) {
            BvAlarmConfig r;
            r.ID = q.value(0).toULongLong();
            r.StrategyID = q.value(1).toULongLong();
            // Switches are stored as integers; any value other than 0 reads as on, and NULL reads
            // as off.
            r.TriggerCapture = q.value(2).toLongLong() != 0;
            r.TriggerRecord = q.value(3).toLongLong() != 0;
            r.TriggerRecordTime = q.value(4).toInt();
            r.TriggerPopup = q.value(5).toLongLong() != 0;
            r.TriggerPopupTime = q.value(6).toInt();
            r.TriggerSound = q.value(7).toLongLong() != 0;
            r.SoundFilePath = q.value(8).toString();
            r.CapturePicCount = q.value(9).toInt();
            r.AlarmType = ALARM_TYPE(q.value(10).toInt());
            out.append(r);
        }
        return true;
    });
    return out;
}

// Changes the linkage row of one strategy and alarm kind; row.ID is not used. When no row has that
// pair, nothing changes and no row is created. A single statement needs no explicit transaction.
bool modifyAlarmStrategy(const BvAlarmConfig &row)
{
    return onAlarm([&](bvDataBase *, QSqlQuery &q) {
        return bvDbJobs::execPrepared(
            q,
            QStringLiteral("UPDATE TAlarmConfig SET TriggerCapture = :TriggerCapture,TriggerRecord = :TriggerRecord, "
                           "TriggerRecordTime = :TriggerRecordTime,TriggerPopup = :TriggerPopup, TriggerPopupTime = "
                           ":TriggerPopupTime,TriggerSound = :TriggerSound,SoundFilePath = :SoundFilePath ,"
                           "CapturePicCount = :CapturePicCount  where StrategyID = :StrategyID and AlarmType = "
                           ":AlarmType;"),
            rowBindings(row));
    });
}

}  // namespace BvAlarmConfigTable

namespace BvChannelAlarmStrategyTable {

QList<BvChannelAlarmStrategy> getChannelAlarmStrategys(unsigned long long strategyId)
{
    return readAssignments(
        QStringLiteral("SELECT ChannelID , StrategyID FROM TChannelAlarmStrategy Where StrategyID = :StrategyID;"),
        {{":StrategyID", QVariant(qulonglong(strategyId))}});
}

QList<BvChannelAlarmStrategy> getAllChannelAlarmStrategys()
{
    return readAssignments(QStringLiteral("SELECT ChannelID , StrategyID FROM TChannelAlarmStrategy;"), {});
}

// Clears the assignments of all strategies at once; the strategies and their linkage rows stay.
bool delAllChannelAlarmStrategys()
{
    return onAlarm([](bvDataBase *, QSqlQuery &q) {
        return bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TChannelAlarmStrategy;"), {});
    });
}

// Adds a row and replaces none. The table has no unique key, so an earlier assignment of the same
// channel stays beside the new one until it is deleted.
bool saveChannelAlarmStrategy(unsigned long long channelId, unsigned long long strategyId)
{
    return onAlarm([&](bvDataBase *, QSqlQuery &q) {
        return bvDbJobs::execPrepared(
            q, QStringLiteral("INSERT INTO TChannelAlarmStrategy(ChannelID , StrategyID) VALUES(:ChannelID,:StrategyID)"),
            {{":ChannelID", QVariant(qulonglong(channelId))}, {":StrategyID", QVariant(qulonglong(strategyId))}});
    });
}

}  // namespace BvChannelAlarmStrategyTable

namespace BvAlarmStrategyTables {

// Existing tables are left as they are: IF NOT EXISTS does not add columns to them.
bool repairTables(QSqlQuery *query)
{
    bool ok = query->exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS TAlarmConfigStrategy (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"));
    // The exec stands before && ok so that it runs even when the statement before it failed; the
    // other way round, one failure would skip the remaining tables.
    ok = query->exec(QStringLiteral(
             "CREATE TABLE IF NOT EXISTS TAlarmConfig (ID INTEGER PRIMARY KEY AUTOINCREMENT, StrategyID INTEGER, "
             "TriggerCapture INTEGER, TriggerRecord INTEGER, TriggerRecordTime INTEGER, TriggerPopup INTEGER, "
             "TriggerPopupTime INTEGER, TriggerSound INTEGER, SoundFilePath TEXT, CapturePicCount INTEGER, "
             "AlarmType INTEGER)"))
         && ok;
    ok = query->exec(QStringLiteral(
             "CREATE TABLE IF NOT EXISTS TChannelAlarmStrategy (ChannelID INTEGER, StrategyID INTEGER)"))
         && ok;
    if (!ok)
        qDebug() << "sql errno:" << query->lastError().text() << "repair the strategy tables";
    return ok;
}

}  // namespace BvAlarmStrategyTables
