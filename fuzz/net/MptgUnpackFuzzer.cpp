// The "MPTg" unpacker over arbitrary bytes, fed in pieces as a socket splits them:
// length checks, body opening, the receive rules, partly sealed payloads and the
// media-frame checks. Byte 0 picks the session (bit 0: plain) and the piece size.
#include "BvNet/HttpAPI/Net/src/message_head.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    bv::session_info s;
    s.plain = (data[0] & 1) != 0;
    s.set_key("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const size_t piece = size_t(data[0] >> 1) * 64 + 1;
    ++data;
    --size;
    bv::buffer in;
    size_t at = 0;
    while (at < size) {
        const size_t n = std::min(piece, size - at);
        if (in.append(data + at, n) != 0)
            return 0;
        at += n;
        int rc = bv::unpack(in, [&](bv::message_view& m) {
            bv::opened_message o;
            int r = bv::open_message(m, s, o);
            if (r == 0 && o.frame)
                r = bv::check_media_frame(o.frame, o.frame_len);
            return r;
        });
        if (rc != 0)
            return 0;
    }
    return 0;
}
