#pragma once
// The picture size from the sequence parameter set in Annex B data (H.264 and H.265). The
// data is only read: the emulation-prevention bytes are removed from a copy.
#include <cstddef>
#include <cstdint>

namespace bvonvif {

enum { SpsCodecH264 = 0, SpsCodecH265 = 1 };

// 0 and the size when an SPS was found and read; -1 otherwise. For H.265 without an SPS in
// the data the answer is 0 when `width` already holds a size. Other codecs answer 0.
int ParseStreamInfo(const uint8_t* data, size_t length, int* width, int* height, int codec);

}  // namespace bvonvif
