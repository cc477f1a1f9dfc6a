#include "FishSourceMap.h"

#include "FishBandPool.h"

#include <algorithm>
#include <cstring>
#ifdef __x86_64__
#include <immintrin.h>
#endif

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

// One bilinear sample: the 2 × 2 block at `o` weighed by its right column's and bottom row's
// weights (0..256); the vector form below gives the very same values.
inline uint8_t sampleAt(const uint8_t* plane, uint32_t o, int stride, int wx, int wy)
{
    const uint8_t* r0 = plane + o;
    const uint8_t* r1 = r0 + stride;
    const int top = r0[0] * (256 - wx) + r0[1] * wx;
    const int bot = r1[0] * (256 - wx) + r1[1] * wx;
    return uint8_t((top * 256 + (bot - top) * wy + 32768) >> 16);
}

// The picture is read along curves, not rows: its lines are asked for a few taps ahead.
constexpr size_t kAhead = 48;

// The bilinear sample of taps [from, n) of a row in each of `Planes` planes (U and V share
// their taps), as the views' linear texture filter gives it.
template <int Planes>
void sampleRowScalar(const uint32_t* __restrict offset, const uint16_t* __restrict ax, const uint16_t* __restrict ay,
                     size_t from, size_t n, const uint8_t* const* planes, int stride, uint8_t blank,
                     uint8_t* const* out)
{
    for (size_t i = from; i < n; ++i) {
        if (i + kAhead < n && offset[i + kAhead] != SourceMap::kNone) {
            for (int p = 0; p < Planes; ++p) {
                __builtin_prefetch(planes[p] + offset[i + kAhead]);
                __builtin_prefetch(planes[p] + offset[i + kAhead] + stride);
            }
        }
        const uint32_t o = offset[i];
        for (int p = 0; p < Planes; ++p)
            out[p][i] = o == SourceMap::kNone ? blank : sampleAt(planes[p], o, stride, ax[i], ay[i]);
    }
}

#ifdef __x86_64__
// Eight taps at a time: the blocks' two rows are read as 16-bit pairs (the only scalar part),
// widened, weighed across by one multiply-add and down in 32 bits, packed back to bytes.
template <int Planes>
__attribute__((target("avx2"))) void sampleRowAvx2(const uint32_t* __restrict offset, const uint16_t* __restrict ax,
                                                   const uint16_t* __restrict ay, size_t n,
                                                   const uint8_t* const* planes, int stride, uint8_t blank,
                                                   uint8_t* const* out)
{
    const __m256i none = _mm256_set1_epi32(-1);
    const __m128i full = _mm_set1_epi16(256);
    const __m256i half = _mm256_set1_epi32(32768);
    const __m256i blankV = _mm256_set1_epi32(blank);
    auto pair = [](const uint8_t* p) {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return int(v);
    };
    size_t i = 0;
    alignas(32) uint32_t o[8], ahead[8];
    for (; i + 8 <= n; i += 8) {
        const bool prefetch = i + kAhead + 8 <= n;
        if (prefetch) {
            const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offset + i + kAhead));
            _mm256_store_si256(reinterpret_cast<__m256i*>(ahead), _mm256_andnot_si256(_mm256_cmpeq_epi32(f, none), f));
        }
        const __m256i off = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offset + i));
        const __m256i isNone = _mm256_cmpeq_epi32(off, none);
        _mm256_store_si256(reinterpret_cast<__m256i*>(o), _mm256_andnot_si256(isNone, off));
        const __m128i wx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ax + i));
        const __m128i wy = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ay + i));
        const __m128i left = _mm_sub_epi16(full, wx);
        const __m256i across = _mm256_set_m128i(_mm_unpackhi_epi16(left, wx), _mm_unpacklo_epi16(left, wx));
        const __m256i down = _mm256_cvtepu16_epi32(wy);
        for (int p = 0; p < Planes; ++p) {
            const uint8_t* pl = planes[p];
            if (prefetch)
                for (int j = 0; j < 8; ++j) {
                    __builtin_prefetch(pl + ahead[j]);
                    __builtin_prefetch(pl + ahead[j] + stride);
                }
            __m128i t = _mm_cvtsi32_si128(pair(pl + o[0]));
            __m128i b = _mm_cvtsi32_si128(pair(pl + o[0] + stride));
#define BV_FISH_PAIR(j)                                                                                                \
    t = _mm_insert_epi16(t, pair(pl + o[j]), j);                                                                       \
    b = _mm_insert_epi16(b, pair(pl + o[j] + stride), j)
            BV_FISH_PAIR(1);
            BV_FISH_PAIR(2);
            BV_FISH_PAIR(3);
            BV_FISH_PAIR(4);
            BV_FISH_PAIR(5);
            BV_FISH_PAIR(6);
            BV_FISH_PAIR(7);
#undef BV_FISH_PAIR
            const __m256i top = _mm256_madd_epi16(_mm256_cvtepu8_epi16(t), across);
            const __m256i bot = _mm256_madd_epi16(_mm256_cvtepu8_epi16(b), across);
            __m256i r = _mm256_add_epi32(_mm256_slli_epi32(top, 8), _mm256_mullo_epi32(_mm256_sub_epi32(bot, top), down));
            r = _mm256_srli_epi32(_mm256_add_epi32(r, half), 16);
            r = _mm256_blendv_epi8(r, blankV, isNone);
            const __m128i w = _mm_packus_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out[p] + i), _mm_packus_epi16(w, w));
        }
    }
    sampleRowScalar<Planes>(offset, ax, ay, i, n, planes, stride, blank, out);
}
#endif

