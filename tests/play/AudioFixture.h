#pragma once
// Sound for the play tests: tones coded by the ffmpeg command line, audio frame records cut
// from them, and how close decoded PCM is to the tone.
#include "BvPlay/BvPlayTypes.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace audiotest {

constexpr int kRate = 8000;

// ffmpeg with the arguments; the bytes it wrote to stdout (empty on failure).
inline QByteArray runFfmpeg(const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList {"-hide_banner", "-loglevel", "error", "-y"} + args);
    if (!p.waitForStarted(10000))
        return {};
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// A 1 kHz tone (amplitude 0.5 of full scale) of the given length, coded by ffmpeg:
// outArgs are the coding options, e.g. {"-f", "alaw"}.
inline QByteArray toneCoded(const QStringList& outArgs, double seconds = 1.0, int freq = 1000)
{
    return runFfmpeg(QStringList {"-f", "lavfi", "-i",
                                  QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                                      .arg(freq)
                                      .arg(kRate)
                                      .arg(seconds),
                                  "-ac", "1", "-ar", QString::number(kRate)} +
                     outArgs + QStringList {"-"});
}

// Decodes coded bytes with ffmpeg (inArgs e.g. {"-f", "alaw"}) into 16-bit samples.
inline std::vector<int16_t> decodeWithFfmpeg(const QStringList& inArgs, const QByteArray& coded)
{
    const QByteArray pcm = runFfmpeg(inArgs + QStringList {"-ar", QString::number(kRate), "-ac", "1", "-i", "-",
                                                           "-f", "s16le", "-ar", QString::number(kRate), "-"},
                                     coded);
    std::vector<int16_t> out(size_t(pcm.size()) / 2);
    std::memcpy(out.data(), pcm.constData(), out.size() * 2);
    return out;
}

inline std::vector<int16_t> samplesOf(const uint8_t* data, size_t bytes)
{
    std::vector<int16_t> out(bytes / 2);
    std::memcpy(out.data(), data, out.size() * 2);
    return out;
}

// Signal-to-noise ratio in dB of the samples against the best-fitting sine of freq.
inline double toneSnrDb(const std::vector<int16_t>& s, size_t skip = 480, double freq = 1000.0)
{
    if (s.size() <= skip + 800)
        return -100.0;
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    const size_t n = s.size() - skip;
    for (size_t i = 0; i < n; ++i) {
        const double ph = 2 * M_PI * freq * double(i) / kRate;
        const double si = std::sin(ph), co = std::cos(ph), x = s[skip + i];
        ss += si * si;
        cc += co * co;
        sc += si * co;
        xs += x * si;
        xc += x * co;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    double sig = 0, noise = 0;
    for (size_t i = 0; i < n; ++i) {
        const double ph = 2 * M_PI * freq * double(i) / kRate;
        const double fit = a * std::sin(ph) + b * std::cos(ph);
        sig += fit * fit;
        const double e = s[skip + i] - fit;
        noise += e * e;
    }
    return noise <= 0 ? 200.0 : 10 * std::log10(sig / noise);
}

// Audio frame records of `blocks` blocks each, cut from coded bytes; with headers each block
// is 00 01 <count> followed by blockData bytes.
inline std::vector<std::vector<uint8_t>> audioFrames(uint8_t codec, const QByteArray& coded, size_t blockData,
                                                     bool headers, size_t blocks = 2)
{
    std::vector<std::vector<uint8_t>> frames;
    const size_t blockSize = blockData + (headers ? 4 : 0);
    const size_t perFrame = blockData * blocks;
    uint32_t no = 0;
    for (size_t off = 0; off + perFrame <= size_t(coded.size()); off += perFrame) {
        std::vector<uint8_t> f(BV_FRAME_HEAD_SIZE + blockSize * blocks, 0);
        __BV_FRAME_S__ h {};
        h.magic = BV_FRAME_MAGIC;
        h.type = BV_FRAME_TYPE_A;
        h.codec = codec;
        h.frameNo = ++no;
        h.length = uint32_t(blockSize * blocks);
        h.time = 1700000000000000ull + uint64_t(no) * 1000ull * 60 * blocks;
        h.timestamp = h.time;
        h.sampleRate = kRate;
        h.frameRate = 1;
        h.reserved = 16;
        h.extra = uint16_t(blockSize);
        std::memcpy(f.data(), &h, sizeof h);
        uint8_t* p = f.data() + BV_FRAME_HEAD_SIZE;
        for (size_t b = 0; b < blocks; ++b) {
            if (headers) {
                p[0] = 0x00;
                p[1] = 0x01;
                const uint16_t words = uint16_t(blockSize / 2 - 2);
                std::memcpy(p + 2, &words, 2);
                p += 4;
            }
            std::memcpy(p, coded.constData() + off + b * blockData, blockData);
            p += blockData;
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

// The PCM an audio PCM callback received.
struct PcmSink
{
    std::mutex m;
    std::vector<int16_t> samples;
    std::vector<size_t> calls;  // bytes per call
    int answer = 0;             // 0 taken, 1 play as well
    static int onPcm(const void* record, void* user)
    {
        auto* s = static_cast<PcmSink*>(user);
        std::lock_guard<std::mutex> lock(s->m);
        const auto* r = static_cast<const uint8_t*>(record);
        int32_t len = 0;
        std::memcpy(&len, r + 44, 4);
        const std::vector<int16_t> got = samplesOf(r + 48, size_t(len));
        s->samples.insert(s->samples.end(), got.begin(), got.end());
        s->calls.push_back(size_t(len));
        return s->answer;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(m);
        return samples.size();
    }
};

// A PCM sink as the audio PCM callback of a callbacks block.
inline ManyCallbacksParam pcmCallbacks(PcmSink& sink)
{
    ManyCallbacksParam cbs {};
    cbs.user = &sink;
    cbs.audioPcm = reinterpret_cast<void*>(&PcmSink::onPcm);
    return cbs;
}

// What a talk instance sent and the levels it reported.
struct TalkSink
{
    std::mutex m;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int> levels;
    static int onSend(int length, const char* frame, void* user)
    {
        auto* s = static_cast<TalkSink*>(user);
        std::lock_guard<std::mutex> lock(s->m);
        s->frames.emplace_back(frame, frame + length);
        return 0;
    }
    static void onLevel(int level, int, void* user)
    {
        auto* s = static_cast<TalkSink*>(user);
        std::lock_guard<std::mutex> lock(s->m);
        s->levels.push_back(level);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(m);
        return frames.size();
    }
};

}  // namespace audiotest
