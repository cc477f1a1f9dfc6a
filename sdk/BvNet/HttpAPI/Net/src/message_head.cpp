#include "message_head.h"

#include "Common/JsonRead.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace bv {

namespace {

uint32_t rd32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
void wr32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// A working copy of the key, wiped when it goes.
struct key_copy
{
    explicit key_copy(const session_info& s) { std::memcpy(bytes, s.key.data(), 32); }
    ~key_copy() { OPENSSL_cleanse(bytes, sizeof bytes); }
    uint8_t bytes[32];
};

struct ctx_free
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using ctx_ptr = std::unique_ptr<EVP_CIPHER_CTX, ctx_free>;

}  // namespace

void session_info::clear_key()
{
    // Freeing the context wipes the key schedule it holds.
    EVP_CIPHER_CTX_free(open_ctx);
    open_ctx = nullptr;
    OPENSSL_cleanse(key.data(), key.size());
    if (!key_text.empty())
        OPENSSL_cleanse(&key_text[0], key_text.size());
    key_text.clear();
    key_len = 0;
}

void session_info::set_key(const std::string& text)
{
    clear_key();
    size_t n = 0;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        auto half = [](unsigned char c) -> uint8_t { return c > '9' ? (c + 9) & 15 : c & 15; };
        uint8_t v = uint8_t((half(text[i]) << 4) | half(text[i + 1]));
        if (n < key.size())
            key[n] = v;
        ++n;
    }
    key_len = n;
    key_text = text;
}

int seal_in_place(const session_info& s, const uint8_t* aad, size_t aadLen, uint8_t* data, size_t n)
{
    if (!s.key_usable() || !data || n == 0 || n > 0x7FFFFFFF || aadLen > 0x7FFFFFFF)
        return sc_encript_error;
    key_copy k(s);
    uint8_t* nonce = data + n;
    uint8_t* tag = nonce + 12;
    if (RAND_bytes(nonce, 12) != 1)
        return sc_encript_error;
    ctx_ptr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k.bytes, nonce) != 1 ||
        (aadLen && EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad, int(aadLen)) != 1) ||
        EVP_EncryptUpdate(ctx.get(), data, &len, data, int(n)) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), data + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag) != 1)
        return sc_encript_error;
    return sc_success;
}

namespace {

// The session's opening context, made and keyed on first use: a message then costs a
// nonce set instead of a context, a cipher look-up and a key schedule.
EVP_CIPHER_CTX* message_head_open_ctx(const session_info& s)
{
    if (s.open_ctx)
        return s.open_ctx;
    ctx_ptr ctx(EVP_CIPHER_CTX_new());
    key_copy k(s);
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k.bytes, nullptr) != 1)
        return nullptr;
    s.open_ctx = ctx.release();
    return s.open_ctx;
}

}  // namespace

int open_in_place(const session_info& s, const uint8_t* aad, size_t aadLen, uint8_t* data, size_t m)
{
    if (!s.key_usable() || !data || m <= kSealOverhead || m > 0x7FFFFFFF || aadLen > 0x7FFFFFFF)
        return sc_decript_error;
    const size_t c = m - kSealOverhead;
    uint8_t nonce[12];
    uint8_t tag[16];
    std::memcpy(nonce, data + c, 12);
    std::memcpy(tag, data + c + 12, 16);
    EVP_CIPHER_CTX* ctx = message_head_open_ctx(s);
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) != 1 ||
        (aadLen && EVP_DecryptUpdate(ctx, nullptr, &len, aad, int(aadLen)) != 1) ||
        EVP_DecryptUpdate(ctx, data, &len, data, int(c)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag) != 1 ||
        EVP_DecryptFinal_ex(ctx, data + len, &len) != 1) {
        // A clear text that failed its tag is not handed on.
        OPENSSL_cleanse(data, c);
        return sc_decript_error;
    }
    return sc_success;
}

int encript(buffer& b, const session_info& s, size_t prefix)
{
    if (s.plain)
        return sc_success;
    if (b.readable() < prefix + kMptgHeadSize || b.writable() < kSealOverhead)
        return sc_encript_error;
    uint8_t* head = b.read_ptr() + prefix;
    const uint32_t h = rd32(head + 4), body = rd32(head + 8), total = rd32(head + 12);
    // The body must be the last bytes written, so that the seal's 28 bytes follow it.
    if (head + kMptgHeadSize + h + body != b.write_ptr() || body == 0)
        return sc_encript_error;
    if (seal_in_place(s, head + kMptgHeadSize, h, head + kMptgHeadSize + h, body) != 0)
        return sc_encript_error;
    b.update_write_index(kSealOverhead);
    wr32(head + 8, body + kSealOverhead);
    wr32(head + 12, total + kSealOverhead);
    return sc_success;
}

