#pragma once
// Where each pixel of the fish-eye canvas samples the picture, in two steps that change at
// different times:
// - the lens point of each canvas pixel: where the views' triangles put the lens grid on the
//   canvas, interpolated, or where the view's projection undone takes the pixel; it changes with
//   a view's projection (zoom, morph, layout), and is made once per change;
// - the picture point of each canvas pixel: the lens point through its view's texture rotation
//   (pan and tilt, which a drag changes), a short pass over the canvas, as taps of the picture.
// Each frame only reads the picture through the taps: a bilinear sample per canvas pixel; a
// drag makes again only the taps of the view it turns. The
// arrays are kept apart (x, y, z, slot; offset and weights) so the passes run as vector loops.
#include "Common/BvFrame.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The tap arithmetic also has an AVX2 form, chosen when the library loads (an ifunc). Not in
// the sanitizer builds: their run-time is not up yet when such a choice is made.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BV_FISH_NO_CLONES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BV_FISH_NO_CLONES 1
#endif
#endif
#ifdef BV_FISH_NO_CLONES
#define BV_FISH_AVX2_CLONE
#else
#define BV_FISH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#endif

namespace fisheye {

struct SourceMap
{
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Lens points in units of 1 / kLensScale (they lie within the unit sphere, a little past it
    // at the rim); slot kNoSlot: no view drew the pixel, and its lens point is not read.
    static constexpr float kLensScale = 16384.f;
    static constexpr uint16_t kNoSlot = 0xFFFF;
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
    // No lens point drawn (only the slots are cleared) in columns x0 .. x1 - 1 of rows
    // y0 .. y1 - 1 (rows counted from the bottom, as the views are drawn).
    void clearLens(int x0, int x1, int y0, int y1);
    // Pixels at + k0 .. at + k1 of one row: the lens point m + k · dm of pixel at + k in lens
    // units (clamped, rounded half away from 0) and the view's slot, in one vector loop.
    void setLensSpan(size_t at, int k0, int k1, const float m[3], const float dm[3], uint16_t slot);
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
    // What the lens points were made for (FishRender.cpp): the whole, and each view's
    // projection; and the picture and the slots the taps were made for; empty: nothing yet.
    std::vector<uint8_t> lensKey, tapPicture;
    std::vector<std::vector<uint8_t>> viewKeys;
    std::vector<Slot> tapSlots;
};

// A lens coordinate in lens units, clamped and rounded half away from 0, without branches.
inline int16_t lensUnitOf(float v)
{
    const float q = std::min(32767.f, std::max(-32767.f, v * SourceMap::kLensScale));
    return int16_t(int(q + (q >= 0.f ? 0.5f : -0.5f)));
}

}  // namespace fisheye
