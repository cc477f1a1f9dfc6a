#pragma once
// Base64 (RFC 4648, "+/" alphabet, "=" padding): a strict C pair that the credential
// transform uses, and a lenient class for the bridge to the device web pages.
#include <string>

// Writes the Base64 text of in[0..length) and a terminating zero into out, which must
// hold 4 characters for every started 3 bytes, plus 1.
void base64_bits_to_64(unsigned char *out, const unsigned char *in, int length);

// Decodes the zero-terminated text in into out. A leading "+ " is skipped. Returns the
// number of bytes written, 0 when the text begins with a carriage return, -1 at an
// invalid group (the groups before it stay written). out must hold 3 bytes for every
// 4 characters of in.
int base64_64_to_bits(unsigned char *out, const unsigned char *in);

class Base64
{
public:
    static std::string Encode(const unsigned char *bytes, unsigned int length);
    // Skips characters outside the alphabet; returns an empty string for a "=" right
    // after the first character of a group.
    static std::string Decode(const char *characters, int length);

private:
    static const std::string _base64_table;
};
