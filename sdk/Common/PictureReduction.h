#pragma once
// Box reduction of a decoded I420 picture toward the size it is shown at: halved or quartered
// by averaging blocks while it is at least twice that size both ways. The render view applies
// the same steps when it draws; the decode step applies them earlier, right after decoding,
// while the picture's rows are still in the cache (a 1080p picture read again at its draw,
// 40 ms and many pictures later, comes from memory).
#include "BvFrame.h"

// The next step from sw x sh toward bw x bh: 4, 2, or 0 when no step applies.
int bv_box_step(int sw, int sh, int bw, int bh);

// One step of factor f (from bv_box_step) of the I420 planes y, u, v (strides ys, uvs; sw x sh)
// into hy, hu, hv (strides sw / f and sw / 2f); the planes, strides and size then describe the
// result. False when libyuv refuses.
bool bv_box_reduce_step(const uint8_t*& y, const uint8_t*& u, const uint8_t*& v, int& ys, int& uvs, int& sw,
                        int& sh, int f, uint8_t* hy, uint8_t* hu, uint8_t* hv);

// The picture's planes after every step toward bw x bh, in one malloc'ed block (free() it),
// or null when no step applies, the picture is not I420 or no memory is left.
BvPictureReduction* bv_reduce_picture(const __BV_DEC_FRAME_S__& picture, int bw, int bh);
