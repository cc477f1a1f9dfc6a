/*
 * Turns a secret into a salted PBKDF2 text and later checks a typed secret against it. hash()
 * draws a fresh salt and stores it with the iteration count, so verify() can repeat the same
 * derivation from the stored text alone. A stored value without the prefix is compared in the
 * older reversible form instead. Failures along the way end as a null text or as false.
 */
#include "database/bvPasswordHash.h"

#include "utils/CredentialTransform.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace bvPasswordHash {
namespace {

const QLatin1String kPrefix("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// Returns an empty array when OpenSSL fails; hash() and sameBytes() both treat that as failure.
QByteArray derive(const QByteArray &secret, const QByteArray &salt, int iterations)
{
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), secret.size(), reinterpret_cast<const unsigned char *>(salt.constData()),
                          salt.size(), iterations, EVP_sha256(), out.size(),
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        return QByteArray();
    return out;
}

// CRYPTO_memcmp takes the same time wherever the bytes differ. Two empty arrays do not match, so a
// failed derivation cannot pass as equal.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && !a.isEmpty() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

}  // namespace

QString hash(const QString &secret, int iterations)
{
    const QByteArray bytes = secret.toUtf8();
    if (bytes.isEmpty() || bytes.size() > kMaxSecretBytes || iterations < 1)
        return QString();
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), salt.size()) != 1)
        return QString();
    const QByteArray h = derive(bytes, salt, iterations);
    if (h.isEmpty())
        return QString();
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kPrefix)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(h.toBase64()));
}

bool isHash(const QString &stored)
{
    return stored.startsWith(kPrefix + QLatin1Char('$'));
}

bool verify(const QString &secret, const QString &stored, bool *needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    const QByteArray bytes = secret.toUtf8();
    if (bytes.isEmpty() || stored.isEmpty())
        return false;
    if (isHash(stored)) {
        // Base64 has no '$', so an intact value splits into exactly four parts: prefix,
        // iterations, salt, hash.
        const QStringList parts = stored.split(QLatin1Char('$'));
        if (parts.size() != 4)
            return false;
        bool okIter = false;
        const int iterations = parts.at(1).toInt(&okIter);
        // The upper bound keeps a damaged count from blocking the caller in a very long
        // derivation.
        if (!okIter || iterations < 1 || iterations > 10000000)
            return false;
        const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
        const QByteArray want = QByteArray::fromBase64(parts.at(3).toLatin1());
        if (salt.isEmpty() || want.size() != kHashBytes || bytes.size() > kMaxSecretBytes)
            return false;
        const bool ok = sameBytes(derive(bytes, salt, iterations), want);
        // A count of 50000 asks for a rehash; 120000 or more does not.
        if (ok && needsRehash)
            *needsRehash = iterations < kIterations;
        return ok;
    }
    // The older reversible form: compare the transformed typed secret with the stored text.
    const QString transformed = CredentialTransform::MEncrypt(secret);
    if (transformed.isNull())
        return false;
    const bool ok = sameBytes(transformed.toLatin1(), stored.toLatin1());
    if (ok && needsRehash)
        *needsRehash = true;
    return ok;
}

}  // namespace bvPasswordHash
