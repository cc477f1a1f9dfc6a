#pragma once
// The field descriptors of a parameter record and the one converter that reads and writes them.
//
// A page describes its record as a table of fields, one row per JSON key in the order the
// page answers them: key as the device's web pages spell it, offset, width, sign, save rule and
// shape. The converter never reads or writes outside the record it is handed; a table is
// checked once, when the page is registered, so a wrong row fails at start and not on a device.
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace parampages {

enum class Kind : uint8_t {
    Num,       // little-endian integer of 1, 2, 4 or 8 bytes
    Text,      // fixed-width byte array, up to its first zero byte
    Bits,      // `bits` bits from bit `shift` of a 1- or 2-byte word
    Equals,    // query only: true when the byte holds `match`
    Dotted,    // query only: four bytes as "%03d.%03d.%03d.%03d"
    Float,     // 32-bit IEEE float, answered as Round(v, 4) (half away from zero)
    DayMask,   // weekly half-hour schedule: bit `shift` of `inner` elements a day, `count` days
};

// How a day mask's save writes each half-hour element (its other bits, other kinds' bits).
enum class DayWrite : uint8_t {
    Bit,       // only the kind's bit is cleared and set
    Replace,   // the element becomes the kind's bit alone (or 0)
    Or,        // the kind's bit is ORed in, nothing cleared
    Whole,     // the element becomes `match` when armed, 0 when not
};

enum class Rule : uint8_t {
    Write,     // the save reads the key; missing or null gives 0 or ""
    Present,   // the save writes only when the key is present and not null
    Kept,      // shown by the query, never written by the save
};

struct Field
{
    const char* key = nullptr;
    const char* group = nullptr;  // the enclosing object's key, or none
    uint32_t offset = 0;
    uint32_t width = 0;           // one element's bytes (a text's width, a Bits word's bytes)
    Kind kind = Kind::Num;
    Rule rule = Rule::Write;
    bool sign = false;
    bool real = false;            // save reads a real, truncated, low bits kept (32-bit masks)
    bool item = false;            // each array element wrapped as {"item": v}
    bool hidden = false;          // written by the save, never shown by the query
    uint16_t count = 0;           // 0: one value; n: an array of n elements
    uint16_t inner = 0;           // 0: plain elements; m: each element an array of m values
    uint8_t shift = 0;
    uint8_t bits = 0;
    uint8_t match = 0;
    DayWrite dayWrite = DayWrite::Bit;

    constexpr Field in(const char* g) const { Field f = *this; f.group = g; return f; }
    constexpr Field kept() const { Field f = *this; f.rule = Rule::Kept; return f; }
    constexpr Field present() const { Field f = *this; f.rule = Rule::Present; return f; }
    constexpr Field saveOnly() const { Field f = *this; f.hidden = true; return f; }
    constexpr Field array(uint16_t n) const { Field f = *this; f.count = n; return f; }
    constexpr Field nested(uint16_t n, uint16_t m) const { Field f = *this; f.count = n; f.inner = m; return f; }
    constexpr Field items() const { Field f = *this; f.item = true; return f; }
    constexpr Field asReal() const { Field f = *this; f.real = true; return f; }
    constexpr Field signedNum() const { Field f = *this; f.sign = true; return f; }
    // Bytes the field spans in its record.
    constexpr uint32_t span() const
    {
        return width * (count ? count : 1u) * (inner ? inner : 1u);
    }
};

constexpr Field num(const char* key, uint32_t offset, uint32_t width)
{
    Field f;
    f.key = key;
    f.offset = offset;
    f.width = width;
    return f;
}
constexpr Field u8(const char* key, uint32_t offset) { return num(key, offset, 1); }
constexpr Field u16(const char* key, uint32_t offset) { return num(key, offset, 2); }
constexpr Field u32(const char* key, uint32_t offset) { return num(key, offset, 4); }
constexpr Field text(const char* key, uint32_t offset, uint32_t width)
{
    Field f = num(key, offset, width);
    f.kind = Kind::Text;
    return f;
}
constexpr Field bitsOf(const char* key, uint32_t offset, uint32_t wordWidth, uint8_t shift, uint8_t bits)
{
    Field f = num(key, offset, wordWidth);
    f.kind = Kind::Bits;
    f.shift = shift;
    f.bits = bits;
    return f;
}
constexpr Field equals(const char* key, uint32_t offset, uint8_t match)
{
    Field f = num(key, offset, 1);
    f.kind = Kind::Equals;
    f.match = match;
    f.rule = Rule::Kept;
    return f;
}
constexpr Field dotted(const char* key, uint32_t offset)
{
    Field f = num(key, offset, 1);
    f.kind = Kind::Dotted;
    f.count = 0;
    f.rule = Rule::Kept;
    return f;
}

constexpr Field float32(const char* key, uint32_t offset)
{
    Field f = num(key, offset, 4);
    f.kind = Kind::Float;
    return f;
}
// A weekly half-hour schedule kind: `days` blocks of 48 elements of `elementWidth` bytes from
// `offset` (day d, half hour k at offset + elementWidth * (48 d + k)), the kind's bit `bit` in
// each. The query answers the array `key` of one object per day, {key + "Lo": half hours 0 to
// 31, key + "Hi": 32 to 47}; the save reads them as truncated numbers (low 32 bits kept) and
// writes as `mode` says (`armed`: the element of DayWrite::Whole).
constexpr Field dayMask(const char* key, uint32_t offset, uint32_t elementWidth, uint8_t bit,
                        DayWrite mode = DayWrite::Bit, uint8_t armed = 0, uint16_t days = 7)
{
    Field f = num(key, offset, elementWidth);
    f.kind = Kind::DayMask;
    f.count = days;
    f.inner = 48;
    f.shift = bit;
    f.dayWrite = mode;
    f.match = armed;
    return f;
}

// Decimal rounding half away from zero (with a tolerance of 1e-7 of the last digit), as the
// float fields are answered.
double Round(double value, short digits);

struct FieldTable
{
    const Field* begin;
    const Field* end;
    size_t recordSize;
};

template <size_t N>
constexpr FieldTable table(const Field (&rows)[N], size_t recordSize)
{
    return FieldTable{rows, rows + N, recordSize};
}

// Empty when every row lies inside the record and is well formed, else what is wrong with
// the first bad row.
std::string check(const FieldTable& t);

// The readers of a save. Integers take the low bits of any integer (-1 sets every bit, 300 in
// a byte is 44); a real inside the 32-bit range is truncated toward zero; null is 0; a boolean
// 0 or 1. Any other JSON type, or a real outside the range, refuses (false).
bool readInteger(const Json::Value& v, uint64_t* out);
// Keys that carry 32-bit masks: any number truncated toward zero to 64 bits, low bits kept, so
// 4294967295 comes back whole whether the writer made it an integer or a real.
bool readReal(const Json::Value& v, uint64_t* out);
// A text; null is the empty text; any other type refuses.
bool readText(const Json::Value& v, std::string* out);

// A record's bytes as a JSON string: up to the first zero byte, never past `width`; bytes that
// are not UTF-8 come out as U+FFFD.
std::string recordText(const uint8_t* at, size_t width);

// Adds the table's keys of `record` (of t.recordSize bytes) to `out`.
void toJson(const FieldTable& t, const uint8_t* record, Json::Value& out);

// Writes the keys of `element` into `record` by the rules of the table. False, with the
// offending key in *badKey, when a value has another type than the one read or an array more
// elements than its field; the record may then be partly written: work on a copy.
bool fromJson(const FieldTable& t, const Json::Value& element, uint8_t* record, std::string* badKey);

// Little-endian words inside a record.
uint32_t getU32(const uint8_t* at);
void putU32(uint8_t* at, uint32_t v);

}  // namespace parampages
