#include "sdkwrapper/brevanto/DeviceManager/FaceAlarmBlock.h"

#include "BvNet/HttpAPI/HttpAuth.h"

#include <json/value.h>
#include <json/writer.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kFaceAlarmBlockHeadRead = 112;

uint32_t FaceAlarmBlockU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t FaceAlarmBlockU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

int32_t FaceAlarmBlockI32(const uint8_t* p) { return int32_t(FaceAlarmBlockU32(p)); }

// A float attribute truncated toward zero, kept as a signed byte; what no integer holds is 0.
int FaceAlarmBlockAttr(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    if (!std::isfinite(f) || f >= 2147483648.0f || f < -2147483648.0f)
        return 0;
    return int(int8_t(uint8_t(uint32_t(int32_t(f)) & 0xFFu)));
}

// One item head: its first bytes (at most 112; fields past its length read as 0).
struct FaceAlarmItem
{
    uint8_t head[kFaceAlarmBlockHeadRead] = {};
    std::string pic1, pic2, feature, pic4;
    bool hasPic4 = false;
};

class FaceAlarmBlockReader
{
public:
    FaceAlarmBlockReader(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}

    // Reads the item head at the position and moves past it.
    bool Head(FaceAlarmItem& item)
    {
        if (m_pos + 4 > m_length)
            return false;
        const uint64_t headLen = FaceAlarmBlockU32(m_data + m_pos);
        // A head shorter than its own length word would never move on.
        if (headLen < 4 || m_pos + headLen > m_length)
            return false;
        std::memcpy(item.head, m_data + m_pos, size_t(std::min<uint64_t>(headLen, kFaceAlarmBlockHeadRead)));
        m_pos += headLen;
        return true;
    }

    // The data block of `length` at the position (taken into `out` when wanted) and moves past.
    bool Block(int32_t length, std::string* out)
    {
        if (length <= 0)
            return true;
        if (m_pos + uint64_t(length) > m_length)
            return false;
        if (out)
            out->assign(reinterpret_cast<const char*>(m_data + m_pos), size_t(length));
        m_pos += uint64_t(length);
        return true;
    }

    uint64_t m_pos = 0;

private:
    const uint8_t* m_data;
    uint64_t m_length;
};

uint32_t FaceAlarmBlockTime(const uint8_t* h)
{
    return face_alarm_block_seconds(2000 + FaceAlarmBlockU16(h), h[2], h[3], h[4], h[5], h[6]);
}

int FaceAlarmBlockObjectType(int kind, int subKind)
{
    switch (subKind) {
    case 0: return kind;
    case 1: return kind == 3 ? 3 : kind == 4 ? 4 : 7;
    case 2: return kind == 3 ? 5 : kind == 4 ? 6 : 7;
    default: return 7;
    }
}

std::string FaceAlarmBlockText(const char* member, const Json::Value& list)
{
    Json::Value o(Json::objectValue);
    o[member] = list;
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, o);
}

}  // namespace

uint32_t face_alarm_block_seconds(int year, int month, int day, int hour, int minute, int second)
{
    // Days from 1970-01-01 in the proleptic Gregorian calendar.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = int64_t(era) * 146097 + doe - 719468;
    return uint32_t(days * 86400 + int64_t(hour) * 3600 + minute * 60 + second);
}

