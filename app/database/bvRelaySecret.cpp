/*
 * Encrypts the relay password into a small file and moves plain passwords out of settings files
 * into it. seal() and open() are a matching pair working on memory alone; store() and load() add
 * the file and read the key text anew from the database key file on each call. A changed database
 * key therefore makes an existing sealed file unreadable, and load() then returns an empty text.
 * The two move functions seal the password first and remove the plain one afterwards.
 */
#include "database/bvRelaySecret.h"

#include "database/bvDatabaseKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>

namespace bvRelaySecret {

namespace {

// The sealed bytes are nonce, ciphertext, tag. An 8-byte password gives 12 + 8 + 16 = 36 bytes, or
// 48 Base64 characters.
constexpr int kNonce = 12;
constexpr int kTag = 16;
constexpr qint64 kMaxFile = 4096;
const char kSettingsKey[] = "smtp-relay/password";

// SHA-256 yields the 32 bytes that AES-256 needs. Changing the prefix text changes the key, and
// files sealed before could no longer be opened.
QByteArray keyFrom(const QString &keyText)
{
    // A key of its own, so that the sealed file never shows the database key itself.
    const QByteArray material = QByteArrayLiteral("brevanto smtp relay\n") + keyText.toUtf8();
    QByteArray key(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char *>(material.constData()), size_t(material.size()),
           reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Null when the key file cannot be loaded; seal() and open() refuse an empty key text, so store()
// of a password fails and load() finds nothing. The line break keeps user "ab" with password "c"
// apart from "a" with "bc".
QString keyTextOf(const QString &dataFolder)
{
    bvDatabaseKey key;
    if (!bvDatabaseKey::load(dataFolder + QStringLiteral("/config/dbkey"), &key, nullptr))
        return QString();
    return key.user + QLatin1Char('\n') + key.password;
}

}  // namespace

QString path(const QString &dataFolder) { return dataFolder + QStringLiteral("/config/smtp-relay"); }

QByteArray seal(const QString &keyText, const QString &password)
{
    if (keyText.isEmpty())
        return QByteArray();
    const QByteArray key = keyFrom(keyText), plain = password.toUtf8();
    QByteArray out(kNonce + plain.size() + kTag, '\0');
    auto *bytes = reinterpret_cast<unsigned char *>(out.data());
    // GCM must not use a nonce twice under one key, so a new one is drawn per call, straight into
    // the front of the output.
    if (RAND_bytes(bytes, kNonce) != 1)
        return QByteArray();
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    // GCM does not pad: the ciphertext is as long as the plain text and the final call adds no
    // bytes, so the tag goes right behind it.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                   reinterpret_cast<const unsigned char *>(key.constData()), bytes) != 1
        || EVP_EncryptUpdate(ctx.get(), bytes + kNonce, &len, reinterpret_cast<const unsigned char *>(plain.constData()),
                             plain.size()) != 1
        || EVP_EncryptFinal_ex(ctx.get(), bytes + kNonce + len, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, bytes + kNonce + plain.size()) != 1)
        return QByteArray();
    return out.toBase64();
}

bool open(const QString &keyText, const QByteArray &sealed, QString *password)
{
    const QByteArray raw = QByteArray::fromBase64(sealed.trimmed());
    // Exactly 28 bytes is still valid: it is a sealed empty password, with n = 0 below.
    if (keyText.isEmpty() || raw.size() < kNonce + kTag)
        return false;
    const QByteArray key = keyFrom(keyText);
    const int n = raw.size() - kNonce - kTag;
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw.constData());
    QByteArray plain(n, '\0');
    QByteArray tag = raw.right(kTag);
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    // The tag has to be set before the final call, which checks it. Until that call succeeds the
    // decrypted bytes are unverified, so *password is left untouched on failure.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                   reinterpret_cast<const unsigned char *>(key.constData()), bytes) != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &len, bytes + kNonce, n) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + len, &len) != 1)
        return false;
    if (password)
        *password = QString::fromUtf8(plain);
    return true;
}

bool store(const QString &dataFolder, const QString &password, QString *error)
{
    const QString file = path(dataFolder);
    // A file that is already absent counts as removed.
    if (password.isEmpty())
        return !QFileInfo::exists(file) || QFile::remove(file);
    const QByteArray sealed = seal(keyTextOf(dataFolder), password);
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure
    // before that leaves the earlier sealed password in place. The permissions are narrowed before
    // the first byte is written.
    QSaveFile f(file);
    if (sealed.isEmpty() || !f.open(QIODevice::WriteOnly)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(sealed + '\n') < 0
        || !f.commit()) {
        if (error)
            *error = QStringLiteral("The relay password cannot be written to %1.").arg(file);
        return false;
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString load(const QString &dataFolder)
{
    QFile f(path(dataFolder));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString password;
    return open(keyTextOf(dataFolder), f.read(kMaxFile), &password) ? password : QString();
}

namespace {

// sync() writes the removal out now; without it status() could not yet report a failed write.
bool dropFrom(QSettings *settings)
{
    settings->remove(QLatin1String(kSettingsKey));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

}  // namespace

bool moveFromSettings(QSettings *settings, const QString &dataFolder)
{
    if (!settings || !settings->contains(QLatin1String(kSettingsKey)))
        return true;
    // If sealing fails, the plain password stays in the settings and is not lost. An entry that is
    // present but empty removes the sealed file, as store() does for an empty password.
    if (!store(dataFolder, settings->value(QLatin1String(kSettingsKey)).toString(), nullptr))
        return false;
    return dropFrom(settings);
}

bool moveFromCopy(QSettings *copy, const QString &dataFolder)
{
    if (!copy || !copy->contains(QLatin1String(kSettingsKey)))
        return true;
    // The settings file's password, sealed first, is the newer one; an empty copy never removes it.
    if (copy->value(QLatin1String(kSettingsKey)).toString().isEmpty() || !load(dataFolder).isEmpty())
        return dropFrom(copy);
    // Reached with a non-empty password in the copy and nothing that load() can open; a sealed
    // file under another key is thus replaced.
    return moveFromSettings(copy, dataFolder);
}

}  // namespace bvRelaySecret
