#pragma once
// Protection of private-protocol messages: mode 1 (legacy scramble), mode 2
// (AES-128-OFB with a SHA-1 check value in a 400-byte block) and mode 4
// (AES-256-GCM behind a 272-byte block). Modes 2 and 4 travel in envelopes of
// main type 10003.
#include "MsgHead.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct evp_cipher_ctx_st;

namespace bvnet {

constexpr uint32_t kMode2Block = 400;
constexpr uint32_t kMode2MinBlock = 144;
constexpr uint32_t kMode4Block = 272;
constexpr uint32_t kGcmNonce = 12;
constexpr uint32_t kGcmTag = 16;

// Mode 1. The legacy scramble is ours to define: every byte of a run has its
// bits rotated left by three places (undone by rotating right). It is keyless
// and byte-local, so a receiver can unscramble head bytes 2..15 to learn the
// body length before it has read the extension.
void Scramble(uint8_t* data, size_t len);
void Unscramble(uint8_t* data, size_t len);

// Mode 2: appends to `out` the envelope of `inner` (head, extension, body).
bool SealMode2(const uint8_t key[16], const uint8_t iv[16], uint32_t counter, const uint8_t* inner,
               size_t innerLen, std::vector<uint8_t>& out);
// Mode 2: opens an envelope body in place; `inner`/`innerLen` point into it.
bool OpenMode2(const uint8_t key[16], const uint8_t iv[16], const MsgHeadWrap& env, uint8_t* body,
               uint32_t bodyLen, const uint8_t*& inner, uint32_t& innerLen);

// Mode 4 block of 272 bytes.
void BuildMode4Block(uint8_t block[kMode4Block], uint32_t counter, uint32_t encryptedLen, uint32_t mode,
                     uint8_t frameFlag);
// Mode 4: appends the envelope of `inner`; encrypted when `encrypt`, else in clear
// (V1 frames), with the block's mode field set to `mode`.
bool SealMode4(const uint8_t key[32], uint32_t counter, const uint8_t* inner, size_t innerLen, bool encrypt,
               uint32_t mode, std::vector<uint8_t>& out);
// Mode 4: checks the sizes and decrypts an envelope body in place. `aadHead` is
// the envelope head with its extension. The inner message is at body + L.
bool OpenMode4(const uint8_t key[32], const uint8_t* aadHead, size_t aadHeadLen, uint8_t* body,
               uint32_t bodyLen, const uint8_t*& inner, uint32_t& innerLen, bool* frameFlag);

// OpenMode4 with one cipher context kept for its key: setting a context up costs more than
// opening a small frame. For the messages of one socket, on one thread at a time.
class Mode4Opener
{
public:
    Mode4Opener() = default;
    ~Mode4Opener();
    Mode4Opener(const Mode4Opener&) = delete;
    Mode4Opener& operator=(const Mode4Opener&) = delete;
    bool Open(const uint8_t key[32], const uint8_t* aadHead, size_t aadHeadLen, uint8_t* body, uint32_t bodyLen,
              const uint8_t*& inner, uint32_t& innerLen, bool* frameFlag);

private:
    evp_cipher_ctx_st* m_ctx = nullptr;
    uint8_t m_key[32] = {};
    bool m_keyed = false;
};

// SealMode4 with one cipher context kept for its key, only the nonce set per message: the same
// bytes as SealMode4, without a context's set-up and key schedule for every message. For the
// messages one socket sends, one at a time.
class Mode4Sealer
{
public:
    Mode4Sealer() = default;
    ~Mode4Sealer();
    Mode4Sealer(const Mode4Sealer&) = delete;
    Mode4Sealer& operator=(const Mode4Sealer&) = delete;
    bool Seal(const uint8_t key[32], uint32_t counter, const uint8_t* inner, size_t innerLen, bool encrypt,
              uint32_t mode, std::vector<uint8_t>& out);

private:
    evp_cipher_ctx_st* m_ctx = nullptr;
    uint8_t m_key[32] = {};
    bool m_keyed = false;
};

}  // namespace bvnet
