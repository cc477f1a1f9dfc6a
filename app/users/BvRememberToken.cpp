/*
 * Builds and checks the value kept in LastLoginPwd: the stored Password, a mark and a random hex
 * token. Since the Password is the prefix, changing it makes tokenOf return empty, and isValid
 * then has only the older reversible form left to try.
 */
#include "users/BvRememberToken.h"

#include "database/BvUser.h"
#include "database/bvPasswordHash.h"
#include "utils/CredentialTransform.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace BvRememberToken {
namespace {

const QLatin1String kMark("#rt:");

}  // namespace

QString make(const BvUser &user)
{
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return user.Password;  // no token: the remembered login is simply not offered
    // 24 random bytes become 48 hex characters.
    const QByteArray token = QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex();
    return user.Password + kMark + QString::fromLatin1(token);
}

QString tokenOf(const BvUser &user)
{
    if (user.Password.isEmpty())
        return QString();
    const QString prefix = user.Password + kMark;
    if (!user.LastLoginPwd.startsWith(prefix))
        return QString();
    return user.LastLoginPwd.mid(prefix.size());
}

QString legacyPassword(const BvUser &user)
{
    // Only an unhashed Password with an identical LastLoginPwd counts as the older form.
    if (user.Password.isEmpty() || bvPasswordHash::isHash(user.Password) || user.LastLoginPwd != user.Password)
        return QString();
    return CredentialTransform::MDecrypt(user.LastLoginPwd);
}

bool isValid(const BvUser *user)
{
    return user && (!tokenOf(*user).isEmpty() || !legacyPassword(*user).isEmpty());
}

bool matches(const BvUser &user, const QString &token)
{
    const QByteArray have = tokenOf(user).toLatin1();
    const QByteArray given = token.toLatin1();
    // CRYPTO_memcmp reads the same length from both sides, so the sizes must agree first.
    return !have.isEmpty() && have.size() == given.size() &&
           CRYPTO_memcmp(have.constData(), given.constData(), size_t(have.size())) == 0;
}

}  // namespace BvRememberToken
