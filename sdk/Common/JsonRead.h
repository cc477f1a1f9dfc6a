#pragma once
// Non-throwing readers for JSON that comes from a device or a caller.
//
// jsoncpp's as...() conversions throw Json::LogicError when a value does not fit
// (asUInt of -1, asInt of a string), and get()/operator[] on a non-object throw too.
// Everything read from outside goes through these instead:
//   - integers (signed or unsigned) become the target type as a C cast of their
//     64-bit value, so -1 read as uint32_t is 0xFFFFFFFF, as the wire would carry it;
//   - reals are clamped to the 64-bit range, then truncated (NaN gives the default);
//   - any other kind (string, bool, null, array, object) gives the caller's default.
// Texts and booleans are read only from values of their own kind (a boolean also
// from a number: non-zero is true). Parsing never throws either.
// Header-only, so the network SDK and the adapter share it: reach it as
// "Common/JsonRead.h".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include <json/json.h>

namespace bvcommon {
namespace json {

// The value of `key` in `object`, or a null value when `object` is not an object or
// has no such member.
inline const Json::Value& member(const Json::Value& object, const char* key) noexcept
{
    static const Json::Value kNull;
    if (!object.isObject() || key == nullptr)
        return kNull;
    try {
        const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
        return found ? *found : kNull;
    } catch (...) {
        return kNull;
    }
}

// Element `index` of `array`, or a null value when `array` is not an array or is shorter.
inline const Json::Value& element(const Json::Value& array, Json::ArrayIndex index) noexcept
{
    static const Json::Value kNull;
    if (!array.isArray() || index >= array.size())
        return kNull;
    try {
        return array[index];
    } catch (...) {
        return kNull;
    }
}

// The 64-bit value of a number, as described above; false for any other kind.
inline bool number64(const Json::Value& v, int64_t* out) noexcept
{
    try {
        if (v.isUInt64() && !v.isInt64()) {
            *out = static_cast<int64_t>(v.asUInt64());
            return true;
        }
        if (v.type() == Json::intValue || v.type() == Json::uintValue) {
            *out = v.asInt64();
            return true;
        }
        if (v.type() == Json::realValue) {
            const double d = v.asDouble();
            if (std::isnan(d))
                return false;
            // 2^63 is exactly representable; anything at or above it clamps to the top.
            constexpr double kTop = 9223372036854775808.0;
            if (d >= kTop)
                *out = std::numeric_limits<int64_t>::max();
            else if (d <= -kTop)
                *out = std::numeric_limits<int64_t>::min();
            else
                *out = static_cast<int64_t>(d);
            return true;
        }
    } catch (...) {
    }
    return false;
}

// An integer of type T (any integral type but bool) from a number, else `def`.
template <typename T>
inline T toInt(const Json::Value& v, T def = T()) noexcept
{
    static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value, "integer targets only");
    int64_t n = 0;
    if (!number64(v, &n))
        return def;
    return static_cast<T>(static_cast<typename std::make_unsigned<T>::type>(static_cast<uint64_t>(n)));
}

inline double toReal(const Json::Value& v, double def = 0.0) noexcept
{
    try {
        if (v.isNumeric())
            return v.asDouble();
    } catch (...) {
    }
    return def;
}

inline bool toBool(const Json::Value& v, bool def = false) noexcept
{
    if (v.isBool())
        return v.asBool();
    if (v.isNumeric())
        return toReal(v) != 0.0;
    return def;
}

inline std::string toText(const Json::Value& v, const std::string& def = std::string())
{
    try {
        if (v.isString())
            return v.asString();
    } catch (...) {
    }
    return def;
}

// Readers of one form only, for members whose other forms count as absent: an integer from
// an integer value alone (a real such as 2.0 or 2.5 gives `def`), unsigned targets refusing a
// negative one; a boolean from true or false alone (a number gives `def`).
template <typename T>
inline T integerOnly(const Json::Value& v, T def = T()) noexcept
{
    static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value, "integer targets only");
    if (v.type() == Json::uintValue)
        return toInt<T>(v, def);
    if (v.type() != Json::intValue)
        return def;
    try {
        if (std::is_unsigned<T>::value && v.asInt64() < 0)
            return def;
    } catch (...) {
        return def;
    }
    return toInt<T>(v, def);
}

inline bool booleanOnly(const Json::Value& v, bool def = false) noexcept
{
    return v.isBool() ? v.asBool() : def;
}

// Member shorthands: the reader above applied to member(object, key).
template <typename T>
inline T intMember(const Json::Value& object, const char* key, T def = T()) noexcept
{
    return toInt<T>(member(object, key), def);
}
inline double realMember(const Json::Value& object, const char* key, double def = 0.0) noexcept
{
    return toReal(member(object, key), def);
}
inline bool boolMember(const Json::Value& object, const char* key, bool def = false) noexcept
{
    return toBool(member(object, key), def);
}
template <typename T>
inline T integerOnlyMember(const Json::Value& object, const char* key, T def = T()) noexcept
{
    return integerOnly<T>(member(object, key), def);
}
inline bool booleanOnlyMember(const Json::Value& object, const char* key, bool def = false) noexcept
{
    return booleanOnly(member(object, key), def);
}
inline std::string textMember(const Json::Value& object, const char* key, const std::string& def = std::string())
{
    return toText(member(object, key), def);
}
inline bool hasMember(const Json::Value& object, const char* key) noexcept
{
    return object.isObject() && key != nullptr && !member(object, key).isNull();
}

namespace detail {
inline bool parseWith(const char* text, size_t length, Json::Value* out, bool strict) noexcept
{
    if (out == nullptr)
        return false;
    try {
        *out = Json::Value();
        if (text == nullptr)
            return false;
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        if (strict) {
            builder["rejectDupKeys"] = true;
            builder["stackLimit"] = 64;
            builder["failIfExtra"] = true;
        }
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (reader->parse(text, text + length, out, &errors))
            return true;
    } catch (...) {  // jsoncpp throws past its nesting limit
    }
    try {
        *out = Json::Value();
    } catch (...) {
    }
    return false;
}
}  // namespace detail

// Parses `length` bytes of `text` into *out; false (and *out null) on any fault,
// including nesting deeper than the reader allows. Never throws.
inline bool parse(const char* text, size_t length, Json::Value* out) noexcept
{
    return detail::parseWith(text, length, out, false);
}

// Text of a device or file, read strictly: a repeated key in one object, nesting deeper than
// 64 or anything after the value refuses the whole text (Qt's reader leaks on repeated keys
// whose values are objects or arrays, so device text meets this reader first).
inline bool parseStrict(const char* text, size_t length, Json::Value* out) noexcept
{
    return detail::parseWith(text, length, out, true);
}

inline bool parse(const std::string& text, Json::Value* out) noexcept
{
    return parse(text.data(), text.size(), out);
}

// A NUL-terminated text; a null pointer is a fault.
inline bool parse(const char* text, Json::Value* out) noexcept
{
    return text != nullptr && parse(text, std::char_traits<char>::length(text), out);
}

} // namespace json
} // namespace bvcommon
