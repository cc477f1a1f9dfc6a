#pragma once
// The batched writer's statements on a plain SQLite connection ("Alarm", "Local"), prepared once
// per text and bound by position straight through SQLite, without Qt SQL's per-row bookkeeping
// (its placeholder-name lookups, value copies and UTF-16 texts). The SQLite is the one Qt's
// QSQLITE plug-in already loaded: it is reached through that library's own handle, never linked
// into the executable, so that it stays out of the global scope (see the SQLCipher plug-in).
// Rows whose values this layer does not bind exactly as Qt SQL would go through Qt SQL instead.
#include "database/bvSqlStatement.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

class bvDirectStatement
{
public:
    // The SQLite connection under a QSQLITE connection, or null (another driver, or the
    // library could not be reached): the caller then writes through Qt SQL.
    static sqlite3 *handleOf(const QSqlDatabase &db);

    // Prepares the text; false (with the error) when SQLite refuses it.
    bool prepare(sqlite3 *db, const QString &sql, QString *error);
    ~bvDirectStatement();
    bvDirectStatement() = default;
    bvDirectStatement(const bvDirectStatement &) = delete;
    bvDirectStatement &operator=(const bvDirectStatement &) = delete;

    // Binds and runs one row. *bound false: the row's values are not bound here exactly as Qt
    // SQL binds them (the caller runs it through Qt SQL). Otherwise false with SQLite's message
    // when the row failed.
    bool exec(const bvSqlStatement &s, bool *bound, QString *error);
    // The same for a query: onRow runs for each row found, reading it with int64At and textAt.
    bool query(const bvSqlStatement &s, const std::function<void()> &onRow, bool *bound, QString *error);
    qint64 int64At(int column) const;
    QString textAt(int column) const;
    // Releases the statement's read of the database (as QSqlQuery::finish).
    void finish();

private:
    // The placeholders' positions, in the order the last row bound them: rows of one text
    // nearly always bind in the same order, so the names are compared, not looked up.
    bool resolvePositions(const bvSqlStatement &s);
    // Binds the row's values; false: not bound here (see exec), rc: SQLite's answer.
    bool bindAll(const bvSqlStatement &s, bool *bound, int &rc);

    sqlite3_stmt *m_stmt = nullptr;
    int m_paramCount = 0;
    QVector<QString> m_names;
    QVector<int> m_positions;
    QVector<int> m_unbound;  // positions those names leave out
    QVector<QByteArray> m_texts;  // UTF-8 of the row's texts, kept until its step
};
