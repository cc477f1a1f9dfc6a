#include "charts/HeatMapBlend.h"

#include <algorithm>
#include <atomic>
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

// Where pixel x of a line sits in a pair row: 8 bytes a pixel, a whole group of 8 in the order
// the vector pass unpacks the background (0 1 4 5 2 3 6 7), the pixels after it in order.
inline size_t pairOffset(int x, int groups)
{
    if (x >= groups * 8)
        return size_t(x) * 8;
    const int j = x & 7;
    return size_t(x & ~7) * 8 + size_t((j & 1) | (j & 4) >> 1 | (j & 2) << 1) * 8;
}

// The same arithmetic as the vector pass across, one pixel at a time, for the pixels after the
// last whole group of 8.
inline quint32 lerpPixel(quint32 a, quint32 b, int wlo, int whi)
{
    quint32 out = 0;
    for (int s = 0; s < 32; s += 8) {
        const quint32 c = ((a >> s & 0xff) * wlo + (b >> s & 0xff) * whi + 64) >> 7;
        out |= c << s;
    }
    return out;
}

// The same arithmetic as the vector pass down, one pixel at a time: the pair's bytes blended down
// by (wlo, whi), kept 128 times larger, then over the background through the inverse alpha among
// them (c * 257 / 65536 stands for c / 255); the result is opaque.
inline quint32 downOverPixel(const quint8 *pair, int wlo, int whi, quint32 bg)
{
    const quint32 inv = pair[6] * wlo + pair[7] * whi;
    quint32 out = 0xff000000u;
    for (int ch = 0; ch < 3; ++ch) {
        const quint32 heat = pair[2 * ch] * wlo + pair[2 * ch + 1] * whi;
        const quint32 under = (bg >> (8 * ch) & 0xff) * 257 * inv >> 16;
        out |= std::min<quint32>(255, (heat + under + 64) >> 7) << (8 * ch);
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
        const __m256i lo =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), wl), round), 7);
        const __m256i hi =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), wh), round), 7);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 8 * g), _mm256_packus_epi16(lo, hi));
    }
}

// Two stretched rows interleaved byte by byte, group by group, as the pass down reads them.
__attribute__((target("avx2"))) void pairRowAvx2(const quint32 *top, const quint32 *bottom, int groups, quint8 *out)
{
    for (int g = 0; g < groups; ++g) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(top + 8 * g));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bottom + 8 * g));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 64 * g), _mm256_unpacklo_epi8(a, b));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 64 * g + 32), _mm256_unpackhi_epi8(a, b));
    }
}

// 8 pixels of a line: the pair blended down by the weights in one byte multiply-add per two
// channels, then over the background through each pixel's inverse alpha, the result opaque. The
// sum (below 32640 for premultiplied cells) is rounded back to bytes by a rounding multiply by 256,
// which is (x + 64) >> 7 in one instruction (measured faster here than an add and a shift).
__attribute__((target("avx2"))) inline __m256i downOver8(const quint8 *pair, const quint32 *bg, __m256i weights,
                                                         __m256i invAlpha, __m256i scale, __m256i opaque)
{
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bg));
    const __m256i lo = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(pair)), weights);
    const __m256i hi = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(pair + 32)), weights);
    const __m256i underLo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(c, c), _mm256_shuffle_epi8(lo, invAlpha));
    const __m256i underHi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(c, c), _mm256_shuffle_epi8(hi, invAlpha));
    const __m256i outLo = _mm256_mulhrs_epi16(_mm256_add_epi16(lo, underLo), scale);
    const __m256i outHi = _mm256_mulhrs_epi16(_mm256_add_epi16(hi, underHi), scale);
    return _mm256_or_si256(_mm256_packus_epi16(outLo, outHi), opaque);
}

// Whole groups of one line, 16 pixels a step; the pointers are at the first group's.
__attribute__((target("avx2"))) void downRowAvx2(const quint8 *pairs, quint8 wlo, quint8 whi, const quint32 *bg,
                                                 quint32 *out, int groups)
{
    const __m256i weights = _mm256_set1_epi16(short(whi << 8 | wlo));
    const __m256i scale = _mm256_set1_epi16(256);
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i invAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                              6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    int g = 0;
    for (; g + 2 <= groups; g += 2) {
        const __m256i a = downOver8(pairs + 64 * g, bg + 8 * g, weights, invAlpha, scale, opaque);
        const __m256i b = downOver8(pairs + 64 * g + 64, bg + 8 * g + 8, weights, invAlpha, scale, opaque);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 8 * g), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 8 * g + 8), b);
    }
    if (g < groups)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 8 * g),
                            downOver8(pairs + 64 * g, bg + 8 * g, weights, invAlpha, scale, opaque));
}
#endif

// Lines and pairs per band, and the smallest area shared with the helper (a quarter of
// 1920 x 1080): below it the hand-over costs more than it saves.
constexpr int kBandLines = 48;
constexpr qint64 kSharedPixels = 1920 * 1080 / 4;


}  // namespace


