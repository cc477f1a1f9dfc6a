/*
 * Builds one bound insert per alarm record and hands it to the queue of the "Alarm" database. The
 * record's Level decides the column list, and that one list then yields both the placeholders and
 * the bound values, so they cannot drift apart. An empty statement stands for a record that cannot
 * be stored, and both ways of queuing drop it. Nothing here waits for the write, so callers do not
 * learn of a failed insert.
 */
#include "database/BvAlarmLogTable.h"

#include "database/DataBaseWrap.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace BvAlarmLogTable {

bvSqlStatement getAddStr(const BvAlarmLog &r)
{
    QStringList columns{QStringLiteral("UserID")};
    switch (r.Level) {
    case BvAlarmLog::LevelNone: break;
    case BvAlarmLog::LevelGroup: columns << QStringLiteral("GroupID"); break;
    case BvAlarmLog::LevelDevice: columns << QStringLiteral("GroupID") << QStringLiteral("GroupDeviceID"); break;
    case BvAlarmLog::LevelChannel:
        columns << QStringLiteral("GroupID") << QStringLiteral("GroupDeviceID") << QStringLiteral("GroupChannelID");
        break;
    // Level 0, the default of a fresh record, ends here too, so a record whose level was never set
    // is not logged.
    default: return {};
    }
    columns << QStringLiteral("HappenTime") << QStringLiteral("LogType") << QStringLiteral("Content")
            << QStringLiteral("Comment");
    QStringList names;
    for (const QString &c : qAsConst(columns))
        names << QLatin1Char(':') + c;
    // A device record gives (UserID,GroupID,GroupDeviceID,HappenTime,LogType,Content,Comment) with
    // :UserID,:GroupID and so on; GroupChannelID is left out and stays NULL.
    bvSqlStatement s(QStringLiteral("INSERT INTO TAlarmLog (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')),
                                                                                  names.join(QLatin1Char(','))));
    // The last branch takes whatever name is left, now just Comment, so a new column needs its own
    // test before it.
    for (const QString &c : qAsConst(columns)) {
        QVariant v;
        if (c == QLatin1String("UserID"))
            v = r.UserID;
        else if (c == QLatin1String("GroupID"))
            v = r.GroupID;
        else if (c == QLatin1String("GroupDeviceID"))
            v = r.GroupDeviceID;
        else if (c == QLatin1String("GroupChannelID"))
            v = r.GroupChannelID;
        else if (c == QLatin1String("HappenTime"))
            v = r.HappenTime;
        else if (c == QLatin1String("LogType"))
            v = r.SubType;
        else if (c == QLatin1String("Content"))
            v = r.ContentCode;
        else
            v = r.Comment;
        s.bind(QLatin1Char(':') + c, v);
    }
    return s;
}

void addAlarmLog(const BvAlarmLog &record)
{
    bvSqlStatement s = getAddStr(record);
    if (!s.sql.isEmpty())
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->postSql(std::move(s));
}

bool addAlarmLog(const QVector<bvSqlStatement> &batch)
{
    QVector<bvSqlStatement> kept;
    kept.reserve(batch.size());
    for (const bvSqlStatement &s : batch)
        if (!s.sql.isEmpty())
            kept.append(s);
    if (!kept.isEmpty())
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->postSqlList(kept);
    // True says that the batch was taken, not that its rows were written.
    return true;
}

bool repairTable(QSqlQuery *query)
{
    const bool ok = query->exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS TAlarmLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, UserID INTEGER, GroupID INTEGER, "
        "GroupDeviceID INTEGER, GroupChannelID INTEGER, HappenTime TEXT, LogType INTEGER, Content INTEGER, "
        "Comment TEXT)"));
    if (!ok)
        qDebug() << "sql errno:" << query->lastError().text() << "repair TAlarmLog";
    return ok;
}

}  // namespace BvAlarmLogTable
