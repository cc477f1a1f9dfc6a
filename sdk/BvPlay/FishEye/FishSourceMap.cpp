#include "FishSourceMap.h"

#include <algorithm>
#include <cstring>

namespace fisheye {

namespace {

using Slot = SourceMap::Slot;

// One row of lens points, contiguous.
struct LensRow
{
    const int16_t* x;
    const int16_t* y;
    const int16_t* z;
    const uint16_t* slot;
};

// One row of taps.
struct TapRow
{
    uint32_t* offset;
    uint16_t* ax;
    uint16_t* ay;
};

// The taps of lens points [from, to) of one view in a plane of w × h: straight-line arithmetic,
// so the compiler makes a vector loop of it.
BV_FISH_AVX2_CLONE void viewTaps(const LensRow& in, int from, int to, const Slot& k, int w, int h, int stride,
                                 const TapRow& out)
{
    const float sw = float(w * 256), sh = float(h * 256);
    const float maxX = float((w - 1) * 256), maxY = float((h - 1) * 256);
    const float s0 = k.s[0] * sw, s1 = k.s[1] * sw, s2 = k.s[2] * sw, s3 = k.s[3] * sw - 128.f;
    const float t0 = k.t[0] * sh, t1 = k.t[1] * sh, t2 = k.t[2] * sh, t3 = k.t[3] * sh - 128.f;
    const int lastX = w - 1, lastY = h - 1;
    const int16_t* __restrict px = in.x;
    const int16_t* __restrict py = in.y;
    const int16_t* __restrict pz = in.z;
    uint32_t* __restrict off = out.offset;
    uint16_t* __restrict oax = out.ax;
    uint16_t* __restrict oay = out.ay;
    for (int c = from; c < to; ++c) {
        const float mx = float(px[c]), my = float(py[c]), mz = float(pz[c]);
        const float fs = std::min(maxX, std::max(0.f, s0 * mx + s1 * my + s2 * mz + s3));
        const float ft = std::min(maxY, std::max(0.f, t0 * mx + t1 * my + t2 * mz + t3));
        const int fx = int(fs), fy = int(ft);
        const int x = fx >> 8, y = fy >> 8;
        // At the last column or row the block moves one in, with the full weight on its far side.
        const int ex = x == lastX ? 1 : 0, ey = y == lastY ? 1 : 0;
        off[c] = uint32_t((y - ey) * stride + (x - ex));
        oax[c] = uint16_t(ex ? 256 : (fx & 255));
        oay[c] = uint16_t(ey ? 256 : (fy & 255));
    }
}

// The taps of one row of lens points, view by view; only the views marked in `changed`.
void rowTaps(const LensRow& in, int cols, const std::vector<Slot>& slots, const std::vector<uint8_t>& changed, int w,
             int h, int stride, const TapRow& out)
{
    int c = 0;
    while (c < cols) {
        const uint16_t slot = in.slot[c];
        int e = c + 1;
        // A view's run is most of a row: it is looked through 16 slots at a time.
        const uint64_t four = uint64_t(slot) * 0x0001000100010001ull;
        while (e + 16 <= cols) {
            uint64_t w[4];
            std::memcpy(w, in.slot + e, sizeof w);
            if (((w[0] ^ four) | (w[1] ^ four) | (w[2] ^ four) | (w[3] ^ four)) != 0)
                break;
            e += 16;
        }
        while (e < cols && in.slot[e] == slot)
            ++e;
        if (slot < slots.size()) {
            if (changed[slot])
                viewTaps(in, c, e, slots[slot], w, h, stride, out);
        } else
            std::fill(out.offset + c, out.offset + e, SourceMap::kNone);
        c = e;
    }
}

// Values 0, 2, 4, ... of a row, one array apart from the other, so the copy is a vector loop.
BV_FISH_AVX2_CLONE void evenColumns(const int16_t* __restrict from, int16_t* __restrict to, int n)
{
    for (int c = 0; c < n; ++c)
        to[c] = from[2 * c];
}

// The bilinear sample of each tap of a row, as the views' linear texture filter gives it.
void sampleRow(const uint32_t* __restrict offset, const uint16_t* __restrict ax, const uint16_t* __restrict ay,
               size_t n, const uint8_t* __restrict plane, int stride, uint8_t blank, uint8_t* __restrict out)
{
    // The picture is read along curves, not rows: its lines are asked for a few taps ahead.
    constexpr size_t kAhead = 48;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n && offset[i + kAhead] != SourceMap::kNone) {
            __builtin_prefetch(plane + offset[i + kAhead]);
            __builtin_prefetch(plane + offset[i + kAhead] + stride);
        }
        const uint32_t o = offset[i];
        if (o == SourceMap::kNone) {
            out[i] = blank;
            continue;
        }
        const uint8_t* r0 = plane + o;
        const uint8_t* r1 = r0 + stride;
        const int wx = ax[i], wy = ay[i];
        const int top = r0[0] * 256 + (r0[1] - r0[0]) * wx;
        const int bot = r1[0] * 256 + (r1[1] - r1[0]) * wx;
        out[i] = uint8_t((top * 256 + (bot - top) * wy + 32768) >> 16);
    }
}


