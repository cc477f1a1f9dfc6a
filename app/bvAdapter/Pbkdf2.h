#pragma once
// PBKDF2 with HMAC-SHA256 (RFC 8018) through OpenSSL.
#include <string>

namespace bvcrypto {

// A device chooses the count: below the floor its hash would protect the answers too little,
// above the cap it would freeze the caller.
constexpr int kMinPbkdf2Iterations = 10000;
constexpr int kMaxPbkdf2Iterations = 1000000;

// False for an iteration count outside kMinPbkdf2Iterations to kMaxPbkdf2Iterations or when
// OpenSSL fails.
bool pbkdf2Sha256(const std::string &password, const std::string &salt, int iterations, size_t length,
                  std::string &out);

}  // namespace bvcrypto
