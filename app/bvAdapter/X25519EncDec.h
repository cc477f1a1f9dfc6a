#pragma once
// Sealing of short secrets for one peer: an X25519 key pair per owner, a per-peer AES-256-GCM
// key expanded from the shared secret with HKDF-SHA256, and the tagged text layout that keys
// and sealed payloads share (tag 0x30 + Base64 body, or 0xB0 + raw body).
//
// Every message gets a fresh random IV, carried in the sealed body; receivers read it from there.
// A fixed per-pair IV would repeat the GCM nonce under one key, so one known plaintext (a search
// answer is mostly public) would reveal the next sealed password.
#include <cstdint>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

class X25519EncDec
{
public:
    X25519EncDec() = default;
    ~X25519EncDec();
    X25519EncDec(const X25519EncDec &) = delete;
    X25519EncDec &operator=(const X25519EncDec &) = delete;

    // A fresh key pair replacing the current one; its public key as key text, or "" on failure.
    std::string createPublicKey(bool textForm);
    bool encrypt(const std::string &peerKey, const std::string &plain, std::string &out, bool textForm);
    bool decrypt(const std::string &peerKey, const std::string &sealed, std::string &out);
    void clearData();
    bool hasKey() const { return m_key != nullptr; }

    static bool base64_encode(const std::string &in, std::string &out);
    static bool base64_decode(const std::string &in, std::string &out);

    // Reads the tagged layout: the tag (0x30 for X25519) and the body; false when malformed.
    static bool readTagged(const std::string &text, uint8_t &tag, std::string &body);

    static constexpr uint8_t kTagX25519 = 0x30;
    static constexpr size_t kIvLen = 12;
    static constexpr size_t kTagLen = 16;

private:
    bool derive(const std::string &peerKey);

    EVP_PKEY *m_key = nullptr;
    std::string m_pubText;
    std::string m_aesKey;
    std::string m_iv;
};

// The plain-function layer: the handle is an X25519EncDec owned by the caller between
// createX25519 and destroyX25519. Every function fails at once on a null handle.
void *createX25519();
std::string getPublicKey(void *handle, bool textForm);
bool encrypt(void *handle, const std::string &peerKey, const std::string &plain, std::string &out,
             bool textForm);
bool decrypt(void *handle, const std::string &peerKey, const std::string &sealed, std::string &out);
bool destroyX25519(void *handle);
bool base64_encode(void *handle, const std::string &in, std::string &out);
bool base64_decode(void *handle, const std::string &in, std::string &out);
