// The non-throwing JSON readers over the values that make jsoncpp's own conversions throw.
#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <string>

namespace jr = bvcommon::json;

namespace {

// Each test turns JSON text into a value, mostly through this helper, and compares what the
// readers return for it; no state is shared between tests. intMember and boolMember convert
// between some kinds of number, while integerOnlyMember and booleanOnlyMember accept a single form
// and otherwise hand back the caller's default. A failed parse is reported with its text but does
// not end the test.
Json::Value parsed(const char* text)
{
    Json::Value v;
    EXPECT_TRUE(jr::parse(text, &v)) << text;
    return v;
}

TEST(JsonRead, IntegersAreACastOfTheir64BitValue)
{
    // 18446744073709551615 is 2^64 - 1, whose bits read as -1 in int64_t; 4294967297 is 2^32 + 1,
    // so its low 32 bits leave 1.
    const Json::Value v = parsed(R"({"neg": -1, "big": 18446744073709551615, "wide": 4294967297})");
    EXPECT_EQ(jr::intMember<uint32_t>(v, "neg"), 0xFFFFFFFFu);
    EXPECT_EQ(jr::intMember<int32_t>(v, "neg"), -1);
    EXPECT_EQ(jr::intMember<uint8_t>(v, "neg"), 0xFF);
    EXPECT_EQ(jr::intMember<int64_t>(v, "big"), -1);
    EXPECT_EQ(jr::intMember<uint32_t>(v, "wide"), 1u);
}

TEST(JsonRead, RealsAreClampedThenTruncated)
{
    // Casting 1e300 straight to int64_t would be undefined behaviour, hence the clamp first.
    // Truncation goes toward zero: -2.9 gives -2, not -3.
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
    // Any fraction must count as true: 0.5 cut to an integer first would be 0 and read as false.
    EXPECT_TRUE(jr::boolMember(parsed(R"({"x": 0.5})"), "x"));
    EXPECT_FALSE(jr::boolMember(v, "s"));
}

TEST(JsonRead, OneFormReadersTakeNothingElse)
{
    const Json::Value v = parsed(R"({"i": 7, "neg": -1, "big": 18446744073709551615, "r": 7.0, "s": "7",
                                     "t": true, "f": false, "one": 1, "z": null})");
    struct
    {
        const char* key;
        int64_t asSigned;   // integerOnly<int64_t>, default 99
        // A negative is refused here and gives 99, yet a value too wide is still cast: 2^64 - 1
        // gives 0xFFFFFFFF.
        uint32_t asUnsigned;  // integerOnly<uint32_t>, default 99
        int asBool;         // booleanOnly, default: -1 stands for "the default came back"
    } cases[] = {
        {"i", 7, 7, -1},      {"neg", -1, 99, -1}, {"big", -1, 0xFFFFFFFFu, -1}, {"r", 99, 99, -1},
        {"s", 99, 99, -1},    {"t", 99, 99, 1},    {"f", 99, 99, 0},             {"one", 1, 1, -1},
        {"z", 99, 99, -1},    {"missing", 99, 99, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(jr::integerOnlyMember<int64_t>(v, k.key, 99), k.asSigned);
        EXPECT_EQ(jr::integerOnlyMember<uint32_t>(v, k.key, 99), k.asUnsigned);
        if (k.asBool < 0) {
            // Asking with both defaults shows that the default itself came back, not a fixed
            // answer.
            EXPECT_FALSE(jr::booleanOnlyMember(v, k.key, false));
            EXPECT_TRUE(jr::booleanOnlyMember(v, k.key, true));
        } else {
            // The default passed is the opposite of the expected value, so a reader that fell back
            // to it would fail.
            EXPECT_EQ(jr::booleanOnlyMember(v, k.key, k.asBool == 0), k.asBool == 1);
        }
    }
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
    // Starts as 3 so that the null check below can show that a refused parse leaves no old value
    // behind.
    Json::Value v(3);
    EXPECT_FALSE(jr::parse(static_cast<const char*>(nullptr), &v));
    EXPECT_FALSE(jr::parse("{\"a\":", &v));
    EXPECT_TRUE(v.isNull());
    EXPECT_FALSE(jr::parse(std::string(100000, '['), &v)) << "nesting beyond the reader's limit";
    EXPECT_FALSE(jr::parse(std::string(), &v));
}

}  // namespace
