#pragma once

#include <cstdint>

namespace bvrender {

// Scales ARGB rows across only (the rows already match the size shown) with libyuv's own column
// filter: the same pixels as libyuv::ARGBScale with kFilterBilinear on rows of equal height, without
// the row buffer ARGBScale allocates on every call (with the decoders' many small blocks about,
// that allocation merged the thread's free blocks each time: a sixth of a popup cell's drawing).
void scaleArgbAcross(const uint8_t* src, int srcStride, int srcWidth, int rows, uint8_t* dst, int dstStride,
                     int dstWidth);

}  // namespace bvrender
