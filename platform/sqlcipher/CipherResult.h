#pragma once
// One statement of the "SQLITECIPHER" driver. Rows are stepped lazily; a scrollable query keeps
// the rows it has read, a forward-only one only the current row.
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <QVector>

struct sqlite3_stmt;

namespace bvcipher {

class CipherDriver;

class CipherResult : public QSqlResult
{
public:
    explicit CipherResult(const CipherDriver *driver);
    ~CipherResult() override;

    // Called by the driver when it closes: the statement must not outlive its connection.
    void release();

protected:
    bool reset(const QString &query) override;
    bool prepare(const QString &query) override;
    bool exec() override;
    QVariant data(int field) override;
    bool isNull(int field) override;
    bool fetch(int index) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    bool fetchNext() override;
    int size() override { return -1; }
    int numRowsAffected() override { return m_rowsAffected; }
    QVariant lastInsertId() const override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;

private:
    void finalize();
    void clearRows();
    bool readRow();
    QVector<QVariant> takeColumns() const;
    void buildRecord();
    bool bindAll();
    void setSqliteError(const QString &text, QSqlError::ErrorType type);
    const QVector<QVariant> *currentRow() const;

    const CipherDriver *m_driver;
    sqlite3_stmt *m_stmt = nullptr;
    QVector<QVector<QVariant>> m_rows;
    int m_firstRow = 0;      // result-set index of m_rows[0]
    int m_readCount = 0;     // rows stepped so far
    bool m_pending = false;  // exec() already stepped onto the first row
    bool m_atEnd = true;
    int m_rowsAffected = -1;
    QSqlRecord m_record;
};

}  // namespace bvcipher
