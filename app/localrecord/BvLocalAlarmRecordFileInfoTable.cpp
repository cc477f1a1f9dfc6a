#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"

#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/LocalRecordSql.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <mutex>

namespace alarmindex {

using localrec::execLogged;
using localrec::runBlocking;

std::mutex s_AlarmtableNameMutex;
QString s_AlarmtableName;  // the last day table an insert made sure of

bool validAlarmDayTable(const QString &table)
{
    static const QRegularExpression re(QStringLiteral("^TLocalAlarmRecordFileInfo_[0-9]{8}$"));
    return re.match(table).hasMatch();
}

QList<BvLocalRecordFileInfo> readRows(QSqlQuery &q)
{
    QList<BvLocalRecordFileInfo> rows;
    while (q.next()) {
        BvLocalRecordFileInfo r = BvLocalRecordFileInfo::fromQuery(q, &BvLocalRecordFileInfoTable::parseTime);
        r.AlarmType = q.value(7).toInt();
        rows.append(r);
    }
    return rows;
}

const char kColumns[] = "ID, GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory, AlarmType";

}  // namespace alarmindex

using namespace alarmindex;

QString BvLocalAlarmRecordFileInfoTable::getTableName(const QString &filePath)
{
    return BvLocalRecordFileInfoTable::dayTableName(filePath, baseName());
}

namespace alarmindex {

bool createDayTable(bvDataBase *db, const QString &table)
{
    if (!db->execSql(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "GroupDevId INTEGER, ChannelId INTEGER, filePath TEXT, StartTime TEXT, "
                                    "EndTime TEXT, Factory INTEGER, AlarmType INTEGER)")
                         .arg(table)))
        return false;
    std::lock_guard<std::mutex> lock(s_AlarmtableNameMutex);
    s_AlarmtableName = table;
    return true;
}

// On the "Local" thread: makes sure of the day table, inserts the row; its ID, 0 when none.
quint64 insertRow(bvDataBase *db, const BvLocalRecordFileInfo &row, const QString &table)
{
    if (!db || !db->isOpen())
        return 0;
    bool known;
    {
        std::lock_guard<std::mutex> lock(s_AlarmtableNameMutex);
        known = s_AlarmtableName == table;
    }
    if (!known && !createDayTable(db, table))
        return 0;
    const auto insert = [&]() -> quint64 {
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory, "
                                 "AlarmType) VALUES (:dev, :ch, :path, :start, :end, :factory, :type)")
                      .arg(table));
        q.bindValue(QStringLiteral(":dev"), row.GroupDevId);
        q.bindValue(QStringLiteral(":ch"), row.ChannelId);
        q.bindValue(QStringLiteral(":path"), row.filePath);
        q.bindValue(QStringLiteral(":start"), BvLocalRecordFileInfoTable::timeText(row.StartTime));
        q.bindValue(QStringLiteral(":end"), BvLocalRecordFileInfoTable::timeText(row.EndTime));
        q.bindValue(QStringLiteral(":factory"), row.Factory);
        q.bindValue(QStringLiteral(":type"), row.AlarmType);
        return execLogged(q) ? q.lastInsertId().toULongLong() : 0;
    };
    quint64 id = insert();
    // A remembered table may have gone (a recycled day, another database): made again once.
    if (id == 0 && known && createDayTable(db, table))
        id = insert();
    if (id == 0) {
        std::lock_guard<std::mutex> lock(s_AlarmtableNameMutex);
        s_AlarmtableName.clear();
    }
    return id;
}

bool updateRow(bvDataBase *db, const QString &table, quint64 id, const QDateTime &start, const QDateTime &end)
{
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db->getDB());
    QStringList sets;
    if (start.isValid())
        sets << QStringLiteral("StartTime = :start");
    if (end.isValid())
        sets << QStringLiteral("EndTime = :end");
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE ID = :id").arg(table, sets.join(QStringLiteral(", "))));
    if (start.isValid())
        q.bindValue(QStringLiteral(":start"), BvLocalRecordFileInfoTable::timeText(start));
    if (end.isValid())
        q.bindValue(QStringLiteral(":end"), BvLocalRecordFileInfoTable::timeText(end));
    q.bindValue(QStringLiteral(":id"), id);
    return execLogged(q) && q.numRowsAffected() == 1;
}

void post(std::function<void(bvDataBase *)> job)
{
    if (DataBaseWrap *w = DataBaseWrap::getSqlDB(QStringLiteral("Local")))
        w->postSqlexec(std::move(job));
}

}  // namespace alarmindex

bool BvLocalAlarmRecordFileInfoTable::addRecordFile(BvLocalRecordFileInfo &row)
{
    const QString table = getTableName(row.filePath);
    if (table.isEmpty())
        return false;
    quint64 id = 0;
    runBlocking([&](bvDataBase *db) { id = insertRow(db, row, table); });
    row.ID = id;
    return id != 0;
}

bool BvLocalAlarmRecordFileInfoTable::postAddRecordFile(const BvLocalRecordFileInfo &row)
{
    const QString table = getTableName(row.filePath);
    if (table.isEmpty())
        return false;
    post([row, table](bvDataBase *db) { insertRow(db, row, table); });
    return true;
}

bool BvLocalAlarmRecordFileInfoTable::updateTimes(const QString &table, quint64 id, const QDateTime &start,
                                                  const QDateTime &end)
{
    if (!validAlarmDayTable(table) || (!start.isValid() && !end.isValid()))
        return false;
    bool ok = false;
    runBlocking([&](bvDataBase *db) { ok = updateRow(db, table, id, start, end); });
    return ok;
}

