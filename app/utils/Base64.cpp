/*
 * Converts between bytes and Base64 text in two forms that share one alphabet and, for reading,
 * one lookup table built at compile time. Both encoders go through encodeGroups, which writes into
 * a buffer that its caller has sized. The decoders differ in what they accept: base64_64_to_bits
 * gives up at the first character that does not fit, while Base64::Decode passes over unknown
 * characters and does not need padding.
 */
#include "utils/Base64.h"

namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Real values run from 0 to 63, so 255 cannot be mistaken for one.
constexpr unsigned char kBase64Invalid = 255;

struct Base64DecodeTable
{
    unsigned char value[256];
    constexpr Base64DecodeTable() : value()
    {
        // The order matters: every entry is marked invalid first, then the 64 alphabet characters
        // overwrite theirs. '=' keeps the invalid mark, so both decoders test for it separately.
        for (int i = 0; i < 256; ++i)
            value[i] = kBase64Invalid;
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<unsigned char>(i);
    }
};

constexpr Base64DecodeTable kBase64Decode;

inline unsigned char base64Value(unsigned char c)
{
    return kBase64Decode.value[c];
}

// Packs 3 bytes into 24 bits and cuts them into four 6-bit indexes: "Man" gives 19, 22, 5, 46,
// which is "TWFu".
void encodeGroups(const unsigned char *in, std::size_t length, const char *alphabet,
                  char *out)
{
    std::size_t o = 0;
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out[o++] = alphabet[(v >> 18) & 0x3f];
        out[o++] = alphabet[(v >> 12) & 0x3f];
        out[o++] = alphabet[(v >> 6) & 0x3f];
        out[o++] = alphabet[v & 0x3f];
    }
    // One or two bytes are left over; the missing low bits count as zero and '=' fills the group:
    // "M" gives "TQ==", "Ma" gives "TWE=".
    const std::size_t rest = length - i;
    if (rest == 1) {
        const unsigned v = in[i] << 16;
        out[o++] = alphabet[(v >> 18) & 0x3f];
        out[o++] = alphabet[(v >> 12) & 0x3f];
        out[o++] = '=';
        out[o++] = '=';
    } else if (rest == 2) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8);
        out[o++] = alphabet[(v >> 18) & 0x3f];
        out[o++] = alphabet[(v >> 12) & 0x3f];
        out[o++] = alphabet[(v >> 6) & 0x3f];
        out[o++] = '=';
    }
    out[o] = '\0';
}

}  // namespace

const std::string Base64::_base64_table = kBase64Alphabet;

void base64_bits_to_64(unsigned char *out, const unsigned char *in, int length)
{
    // A negative length is treated as 0, so out then receives only the terminating zero.
    encodeGroups(in, length > 0 ? static_cast<std::size_t>(length) : 0, kBase64Alphabet,
                 reinterpret_cast<char *>(out));
}

int base64_64_to_bits(unsigned char *out, const unsigned char *in)
{
    if (in[0] == '+' && in[1] == ' ')
        in += 2;
    if (*in == '\r')
        return 0;

    int written = 0;
    for (;;) {
        // Read the group one character at a time so that a short text never makes us
        // look past its terminating zero (a zero is never a valid character).
        unsigned char v[4];
        for (int k = 0; k < 4; ++k) {
            const unsigned char c = in[k];
            if (c >= 128)
                return -1;
            v[k] = base64Value(c);
            // '=' is accepted only as the third or fourth character. Its v entry stays 255, so the
            // pad flags below must keep it out of the output.
            if (v[k] == kBase64Invalid && !(k >= 2 && c == '='))
                return -1;
        }
        const bool thirdPad = in[2] == '=';
        const bool fourthPad = in[3] == '=';
        // For "TQ==" the values 19 and 16 give 76 | 1 = 77, the byte "M"; the padding suppresses
        // the other two bytes.
        out[written++] = static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4));
        if (!thirdPad) {
            out[written++] = static_cast<unsigned char>(((v[1] & 0x0f) << 4) | (v[2] >> 2));
            if (!fourthPad)
                out[written++] = static_cast<unsigned char>(((v[2] & 0x03) << 6) | v[3]);
        }
        in += 4;
        if (fourthPad || *in == '\0' || *in == '\r')
            return written;
    }
}

std::string Base64::Encode(const unsigned char *bytes, unsigned int length)
{
    // The extra character takes the zero that encodeGroups writes and is cut off again below.
    // Widening to size_t first keeps the addition from wrapping for lengths near the 32-bit limit.
    std::string text((static_cast<std::size_t>(length) + 2) / 3 * 4 + 1, '\0');
    encodeGroups(bytes, length, _base64_table.c_str(), &text[0]);
    text.resize(text.size() - 1);
    return text;
}

std::string Base64::Decode(const char *characters, int length)
{
    std::string bytes;
    if (!characters)
        return bytes;
    unsigned char values[4] = {0, 0, 0, 0};
    int position = 0;
    for (int i = 0; i < length && characters[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(characters[i]);
        if (c == '=') {
            if (position == 1)
                return std::string();
            continue;
        }
        const unsigned char v = base64Value(c);
        if (v == kBase64Invalid)
            continue;
        // A byte is appended as soon as its last bits arrive, so "TQ" without padding still gives
        // "M", and a single leftover character gives nothing.
        values[position] = v;
        switch (position) {
        case 1:
            bytes.push_back(static_cast<char>((values[0] << 2) | (values[1] >> 4)));
            break;
        case 2:
            bytes.push_back(static_cast<char>(((values[1] & 0x0f) << 4) | (values[2] >> 2)));
            break;
        case 3:
            bytes.push_back(static_cast<char>(((values[2] & 0x03) << 6) | values[3]));
            break;
        default:
            break;
        }
        position = (position + 1) % 4;
    }
    return bytes;
}
