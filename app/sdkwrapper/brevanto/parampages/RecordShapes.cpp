#include "sdkwrapper/brevanto/parampages/RecordShapes.h"

#include <cstring>

namespace parampages {

namespace {

const Json::Value& shapeNull()
{
    static const Json::Value kNull;
    return kNull;
}

bool shapeFail(const char* key, std::string* badKey)
{
    *badKey = key;
    return false;
}

bool shapeList(const Json::Value& v, size_t room)
{
    return v.isNull() || (v.isArray() && v.size() <= room);
}

constexpr Field kShapeRect[] = {u16("x", 0).signedNum(), u16("y", 2).signedNum(), u16("w", 4).signedNum(),
                           u16("h", 6).signedNum()};
constexpr Field kShapeSegment[] = {u16("x1", 0).signedNum(), u16("y1", 2).signedNum(), u16("x2", 4).signedNum(),
                              u16("y2", 6).signedNum()};

constexpr uint32_t kGridBytes = 200;
constexpr uint32_t kRects = 4;

}  // namespace

uint16_t getU16(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }
void putU16(uint8_t* at, uint16_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

const Json::Value& member(const Json::Value& o, const char* key)
{
    if (!o.isObject())
        return shapeNull();
    const Json::Value* v = o.find(key, key + std::strlen(key));
    return v ? *v : shapeNull();
}

bool given(const Json::Value& o, const char* key) { return !member(o, key).isNull(); }

Json::Value entriesJson(const FieldTable& entry, const uint8_t* base, size_t stride, size_t n)
{
    Json::Value a(Json::arrayValue);
    for (size_t k = 0; k < n; ++k) {
        Json::Value o(Json::objectValue);
        toJson(entry, base + k * stride, o);
        a.append(o);
    }
    return a;
}

bool entriesApply(const FieldTable& entry, const Json::Value& v, uint8_t* base, size_t stride, size_t n, bool all,
                  const char* key, std::string* badKey)
{
    if (!shapeList(v, n))
        return shapeFail(key, badKey);
    const size_t upto = all ? n : (v.isArray() ? v.size() : 0);
    for (size_t k = 0; k < upto; ++k) {
        const Json::Value& e = v.isArray() && k < v.size() ? v[Json::ArrayIndex(k)] : shapeNull();
        std::string inner;
        if (!fromJson(entry, e, base + k * stride, &inner))
            return shapeFail(key, badKey);
    }
    return true;
}

bool presentArray(const Json::Value& v, uint8_t* base, uint32_t width, size_t room, const char* key,
                  std::string* badKey)
{
    if (!shapeList(v, room))
        return shapeFail(key, badKey);
    if (v.isNull())
        return true;
    const Field one[] = {num("v", 0, width)};
    for (Json::ArrayIndex k = 0; k < v.size(); ++k) {
        Json::Value o(Json::objectValue);
        o["v"] = v[k];
        std::string inner;
        if (!fromJson(FieldTable{one, one + 1, width}, o, base + size_t(k) * width, &inner))
            return shapeFail(key, badKey);
    }
    return true;
}

Json::Value outputsJson(const uint8_t* at, size_t count, bool items)
{
    Json::Value a(Json::arrayValue);
    for (size_t k = 0; k < count; ++k) {
        if (items) {
            Json::Value o(Json::objectValue);
            o["item"] = Json::UInt(at[k]);
            a.append(o);
        } else {
            a.append(Json::UInt(at[k]));
        }
    }
    return a;
}

bool outputsApply(const Json::Value& v, uint8_t* at, size_t count, bool items, const char* key,
                  std::string* badKey)
{
    if (!v.isNull() && !v.isArray())
        return shapeFail(key, badKey);
    for (size_t k = 0; k < count; ++k) {
        const Json::Value& e = v.isArray() && k < v.size() ? v[Json::ArrayIndex(k)] : shapeNull();
        if (items && !e.isObject() && !e.isNull())
            return shapeFail(key, badKey);
        uint64_t n = 0;
        if (!readInteger(items ? member(e, "item") : e, &n))
            return shapeFail(key, badKey);
        at[k] = uint8_t(n);
    }
    return true;
}

void areaJson(const uint8_t* grid, Json::Value& out)
{
    Json::Value block(Json::arrayValue);
    for (uint32_t k = 0; k < kGridBytes; ++k)
        block.append(Json::UInt(grid[k]));
    out["BlockRegion"] = block;
    Json::Value rect(Json::objectValue);
    Json::Value motion(Json::arrayValue);
    Json::Value sens(Json::arrayValue);
    for (uint32_t k = 0; k < kRects; ++k) {
        motion.append(Json::UInt(grid[k]));
        sens.append(Json::UInt(grid[36 + k]));
    }
    rect["MotionNum"] = motion;
    rect["Rect"] = entriesJson(table(kShapeRect, 8), grid + 4, 8, kRects);
    rect["Sensitivities"] = sens;
    out["RectRegion"] = rect;
}

bool areaApply(const Json::Value& e, uint8_t mbRow, uint8_t* grid, std::string* badKey)
{
    if (mbRow < 200 || mbRow > 202)
        return presentArray(member(e, "BlockRegion"), grid, 1, kGridBytes, "BlockRegion", badKey);
    const Json::Value& r = member(e, "RectRegion");
    if (!r.isObject() && !r.isNull())
        return shapeFail("RectRegion", badKey);
    const Json::Value& motion = member(r, "MotionNum");
    const Json::Value& sens = member(r, "Sensitivities");
    if (!shapeList(motion, kRects) || !shapeList(sens, kRects))
        return shapeFail("RectRegion", badKey);
    for (uint32_t k = 0; k < kRects; ++k) {
        uint64_t m = 0;
        uint64_t s = 0;
        if (!readInteger(k < motion.size() ? motion[k] : shapeNull(), &m) ||
            !readInteger(k < sens.size() ? sens[k] : shapeNull(), &s))
            return shapeFail("RectRegion", badKey);
        grid[k] = uint8_t(m);
        grid[36 + k] = uint8_t(s);
    }
    return entriesApply(table(kShapeRect, 8), member(r, "Rect"), grid + 4, 8, kRects, true, "RectRegion", badKey);
}

Json::Value segmentsJson(const uint8_t* base, size_t n, SegmentShow show)
{
    Json::Value a(Json::arrayValue);
    for (size_t k = 0; k < n; ++k) {
        const uint8_t* at = base + 8 * k;
        const int16_t x1 = int16_t(getU16(at));
        Json::Value o(Json::objectValue);
        const char* const keys[] = {"x1", "y1", "x2", "y2"};
        for (int c = 0; c < 4; ++c) {
            int v = int16_t(getU16(at + 2 * c));
            if ((show == SegmentShow::WholeIfX1Negative && x1 < 0) || (show == SegmentShow::EachNegative && v < 0))
                v = 0;
            o[keys[c]] = v;
        }
        a.append(o);
    }
    return a;
}

bool segmentsApply(const Json::Value& v, uint8_t* base, size_t room, const char* key, std::string* badKey)
{
    return entriesApply(table(kShapeSegment, 8), v, base, 8, room, false, key, badKey);
}

Json::Value rectJson(const uint8_t* at)
{
    Json::Value o(Json::objectValue);
    toJson(table(kShapeRect, 8), at, o);
    return o;
}

bool rectApply(const Json::Value& v, uint8_t* at, const char* key, std::string* badKey)
{
    std::string inner;
    if (!fromJson(table(kShapeRect, 8), v, at, &inner))
        return shapeFail(key, badKey);
    return true;
}

Json::Value dayKindJson(const DayKind& kind, const uint8_t* base, uint32_t width)
{
    Json::Value a(Json::arrayValue);
    for (uint32_t d = 0; d < 7; ++d) {
        uint64_t mask = 0;
        for (uint32_t k = 0; k < 48; ++k) {
            const uint8_t* at = base + width * (48 * d + k);
            uint32_t v = 0;
            for (uint32_t b = 0; b < width; ++b)
                v |= uint32_t(at[b]) << (8 * b);
            if ((v >> kind.bit) & 1u)
                mask |= uint64_t(1) << k;
        }
        Json::Value o(Json::objectValue);
        o[kind.lo] = Json::UInt(mask & 0xFFFFFFFFu);
        o[kind.hi] = Json::UInt(mask >> 32);
        a.append(o);
    }
    return a;
}

bool dayKindApply(const DayKind& kind, const Json::Value& days, uint8_t* base, uint32_t width,
                  std::string* badKey)
{
    if (!shapeList(days, 7))
        return shapeFail(kind.key, badKey);
    for (uint32_t d = 0; d < 7; ++d) {
        const Json::Value& day = days.isArray() && d < days.size() ? days[d] : shapeNull();
        if (!day.isObject() && !day.isNull())
            return shapeFail(kind.key, badKey);
        uint64_t low = 0;
        uint64_t high = 0;
        if (!readReal(member(day, kind.lo), &low) || !readReal(member(day, kind.hi), &high))
            return shapeFail(kind.key, badKey);
        const uint64_t mask = (low & 0xFFFFFFFFu) | ((high & 0xFFFFFFFFu) << 32);
        const uint32_t bit = 1u << kind.bit;
        for (uint32_t k = 0; k < 48; ++k) {
            uint8_t* at = base + width * (48 * d + k);
            uint32_t v = 0;
            for (uint32_t b = 0; b < width; ++b)
                v |= uint32_t(at[b]) << (8 * b);
            const bool armed = (mask >> k) & 1u;
            switch (kind.mode) {
            case DayWrite::Bit:
                v = (v & ~bit) | (armed ? bit : 0);
                break;
            case DayWrite::Replace:
                v = armed ? bit : 0;
                break;
            case DayWrite::Or:
                v |= armed ? bit : 0;
                break;
            case DayWrite::Whole:
                v = armed ? 1 : 0;
                break;
            }
            for (uint32_t b = 0; b < width; ++b)
                at[b] = uint8_t(v >> (8 * b));
        }
    }
    return true;
}

}  // namespace parampages
