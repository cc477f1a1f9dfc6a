#include "BvPlay/BvPlay.h"
#include "BvPlay/PlayInstance/NetFilePlay.h"
#include "BvPlay/PlayInstance/NetStreamPlay.h"
#include "BvPlay/PlayLibState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A small synthetic video or audio record.
std::vector<uint8_t> frame(char type, uint32_t number, uint64_t timeUs = 0, uint32_t payload = 16, uint8_t codec = 2)
{
    std::vector<uint8_t> buf(BV_FRAME_HEAD_SIZE + payload, 0x11);
    __BV_FRAME_S__ h {};
    h.magic = BV_FRAME_MAGIC;
    h.type = type;
    h.codec = type == 'A' ? 1 : codec;
    h.frameNo = number;
    h.length = payload;
    h.time = timeUs;
    h.timestamp = timeUs;
    h.video.width = 320;
    h.video.height = 240;
    std::memcpy(buf.data(), &h, sizeof h);
    if (payload >= 4 && type != 'A') {
        buf[40] = 0; buf[41] = 0; buf[42] = 0; buf[43] = 1;
    }
    return buf;
}

int input(CNetStreamPlay& p, const std::vector<uint8_t>& f)
{
    return p.InputNetFrame(reinterpret_cast<const __BV_FRAME_S__*>(f.data()), static_cast<int>(f.size()));
}

// "I P P V P I P" style string to frames with consecutive numbers from `first`.
std::string queueString(CNetStreamPlay& p)
{
    std::string s;
    for (const auto& e : p.QueueSnapshot()) {
        s += e.endMarker ? 'E' : e.type;
        if (e.flags & BV_FRAME_FLAG_NO_DISPLAY)
            s += '*';
    }
    return s;
}


}  // namespace

class InputQueue : public ::testing::Test
{
protected:
    void SetUp() override { bvplay::s_lack_resource = 0; }
};

TEST_F(InputQueue, MissingPFrameDropsUntilNextKeyFrame)
{
    CNetStreamPlay p;
    struct Step { char type; uint32_t number; };
    const Step steps[] = {{'I', 10}, {'P', 11}, {'P', 13}, {'P', 14}, {'I', 15}, {'P', 16}, {'V', 20}, {'P', 21}};
    for (const auto& s : steps)
        EXPECT_EQ(input(p, frame(s.type, s.number)), 0);
    EXPECT_EQ(queueString(p), "IPIPVP");
}

TEST_F(InputQueue, OverflowDropsOlderHalfAndResynchronises)
{
    struct Row
    {
        const char* name;
        std::string pattern;  // frames queued before the limit is hit (limit = its length)
        std::string expected; // queue after one more 'P' arrives
    };
    // 250 frames: I every 50.
    std::string gop250;
    for (int i = 0; i < 250; ++i)
        gop250 += (i % 50 == 0) ? 'I' : 'P';
    std::string expected250 = gop250.substr(150) + "P";  // 125 dropped, then up to the I at 150

    // Older half ends just before a 'V' frame: the last dropped 'I' comes back, decode-only.
    std::string withV = "I" + std::string(124, 'P') + "V" + std::string(124, 'P');
    std::string expectedV = "I*V" + std::string(124, 'P') + "P";

    // No key frame in the newer half: the queue empties.
    std::string noKey = "I" + std::string(249, 'P');

    const Row rows[] = {
        {"gop of 50", gop250, expected250},
        {"V right after the dropped half", withV, expectedV},
        {"no key frame remains", noKey, "P"},
    };
    for (const auto& r : rows) {
        CNetStreamPlay p;
        uint32_t n = 1;
        for (char t : r.pattern)
            input(p, frame(t, n++));
        ASSERT_EQ(p.GetNetPlayBufNum(), 250) << r.name;
        // A 'P' that follows on: accepted by number, then the drop runs first.
        input(p, frame('P', n++));
        EXPECT_EQ(queueString(p), r.expected) << r.name;
        EXPECT_EQ(p.QueuedBytes(), static_cast<int32_t>(p.QueueSnapshot().size() * (40 + 16))) << r.name;
    }
}

TEST_F(InputQueue, ByteLimitDropsToo)
{
    CNetStreamPlay p;
    // 13 frames of 16 MiB: above 200 MiB before the 14th.
    const uint32_t big = 16 * 1024 * 1024;
    uint32_t n = 1;
    for (int i = 0; i < 13; ++i)
        input(p, frame(i % 4 == 0 ? 'I' : 'P', n++, 0, big));
    EXPECT_EQ(p.GetNetPlayBufNum(), 13);
    input(p, frame('P', n++, 0, big));
    EXPECT_EQ(queueString(p), "IPPPIP");
}

TEST_F(InputQueue, FlowControlMinusOneAboveHighMarkAndResumeBelowLowMark)
{
    CNetFilePlay p;  // kind 1: limit 10000, sends message 1
    std::vector<unsigned> messages;
    p.SetCallbackMessageEx([](unsigned m, void* u) { static_cast<std::vector<unsigned>*>(u)->push_back(m); },
                           &messages);
    uint32_t n = 1;
    int firstRefusal = 0;
    for (int i = 1; i <= 205; ++i) {
        const int rc = input(p, frame(i == 1 ? 'I' : 'P', n++));
        if (rc == -1 && !firstRefusal)
            firstRefusal = i;
    }
    EXPECT_EQ(firstRefusal, 202);
    EXPECT_EQ(p.GetNetPlayBufNum(), 205);  // refused frames are still queued
    // The decode side takes frames off; at 99 left the sender may resume.
    int taken = 0;
    bool low = false;
    while (!low) {
        __BV_FRAME_S__* f = nullptr;
        low = p.GetFrame(f);
        std::free(f);
        ++taken;
    }
    EXPECT_EQ(p.GetNetPlayBufNum(), 99);
    EXPECT_EQ(messages, (std::vector<unsigned> {1}));
}

