/*
 * Shrinks an I420 picture by quarters and halves with libyuv's box filter until no further step
 * fits the target. The factor is chosen from sizes alone, so the choice can run twice: first on
 * numbers, to size one block for the struct and its pixels, then over the planes themselves.
 */
#include "PictureReduction.h"

#include <libyuv.h>

#include <cstdlib>
#include <cstring>
#include <vector>

int bv_box_step(int sw, int sh, int bw, int bh)
{
    // A multiple of 4 leaves an even size after halving, so the chroma planes keep exactly half of
    // it. For example 1920x1080 toward 480x270 gives 4; the resulting 480x270 gives 0, since 270
    // is not a multiple of 4.
    if (bw <= 0 || bh <= 0 || sw % 4 != 0 || sh % 4 != 0 || sw < 2 * bw || sh < 2 * bh)
        return 0;
    // A quarter at once where it fits: libyuv has exact steps for both.
    return (sw % 8 == 0 && sh % 8 == 0 && sw >= 4 * bw && sh >= 4 * bh) ? 4 : 2;
}

bool bv_box_reduce_step(const uint8_t*& y, const uint8_t*& u, const uint8_t*& v, int& ys, int& uvs, int& sw,
                        int& sh, int f, uint8_t* hy, uint8_t* hu, uint8_t* hv)
{
    const int nw = sw / f, nh = sh / f;
    if (libyuv::I420Scale(y, ys, u, uvs, v, uvs, sw, sh, hy, nw, hu, nw / 2, hv, nw / 2, nw, nh, libyuv::kFilterBox) != 0)
        return false;
    // The caller's view moves to the result only after success, ready for the next step.
    y = hy;
    u = hu;
    v = hv;
    ys = nw;
    uvs = nw / 2;
    sw = nw;
    sh = nh;
    return true;
}

BvPictureReduction* bv_reduce_picture(const __BV_DEC_FRAME_S__& picture, int bw, int bh)
{
    if (!picture.yPlane || !picture.uPlane || !picture.vPlane || picture.width <= 0 || picture.height <= 0)
        return nullptr;
    int fw = picture.width, fh = picture.height, steps = 0;
    for (int f; (f = bv_box_step(fw, fh, bw, bh)) != 0; ++steps) {
        fw /= f;
        fh /= f;
    }
    if (steps == 0)
        return nullptr;
    const size_t luma = static_cast<size_t>(fw) * fh, chroma = luma / 4;
    auto* out = static_cast<BvPictureReduction*>(std::malloc(sizeof(BvPictureReduction) + luma + 2 * chroma));
    if (!out)
        return nullptr;
    std::memset(out, 0, sizeof *out);
    uint8_t* base = reinterpret_cast<uint8_t*>(out + 1);
    out->dec = bv_packed_i420(base, base + luma, base + luma + chroma, fw, fh);
    out->forWidth = bw;
    out->forHeight = bh;

    // Steps before the last go through a scratch of the decoding thread.
    thread_local std::vector<uint8_t> scratch[2];
    const uint8_t *y = picture.yPlane, *u = picture.uPlane, *v = picture.vPlane;
    int ys = picture.yStride, uvs = picture.uvStride, sw = picture.width, sh = picture.height;
    for (int i = 0, f; (f = bv_box_step(sw, sh, bw, bh)) != 0; i ^= 1) {
        const int nw = sw / f, nh = sh / f;
        uint8_t *hy = out->dec.yPlane, *hu = out->dec.uPlane, *hv = out->dec.vPlane;
        // Only the last step reaches fw x fh and writes into the returned block. Earlier ones
        // alternate between two scratch buffers, so a step never resizes or overwrites the planes
        // it reads.
        if (nw != fw || nh != fh) {
            std::vector<uint8_t>& half = scratch[i];
            half.resize(static_cast<size_t>(nw) * nh * 3 / 2);
            hy = half.data();
            hu = hy + static_cast<size_t>(nw) * nh;
            hv = hu + static_cast<size_t>(nw / 2) * (nh / 2);
        }
        if (!bv_box_reduce_step(y, u, v, ys, uvs, sw, sh, f, hy, hu, hv)) {
            std::free(out);
            return nullptr;
        }
    }
    return out;
}
