#include "sdkwrapper/brevanto/parampages/StreamPages.h"

namespace parampages {

namespace {

constexpr size_t kEncodeSize = 132;

// The rows every stream page answers and saves, at `o` past the normal form's offsets.
#define ENCODE_COMMON(o)                                                                                      \
    u8("BitRateMode", 8 + o), u8("Bitrate", 9 + o), u16("CustomBitrate", 10 + o), u8("BitrateType", 12 + o), \
        u8("VideoQuality", 13 + o), u8("AudioSwitch", 14 + o), u8("Num", 15 + o).kept(),                      \
        u8("IFrameInterval", 16 + o), u8("Fps", 17 + o), u8("ResolutionsetIndex", 18 + o),                    \
        u8("HaveAudio", 19 + o).kept(), u8("VideoEncType", 118 + o), u8("ProfileLevel", 119 + o),            \
        u8("UsedEncType", 120 + o), bitsOf("UseJPEG", 123 + o, 1, 0, 1).kept(),                              \
        bitsOf("HideEncType", 123 + o, 1, 1, 1).kept()

#define RESERVED                                                                                               \
    u8("reserver0", 125).present(), u8("reserver1", 126).present(), u8("reserver2", 127).present(),            \
        u8("reserver3", 128).present(), u8("reserver4", 129).present(), u8("reserver5", 130).present(),        \
        u8("reserver6", 131).present()

// The audio codec is never answered: written only when a save gives it, or every save would
// reset the channel's codec.
constexpr Field kMainStream[] = {
    ENCODE_COMMON(0), u8("AudioEncType", 117).present().saveOnly(), u8("AMRSwitch", 121),
    u8("SoleResolutionMode", 122).kept(), RESERVED,
};
constexpr Field kAlarmStream[] = {
    ENCODE_COMMON(0), u8("AudioEncType", 117).present().saveOnly(), u8("AMRSwitch", 121),
    u8("SoleResolutionMode", 122).kept(),
};
constexpr Field kSubStream[] = {ENCODE_COMMON(0), u8("VideoSwitch", 116), RESERVED};
constexpr Field kMobileStream[] = {ENCODE_COMMON(0), u8("VideoSwitch", 116), u8("AudioEncType", 117), RESERVED};
constexpr Field kMobileArea[] = {
    ENCODE_COMMON(20), u8("VideoSwitch", 136), u8("AudioEncType", 137), u16("res_w", 8).signedNum().kept(),
    u16("res_h", 10).signedNum().kept(), u8("areaSwitch", 152),
};
#undef ENCODE_COMMON
#undef RESERVED

constexpr uint32_t kAreaRect = 12;

// The eight resolution entries (12 bytes each from `at`), five arrays of {"item": v}.
void encodeResolutions(const uint8_t* at, Json::Value& o)
{
    const char* const keys[] = {"FrameRateMin", "FrameRateMax", "ResolutionWidth", "ResolutionHight", "BitrateRange"};
    Json::Value a[5];
    for (int k = 0; k < 8; ++k) {
        const uint8_t* e = at + 12 * k;
        const uint32_t v[5] = {e[0], e[1], getU16(e + 4), getU16(e + 6), getU32(e + 8)};
        for (int n = 0; n < 5; ++n) {
            Json::Value item(Json::objectValue);
            item["item"] = Json::UInt(v[n]);
            a[n].append(item);
        }
    }
    for (int n = 0; n < 5; ++n)
        o[keys[n]] = a[n];
}

}  // namespace

Json::Value EncodePage::object(const Record& record, int index) const
{
    Json::Value o = ListPage::object(record, index);
    encodeResolutions(record.data() + 20, o);
    return o;
}

MainEncode::MainEncode() : EncodePage(570, table(kMainStream, kEncodeSize)) {}
SubEncode::SubEncode() : EncodePage(571, table(kSubStream, kEncodeSize)) {}
AlarmEncode::AlarmEncode() : EncodePage(815, table(kAlarmStream, kEncodeSize)) {}

Json::Value AlarmEncode::pair(const Record& main, const Record& alarm, int index) const
{
    Json::Value o = object(main, index);
    o["AlarmStream"] = object(alarm, index);
    return o;
}

bool AlarmEncode::applyPair(const Json::Value& e, Record& main, Record& alarm, std::string* badKey) const
{
    const Json::Value& a = member(e, "AlarmStream");
    if (!a.isObject() && !a.isNull()) {
        *badKey = "AlarmStream";
        return false;
    }
    return apply(e, main, badKey) && apply(a, alarm, badKey);
}

std::string AlarmEncode::QueryAll(bool defaults)
{
    std::vector<Record> alarm;
    std::vector<Record> main;
    int r = queryList(815, defaults, -1, kEncodeSize, &alarm);
    if (r != 0 && r != 2)
        r = queryList(570, defaults, -1, kEncodeSize, &main);
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    auto h = std::make_unique<AlarmEncodeHeld>();
    // Channels with both records only: a shorter list ends the pairs.
    const size_t n = std::min(main.size(), alarm.size());
    main.resize(n);
    alarm.resize(n);
    h->full = true;
    h->records = std::move(main);
    h->alarm = std::move(alarm);
    AlarmEncodeHeld& held = hold(std::move(h));
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < n; ++i)
        a.append(pair(held.records[i], held.alarm[i], int(i)));
    return writeAnswer(a);
}

