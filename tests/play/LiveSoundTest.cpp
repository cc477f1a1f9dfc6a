// The simulator's live stream with sound (--audio): the frames the network library receives go
// straight into a play instance with sound open, as the live view hands them; the audio PCM
// callback receives the simulator's 1 kHz tone. A fish-eye channel (--fisheye) marks its video frames.
#include "AudioFixture.h"
#include "BvPlay/BvPlay.h"
#include "net/SimConnection.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace audiotest;

namespace livesound_test {

struct Live
{
    BVPLAY_HANDLE play = nullptr;
    std::atomic<int> audioFrames {0};
    static void onData(unsigned char* data, uint32_t len, void* user)
    {
        auto* self = static_cast<Live*>(user);
        if (len >= BV_FRAME_HEAD_SIZE && reinterpret_cast<const __BV_FRAME_S__*>(data)->type == BV_FRAME_TYPE_A)
            ++self->audioFrames;
        BvPlayInputNetFrame(self->play, reinterpret_cast<const __BV_FRAME_S__*>(data), int(len));
    }
    static void onStatus(int, void*) {}
};

class LiveSound : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    static void TearDownTestSuite()
    {
        BvPlayDeinitPlayLib();
        BvNetRelease();
    }
};

}  // namespace livesound_test
using namespace livesound_test;

TEST_F(LiveSound, SimulatorToneReachesTheSoundOutput)
{
    struct Case { const char* coding; double minSnrDb; };
    for (const Case c : {Case {"g726-32", 30.0}, Case {"g711a", 38.0}, Case {"g711u", 38.0}}) {
        bvtest::SimConnection dev;
        ASSERT_TRUE(dev.start({"--channels", "1", "--audio", c.coding})) << c.coding;
        ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess)) << c.coding;

        PcmSink sink;
        const ManyCallbacksParam cbs = pcmCallbacks(sink);
        Live live;
        live.play = BvPlayCreatePlayInstance(6);
        BvPlayRegisterManyCallbacks(live.play, &cbs);
        BvPlayStartPlay(live.play);
        ASSERT_EQ(BvPlayOpenSound(live.play), 0);

        BvNetPreviewParam p;
        std::memset(&p, 0, sizeof p);
        p.channel = 0;
        p.autoReconnect = 1;
        p.dataCallback = &Live::onData;
        p.statusCallback = &Live::onStatus;
        p.userData = &live;
        BvNetHandle pv = BvNetStartPreviewV1(dev.conn.h, &p);
        ASSERT_NE(pv, nullptr);
        // Two seconds of sound.
        EXPECT_TRUE(bvtest::waitUntil([&] { return sink.count() >= 16000; }, 20000)) << c.coding;
        BvNetStopPreview(dev.conn.h, &pv);
        BvPlayStopPlay(live.play);
        BvPlayDestroyPlayInstance(live.play);
        EXPECT_GE(live.audioFrames.load(), 16) << c.coding;
        std::lock_guard<std::mutex> lock(sink.m);
        EXPECT_GT(toneSnrDb(sink.samples), c.minSnrDb) << c.coding;
    }
}

namespace livesound_test {
// Frames of one live channel: how many video frames, how many of them marked fish-eye, and the
// play instance's messages 34 (fish-eye picture) and 35 (normal picture).
struct FishLive
{
    BVPLAY_HANDLE play = nullptr;
    std::atomic<int> video {0}, marked {0}, fishMessages {0}, normalMessages {0};
    static void onData(unsigned char* data, uint32_t len, void* user)
    {
        auto* self = static_cast<FishLive*>(user);
        const auto* f = reinterpret_cast<const __BV_FRAME_S__*>(data);
        if (len >= BV_FRAME_HEAD_SIZE && (f->type == BV_FRAME_TYPE_I || f->type == BV_FRAME_TYPE_P)) {
            ++self->video;
            if (f->extra & BV_FRAME_EXTRA_FISHEYE)
                ++self->marked;
        }
        if (self->play)
            BvPlayInputNetFrame(self->play, f, int(len));
    }
    static void onStatus(int, void*) {}
    static void onMessage(unsigned code, void* user)
    {
        auto* self = static_cast<FishLive*>(user);
        if (code == 34)
            ++self->fishMessages;
        else if (code == 35)
            ++self->normalMessages;
    }
};
}  // namespace livesound_test

TEST_F(LiveSound, FisheyeChannelsMarkTheirFrames)
{
    bvtest::SimConnection dev;
    ASSERT_TRUE(dev.start({"--channels", "2", "--fisheye", "1"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    FishLive lives[2];
    BvNetHandle pv[2] = {};
    for (int ch = 0; ch < 2; ++ch) {
        lives[ch].play = BvPlayCreatePlayInstance(6);
        BvPlaySetCallbackMessageEx(lives[ch].play, &FishLive::onMessage, &lives[ch]);
        BvPlayStartPlay(lives[ch].play);
        BvNetPreviewParam p;
        std::memset(&p, 0, sizeof p);
        p.channel = ch;
        p.dataCallback = &FishLive::onData;
        p.statusCallback = &FishLive::onStatus;
        p.userData = &lives[ch];
        pv[ch] = BvNetStartPreviewV1(dev.conn.h, &p);
        ASSERT_NE(pv[ch], nullptr);
    }
    EXPECT_TRUE(bvtest::waitUntil([&] { return lives[0].video >= 10 && lives[1].video >= 10; }, 20000));
    for (int ch = 0; ch < 2; ++ch) {
        BvNetStopPreview(dev.conn.h, &pv[ch]);
        BvPlayStopPlay(lives[ch].play);
        BvPlayDestroyPlayInstance(lives[ch].play);
    }
    EXPECT_EQ(lives[0].marked.load(), lives[0].video.load());  // channel 1 is a fish-eye camera
    EXPECT_EQ(lives[1].marked.load(), 0);
    EXPECT_EQ(lives[1].fishMessages.load(), 0);
    // A recorder says so per channel, in its channel reports, not in its login reply.
    BvNetLoginReplyInfo info;
    ASSERT_EQ(1, BvNetGetDevInfo(dev.conn.h, &info, sizeof info));
    EXPECT_EQ(0, reinterpret_cast<const uint8_t*>(&info)[0x1A4]);
}

// A fish-eye camera says so in its login reply ("isFishEye" of its "FishEye" object).
TEST_F(LiveSound, FisheyeCameraSaysSoInItsLoginReply)
{
    bvtest::SimConnection dev;
    ASSERT_TRUE(dev.start({"--channels", "1", "--device-kind", "4", "--fisheye", "1"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    BvNetLoginReplyInfo info;
    ASSERT_EQ(1, BvNetGetDevInfo(dev.conn.h, &info, sizeof info));
    EXPECT_EQ(1, reinterpret_cast<const uint8_t*>(&info)[0x1A4]);
}
