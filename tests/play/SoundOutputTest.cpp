// Sound of stream instances without a sound device: ffmpeg-coded tones go through the input
// queue and the decode step into the audio PCM callback; the output's buffering, refusals and
// volume rules on the output object itself.
#include "AudioFixture.h"
#include "BvPlay/Audio/AppleAudioPlay.h"
#include "BvPlay/BvPlay.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace soundoutput_test {

// No device at all for these tests: the output cannot open one.
struct NoDevice
{
    NoDevice() { qputenv("BV_AUDIO_DEVICE", "no-such-device"); }
    ~NoDevice() { qunsetenv("BV_AUDIO_DEVICE"); }
};

class SoundOutput : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvPlayInitPlayLib(4, 0, nullptr); }
    NoDevice noDevice;
};

struct CodecCase
{
    const char* name;
    uint8_t codec;
    QStringList ffmpegArgs;
    size_t blockData;
    bool headers;
    double minSnrDb;
};

}  // namespace soundoutput_test
using namespace soundoutput_test;

TEST_F(SoundOutput, EachCodecDecodesToTheTone)
{
    const CodecCase cases[] = {
        {"A-law", 1, {"-f", "alaw"}, 320, false, 38.0},
        {"mu-law", 2, {"-f", "mulaw"}, 480, true, 40.0},
        {"G.726 16k", 36, {"-c:a", "g726", "-b:a", "16k", "-f", "g726"}, 120, true, 15.0},
        {"G.726 24k", 37, {"-c:a", "g726", "-b:a", "24k", "-f", "g726"}, 180, true, 22.0},
        {"G.726 32k", 38, {"-c:a", "g726", "-b:a", "32k", "-f", "g726"}, 240, true, 30.0},
        // ffmpeg's 40 kbit/s coder and spandsp's decode each other's streams with a gain error
        // (each decodes its own at over 35 dB): the tone is there, the bound is lower.
        {"G.726 40k", 39, {"-c:a", "g726", "-b:a", "40k", "-f", "g726"}, 300, false, 10.0},
    };
    for (const CodecCase& c : cases) {
        const QByteArray coded = toneCoded(c.ffmpegArgs);
        ASSERT_FALSE(coded.isEmpty()) << c.name;
        const auto frames = audioFrames(c.codec, coded, c.blockData, c.headers);
        ASSERT_GE(frames.size(), 5u) << c.name;

        PcmSink sink;
        const ManyCallbacksParam cbs = pcmCallbacks(sink);
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(6);
        ASSERT_NE(h, nullptr);
        BvPlayRegisterManyCallbacks(h, &cbs);
        BvPlayStartPlay(h);
        EXPECT_EQ(BvPlayOpenSound(h), 0);
        for (const auto& f : frames)
            EXPECT_EQ(BvPlayInputNetFrame(h, reinterpret_cast<const __BV_FRAME_S__*>(f.data()), int(f.size())), 0);
        // Every block is 60 ms (480 samples) but the 320-byte A-law ones.
        const size_t perBlock = c.codec <= 2 ? c.blockData : 480;
        const size_t expected = frames.size() * 2 * perBlock;
        EXPECT_TRUE(bvtest::waitUntil([&] { return sink.count() >= expected * 9 / 10; }, 10000)) << c.name;
        BvPlayStopPlay(h);
        BvPlayDestroyPlayInstance(h);
        std::lock_guard<std::mutex> lock(sink.m);
        EXPECT_GT(toneSnrDb(sink.samples), c.minSnrDb) << c.name;
    }
}

