#pragma once
// Where each pixel of the fish-eye canvas samples the picture, in two steps that change at
// different times:
// - the lens point of each canvas pixel: where the views' triangles put the lens grid on the
//   canvas, interpolated; it changes with a view's projection (zoom, morph, layout), and is
//   rasterised once per change;
// - the picture point of each canvas pixel: the lens point through its view's texture rotation
//   (pan and tilt, which a drag changes), a short pass over the canvas, as taps of the picture.
// Each frame only reads the picture through the taps: a bilinear sample per canvas pixel; a
// drag makes again only the taps of the view it turns. The
// arrays are kept apart (x, y, z, slot; offset and weights) so the passes run as vector loops.
#include "Common/BvFrame.h"

#include <cstdint>
#include <vector>

namespace fisheye {

struct SourceMap
{
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Lens points in units of 1 / kLensScale (they lie within the unit sphere, a little past it
    // at the rim); slot kNoSlot: no view drew the pixel.
    static constexpr float kLensScale = 16384.f;
    static constexpr uint16_t kNoSlot = 0xFFFF;
    static int16_t lensUnit(float v)
    {
        const float q = v * kLensScale;
        return int16_t(q >= 32767.f ? 32767.f : (q <= -32767.f ? -32767.f : (q >= 0.f ? q + 0.5f : q - 0.5f)));
    }
    // A view's picture coordinates of a lens point: s = s[0..2] · m + s[3], t likewise (0..1
    // from the top left), m in lens units.
    struct Slot
    {
        float s[4], t[4];
    };
    // One plane's taps: the top-left source pixel of each 2 × 2 block (offset into its plane,
    // kNone: nothing drawn) and the weights of its right column and bottom row, 0..256; the
    // block always lies inside the plane.
    struct Taps
    {
        std::vector<uint32_t> offset;
        std::vector<uint16_t> ax, ay;
        void resize(size_t n)
        {
            offset.resize(n);
            ax.resize(n);
            ay.resize(n);
        }
    };

    // A W × H canvas with no lens point drawn.
    void resetLens(int W, int H);
    void setLens(size_t i, float mx, float my, float mz, uint16_t slot)
    {
        lensX[i] = lensUnit(mx), lensY[i] = lensUnit(my), lensZ[i] = lensUnit(mz), lensSlot[i] = slot;
    }
    // Makes the taps of the lens points of the views marked in `changed` (one flag per slot;
    // the others keep theirs) and draws the picture through them, as apply() does.
    void drawThroughLens(const std::vector<Slot>& slots, const std::vector<uint8_t>& changed,
                         const __BV_DEC_FRAME_S__& pic, uint8_t* y, uint8_t* u, uint8_t* v);
    // Draws the frame's picture through the kept taps into the I420 canvas (strides W and
    // W / 2); pixels no view covers are black.
    void apply(const __BV_DEC_FRAME_S__& pic, uint8_t* y, uint8_t* u, uint8_t* v) const;

    int W = 0, H = 0;
    std::vector<int16_t> lensX, lensY, lensZ;  // W × H
    std::vector<uint16_t> lensSlot;
    Taps luma;    // W × H
    Taps chroma;  // (W / 2) × (H / 2), shared by U and V
    int yStride = 0, uvStride = 0;
    // What the lens points were made for (FishRender.cpp), and the picture and the slots the
    // taps were made for; empty: nothing yet.
    std::vector<uint8_t> lensKey, tapPicture;
    std::vector<Slot> tapSlots;
};

}  // namespace fisheye
