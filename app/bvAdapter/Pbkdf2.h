#pragma once
// PBKDF2 with HMAC-SHA256 (RFC 8018) through OpenSSL.
#include <string>

namespace bvcrypto {

constexpr int kMaxPbkdf2Iterations = 1000000;

// False for an iteration count outside 1 to kMaxPbkdf2Iterations (a device-chosen count must
// not freeze the caller) or when OpenSSL fails.
bool pbkdf2Sha256(const std::string &password, const std::string &salt, int iterations, size_t length,
                  std::string &out);

}  // namespace bvcrypto
