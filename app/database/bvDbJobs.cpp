#include "database/bvDbJobs.h"

#include "database/bvDataBase.h"

#include <QDebug>
#include <QObject>
#include <QSqlError>
#include <QThread>

namespace bvDbJobs {

void runOnThread(QThread *thread, std::function<void()> fn)
{
    if (!thread || thread == QThread::currentThread() || thread->isFinished()) {
        fn();
        return;
    }
    auto *ctx = new QObject;
    ctx->moveToThread(thread);
    QMetaObject::invokeMethod(
        ctx,
        [ctx, fn = std::move(fn)]() {
            fn();
            ctx->deleteLater();
        },
        Qt::QueuedConnection);
}

bool execPrepared(QSqlQuery &query, const QString &sql,
                  std::initializer_list<std::pair<const char *, QVariant>> values)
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