int encript_frame(buffer& b, const session_info& s, size_t prefix, size_t n)
{
    if (s.plain)
        return sc_device_version_error;
    if (n == 0 || b.readable() < prefix + kMptgHeadSize)
        return sc_encript_error;
    if (b.alloc(kSealOverhead) != 0)
        return sc_encript_error;
    uint8_t* head = b.read_ptr() + prefix;
    const uint32_t h = rd32(head + 4), body = rd32(head + 8), total = rd32(head + 12);
    if (uint64_t(h) + body > total)
        return sc_encript_error;
    const size_t payload = total - h - body;
    if (n > payload)
        return sc_encript_error;
    uint8_t* p = head + kMptgHeadSize + h + body;
    if (p + payload != b.write_ptr())
        return sc_encript_error;
    // The clear rest moves behind the seal's nonce and tag.
    if (payload > n && memmove_s(p + n + kSealOverhead, b.writable() - kSealOverhead + (payload - n), p + n, payload - n) != 0)
        return sc_encript_error;
    if (seal_in_place(s, head + kMptgHeadSize, h, p, n) != 0)
        return sc_encript_error;
    b.update_write_index(kSealOverhead);
    wr32(head + 12, total + kSealOverhead);
    return sc_success;
}

int decript(message_view& m, const session_info& s, uint32_t& clear_len)
{
    if (s.plain) {
        clear_len = m.body_len;
        return sc_success;
    }
    if (m.body_len <= kSealOverhead || open_in_place(s, m.json_head, m.head_len, m.body, m.body_len) != 0)
        return sc_decript_error;
    clear_len = m.body_len - kSealOverhead;
    return sc_success;
}

int decript_frame(message_view& m, const session_info& s, uint32_t e, uint32_t& offset, uint32_t& length)
{
    const uint32_t p = m.payload_len;
    if (e == 0) {
        offset = 0;
        length = p;
        return sc_success;
    }
    if (s.plain)
        return sc_device_version_error;
    // A sealed part longer than the payload cannot be opened.
    if (e > p || e <= kSealOverhead)
        return sc_decript_error;
    if (open_in_place(s, m.json_head, m.head_len, m.payload, e) != 0)
        return sc_decript_error;
    const uint32_t c = e - kSealOverhead;
    if (e < p) {
        std::memmove(m.payload + kSealOverhead, m.payload, c);
        offset = kSealOverhead;
        length = p - kSealOverhead;
    } else {
        offset = 0;
        length = c;
    }
    return sc_success;
}

namespace {

// Two small texts per received message: one reader per thread, made once, instead of
// a reader built for each text. Never throws; false for anything but a JSON text.
bool message_head_parse(const char* text, size_t len, Json::Value* out) noexcept
{
    try {
        thread_local const std::unique_ptr<Json::CharReader> reader = [] {
            Json::CharReaderBuilder builder;
            builder["collectComments"] = false;
            return std::unique_ptr<Json::CharReader>(builder.newCharReader());
        }();
        *out = Json::Value();
        if (reader->parse(text, text + len, out, nullptr))
            return true;
        *out = Json::Value();
    } catch (...) {
    }
    return false;
}

}  // namespace

int apply_receive_rules(const char* text, size_t len, session_info& s, receive_result& r)
{
    namespace json = bvcommon::json;
    Json::Value v;
    if (!text || !message_head_parse(text, len, &v) || !v.isObject())
        return sc_json_invalid;
    if (json::hasMember(v, "msg_type")) {
        r.msg_type = json::intMember<uint32_t>(v, "msg_type");
        r.result = json::hasMember(v, "result") ? json::intMember<int>(v, "result") : 200;
    } else if (json::hasMember(v, "encrypt_length")) {
        r.encrypt_length = json::intMember<uint32_t>(v, "encrypt_length");
        r.result = 200;
        if (json::hasMember(v, "result")) {
            r.result = json::intMember<int>(v, "result");
            r.result_read = true;
        }
    } else if (json::hasMember(v, "check_id")) {
        s.check_id = json::textMember(v, "check_id");
        if (json::hasMember(v, "session_id"))
            s.session_id = json::textMember(v, "session_id");
        r.result = 200;
    } else if (json::hasMember(v, "result")) {
        r.result = json::intMember<int>(v, "result");
        r.result_read = true;
    } else {
        return sc_fail;
    }
    return sc_success;
}

int check_media_frame(const uint8_t* frame, uint32_t len)
{
    if (len < kMinFrameSize)
        return sc_frame_body_size_error;
    if (std::memcmp(frame, "BvFm", 4) != 0 || rd32(frame + 12) > kMaxFramePayload)
        return sc_frame_tag_error;
    return sc_success;
}

