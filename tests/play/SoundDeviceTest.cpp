// Sound on a device of the test's own: an ALSA "file" device defined in a temporary HOME plays
// into a file and captures from one. A tone played by a stream instance lands in the file and
// follows the volume; a tone file captured by the talk instance becomes talk frames.
#include "AudioFixture.h"
#include "BvPlay/BvPlay.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace audiotest;

namespace sounddevice_test {

class SoundDevice : public ::testing::Test
{
protected:
    // Set before anything in this process asks ALSA for its configuration.
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        const QString dir = home->path();
        QFile rc(dir + "/.asoundrc");
        rc.open(QIODevice::WriteOnly);
        rc.write(QStringLiteral("pcm.bvtest {\n"
                                "  type file\n"
                                "  slave.pcm \"null\"\n"
                                "  file \"%1/out.raw\"\n"
                                "  infile \"%1/in.raw\"\n"
                                "  format \"raw\"\n"
                                "  hint { show on description \"test sound device\" }\n"
                                "}\n")
                     .arg(dir)
                     .toUtf8());
        rc.close();
        // Five seconds of the tone for the microphone to capture.
        QFile in(dir + "/in.raw");
        in.open(QIODevice::WriteOnly);
        in.write(toneCoded({"-f", "s16le"}, 5.0));
        in.close();
        qputenv("HOME", dir.toUtf8());
        qputenv("BV_AUDIO_DEVICE", "bvtest");
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    static void TearDownTestSuite()
    {
        qunsetenv("BV_AUDIO_DEVICE");
        delete home;
        home = nullptr;
    }
    static QByteArray played() 
    {
        QFile f(home->path() + "/out.raw");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QTemporaryDir* home;
};
QTemporaryDir* SoundDevice::home = nullptr;

int peakOf(const std::vector<int16_t>& s, size_t from, size_t n)
{
    int peak = 0;
    for (size_t i = from; i < std::min(s.size(), from + n); ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

}  // namespace sounddevice_test
using namespace sounddevice_test;

TEST_F(SoundDevice, PlayedToneLandsInTheFileAndFollowsTheVolume)
{
    const auto frames = audioFrames(1, toneCoded({"-f", "alaw"}, 2.4), 480, false);  // 120 ms each
    ASSERT_EQ(frames.size(), 20u);
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(6);
    BvPlayStartPlay(h);
    ASSERT_EQ(BvPlayOpenSound(h), 0);
    ASSERT_EQ(BvPlaySetPlayVolume_s(h, 100), 0);
    auto due = std::chrono::steady_clock::now();
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i == 10) {
            EXPECT_EQ(BvPlaySetPlayVolume_s(h, 25), 0);
        }
        std::this_thread::sleep_until(due);
        due += std::chrono::milliseconds(120);
        ASSERT_EQ(BvPlayInputNetFrame(h, reinterpret_cast<const __BV_FRAME_S__*>(frames[i].data()),
                                      int(frames[i].size())),
                  0);
    }
    EXPECT_EQ(BvPlayGetPlayVolume_s(h), 25);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);

    const QByteArray bytes = played();
    // The test device takes sound faster than it plays: the output fills the time between
    // pieces with silence, which is taken out again here (the tone's own zeros come singly).
    const auto raw = samplesOf(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    std::vector<int16_t> s;
    for (size_t i = 0; i < raw.size();) {
        size_t j = i;
        while (j < raw.size() && raw[j] == 0)
            ++j;
        if (j - i < 8)
            s.insert(s.end(), raw.begin() + long(i), raw.begin() + long(j));
        if (j < raw.size())
            s.push_back(raw[j]);
        i = j + 1;
    }
    // Ten frames at full volume, then ten at a quarter (the volume applies to what is still
    // queued, so only the first half-second is sure to be loud).
    ASSERT_GT(s.size(), 9600u * 2 - 1920);
    const std::vector<int16_t> loud(s.begin(), s.begin() + 4800);
    EXPECT_GT(toneSnrDb(loud), 30.0);
    const int loudPeak = peakOf(s, 2000, 4000);
    const int quietPeak = peakOf(s, s.size() - 4000, 3000);
    EXPECT_GT(loudPeak, 3000);
    EXPECT_NEAR(double(quietPeak) / loudPeak, 0.25, 0.06);
}

TEST_F(SoundDevice, CapturedToneBecomesTalkFrames)
{
    TalkSink got;
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(3);
    ASSERT_EQ(BvPlayRegisterSetDualCallback(h, &TalkSink::onSend, &got), 0);
    ASSERT_EQ(BvPlayRegisterSetAudioDbCallback(h, &TalkSink::onLevel, &got), 0);
    AudioTalkConfig_Ex cfg {};
    cfg.sampleRate = kRate;
    cfg.bitsPerSample = 16;
    cfg.codec = 1;
    ASSERT_EQ(BvPlayStartDualTalk_V1(h, &cfg), 0);
    EXPECT_TRUE(bvtest::waitUntil([&] {
        std::lock_guard<std::mutex> lock(got.m);
        return got.frames.size() >= 10;
    }));
    BvPlayStopDualTalk(h);
    BvPlayDestroyPlayInstance(h);
    std::lock_guard<std::mutex> lock(got.m);
    ASSERT_GE(got.frames.size(), 10u);
    QByteArray codes;
    for (const auto& f : got.frames) {
        // Two blocks of 480 A-law bytes, each behind its 4-byte header.
        ASSERT_EQ(f.size(), BV_FRAME_HEAD_SIZE + 968u);
        codes.append(reinterpret_cast<const char*>(f.data()) + BV_FRAME_HEAD_SIZE + 4, 480);
        codes.append(reinterpret_cast<const char*>(f.data()) + BV_FRAME_HEAD_SIZE + 488, 480);
    }
    EXPECT_GT(toneSnrDb(decodeWithFfmpeg({"-f", "alaw"}, codes)), 30.0);
    // A sine of amplitude 4096 has a mean absolute value of about 2608: level 70.
    ASSERT_FALSE(got.levels.empty());
    EXPECT_NEAR(got.levels.back(), 70, 1);
}

TEST_F(SoundDevice, NoSuchDeviceFailsAtOnce)
{
    qputenv("BV_AUDIO_DEVICE", "no-such-device");
    const auto frames = audioFrames(1, toneCoded({"-f", "alaw"}, 1.2), 480, false);
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(6);
    BvPlayStartPlay(h);
    BvPlayOpenSound(h);
    for (const auto& f : frames)
        EXPECT_EQ(BvPlayInputNetFrame(h, reinterpret_cast<const __BV_FRAME_S__*>(f.data()), int(f.size())), 0);
    // Nothing waits for a device that is not there: the stop returns and the queue was taken.
    EXPECT_TRUE(bvtest::waitUntil([&] { return BvPlayGetNetPlayBufNum(h) == 0; }, 5000));
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    qputenv("BV_AUDIO_DEVICE", "bvtest");
}