bool hasAvx2()
{
#ifdef __x86_64__
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
#else
    return false;
#endif
}

template <int Planes>
void sampleRows(const uint32_t* offset, const uint16_t* ax, const uint16_t* ay, size_t n,
                const uint8_t* const* planes, int stride, uint8_t blank, uint8_t* const* out)
{
#ifdef __x86_64__
    if (hasAvx2())
        return sampleRowAvx2<Planes>(offset, ax, ay, n, planes, stride, blank, out);
#endif
    sampleRowScalar<Planes>(offset, ax, ay, 0, n, planes, stride, blank, out);
}

void sampleRow(const uint32_t* offset, const uint16_t* ax, const uint16_t* ay, size_t n, const uint8_t* plane,
               int stride, uint8_t blank, uint8_t* out)
{
    sampleRows<1>(offset, ax, ay, n, &plane, stride, blank, &out);
}

// U and V through their shared taps in one pass.
void sampleChromaRow(const uint32_t* offset, const uint16_t* ax, const uint16_t* ay, size_t n, const uint8_t* u,
                     const uint8_t* v, int stride, uint8_t* outU, uint8_t* outV)
{
    const uint8_t* planes[2] = {u, v};
    uint8_t* out[2] = {outU, outV};
    sampleRows<2>(offset, ax, ay, n, planes, stride, 128, out);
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

namespace {

// Rows from .. to - 1 of the canvas (from and to even, or to the last row) in bands of this
// many rows: a few bands per runner, so a runner that is held up leaves its share to others.
constexpr int kBandRows = 48;

// Runs rows(from, to) over the canvas's H rows, in bands on the pool's runners.
template <typename Rows> void inBands(int H, Rows rows)
{
    const int bands = FishBandPool::runners() > 1 ? (H + kBandRows - 1) / kBandRows : 1;
    if (bands <= 1) {
        rows(0, H);
        return;
    }
    FishBandPool::run(bands, [&](int b) { rows(b * kBandRows, std::min(H, (b + 1) * kBandRows)); });
}

}  // namespace

void SourceMap::drawThroughLens(const std::vector<Slot>& slots, const std::vector<uint8_t>& changed,
                                const __BV_DEC_FRAME_S__& pic, uint8_t* y, uint8_t* u, uint8_t* v)
{
    yStride = pic.yStride, uvStride = pic.uvStride;
    const int CW = W / 2, CH = H / 2;
    luma.resize(size_t(W) * size_t(H));
    chroma.resize(size_t(CW) * size_t(CH));
    inBands(H, [&](int from, int to) {
        std::vector<int16_t> cx(size_t(std::max(CW, 1))), cy(cx.size()), cz(cx.size());
        std::vector<uint16_t> cs(cx.size());
        // A row's taps are made, then sampled at once: the picture's loads do not wait on the
        // arithmetic, and many are under way together.
        for (int r = from; r < to; ++r) {
            const size_t base = size_t(r) * size_t(W);
            const LensRow in {lensX.data() + base, lensY.data() + base, lensZ.data() + base, lensSlot.data() + base};
            const TapRow t {luma.offset.data() + base, luma.ax.data() + base, luma.ay.data() + base};
            rowTaps(in, W, slots, changed, pic.width, pic.height, yStride, t);
            sampleRow(t.offset, t.ax, t.ay, size_t(W), pic.yPlane, yStride, 0, y + base);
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
            sampleChromaRow(ct.offset, ct.ax, ct.ay, size_t(CW), pic.uPlane, pic.vPlane, uvStride, u + cbase,
                            v + cbase);
        }
    });
}

void SourceMap::apply(const __BV_DEC_FRAME_S__& pic, uint8_t* y, uint8_t* u, uint8_t* v) const
{
    const int CW = W / 2, CH = H / 2;
    inBands(H, [&](int from, int to) {
        const size_t at = size_t(from) * size_t(W), n = size_t(to - from) * size_t(W);
        sampleRow(luma.offset.data() + at, luma.ax.data() + at, luma.ay.data() + at, n, pic.yPlane, yStride, 0,
                  y + at);
        const int c0 = std::min(CH, from / 2), c1 = std::min(CH, (to + 1) / 2);
        if (c0 >= c1)
            return;
        const size_t cat = size_t(c0) * size_t(CW), cn = size_t(c1 - c0) * size_t(CW);
        sampleChromaRow(chroma.offset.data() + cat, chroma.ax.data() + cat, chroma.ay.data() + cat, cn, pic.uPlane,
                        pic.vPlane, uvStride, u + cat, v + cat);
    });
}

}  // namespace fisheye