int open_message(message_view& m, session_info& s, opened_message& out)
{
    uint32_t clear = 0;
    int rc = decript(m, s, clear);
    if (rc != 0)
        return rc;
    out.rules = receive_result{};
    if ((rc = apply_receive_rules(reinterpret_cast<const char*>(m.json_head), m.head_len, s, out.rules)) != 0)
        return rc;
    if ((rc = apply_receive_rules(reinterpret_cast<const char*>(m.body), clear, s, out.rules)) != 0)
        return rc;
    out.frame = nullptr;
    out.frame_len = 0;
    if (out.rules.msg_type == 8) {
        uint32_t off = 0, len = 0;
        if ((rc = decript_frame(m, s, out.rules.encrypt_length, off, len)) != 0)
            return rc;
        out.frame = m.payload + off;
        out.frame_len = len;
    }
    return sc_success;
}

int unpack(buffer& in, const std::function<int(message_view&)>& handle)
{
    while (in.readable() >= kMptgHeadSize) {
        uint8_t* p = in.read_ptr();
        message_view m;
        m.head_len = rd32(p + 4);
        m.body_len = rd32(p + 8);
        m.total_len = rd32(p + 12);
        if (uint64_t(m.total_len) + kMptgHeadSize > kMaxMessageSize)
            return sc_head_size_too_big;
        if (m.head_len == 0 || m.body_len == 0 || uint64_t(m.head_len) + m.body_len > m.total_len)
            return sc_frame_head_size_incorrect;
        const size_t whole = size_t(m.total_len) + kMptgHeadSize;
        if (in.readable() < whole)
            break;
        m.json_head = p + kMptgHeadSize;
        m.body = m.json_head + m.head_len;
        m.payload = m.body + m.body_len;
        m.payload_len = m.total_len - m.head_len - m.body_len;
        int rc = handle(m);
        if (rc != 0)
            return rc;
        in.update_read_index(whole);
    }
    return sc_success;
}

std::string p2p_stream_name(int kind, int channel)
{
    char name[48];
    const char* fmt = kind == 2 ? "preview_ch_%d"
                      : kind == 3 ? "playback_ch_%d"
                      : kind == 5 ? "download_ch_%d"
                      : kind == 6 ? "talk_ch_%d"
                                  : "unknown_%d";
    std::snprintf(name, sizeof name, fmt, channel);
    return name;
}

int append_p2p_prefix(buffer& out, const std::string& streamName)
{
    uint8_t len[4];
    wr32(len, uint32_t(streamName.size() + 1));
    int rc;
    if ((rc = out.append("BVP2PMSG", 8)) != 0 || (rc = out.append(len, 4)) != 0 ||
        (rc = out.append(streamName.c_str(), streamName.size() + 1)) != 0)
        return rc;
    return sc_success;
}

int build_message(buffer& out, const session_info& s, const std::string& h, const std::string& b,
                  const uint8_t* payload, size_t payloadLen, size_t seal_len, const std::string* p2pName)
{
    if (h.empty() || b.empty())
        return sc_fail;
    if (h.size() + b.size() + payloadLen > kMaxMessageSize)
        return sc_alloc_error;
    int rc;
    const size_t start = out.readable();
    if (p2pName && (rc = append_p2p_prefix(out, *p2pName)) != 0)
        return rc;
    const size_t prefix = out.readable() - start;
    if ((rc = out.alloc(kMptgHeadSize + h.size() + b.size() + kSealOverhead)) != 0)
        return rc;
    uint8_t head[kMptgHeadSize];
    wr32(head, kMptgMagic);
    wr32(head + 4, uint32_t(h.size()));
    wr32(head + 8, uint32_t(b.size()));
    wr32(head + 12, uint32_t(h.size() + b.size()));
    if ((rc = out.append(head, sizeof head)) != 0 || (rc = out.append(h.data(), h.size())) != 0 ||
        (rc = out.append(b.data(), b.size())) != 0)
        return rc;
    // Relative to the read index: the message may follow bytes already queued.
    const size_t at = start + prefix;
    if ((rc = encript(out, s, at)) != 0)
        return rc;
    if (payload && payloadLen) {
        if ((rc = out.append(payload, payloadLen)) != 0)
            return rc;
        uint8_t* hp = out.read_ptr() + at;
        wr32(hp + 12, rd32(hp + 12) + uint32_t(payloadLen));
        if (seal_len && !s.plain && (rc = encript_frame(out, s, at, seal_len)) != 0)
            return rc;
    }
    return sc_success;
}

uint32_t next_seq_base()
{
    static std::atomic<uint32_t> counter{0};
    return counter.fetch_add(1) + 1;
}

}  // namespace bv
