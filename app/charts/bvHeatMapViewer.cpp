#include "charts/bvHeatMapViewer.h"

#include "base/XmlLanguage.h"
#include "charts/BvStatsReplies.h"
#include "widgets/paint/DirectPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

namespace {

constexpr int kLegendWidth = 200;
constexpr int kLegendHeight = 10;

// The 256 cell colours, made once: the legend colour at int(200 * v / 256), transparent below 13.
const QRgb *cellTable()
{
    static const QVector<QRgb> table = [] {
        QVector<QRgb> t(256);
        for (int v = 0; v < 256; ++v)
            t[v] = v < 13 ? qRgba(0, 0, 0, 0) : bvHeatMapViewer::legendColor(200 * v / 256).rgba();
        return t;
    }();
    return table.constData();
}

// The same colours as the blend reads them.
const quint32 *blendTable()
{
    static const std::vector<quint32> table = [] {
        std::vector<quint32> t(256);
        for (int v = 0; v < 256; ++v)
            t[size_t(v)] = HeatMapBlend::blendCell(cellTable()[v]);
        return t;
    }();
    return table.data();
}

}  // namespace

bvHeatMapViewer::bvHeatMapViewer(QWidget *parent) : QWidget(parent)
{
    // The widget paints every pixel of itself (the drawing area opaque, the margins in the
    // window's background), so that neither Qt nor the parents fill it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setupUi();
    initDensityImage();
}

bvHeatMapViewer::~bvHeatMapViewer() = default;

void bvHeatMapViewer::setupUi()
{
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new QLabel(LoadStringFromID(1485), this));
    row->addSpacing(10);
    row->addWidget(new QLabel(QStringLiteral("L"), this));
    m_pLegendLabel = new QLabel(this);
    m_pLegendLabel->setScaledContents(true);
    m_pLegendLabel->setMinimumSize(260, 20);
    row->addWidget(m_pLegendLabel);
    row->addWidget(new QLabel(QStringLiteral("H"), this));
    row->addStretch();
    column->addLayout(row);
}

QColor bvHeatMapViewer::legendColor(int x)
{
    const int b = int(x * 512.0 / kLegendWidth);
    if (b <= 255)
        return QColor(0, b, 255 - b, 160);
    return QColor(qBound(0, b - 255, 255), qBound(0, 510 - b, 255), 0, 160);
}

QRgb bvHeatMapViewer::cellColor(uchar value) { return cellTable()[value]; }

void bvHeatMapViewer::initDensityImage()
{
    QImage image(kLegendWidth, kLegendHeight, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, legendColor(x * kLegendWidth / image.width()).rgba());
    m_pixLegend = QPixmap::fromImage(image);
    m_pLegendLabel->setPixmap(m_pixLegend);
}

void bvHeatMapViewer::setBackgroundImage(const QPixmap &picture)
{
    if (picture.isNull())
        return;
    m_pixBackground = picture;
    m_backgroundDirty = true;
    invalidate();
}

void bvHeatMapViewer::setHeatMapSize(int width, int height)
{
    m_nHeatWidth = width;
    m_nHeatHeight = height;
}

namespace {

bool gridFits(int width, int height, int size)
{
    return size > 0 && width > 0 && height > 0 && width <= BvStatsReplies::kMaxHeatSide &&
           height <= BvStatsReplies::kMaxHeatSide && qint64(width) * height == size;
}

}  // namespace

QImage bvHeatMapViewer::heatImage(int width, int height, const char *values, int size)
{
    if (!gridFits(width, height, size))
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    const QRgb *table = cellTable();
    const uchar *v = reinterpret_cast<const uchar *>(values);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = table[*v++];
    }
    return image;
}

void bvHeatMapViewer::setCells(const char *values, int size)
{
    m_pixHeat = QPixmap();
    if (!gridFits(m_nHeatWidth, m_nHeatHeight, size)) {
        m_heatValues.clear();
        m_blendCells.clear();
        // No repaint is asked for; the next one draws no heat layer.
        m_frameDirty = true;
        m_blendDirty = true;
        return;
    }
    // The painter's heat layer is made only where it is asked for: the blend reads the cells.
    m_heatValues = QByteArray(values, size);
    const quint32 *table = blendTable();
    const uchar *v = reinterpret_cast<const uchar *>(values);
    m_blendCells.resize(size_t(size));
    for (size_t i = 0; i < m_blendCells.size(); ++i)
        m_blendCells[i] = table[v[i]];
    m_blendWidth = m_nHeatWidth;
    m_blendHeight = m_nHeatHeight;
    m_blendDirty = true;
    invalidate();
}

const QPixmap &bvHeatMapViewer::heatLayer() const
{
    if (m_pixHeat.isNull() && !m_blendCells.empty())
        m_pixHeat = QPixmap::fromImage(
            heatImage(m_blendWidth, m_blendHeight, m_heatValues.constData(), int(m_heatValues.size())));
    return m_pixHeat;
}

void bvHeatMapViewer::setHeatMapData(const QVector<char> &values) { setCells(values.constData(), values.size()); }

void bvHeatMapViewer::setHeatMapData(const QByteArray &values) { setCells(values.constData(), values.size()); }

void bvHeatMapViewer::clear()
{
    m_pixBackground = QPixmap();
    m_pixHeat = QPixmap();
    m_heatValues.clear();
    m_blendCells.clear();
    m_blendDirty = true;
    m_backgroundDirty = true;
    invalidate();
}

