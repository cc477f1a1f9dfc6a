#pragma once
// "MPTg" messages of the media stream of HTTP-API devices: a 16-byte
// little-endian head (magic, JSON-head length, JSON-body length, total length),
// the JSON head, the JSON body and an optional payload. In a protected session
// the body, and on request the start of the payload, are sealed with
// AES-256-GCM under the stream key, the JSON head as additional data.
#include "buffer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

struct evp_cipher_ctx_st;

namespace bv {

constexpr uint32_t kMptgMagic = 0x6754504D;  // "MPTg"
constexpr size_t kMptgHeadSize = 16;
constexpr size_t kSealOverhead = 28;          // 12-byte nonce and 16-byte tag
constexpr uint64_t kMaxMessageSize = 16777215;  // head + what follows
constexpr uint32_t kMaxFramePayload = 16777216;
constexpr uint32_t kMinFrameSize = 41;
constexpr uint32_t kPayloadSealAll = 0x7FFFFFFF;

// What a stream knows of its session: where to connect, the key and the ids the
// device handed out.
struct session_info
{
    session_info() = default;
    ~session_info() { clear_key(); }
    session_info(const session_info&) = delete;
    session_info& operator=(const session_info&) = delete;

    // 64 hexadecimal digits to 32 bytes; the old key bytes are wiped first.
    void set_key(const std::string& text);
    void clear_key();
    bool key_usable() const { return key_len == 32; }

    // The opening context of the received messages, keyed once with the key (its
    // schedule is wiped with the key); used by the stream's I/O thread only.
    mutable evp_cipher_ctx_st* open_ctx = nullptr;

    std::string key_id;
    std::string key_text;
    std::array<uint8_t, 32> key{};
    size_t key_len = 0;
    std::string host;
    std::string log_name;
    int media_port = 0;
    int channel = -1;
    uint32_t session_index = 0;
    bool p2p = false;
    bool plain = false;  // "version" "v1"

    std::string session_id;
    std::string check_id;
};

// Seals n clear bytes at `data` in place (room for 28 more is the caller's):
// cipher text, a fresh nonce, the tag. 0 or sc_encript_error.
int seal_in_place(const session_info& s, const uint8_t* aad, size_t aadLen, uint8_t* data, size_t n);
// Opens m sealed bytes in place; the clear text is the first m - 28 bytes. 0 or sc_decript_error.
int open_in_place(const session_info& s, const uint8_t* aad, size_t aadLen, uint8_t* data, size_t m);

// Seals the JSON body of the message whose head starts `prefix` bytes after the
// read index, and updates its lengths. A plain session leaves it as it is.
int encript(buffer& b, const session_info& s, size_t prefix);
// Seals the first n payload bytes (behind the JSON body) of the same message.
int encript_frame(buffer& b, const session_info& s, size_t prefix, size_t n);

// One received message inside the receive buffer.
struct message_view
{
    uint32_t head_len = 0;
    uint32_t body_len = 0;   // as received (sealed length in a protected session)
    uint32_t total_len = 0;
    uint8_t* json_head = nullptr;
    uint8_t* body = nullptr;
    uint8_t* payload = nullptr;
    uint32_t payload_len = 0;
};

// Opens the body in place; `clear_len` is what is left of it. 0 or sc_decript_error.
int decript(message_view& m, const session_info& s, uint32_t& clear_len);
// Opens a media payload whose first E bytes are sealed; gives the frame's offset
// and length within the payload. 0, sc_decript_error or sc_device_version_error.
int decript_frame(message_view& m, const session_info& s, uint32_t e, uint32_t& offset, uint32_t& length);

// The three results of the receive rules, applied to the JSON head and then the body.
struct receive_result
{
    uint32_t msg_type = 0;
    int result = 200;
    uint32_t encrypt_length = 0;
    bool result_read = false;  // a "result" member was read beside "encrypt_length" or alone
};
// 0, sc_fail (no known member) or sc_json_invalid; may set the session's check and session ids.
int apply_receive_rules(const char* text, size_t len, session_info& s, receive_result& r);

// A message opened and read: its type, result and (for type 8) the frame.
struct opened_message
{
    receive_result rules;
    uint8_t* frame = nullptr;
    uint32_t frame_len = 0;
};
// Body open, receive rules on head and clear body, payload open for type 8.
int open_message(message_view& m, session_info& s, opened_message& out);
// The checks of a received media frame: 0, sc_frame_body_size_error or sc_frame_tag_error.
int check_media_frame(const uint8_t* frame, uint32_t len);

// Parses every whole message from the read index on; a partial one stays. Each
// message goes to `handle`, whose non-zero answer ends parsing with that code.
int unpack(buffer& in, const std::function<int(message_view&)>& handle);

// The P2P prefix: "BVP2PMSG", the name's length with its NUL, the name.
int append_p2p_prefix(buffer& out, const std::string& streamName);
// "preview_ch_%d" and its kin, by client kind (2, 3, 5, 6).
std::string p2p_stream_name(int kind, int channel);

// Builds one message: [prefix] head, JSON head `h`, JSON body `b` (sealed in a
// protected session), then `payload`, whose first `seal_len` bytes are sealed
// when non-zero. Nothing usable is left in `out` when it fails.
int build_message(buffer& out, const session_info& s, const std::string& h, const std::string& b,
                  const uint8_t* payload, size_t payloadLen, size_t seal_len, const std::string* p2pName);

// The process-wide counter that gives each client object its first "seq".
uint32_t next_seq_base();

}  // namespace bv
