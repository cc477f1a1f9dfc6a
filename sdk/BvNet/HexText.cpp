#include "HexText.h"

#include <openssl/evp.h>

#include <cstring>

int bv_hex_to_string(const uint8_t* bytes, size_t count, char* out, size_t outSize)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (count == 0 || !bytes || !out || outSize == 0 || outSize <= 2 * count)
        return 0;
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    out[2 * count] = '\0';
    return 1;
}

void bv_string_to_hex(const char* text, size_t length, uint8_t* out, size_t outSize)
{
    if (!text || !out || length == 0 || (length % 2) != 0 || outSize * 2 < length)
        return;
    std::memset(out, 0, length / 2);
    auto nibble = [](char c) { return uint8_t(((c > '9') ? c + 9 : c) & 0x0F); };
    for (size_t i = 0; i < length / 2; ++i)
        out[i] = uint8_t((nibble(text[2 * i]) << 4) | nibble(text[2 * i + 1]));
}

namespace bv {

static bool sha256Digest(const std::string& text, unsigned char digest[32])
{
    unsigned int len = 0;
    return EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr) == 1 && len == 32;
}

void sha256(const std::string& text, std::string& out)
{
    unsigned char d[32];
    out.clear();
    if (!sha256Digest(text, d))
        return;
    static const char kLower[] = "0123456789abcdef";
    for (unsigned char c : d) {
        out.push_back(kLower[c >> 4]);
        out.push_back(kLower[c & 0x0F]);
    }
}

std::string sha256Upper(const std::string& text)
{
    unsigned char d[32];
    char buf[65];
    if (!sha256Digest(text, d) || !bv_hex_to_string(d, 32, buf, sizeof buf))
        return std::string();
    return std::string(buf, 64);
}

}  // namespace bv
