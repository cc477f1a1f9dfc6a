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
    // Not scaled, one pixel wide or very wide: libyuv's other roads.
    if (dstWidth == srcWidth || srcWidth < 2 || srcWidth >= 32768) {
        libyuv::ARGBScale(src, srcStride, srcWidth, rows, dst, dstStride, dstWidth, rows, libyuv::kFilterBilinear);
        return;
    }
    // libyuv's step and start for a bilinear filter, 16.16 fixed point: scaling down, the first
    // sample half a step in, less half a pixel so that the filter is centred; scaling up, the
    // first and the last pixel land on the first and the last pixel.
    int dx, x;
    if (dstWidth < srcWidth) {
        dx = static_cast<int>((static_cast<int64_t>(srcWidth) << 16) / dstWidth);
        x = (dx >> 1) - 32768;
    } else {
        dx = static_cast<int>(((static_cast<int64_t>(srcWidth) << 16) - 0x00010001) / (dstWidth - 1));
        x = 0;
    }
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
