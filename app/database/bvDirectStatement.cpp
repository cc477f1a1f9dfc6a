#include "database/bvDirectStatement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <sqlite3.h>

namespace {

// The UTF-8 of a text in a buffer kept from row to row: ASCII, nearly every log text, is copied
// byte for byte into the room the buffer already has; anything else goes through Qt's encoder.
void utf8Into(const QString &t, QByteArray &buf)
{
    const int n = t.size();
    const ushort *u = t.utf16();
    for (int i = 0; i < n; ++i)
        if (u[i] >= 0x80) {
            buf = t.toUtf8();
            return;
        }
    buf.resize(n);
    char *d = buf.data();
    for (int i = 0; i < n; ++i)
        d[i] = char(u[i]);
}

// The few SQLite calls the writer makes, taken from the library already loaded for QSQLITE.
struct Api
{
    decltype(&sqlite3_prepare_v2) prepare = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_bind_parameter_count) paramCount = nullptr;
    decltype(&sqlite3_bind_parameter_index) paramIndex = nullptr;
    decltype(&sqlite3_bind_null) bindNull = nullptr;
    decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&sqlite3_bind_double) bindDouble = nullptr;
    decltype(&sqlite3_bind_text) bindText = nullptr;
    decltype(&sqlite3_bind_blob) bindBlob = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_db_handle) dbHandle = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    bool ok = false;
};

template <typename F>
bool resolve(void *lib, const char *name, F &f)
{
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}

const Api &api()
{
    static const Api a = [] {
        Api r;
        // RTLD_NOLOAD: only the library that is already there (QSQLITE's), in its own scope.
        void *lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!lib)
            return r;
        r.ok = resolve(lib, "sqlite3_prepare_v2", r.prepare) && resolve(lib, "sqlite3_finalize", r.finalize)
            && resolve(lib, "sqlite3_reset", r.reset) && resolve(lib, "sqlite3_step", r.step)
            && resolve(lib, "sqlite3_bind_parameter_count", r.paramCount)
            && resolve(lib, "sqlite3_bind_parameter_index", r.paramIndex)
            && resolve(lib, "sqlite3_bind_null", r.bindNull) && resolve(lib, "sqlite3_bind_int64", r.bindInt64)
            && resolve(lib, "sqlite3_bind_double", r.bindDouble) && resolve(lib, "sqlite3_bind_text", r.bindText)
            && resolve(lib, "sqlite3_bind_blob", r.bindBlob) && resolve(lib, "sqlite3_errmsg", r.errmsg)
            && resolve(lib, "sqlite3_db_handle", r.dbHandle) && resolve(lib, "sqlite3_column_int64", r.columnInt64)
            && resolve(lib, "sqlite3_column_text", r.columnText) && resolve(lib, "sqlite3_column_bytes", r.columnBytes);
        // The handle stays open for the process: statements may be finalised late.
        return r;
    }();
    return a;
}

}  // namespace

sqlite3 *bvDirectStatement::handleOf(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen() || !api().ok)
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

bvDirectStatement::~bvDirectStatement()
{
    if (m_stmt)
        api().finalize(m_stmt);
}

