/*
 * Computes the two SHA-1 proofs of the SRP-6a login and the hex text of a number. Both proofs
 * check their inputs first, feed fixed-width big-endian numbers into one digest context and return
 * the digest as a new BIGNUM. A failed OpenSSL call in a proof ends in null, and the context is
 * freed on every path by its unique_ptr.
 */
#include "SrpProof.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

bool AddPadded(EVP_MD_CTX* ctx, const BIGNUM* n, int len)
{
    std::vector<unsigned char> buf(size_t(len), 0);
    // Returns -1 when the number doesn't fit in len bytes; shorter numbers get leading zeros.
    if (BN_bn2binpad(n, buf.data(), len) != len)
        return false;
    return EVP_DigestUpdate(ctx, buf.data(), buf.size()) == 1;
}

bool Sha1Of(const unsigned char* data, size_t len, unsigned char out[20])
{
    unsigned int outLen = 0;
    return EVP_Digest(data, len, out, &outLen, EVP_sha1(), nullptr) == 1 && outLen == 20;
}

bool Sha1OfBn(const BIGNUM* n, int padTo, unsigned char out[20])
{
    // With padTo 0 the number's own length is used: g = 2 is hashed as the single byte 02. Zero
    // has length 0, so the buffer keeps one byte just to have a valid pointer.
    int len = padTo > 0 ? padTo : BN_num_bytes(n);
    std::vector<unsigned char> buf(size_t(len > 0 ? len : 1), 0);
    if (len > 0 && BN_bn2binpad(n, buf.data(), len) != len)
        return false;
    return Sha1Of(buf.data(), size_t(len), out);
}

BIGNUM* Finish(EVP_MD_CTX* ctx)
{
    unsigned char digest[20];
    unsigned int dlen = 0;
    if (EVP_DigestFinal_ex(ctx, digest, &dlen) != 1 || dlen != 20)
        return nullptr;
    // As a number the digest loses leading zero bytes, so it has to be padded again, as
    // SRC_Calc_M2 does with M1.
    return BN_bin2bn(digest, 20, nullptr);
}

}  // namespace

BIGNUM* SRC_Calc_M1(const BIGNUM* N, const BIGNUM* g, const char* I, const BIGNUM* s,
                    const BIGNUM* A, const BIGNUM* B, const BIGNUM* S)
{
    if (!N || !g || !I || !s || !A || !B || !S)
        return nullptr;
    const int L = BN_num_bytes(N);
    // Values below N fit in L bytes, which AddPadded needs.
    for (const BIGNUM* v : {s, A, B, S})
        if (BN_ucmp(v, N) >= 0)
            return nullptr;
    unsigned char hn[20], hg[20], hi[20];
    if (!Sha1OfBn(N, L, hn) || !Sha1OfBn(g, 0, hg)
        || !Sha1Of(reinterpret_cast<const unsigned char*>(I), std::strlen(I), hi))
        return nullptr;
    unsigned char x[20];
    for (int i = 0; i < 20; ++i)
        x[i] = hn[i] ^ hg[i];
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1
        || EVP_DigestUpdate(ctx.get(), x, 20) != 1 || EVP_DigestUpdate(ctx.get(), hi, 20) != 1)
        return nullptr;
    // With a 1024-bit N, L is 128 and the digest covers 20 + 20 + 4 * 128 = 552 bytes.
    for (const BIGNUM* v : {s, A, B, S})
        if (!AddPadded(ctx.get(), v, L))
            return nullptr;
    return Finish(ctx.get());
}

BIGNUM* SRC_Calc_M2(const BIGNUM* N, const BIGNUM* A, const BIGNUM* M1, const BIGNUM* S)
{
    if (!N || !A || !M1 || !S)
        return nullptr;
    const int L = BN_num_bytes(N);
    for (const BIGNUM* v : {A, M1, S})
        if (BN_ucmp(v, N) >= 0)
            return nullptr;
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1)
        return nullptr;
    for (const BIGNUM* v : {A, M1, S})
        if (!AddPadded(ctx.get(), v, L))
            return nullptr;
    return Finish(ctx.get());
}

namespace bvnet {

std::string BnHex(const BIGNUM* n)
{
    char* h = BN_bn2hex(n);
    if (!h)
        return std::string();
    std::string out(h);
    // BN_bn2hex allocates through OpenSSL, so its text goes back through OPENSSL_free.
    OPENSSL_free(h);
    return out;
}

}  // namespace bvnet
