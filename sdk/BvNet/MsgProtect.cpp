/*
 * Wraps an inner message in an outer envelope and unwraps it, either with AES-128-OFB plus a SHA-1
 * text or with AES-256-GCM. Sealing appends head, block and payload to the caller's vector and
 * encrypts inside it; opening decrypts the received body in place and hands back a pointer into
 * it, once the inner head has been checked to fit. The Mode4 classes keep a keyed cipher context
 * between calls, and the free functions for that mode run the same code on a temporary object.
 */
#include "MsgProtect.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace bvnet {

namespace {

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// OFB XORs the data with a key stream, so the same call with the same key and iv both encrypts and
// decrypts; SealMode2 and OpenMode2 share it.
bool Aes128Ofb(const uint8_t key[16], const uint8_t iv[16], uint8_t* data, size_t len)
{
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int outl = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ofb(), nullptr, key, iv) != 1)
        return false;
    size_t done = 0;
    while (done < len) {
        // EVP takes an int length, so long runs go in pieces; the context carries the key stream
        // from one piece to the next.
        int chunk = int(std::min<size_t>(len - done, 1 << 30));
        if (EVP_EncryptUpdate(ctx.get(), data + done, &outl, data + done, chunk) != 1 || outl != chunk)
            return false;
        done += size_t(chunk);
    }
    return EVP_EncryptFinal_ex(ctx.get(), data + len, &outl) == 1;
}

// Digests block bytes 0..7, then 144..blockLen-1, then the inner message. The gap holds the check
// text at offset 8, which can so be stored without changing its own digest. blockLen must be at
// least 144 or the subtraction wraps. With a 400-byte block and 100 inner bytes, 8 + 256 + 100 =
// 364 bytes are hashed.
bool Sha1Check(const uint8_t* block, uint32_t blockLen, const uint8_t* inner, size_t innerLen, char out[41])
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char d[20];
    unsigned int dl = 0;
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr) == 1 && EVP_DigestUpdate(ctx, block, 8) == 1
        && EVP_DigestUpdate(ctx, block + kMode2MinBlock, blockLen - kMode2MinBlock) == 1
        && EVP_DigestUpdate(ctx, inner, innerLen) == 1 && EVP_DigestFinal_ex(ctx, d, &dl) == 1 && dl == 20;
    EVP_MD_CTX_free(ctx);
    if (!ok)
        return false;
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 20; ++i) {
        out[2 * i] = kDigits[d[i] >> 4];
        out[2 * i + 1] = kDigits[d[i] & 15];
    }
    out[40] = 0;
    return true;
}

bool InnerFits(const uint8_t* inner, uint32_t avail)
{
    if (avail < sizeof(MsgHeadWrap))
        return false;
    MsgHeadWrap h;
    std::memcpy(&h, inner, sizeof h);
    // Summed in 64 bits, so a bodyLen near the 32-bit limit can't wrap round to a small total and
    // pass.
    return uint64_t(sizeof h) + h.extLen() + h.bodyLen <= avail;
}

// Keeps a context set up for AES-256-GCM under `key` (enc 1 to seal, 0 to open), keyed again
// only when the key changed.
void KeepGcmKeyed(EVP_CIPHER_CTX*& ctx, uint8_t stored[32], bool& keyed, const uint8_t key[32], int enc)
{
    if (!ctx)
        ctx = EVP_CIPHER_CTX_new();
    if (keyed && CRYPTO_memcmp(stored, key, 32) != 0)
        keyed = false;
    if (!keyed && ctx) {
        // The nonce length is set after the cipher is chosen and before a nonce is given. Seal and
        // Open supply the nonce per message, which restarts GCM while the key schedule stays. If a
        // step fails, keyed stays false and the callers give up.
        keyed = EVP_CipherInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, enc) == 1
                && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kGcmNonce, nullptr) == 1
                && EVP_CipherInit_ex(ctx, nullptr, nullptr, key, nullptr, enc) == 1;
        std::memcpy(stored, key, 32);
    }
}
}  // namespace

// Example: 0x81 gives 0x08 | 0x04 = 0x0C, and Unscramble turns 0x0C back into 0x01 | 0x80 = 0x81.
void Scramble(uint8_t* data, size_t len)
{
    for (size_t i = 0; i < len; ++i)
        data[i] = uint8_t((data[i] << 3) | (data[i] >> 5));
}

