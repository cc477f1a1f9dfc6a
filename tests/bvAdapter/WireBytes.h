#pragma once
// Protobuf wire bytes written by hand for the tests, so that what the generated classes read
// and write is checked against the wire format and not against themselves.
#include <cstdint>
#include <string>

namespace wire {

inline std::string varint(uint64_t n)
{
    std::string out;
    do {
        uint8_t b = n & 0x7f;
        n >>= 7;
        out += char(n ? (b | 0x80) : b);
    } while (n);
    return out;
}
inline std::string num(int field, uint64_t v) { return varint(uint64_t(field) << 3) + varint(v); }
inline std::string len(int field, const std::string &body)
{
    return varint(uint64_t(field) << 3 | 2) + varint(body.size()) + body;
}
inline std::string bytes(const char *hex)
{
    std::string out;
    for (const char *p = hex; p[0] && p[1];) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out += char(std::stoi(std::string(p, 2), nullptr, 16));
        p += 2;
    }
    return out;
}

}  // namespace wire