BV_FISH_AVX2_CLONE void lensSpan(int16_t* __restrict x, int16_t* __restrict y, int16_t* __restrict z,
                                 uint16_t* __restrict s, int k0, int k1, float m0, float m1, float m2, float d0,
                                 float d1, float d2, uint16_t slot)
{
    for (int k = k0; k <= k1; ++k) {
        const float fk = float(k);
        x[k] = lensUnitOf(m0 + fk * d0);
        y[k] = lensUnitOf(m1 + fk * d1);
        z[k] = lensUnitOf(m2 + fk * d2);
        s[k] = slot;
    }
}

}  // namespace

void SourceMap::setLensSpan(size_t at, int k0, int k1, const float m[3], const float dm[3], uint16_t slot)
{
    lensSpan(lensX.data() + at, lensY.data() + at, lensZ.data() + at, lensSlot.data() + at, k0, k1, m[0], m[1], m[2],
             dm[0], dm[1], dm[2], slot);
}

void SourceMap::resetLens(int w, int h)
{
    W = w, H = h;
    const size_t n = size_t(W) * size_t(H);
    lensX.assign(n, 0);
    lensY.assign(n, 0);
    lensZ.assign(n, 0);
    lensSlot.assign(n, kNoSlot);
    lensKey.clear();
    viewKeys.clear();
    tapSlots.clear();
}

void SourceMap::clearLens(int x0, int x1, int y0, int y1)
{
    x0 = std::max(0, x0), x1 = std::min(W, x1), y0 = std::max(0, y0), y1 = std::min(H, y1);
    if (x0 >= x1)
        return;
    for (int y = y0; y < y1; ++y) {
        const size_t at = size_t(H - 1 - y) * size_t(W);
        std::fill(lensSlot.begin() + long(at) + x0, lensSlot.begin() + long(at) + x1, kNoSlot);
    }
}

void SourceMap::drawThroughLens(const std::vector<Slot>& slots, const std::vector<uint8_t>& changed,
                                const __BV_DEC_FRAME_S__& pic, uint8_t* y, uint8_t* u, uint8_t* v)
{
    yStride = pic.yStride, uvStride = pic.uvStride;
    const int CW = W / 2, CH = H / 2;
    luma.resize(size_t(W) * size_t(H));
    chroma.resize(size_t(CW) * size_t(CH));
    std::vector<int16_t> cx(size_t(std::max(CW, 1))), cy(cx.size()), cz(cx.size());
    std::vector<uint16_t> cs(cx.size());
    // A row's taps are made, then sampled at once: the picture's loads do not wait on the
    // arithmetic, and many are under way together.
    for (int r = 0; r < H; ++r) {
        const size_t base = size_t(r) * size_t(W);
        const LensRow in {lensX.data() + base, lensY.data() + base, lensZ.data() + base, lensSlot.data() + base};
        const TapRow t {luma.offset.data() + base, luma.ax.data() + base, luma.ay.data() + base};
        rowTaps(in, W, slots, changed, pic.width, pic.height, yStride, t);
        sampleRow(t.offset, t.ax, t.ay, size_t(W), pic.yPlane, yStride, 16, y + base);
        // Chroma is sampled where the luma pixel at its even column of its even row samples.
        if ((r & 1) != 0 || r / 2 >= CH)
            continue;
        evenColumns(in.x, cx.data(), CW);
        evenColumns(in.y, cy.data(), CW);
        evenColumns(in.z, cz.data(), CW);
        evenColumns(reinterpret_cast<const int16_t*>(in.slot), reinterpret_cast<int16_t*>(cs.data()), CW);
        const size_t cbase = size_t(r / 2) * size_t(CW);
        const TapRow ct {chroma.offset.data() + cbase, chroma.ax.data() + cbase, chroma.ay.data() + cbase};
        rowTaps(LensRow {cx.data(), cy.data(), cz.data(), cs.data()}, CW, slots, changed, pic.width / 2,
                pic.height / 2, uvStride, ct);
        sampleRow(ct.offset, ct.ax, ct.ay, size_t(CW), pic.uPlane, uvStride, 128, u + cbase);
        sampleRow(ct.offset, ct.ax, ct.ay, size_t(CW), pic.vPlane, uvStride, 128, v + cbase);
    }
}

void SourceMap::apply(const __BV_DEC_FRAME_S__& pic, uint8_t* y, uint8_t* u, uint8_t* v) const
{
    sampleRow(luma.offset.data(), luma.ax.data(), luma.ay.data(), luma.offset.size(), pic.yPlane, yStride, 16, y);
    const size_t c = chroma.offset.size();
    sampleRow(chroma.offset.data(), chroma.ax.data(), chroma.ay.data(), c, pic.uPlane, uvStride, 128, u);
    sampleRow(chroma.offset.data(), chroma.ax.data(), chroma.ay.data(), c, pic.vPlane, uvStride, 128, v);
}

}  // namespace fisheye
