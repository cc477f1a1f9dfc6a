// The binary alarm block of a face alarm report read into its JSON texts: what each item kind
// contributes, the scene picture, version-dependent blocks, times and attributes, and blocks
// that lie about their lengths (dropped whole).
#include "sdkwrapper/brevanto/DeviceManager/FaceAlarmBlock.h"

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void putU16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }
void putF(std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(b.data() + at, &v, 4); }

struct BlockItem
{
    uint8_t kind = 0;
    uint8_t subKind = 0;
    int32_t channel = 1;
    std::string pic1, pic2, feature, pic4;
    uint32_t headLen = 112;
    float age = 0;
};

// A block of `version` holding the items (and a scene item carrying `scenePic` when given).
std::vector<uint8_t> block(int version, const std::vector<BlockItem>& items, const std::string* scenePic = nullptr)
{
    std::vector<uint8_t> b(16, 0);
    putU32(b, 0, 16);
    putU32(b, 4, uint32_t(items.size() + (scenePic ? 1 : 0)));
    putU16(b, 8, uint16_t(version));
    b[10] = scenePic ? 1 : 0;
    auto add = [&](const BlockItem& it, bool scene) {
        std::vector<uint8_t> h(it.headLen, 0);
        putU32(h, 0, it.headLen);
        putU32(h, 4, uint32_t(it.channel));
        putU32(h, 8, uint32_t(it.pic1.size()));
        putU32(h, 12, uint32_t(it.pic2.size()));
        putU32(h, 16, 77);
        putU16(h, 36, 23);  // 2023-11-14 22:13:20
        h[38] = 11, h[39] = 14, h[40] = 22, h[41] = 13, h[42] = 20;
        putU16(h, 44, 23);  // two seconds later
        h[46] = 11, h[47] = 14, h[48] = 22, h[49] = 13, h[50] = 22;
        h[54] = it.kind;
        if (it.headLen >= 58) {
            h[56] = 90;
            h[57] = it.subKind;
        }
        if (it.headLen >= 72) {
            putU32(h, 64, uint32_t(it.feature.size()));
            putU32(h, 68, uint32_t(it.pic4.size()));
        }
        if (it.headLen >= 76)
            putF(h, 72, it.age);
        b.insert(b.end(), h.begin(), h.end());
        b.insert(b.end(), it.pic1.begin(), it.pic1.end());
        if (scene)
            return;
        b.insert(b.end(), it.pic2.begin(), it.pic2.end());
        if (version >= 3)
            b.insert(b.end(), it.feature.begin(), it.feature.end());
        if (version >= 4)
            b.insert(b.end(), it.pic4.begin(), it.pic4.end());
    };
    for (const BlockItem& it : items)
        add(it, false);
    if (scenePic) {
        BlockItem s;
        s.kind = 0;
        s.pic1 = *scenePic;
        add(s, true);
    }
    return b;
}

Json::Value parseText(const std::string& text)
{
    Json::Value v;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    std::string err;
    EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &err)) << text;
    return v;
}

}  // namespace

TEST(FaceAlarmBlock, FaceAndObjectsGiveTheirTextsWithTheirOwnPictures)
{
    BlockItem face;
    face.pic1 = "abc";
    face.pic2 = "de";
    face.feature = "12345";  // one whole word, the last byte skipped
    face.pic4 = "back";
    face.age = 31.9f;
    BlockItem car;
    car.kind = 3;
    car.subKind = 2;
    car.channel = 4;
    car.pic1 = "car";
    car.pic2 = "skipped";
    BlockItem other;
    other.kind = 9;
    other.pic1 = "none";
    const auto b = block(5, {face, car, other});
    FaceAlarmBlockTexts t;
    ASSERT_TRUE(parse_face_alarm_block(b.data(), b.size(), t));
    EXPECT_EQ(t.version, 5);
    const Json::Value f = parseText(t.faces)["FaceInfo"][0];
    EXPECT_EQ(f["SnapId"].asUInt(), 77u);
    EXPECT_EQ(f["Chn"].asInt(), 1);
    EXPECT_EQ(f["Score"].asInt(), 90);
    EXPECT_EQ(f["StartTime"].asUInt(), 1700000000u);
    EXPECT_EQ(f["EndTime"].asUInt(), 1700000002u);
    EXPECT_EQ(f["Image2"].asString(), "YWJj");
    EXPECT_EQ(f["Image3"].asString(), "ZGU=");
    EXPECT_EQ(f["Feature"].asString(), "MTIzNA==");
    EXPECT_EQ(f["Image4"].asString(), "YmFjaw==");
    EXPECT_EQ(f["FaceAttr"]["Age"].asInt(), 31);
    EXPECT_TRUE(f["FaceAttr"]["bFAttr"].asBool());
    const Json::Value objects = parseText(t.objects)["SnapedObjInfo"];
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["Type"].asInt(), 5);
    EXPECT_EQ(objects[0]["Chn"].asInt(), 4);
    EXPECT_EQ(objects[0]["ObjectImage"].asString(), "Y2Fy");
    EXPECT_FALSE(objects[0].isMember("Background"));
    EXPECT_EQ(objects[1]["Type"].asInt(), 9);
    EXPECT_FALSE(objects[1].isMember("ObjectImage")) << "kinds from 7 carry no picture";
}

