#include "charts/HeatMapBlend.h"

#include <algorithm>
#include <cstring>
#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

bool hasAvx2()
{
#ifdef __x86_64__
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
#else
    return false;
#endif
}

// The byte weights of one pixel for a vector multiply-add: lo's share, then hi's, both below 128.
// A pixel on a cell (share 0 or 128) reads that cell twice at half weight, which gives the same
// value and keeps both weights in a signed byte.
struct Tap
{
    int lo, hi;
    quint8 wlo, whi;
};

Tap tapOf(const HeatMapBlend::Axis &a, int d)
{
    const int w = a.w[size_t(d)];
    if (w == 0)
        return {a.lo[size_t(d)], a.lo[size_t(d)], 64, 64};
    if (w == 128)
        return {a.hi[size_t(d)], a.hi[size_t(d)], 64, 64};
    return {a.lo[size_t(d)], a.hi[size_t(d)], quint8(128 - w), quint8(w)};
}

// The same arithmetic as the vector passes, one pixel at a time, for the pixels after the last
// whole group of 8.
inline quint32 lerpPixel(quint32 a, quint32 b, int wlo, int whi)
{
    quint32 out = 0;
    for (int s = 0; s < 32; s += 8) {
        const quint32 c = ((a >> s & 0xff) * wlo + (b >> s & 0xff) * whi + 64) >> 7;
        out |= c << s;
    }
    return out;
}

// Two stretched cells blended down by (wlo, whi), kept 128 times larger, then over the background
// through the inverse alpha among them; the result is opaque.
inline quint32 downOverPixel(quint32 a, quint32 b, int wlo, int whi, quint32 bg)
{
    const quint32 inv = (a >> 24) * wlo + (b >> 24) * whi;
    quint32 out = 0xff000000u;
    for (int s = 0; s < 24; s += 8) {
        const quint32 heat = (a >> s & 0xff) * wlo + (b >> s & 0xff) * whi;
        const quint32 under = (bg >> s & 0xff) * 256 * (inv + 128) >> 16;
        out |= std::min<quint32>(255, (heat + under + 64) >> 7) << s;
    }
    return out;
}

#ifdef __x86_64__
__attribute__((target("avx2"))) void acrossRowAvx2(const quint32 *padded, const int *groupCell,
                                                   const quint32 *groupIndex, const quint8 *groupWeight, int groups,
                                                   quint32 *out)
{
    const __m256i round = _mm256_set1_epi16(64);
    for (int g = 0; g < groups; ++g) {
        const __m256i cells = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(padded + groupCell[g]));
        const __m256i il = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(groupIndex + 16 * g));
        const __m256i ih = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(groupIndex + 16 * g + 8));
        const __m256i wl = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(groupWeight + 64 * g));
        const __m256i wh = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(groupWeight + 64 * g + 32));
        const __m256i a = _mm256_permutevar8x32_epi32(cells, il);
        const __m256i b = _mm256_permutevar8x32_epi32(cells, ih);
        // Shifts rather than a rounding multiply: the vector multiplier is the busiest unit here.
        const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), wl), round), 7);
        const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), wh), round), 7);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 8 * g), _mm256_packus_epi16(lo, hi));
    }
}

// One row of the frame: two stretched cell rows blended down by (wlo, whi), then over the
// background through each pixel's inverse alpha, the result opaque. The blend stays 128 times
// larger until the end, which spares a multiply per vector (the multiplier is the busiest unit).
__attribute__((target("avx2"))) void downRowAvx2(const quint32 *top, const quint32 *bottom, quint8 wlo, quint8 whi,
                                                 const quint32 *bg, quint32 *out, int groups)
{
    const __m256i weights = _mm256_set1_epi16(short(whi << 8 | wlo));
    const __m256i round = _mm256_set1_epi16(64);
    const __m256i step = _mm256_set1_epi16(128);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i invAlpha =
        _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14,
                         15, 14, 15, 14, 15);
    for (int g = 0; g < groups; ++g) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(top + 8 * g));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bottom + 8 * g));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bg + 8 * g));
        const __m256i lo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), weights);
        const __m256i hi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), weights);
        const __m256i invLo = _mm256_add_epi16(_mm256_shuffle_epi8(lo, invAlpha), step);
        const __m256i invHi = _mm256_add_epi16(_mm256_shuffle_epi8(hi, invAlpha), step);
        const __m256i underLo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, c), invLo);
        const __m256i underHi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, c), invHi);
        const __m256i outLo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, underLo), round), 7);
        const __m256i outHi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, underHi), round), 7);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 8 * g),
                            _mm256_or_si256(_mm256_packus_epi16(outLo, outHi), opaque));
    }
}
#endif

}  // namespace

quint32 HeatMapBlend::blendCell(QRgb color)
{
    const quint32 pm = qPremultiply(color);
    return (pm & 0x00ffffffu) | quint32(255 - qAlpha(color)) << 24;
}

