#pragma once
// A device record read by the copy rule: the block is copied into a zero-filled buffer of the
// record's size, a longer block is cut and a shorter one leaves the rest zero. Every read is
// within the record; texts stop at their first zero byte and never pass their field.
#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

class ReportRecord
{
public:
    ReportRecord(const uint8_t* data, size_t length, size_t size) : bytes_(size, 0)
    {
        if (data && length)
            std::memcpy(bytes_.data(), data, std::min(length, size));
    }
    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

    uint32_t u(size_t offset, size_t width) const
    {
        uint32_t v = 0;
        for (size_t i = 0; i < width && offset + i < bytes_.size(); ++i)
            v |= uint32_t(bytes_[offset + i]) << (8 * i);
        return v;
    }
    uint8_t u8(size_t offset) const { return uint8_t(u(offset, 1)); }
    uint32_t u32(size_t offset) const { return u(offset, 4); }
    int8_t i8(size_t offset) const { return int8_t(u8(offset)); }
    int32_t i32(size_t offset) const { return int32_t(u32(offset)); }
    // A text of `width` bytes; width 0 runs to the record's end.
    std::string text(size_t offset, size_t width) const
    {
        if (offset >= bytes_.size())
            return std::string();
        const size_t room = width ? std::min(width, bytes_.size() - offset) : bytes_.size() - offset;
        const char* p = reinterpret_cast<const char*>(bytes_.data() + offset);
        return std::string(p, strnlen(p, room));
    }
    // The 8-byte date and time as "yyyy-mm-dd-hh-mm-ss".
    std::string time(size_t offset) const
    {
        char t[48];
        std::snprintf(t, sizeof t, "%04u-%02u-%02u-%02u-%02u-%02u", unsigned(u(offset, 2)), unsigned(u8(offset + 2)),
                      unsigned(u8(offset + 3)), unsigned(u8(offset + 4)), unsigned(u8(offset + 5)),
                      unsigned(u8(offset + 6)));
        return t;
    }
    Json::Value wordArray(size_t offset, int count) const
    {
        Json::Value a(Json::arrayValue);
        for (int i = 0; i < count; ++i)
            a.append(Json::UInt(u32(offset + 4 * size_t(i))));
        return a;
    }
    Json::Value byteArray(size_t offset, int count, int zeros = 0) const
    {
        Json::Value a(Json::arrayValue);
        for (int i = 0; i < count; ++i)
            a.append(Json::UInt(u8(offset + size_t(i))));
        for (int i = 0; i < zeros; ++i)
            a.append(Json::UInt(0));
        return a;
    }

private:
    std::vector<uint8_t> bytes_;
};

// Field kinds of the record tables.
enum class RF { U8, I8, U32, I32, Time, Text, BoxEnable, BoxDisplay };

struct RecordField
{
    size_t offset;
    RF kind;
    const char* key;
    size_t width = 0;  // texts: field width, 0 to the record's end
};

inline void addRecordField(Json::Value& out, const ReportRecord& r, const RecordField& f)
{
    switch (f.kind) {
    case RF::U8: out[f.key] = Json::UInt(r.u8(f.offset)); break;
    case RF::I8: out[f.key] = Json::Int(r.i8(f.offset)); break;
    case RF::U32: out[f.key] = Json::UInt(r.u32(f.offset)); break;
    case RF::I32: out[f.key] = Json::Int(r.i32(f.offset)); break;
    case RF::Time: out[f.key] = r.time(f.offset); break;
    case RF::Text: out[f.key] = r.text(f.offset, f.width); break;
    case RF::BoxEnable: out[f.key] = Json::UInt(r.u8(f.offset) & 1u); break;
    case RF::BoxDisplay: out[f.key] = Json::UInt((r.u8(f.offset) >> 1) & 1u); break;
    }
}

template <size_t N>
Json::Value recordObject(const ReportRecord& r, const RecordField (&fields)[N])
{
    Json::Value out(Json::objectValue);
    for (const RecordField& f : fields)
        addRecordField(out, r, f);
    return out;
}

// Channel n's bit: n below 32 in `word`, 32 to 287 in the eight words at `extOffset`.
inline bool channelBit(const ReportRecord& r, size_t wordOffset, size_t extOffset, int n)
{
    if (n < 0)
        return false;
    if (n < 32)
        return (r.u32(wordOffset) >> n) & 1u;
    if (n < 288)
        return (r.u32(extOffset + 4 * size_t((n - 32) / 32)) >> ((n - 32) % 32)) & 1u;
    return false;
}
