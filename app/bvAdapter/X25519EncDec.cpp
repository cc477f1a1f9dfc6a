/*
 * Seals and opens byte strings between two X25519 key pairs, with free functions that reach the
 * class through an opaque handle. createPublicKey must come first, since it generates the private
 * key that derive combines with a peer's public key; encrypt and decrypt each call derive, and
 * both ends arrive at the same AES-256-GCM key. Keys and sealed data share one tagged format,
 * which readTagged takes apart. Derived key material stays in the object until clearData wipes it,
 * so two threads must not use one handle at the same time.
 */
#include "bvAdapter/X25519EncDec.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // Padding counts as zero bits; base64_decode cuts the bytes it produces off again.
    if (c == '=')
        return 0;
    return -1;
}

// These deleters let every early return below release its OpenSSL object.
struct PkeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct PctxFree { void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); } };
struct CipherFree { void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); } };
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PctxPtr = std::unique_ptr<EVP_PKEY_CTX, PctxFree>;
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// HKDF-SHA256 expand only (no extract, no salt) of prk with the info "expand <label>".
bool hkdfExpand(const std::string &prk, const char *label, size_t len, std::string &out)
{
    PctxPtr ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    // These calls report failure as 0 or as a negative value, hence the tests for <= 0.
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) <= 0
        || EVP_PKEY_CTX_hkdf_mode(ctx.get(), EVP_PKEY_HKDEF_MODE_EXPAND_ONLY) <= 0
        || EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), reinterpret_cast<const unsigned char *>(prk.data()),
                                      int(prk.size())) <= 0)
        return false;
    // The label separates the outputs: one secret gives unrelated bytes for "expand key" and
    // "expand iv".
    const std::string info = std::string("expand ") + label;
    if (EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), reinterpret_cast<const unsigned char *>(info.data()),
                                    int(info.size())) <= 0)
        return false;
    std::string buf(len, '\0');
    size_t outLen = len;
    if (EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char *>(&buf[0]), &outLen) <= 0 || outLen != len)
        return false;
    out.swap(buf);
    return true;
}

}  // namespace

X25519EncDec::~X25519EncDec()
{
    clearData();
    // Does nothing when no pair was generated, as OpenSSL accepts null here.
    EVP_PKEY_free(m_key);
}

bool X25519EncDec::base64_encode(const std::string &in, std::string &out)
{
    std::string r;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    r.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        // The uint8_t casts keep bytes from 0x80 up from being sign-extended over their
        // neighbours. "Man" becomes 0x4D616E and gives "TWFu".
        const uint32_t v = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
        r += kAlphabet[v >> 18 & 63];
        r += kAlphabet[v >> 12 & 63];
        r += kAlphabet[v >> 6 & 63];
        r += kAlphabet[v & 63];
    }
    const size_t rest = in.size() - i;
    // One byte left gives two characters and two '=', so "M" becomes "TQ=="; two left give three
    // and one, so "Ma" becomes "TWE=".
    if (rest) {
        uint32_t v = uint32_t(uint8_t(in[i])) << 16;
        if (rest == 2)
            v |= uint32_t(uint8_t(in[i + 1])) << 8;
        r += kAlphabet[v >> 18 & 63];
        r += kAlphabet[v >> 12 & 63];
        r += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        r += '=';
    }
    out.swap(r);
    return true;
}

bool X25519EncDec::base64_decode(const std::string &in, std::string &out)
{
    if (in.size() % 4)
        return false;
    size_t fill = 0;
    // Counts at most two closing '='. "TQ==" decodes to three bytes, of which the last two are cut
    // at the end, leaving "M". Empty input succeeds with empty output.
    while (fill < in.size() && fill < 2 && in[in.size() - 1 - fill] == '=')
        ++fill;
    std::string r;
    r.reserve(in.size() / 4 * 3);
    for (size_t i = 0; i < in.size(); i += 4) {
        uint32_t v = 0;
        for (size_t j = 0; j < 4; ++j) {
            const int d = base64Value(in[i + j]);
            if (d < 0)
                return false;
            v = v << 6 | uint32_t(d);
        }
        r += char(v >> 16 & 0xff);
        r += char(v >> 8 & 0xff);
        r += char(v & 0xff);
    }
    r.resize(r.size() - fill);
    // Swapped in last, so a bad character leaves out as it was.
    out.swap(r);
    return true;
}

