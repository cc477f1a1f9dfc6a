#pragma once
// A space heat map: the channel's picture with the device's cell grid laid over it in colour
// (blue low, green, red high; cells below 13 transparent), both stretched over the drawing
// area, and the colour legend in a row below.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QVector>
#include <QWidget>

#include "charts/HeatMapBlend.h"

#include <vector>

class QLabel;

class bvHeatMapViewer : public QWidget
{
    Q_OBJECT
    // The drawing area's fill while there is no picture; the theme's style sheet sets it.
    Q_PROPERTY(QColor emptyColor READ emptyColor WRITE setEmptyColor)
public:
    explicit bvHeatMapViewer(QWidget *parent = nullptr);
    ~bvHeatMapViewer() override;

    void setBackgroundImage(const QPixmap &picture);
    void setHeatMapSize(int width, int height);
    void setHeatMapData(const QVector<char> &values);
    void setHeatMapData(const QByteArray &values);
    void clear();
    QColor emptyColor() const { return m_emptyColor; }
    void setEmptyColor(const QColor &color);

    // The legend colour at position x of 200 and the colour of a cell value.
    static QColor legendColor(int x);
    static QRgb cellColor(uchar value);
    // The heat layer of a grid: one pixel per cell; null when the values do not fill it.
    static QImage heatImage(int width, int height, const char *values, int size);

    QRect drawRect() const { return m_rectDraw; }
    // The grid's cells as a pixmap, one pixel per cell; null without a grid.
    const QPixmap &heatLayer() const;
    const QPixmap &background() const { return m_pixBackground; }
    QLabel *legendLabel() const { return m_pLegendLabel; }
    // How many paints wrote the drawing area straight into their target's pixels.
    int directPaints() const { return m_directPaints; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUi();
    void initDensityImage();
    void setCells(const char *values, int size);
    void invalidate();
    void compose();
    void scaleBackground(const QSize &size);
    QSize drawSize() const;
    bool paintDirectly(QPainter &painter, const QRegion &area);
    void paintMargins(QPainter &painter, const QRegion &region);

    QPixmap m_pixLegend;
    // Made from the values when first asked for (the blend does not need it).
    mutable QPixmap m_pixHeat;
    QByteArray m_heatValues;
    QPixmap m_pixBackground;
    QColor m_emptyColor{245, 247, 248};
    QRect m_rectDraw;
    QLabel *m_pLegendLabel = nullptr;
    int m_nHeatWidth = 0;
    int m_nHeatHeight = 0;
    // The drawing area as last composed (background, then the heat layer stretched over it), for
    // targets whose pixels cannot be written directly: a repaint there is one copy; only a new
    // picture, grid or size composes again.
    QImage m_frame;
    bool m_frameDirty = true;
    // The background stretched to the drawing area once per picture or size, so that a new grid
    // blends over it without drawing the picture again; opaque unless the picture has alpha.
    QImage m_scaledBackground;
    bool m_backgroundDirty = true;
    bool m_backgroundOpaque = true;
    // The grid's cells as the blend reads them (premultiplied, inverse alpha), with the sizes
    // they were made for (a later setHeatMapSize does not apply to them), and its buffers.
    std::vector<quint32> m_blendCells;
    int m_blendWidth = 0;
    int m_blendHeight = 0;
    HeatMapBlend m_blend;
    // The blend holds the current grid for the current size.
    bool m_blendDirty = true;
    int m_directPaints = 0;
};
