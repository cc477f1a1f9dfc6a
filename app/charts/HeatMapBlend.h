#pragma once
// The heat-map viewer's pixel work for a new grid: the cell grid stretched with bilinear blending
// over the drawing area and laid over the background in one pass, without a QPainter call per
// grid. A bilinear stretch and a blend over 1920 x 1080 pixels are the whole cost of a new grid,
// so the stretch is split by axis: across once per cell row (a few hundred thousand pixels), down
// and over the background in the same pass that writes the frame. GUI thread only; the buffers
// are kept from grid to grid.
#include <QImage>
#include <QRgb>

#include <cstdint>
#include <vector>

class HeatMapBlend
{
public:
    // The cell colour premultiplied, with the inverse of its alpha (255 - alpha) where the alpha
    // sits: blending down and across keeps it linear, and the blend over the background needs it.
    static quint32 blendCell(QRgb color);

    // Lays the cells (width x height values, row after row, blendCell colours) stretched over
    // background, an opaque ARGB32_Premultiplied image of the drawing area, into frame (same size
    // and format, reused when it has them). False when this pass cannot do it (no vector unit, a
    // grid shrunk rather than stretched); the caller then draws with QPainter.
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
    bool prepareColumns(int cells, int pixels);

    int m_cellsAcross = 0;
    int m_pixelsAcross = 0;
    bool m_columnsFit = false;
    Axis m_columns;
    // Per group of 8 pixels across: the first cell, the cell of each pixel on both sides, and the
    // byte weights in the order the vector pass reads them.
    std::vector<int> m_groupCell;
    std::vector<quint32> m_groupIndex;
    std::vector<quint8> m_groupWeight;
    std::vector<quint32> m_paddedRow;
    // The grid stretched across: one row of the drawing area's width per cell row.
    std::vector<quint32> m_across;
};