bool bvDirectStatement::prepare(sqlite3 *db, const QString &sql, QString *error)
{
    const QByteArray text = sql.toUtf8();
    if (api().prepare(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK || !m_stmt) {
        *error = QString::fromUtf8(api().errmsg(db));
        if (m_stmt)
            api().finalize(m_stmt);
        m_stmt = nullptr;
        return false;
    }
    m_paramCount = api().paramCount(m_stmt);
    return true;
}

bool bvDirectStatement::resolvePositions(const bvSqlStatement &s)
{
    const int n = s.values.size();
    if (m_names.size() == n) {
        bool same = true;
        for (int i = 0; i < n && same; ++i) {
            const QString &name = s.values.at(i).first;
            same = name.constData() == m_names.at(i).constData() || name == m_names.at(i);
        }
        if (same)
            return true;
    }
    m_names.resize(n);
    m_positions.resize(n);
    m_unbound.clear();
    // Each placeholder at most once: a name given twice is left to Qt SQL.
    QVector<bool> seen(m_paramCount + 1, false);
    for (int i = 0; i < n; ++i) {
        const QString &name = s.values.at(i).first;
        const int pos = api().paramIndex(m_stmt, name.toUtf8().constData());
        if (pos <= 0 || pos > m_paramCount || seen.at(pos)) {
            m_names.clear();
            return false;
        }
        seen[pos] = true;
        m_names[i] = name;
        m_positions[i] = pos;
    }
    for (int pos = 1; pos <= m_paramCount; ++pos)
        if (!seen.at(pos))
            m_unbound.append(pos);
    return true;
}

bool bvDirectStatement::bindAll(const bvSqlStatement &s, bool *bound, int &rc)
{
    // Placeholders bound at most once, each by its name, with values of the types bound here
    // just as Qt's QSQLITE binds them: anything else (an unknown name, a name given twice,
    // another type) is left to Qt SQL, which reports it as it always has. A placeholder the row
    // leaves out is NULL, as in a query of its own, never the value of the row before.
    *bound = false;
    if (!m_stmt || s.values.size() > m_paramCount || !resolvePositions(s))
        return false;
    const Api &a = api();
    const int n = s.values.size();
    if (m_texts.size() < n)
        m_texts.resize(n);
    rc = SQLITE_OK;
    for (int i = 0; i < n && rc == SQLITE_OK; ++i) {
        const QVariant &v = s.values.at(i).second;
        const int pos = m_positions.at(i);
        switch (v.userType()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            rc = v.isNull() ? a.bindNull(m_stmt, pos) : a.bindInt64(m_stmt, pos, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = v.isNull() ? a.bindNull(m_stmt, pos) : a.bindDouble(m_stmt, pos, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray &b = *static_cast<const QByteArray *>(v.constData());
            if (v.isNull()) {
                rc = a.bindNull(m_stmt, pos);
                break;
            }
            m_texts[i] = b;
            rc = a.bindBlob(m_stmt, pos, m_texts[i].constData(), int(m_texts[i].size()), SQLITE_STATIC);
            break;
        }
        case QMetaType::QString: {
            const QString &t = *static_cast<const QString *>(v.constData());
            if (t.isNull() || v.isNull()) {
                rc = a.bindNull(m_stmt, pos);
                break;
            }
            if (t.isEmpty()) {
                rc = a.bindText(m_stmt, pos, "", 0, SQLITE_STATIC);
                break;
            }
            utf8Into(t, m_texts[i]);
            rc = a.bindText(m_stmt, pos, m_texts[i].constData(), int(m_texts[i].size()), SQLITE_STATIC);
            break;
        }
        default:
            if (!v.isNull())
                return false;  // through Qt SQL
            rc = a.bindNull(m_stmt, pos);
            break;
        }
    }
    *bound = true;
    for (int i = 0; i < m_unbound.size() && rc == SQLITE_OK; ++i)
        rc = a.bindNull(m_stmt, m_unbound.at(i));
    return true;
}

bool bvDirectStatement::exec(const bvSqlStatement &s, bool *bound, QString *error)
{
    return query(s, nullptr, bound, error);
}

bool bvDirectStatement::query(const bvSqlStatement &s, const std::function<void()> &onRow, bool *bound,
                              QString *error)
{
    int rc = SQLITE_OK;
    if (!bindAll(s, bound, rc))
        return false;
    const Api &a = api();
    if (rc == SQLITE_OK) {
        rc = a.step(m_stmt);
        while (rc == SQLITE_ROW) {
            if (onRow)
                onRow();
            rc = a.step(m_stmt);
        }
    }
    // The reset reports the step's error again; the message is read before it.
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        *error = QString::fromUtf8(a.errmsg(a.dbHandle(m_stmt)));
    a.reset(m_stmt);
    return ok;
}

qint64 bvDirectStatement::int64At(int column) const { return api().columnInt64(m_stmt, column); }

QString bvDirectStatement::textAt(int column) const
{
    const unsigned char *t = api().columnText(m_stmt, column);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), api().columnBytes(m_stmt, column)) : QString();
}

void bvDirectStatement::finish()
{
    if (m_stmt)
        api().reset(m_stmt);
}
