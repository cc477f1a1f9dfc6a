#include "sdkwrapper/brevanto/parampages/PageFields.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

namespace parampages {

namespace {

uint64_t getNum(const uint8_t* at, uint32_t width)
{
    uint64_t v = 0;
    for (uint32_t b = 0; b < width; ++b)
        v |= uint64_t(at[b]) << (8 * b);
    return v;
}

void putNum(uint8_t* at, uint32_t width, uint64_t v)
{
    for (uint32_t b = 0; b < width; ++b)
        at[b] = uint8_t(v >> (8 * b));
}

Json::Value numberValue(const Field& f, uint64_t raw)
{
    if (!f.sign)
        return f.width == 8 ? Json::Value(Json::UInt64(raw)) : Json::Value(Json::UInt(raw));
    const unsigned shift = 64 - 8 * f.width;
    const int64_t s = int64_t(raw << shift) >> shift;  // sign-extend from the field's width
    return f.width == 8 ? Json::Value(Json::Int64(s)) : Json::Value(Json::Int(s));
}

// One element of a field, at `at`.
Json::Value elementValue(const Field& f, const uint8_t* at)
{
    switch (f.kind) {
    case Kind::Text:
        return Json::Value(recordText(at, f.width));
    case Kind::Bits:
        return Json::Value(Json::UInt((getNum(at, f.width) >> f.shift) & ((1u << f.bits) - 1u)));
    case Kind::Equals:
        return Json::Value(at[0] == f.match);
    case Kind::Dotted: {
        char buf[20];
        std::snprintf(buf, sizeof buf, "%03d.%03d.%03d.%03d", at[0], at[1], at[2], at[3]);
        return Json::Value(buf);
    }
    case Kind::Float: {
        float x = 0;
        std::memcpy(&x, at, sizeof x);
        const double r = Round(double(x), 4);
        // A device's NaN or infinity has no JSON number: answered as 0.
        return std::isfinite(r) ? Json::Value(r) : Json::Value(0.0);
    }
    case Kind::Num:
    case Kind::DayMask:
        break;
    }
    return numberValue(f, getNum(at, f.width));
}

// Day `day` of a day-mask field as its 48-bit mask.
uint64_t dayBits(const Field& f, const uint8_t* base, uint32_t day)
{
    uint64_t mask = 0;
    for (uint32_t k = 0; k < f.inner; ++k)
        if ((getNum(base + (day * f.inner + k) * f.width, f.width) >> f.shift) & 1u)
            mask |= uint64_t(1) << k;
    return mask;
}

std::string lo(const Field& f) { return std::string(f.key) + "Lo"; }
std::string hi(const Field& f) { return std::string(f.key) + "Hi"; }

Json::Value dayMaskValue(const Field& f, const uint8_t* base)
{
    Json::Value a(Json::arrayValue);
    for (uint32_t d = 0; d < f.count; ++d) {
        const uint64_t mask = dayBits(f, base, d);
        Json::Value o(Json::objectValue);
        o[lo(f)] = Json::UInt(mask & 0xFFFFFFFFu);
        o[hi(f)] = Json::UInt(mask >> 32);
        a.append(o);
    }
    return a;
}

// A number of a float field: integers, reals, null 0, booleans 0 or 1; a number no float holds
// refuses.
bool readFloat(const Json::Value& v, float* out)
{
    switch (v.type()) {
    case Json::nullValue:
        *out = 0.0f;
        return true;
    case Json::booleanValue:
        *out = v.asBool() ? 1.0f : 0.0f;
        return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: {
        const double d = v.asDouble();
        if (!(std::fabs(d) <= double(std::numeric_limits<float>::max())))
            return false;
        *out = float(d);
        return true;
    }
    default:
        return false;
    }
}

bool writeElement(const Field& f, const Json::Value& v, uint8_t* at);

const Json::Value& memberOf(const Json::Value& o, const char* key);

// The save of a day-mask field: `v` null (every day cleared) or an array of day objects.
bool writeDayMask(const Field& f, const Json::Value& v, uint8_t* base)
{
    if (!v.isNull() && !(v.isArray() && v.size() <= f.count))
        return false;
    for (uint32_t d = 0; d < f.count; ++d) {
        const Json::Value& day = v.isArray() && d < v.size() ? v[d] : Json::Value::nullSingleton();
        if (!day.isObject() && !day.isNull())
            return false;
        uint64_t low = 0;
        uint64_t high = 0;
        if (!readReal(memberOf(day, lo(f).c_str()), &low) || !readReal(memberOf(day, hi(f).c_str()), &high))
            return false;
        const uint64_t mask = (low & 0xFFFFFFFFu) | ((high & 0xFFFFFFFFu) << 32);
        const uint64_t bit = uint64_t(1) << f.shift;
        for (uint32_t k = 0; k < f.inner; ++k) {
            uint8_t* at = base + (d * f.inner + k) * f.width;
            const bool armed = (mask >> k) & 1u;
            const uint64_t old = getNum(at, f.width);
            uint64_t now = old;
            switch (f.dayWrite) {
            case DayWrite::Bit:
                now = (old & ~bit) | (armed ? bit : 0);
                break;
            case DayWrite::Replace:
                now = armed ? bit : 0;
                break;
            case DayWrite::Or:
                now = old | (armed ? bit : 0);
                break;
            case DayWrite::Whole:
                now = armed ? f.match : 0;
                break;
            }
            putNum(at, f.width, now);
        }
    }
    return true;
}

bool writeElement(const Field& f, const Json::Value& v, uint8_t* at)
{
    if (f.kind == Kind::Text) {
        std::string s;
        if (!readText(v, &s))
            return false;
        std::memset(at, 0, f.width);
        std::memcpy(at, s.data(), std::min<size_t>(s.size(), f.width));
        return true;
    }
    if (f.kind == Kind::Float) {
        float x = 0;
        if (!readFloat(v, &x))
            return false;
        std::memcpy(at, &x, sizeof x);
        return true;
    }
    uint64_t n = 0;
    if (!(f.real ? readReal(v, &n) : readInteger(v, &n)))
        return false;
    if (f.kind == Kind::Bits) {
        const uint64_t mask = ((uint64_t(1) << f.bits) - 1u) << f.shift;
        putNum(at, f.width, (getNum(at, f.width) & ~mask) | ((n << f.shift) & mask));
        return true;
    }
    putNum(at, f.width, n);
    return true;
}

const Json::Value& nullValue()
{
    static const Json::Value kNull;
    return kNull;
}

const Json::Value& memberOf(const Json::Value& o, const char* key)
{
    if (!o.isObject())
        return nullValue();
    const Json::Value* found = o.find(key, key + std::strlen(key));
    return found ? *found : nullValue();
}

// Element i of an array value (null past its end or for a null array).
const Json::Value& at(const Json::Value& a, Json::ArrayIndex i)
{
    return a.isArray() && i < a.size() ? a[i] : nullValue();
}

// An array key: null (missing) or an array of at most `room` elements.
bool arrayFits(const Json::Value& a, size_t room)
{
    return a.isNull() || (a.isArray() && a.size() <= room);
}

}  // namespace

double Round(double value, short digits)
{
    const double e = value >= 0 ? 0.0000001 : -0.0000001;
    const double scale = std::pow(10.0, double(digits));
    return std::floor((value + 5.0 / std::pow(10.0, double(digits + 1))) * scale + e) / scale;
}

uint32_t getU32(const uint8_t* at) { return uint32_t(getNum(at, 4)); }
void putU32(uint8_t* at, uint32_t v) { putNum(at, 4, v); }

bool readInteger(const Json::Value& v, uint64_t* out)
{
    switch (v.type()) {
    case Json::nullValue:
        *out = 0;
        return true;
    case Json::booleanValue:
        *out = v.asBool() ? 1 : 0;
        return true;
    case Json::intValue:
        *out = uint64_t(v.asInt64());
        return true;
    case Json::uintValue:
        *out = v.asUInt64();
        return true;
    case Json::realValue: {
        const double d = v.asDouble();
        if (!(d > -2147483649.0 && d < 4294967296.0))
            return false;  // outside what any field of 32 bits holds (NaN included)
        *out = uint64_t(int64_t(std::trunc(d)));
        return true;
    }
    default:
        return false;
    }
}

bool readReal(const Json::Value& v, uint64_t* out)
{
    if (v.type() != Json::realValue)
        return readInteger(v, out);
    const double d = v.asDouble();
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0))
        return false;
    *out = uint64_t(int64_t(std::trunc(d)));
    return true;
}

