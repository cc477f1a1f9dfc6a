#pragma once
// Small helpers shared by the table classes.
#include <QSqlQuery>
#include <QString>

#include <functional>

class QThread;
class bvDataBase;

namespace bvDbJobs {

// Runs fn on the given thread (queued; at once when it is the current thread). Table jobs use it
// to make the objects of a load on the thread of the caller that owns them, never on the
// database thread.
void runOnThread(QThread *thread, std::function<void()> fn);

// Prepares and executes one statement with named bindings; logs "sql errno:" on failure.
bool execPrepared(QSqlQuery &query, const QString &sql,
                  std::initializer_list<std::pair<const char *, QVariant>> values);

// SAVEPOINT helpers: a unit of work inside a running transaction that leaves nothing behind
// when it fails.
bool savepoint(bvDataBase *db, const char *name);
void releaseSavepoint(bvDataBase *db, const char *name);
void rollbackToSavepoint(bvDataBase *db, const char *name);

}  // namespace bvDbJobs
