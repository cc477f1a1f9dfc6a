#include "ArgbAcross.h"

#include <libyuv.h>
#include <libyuv/cpu_id.h>
#include <libyuv/scale_row.h>

namespace bvrender {

void scaleArgbAcross(const uint8_t* src, int srcStride, int srcWidth, int rows, uint8_t* dst, int dstStride,
                     int dstWidth)
{
    if (srcWidth <= 0 || dstWidth <= 0 || rows <= 0)
        return;
    // Wider, very wide, or not scaled at all: libyuv's other roads.
    if (dstWidth >= srcWidth || srcWidth >= 32768) {
        libyuv::ARGBScale(src, srcStride, srcWidth, rows, dst, dstStride, dstWidth, rows, libyuv::kFilterBilinear);
        return;
    }
    // libyuv's step and start for a bilinear filter scaling down: 16.16 fixed point, the first
    // sample half a step in, less half a pixel so that the filter is centred.
    const int dx = static_cast<int>((static_cast<int64_t>(srcWidth) << 16) / dstWidth);
    int x = (dx >> 1) - 32768;
    // The leftmost source pixel used, aligned down to four, as libyuv clips the row.
    const int xl = (x >> 16) & ~3;
    src += static_cast<ptrdiff_t>(xl) * 4;
    x -= xl << 16;
    void (*cols)(uint8_t*, const uint8_t*, int, int, int) = libyuv::ScaleARGBFilterCols_C;
#if defined(HAS_SCALEARGBFILTERCOLS_SSSE3)
    if (libyuv::TestCpuFlag(libyuv::kCpuHasSSSE3))
        cols = libyuv::ScaleARGBFilterCols_SSSE3;
#endif
    for (int j = 0; j < rows; ++j)
        cols(dst + static_cast<ptrdiff_t>(j) * dstStride, src + static_cast<ptrdiff_t>(j) * srcStride, dstWidth, x, dx);
}

}  // namespace bvrender
