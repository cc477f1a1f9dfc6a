#include "database/BvLogTables.h"

#include "base/BvDelivery.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvSqlStatement.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace BvLogTables {
namespace {

DataBaseWrap *alarmDb() { return DataBaseWrap::getSqlDB(QStringLiteral("Alarm")); }

const char *const kTables[] = {"TAlarmLog", "TOperationLog", "TSystemLog"};

// One slice of a deletion by time; false once nothing is left (or the statement failed).
bool deleteSlice(QSqlQuery &q, const QString &table, const QString &cut)
{
    // The table name is one of ours, never outside input.
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE ID IN (SELECT ID FROM %1 WHERE HappenTime <= :cut "
                                       "LIMIT %2)")
                            .arg(table)
                            .arg(kDeleteSlice);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":cut"), cut);
    if (!q.exec()) {
        qDebug() << "sql errno:" << q.lastError().text() << sql;
        return false;
    }
    return q.numRowsAffected() == kDeleteSlice;
}

void queueSlice(const QString &table, const QString &cut)
{
    alarmDb()->postSqlexec([table, cut](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        // More left: the next slice is queued from the GUI thread, behind whatever was queued
        // meanwhile, so writes and searches run between two slices.
        if (deleteSlice(q, table, cut))
            BvDelivery::run([table, cut] { queueSlice(table, cut); });
    });
}

// The text of a small code, made once: a row's content is one of a few codes.
QString codeText(qint64 code)
{
    static const QVector<QString> texts = [] {
        QVector<QString> t;
        for (int i = 0; i < 64; ++i)
            t.append(QString::number(i));
        return t;
    }();
    return code >= 0 && code < texts.size() ? texts.at(int(code)) : QString::number(code);
}

}  // namespace

QString timeText(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

void addSystemLog(const BvSystemLog &r)
{
    bvSqlStatement s(QStringLiteral("INSERT INTO TSystemLog (UserID,HappenTime,LogType,Content,Comment) "
                                    "VALUES (:UserID,:HappenTime,:LogType,:Content,:Comment)"));
    s.values.reserve(5);
    s.bind(QStringLiteral(":UserID"), r.UserID)
        .bind(QStringLiteral(":HappenTime"), r.HappenTime)
        .bind(QStringLiteral(":LogType"), r.SubType)
        .bind(QStringLiteral(":Content"), codeText(r.ContentCode))
        .bind(QStringLiteral(":Comment"), r.Comment);
    alarmDb()->postSql(std::move(s));
}

void addOperationLog(const BvOperationLog &r)
{
    bvSqlStatement s(QStringLiteral(
        "INSERT INTO TOperationLog (UserID,GroupID,GroupChannelID,HappenTime,LogType,Content,Comment,UserName,"
        "GroupName,ChannelName,DeviceName) VALUES (:UserID,:GroupID,:GroupChannelID,:HappenTime,:LogType,:Content,"
        ":Comment,:UserName,:GroupName,:ChannelName,:DeviceName)"));
    s.values.reserve(11);  // one allocation for the row's values
    s.bind(QStringLiteral(":UserID"), r.UserID)
        .bind(QStringLiteral(":GroupID"), r.GroupID)
        .bind(QStringLiteral(":GroupChannelID"), r.GroupChannelID)
        .bind(QStringLiteral(":HappenTime"), r.HappenTime)
        .bind(QStringLiteral(":LogType"), r.SubType)
        .bind(QStringLiteral(":Content"), codeText(r.Manner))
        .bind(QStringLiteral(":Comment"), r.Comment)
        .bind(QStringLiteral(":UserName"), r.UserName)
        .bind(QStringLiteral(":GroupName"), r.GroupName)
        .bind(QStringLiteral(":ChannelName"), r.ChannelName)
        .bind(QStringLiteral(":DeviceName"), r.DeviceName);
    alarmDb()->postSql(std::move(s));
}

void deleteLogsByTime(const QDateTime &t)
{
    const QString cut = timeText(t);
    for (const char *table : kTables)
        queueSlice(QString::fromLatin1(table), cut);
}

void deleteLogsByUser(qint64 userId)
{
    // Queued, not waited for: the GUI thread never waits on the database thread, and a deleted
    // user (never the one logged in) writes no row after this.
    alarmDb()->postSqlexec([userId](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        for (const char *table : kTables) {
            q.prepare(QStringLiteral("DELETE FROM %1 WHERE UserID = :id").arg(QLatin1String(table)));
            q.bindValue(QStringLiteral(":id"), userId);
            if (!q.exec())
                qDebug() << "sql errno:" << q.lastError().text() << "delete rows of user in" << table;
        }
    });
}

bool repairTables(QSqlQuery *query)
{
    bool ok = query->exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS TOperationLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, UserID INTEGER, "
        "GroupID INTEGER, GroupChannelID INTEGER, HappenTime TEXT, LogType INTEGER, Content TEXT, Comment TEXT, "
        "UserName TEXT, GroupName TEXT, ChannelName TEXT, DeviceName TEXT)"));
    if (!ok)
        qDebug() << "sql errno:" << query->lastError().text() << "repair TOperationLog";
    for (const char *table : kTables) {
        const QString t = QLatin1String(table);
        if (!query->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1Time ON %1 (HappenTime)").arg(t))) {
            qDebug() << "sql errno:" << query->lastError().text() << "index" << t;
            ok = false;
        }
    }
    return ok;
}

}  // namespace BvLogTables
