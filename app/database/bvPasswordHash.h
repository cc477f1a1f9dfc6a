#pragma once
// Salted, slow hashes of local secrets (account passwords, security answers):
// "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>" with PBKDF2-HMAC-SHA256.
// Older databases kept these secrets in the reversible credential form; such a value is
// accepted once by verify() (with needsRehash set) so that the caller can rewrite it as a hash.
#include <QString>

namespace bvPasswordHash {

constexpr int kMaxSecretBytes = 32;
constexpr int kIterations = 120000;

// The stored form of the secret, or a null text for an empty secret or one over 32 UTF-8 bytes.
QString hash(const QString &secret, int iterations = kIterations);
// True when the secret matches the stored value. An empty secret never matches. needsRehash is
// set when the stored value is the older reversible form (or a weaker iteration count).
bool verify(const QString &secret, const QString &stored, bool *needsRehash = nullptr);
bool isHash(const QString &stored);

}  // namespace bvPasswordHash
