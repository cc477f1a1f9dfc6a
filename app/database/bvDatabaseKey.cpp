#include "database/bvDatabaseKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/rand.h>

namespace {

QString randomText(int length, const char *alphabet, int alphabetSize)
{
    QString out;
    while (out.size() < length) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1)
            return QString();
        // Rejection sampling keeps every character equally likely.
        if (b >= 256 - (256 % alphabetSize))
            continue;
        out.append(QLatin1Char(alphabet[b % alphabetSize]));
    }
    return out;
}

}  // namespace

bool bvDatabaseKey::load(const QString &path, bvDatabaseKey *key, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The database key file %1 cannot be read.").arg(path);
        return false;
    }
    const QList<QByteArray> lines = f.read(4096).split('\n');
    if (lines.size() < 2 || lines.at(0).trimmed().isEmpty() || lines.at(1).trimmed().size() < 16) {
        if (error)
            *error = QStringLiteral("The database key file %1 is damaged.").arg(path);
        return false;
    }
    key->user = QString::fromUtf8(lines.at(0).trimmed());
    key->password = QString::fromUtf8(lines.at(1).trimmed());
    return true;
}

bool bvDatabaseKey::create(const QString &path, bvDatabaseKey *key, QString *error)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char printable[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    bvDatabaseKey k;
    k.user = randomText(5, letters, 52);
    k.password = randomText(40, printable, 62);
    if (k.user.isEmpty() || k.password.isEmpty()) {
        if (error)
            *error = QStringLiteral("No random numbers for the database key.");
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write((k.user + QLatin1Char('\n') + k.password + QLatin1Char('\n')).toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("The database key file %1 cannot be written.").arg(path);
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    *key = k;
    return true;
}
