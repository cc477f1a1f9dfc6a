// Copy rules and limits of the device event classes.
#include "sdkwrapper/QAlaramEvent.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "base/QLocalPbDataEvent.h"
#include "sdkwrapper/QPicDataEvent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kLimit = 4194304;
}

// The text constructor takes its length from the terminator and cuts at the limit, then leaves two
// zero bytes behind the text. An empty text still gets a buffer holding those zeros, while a null
// pointer gives no buffer at all.
TEST(DevEvents, TextPayloadIsCutAtFourMebibytesAndAlwaysTerminated)
{
    const std::string big(5 * 1024 * 1024, 'x');
    QDevDataEvent e(1003, big.c_str(), nullptr);
    EXPECT_EQ(e.m_len, kLimit);
    EXPECT_EQ(e.m_data[kLimit], 0);
    EXPECT_EQ(e.m_data[kLimit + 1], 0);
    EXPECT_EQ(e.m_data[kLimit - 1], 'x');

    QDevDataEvent empty(1003, "", nullptr);
    ASSERT_NE(empty.m_data, nullptr);
    EXPECT_EQ(empty.m_len, 0);
    EXPECT_EQ(empty.m_data[0], 0);
    EXPECT_EQ(empty.m_data[1], 0);

    // The cast gives the null the type of a text argument, so that the text constructor is the one
    // tested.
    QDevDataEvent none(1003, static_cast<const char*>(nullptr), nullptr);
    EXPECT_EQ(none.m_data, nullptr);
    EXPECT_EQ(none.m_len, 0);
    EXPECT_EQ(none.m_msgId, 0);
    EXPECT_EQ(none.m_result, -1);
}

// With an explicit length nothing is cut: 10 MiB arrive whole, past the limit that holds for text.
TEST(DevEvents, BytePayloadIsCopiedWholeAndEmptyGivesNone)
{
    std::vector<char> big(10 * 1024 * 1024, 'b');
    // A different last byte shows that the copy reached the end and did not just reserve the
    // length.
    big.back() = 'e';
    int user = 0;
    QDevDataEvent e(1034, big.data(), int(big.size()), &user);
    EXPECT_EQ(e.m_len, int(big.size()));
    EXPECT_EQ(e.m_data[big.size() - 1], 'e');
    EXPECT_EQ(e.m_data[big.size()], 0);
    EXPECT_EQ(e.m_user, &user);

    // Zero length, negative length and null bytes with a positive length all count as no payload.
    const struct { const char* bytes; int len; } empties[] = {{"abc", 0}, {"abc", -5}, {nullptr, 3}};
    for (const auto& c : empties) {
        QDevDataEvent ev(1034, c.bytes, c.len, nullptr);
        EXPECT_EQ(ev.m_data, nullptr);
        EXPECT_EQ(ev.m_len, 0);
    }
    // Bytes may hold zeros: the byte rule does not stop at them.
    const char withZero[] = {'a', 0, 'b'};
    QDevDataEvent z(1033, "extra", withZero, 3, nullptr);
    EXPECT_EQ(z.m_len, 3);
    EXPECT_EQ(z.m_data[2], 'b');
    EXPECT_EQ(z.m_text, QString("extra"));
}

TEST(DevEvents, MessageIdResultAndExtraTextAreKept)
{
    QDevDataEvent e(1038, 7, 0, "{\"a\":1}", nullptr);
    EXPECT_EQ(e.m_msgId, 7);
    EXPECT_EQ(e.m_result, 0);
    EXPECT_STREQ(e.m_data, "{\"a\":1}");
    // With no result passed, m_result stays at -1, which keeps it apart from the 0 given above.
    QDevDataEvent r(1044, "BvSDKChannelStatus", "[]", nullptr);
    EXPECT_EQ(r.m_text, QString("BvSDKChannelStatus"));
    EXPECT_STREQ(r.m_data, "[]");
    EXPECT_EQ(r.m_result, -1);
}

// Alarm blocks follow a mix of the two rules: they come with a length, yet are cut at the limit,
// and a zero length still gives a terminated buffer. A negative length is stored as 0.
TEST(DevEvents, AlarmBlockIsCutAndEmptyBlockStillHasAZeroBuffer)
{
    std::vector<char> big(5 * 1024 * 1024, 'a');
    QAlaramEvent e(1007, 187, big.data(), int(big.size()), nullptr);
    EXPECT_EQ(e.m_len, kLimit);
    EXPECT_EQ(e.m_kind, 187);
    EXPECT_EQ(e.m_data[kLimit], 0);

    QAlaramEvent empty(1007, 610, "x", 0, nullptr);
    ASSERT_NE(empty.m_data, nullptr);
    EXPECT_EQ(empty.m_len, 0);
    EXPECT_EQ(empty.m_data[0], 0);
    EXPECT_EQ(empty.m_data[1], 0);
    QAlaramEvent negative(1007, 610, "x", -1, nullptr);
    EXPECT_EQ(negative.m_len, 0);
}

TEST(DevEvents, PictureIsCopiedExactlyAndLocalPlaybackCarriesTwoNumbers)
{
    const char px[] = {1, 2, 3, 4};
    QPicDataEvent p(1037, px, 4, 0x1122334455667788ull, nullptr);
    ASSERT_EQ(p.m_len, 4);
    EXPECT_EQ(std::memcmp(p.m_data, px, 4), 0);
    // All eight bytes differ, so a value narrowed to 32 bits or with swapped halves would not
    // compare equal.
    EXPECT_EQ(p.m_value, 0x1122334455667788ull);
    // Unlike an alarm block, a picture of length zero has no buffer.
    QPicDataEvent none(1037, px, 0, 0, nullptr);
    EXPECT_EQ(none.m_data, nullptr);

    QLocalPbDataEvent l(1047, 5, 6, nullptr);
    EXPECT_EQ(l.m_first, 5u);
    EXPECT_EQ(l.m_second, 6u);
}