void bvHeatMapViewer::invalidate()
{
    m_frameDirty = true;
    update(m_rectDraw);
}

void bvHeatMapViewer::setEmptyColor(const QColor &color)
{
    if (color == m_emptyColor)
        return;
    m_emptyColor = color;
    m_backgroundDirty = true;
    invalidate();
}

void bvHeatMapViewer::resizeEvent(QResizeEvent *event)
{
    m_rectDraw = QRect(QPoint(0, 2), QPoint(width() - 1, height() - 41));
    m_frameDirty = true;
    m_backgroundDirty = true;
    m_blendDirty = true;
    QWidget::resizeEvent(event);
}

void bvHeatMapViewer::scaleBackground(const QSize &size)
{
    m_backgroundDirty = false;
    m_backgroundOpaque = m_pixBackground.isNull() || !m_pixBackground.hasAlphaChannel();
    if (m_scaledBackground.size() != size)
        m_scaledBackground = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (m_scaledBackground.isNull())
        return;
    const QRect target(QPoint(0, 0), size);
    if (m_pixBackground.isNull()) {
        m_scaledBackground.fill(m_emptyColor);
        return;
    }
    if (!m_backgroundOpaque)
        m_scaledBackground.fill(Qt::transparent);
    QPainter painter(&m_scaledBackground);
    painter.drawPixmap(target, m_pixBackground);
}

QSize bvHeatMapViewer::drawSize() const
{
    return QSize(m_rectDraw.right() - m_rectDraw.left() + 1, m_rectDraw.bottom() - m_rectDraw.top() + 1);
}

void bvHeatMapViewer::compose()
{
    m_frameDirty = false;
    const QSize size = drawSize();
    if (size.width() <= 0 || size.height() <= 0) {
        m_frame = QImage();
        m_scaledBackground = QImage();
        return;
    }
    if (m_backgroundDirty || m_scaledBackground.size() != size)
        scaleBackground(size);
    if (m_scaledBackground.isNull()) {
        m_frame = QImage();
        return;
    }
    if (m_blendCells.empty()) {
        // The background alone: the frame shares its pixels.
        m_frame = m_scaledBackground;
        return;
    }
    // A frame that still shares the background's pixels would be copied before it is written.
    if (!m_frame.isDetached())
        m_frame = QImage();
    if (m_backgroundOpaque) {
        const bool blended =
            m_blend.compose(m_blendCells.data(), m_blendWidth, m_blendHeight, m_scaledBackground, &m_frame);
        m_blendDirty = false;
        if (blended)
            return;
    }
    // Where the blend cannot (a picture with alpha, a grid shrunk, no vector unit): the painter's
    // smooth stretch over a copy of the background.
    m_frame = m_scaledBackground.copy();
    QPainter painter(&m_frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(QRect(QPoint(0, 0), size), heatLayer());
}

void bvHeatMapViewer::paintMargins(QPainter &painter, const QRegion &region)
{
    if (region.isEmpty())
        return;
    painter.save();
    painter.setClipRegion(region);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    if (testAttribute(Qt::WA_StyledBackground)) {
        // A style sheet's background rule for the widget, as Qt would have drawn it.
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
    painter.restore();
}

// The drawing area's pixels written straight into the paint target where it is an image whose
// pixels map one to one (the raster backing store, an image rendered into): no frame of our own
// is written and copied. The blend writes only inside the region Qt asked for and the engine's
// clip. False where this cannot be done; the caller then draws the composed frame.
bool bvHeatMapViewer::paintDirectly(QPainter &painter, const QRegion &area)
{
    const DirectPaintTarget direct = directPaintTarget(painter, area);
    if (!direct)
        return false;

    const QSize size = drawSize();
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    if (m_backgroundDirty || m_scaledBackground.size() != size)
        scaleBackground(size);
    if (m_scaledBackground.isNull() || !m_backgroundOpaque)
        return false;
    const bool heat = !m_blendCells.empty();
    if (heat) {
        if (m_blendDirty || m_blend.area() != size) {
            m_blend.prepare(m_blendCells.data(), m_blendWidth, m_blendHeight, size);
            m_blendDirty = false;
        }
        if (!m_blend.isPrepared())
            return false;
    }

    const qsizetype stride = direct.stride;
    const QPoint origin = m_rectDraw.topLeft() + direct.offset;
    for (const QRect &r : direct.area) {
        const QRect inArea = r.translated(-origin);
        uchar *dst = direct.pixel(r.left(), r.top());
        if (heat) {
            m_blend.blend(m_scaledBackground, inArea, dst, stride);
            continue;
        }
        for (int y = inArea.top(); y <= inArea.bottom(); ++y, dst += stride)
            std::memcpy(dst, m_scaledBackground.constScanLine(y) + qsizetype(inArea.left()) * 4,
                        size_t(inArea.width()) * 4);
    }
    return true;
}

void bvHeatMapViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintMargins(painter, event->region() - m_rectDraw);
    const QRegion area = event->region() & m_rectDraw;
    if (area.isEmpty())
        return;
    if (paintDirectly(painter, area)) {
        ++m_directPaints;
        return;
    }
    if (m_frameDirty)
        compose();
    // Under a frame with alpha, or no frame, what the window would show.
    if (m_frame.isNull() || !m_backgroundOpaque)
        paintMargins(painter, area);
    if (!m_frame.isNull())
        painter.drawImage(m_rectDraw.topLeft(), m_frame);
}
