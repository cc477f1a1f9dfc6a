#include "buffer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace bv {

const char* stream_code_text(int code)
{
    switch (code) {
    case 0: return "success";
    case -1: return "fail";
    case -3: return "encript_error";
    case -4: return "decript_error";
    case -6: return "parse_json_head_error";
    case -7: return "parse_json_body_error";
    case -8: return "buffer_resize_error";
    case -9: return "buffer_append_error";
    case -10: return "alloc_error";
    case -11: return "head_size_too_big";
    case -12: return "frame_tag_error_or_size_too_big";
    case -13: return "frame_body_size_error";
    case -14: return "frame_head_size_incorrect";
    case -15: return "device version error";
    case -16: return "need openssl";
    default: return "unknown";
    }
}

namespace {

bool checkCopy(const char* name, void* dest, size_t destSize, const void* src, size_t n)
{
    if (destSize == 0 || destSize > static_cast<size_t>(INT_MAX)) {
        std::fprintf(stderr, "%s invalid dest buffer size\n", name);
        return false;
    }
    if (!dest || !src || destSize < n) {
        if (dest)
            std::memset(dest, 0, destSize);
        std::fprintf(stderr, "%s invalid argument\n", name);
        return false;
    }
    return true;
}

}  // namespace

int memcpy_s(void* dest, size_t destSize, const void* src, size_t n)
{
    if (!checkCopy("memcpy_s", dest, destSize, src, n))
        return -1;
    auto d = static_cast<const uint8_t*>(dest);
    auto s = static_cast<const uint8_t*>(src);
    if ((d < s + n) && (s < d + n)) {
        std::memset(dest, 0, destSize);
        std::fprintf(stderr, "memcpy_s buffer overlap\n");
        return -1;
    }
    std::memcpy(dest, src, n);
    return 0;
}

int memmove_s(void* dest, size_t destSize, const void* src, size_t n)
{
    if (!checkCopy("memmove_s", dest, destSize, src, n))
        return -1;
    std::memmove(dest, src, n);
    return 0;
}

size_t buffer::block_size_for(size_t need)
{
    static const size_t kSizes[] = {128,    192,    256,    384,    512,    1024,   2048,    3072,
                                    4096,   8192,   12288,  16384,  24576,  32768,  49152,   65536,
                                    98304,  131072, 196608, 262144, 393216, 524288, 786432, 1048576};
    for (size_t s : kSizes)
        if (s >= need)
            return s;
    return need;
}

buffer::~buffer() { std::free(data_); }

buffer::buffer(buffer&& other) noexcept { *this = std::move(other); }

buffer& buffer::operator=(buffer&& other) noexcept
{
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        read_ = std::exchange(other.read_, 0);
        write_ = std::exchange(other.write_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        heartbeat = std::exchange(other.heartbeat, false);
    }
    return *this;
}

int buffer::alloc(size_t n)
{
    if (!data_) {
        if (n > kMaxBlock)
            return sc_alloc_error;
        size_t cap = block_size_for(n);
        data_ = static_cast<uint8_t*>(std::malloc(cap));
        if (!data_)
            return sc_alloc_error;
        capacity_ = cap;
        read_ = write_ = 0;
        return sc_success;
    }
    if (capacity_ - write_ >= n)
        return sc_success;
    const size_t unread = write_ - read_;
    if (capacity_ - write_ + read_ >= n) {
        // Move before grow: the room is there once the consumed front is reclaimed.
        if (unread && memmove_s(data_, capacity_, data_ + read_, unread) != 0)
            return sc_fail;
        read_ = 0;
        write_ = unread;
        return sc_success;
    }
    if (n > kMaxBlock || unread > kMaxBlock - n)
        return sc_alloc_error;
    size_t cap = block_size_for(unread + n);
    auto* block = static_cast<uint8_t*>(std::malloc(cap));
    if (!block)
        return sc_alloc_error;
    if (unread && memcpy_s(block, cap, data_ + read_, unread) != 0) {
        std::free(block);
        return sc_fail;
    }
    std::free(data_);
    data_ = block;
    capacity_ = cap;
    read_ = 0;
    write_ = unread;
    return sc_success;
}

int buffer::append(const void* src, size_t n)
{
    if (!src || n == 0)
        return sc_success;
    int rc = alloc(n);
    if (rc != sc_success)
        return rc;
    if (memcpy_s(data_ + write_, capacity_ - write_, src, n) != 0)
        return sc_fail;
    write_ += n;
    return sc_success;
}

int buffer::update_write_index(size_t n)
{
    if (n > capacity_ - write_)
        return sc_fail;
    write_ += n;
    return sc_success;
}

int buffer::update_read_index(size_t n)
{
    if (n > write_ - read_)
        return sc_fail;
    read_ += n;
    if (read_ == write_)
        read_ = write_ = 0;
    return sc_success;
}

}  // namespace bv
