/*
 * Synthesises an alarm tone as 16-bit samples and serialises samples into a WAVE image in memory,
 * which is then written to disk in one go. The header is built byte by byte through the put
 * helpers, so the result does not depend on the byte order of the machine.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace wavgen {

namespace {

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

void put16(std::vector<uint8_t> &out, uint16_t v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

void putTag(std::vector<uint8_t> &out, const char *tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> encodePcm16Mono(uint32_t sampleRate, const std::vector<int16_t> &samples)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte head: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk head make 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);              // PCM
    put16(out, 1);              // mono
    put32(out, sampleRate);
    put32(out, sampleRate * 2); // byte rate
    put16(out, 2);              // block align
    put16(out, 16);             // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (int16_t s : samples)
        put16(out, uint16_t(s));
    return out;
}

bool writePcm16Mono(const std::string &path, uint32_t sampleRate, const std::vector<int16_t> &samples)
{
    const std::vector<uint8_t> bytes = encodePcm16Mono(sampleRate, samples);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f.flush());
}

std::vector<int16_t> twoToneAlarm(uint32_t sampleRate, uint32_t durationMs, double freqA, double freqB,
                                  uint32_t segmentMs)
{
    const double pi = 3.14159265358979323846;
    const size_t total = size_t(sampleRate) * durationMs / 1000;
    // At least one sample, since the loop divides by this length.
    const size_t segment = std::max<size_t>(1, size_t(sampleRate) * segmentMs / 1000);
    // Capped at half a segment so that the two fades never overlap.
    const size_t fade = std::min(segment / 2, size_t(sampleRate) * 5 / 1000);
    std::vector<int16_t> out(total);
    double phase = 0.0;
    for (size_t i = 0; i < total; ++i) {
        const size_t seg = i / segment;
        const size_t pos = i % segment;
        const double f = (seg % 2 == 0) ? freqA : freqB;
        // The phase runs on across segments instead of restarting, so a frequency change causes no
        // jump in the wave.
        phase += 2.0 * pi * f / sampleRate;
        if (phase > 2.0 * pi)
            phase -= 2.0 * pi;
        double gain = 0.6;
        // At 16000 Hz with 125 ms segments, segment is 2000 and fade is 80: the gain climbs from 0
        // at pos 0, starts down at pos 1920 with 79/80, and is 0 again at pos 1999.
        if (fade > 0 && pos < fade)
            gain *= double(pos) / fade;
        else if (fade > 0 && segment - pos <= fade)
            gain *= double(segment - pos - 1) / fade;
        out[i] = int16_t(std::lround(std::sin(phase) * gain * 32767.0));
    }
    return out;
}

}  // namespace wavgen