void BvLocalAlarmRecordFileInfoTable::postUpdateTimes(const QString &table, quint64 id, const QDateTime &start,
                                                      const QDateTime &end)
{
    if (!validAlarmDayTable(table) || (!start.isValid() && !end.isValid()))
        return;
    post([table, id, start, end](bvDataBase *db) { updateRow(db, table, id, start, end); });
}

bool BvLocalAlarmRecordFileInfoTable::delRecordFile(const BvLocalRecordFileInfo &row)
{
    const QString table = getTableName(row.filePath);
    if (table.isEmpty())
        return false;
    bool ok = false;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(table));
        q.bindValue(QStringLiteral(":id"), row.ID);
        ok = execLogged(q);
    });
    return ok;
}

QList<BvLocalRecordFileInfo> BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(const QString &table)
{
    QList<BvLocalRecordFileInfo> rows;
    if (validAlarmDayTable(table))
        runBlocking([&](bvDataBase *db) { rows = getAllRecordFiles(db, table); });
    return rows;
}

QList<BvLocalRecordFileInfo> BvLocalAlarmRecordFileInfoTable::getAllRecordFiles(bvDataBase *db, const QString &table)
{
    if (!db || !db->isOpen() || !validAlarmDayTable(table))
        return {};
    QSqlQuery q(*db->getDB());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY StartTime ASC").arg(QLatin1String(kColumns), table));
    return execLogged(q) ? readRows(q) : QList<BvLocalRecordFileInfo>();
}

bool BvLocalAlarmRecordFileInfoTable::getRecordFileByID(const QString &table, quint64 id, BvLocalRecordFileInfo &row)
{
    if (!validAlarmDayTable(table))
        return false;
    QList<BvLocalRecordFileInfo> rows;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE ID = :id").arg(QLatin1String(kColumns), table));
        q.bindValue(QStringLiteral(":id"), qint64(id));
        if (execLogged(q))
            rows = readRows(q);
    });
    if (rows.isEmpty())
        return false;
    row = rows.first();
    row.TimeValid = false;
    return true;
}

QList<BvLocalRecordFileInfo> BvLocalAlarmRecordFileInfoTable::getRecordFileByAlarmType(quint64 channelId,
                                                                                      const QDateTime &start,
                                                                                      const QDateTime &end,
                                                                                      const QList<quint64> &kinds,
                                                                                      const QString &table)
{
    QList<BvLocalRecordFileInfo> rows;
    if (kinds.isEmpty() || !validAlarmDayTable(table))
        return rows;
    // Every kind bound as a value of its own.
    QStringList marks;
    for (int i = 0; i < kinds.size(); ++i)
        marks << QStringLiteral(":k%1").arg(i);
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.setForwardOnly(true);
        // A missing day table does not prepare: nothing to find.
        if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE ChannelId = :ch AND AlarmType IN (%3) AND StartTime >= :b "
                                      "AND StartTime <= :e ORDER BY StartTime ASC")
                           .arg(QLatin1String(kColumns), table, marks.join(QLatin1Char(',')))))
            return;
        q.bindValue(QStringLiteral(":ch"), qint64(channelId));
        for (int i = 0; i < kinds.size(); ++i)
            q.bindValue(marks.at(i), qint64(kinds.at(i)));
        q.bindValue(QStringLiteral(":b"), BvLocalRecordFileInfoTable::timeText(start));
        q.bindValue(QStringLiteral(":e"), BvLocalRecordFileInfoTable::timeText(end));
        if (execLogged(q))
            rows = readRows(q);
    });
    for (BvLocalRecordFileInfo &r : rows)
        r.TimeValid = false;
    return rows;
}

void BvLocalAlarmRecordFileInfoTable::getTableNameList(QString &name, const QString &order)
{
    const QStringList tables = dayTables();
    if (tables.isEmpty())
        return;
    if (order == QLatin1String("ASC"))
        name = tables.first();
    else if (order == QLatin1String("DESC"))
        name = tables.last();
}

quint32 BvLocalAlarmRecordFileInfoTable::getMonRec(quint64 channelId, const QStringList &tables, const QDate &first,
                                                   const QDate &last, bvDataBase *db)
{
    return BvLocalRecordFileInfoTable::getMonRec(channelId, tables, first, last, db);
}

QStringList BvLocalAlarmRecordFileInfoTable::dayTables()
{
    QStringList names;
    for (const QString &n : BvLocalRecordFileInfoTable::dayTables(QString::fromLatin1(baseName())))
        if (validAlarmDayTable(n))
            names << n;
    return names;
}

QList<BvLocalRecordFileInfo> BvLocalAlarmRecordFileInfoTable::searchRowsWithoutEnd()
{
    QList<BvLocalRecordFileInfo> rows;
    for (const QString &table : dayTables()) {
        runBlocking([&](bvDataBase *db) {
            if (!db || !db->isOpen())
                return;
            QSqlQuery q(*db->getDB());
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE EndTime IS NULL OR EndTime = ''")
                          .arg(QLatin1String(kColumns), table));
            if (execLogged(q))
                rows += readRows(q);
        });
    }
    return rows;
}

void BvLocalAlarmRecordFileInfoTable::resetRememberedTable()
{
    std::lock_guard<std::mutex> lock(s_AlarmtableNameMutex);
    s_AlarmtableName.clear();
}
