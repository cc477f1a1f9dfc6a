#pragma once
// The heat-map viewer's pixel work: the cell grid stretched with bilinear blending over the
// drawing area and laid over the background, without a QPainter call. Each pair of neighbouring
// cell rows is stretched across and interleaved byte by byte, when the first line that reads it
// is blended, so that the one pass over every pixel of the area blends down and over the
// background with a single byte multiply-add per channel. That pass can write any part of the
// area straight into the paint target (a repaint is the pass again, there is no frame of our
// own). Called on the GUI thread only; the buffers are kept from grid to grid. A large part of
// the area is shared with one helper thread of its own: the caller takes bands of lines from the
// top, the helper from the bottom (each making the pairs its lines read first, with the rows it
// stretched for the band before), and the caller waits only for a band the helper has already
// begun (a helper that is not scheduled leaves the bands to the caller).
#include "widgets/paint/PaintBands.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <atomic>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class HeatMapBlend
{
public:
    HeatMapBlend();
    // Stops and joins the helper thread.
    ~HeatMapBlend();
    HeatMapBlend(const HeatMapBlend &) = delete;
    HeatMapBlend &operator=(const HeatMapBlend &) = delete;

    // The cell colour premultiplied, with the inverse of its alpha (255 - alpha) where the alpha
    // sits: blending down and across keeps it linear, and the blend over the background needs it.
    static quint32 blendCell(QRgb color);

    // Readies a grid (width x height values, row after row, blendCell colours) to be laid over a
    // drawing area of the given size. False when this pass cannot do it (no vector unit, a grid
    // shrunk across rather than stretched, an area narrower than 8 pixels); the caller then draws
    // with QPainter.
    bool prepare(const quint32 *cells, int width, int height, const QSize &area);
    bool isPrepared() const { return m_prepared; }
    QSize area() const { return m_area; }
    void reset() { m_prepared = false; }

    // Lays the part rect (in the area's coordinates, inside it) of the prepared grid over
    // background, an opaque ARGB32_Premultiplied image of the area's size, into dst: the pixel
    // where rect's top left goes, its rows stride bytes apart. Every pixel written is opaque.
    void blend(const QImage &background, const QRect &rect, uchar *dst, qsizetype stride) const;

    // prepare and blend of the whole area into frame (same size and format as background,
    // reused when it has them).
    bool compose(const quint32 *cells, int width, int height, const QImage &background, QImage *frame);

    // Where one axis samples: pixel d of dst between cells lo[d] and hi[d], hi's share w[d] of 128,
    // pixel centres mapped as a smooth QPainter stretch maps them, the edge cells repeated.
    struct Axis
    {
        std::vector<int> lo, hi;
        std::vector<quint8> w;
    };
    static Axis axis(int cells, int pixels);

private:
    // Runs band(0) .. band(bands - 1), shared with the helper where the work is large.
    void share(int bands, bool large, const std::function<void(int)> &band) const;
    void blendLines(const QImage &background, const QRect &rect, uchar *dst, qsizetype stride) const;
    bool prepareColumns(int cells, int pixels);
    void prepareRows(int cells, int lines);
    struct PairWork;
    void makePair(int p, PairWork &work, quint8 *out) const;
    const quint8 *pairRow(int p, PairWork &work) const;

    int m_cellsAcross = 0;
    int m_pixelsAcross = 0;
    bool m_columnsFit = false;
    Axis m_columns;
    // Per group of 8 pixels across: the first cell, the cell of each pixel on both sides, and the
    // byte weights in the order the vector pass reads them.
    std::vector<int> m_groupCell;
    std::vector<quint32> m_groupIndex;
    std::vector<quint8> m_groupWeight;

    // Down: per line of the area its pair of stretched rows and their byte weights (lo's, hi's).
    int m_cellsDown = 0;
    int m_linesDown = 0;
    std::vector<int> m_linePair;
    std::vector<quint8> m_lineWeight;
    // The cell rows of each pair (a line on a cell pairs that row with itself).
    std::vector<int> m_pairLo, m_pairHi;
    // Per pair, 8 bytes a pixel: the two rows' bytes interleaved, each group of 8 pixels in the
    // order the vector pass unpacks the background (pixels 0 1 4 5 2 3 6 7), the pixels after
    // the last group in their own order.
    // Made as first read (blend is const, so these are mutable): per pair none, being made, made.
    mutable std::vector<quint8> m_pairs;
    static constexpr quint8 kPairNone = 0, kPairMaking = 1, kPairMade = 2;
    // One cache line each: the two threads set the states of neighbouring pairs.
    struct alignas(64) PairState
    {
        std::atomic<quint8> state{0};
    };
    std::unique_ptr<PairState[]> m_pairState;
    size_t m_pairStateSize = 0;
    std::vector<quint32> m_cells;  // the grid's cells the pairs are made from
    quint64 m_grid = 0;            // the prepared grid's number
    QSize m_area;
    bool m_prepared = false;
    // Its helper thread made with the first part large enough to share, when the process may run
    // on two processors.
    mutable PaintBands m_bands;
};
