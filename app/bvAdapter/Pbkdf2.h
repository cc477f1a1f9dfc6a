#pragma once
// PBKDF2 with HMAC-SHA256 (RFC 8018) through OpenSSL.
#include <string>

namespace bvcrypto {

// A device chooses the count and the client takes it as given (switches in the field ask for a
// thousand rounds and fewer); only a count above the cap is refused, as it would keep a worker busy
// for far longer than any device asks for. Callers derive off the GUI thread.
constexpr int kMinPbkdf2Iterations = 1;
constexpr int kMaxPbkdf2Iterations = 1000000;

// False for an iteration count outside kMinPbkdf2Iterations to kMaxPbkdf2Iterations or when
// OpenSSL fails.
bool pbkdf2Sha256(const std::string &password, const std::string &salt, int iterations, size_t length,
                  std::string &out);

}  // namespace bvcrypto
