// The non-throwing JSON readers over the values that make jsoncpp's own conversions throw.
#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <string>

namespace jr = bvcommon::json;

namespace {

Json::Value parsed(const char* text)
{
    Json::Value v;
    EXPECT_TRUE(jr::parse(text, &v)) << text;
    return v;
}

TEST(JsonRead, IntegersAreACastOfTheir64BitValue)
{
    const Json::Value v = parsed(R"({"neg": -1, "big": 18446744073709551615, "wide": 4294967297})");
    EXPECT_EQ(jr::intMember<uint32_t>(v, "neg"), 0xFFFFFFFFu);
    EXPECT_EQ(jr::intMember<int32_t>(v, "neg"), -1);
    EXPECT_EQ(jr::intMember<uint8_t>(v, "neg"), 0xFF);
    EXPECT_EQ(jr::intMember<int64_t>(v, "big"), -1);
    EXPECT_EQ(jr::intMember<uint32_t>(v, "wide"), 1u);
}

TEST(JsonRead, RealsAreClampedThenTruncated)
{
    const Json::Value v = parsed(R"({"r": 2.9, "n": -2.9, "huge": 1e300, "tiny": -1e300})");
    EXPECT_EQ(jr::intMember<int>(v, "r"), 2);
    EXPECT_EQ(jr::intMember<int>(v, "n"), -2);
    EXPECT_EQ(jr::intMember<int64_t>(v, "huge"), INT64_MAX);
    EXPECT_EQ(jr::intMember<int64_t>(v, "tiny"), INT64_MIN);
}

TEST(JsonRead, OtherKindsGiveTheDefault)
{
    const Json::Value v = parsed(R"({"s": "12", "b": true, "a": [1], "o": {}, "z": null})");
    for (const char* key : {"s", "b", "a", "o", "z", "missing"})
        EXPECT_EQ(jr::intMember<int>(v, key, 7), 7) << key;
    EXPECT_EQ(jr::textMember(v, "b", "d"), "d");
    EXPECT_EQ(jr::textMember(v, "s"), "12");
    EXPECT_TRUE(jr::boolMember(v, "b"));
    EXPECT_TRUE(jr::boolMember(parsed(R"({"x": 0.5})"), "x"));
    EXPECT_FALSE(jr::boolMember(v, "s"));
}

TEST(JsonRead, MembersOfNonObjectsAndElementsOfNonArraysAreNull)
{
    const Json::Value a = parsed("[1, 2]");
    EXPECT_TRUE(jr::member(a, "x").isNull());
    EXPECT_TRUE(jr::member(Json::Value(5), "x").isNull());
    EXPECT_TRUE(jr::element(a, 2).isNull());
    EXPECT_EQ(jr::toInt<int>(jr::element(a, 1)), 2);
    EXPECT_TRUE(jr::element(parsed("{}"), 0).isNull());
    EXPECT_FALSE(jr::hasMember(parsed(R"({"k": null})"), "k"));
}

TEST(JsonRead, ParseRefusesWithoutThrowing)
{
    Json::Value v(3);
    EXPECT_FALSE(jr::parse(static_cast<const char*>(nullptr), &v));
    EXPECT_FALSE(jr::parse("{\"a\":", &v));
    EXPECT_TRUE(v.isNull());
    EXPECT_FALSE(jr::parse(std::string(100000, '['), &v)) << "nesting beyond the reader's limit";
    EXPECT_FALSE(jr::parse(std::string(), &v));
}

}  // namespace