HeatMapBlend::Axis HeatMapBlend::axis(int cells, int pixels)
{
    Axis a;
    if (cells <= 0 || pixels <= 0)
        return a;
    a.lo.resize(size_t(pixels));
    a.hi.resize(size_t(pixels));
    a.w.resize(size_t(pixels));
    // Pixel d's centre falls on cell position ((2d + 1) * cells - pixels) / (2 * pixels).
    const qint64 den = 2 * qint64(pixels);
    for (int d = 0; d < pixels; ++d) {
        const qint64 num = (2 * qint64(d) + 1) * cells - pixels;
        int lo = 0, hi = 0, w = 0;
        if (num > 0) {
            lo = int(num / den);
            w = int(((num - lo * den) * 128 + den / 2) / den);
            if (w == 128) {
                ++lo;
                w = 0;
            }
            hi = lo + 1;
            if (lo >= cells - 1) {
                lo = hi = cells - 1;
                w = 0;
            }
        }
        a.lo[size_t(d)] = lo;
        a.hi[size_t(d)] = w ? hi : lo;
        a.w[size_t(d)] = quint8(w);
    }
    return a;
}

bool HeatMapBlend::prepareColumns(int cells, int pixels)
{
    if (cells == m_cellsAcross && pixels == m_pixelsAcross)
        return m_columnsFit;
    m_cellsAcross = cells;
    m_pixelsAcross = pixels;
    m_columns = axis(cells, pixels);
    const int groups = pixels / 8;
    m_groupCell.assign(size_t(groups), 0);
    m_groupIndex.assign(size_t(groups) * 16, 0);
    m_groupWeight.assign(size_t(groups) * 64, 0);
    m_columnsFit = true;
    for (int g = 0; g < groups && m_columnsFit; ++g) {
        Tap taps[8];
        for (int j = 0; j < 8; ++j)
            taps[j] = tapOf(m_columns, 8 * g + j);
        const int first = taps[0].lo;
        m_groupCell[size_t(g)] = first;
        for (int j = 0; j < 8; ++j) {
            // A group reads 8 cells from its first: a grid shrunk into fewer pixels does not fit.
            if (taps[j].hi - first > 7 || taps[j].lo < first) {
                m_columnsFit = false;
                break;
            }
            m_groupIndex[size_t(16 * g + j)] = quint32(taps[j].lo - first);
            m_groupIndex[size_t(16 * g + 8 + j)] = quint32(taps[j].hi - first);
        }
        // The byte pairs of each 16-bit channel as the unpacked halves hold them: the low half
        // pixels 0, 1 | 4, 5, the high half 2, 3 | 6, 7.
        for (int half = 0; half < 2; ++half)
            for (int k = 0; k < 16; ++k) {
                const int pixel = (k / 8) * 4 + half * 2 + (k % 8) / 4;
                quint8 *pair = &m_groupWeight[size_t(64 * g + 32 * half + 2 * k)];
                pair[0] = taps[pixel].wlo;
                pair[1] = taps[pixel].whi;
            }
    }
    if (!m_columnsFit)
        m_cellsAcross = m_pixelsAcross = -1;
    return m_columnsFit;
}

bool HeatMapBlend::compose(const quint32 *cells, int width, int height, const QImage &background, QImage *frame)
{
#ifdef __x86_64__
    const int pixels = background.width(), lines = background.height();
    if (!hasAvx2() || !cells || width <= 0 || height <= 0 || pixels < 8 || lines <= 0 ||
        background.format() != QImage::Format_ARGB32_Premultiplied || !prepareColumns(width, pixels))
        return false;
    if (frame->size() != background.size() || frame->format() != QImage::Format_ARGB32_Premultiplied)
        *frame = QImage(background.size(), QImage::Format_ARGB32_Premultiplied);
    if (frame->isNull())
        return false;
    const int groups = pixels / 8;

    // Across: each cell row stretched to the drawing area's width. The padded copy lets a group
    // read 8 cells from any first cell of the row.
    m_across.resize(size_t(pixels) * size_t(height));
    m_paddedRow.resize(size_t(width) + 8);
    for (int r = 0; r < height; ++r) {
        const quint32 *row = cells + size_t(r) * size_t(width);
        std::memcpy(m_paddedRow.data(), row, size_t(width) * sizeof(quint32));
        std::fill(m_paddedRow.begin() + width, m_paddedRow.end(), row[width - 1]);
        quint32 *out = m_across.data() + size_t(r) * size_t(pixels);
        acrossRowAvx2(m_paddedRow.data(), m_groupCell.data(), m_groupIndex.data(), m_groupWeight.data(), groups, out);
        for (int x = groups * 8; x < pixels; ++x) {
            const Tap t = tapOf(m_columns, x);
            out[x] = lerpPixel(row[t.lo], row[t.hi], t.wlo, t.whi);
        }
    }

    // Down and over the background, one frame row at a time.
    const Axis rowsAxis = axis(height, lines);
    for (int y = 0; y < lines; ++y) {
        const Tap t = tapOf(rowsAxis, y);
        const quint32 *top = m_across.data() + size_t(t.lo) * size_t(pixels);
        const quint32 *bottom = m_across.data() + size_t(t.hi) * size_t(pixels);
        const quint32 *bg = reinterpret_cast<const quint32 *>(background.constScanLine(y));
        quint32 *out = reinterpret_cast<quint32 *>(frame->scanLine(y));
        downRowAvx2(top, bottom, t.wlo, t.whi, bg, out, groups);
        for (int x = groups * 8; x < pixels; ++x)
            out[x] = downOverPixel(top[x], bottom[x], t.wlo, t.whi, bg[x]);
    }
    return true;
#else
    Q_UNUSED(cells);
    Q_UNUSED(width);
    Q_UNUSED(height);
    Q_UNUSED(background);
    Q_UNUSED(frame);
    return false;
#endif
}
