/*
 * Derives a key of the wanted length from a password and salt through OpenSSL, and changes out
 * only on success.
 */
#include "bvAdapter/Pbkdf2.h"

#include <openssl/evp.h>

namespace bvcrypto {

bool pbkdf2Sha256(const std::string &password, const std::string &salt, int iterations, size_t length,
                  std::string &out)
{
    if (iterations < kMinPbkdf2Iterations || iterations > kMaxPbkdf2Iterations || length == 0)
        return false;
    std::string buf(length, '\0');
    // Both inputs go in with explicit lengths, so a zero byte inside the password or salt counts
    // like any other.
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char *>(salt.data()),
                          int(salt.size()), iterations, EVP_sha256(), int(length),
                          reinterpret_cast<unsigned char *>(&buf[0])) != 1)
        return false;
    out.swap(buf);
    return true;
}

}  // namespace bvcrypto
