#pragma once
// The credentials of the encrypted "base" database: random at first start, kept in a file of
// their own (mode 0600), never logged.
#include <QString>

struct bvDatabaseKey
{
    QString user;
    QString password;

    // Reads the key file; false when it is missing or malformed.
    static bool load(const QString &path, bvDatabaseKey *key, QString *error);
    // Makes a new random key and writes it atomically with mode 0600.
    static bool create(const QString &path, bvDatabaseKey *key, QString *error);
};