bool X25519EncDec::readTagged(const std::string &text, uint8_t &tag, std::string &body)
{
    if (text.empty())
        return false;
    // The top bit tells the forms apart: a positive byte is the tag before base64 text, a negative
    // one stands before raw bytes. The XOR then takes that bit off, so 0x85 gives tag 5.
    const signed char first = static_cast<signed char>(text[0]);
    if (first > 0) {
        tag = uint8_t(first);
        return base64_decode(text.substr(1), body);
    }
    tag = uint8_t(uint8_t(text[0]) ^ 0x80);
    body = text.substr(1);
    return true;
}

std::string X25519EncDec::createPublicKey(bool textForm)
{
    PctxPtr ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr));
    EVP_PKEY *raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 || EVP_PKEY_keygen(ctx.get(), &raw) <= 0)
        return std::string();
    PkeyPtr key(raw);
    std::string pub(32, '\0');
    size_t len = pub.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(&pub[0]), &len) <= 0 || len != 32)
        return std::string();
    std::string text;
    if (textForm) {
        std::string b64;
        base64_encode(pub, b64);
        text = char(kTagX25519) + b64;
    } else {
        text = char(kTagX25519 | 0x80) + pub;
    }
    // The old pair goes only once the new one is complete, so a failed generation keeps it. After
    // a success, data sealed for the earlier public key can no longer be opened by this object.
    EVP_PKEY_free(m_key);
    m_key = key.release();
    m_pubText = text;
    return text;
}

bool X25519EncDec::derive(const std::string &peerKey)
{
    uint8_t tag = 0;
    std::string body;
    // m_key is tested first because EVP_PKEY_id reads it. The peer key may come in text or raw
    // form but must decode to exactly 32 bytes.
    if (!m_key || !readTagged(peerKey, tag, body) || tag != kTagX25519 || body.size() != 32
        || EVP_PKEY_id(m_key) != EVP_PKEY_X25519)
        return false;
    PkeyPtr peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr,
                                             reinterpret_cast<const unsigned char *>(body.data()), body.size()));
    PctxPtr ctx(EVP_PKEY_CTX_new(m_key, nullptr));
    if (!peer || !ctx || EVP_PKEY_derive_init(ctx.get()) <= 0 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) <= 0)
        return false;
    size_t len = 0;
    // With a null buffer this call only reports the length needed.
    if (EVP_PKEY_derive(ctx.get(), nullptr, &len) <= 0 || len < 32)
        return false;
    std::string secret(len, '\0');
    if (EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char *>(&secret[0]), &len) <= 0 || len < 32)
        return false;
    secret.resize(32);
    std::string key, iv;
    const bool ok = hkdfExpand(secret, "key", 32, key) && hkdfExpand(secret, "iv", kIvLen, iv);
    // Wiped before ok is looked at, so the shared secret is cleared whether or not the expansion
    // worked.
    OPENSSL_cleanse(&secret[0], secret.size());
    if (!ok)
        return false;
    // Replaced only when both expansions succeeded; a failed derive leaves the earlier values.
    m_aesKey.swap(key);
    m_iv.swap(iv);
    return true;
}

bool X25519EncDec::encrypt(const std::string &peerKey, const std::string &plain, std::string &out, bool textForm)
{
    // Empty text is refused, in line with decrypt, which wants at least one byte besides IV and
    // tag.
    if (plain.empty() || !derive(peerKey))
        return false;
    unsigned char iv[kIvLen];
    // The same two key pairs always derive the same AES key, and GCM loses its protection when an
    // IV repeats under one key, so each message draws a new one.
    if (RAND_bytes(iv, int(kIvLen)) != 1)
        return false;
    CipherPtr ctx(EVP_CIPHER_CTX_new());
    // The cipher is chosen first, then the IV length, and only then are key and IV loaded, as the
    // length has to be known by that time.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kIvLen), nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
                              reinterpret_cast<const unsigned char *>(m_aesKey.data()), iv) != 1)
        return false;
    // The layout is ciphertext, IV, tag. GCM does not pad, so for 5 bytes of text the IV starts at
    // 5 and the tag at 5 + kIvLen.
    std::string body(plain.size() + kIvLen + kTagLen, '\0');
    auto *b = reinterpret_cast<unsigned char *>(&body[0]);
    int n = 0;
    if (EVP_EncryptUpdate(ctx.get(), b, &n, reinterpret_cast<const unsigned char *>(plain.data()),
                          int(plain.size())) != 1 || size_t(n) != plain.size())
        return false;
    int fin = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), b + n, &fin) != 1 || fin != 0)
        return false;
    std::copy(iv, iv + kIvLen, b + plain.size());
    // The tag exists only after EncryptFinal; reading it earlier fails.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagLen), b + plain.size() + kIvLen) != 1)
        return false;
    if (textForm) {
        std::string b64;
        base64_encode(body, b64);
        out = char(kTagX25519) + b64;
    } else {
        out = char(kTagX25519 | 0x80) + body;
    }
    return true;
}

