#pragma once
// The byte buffer of the media stream layer: one growable block with a read and a
// write index. Messages are built in one and the receive side parses from one;
// consumed space is reclaimed by moving the unread tail to the front only when
// room runs out.
#include <cstddef>
#include <cstdint>

namespace bv {

// Step results of the stream layer; the texts appear in log lines.
enum stream_code : int {
    sc_success = 0,
    sc_fail = -1,
    sc_unknown = -2,
    sc_encript_error = -3,
    sc_decript_error = -4,
    sc_json_invalid = -5,
    sc_parse_json_head_error = -6,
    sc_parse_json_body_error = -7,
    sc_buffer_resize_error = -8,
    sc_buffer_append_error = -9,
    sc_alloc_error = -10,
    sc_head_size_too_big = -11,
    sc_frame_tag_error = -12,
    sc_frame_body_size_error = -13,
    sc_frame_head_size_incorrect = -14,
    sc_device_version_error = -15,
    sc_need_openssl = -16,
};
const char* stream_code_text(int code);

// Bounds-checked copies: a destination size of 0 or above INT_MAX, a null
// argument or a destination smaller than the source fail (the destination is
// zeroed where it exists); memcpy_s also refuses overlapping areas.
int memcpy_s(void* dest, size_t destSize, const void* src, size_t n);
int memmove_s(void* dest, size_t destSize, const void* src, size_t n);

class buffer
{
public:
    static constexpr size_t kMaxBlock = 0x3FFFFFFF;

    buffer() = default;
    ~buffer();
    buffer(const buffer&) = delete;
    buffer& operator=(const buffer&) = delete;
    buffer(buffer&& other) noexcept;
    buffer& operator=(buffer&& other) noexcept;

    // Room for n more bytes behind the write index: 0 or sc_alloc_error.
    int alloc(size_t n);
    // 0, sc_alloc_error, or sc_fail when the copy fails; nothing to append succeeds.
    int append(const void* src, size_t n);
    int update_write_index(size_t n);
    // When everything is read both indexes return to 0.
    int update_read_index(size_t n);
    // Forgets the bytes, keeps the block.
    void reset() { read_ = write_ = 0; }

    uint8_t* begin() { return data_; }
    uint8_t* read_ptr() { return data_ + read_; }
    const uint8_t* read_ptr() const { return data_ + read_; }
    uint8_t* write_ptr() { return data_ + write_; }
    size_t readable() const { return write_ - read_; }
    size_t writable() const { return capacity_ - write_; }
    size_t capacity() const { return capacity_; }
    size_t read_index() const { return read_; }
    size_t write_index() const { return write_; }

    // The first block size of the size table not below `need`; `need` itself above it.
    static size_t block_size_for(size_t need);

    bool heartbeat = false;

private:
    uint8_t* data_ = nullptr;
    size_t read_ = 0;
    size_t write_ = 0;
    size_t capacity_ = 0;
};

}  // namespace bv
