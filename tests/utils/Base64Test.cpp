#include "utils/Base64.h"

#include <QByteArray>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string encodeC(const std::string &bytes)
{
    std::string out((bytes.size() + 2) / 3 * 4 + 1, 'X');
    base64_bits_to_64(reinterpret_cast<unsigned char *>(&out[0]),
                      reinterpret_cast<const unsigned char *>(bytes.data()),
                      static_cast<int>(bytes.size()));
    EXPECT_EQ(out.back(), '\0');
    out.pop_back();
    return out;
}

struct Decoded
{
    int result;
    std::string bytes;
};

Decoded decodeC(const char *text)
{
    unsigned char out[256];
    std::memset(out, 0xee, sizeof out);
    const int n = base64_64_to_bits(out, reinterpret_cast<const unsigned char *>(text));
    // Count what was really written: the fill byte marks untouched memory.
    int written = 0;
    while (written < 256 && out[written] != 0xee)
        ++written;
    return {n, std::string(reinterpret_cast<const char *>(out), static_cast<std::size_t>(written))};
}

TEST(Base64, EncodesRfc4648Vectors)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
        {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(encodeC(c.first), c.second) << c.first;
        EXPECT_EQ(Base64::Encode(reinterpret_cast<const unsigned char *>(c.first),
                                 static_cast<unsigned>(std::strlen(c.first))),
                  c.second);
    }
    const std::string binary("\x00\xff\xfe\x80\x7f", 5);
    EXPECT_EQ(encodeC(binary), "AP/+gH8=");
    EXPECT_EQ(Base64::Encode(reinterpret_cast<const unsigned char *>(binary.data()), 5), "AP/+gH8=");
}

TEST(Base64, StrictDecoderCases)
{
    struct Case {
        const char *text;
        int result;
        std::string bytes;
    };
    const Case cases[] = {
        {"Zm9vYmFy", 6, "foobar"},
        {"Zm9vYg==", 4, "foob"},
        {"+ Zm9vYmFy", 6, "foobar"},       // the leading "+ " is skipped
        {"\rZm9v", 0, ""},                 // carriage return first: nothing
        {"+ \rZm9v", 0, ""},
        {"QQ==", 1, "A"},                  // two characters and two "=": one byte
        {"Zm9vYmFy\rZm9v", 6, "foobar"},   // a carriage return ends it
        {"Zm9vYmFy*m9v", -1, "foobar"},    // third group invalid after 6 written bytes
        {"Zm9vYmFyZ*9v", -1, "foobar"},
        {"Zm9vYm=y", 4, "foob"},            // the third "=" writes one byte, fourth not "="
        {"Zm9vYg==Zm9v", 4, "foob"},       // decoding ends after a group ending in "="
        {"Zm9", -1, ""},                   // a short group never reads past the text
        {"", -1, ""},
        {"Zm\xc3\xa9v", -1, ""},           // bytes of 128 and more are invalid
        {"=m9v", -1, ""},
        {"Z=9v", -1, ""},
    };
    for (const auto &c : cases) {
        const Decoded d = decodeC(c.text);
        EXPECT_EQ(d.result, c.result) << c.text;
        EXPECT_EQ(d.bytes, c.bytes) << c.text;
    }
}

TEST(Base64, LenientDecoderCases)
{
    struct Case {
        std::string text;
        int length;
        std::string bytes;
    };
    const Case cases[] = {
        {"Zm9vYmFy", 8, "foobar"},
        {"Zm9v\nYmFy\n", 10, "foobar"},
        {"Zm 9v\r\nYm\tFy", 13, "foobar"},
        {"Zm9vYg==", 8, "foob"},
        {"Zm9vYg", 6, "foob"},
        {"Zm9vYmFy", 4, "foo"},             // at most length characters
        {std::string("Zm9v\0YmFy", 9), 9, "foo"},  // ends at a zero byte
        {"Z=m9v", 5, ""},                  // "=" right after a group's first character
        {"Zm9vY=mFy", 9, ""},
        {"Zm=9v", 5, "foo"},               // "=" elsewhere is skipped
        {"Zm9vYmF", 7, "fooba"},           // an unfinished group gives what it completed
        {"Z", 1, ""},
        {"", 0, ""},
        {"Zm9v\xc3\xa9", 6, "foo"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Base64::Decode(c.text.data(), c.length), c.bytes) << c.text;
    EXPECT_EQ(Base64::Decode(nullptr, 4), "");
}

TEST(Base64, RoundTripsEveryLength)
{
    std::string bytes;
    for (int n = 0; n < 70; ++n) {
        const std::string text = Base64::Encode(reinterpret_cast<const unsigned char *>(bytes.data()),
                                                static_cast<unsigned>(bytes.size()));
        EXPECT_EQ(text, QByteArray(bytes.data(), static_cast<int>(bytes.size())).toBase64().toStdString());
        EXPECT_EQ(Base64::Decode(text.data(), static_cast<int>(text.size())), bytes);
        if (!bytes.empty()) {
            const Decoded d = decodeC(text.c_str());
            EXPECT_EQ(d.result, static_cast<int>(bytes.size()));
            EXPECT_EQ(d.bytes, bytes);
        }
        bytes.push_back(static_cast<char>(n * 37 + 11));
    }
}

}  // namespace