void Unscramble(uint8_t* data, size_t len)
{
    for (size_t i = 0; i < len; ++i)
        data[i] = uint8_t((data[i] >> 3) | (data[i] << 5));
}

bool SealMode2(const uint8_t key[16], const uint8_t iv[16], uint32_t counter, const uint8_t* inner,
               size_t innerLen, std::vector<uint8_t>& out)
{
    if (innerLen > kMaxBody)
        return false;
    size_t at = out.size();
    MsgHeadWrap env = MakeHead(kMainEnvelope, 0, uint32_t(kMode2Block + innerLen), counter);
    out.resize(at + sizeof env + kMode2Block + innerLen, 0);
    std::memcpy(&out[at], &env, sizeof env);
    uint8_t* block = &out[at + sizeof env];
    // The digest covers length and counter, so they are written before Sha1Check; the check text
    // goes in before the encryption, which leaves the envelope head in clear.
    WriteU32(block, kMode2Block);
    WriteU32(block + 4, counter);
    std::memcpy(block + kMode2Block, inner, innerLen);
    char check[41];
    if (!Sha1Check(block, kMode2Block, inner, innerLen, check))
        return false;
    std::memcpy(block + 8, check, 40);
    return Aes128Ofb(key, iv, block, kMode2Block + innerLen);
}

// Decryption comes before the checks, so a false return can leave the body altered. For a body of
// 500 bytes with L = 400, the inner message is the last 100 bytes.
bool OpenMode2(const uint8_t key[16], const uint8_t iv[16], const MsgHeadWrap& env, uint8_t* body,
               uint32_t bodyLen, const uint8_t*& inner, uint32_t& innerLen)
{
    if (!Aes128Ofb(key, iv, body, bodyLen))
        return false;
    uint32_t L = bodyLen >= 4 ? ReadU32(body) : 0;
    if (L < kMode2MinBlock || L > bodyLen || !InnerFits(body + L, bodyLen - L)) {
        std::printf("===kolvy srp error:size:%d, main:%d, sub:%d, seq:%d\n", int(L), env.mainType, env.subType,
                    int(env.seq));
        return false;
    }
    char check[41];
    if (!Sha1Check(body, L, body + L, bodyLen - L, check))
        return false;
    // Compared as upper-case text, exactly as the device writes it.
    if (std::memcmp(body + 8, check, 40) != 0)
        return false;
    inner = body + L;
    innerLen = bodyLen - L;
    return true;
}

void BuildMode4Block(uint8_t block[kMode4Block], uint32_t counter, uint32_t encryptedLen, uint32_t mode,
                     uint8_t frameFlag)
{
    std::memset(block, 0, kMode4Block);
    WriteU32(block, kMode4Block);
    WriteU32(block + 4, counter);
    WriteU32(block + 8, encryptedLen);
    std::memcpy(block + 16, "TEDDV1  ", 8);
    WriteU32(block + 24, mode);
    block[28] = frameFlag;
}

bool SealMode4(const uint8_t key[32], uint32_t counter, const uint8_t* inner, size_t innerLen, bool encrypt,
               uint32_t mode, std::vector<uint8_t>& out)
{
    Mode4Sealer sealer;
    return sealer.Seal(key, counter, inner, innerLen, encrypt, mode, out);
}

Mode4Sealer::~Mode4Sealer()
{
    EVP_CIPHER_CTX_free(m_ctx);
    OPENSSL_cleanse(m_key, sizeof m_key);
}

