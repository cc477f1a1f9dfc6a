// Two-way talk without a microphone: PCM supplied by the application is encoded into talk
// frames (head, block layout, numbering), levels are reported, and ffmpeg decodes the frames
// back to the tone.
#include "AudioFixture.h"
#include "BvPlay/BvPlay.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace audiotest;

namespace talk_test {

class Talk : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvPlayInitPlayLib(4, 0, nullptr); }
    void SetUp() override
    {
        h = BvPlayCreatePlayInstance(3);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(BvPlayRegisterSetDualCallback(h, &TalkSink::onSend, &sent), 0);
        ASSERT_EQ(BvPlayRegisterSetAudioDbCallback(h, &TalkSink::onLevel, &sent), 0);
    }
    void TearDown() override
    {
        BvPlayStopDualTalk(h);
        BvPlayDestroyPlayInstance(h);
    }
    int start(int codec)
    {
        AudioTalkConfig_Ex cfg {};
        cfg.sampleRate = kRate;
        cfg.bitsPerSample = 16;
        cfg.codec = codec;
        cfg.externalSource = 1;
        return BvPlayStartDualTalk_V1(h, &cfg);
    }
    void supply(const QByteArray& pcm)
    {
        // In pieces of a talk block, as a capture would hand them.
        for (int off = 0; off < pcm.size(); off += 960) {
            const QByteArray piece = pcm.mid(off, 960);
            ASSERT_EQ(BvPlaySendDualTalkData(h, piece.constData(), piece.size()), 0);
        }
    }

    BVPLAY_HANDLE h = nullptr;
    TalkSink sent;
};

// The coded bytes of talk frames, block headers taken off.
QByteArray codesOf(const std::vector<std::vector<uint8_t>>& frames)
{
    QByteArray out;
    for (const auto& f : frames) {
        size_t off = BV_FRAME_HEAD_SIZE;
        while (off + 4 <= f.size()) {
            uint16_t words = 0;
            std::memcpy(&words, f.data() + off + 2, 2);
            out.append(reinterpret_cast<const char*>(f.data() + off + 4), words * 2);
            off += 4 + size_t(words) * 2;
        }
    }
    return out;
}

}  // namespace talk_test
using namespace talk_test;

TEST_F(Talk, G726FramesCarryTwoBlocksAndDecodeToTheTone)
{
    ASSERT_EQ(start(38), 0);
    const QByteArray pcm = toneCoded({"-f", "s16le"});
    supply(pcm);
    ASSERT_TRUE(bvtest::waitUntil([&] { return sent.count() >= size_t(pcm.size()) / 1920; }));
    std::lock_guard<std::mutex> lock(sent.m);
    ASSERT_EQ(sent.frames.size(), size_t(pcm.size()) / 1920);
    for (size_t i = 0; i < sent.frames.size(); ++i) {
        const auto* head = reinterpret_cast<const __BV_FRAME_S__*>(sent.frames[i].data());
        ASSERT_EQ(sent.frames[i].size(), BV_FRAME_HEAD_SIZE + 488u);
        EXPECT_EQ(head->magic, BV_FRAME_MAGIC);
        EXPECT_EQ(head->type, 'A');
        EXPECT_EQ(head->codec, 38);
        EXPECT_EQ(head->frameNo, i + 1);
        EXPECT_EQ(head->length, 488u);
        EXPECT_EQ(head->extra, 244);
        EXPECT_EQ(head->sampleRate, uint32_t(kRate));
        EXPECT_EQ(head->frameRate, 1);
        EXPECT_EQ(head->reserved, 16);
        EXPECT_EQ(head->time % 1000, 0u);
        EXPECT_EQ(head->time, head->timestamp);
    }
    const auto decoded = decodeWithFfmpeg({"-f", "g726", "-code_size", "4"}, codesOf(sent.frames));
    EXPECT_GT(toneSnrDb(decoded), 30.0);
}

TEST_F(Talk, MuLawIsSentAsALaw)
{
    ASSERT_EQ(start(2), 0);
    supply(toneCoded({"-f", "s16le"}, 0.48));
    ASSERT_TRUE(bvtest::waitUntil([&] { return sent.count() >= 2; }));
    std::lock_guard<std::mutex> lock(sent.m);
    for (const auto& f : sent.frames) {
        const auto* head = reinterpret_cast<const __BV_FRAME_S__*>(f.data());
        EXPECT_EQ(head->codec, 1);
        EXPECT_EQ(head->length, 968u);
        EXPECT_EQ(head->extra, 484);
    }
    EXPECT_GT(toneSnrDb(decodeWithFfmpeg({"-f", "alaw"}, codesOf(sent.frames))), 35.0);
}

TEST_F(Talk, AacIsRefusedAndPcmNeedsAnExternalSource)
{
    EXPECT_EQ(start(10), -4);
    // Without the external source the application's PCM is refused.
    AudioTalkConfig_Ex cfg {};
    cfg.sampleRate = kRate;
    cfg.bitsPerSample = 16;
    cfg.codec = 1;
    qputenv("BV_AUDIO_DEVICE", "no-such-device");
    EXPECT_EQ(BvPlayStartDualTalk_V1(h, &cfg), -1);  // no microphone: the start fails
    qunsetenv("BV_AUDIO_DEVICE");
    const char pcm[1920] = {};
    EXPECT_EQ(BvPlaySendDualTalkData(h, pcm, sizeof pcm), -1);
    EXPECT_EQ(BvPlaySendDualTalkData(h, nullptr, 1920), -1);
}

TEST_F(Talk, LevelsOfKnownSignals)
{
    ASSERT_EQ(start(1), 0);
    // Alternating +a, -a has a mean absolute amplitude of a; each case is exactly one frame.
    struct Case { int amplitude; int level; };
    const Case cases[] = {{32767, 93}, {100, 41}, {1000, 62}, {0, 0}, {1, 0}};
    for (const Case& c : cases) {
        std::vector<int16_t> s(960);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = int16_t(i % 2 ? -c.amplitude : c.amplitude);
        supply(QByteArray(reinterpret_cast<const char*>(s.data()), int(s.size() * 2)));
    }
    ASSERT_TRUE(bvtest::waitUntil([&] { return sent.count() >= 5; }));
    std::lock_guard<std::mutex> lock(sent.m);
    ASSERT_EQ(sent.levels.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(sent.levels[i], cases[i].level) << cases[i].amplitude;
    EXPECT_EQ(sent.frames.size(), 5u);  // 1920 bytes make exactly one frame
}
