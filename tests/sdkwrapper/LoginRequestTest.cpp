// Readings of the login request that become fields of the connection record.
#include "sdkwrapper/brevanto/DeviceManager/LoginRequest.h"
#include "sdkwrapper/brevanto/DeviceManager/preview.h"

#include <gtest/gtest.h>

TEST(LoginRequest, ProtocolFlagsFromText)
{
    // The flags add up from the names found in the text: media is 1 and http is 2, while https
    // gives 6 because it contains http as well, so "media+https" is 1 + 6 = 7. Case matters, but
    // the place does not: "xyzauto" still counts as auto.
    const struct { const char* text; int flags; } cases[] = {
        {"auto", 7}, {"https", 6}, {"http", 2}, {"media", 1}, {"media+https", 7}, {"media http", 3},
        {"htp", 0}, {"HTTP", 0}, {"", 0}, {"xyzauto", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(login_protocol_flags(c.text), c.flags) << c.text;
}

TEST(LoginRequest, P2PTypeNumbersAreExact)
{
    // Whole texts are compared with their case: "bvqj" is 7 although it contains "qj", which is 5.
    // Unlisted texts such as "TUTK" give 0.
    const struct { const char* text; unsigned number; } cases[] = {
        {"tutk", 2}, {"TUTK", 0}, {"", 0}, {"ip", 0}, {"id", 1}, {"tarvo", 4}, {"qj", 5}, {"bvqj", 7},
        {"tellomir v2", 9}, {"kirsona", 10}, {"dovix ur", 11}, {"nosk", 21}, {"ddns", 23}, {"bv", 24},
    };
    for (const auto& c : cases)
        EXPECT_EQ(login_p2p_type_number(c.text), c.number) << c.text;
    EXPECT_EQ(login_oem_number("default"), 0);
}

TEST(LoginRequest, PreviewStreamTypes)
{
    // Unknown text falls back to 0, the main stream's number, so a capital letter turns "Sub
    // stream" into the main stream.
    const struct { const char* text; int number; } cases[] = {
        {"main stream", 0}, {"sub stream", 1}, {"mobile stream", 2}, {"zero stream", 4},
        {"zero channel stream", 4}, {"Main Stream", 0}, {"", 0}, {"Sub stream", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(preview::stream_number(c.text), c.number) << c.text;
}