HeatMapBlend::HeatMapBlend() = default;

HeatMapBlend::~HeatMapBlend() = default;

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

void HeatMapBlend::prepareRows(int cells, int lines)
{
    if (cells == m_cellsDown && lines == m_linesDown)
        return;
    m_cellsDown = cells;
    m_linesDown = lines;
    const Axis rows = axis(cells, lines);
    m_linePair.resize(size_t(lines));
    m_lineWeight.resize(size_t(lines) * 2);
    m_pairLo.clear();
    m_pairHi.clear();
    // The axis runs down the cells, so a line's pair is the last one made or a new one.
    for (int y = 0; y < lines; ++y) {
        const Tap t = tapOf(rows, y);
        if (m_pairLo.empty() || m_pairLo.back() != t.lo || m_pairHi.back() != t.hi) {
            m_pairLo.push_back(t.lo);
            m_pairHi.push_back(t.hi);
        }
        m_linePair[size_t(y)] = int(m_pairLo.size()) - 1;
        m_lineWeight[size_t(2 * y)] = t.wlo;
        m_lineWeight[size_t(2 * y + 1)] = t.whi;
    }
}

// What one thread keeps while it makes pairs: the last two cell rows stretched across (of the grid
// `grid`), a padded copy of a cell row, and a pair row of its own for a pair that the other thread
// is making. One per thread, kept from band to band and grid to grid, so that a band starts with
// the rows the band before it stretched and allocates nothing.
struct HeatMapBlend::PairWork
{
    void size(quint64 forGrid, int pixels, int cellsAcross)
    {
        if (grid == forGrid)
            return;
        grid = forGrid;
        rowOf[0] = rowOf[1] = -1;
        rows[0].resize(size_t(pixels));
        rows[1].resize(size_t(pixels));
        padded.resize(size_t(cellsAcross) + 8);
    }
    quint64 grid = 0;
    std::vector<quint32> rows[2];
    int rowOf[2] = {-1, -1};
    std::vector<quint32> padded;
    std::vector<quint8> own;
};

namespace {

// Every prepared grid of every blend gets its own number, so a thread's kept rows are never taken
// for another grid's.
std::atomic<quint64> gGrids{0};

}  // namespace

// Pair p into out: its two cell rows stretched across (a thread keeps its last two: within a band
// the pairs come in row order), then interleaved.
void HeatMapBlend::makePair(int p, PairWork &work, quint8 *out) const
{
    const int pixels = m_pixelsAcross, width = m_cellsAcross;
    const int groups = pixels / 8;
    const quint32 *cells = m_cells.data();
    work.size(m_grid, pixels, width);
    // The slot of a row stretched across, made in the slot of the lower row unless that one is
    // `keep` (the pair's other row).
    auto across = [&](int row, int keep) -> int {
        for (int s = 0; s < 2; ++s)
            if (work.rowOf[s] == row)
                return s;
        const int s = keep >= 0 ? 1 - keep : work.rowOf[0] < work.rowOf[1] ? 0 : 1;
        work.rowOf[s] = row;
        quint32 *line = work.rows[s].data();
        const quint32 *cellRow = cells + size_t(row) * size_t(width);
        // The padded copy lets a group read 8 cells from any first cell of the row.
        std::memcpy(work.padded.data(), cellRow, size_t(width) * sizeof(quint32));
        std::fill(work.padded.begin() + width, work.padded.end(), cellRow[width - 1]);
#ifdef __x86_64__
        acrossRowAvx2(work.padded.data(), m_groupCell.data(), m_groupIndex.data(), m_groupWeight.data(), groups, line);
#endif
        for (int x = groups * 8; x < pixels; ++x) {
            const Tap t = tapOf(m_columns, x);
            line[x] = lerpPixel(cellRow[t.lo], cellRow[t.hi], t.wlo, t.whi);
        }
        return s;
    };
    const int topSlot = across(m_pairLo[size_t(p)], -1);
    const quint32 *top = work.rows[topSlot].data();
    const quint32 *bottom = work.rows[across(m_pairHi[size_t(p)], topSlot)].data();
#ifdef __x86_64__
    pairRowAvx2(top, bottom, groups, out);
#endif
    for (int x = groups * 8; x < pixels; ++x)
        for (int b = 0; b < 4; ++b) {
            out[size_t(x) * 8 + 2 * b] = quint8(top[x] >> (8 * b));
            out[size_t(x) * 8 + 2 * b + 1] = quint8(bottom[x] >> (8 * b));
        }
}

// Pair p's row, made here if no thread has begun it. A pair the other thread is making is made
// again into this thread's own row rather than waited for: that thread may not be scheduled.
const quint8 *HeatMapBlend::pairRow(int p, PairWork &work) const
{
    const size_t rowBytes = size_t(m_pixelsAcross) * 8;
    quint8 *row = m_pairs.data() + size_t(p) * rowBytes;
    std::atomic<quint8> &state = m_pairState[size_t(p)].state;
    quint8 seen = state.load(std::memory_order_acquire);
    if (seen == kPairMade)
        return row;
    if (seen == kPairNone && state.compare_exchange_strong(seen, kPairMaking, std::memory_order_acq_rel)) {
        makePair(p, work, row);
        state.store(kPairMade, std::memory_order_release);
        return row;
    }
    work.own.resize(rowBytes);
    makePair(p, work, work.own.data());
    return work.own.data();
}