bool Mode4Sealer::Seal(const uint8_t key[32], uint32_t counter, const uint8_t* inner, size_t innerLen, bool encrypt,
                       uint32_t mode, std::vector<uint8_t>& out)
{
    if (innerLen > kMaxBody)
        return false;
    const size_t extra = encrypt ? kGcmNonce + kGcmTag : 0;
    const size_t at = out.size();
    MsgHeadWrap env = MakeHead(kMainEnvelope, 0, uint32_t(kMode4Block + innerLen + extra), counter);
    out.resize(at + sizeof env + kMode4Block + innerLen + extra, 0);
    uint8_t* p = &out[at];
    std::memcpy(p, &env, sizeof env);
    // For 100 inner bytes encrypted, extra is 28: the block records E = 128 and the envelope body
    // is 272 + 128 = 400 bytes. In clear, E is 0, a value that Mode4Opener::Open turns down.
    BuildMode4Block(p + sizeof env, counter, encrypt ? uint32_t(innerLen + extra) : 0, mode, 0);
    uint8_t* data = p + sizeof env + kMode4Block;
    std::memcpy(data, inner, innerLen);
    if (!encrypt)
        return true;
    uint8_t* nonce = data + innerLen;
    uint8_t* tag = nonce + kGcmNonce;
    // The nonce is drawn afresh per message, because GCM loses its protection when a nonce repeats
    // under one key.
    if (RAND_bytes(nonce, kGcmNonce) != 1) {
        out.resize(at);
        return false;
    }
    KeepGcmKeyed(m_ctx, m_key, m_keyed, key, 1);
    int outl = 0;
    // Head and block go in as additional data, so both have to be final here: a later change would
    // fail the tag. Open feeds the same bytes in the same order, in two pieces.
    const bool ok = m_keyed && EVP_EncryptInit_ex(m_ctx, nullptr, nullptr, nullptr, nonce) == 1
        && EVP_EncryptUpdate(m_ctx, nullptr, &outl, p, int(sizeof env + kMode4Block)) == 1
        && EVP_EncryptUpdate(m_ctx, data, &outl, data, int(innerLen)) == 1
        && EVP_EncryptFinal_ex(m_ctx, data + innerLen, &outl) == 1
        && EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_GET_TAG, kGcmTag, tag) == 1;
    if (!ok) {
        // Set up afresh for the next message: nothing of a failed one carries over.
        m_keyed = false;
        out.resize(at);
        return false;
    }
    return true;
}

bool OpenMode4(const uint8_t key[32], const uint8_t* aadHead, size_t aadHeadLen, uint8_t* body,
               uint32_t bodyLen, const uint8_t*& inner, uint32_t& innerLen, bool* frameFlag)
{
    Mode4Opener opener;
    return opener.Open(key, aadHead, aadHeadLen, body, bodyLen, inner, innerLen, frameFlag);
}

Mode4Opener::~Mode4Opener()
{
    EVP_CIPHER_CTX_free(m_ctx);
    OPENSSL_cleanse(m_key, sizeof m_key);
}

bool Mode4Opener::Open(const uint8_t key[32], const uint8_t* aadHead, size_t aadHeadLen, uint8_t* body,
                       uint32_t bodyLen, const uint8_t*& inner, uint32_t& innerLen, bool* frameFlag)
{
    if (bodyLen < kMode4Block)
        return false;
    const uint32_t L = ReadU32(body);
    const uint32_t E = ReadU32(body + 8);
    // The additional data covers 272 bytes of block whatever L says, so L may not be shorter.
    if (L < kMode4Block || L >= bodyLen || E <= kGcmNonce + kGcmTag || E > bodyLen - L)
        return false;
    uint8_t* ct = body + L;
    // Ciphertext, nonce and tag lie in that order. With E = 128, ctLen is 100, the nonce starts at
    // ct + 100 and the tag at ct + 112.
    const uint32_t ctLen = E - kGcmNonce - kGcmTag;
    const uint8_t* nonce = ct + ctLen;
    uint8_t tag[kGcmTag];
    std::memcpy(tag, nonce + kGcmNonce, kGcmTag);
    KeepGcmKeyed(m_ctx, m_key, m_keyed, key, 0);
    int outl = 0;
    // The tag is compared in the final call. Until that succeeds, the plaintext already written
    // over ct is unverified, so the outputs are set after it.
    bool ok = m_keyed && EVP_DecryptInit_ex(m_ctx, nullptr, nullptr, nullptr, nonce) == 1
        && EVP_DecryptUpdate(m_ctx, nullptr, &outl, aadHead, int(aadHeadLen)) == 1
        && EVP_DecryptUpdate(m_ctx, nullptr, &outl, body, int(kMode4Block)) == 1
        && EVP_DecryptUpdate(m_ctx, ct, &outl, ct, int(ctLen)) == 1
        && EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_TAG, kGcmTag, tag) == 1
        && EVP_DecryptFinal_ex(m_ctx, ct + ctLen, &outl) == 1;
    if (!ok) {
        // Set up afresh for the next message: nothing of a failed one carries over.
        m_keyed = false;
        std::printf("======aes256 msg decrypt failed\n");
        return false;
    }
    if (frameFlag)
        *frameFlag = body[28] != 0;
    inner = ct;
    innerLen = ctLen;
    return InnerFits(ct, ctLen);
}

}  // namespace bvnet
