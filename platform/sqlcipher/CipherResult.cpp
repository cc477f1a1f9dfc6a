/*
 * Runs one SQLite statement at a time for a QSqlQuery and turns its columns into QVariants.
 * prepare() compiles the text, and exec() binds the values and takes the first step, so errors and
 * the column list are known before the first fetch. After that, fetch() steps through readRow()
 * only as far as the wanted index, and data() and isNull() read from the stored rows. The
 * statement belongs to this object and the connection to the driver, which knows its results
 * through attach() and detach(). Once release() has run, m_driver is null and prepare() and exec()
 * fail.
 */
#include "CipherResult.h"

#include "CipherApi.h"
#include "CipherDriver.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>

namespace bvcipher {
namespace {

// Matches by substring, and the first hit wins, so the order of the tests matters. "BIGINT" gives
// LongLong, while "DECIMAL(10,2)" matches nothing and gives String. An expression column has no
// declared type and also ends as String.
QVariant::Type typeOfDecl(const QString &declared)
{
    const QString d = declared.toLower();
    if (d.contains(QLatin1String("int")))
        return QVariant::LongLong;
    if (d.contains(QLatin1String("real")) || d.contains(QLatin1String("floa")) || d.contains(QLatin1String("doub")))
        return QVariant::Double;
    if (d.contains(QLatin1String("blob")))
        return QVariant::ByteArray;
    if (d.contains(QLatin1String("bool")))
        return QVariant::Bool;
    return QVariant::String;
}

}  // namespace

CipherResult::CipherResult(const CipherDriver *driver) : QSqlResult(driver), m_driver(driver)
{
    m_driver->attach(this);
}

CipherResult::~CipherResult()
{
    finalize();
    if (m_driver)
        m_driver->detach(this);
}

// Finalizes while the connection is still there, then forgets the driver, so the destructor
// neither finalizes again nor calls detach(). The driver's set of results is not changed here.
void CipherResult::release()
{
    finalize();
    m_driver = nullptr;
    setActive(false);
}

void CipherResult::finalize()
{
    clearRows();
    if (m_stmt) {
        if (const Api *a = api())
            a->finalize(m_stmt);
        m_stmt = nullptr;
    }
}

void CipherResult::clearRows()
{
    m_rows.clear();
    m_firstRow = 0;
    m_readCount = 0;
    m_pending = false;
    // True until exec() gets a row, so readRow() on a cleared result stops without stepping.
    m_atEnd = true;
    m_record.clear();
}

// Reads the connection's latest error, so it must run before any other SQLite call that could
// replace it. The callers therefore report first and reset or finalize afterwards.
void CipherResult::setSqliteError(const QString &text, QSqlError::ErrorType type)
{
    const Api *a = api();
    sqlite3 *db = m_driver ? m_driver->connection() : nullptr;
    if (a && db)
        setLastError(QSqlError(text, QString::fromUtf8(a->errmsg(db)), type,
                               QString::number(a->extended_errcode(db))));
    else
        setLastError(QSqlError(text, QStringLiteral("No database connection"), type));
}

// A direct query goes through bindAll() too, so a text with placeholders fails unless as many
// values are bound.
bool CipherResult::reset(const QString &query)
{
    return prepare(query) && exec();
}

bool CipherResult::prepare(const QString &query)
{
    // The old statement goes first, because m_stmt is about to be overwritten and would leak.
    finalize();
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    const Api *a = api();
    if (!m_driver || !m_driver->isOpen() || !a) {
        setSqliteError(QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError);
        return false;
    }
    const void *tail = nullptr;
    // The length is in bytes and includes the terminating null: "SELECT 1" has 8 characters and is
    // passed as 18 bytes. An empty text compiles to a null statement without an error, and exec()
    // then refuses it.
    const int rc = a->prepare16_v2(m_driver->connection(), query.constData(),
                                   (query.size() + 1) * int(sizeof(QChar)), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        setSqliteError(QStringLiteral("Unable to execute statement"), QSqlError::StatementError);
        finalize();
        return false;
    }
    // One statement per query, as with QSQLITE: the rest of the text would be silently ignored.
    if (tail) {
        // The tail points into the query's own null-terminated buffer, so it needs no length.
        // "SELECT 1; " leaves only blanks and passes, while "SELECT 1; SELECT 2" is refused.
        const QString rest = QString(static_cast<const QChar *>(tail)).trimmed();
        if (!rest.isEmpty() && rest != QLatin1String(";")) {
            setLastError(QSqlError(QStringLiteral("Unable to execute multiple statements at a time"),
                                   QString(), QSqlError::StatementError));
            finalize();
            return false;
        }
    }
    return true;
}

bool CipherResult::bindAll()
{
    const Api *a = api();
    const QVector<QVariant> values = boundValues();
    const int wanted = a->bind_parameter_count(m_stmt);
    if (wanted != values.size()) {
        setLastError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError));
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // SQLite numbers its parameters from 1, the bound values from 0.
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = a->bind_null(m_stmt, idx);
        } else {
            switch (v.type()) {
            case QVariant::Bool:
            case QVariant::Int:
            case QVariant::UInt:
            case QVariant::LongLong:
            case QVariant::Char:
                rc = a->bind_int64(m_stmt, idx, v.toLongLong());
                break;
            case QVariant::ULongLong:
                // SQLite integers are signed 64-bit, so values above 9223372036854775807 are
                // stored as negative numbers.
                rc = a->bind_int64(m_stmt, idx, sqlite3_int64(v.toULongLong()));
                break;
            case QVariant::Double:
                rc = a->bind_double(m_stmt, idx, v.toDouble());
                break;
            case QVariant::ByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy. The local buffer is gone at the
                // end of this case, long before the statement is stepped. The text bindings below
                // need it for the same reason.
                rc = a->bind_blob(m_stmt, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
            case QVariant::DateTime: {
                const QString s = v.toDateTime().toString(Qt::ISODateWithMs);
                rc = a->bind_text16(m_stmt, idx, s.utf16(), s.size() * int(sizeof(QChar)), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // These types have no QVariant::Type enumerator of their own, so they are told
                // apart by their meta-type id. Anything else is bound as its string form.
                if (v.userType() == QMetaType::Short || v.userType() == QMetaType::UShort
                    || v.userType() == QMetaType::Long || v.userType() == QMetaType::ULong
                    || v.userType() == QMetaType::UChar || v.userType() == QMetaType::SChar) {
                    rc = a->bind_int64(m_stmt, idx, v.toLongLong());
                } else if (v.userType() == QMetaType::Float) {
                    rc = a->bind_double(m_stmt, idx, v.toDouble());
                } else {
                    const QString s = v.toString();
                    rc = a->bind_text16(m_stmt, idx, s.utf16(), s.size() * int(sizeof(QChar)), SQLITE_TRANSIENT);
                }
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            setSqliteError(QStringLiteral("Unable to bind parameters"), QSqlError::StatementError);
            return false;
        }
    }
    return true;
}

// Copies each value out, since SQLite's column pointers hold only until the next step or reset.
// The type switched on is that of the stored value, not the declared one, so one column can yield
// different types from row to row.
QVector<QVariant> CipherResult::takeColumns() const
{
    const Api *a = api();
    const int n = a->column_count(m_stmt);
    QVector<QVariant> row(n);
    for (int i = 0; i < n; ++i) {
        switch (a->column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            row[i] = QVariant(qint64(a->column_int64(m_stmt, i)));
            break;
        case SQLITE_FLOAT:
            row[i] = QVariant(a->column_double(m_stmt, i));
            break;
        case SQLITE_BLOB: {
            const void *p = a->column_blob(m_stmt, i);
            // Asked after column_blob(), so that the size belongs to the form just fetched. A
            // zero-length blob has a null pointer and becomes an empty array.
            const int len = a->column_bytes(m_stmt, i);
            row[i] = QVariant(QByteArray(static_cast<const char *>(p), p ? len : 0));
            break;
        }
        case SQLITE_NULL:
            // A typed but null variant, which makes isNull() true, whereas an empty text below
            // stays non-null.
            row[i] = QVariant(QVariant::String);
            break;
        default: {
            const void *p = a->column_text16(m_stmt, i);
            const int bytes = a->column_bytes16(m_stmt, i);
            row[i] = p ? QVariant(QString(static_cast<const QChar *>(p), bytes / int(sizeof(QChar))))
                       : QVariant(QString(QLatin1String("")));
            break;
        }
        }
    }
    return row;
}

// Called after the first step, because that step may recompile the statement when the schema has
// changed.
void CipherResult::buildRecord()
{
    const Api *a = api();
    m_record.clear();
    const int n = a->column_count(m_stmt);
    for (int i = 0; i < n; ++i) {
        const void *name = a->column_name16(m_stmt, i);
        const void *decl = a->column_decltype16(m_stmt, i);
        const QString fieldName = name ? QString(static_cast<const QChar *>(name)) : QString();
        const QString declared = decl ? QString(static_cast<const QChar *>(decl)) : QString();
        m_record.append(QSqlField(fieldName, typeOfDecl(declared)));
    }
}

bool CipherResult::exec()
{
    const Api *a = api();
    clearRows();
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    m_rowsAffected = -1;
    if (!m_stmt || !m_driver || !a) {
        setSqliteError(QStringLiteral("Unable to execute statement"), QSqlError::StatementError);
        return false;
    }
    // SQLite refuses to bind to a statement that has been stepped and not reset. A reset keeps the
    // old bindings, so they are cleared separately.
    a->reset(m_stmt);
    a->clear_bindings(m_stmt);
    if (!bindAll())
        return false;

    const int rc = a->step(m_stmt);
    if (rc == SQLITE_ROW) {
        buildRecord();
        m_rows.append(takeColumns());
        m_pending = true;
        m_atEnd = false;
        setSelect(true);
    } else if (rc == SQLITE_DONE) {
        buildRecord();
        // A SELECT without rows also ends here. It has columns and still counts as a select, but
        // m_atEnd stays true and the first fetch fails.
        setSelect(a->column_count(m_stmt) > 0);
        m_rowsAffected = a->changes(m_driver->connection());
        // Release the statement's locks at once; the rows-affected count is already taken.
        a->reset(m_stmt);
    } else {
        setSqliteError(QStringLiteral("Unable to fetch row"), QSqlError::StatementError);
        a->reset(m_stmt);
        return false;
    }
    setActive(true);
    return true;
}

// Makes one more row available and counts it, or returns false at the end or on an error. After
// false, m_atEnd prevents another step, which would start the statement over.
bool CipherResult::readRow()
{
    if (m_pending) {
        // exec() already holds the first row in m_rows.
        m_pending = false;
        ++m_readCount;
        return true;
    }
    if (m_atEnd || !m_stmt)
        return false;
    const Api *a = api();
    const int rc = a->step(m_stmt);
    if (rc == SQLITE_ROW) {
        if (isForwardOnly()) {
            m_rows.clear();
            // The count before this row is its index: when the third row arrives, m_readCount is
            // 2, so m_rows[0] is row 2.
            m_firstRow = m_readCount;
        }
        m_rows.append(takeColumns());
        ++m_readCount;
        return true;
    }
    m_atEnd = true;
    if (rc != SQLITE_DONE)
        setSqliteError(QStringLiteral("Unable to fetch row"), QSqlError::StatementError);
    a->reset(m_stmt);
    return false;
}

bool CipherResult::fetch(int index)
{
    if (index < 0 || !isActive() || !isSelect())
        return false;
    // Reads up to the wanted row. On a fresh query fetch(2) calls readRow() three times. If the
    // rows run out, the position stays where it was.
    while (m_readCount <= index) {
        if (!readRow())
            return false;
    }
    if (index < m_firstRow)
        return false;  // forward-only: rows before the current one are gone
    setAt(index);
    return true;
}

bool CipherResult::fetchFirst()
{
    return fetch(0);
}

bool CipherResult::fetchNext()
{
    return fetch(at() < 0 ? 0 : at() + 1);
}

bool CipherResult::fetchLast()
{
    if (!isActive() || !isSelect())
        return false;
    while (readRow()) {
    }
    if (m_readCount == 0)
        return false;
    // The last row is still held in forward-only mode too, because readRow() drops the old row
    // only when a new one arrives.
    return fetch(m_readCount - 1);
}

// Points into m_rows, so the pointer is good only until the next read or clear. Null means that no
// row is current.
const QVector<QVariant> *CipherResult::currentRow() const
{
    const int rel = at() - m_firstRow;
    if (at() < 0 || rel < 0 || rel >= m_rows.size())
        return nullptr;
    return &m_rows.at(rel);
}

QVariant CipherResult::data(int field)
{
    const QVector<QVariant> *row = currentRow();
    if (!row || field < 0 || field >= row->size())
        return QVariant();
    return row->at(field);
}

bool CipherResult::isNull(int field)
{
    const QVector<QVariant> *row = currentRow();
    if (!row || field < 0 || field >= row->size())
        return true;
    return row->at(field).isNull();
}

QVariant CipherResult::lastInsertId() const
{
    const Api *a = api();
    if (isActive() && m_driver && m_driver->connection() && a) {
        const qint64 id = a->last_insert_rowid(m_driver->connection());
        // The id is the connection's, not this statement's. Zero means that nothing has been
        // inserted on it yet.
        if (id)
            return QVariant(id);
    }
    return QVariant();
}

QSqlRecord CipherResult::record() const
{
    if (!isActive() || !isSelect())
        return QSqlRecord();
    return m_record;
}

// Ends the stepping and frees the locks but keeps the statement compiled, so exec() can run it
// again.
void CipherResult::detachFromResultSet()
{
    if (m_stmt) {
        if (const Api *a = api())
            a->reset(m_stmt);
    }
    m_atEnd = true;
    m_pending = false;
}

}  // namespace bvcipher
