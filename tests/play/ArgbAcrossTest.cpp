// The across-only ARGB scaling of the render view gives exactly what libyuv's ARGBScale gives.
#include "ArgbAcross.h"

#include <libyuv.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Case
{
    int srcWidth, dstWidth, rows, srcPad, dstPad;
};

TEST(ArgbAcross, SamePixelsAsLibyuvForEveryWidth)
{
    // Popup cells smaller and larger than the picture, odd widths, strides with padding, one
    // pixel, a factor of more than four (the first source pixel lies past four and the row is
    // clipped there), twice as wide, two pixels made nine.
    const Case cases[] = {{320, 236, 177, 0, 0}, {704, 480, 9, 12, 20}, {321, 237, 5, 4, 8}, {320, 319, 3, 0, 0},
                          {640, 1, 2, 0, 0},     {236, 320, 4, 0, 0},   {2000, 300, 3, 0, 4}, {7, 3, 2, 0, 0},
                          {100, 100, 2, 0, 0},  {320, 480, 7, 8, 0},   {352, 704, 2, 0, 4}, {2, 9, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcWidth << " -> " << c.dstWidth);
        const int srcStride = c.srcWidth * 4 + c.srcPad, dstStride = c.dstWidth * 4 + c.dstPad;
        std::vector<uint8_t> src(size_t(srcStride) * c.rows);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = uint8_t((i * 37 + i / 7) ^ (i >> 5));
        std::vector<uint8_t> ours(size_t(dstStride) * c.rows, 0xAB), theirs(ours);
        bvrender::scaleArgbAcross(src.data(), srcStride, c.srcWidth, c.rows, ours.data(), dstStride, c.dstWidth);
        libyuv::ARGBScale(src.data(), srcStride, c.srcWidth, c.rows, theirs.data(), dstStride, c.dstWidth, c.rows,
                          libyuv::kFilterBilinear);
        EXPECT_EQ(ours, theirs);  // the padding after each row untouched in both
    }
}

}  // namespace