TEST(FaceAlarmBlock, ObjectTypeBySubKind)
{
    const struct {
        uint8_t kind, subKind;
        int type;
    } cases[] = {{2, 0, 2}, {3, 1, 3}, {4, 1, 4}, {5, 1, 7}, {3, 2, 5}, {4, 2, 6}, {1, 2, 7}, {3, 3, 7}};
    for (const auto& c : cases) {
        BlockItem it;
        it.kind = c.kind;
        it.subKind = c.subKind;
        const auto b = block(4, {it});
        FaceAlarmBlockTexts t;
        ASSERT_TRUE(parse_face_alarm_block(b.data(), b.size(), t));
        EXPECT_EQ(parseText(t.objects)["SnapedObjInfo"][0]["Type"].asInt(), c.type)
            << int(c.kind) << "/" << int(c.subKind);
        EXPECT_TRUE(t.faces.empty());
    }
}

TEST(FaceAlarmBlock, TheScenePictureIsPicture4OfThoseWithoutOne)
{
    BlockItem own;
    own.pic4 = "mine";
    BlockItem bare;
    BlockItem car;
    car.kind = 1;
    const std::string scene = "scene";
    const auto b = block(4, {own, bare, car}, &scene);
    FaceAlarmBlockTexts t;
    ASSERT_TRUE(parse_face_alarm_block(b.data(), b.size(), t));
    const Json::Value faces = parseText(t.faces)["FaceInfo"];
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0]["Image4"].asString(), "bWluZQ==");
    EXPECT_EQ(faces[1]["Image4"].asString(), "c2NlbmU=");
    EXPECT_EQ(parseText(t.objects)["SnapedObjInfo"][0]["Background"].asString(), "c2NlbmU=");
    EXPECT_FALSE(faces[0].isMember("FaceAttr")) << "attributes from version 5";
}

TEST(FaceAlarmBlock, VersionDecidesWhichBlocksFollowTheHead)
{
    BlockItem face;
    face.pic1 = "p1";
    face.feature = "ffff";
    face.pic4 = "p4";
    for (int version : {2, 3, 4}) {
        const auto b = block(version, {face});
        FaceAlarmBlockTexts t;
        ASSERT_TRUE(parse_face_alarm_block(b.data(), b.size(), t)) << version;
        const Json::Value f = parseText(t.faces)["FaceInfo"][0];
        EXPECT_EQ(f.isMember("Feature"), version >= 3) << version;
        EXPECT_EQ(f.isMember("Image4"), version >= 4) << version;
    }
}

TEST(FaceAlarmBlock, BlocksThatDoNotFitAreDroppedWhole)
{
    BlockItem face;
    face.pic1 = "abcdef";
    const auto good = block(4, {face, face});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"shorter than its fixed fields", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
    cases.push_back({"cut in the last picture", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"cut in the second head", std::vector<uint8_t>(good.begin(), good.begin() + 16 + 112 + 6 + 50)});
    auto v = good;
    putU32(v, 0, uint32_t(v.size() + 1));
    cases.push_back({"header past the end", v});
    v = good;
    putU16(v, 8, 1);
    cases.push_back({"version 1", v});
    v = good;
    putU32(v, 4, 3);
    cases.push_back({"one item more than there is", v});
    v = good;
    putU32(v, 16 + 8, 0x7FFFFFF0u);
    cases.push_back({"picture length past the end", v});
    v = good;
    putU32(v, 16, 0xFFFFFFF0u);
    cases.push_back({"head length past the end", v});
    v = good;
    putU32(v, 16, 2);
    cases.push_back({"head shorter than its length word", v});
    v = good;
    putU32(v, 16, 0);
    putU32(v, 4, 0xFFFFFFFFu);
    cases.push_back({"empty heads counted in billions", v});
    for (const Case& c : cases) {
        FaceAlarmBlockTexts t;
        EXPECT_FALSE(parse_face_alarm_block(c.bytes.data(), c.bytes.size(), t)) << c.name;
        EXPECT_TRUE(t.faces.empty() && t.objects.empty()) << c.name;
    }
    FaceAlarmBlockTexts t;
    EXPECT_TRUE(parse_face_alarm_block(good.data(), good.size(), t));
}

TEST(FaceAlarmBlock, ShortHeadsReadTheMissingFieldsAsZero)
{
    BlockItem face;
    face.headLen = 56;  // no score, attributes or later block lengths
    face.pic1 = "xy";
    auto b = block(5, {face});
    FaceAlarmBlockTexts t;
    ASSERT_TRUE(parse_face_alarm_block(b.data(), b.size(), t));
    const Json::Value f = parseText(t.faces)["FaceInfo"][0];
    EXPECT_EQ(f["Score"].asInt(), 0);
    EXPECT_EQ(f["FaceAttr"]["Age"].asInt(), 0);
    EXPECT_EQ(f["Image2"].asString(), "eHk=");
}

TEST(FaceAlarmBlock, AttributesAreTruncatedIntoASignedByte)
{
    const struct {
        float value;
        int stored;
    } cases[] = {{-3.7f, -3}, {127.9f, 127}, {200.0f, -56}, {1e20f, 0}, {-1e20f, 0}};
    for (const auto& c : cases) {
        BlockItem face;
        face.age = c.value;
        const auto b = block(5, {face});
        FaceAlarmBlockTexts t;
        ASSERT_TRUE(parse_face_alarm_block(b.data(), b.size(), t));
        EXPECT_EQ(parseText(t.faces)["FaceInfo"][0]["FaceAttr"]["Age"].asInt(), c.stored) << c.value;
    }
    EXPECT_EQ(face_alarm_block_seconds(1970, 1, 1, 0, 0, 0), 0u);
    EXPECT_EQ(face_alarm_block_seconds(2024, 2, 29, 12, 0, 0), 1709208000u);
}