bool readText(const Json::Value& v, std::string* out)
{
    if (v.isNull()) {
        out->clear();
        return true;
    }
    if (!v.isString())
        return false;
    *out = v.asString();
    return true;
}

std::string recordText(const uint8_t* at, size_t width)
{
    size_t n = 0;
    while (n < width && at[n] != 0)
        ++n;
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        const uint8_t c = at[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k)
            ok = (at[i + k] & 0xC0) == 0x80;
        if (ok && len > 1) {
            // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
            uint32_t cp = c & (0xFFu >> (len + 1));
            for (size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (at[i + k] & 0x3F);
            static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(reinterpret_cast<const char*>(at + i), len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string check(const FieldTable& t)
{
    std::set<std::pair<std::string, std::string>> keys;
    for (const Field* f = t.begin; f != t.end; ++f) {
        const std::string name = f->key ? f->key : "(no key)";
        if (!f->key || !*f->key)
            return "a row without key";
        if (!keys.emplace(f->group ? f->group : "", f->key).second)
            return name + ": key twice";
        if (f->width == 0 || uint64_t(f->offset) + f->span() > t.recordSize)
            return name + ": outside the record";
        switch (f->kind) {
        case Kind::Num:
            if (f->width != 1 && f->width != 2 && f->width != 4 && f->width != 8)
                return name + ": width";
            break;
        case Kind::Bits:
            if ((f->width != 1 && f->width != 2) || f->bits == 0 || f->shift + f->bits > 8 * f->width)
                return name + ": bits outside their word";
            break;
        case Kind::Equals:
        case Kind::Dotted:
            if (f->rule != Rule::Kept || f->count != 0 || f->hidden)
                return name + ": query-only kinds are kept scalars";
            if (f->kind == Kind::Dotted && uint64_t(f->offset) + 4 > t.recordSize)
                return name + ": outside the record";
            break;
        case Kind::Float:
            if (f->width != 4 || f->real || f->item)
                return name + ": a float is 4 bytes";
            break;
        case Kind::DayMask:
            if ((f->width != 1 && f->width != 2 && f->width != 4) || f->shift >= 8 * f->width || !f->count ||
                f->inner == 0 || f->inner > 64 || f->item || f->group)
                return name + ": day mask shape";
            if (f->dayWrite == DayWrite::Whole && !((f->match >> f->shift) & 1u))
                return name + ": an armed element must show armed";
            break;
        case Kind::Text:
            break;
        }
        if (f->inner && !f->count)
            return name + ": nested without count";
        if (f->item && (!f->count || f->inner))
            return name + ": item wrapping needs a plain array";
    }
    return std::string();
}

void toJson(const FieldTable& t, const uint8_t* record, Json::Value& out)
{
    for (const Field* f = t.begin; f != t.end; ++f) {
        if (f->hidden)
            continue;
        Json::Value& slot = f->group ? out[f->group][f->key] : out[f->key];
        const uint8_t* base = record + f->offset;
        if (f->kind == Kind::DayMask) {
            slot = dayMaskValue(*f, base);
            continue;
        }
        if (!f->count) {
            slot = elementValue(*f, base);
            continue;
        }
        Json::Value a(Json::arrayValue);
        for (uint32_t i = 0; i < f->count; ++i) {
            if (f->inner) {
                Json::Value in(Json::arrayValue);
                for (uint32_t k = 0; k < f->inner; ++k)
                    in.append(elementValue(*f, base + (i * f->inner + k) * f->width));
                a.append(in);
            } else if (f->item) {
                Json::Value o(Json::objectValue);
                o["item"] = elementValue(*f, base + i * f->width);
                a.append(o);
            } else {
                a.append(elementValue(*f, base + i * f->width));
            }
        }
        slot = a;
    }
}

bool fromJson(const FieldTable& t, const Json::Value& element, uint8_t* record, std::string* badKey)
{
    if (!element.isObject() && !element.isNull()) {
        *badKey = "(element)";
        return false;
    }
    for (const Field* f = t.begin; f != t.end; ++f) {
        if (f->rule == Rule::Kept)
            continue;
        const Json::Value* holder = &element;
        if (f->group) {
            holder = &memberOf(element, f->group);
            if (!holder->isObject() && !holder->isNull()) {
                *badKey = f->group;
                return false;
            }
        }
        const Json::Value& v = memberOf(*holder, f->key);
        if (f->rule == Rule::Present && v.isNull())
            continue;
        *badKey = f->key;
        uint8_t* base = record + f->offset;
        if (f->kind == Kind::DayMask) {
            if (!writeDayMask(*f, v, base))
                return false;
            continue;
        }
        if (!f->count) {
            if (!writeElement(*f, v, base))
                return false;
            continue;
        }
        if (!arrayFits(v, f->count))
            return false;
        for (Json::ArrayIndex i = 0; i < f->count; ++i) {
            const Json::Value& e = at(v, i);
            if (f->inner) {
                if (!arrayFits(e, f->inner))
                    return false;
                for (Json::ArrayIndex k = 0; k < f->inner; ++k)
                    if (!writeElement(*f, at(e, k), base + (i * f->inner + k) * f->width))
                        return false;
            } else if (f->item) {
                if (!e.isObject() && !e.isNull())
                    return false;
                if (!writeElement(*f, memberOf(e, "item"), base + i * f->width))
                    return false;
            } else if (!writeElement(*f, e, base + i * f->width)) {
                return false;
            }
        }
    }
    badKey->clear();
    return true;
}

}  // namespace parampages
