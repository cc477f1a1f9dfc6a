#include "CipherApi.h"

#include <dlfcn.h>

#include <mutex>

namespace bvcipher {
namespace {

struct Loaded
{
    Api api;
    bool ok = false;
    QString error;
};

template <typename Fn>
bool resolve(void *lib, const char *name, Fn &slot, QString &error)
{
    slot = reinterpret_cast<Fn>(dlsym(lib, name));
    if (!slot)
        error = QStringLiteral("SQLCipher lacks the function %1").arg(QLatin1String(name));
    return slot != nullptr;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The sanitizer runtimes refuse RTLD_DEEPBIND (they must see every call of the library). Without
// it, SQLCipher's calls into itself look in the global scope first, so it is loaded only when no
// SQLite is there: the system SQLite that Qt's QSQLITE plug-in brings stays in that plug-in's
// own scope, unless the executable links it. Refused rather than let SQLCipher run on the
// system SQLite's functions, which would write unencrypted pages.
void *openLibrary(QString &error)
{
    if (!kSanitized)
        return dlopen("libsqlcipher.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (dlsym(RTLD_DEFAULT, "sqlite3_open_v2")) {
        error = QStringLiteral("SQLCipher library cannot be loaded: an SQLite is in the global scope, and "
                               "this sanitized build cannot keep SQLCipher's calls off it");
        return nullptr;
    }
    return dlopen("libsqlcipher.so.0", RTLD_NOW | RTLD_LOCAL);
}

Loaded load()
{
    Loaded l;
    // Never dlclose()d: statements and connections may outlive any single driver object.
    void *lib = openLibrary(l.error);
    if (!lib && !l.error.isEmpty())
        return l;
    if (!lib) {
        l.error = QStringLiteral("SQLCipher library cannot be loaded: %1").arg(QString::fromLocal8Bit(dlerror()));
        return l;
    }
    Api &a = l.api;
    QString &e = l.error;
    l.ok = resolve(lib, "sqlite3_open_v2", a.open_v2, e) && resolve(lib, "sqlite3_close_v2", a.close_v2, e)
        && resolve(lib, "sqlite3_key", a.key, e) && resolve(lib, "sqlite3_exec", a.exec, e)
        && resolve(lib, "sqlite3_free", a.free, e) && resolve(lib, "sqlite3_errmsg", a.errmsg, e)
        && resolve(lib, "sqlite3_extended_errcode", a.extended_errcode, e)
        && resolve(lib, "sqlite3_busy_timeout", a.busy_timeout, e)
        && resolve(lib, "sqlite3_prepare16_v2", a.prepare16_v2, e)
        && resolve(lib, "sqlite3_prepare_v2", a.prepare_v2, e) && resolve(lib, "sqlite3_step", a.step, e)
        && resolve(lib, "sqlite3_reset", a.reset, e) && resolve(lib, "sqlite3_finalize", a.finalize, e)
        && resolve(lib, "sqlite3_clear_bindings", a.clear_bindings, e)
        && resolve(lib, "sqlite3_bind_parameter_count", a.bind_parameter_count, e)
        && resolve(lib, "sqlite3_bind_int64", a.bind_int64, e)
        && resolve(lib, "sqlite3_bind_double", a.bind_double, e)
        && resolve(lib, "sqlite3_bind_null", a.bind_null, e)
        && resolve(lib, "sqlite3_bind_text16", a.bind_text16, e)
        && resolve(lib, "sqlite3_bind_text", a.bind_text, e)
        && resolve(lib, "sqlite3_bind_blob", a.bind_blob, e)
        && resolve(lib, "sqlite3_column_count", a.column_count, e)
        && resolve(lib, "sqlite3_column_type", a.column_type, e)
        && resolve(lib, "sqlite3_column_int64", a.column_int64, e)
        && resolve(lib, "sqlite3_column_double", a.column_double, e)
        && resolve(lib, "sqlite3_column_text16", a.column_text16, e)
        && resolve(lib, "sqlite3_column_bytes16", a.column_bytes16, e)
        && resolve(lib, "sqlite3_column_blob", a.column_blob, e)
        && resolve(lib, "sqlite3_column_bytes", a.column_bytes, e)
        && resolve(lib, "sqlite3_column_name16", a.column_name16, e)
        && resolve(lib, "sqlite3_column_decltype16", a.column_decltype16, e)
        && resolve(lib, "sqlite3_changes", a.changes, e)
        && resolve(lib, "sqlite3_last_insert_rowid", a.last_insert_rowid, e);
    return l;
}

}  // namespace

const Api *api(QString *error)
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.ok) {
        if (error)
            *error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace bvcipher
