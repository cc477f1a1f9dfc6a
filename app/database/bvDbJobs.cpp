#include "database/bvDbJobs.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

#include <QDebug>
#include <QSqlError>

namespace bvDbJobs {

bool execPrepared(QSqlQuery &query, const QString &sql,
                  std::initializer_list<std::pair<const char *, QVariant>> values)
{
    return execPrepared(query, sql, Bindings(values));
}

bool execPrepared(QSqlQuery &query, const QString &sql, const Bindings &values)
{
    if (!query.prepare(sql)) {
        qDebug() << "sql errno:" << query.lastError().text() << "sql :" << sql;
        return false;
    }
    for (const auto &v : values)
        query.bindValue(QLatin1String(v.first), v.second);
    if (!query.exec()) {
        qDebug() << "sql errno:" << query.lastError().text() << "sql :" << sql;
        return false;
    }
    return true;
}

bool sendQuery(DataBaseWrap *wrap, const std::function<bool(QSqlQuery &)> &job)
{
    bool ok = false;
    if (!wrap)
        return false;
    wrap->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        ok = job(q);
    });
    return ok;
}

void postQuery(DataBaseWrap *wrap, std::function<bool(QSqlQuery &)> job)
{
    if (!wrap)
        return;
    wrap->postSqlexec([job = std::move(job)](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        job(q);
    });
}

bool sendPrepared(DataBaseWrap *wrap, const QString &sql, const Bindings &values, qint64 *newId)
{
    return sendQuery(wrap, [&](QSqlQuery &q) {
        if (!execPrepared(q, sql, values))
            return false;
        if (newId)
            *newId = q.lastInsertId().toLongLong();
        return true;
    });
}

void postPrepared(DataBaseWrap *wrap, const QString &sql, const Bindings &values)
{
    postQuery(wrap, [sql, values](QSqlQuery &q) { return execPrepared(q, sql, values); });
}

bool deleteByIds(QSqlQuery &query, const char *table, const QList<unsigned long long> &ids)
{
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE ID = :ID").arg(QLatin1String(table));
    bool ok = true;
    for (unsigned long long id : ids) {
        if (!execPrepared(query, sql, {{":ID", QVariant(qulonglong(id))}}))
            ok = false;
    }
    return ok;
}

bool savepoint(bvDataBase *db, const char *name)
{
    return db && db->execSql(QStringLiteral("SAVEPOINT %1").arg(QLatin1String(name)));
}

void releaseSavepoint(bvDataBase *db, const char *name)
{
    if (db)
        db->execSql(QStringLiteral("RELEASE SAVEPOINT %1").arg(QLatin1String(name)));
}

void rollbackToSavepoint(bvDataBase *db, const char *name)
{
    if (!db)
        return;
    db->execSql(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(QLatin1String(name)));
    db->execSql(QStringLiteral("RELEASE SAVEPOINT %1").arg(QLatin1String(name)));
}

}  // namespace bvDbJobs
