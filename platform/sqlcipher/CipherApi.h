#pragma once
// The SQLCipher functions the driver calls, resolved at run time from libsqlcipher.so.0
// (see CMakeLists.txt for why the library is not linked).
#include <sqlite3.h>

#include <QString>

namespace bvcipher {

struct Api
{
    int (*open_v2)(const char *, sqlite3 **, int, const char *) = nullptr;
    int (*close_v2)(sqlite3 *) = nullptr;
    int (*key)(sqlite3 *, const void *, int) = nullptr;
    int (*exec)(sqlite3 *, const char *, int (*)(void *, int, char **, char **), void *, char **) = nullptr;
    void (*free)(void *) = nullptr;
    const char *(*errmsg)(sqlite3 *) = nullptr;
    int (*extended_errcode)(sqlite3 *) = nullptr;
    int (*busy_timeout)(sqlite3 *, int) = nullptr;
    int (*prepare16_v2)(sqlite3 *, const void *, int, sqlite3_stmt **, const void **) = nullptr;
    int (*prepare_v2)(sqlite3 *, const char *, int, sqlite3_stmt **, const char **) = nullptr;
    int (*step)(sqlite3_stmt *) = nullptr;
    int (*reset)(sqlite3_stmt *) = nullptr;
    int (*finalize)(sqlite3_stmt *) = nullptr;
    int (*clear_bindings)(sqlite3_stmt *) = nullptr;
    int (*bind_parameter_count)(sqlite3_stmt *) = nullptr;
    int (*bind_int64)(sqlite3_stmt *, int, sqlite3_int64) = nullptr;
    int (*bind_double)(sqlite3_stmt *, int, double) = nullptr;
    int (*bind_null)(sqlite3_stmt *, int) = nullptr;
    int (*bind_text16)(sqlite3_stmt *, int, const void *, int, void (*)(void *)) = nullptr;
    int (*bind_text)(sqlite3_stmt *, int, const char *, int, void (*)(void *)) = nullptr;
    int (*bind_blob)(sqlite3_stmt *, int, const void *, int, void (*)(void *)) = nullptr;
    int (*column_count)(sqlite3_stmt *) = nullptr;
    int (*column_type)(sqlite3_stmt *, int) = nullptr;
    sqlite3_int64 (*column_int64)(sqlite3_stmt *, int) = nullptr;
    double (*column_double)(sqlite3_stmt *, int) = nullptr;
    const void *(*column_text16)(sqlite3_stmt *, int) = nullptr;
    int (*column_bytes16)(sqlite3_stmt *, int) = nullptr;
    const void *(*column_blob)(sqlite3_stmt *, int) = nullptr;
    int (*column_bytes)(sqlite3_stmt *, int) = nullptr;
    const void *(*column_name16)(sqlite3_stmt *, int) = nullptr;
    const void *(*column_decltype16)(sqlite3_stmt *, int) = nullptr;
    int (*changes)(sqlite3 *) = nullptr;
    sqlite3_int64 (*last_insert_rowid)(sqlite3 *) = nullptr;
};

// The resolved table, loaded once per process; null when the library or one of its functions is
// missing, with the reason in *error.
const Api *api(QString *error = nullptr);

}  // namespace bvcipher
