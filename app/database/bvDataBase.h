#pragma once
// One open connection, created and used on its database thread only.
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QSqlQuery;

class bvDataBase
{
public:
    bvDataBase() = default;
    ~bvDataBase();
    bvDataBase(const bvDataBase &) = delete;
    bvDataBase &operator=(const bvDataBase &) = delete;

    // "base" opens with the SQLITECIPHER driver (keyed with the stored credentials; a new file
    // also gets the create-key options), every other name with QSQLITE.
    bool initDB(const QString &conName, const QString &path, bool newFile);
    void setDB(const QString &user, const QString &password);

    QSqlDatabase *getDB() { return &m_db; }
    QSqlQuery *getQuery() { return m_query.get(); }
    bool isOpen() const { return m_open; }
    // Why the last initDB failed (empty when it succeeded).
    QString openError() const { return m_openError; }

    bool execSql(const QString &sql);
    bool beginTransaction();
    bool commitTransaction();
    // Ends a transaction a failed COMMIT left open, so that the next BEGIN does not fail too.
    void rollbackTransaction();

    static void logSqlError(const QSqlQuery &query);

private:
    QString m_user;
    QString m_password;
    QString m_name;
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_open = false;
    QString m_openError;
};
