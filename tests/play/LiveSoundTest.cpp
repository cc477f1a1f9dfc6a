// The simulator's live stream with sound (--audio): the frames the network library receives go
// straight into a play instance with sound open, as the live view hands them; the audio PCM
// callback receives the simulator's 1 kHz tone.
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