bool X25519EncDec::decrypt(const std::string &peerKey, const std::string &sealed, std::string &out)
{
    // A failure leaves out empty, unlike in encrypt. Neither input may be the same string as out,
    // since it would be erased here.
    out.clear();
    uint8_t tag = 0;
    std::string body;
    if (!derive(peerKey) || !readTagged(sealed, tag, body) || tag != kTagX25519 || body.size() <= kIvLen + kTagLen)
        return false;
    // At least 1 after the size test above, so the subtraction cannot wrap.
    const size_t len = body.size() - kIvLen - kTagLen;
    const auto *b = reinterpret_cast<const unsigned char *>(body.data());
    CipherPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kIvLen), nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                              reinterpret_cast<const unsigned char *>(m_aesKey.data()), b + len) != 1)
        return false;
    std::string plain(len, '\0');
    int n = 0;
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(&plain[0]), &n, b, int(len)) != 1
        || size_t(n) != len)
        return false;
    // The expected tag must be set before DecryptFinal, which compares it. OpenSSL takes a
    // non-const pointer here but only reads from it.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagLen),
                            const_cast<unsigned char *>(b + len + kIvLen)) != 1)
        return false;
    int fin = 0;
    unsigned char none[16];
    // Until this succeeds the decrypted bytes are unverified, which is why they stay in the local
    // string. GCM writes nothing into none.
    if (EVP_DecryptFinal_ex(ctx.get(), none, &fin) != 1 || fin != 0)
        return false;
    out.swap(plain);
    return true;
}

void X25519EncDec::clearData()
{
    // Overwritten before clear(), which only sets the length to zero and would leave the bytes in
    // memory. The private key is not touched; the destructor frees it.
    if (!m_aesKey.empty())
        OPENSSL_cleanse(&m_aesKey[0], m_aesKey.size());
    if (!m_iv.empty())
        OPENSSL_cleanse(&m_iv[0], m_iv.size());
    m_aesKey.clear();
    m_iv.clear();
    m_pubText.clear();
}

// The caller owns the handle and must give it to destroyX25519 exactly once.
void *createX25519() { return new X25519EncDec; }

std::string getPublicKey(void *handle, bool textForm)
{
    // Not a plain getter: each successful call generates a new pair. Call it once and keep the
    // text, as OwnKeyPair does.
    return handle ? static_cast<X25519EncDec *>(handle)->createPublicKey(textForm) : std::string();
}

bool encrypt(void *handle, const std::string &peerKey, const std::string &plain, std::string &out, bool textForm)
{
    return handle && static_cast<X25519EncDec *>(handle)->encrypt(peerKey, plain, out, textForm);
}

bool decrypt(void *handle, const std::string &peerKey, const std::string &sealed, std::string &out)
{
    return handle && static_cast<X25519EncDec *>(handle)->decrypt(peerKey, sealed, out);
}

bool destroyX25519(void *handle)
{
    // Null is reported as false, not treated as a crash; a handle already destroyed cannot be
    // recognized.
    if (!handle)
        return false;
    auto *o = static_cast<X25519EncDec *>(handle);
    o->clearData();
    delete o;
    return true;
}

bool base64_encode(void *handle, const std::string &in, std::string &out)
{
    // The handle is only tested for null; the coding itself uses no key, so any live handle gives
    // the same result.
    return handle && X25519EncDec::base64_encode(in, out);
}

bool base64_decode(void *handle, const std::string &in, std::string &out)
{
    return handle && X25519EncDec::base64_decode(in, out);
}