bool HeatMapBlend::prepare(const quint32 *cells, int width, int height, const QSize &area)
{
    m_prepared = false;
#ifdef __x86_64__
    const int pixels = area.width(), lines = area.height();
    if (!hasAvx2() || !cells || width <= 0 || height <= 0 || pixels < 8 || lines <= 0 || !prepareColumns(width, pixels))
        return false;
    prepareRows(height, lines);
    const size_t pairs = m_pairLo.size();
    m_pairs.resize(size_t(pixels) * 8 * pairs);
    // The pairs are made as the lines that read them are first blended, by the thread that
    // blends them: a new grid then costs one hand-over, and each pair is read back while it is
    // still in that thread's cache.
    m_cells.assign(cells, cells + size_t(width) * size_t(height));
    if (m_pairStateSize != pairs) {
        m_pairState.reset(new PairState[pairs]);
        m_pairStateSize = pairs;
    }
    for (size_t p = 0; p < pairs; ++p)
        m_pairState[p].state.store(kPairNone, std::memory_order_relaxed);
    m_grid = ++gGrids;
    m_area = area;
    m_prepared = true;
    return true;
#else
    Q_UNUSED(cells);
    Q_UNUSED(width);
    Q_UNUSED(height);
    Q_UNUSED(area);
    return false;
#endif
}

void HeatMapBlend::blend(const QImage &background, const QRect &rect, uchar *dst, qsizetype stride) const
{
    const QRect r = rect & QRect(QPoint(0, 0), m_area);
    if (!m_prepared || r.isEmpty() || background.size() != m_area ||
        background.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    dst += (r.top() - rect.top()) * stride + (r.left() - rect.left()) * 4;
    if (qint64(r.width()) * r.height() < kSharedPixels || r.height() < 2 * kBandLines) {
        blendLines(background, r, dst, stride);
        return;
    }
    share((r.height() + kBandLines - 1) / kBandLines, true, [&](int band) {
        const int top = r.top() + band * kBandLines;
        const QRect lines(r.left(), top, r.width(), std::min(kBandLines, r.bottom() + 1 - top));
        blendLines(background, lines, dst + qsizetype(top - r.top()) * stride, stride);
    });
}

void HeatMapBlend::share(int bands, bool large, const std::function<void(int)> &band) const
{
    m_bands.run(bands, large, band);
}

void HeatMapBlend::blendLines(const QImage &background, const QRect &r, uchar *dst, qsizetype stride) const
{
    const int pixels = m_area.width(), groups = pixels / 8;
    static thread_local PairWork work;
    int pairOf = -1;
    const quint8 *pair = nullptr;
    // Pixels before the first whole group and from the last one on go one at a time.
    const int x0 = r.left(), x1 = r.right() + 1;
    const int firstGroup = std::min((x0 + 7) / 8, groups), endGroup = std::max(firstGroup, std::min(x1 / 8, groups));
    const int headEnd = std::min(x1, firstGroup * 8), tailStart = std::max({x0, headEnd, endGroup * 8});
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if (m_linePair[size_t(y)] != pairOf) {
            pairOf = m_linePair[size_t(y)];
            pair = pairRow(pairOf, work);
        }
        const quint8 wlo = m_lineWeight[size_t(2 * y)], whi = m_lineWeight[size_t(2 * y + 1)];
        const quint32 *bg = reinterpret_cast<const quint32 *>(background.constScanLine(y));
        quint32 *out = reinterpret_cast<quint32 *>(dst);
        for (int x = x0; x < headEnd; ++x)
            out[x - x0] = downOverPixel(pair + pairOffset(x, groups), wlo, whi, bg[x]);
#ifdef __x86_64__
        if (endGroup > firstGroup)
            downRowAvx2(pair + size_t(64) * size_t(firstGroup), wlo, whi, bg + 8 * firstGroup,
                        out + (8 * firstGroup - x0), endGroup - firstGroup);
#endif
        for (int x = tailStart; x < x1; ++x)
            out[x - x0] = downOverPixel(pair + pairOffset(x, groups), wlo, whi, bg[x]);
        dst += stride;
    }
}

bool HeatMapBlend::compose(const quint32 *cells, int width, int height, const QImage &background, QImage *frame)
{
    if (background.format() != QImage::Format_ARGB32_Premultiplied || !prepare(cells, width, height, background.size()))
        return false;
    if (frame->size() != background.size() || frame->format() != QImage::Format_ARGB32_Premultiplied)
        *frame = QImage(background.size(), QImage::Format_ARGB32_Premultiplied);
    if (frame->isNull())
        return false;
    blend(background, frame->rect(), frame->bits(), frame->bytesPerLine());
    return true;
}
