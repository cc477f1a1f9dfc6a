#include "sdkwrapper/brevanto/parampages/Pages.h"

#include <cstring>

namespace parampages {

namespace {

// Sun times are written only when present: the live view's slider saves carry none, and each
// would otherwise set them to 00:00.
#define VIDEOSET_SUN(group, at)                                                                  \
    u8("Hour", at).in(group).present(), u8("Minute", at + 1).in(group).present(),                \
        u8("Second", at + 2).in(group).kept()

constexpr Field kVideoSet[] = {
    u8("Chroma", 8), u8("Brightness", 9), u8("contrast", 10), u8("saturation", 11), u8("Sharpness", 13),
    bitsOf("DisplayRule", 14, 2, 2, 4).kept(), bitsOf("ShowDefault", 14, 2, 6, 1).kept(), u8("Gamma", 16),
    u8("Chroma2", 17), u8("Brightness2", 18), u8("contrast2", 19), u8("saturation2", 20), u8("Sharpness2", 21),
    VIDEOSET_SUN("SunRiseTime", 88), VIDEOSET_SUN("SunSetTime", 92),
};

// The single-channel answer's keys ("sound" is added).
constexpr Field kVideoSetOne[] = {
    u8("Chroma", 8), u8("Brightness", 9), u8("contrast", 10), u8("saturation", 11), u8("Sharpness", 13),
    bitsOf("ColorMode", 14, 2, 0, 2), bitsOf("DisplayRule", 14, 2, 2, 4), bitsOf("ShowDefault", 14, 2, 6, 1),
    u8("Gamma", 16),
};
constexpr Field kVideoSetSun[] = {VIDEOSET_SUN("SunRiseTime", 88), VIDEOSET_SUN("SunSetTime", 92)};

// What each slider key of the single-channel save writes.
struct SliderKey
{
    int key;
    Field field;
};
constexpr SliderKey kSliders[] = {
    {1, u8("Brightness", 9)},    {2, u8("contrast", 10)},   {3, u8("saturation", 11)},
    {4, u8("Chroma", 8)},        {7, u8("Sharpness", 13)},  {8, bitsOf("LoadBalancing", 14, 2, 8, 2)},
    {9, u8("Gamma", 16)},        {10, u8("ColorBright2", 18)}, {11, u8("contrast2", 19)},
    {12, u8("saturation2", 20)}, {13, u8("Chroma2", 17)},   {14, u8("Sharpness2", 21)},
};
constexpr uint32_t kRestoreFlag = 12;
constexpr int kRestoreKey = 6;
// Key 5 is the play volume, which the play library does not keep: the record is not changed.

}  // namespace

VideoSet::VideoSet() : ListPage(508, table(kVideoSet, 96), nullptr, true) {}

std::vector<FieldTable> VideoSet::tables() const
{
    std::vector<FieldTable> t{fields_, table(kVideoSetOne, 96), table(kVideoSetSun, 96)};
    for (const SliderKey& s : kSliders)
        t.push_back(FieldTable{&s.field, &s.field + 1, 96});
    return t;
}

std::string VideoSet::QueryOne(int channel)
{
    return querySingle(channel, 96);
}

int VideoSet::SaveOne(int channel, std::string data)
{
    return saveSingle(channel, data);
}

Json::Value VideoSet::singleObject(const Record& record, int /*channel*/) const
{
    Json::Value o(Json::objectValue);
    toJson(table(kVideoSetOne, 96), record.data(), o);
    o["sound"] = -1;  // the play library keeps no volume
    return o;
}

bool VideoSet::applySingle(const Json::Value& root, Record& record, int channel, std::string* badKey) const
{
    uint64_t key = 0;
    if (!readInteger(root.isObject() ? root["key"] : Json::Value(), &key) || !root.isObject()) {
        *badKey = "key";
        return false;
    }
    putU32(record.data(), 96);
    record[kRestoreFlag] = int64_t(key) == kRestoreKey ? 1 : 0;
    for (const SliderKey& s : kSliders) {
        if (s.key != int64_t(key))
            continue;
        const Field one[] = {s.field};
        if (!fromJson(table(one, 96), root, record.data(), badKey))
            return false;
    }
    if (!fromJson(table(kVideoSetSun, 96), root, record.data(), badKey))
        return false;
    putU32(record.data() + 4, channelMask(channel));
    return true;
}

}  // namespace parampages
