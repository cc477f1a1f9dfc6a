#pragma once
// The SRP-6a proofs of the login handshake.
#include <openssl/bn.h>

#include <string>

// Client proof: SHA-1 over (SHA-1(N) xor SHA-1(g)), SHA-1(I), then s, A, B and S
// as big-endian numbers padded to the length of N. Null on failure or when a
// value is not below N. The caller frees the result.
BIGNUM* SRC_Calc_M1(const BIGNUM* N, const BIGNUM* g, const char* I, const BIGNUM* s,
                    const BIGNUM* A, const BIGNUM* B, const BIGNUM* S);
// Expected server proof: SHA-1 over A, M1 and S, each padded to the length of N.
BIGNUM* SRC_Calc_M2(const BIGNUM* N, const BIGNUM* A, const BIGNUM* M1, const BIGNUM* S);

namespace bvnet {
// Upper-case hex text of a number as the device spells it (two digits per byte,
// leading zero bytes dropped; "0" for zero).
std::string BnHex(const BIGNUM* n);
}  // namespace bvnet
