#include "switches/bvSwitchAlarmEventTable.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool createIfMissing(bvDataBase *db)
{
    if (!db->execSql(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='TSwitchAlarmEvent'")))
        return false;
    QSqlQuery *q = db->getQuery();
    if (!q->next())
        return false;
    return q->value(0).toInt() != 0 || bvSwitchAlarmEventTable::CreateTable(db);
}

}  // namespace

bvSwitchAlarmEventTable::bvSwitchAlarmEventTable(QObject *parent) : QObject(parent) {}

bool bvSwitchAlarmEventTable::CreateTable(bvDataBase *db)
{
    const bool ok = db->execSql(QStringLiteral(
        "CREATE TABLE TSwitchAlarmEvent (ID INTEGER PRIMARY KEY AUTOINCREMENT, DeviceID INT NOT NULL, Port INT, "
        "Time TEXT, Source TEXT, PortInfo TEXT, EventContent TEXT)"));
    qDebug() << (ok ? " Create Table Success" : " Create Table Fail");
    return ok;
}

bool bvSwitchAlarmEventTable::addAlarmEvent(const QMap<quint64, QList<EventHandling>> &events)
{
    bool ok = false;
    const bool ran = DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([events, &ok](bvDataBase *db) {
        if (!db || !createIfMissing(db) || !db->beginTransaction())
            return;
        // The delete and the inserts are one transaction: a failure anywhere keeps the old rows.
        bool good = db->execSql(QStringLiteral("DELETE FROM TSwitchAlarmEvent"));
        QSqlQuery q(*db->getDB());
        good = good && q.prepare(QStringLiteral(
                           "INSERT INTO TSwitchAlarmEvent (DeviceID, Port, Time, Source, PortInfo, EventContent) "
                           "VALUES (:DeviceID, :Port, :Time, :Source, :PortInfo, :EventContent)"));
        for (auto it = events.constBegin(); good && it != events.constEnd(); ++it) {
            for (const EventHandling &r : it.value()) {
                q.bindValue(0, it.key());
                q.bindValue(1, r.port);
                q.bindValue(2, r.time);
                q.bindValue(3, r.source);
                q.bindValue(4, r.portInfo);
                q.bindValue(5, r.eventContent);
                if (!q.exec()) {
                    qDebug() << "sql errno:" << q.lastError().text();
                    good = false;
                    break;
                }
            }
        }
        if (good && db->commitTransaction()) {
            ok = true;
            return;
        }
        db->rollbackTransaction();
    });
    return ran && ok;
}

QMap<quint64, QList<EventHandling>> bvSwitchAlarmEventTable::getAlarmEvent(const QSet<quint64> *known)
{
    // The configured devices are read here, on the GUI thread, not by the job.
    QSet<quint64> ids;
    if (known) {
        ids = *known;
    } else {
        for (DeviceIteminfo *d : DeviceObjectServices::registry().allDevices())
            if (d)
                ids.insert(quint64(d->ID));
    }
    QMap<quint64, QList<EventHandling>> out;
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&ids, &out](bvDataBase *db) {
        if (!db || !createIfMissing(db))
            return;
        if (!db->execSql(QStringLiteral(
                "SELECT DeviceID, Port, Time, Source, PortInfo, EventContent FROM TSwitchAlarmEvent ORDER BY ID")))
            return;
        QSqlQuery *q = db->getQuery();
        while (q->next()) {
            const quint64 id = q->value(0).toULongLong();
            if (!ids.contains(id))
                continue;  // a deleted device's rows go with the next save
            EventHandling r;
            r.port = q->value(1).toInt();
            r.time = q->value(2).toString();
            r.source = q->value(3).toString();
            r.portInfo = q->value(4).toString();
            r.eventContent = q->value(5).toString();
            out[id].append(r);
        }
    });
    return out;
}
