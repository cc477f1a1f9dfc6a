#pragma once
// Small helpers shared by the table classes.
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <utility>

class DataBaseWrap;
class bvDataBase;

namespace bvDbJobs {

// Prepares and executes one statement with named bindings; logs "sql errno:" on failure.
bool execPrepared(QSqlQuery &query, const QString &sql,
                  std::initializer_list<std::pair<const char *, QVariant>> values);

// Named bindings that outlive the call: the names are string literals.
using Bindings = QVector<std::pair<const char *, QVariant>>;
bool execPrepared(QSqlQuery &query, const QString &sql, const Bindings &values);

// Runs job with a query on the wrapper's open base, as a blocking job on its database thread,
// and returns the job's answer; false, without running the job, when the base is not open or
// its thread does not run.
bool sendQuery(DataBaseWrap *wrap, const std::function<bool(QSqlQuery &)> &job);
// The same as a queued job: nothing waits for it, a failure is only logged.
void postQuery(DataBaseWrap *wrap, std::function<bool(QSqlQuery &)> job);

// One prepared statement as a blocking job; newId, when given, receives the inserted row's ID
// when the statement ran.
bool sendPrepared(DataBaseWrap *wrap, const QString &sql, const Bindings &values, qint64 *newId = nullptr);
// One prepared statement as a queued job.
void postPrepared(DataBaseWrap *wrap, const QString &sql, const Bindings &values);

// Deletes the rows of these IDs from a table the code names (never outside input); every
// delete is tried, false when any of them failed.
bool deleteByIds(QSqlQuery &query, const char *table, const QList<unsigned long long> &ids);

// SAVEPOINT helpers: a unit of work inside a running transaction that leaves nothing behind
// when it fails.
bool savepoint(bvDataBase *db, const char *name);
void releaseSavepoint(bvDataBase *db, const char *name);
void rollbackToSavepoint(bvDataBase *db, const char *name);

}  // namespace bvDbJobs