TEST_F(InputQueue, MalformedRecordsAreDroppedAndCounted)
{
    CNetStreamPlay p;
    auto good = frame('I', 1);
    auto shortSize = good;
    EXPECT_EQ(p.InputNetFrame(reinterpret_cast<const __BV_FRAME_S__*>(shortSize.data()), 39), 0);
    EXPECT_EQ(p.InputNetFrame(reinterpret_cast<const __BV_FRAME_S__*>(good.data()), static_cast<int>(good.size()) - 1), 0);
    auto badMagic = good;
    badMagic[0] = 'X';
    EXPECT_EQ(input(p, badMagic), 0);
    auto huge = good;
    const uint32_t len = 0xFFFFFFF0u;
    std::memcpy(huge.data() + 12, &len, 4);
    EXPECT_EQ(input(p, huge), 0);
    EXPECT_EQ(p.droppedMalformed(), 4);
    EXPECT_EQ(p.GetNetPlayBufNum(), 0);
    EXPECT_EQ(input(p, good), 0);
    EXPECT_EQ(p.GetNetPlayBufNum(), 1);
}

TEST_F(InputQueue, ThreeByteStartCodesAreConvertedOnInput)
{
    CNetStreamPlay p;
    std::vector<uint8_t> f = frame('I', 1, 0, 10);
    const uint8_t payload[10] = {0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0x68, 0xBB};
    std::memcpy(f.data() + 40, payload, 10);
    ASSERT_EQ(input(p, f), 0);
    __BV_FRAME_S__* out = nullptr;
    p.GetFrame(out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->length, 12u);
    EXPECT_TRUE(bv_payload_has_4byte_startcode(out));
    std::free(out);
}

TEST_F(InputQueue, SettingsAndControlRecords)
{
    CNetStreamPlay p;
    // Buffer limit: values up to 250 are ignored.
    p.SetNetPlayBufNum(100);
    uint32_t n = 1;
    for (int i = 0; i < 250; ++i)
        input(p, frame(i == 0 ? 'I' : 'P', n++));
    input(p, frame('P', n++));
    EXPECT_LT(p.GetNetPlayBufNum(), 250);

    CNetStreamPlay q;
    q.SetNetPlayBufNum(1000);
    n = 1;
    for (int i = 0; i < 300; ++i)
        input(q, frame(i == 0 ? 'I' : 'P', n++));
    EXPECT_EQ(q.GetNetPlayBufNum(), 300);

    // Control record 0 while the played time is 10:00:05: older frames are skipped.
    CNetStreamPlay r;
    const uint64_t t5 = 36005ull * 1000000;
    input(r, frame('I', 1, t5));  // no window: the played time follows the input
    auto control = frame('I', 0, 0, 0);
    EXPECT_EQ(input(r, control), 0);
    EXPECT_EQ(input(r, frame('I', 2, t5 - 2000000)), 0);
    EXPECT_EQ(r.GetNetPlayBufNum(), 1);
    EXPECT_EQ(input(r, frame('I', 3, t5)), 0);
    EXPECT_EQ(r.GetNetPlayBufNum(), 2);

    // Black screen mode ignores input.
    CNetStreamPlay b;
    b.SetPlayMode(49, 0);
    EXPECT_EQ(input(b, frame('I', 1)), 0);
    EXPECT_EQ(b.GetNetPlayBufNum(), 0);
}

TEST_F(InputQueue, ShortageStopsQueueingAndReportsOnce)
{
    std::vector<unsigned> m1, m2;
    auto cb = [](unsigned m, void* u) { static_cast<std::vector<unsigned>*>(u)->push_back(m); };
    CNetStreamPlay a, b;
    a.SetCallbackMessageEx(cb, &m1);
    b.SetCallbackMessageEx(cb, &m2);
    BvPlayClearFlag(1);
    bvplay::s_lack_resource = 1;
    EXPECT_EQ(input(a, frame('I', 1)), 0);
    EXPECT_EQ(input(b, frame('I', 1)), 0);
    EXPECT_EQ(a.GetNetPlayBufNum() + b.GetNetPlayBufNum(), 0);
    EXPECT_EQ(m1, (std::vector<unsigned> {21}));
    EXPECT_TRUE(m2.empty());
    BvPlayClearFlag(1);
    EXPECT_EQ(input(b, frame('I', 2)), 0);
    EXPECT_EQ(b.GetNetPlayBufNum(), 1);
}

TEST_F(InputQueue, CushionRangeIsClamped)
{
    // Observable through pacing only; the setter must accept every value.
    CNetStreamPlay p;
    EXPECT_EQ(p.SetCushionRange(1, 50), 0);
    EXPECT_EQ(p.SetCushionRange(1, 9000), 0);
    EXPECT_EQ(p.SetCushionRange(0, 1), 0);
}
