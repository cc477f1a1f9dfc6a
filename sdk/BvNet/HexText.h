#pragma once
// Hexadecimal text helpers of the SRP exchange and the hashed credentials.
#include <cstddef>
#include <cstdint>
#include <string>

// Two upper-case digits per byte and a terminating zero; non-zero on success,
// 0 when count is 0, a pointer is null or outSize is not larger than 2 * count.
int bv_hex_to_string(const uint8_t* bytes, size_t count, char* out, size_t outSize);
// Decodes pairs of digits (either case); does nothing for an odd or zero length
// or when the output is too small.
void bv_string_to_hex(const char* text, size_t length, uint8_t* out, size_t outSize);

namespace bv {
// Lower-case hexadecimal SHA-256 of a text (64 characters).
void sha256(const std::string& text, std::string& out);
// Upper-case hexadecimal SHA-256 of a text.
std::string sha256Upper(const std::string& text);
}  // namespace bv
