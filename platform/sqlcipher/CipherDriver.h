#pragma once
// QtSql driver "SQLITECIPHER": SQLite files encrypted with SQLCipher, on the public QSqlDriver API.
//
// The password of the connection is the SQLCipher passphrase; the user name takes no part in the
// key. Connect options (separated by ";"):
//   QSQLITE_CREATE_KEY            a file that is still plain SQLite is keyed on open: exported into
//                                 an encrypted copy that atomically replaces it
//   QSQLITE_USE_CIPHER=sqlcipher  the only cipher this driver speaks
//   QSQLITE_BUSY_TIMEOUT=<ms>     as with QSQLITE (default 5000)
//   QSQLITE_OPEN_READONLY         as with QSQLITE
// A wrong key, or a plain file opened without QSQLITE_CREATE_KEY, fails at open.
#include <QSqlDriver>

#include <set>

struct sqlite3;

namespace bvcipher {

class CipherResult;

class CipherDriver : public QSqlDriver
{
    Q_OBJECT
public:
    explicit CipherDriver(QObject *parent = nullptr);
    ~CipherDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString &db, const QString &user, const QString &password, const QString &host,
              int port, const QString &options) override;
    void close() override;
    QSqlResult *createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QStringList tables(QSql::TableType type) const override;
    QSqlRecord record(const QString &table) const override;
    QSqlIndex primaryIndex(const QString &table) const override;
    QString escapeIdentifier(const QString &identifier, IdentifierType type) const override;

    // For the results of this driver only; never handed out through handle(), so that nobody
    // can give SQLCipher's handle to the system SQLite.
    sqlite3 *connection() const { return m_db; }
    void attach(CipherResult *r) const { m_results.insert(r); }
    void detach(CipherResult *r) const { m_results.erase(r); }

private:
    bool fail(const QString &text, const QString &detail);
    bool runSimple(const char *sql, const QString &what);

    sqlite3 *m_db = nullptr;
    mutable std::set<CipherResult *> m_results;
};

}  // namespace bvcipher
