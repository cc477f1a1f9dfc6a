#pragma once
// Shapes that several alarm, analysis and network records share beyond the plain field rows:
// lists of small entries answered as arrays of objects, alarm-output lists as long as the
// device's output count, the detection area read as a grid or as four rectangles by the
// device's own "MbRow", drawn segments, and arrays a save writes only as far as they go.
#include "sdkwrapper/brevanto/parampages/PageFields.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace parampages {

// n entries of `stride` bytes from `base`, each answered as an object of the entry table's
// keys (the table's record size is the stride).
Json::Value entriesJson(const FieldTable& entry, const uint8_t* base, size_t stride, size_t n);
// The save of such a list from `v` (null or an array of at most n objects). With `all` every
// one of the n entries is written (a missing one as a null element: zeros); without, only the
// entries the array has. False, with `key` in *badKey, for another type or more than n.
bool entriesApply(const FieldTable& entry, const Json::Value& v, uint8_t* base, size_t stride, size_t n, bool all,
                  const char* key, std::string* badKey);

// An array of numbers of `width` bytes written only as far as it goes: null writes nothing;
// more than `room` elements, or another type, refuses.
bool presentArray(const Json::Value& v, uint8_t* base, uint32_t width, size_t room, const char* key,
                  std::string* badKey);

// The member `key` of an object, or null.
const Json::Value& member(const Json::Value& o, const char* key);
// Present and not null.
bool given(const Json::Value& o, const char* key);

// The alarm-output list of `count` bytes from `at` (the device's count clamped to the room by
// the caller): an array of numbers, or of {"item": n} objects with `items`.
Json::Value outputsJson(const uint8_t* at, size_t count, bool items);
// Its save: entries 0 to count - 1 (missing ones 0); entries past the count are not read.
bool outputsApply(const Json::Value& v, uint8_t* at, size_t count, bool items, const char* key,
                  std::string* badKey);

// The detection area at `grid` (200 bytes): "BlockRegion" and "RectRegion" both answered.
void areaJson(const uint8_t* grid, Json::Value& out);
// Its save, chosen by the device's own row count byte: 200, 201 or 202 the four rectangles
// (all four written, missing ones zero), else the grid as far as "BlockRegion" goes.
bool areaApply(const Json::Value& e, uint8_t mbRow, uint8_t* grid, std::string* badKey);

// How drawn segments {"x1","y1","x2","y2"} are shown: as stored, zeroed whole when x1 is
// negative, or each negative coordinate shown as 0.
enum class SegmentShow : uint8_t { Stored, WholeIfX1Negative, EachNegative };
Json::Value segmentsJson(const uint8_t* base, size_t n, SegmentShow show);
// The save writes the segments the array has, the values as sent.
bool segmentsApply(const Json::Value& v, uint8_t* base, size_t room, const char* key, std::string* badKey);

// A rectangle {"x","y","w","h"} of four signed 16-bit words.
Json::Value rectJson(const uint8_t* at);
bool rectApply(const Json::Value& v, uint8_t* at, const char* key, std::string* badKey);

// A weekly half-hour schedule kind whose day objects carry keys of their own: seven days of
// 48 elements of `width` bytes from `base` (day d, half hour k at base + width (48 d + k)),
// the kind's bit `bit` in each; day objects {lo: half hours 0-31, hi: 32-47}.
struct DayKind
{
    const char* key;
    const char* lo;
    const char* hi;
    uint8_t bit;
    DayWrite mode;
};
Json::Value dayKindJson(const DayKind& kind, const uint8_t* base, uint32_t width);
// Its save from the kind's array (null or at most seven day objects; missing days clear the
// kind), written as the kind's mode says (DayWrite::Whole: the element becomes 0 or 1).
bool dayKindApply(const DayKind& kind, const Json::Value& days, uint8_t* base, uint32_t width,
                  std::string* badKey);

// Integers into and out of records.
uint16_t getU16(const uint8_t* at);
void putU16(uint8_t* at, uint16_t v);

}  // namespace parampages
