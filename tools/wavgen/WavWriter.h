#pragma once
// Writing of RIFF/WAVE files with 16-bit PCM, and the alarm tone the client plays.
#include <cstdint>
#include <string>
#include <vector>

namespace wavgen {

// The complete file: RIFF head, "fmt " chunk (PCM, 1 channel, 16 bits) and "data" chunk.
std::vector<uint8_t> encodePcm16Mono(uint32_t sampleRate, const std::vector<int16_t> &samples);
bool writePcm16Mono(const std::string &path, uint32_t sampleRate, const std::vector<int16_t> &samples);

// Two alternating sine tones of `segmentMs` each for `durationMs`, with 5 ms fades at every
// change so the tone switches without clicks.
std::vector<int16_t> twoToneAlarm(uint32_t sampleRate, uint32_t durationMs, double freqA, double freqB,
                                  uint32_t segmentMs);

}  // namespace wavgen