int AlarmEncode::SaveAll(std::string data)
{
    auto* h = dynamic_cast<AlarmEncodeHeld*>(records());
    if (!h || h->records.empty())
        return 0;
    Json::Value root;
    if (!parseSaveArray(data, h->records.size(), &root))
        return 0;
    std::vector<Record> main = h->records;
    std::vector<Record> alarm = h->alarm;
    std::string bad;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!applyPair(root[i], main[i], alarm[i], &bad))
            return refuse(bad);
    const int first = send(815, nullptr, &alarm);
    if (first == 0 || first == 2)
        return first;  // nothing more is sent
    h->alarm = std::move(alarm);
    const int second = send(570, nullptr, &main);
    if (second == 0)
        return 0;
    if (second == 2)
        return 2;  // refused: the main stream is not as this save said
    h->records = std::move(main);
    return 1;
}

// ---- 572 ----

MobileEncode::MobileEncode() : EncodePage(572, table(kMobileStream, kEncodeSize)) {}

std::vector<FieldTable> MobileEncode::tables() const
{
    return {fields_, table(kMobileArea, kAreaSize)};
}

Json::Value MobileEncode::object(const Record& record, int index) const
{
    Json::Value o = EncodePage::object(record, index);
    o["TvSystem"] = Json::UInt(login().videoFormat);
    return o;
}

Json::Value MobileEncode::areaObject(const Record& record, int index) const
{
    Json::Value o(Json::objectValue);
    o["ch"] = index;
    toJson(table(kMobileArea, kAreaSize), record.data(), o);
    encodeResolutions(record.data() + 40, o);
    o["rect"] = rectJson(record.data() + kAreaRect);
    o["TvSystem"] = Json::UInt(login().videoFormat);
    return o;
}

bool MobileEncode::applyArea(const Json::Value& e, Record& record, std::string* badKey) const
{
    if (!fromJson(table(kMobileArea, kAreaSize), e, record.data(), badKey))
        return false;
    // A negative corner keeps its low 16 bits, as the answer shows it.
    if (!rectApply(member(e, "rect"), record.data() + kAreaRect, "rect", badKey))
        return false;
    putU32(record.data(), uint32_t(kAreaSize));
    return true;
}

std::string MobileEncode::QueryAll(bool defaults)
{
    const bool area = (login().pageControl >> 4) & 1u;
    std::vector<Record> got;
    // The area form has no factory-default query.
    const int r = area ? queryList(704, false, -1, kAreaSize, &got) : queryList(572, defaults, -1, kEncodeSize, &got);
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    auto h = std::make_unique<MobileHeld>();
    h->full = true;
    h->area = area;
    h->records = std::move(got);
    MobileHeld& held = hold(std::move(h));
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < held.records.size(); ++i)
        a.append(area ? areaObject(held.records[i], int(i)) : object(held.records[i], int(i)));
    return writeAnswer(a);
}

int MobileEncode::SaveAll(std::string data)
{
    auto* h = dynamic_cast<MobileHeld*>(records());
    if (!h || h->records.empty())
        return 0;
    Json::Value root;
    if (!parseSaveArray(data, h->records.size(), &root))
        return 0;
    std::vector<Record> copy = h->records;
    std::string bad;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!(h->area ? applyArea(root[i], copy[i], &bad) : apply(root[i], copy[i], &bad)))
            return refuse(bad);
    const int sdk = send(h->area ? 704 : 572, nullptr, &copy);
    if (sdk != 0 && sdk != 2)
        h->records = std::move(copy);
    return saveAnswer(sdk);
}

}  // namespace parampages