bool parse_face_alarm_block(const uint8_t* data, size_t length, FaceAlarmBlockTexts& out)
{
    // The version and the scene flag are read from the first 11 bytes.
    if (!data || length < 11)
        return false;
    const uint32_t headerLen = FaceAlarmBlockU32(data);
    const int version = FaceAlarmBlockU16(data + 8);
    if (headerLen > length || version < 2)
        return false;
    const bool scene = data[10] != 0;
    uint32_t count = FaceAlarmBlockU32(data + 4);
    if (scene && count > 0)
        --count;
    FaceAlarmBlockReader r(data, length);
    r.m_pos = headerLen;
    std::vector<FaceAlarmItem> faces, objects;
    for (uint32_t i = 0; i < count; ++i) {
        FaceAlarmItem item;
        if (!r.Head(item))
            return false;
        const uint8_t* h = item.head;
        const int kind = h[54];
        const bool face = kind == 0;
        const bool object = kind >= 1 && kind <= 6;
        if (!r.Block(FaceAlarmBlockI32(h + 8), face || object ? &item.pic1 : nullptr)
            || !r.Block(FaceAlarmBlockI32(h + 12), face ? &item.pic2 : nullptr))
            return false;
        if (version >= 3) {
            const int32_t featureLen = FaceAlarmBlockI32(h + 64);
            if (!r.Block(featureLen, face ? &item.feature : nullptr))
                return false;
            // The feature is a run of whole 32-bit words.
            item.feature.resize(item.feature.size() / 4 * 4);
        }
        if (version >= 4) {
            const int32_t pic4Len = FaceAlarmBlockI32(h + 68);
            if (!r.Block(pic4Len, face || object ? &item.pic4 : nullptr))
                return false;
            item.hasPic4 = pic4Len > 0 && (face || object);
        }
        (face ? faces : objects).push_back(std::move(item));
    }
    if (scene) {
        FaceAlarmItem sceneItem;
        if (!r.Head(sceneItem) || !r.Block(FaceAlarmBlockI32(sceneItem.head + 8), &sceneItem.pic1))
            return false;
        if (!sceneItem.pic1.empty())
            for (auto* list : {&faces, &objects})
                for (FaceAlarmItem& item : *list)
                    if (!item.hasPic4) {
                        item.pic4 = sceneItem.pic1;
                        item.hasPic4 = true;
                    }
    }
    auto b64 = [](const std::string& s) { return bv::http_auth::base64(s); };
    Json::Value faceList(Json::arrayValue), objectList(Json::arrayValue);
    for (const FaceAlarmItem& item : faces) {
        const uint8_t* h = item.head;
        Json::Value f(Json::objectValue);
        f["SnapId"] = FaceAlarmBlockU32(h + 16);
        f["Chn"] = FaceAlarmBlockI32(h + 4);
        f["Score"] = int(h[56]);
        const uint32_t start = FaceAlarmBlockTime(h + 36);
        const uint32_t end = FaceAlarmBlockTime(h + 44);
        f["StartTime"] = start;
        f["EndTime"] = end == 0 ? start : end;
        if (version >= 5) {
            Json::Value a(Json::objectValue);
            a["Age"] = FaceAlarmBlockAttr(h + 72);
            a["Beauty"] = FaceAlarmBlockAttr(h + 76);
            a["Race"] = FaceAlarmBlockAttr(h + 92);
            a["Expression"] = FaceAlarmBlockAttr(h + 96);
            a["Gender"] = FaceAlarmBlockAttr(h + 100);
            a["GlassType"] = FaceAlarmBlockAttr(h + 104);
            a["MouthMask"] = FaceAlarmBlockAttr(h + 108);
            a["bFAttr"] = true;
            f["FaceAttr"] = a;
        }
        if (!item.pic1.empty())
            f["Image2"] = b64(item.pic1);
        if (!item.pic2.empty())
            f["Image3"] = b64(item.pic2);
        if (item.hasPic4)
            f["Image4"] = b64(item.pic4);
        if (!item.feature.empty())
            f["Feature"] = b64(item.feature);
        faceList.append(f);
    }
    for (const FaceAlarmItem& item : objects) {
        const uint8_t* h = item.head;
        Json::Value o(Json::objectValue);
        o["SnapId"] = FaceAlarmBlockU32(h + 16);
        o["Chn"] = FaceAlarmBlockI32(h + 4);
        const uint32_t start = FaceAlarmBlockTime(h + 36);
        const uint32_t end = FaceAlarmBlockTime(h + 44);
        o["StartTime"] = start;
        o["EndTime"] = end == 0 ? start : end;
        o["Type"] = FaceAlarmBlockObjectType(h[54], h[57]);
        if (!item.pic1.empty())
            o["ObjectImage"] = b64(item.pic1);
        if (item.hasPic4)
            o["Background"] = b64(item.pic4);
        objectList.append(o);
    }
    out.version = version;
    out.faces = faces.empty() ? std::string() : FaceAlarmBlockText("FaceInfo", faceList);
    out.objects = objects.empty() ? std::string() : FaceAlarmBlockText("SnapedObjInfo", objectList);
    return true;
}