TEST_F(SoundOutput, NothingPlaysBeforeTheFirstBufferAndBadBlocksAreRefused)
{
    const QByteArray coded = toneCoded({"-f", "alaw"});
    const auto frames = audioFrames(1, coded, 320, false, 1);  // 320 bytes: 640 bytes of PCM
    AppleAudioPlay out;
    PcmSink sink;
    const ManyCallbacksParam cbs = pcmCallbacks(sink);
    out.SetCallbacks(cbs);
    out.Start();
    auto feed = [&](const std::vector<uint8_t>& f) {
        return out.Feed(reinterpret_cast<const __BV_FRAME_S__*>(f.data()), f.size());
    };
    EXPECT_EQ(feed(frames[0]), 0);
    EXPECT_EQ(feed(frames[1]), 0);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(feed(frames[2]), 0);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0], 1920u);

    // A payload that is no whole number of blocks, and a block size of 0.
    std::vector<uint8_t> ragged = frames[3];
    reinterpret_cast<__BV_FRAME_S__*>(ragged.data())->extra = 300;
    EXPECT_EQ(feed(ragged), -1);
    std::vector<uint8_t> zero = frames[3];
    reinterpret_cast<__BV_FRAME_S__*>(zero.data())->extra = 0;
    EXPECT_EQ(feed(zero), -1);
    EXPECT_EQ(sink.calls.size(), 1u);

    // A change of codec empties the buffer and waits for 1920 bytes again: G.726 at 32 kbit/s
    // gives 960 bytes per 240-byte block.
    const auto g726 = audioFrames(38, toneCoded({"-c:a", "g726", "-b:a", "32k", "-f", "g726"}), 240, true, 1);
    EXPECT_EQ(feed(g726[0]), 0);
    EXPECT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(feed(g726[1]), 0);
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(sink.calls[1], 1920u);

    // AAC is never played.
    std::vector<uint8_t> aac = frames[4];
    reinterpret_cast<__BV_FRAME_S__*>(aac.data())->codec = 10;
    EXPECT_EQ(feed(aac), -1);
    EXPECT_EQ(feed(aac), -1);
}

TEST_F(SoundOutput, PcmCallbackAnswersAndPiecesToTheDevice)
{
    const auto frames = audioFrames(1, toneCoded({"-f", "alaw"}), 480, false, 2);  // 1920 bytes each
    struct Case { int answer; int result; };
    for (const Case c : {Case {0, 0}, Case {1, 0}, Case {7, -1}}) {
        AppleAudioPlay out;
        PcmSink sink;
        sink.answer = c.answer;
        const ManyCallbacksParam cbs = pcmCallbacks(sink);
        out.SetCallbacks(cbs);
        out.Start();
        EXPECT_EQ(out.Feed(reinterpret_cast<const __BV_FRAME_S__*>(frames[0].data()), frames[0].size()), c.result)
            << c.answer;
        // Playing as well meets no device here: PlayPcm fails, nothing blocks.
        EXPECT_EQ(out.deviceOpen(), false);
    }
    AppleAudioPlay out;
    EXPECT_EQ(out.OpenDevice(), -1);
    const char piece[960] = {};
    EXPECT_EQ(out.PlayPcm(piece, 960), -1);
}

TEST_F(SoundOutput, VolumeAndMuteWithoutADevice)
{
    AppleAudioPlay out;
    EXPECT_EQ(out.GetVolume(), 50);
    EXPECT_EQ(out.SetVolume(-5), 0);
    EXPECT_EQ(out.GetVolume(), -5);
    EXPECT_EQ(out.SetMute(true), 0);
    EXPECT_EQ(out.GetMute(), 1);
    EXPECT_EQ(out.deviceVolume(), -1.0);  // kept until a device opens

    // The instance keeps them before its output exists, and closing sound resets them.
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
    EXPECT_EQ(BvPlaySetPlayVolume_s(h, 80), 0);
    EXPECT_EQ(BvPlaySetMute_s(h, 1), 0);
    EXPECT_EQ(BvPlayGetPlayVolume_s(h), 80);
    EXPECT_EQ(BvPlayGetMute_s(h), 1);
    BvPlayOpenSound(h);
    BvPlayCloseSound(h);
    EXPECT_EQ(BvPlayGetPlayVolume_s(h), 50);
    EXPECT_EQ(BvPlayGetMute_s(h), 0);
    BvPlayDestroyPlayInstance(h);
}
