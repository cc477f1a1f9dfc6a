// The bars, category axis, pie, legend rows and heat-map viewer headless, and the count export
// read back by openpyxl with its cell types.
#include "charts/BvChartLook.h"
#include "charts/BvPieProportionItem.h"
#include "charts/BvStatsExport.h"
#include "charts/DistroScaleDraw.h"
#include "charts/bvHeatMapViewer.h"
#include "charts/bvHollowPieChart.h"
#include "charts/selfColumnSymbol.h"
#include "charts/selfMultiBarChart.h"
#include "widgets/paint/PaintBands.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "utils/BvSpreadsheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

QString python(const QString &code, const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), code, path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class ChartParts : public ::testing::Test
{
protected:
    void SetUp() override { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
};

TEST_F(ChartParts, BarColoursValuesAndLabelBoxes)
{
    selfMultiBarChart chart;
    chart.setColors({QColor(1, 2, 3), QColor(4, 5, 6)});
    chart.setValues({{7.8, 0, 2.9}, {-1.5}});
    struct Case
    {
        int sample, value;
        QColor color;
        int number;
    } cases[] = {
        {0, 0, QColor(1, 2, 3), 7},  {0, 1, QColor(4, 5, 6), 0}, {0, 2, QColor(240, 240, 240), 2},
        {1, 0, QColor(1, 2, 3), -1},
        // A table shorter than the samples: no number rather than a read past it.
        {1, 1, QColor(4, 5, 6), 0},  {5, 0, QColor(1, 2, 3), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sample * 10 + c.value);
        std::unique_ptr<QwtColumnSymbol> symbol(chart.specialSymbol(c.sample, c.value));
        auto *bar = dynamic_cast<selfColumnSymbol *>(symbol.get());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->color(), c.color);
        EXPECT_EQ(bar->value(), c.number);
        EXPECT_EQ(bar->style(), QwtColumnSymbol::Box);
        EXPECT_EQ(bar->frameStyle(), QwtColumnSymbol::Plain);
        EXPECT_EQ(bar->lineWidth(), 0);
    }
    // 30 px wide: a 50 px box 8 px left of the bar; 60 px: 64 px from the bar's left edge.
    EXPECT_EQ(selfColumnSymbol::labelRect(QRectF(100, 50, 30, 80)), QRectF(92, 37, 50, 10));
    EXPECT_EQ(selfColumnSymbol::labelRect(QRectF(100, 50, 60, 80)), QRectF(100, 37, 64, 10));
    EXPECT_EQ(selfColumnSymbol::labelRect(QRectF(100.7, 50.5, 31, 80)), QRectF(92.5, 37, 50, 10));
}

TEST_F(ChartParts, ABarsNumberIsDrawnWhole)
{
    // The number's box is 10 px high, less than a line of the canvas font: the digits are drawn
    // whole below it instead of being cut at its bottom edge.
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    const selfColumnSymbol bar(888, QColor(255, 255, 255));
    QwtColumnRect column;
    column.hInterval = QwtInterval(80, 120);
    column.vInterval = QwtInterval(100, 190);
    bar.draw(&painter, column);
    painter.end();
    const QRectF label = selfColumnSymbol::labelRect(column.toRect());
    int lowest = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = int(label.left()); x < int(label.right()); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                lowest = y;
    EXPECT_GE(lowest, int(label.bottom()) + 1);
    EXPECT_LT(lowest, int(column.toRect().top()));
}

TEST_F(ChartParts, ChartsKeepTheirLightCanvasUnderTheThemeStyleSheet)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    {
        QwtPlot plot;
        BvChartLook::style(&plot, QStringLiteral("Title"));
        plot.resize(400, 300);
        plot.show();
        plot.replot();
        const QImage shot = plot.grab().toImage();
        const QPoint mid = plot.canvas()->geometry().center();
        // The value labels are black: the canvas under them must stay light.
        EXPECT_GT(qGray(shot.pixel(mid)), 200) << QColor(shot.pixel(mid)).name().toStdString();
        EXPECT_GT(qGray(shot.pixel(2, 2)), 200) << "the plot's frame";
    }
}

// The space heat map before a picture came: the fill of the drawing area is light on its own
// and the theme's panel colour under the theme's style sheet, where the page is dark.
TEST_F(ChartParts, TheHeatMapsAreaBeforeAPictureTakesTheThemesPanelColour)
{
    const auto fillOf = [] {
        bvHeatMapViewer viewer;
        viewer.resize(400, 300);
        viewer.show();
        return QColor(viewer.grab().toImage().pixel(viewer.drawRect().center()));
    };
    EXPECT_EQ(fillOf(), QColor(245, 247, 248));
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    const QColor dark = fillOf();
    EXPECT_LT(qGray(dark.rgb()), 64) << dark.name().toStdString();
}

TEST_F(ChartParts, CategoryAxisLabels)
{
    DistroScaleDraw draw(2, {"a", "b", "c", "d"});
    const struct
    {
        double at;
        const char *text;
    } cases[] = {{0, "a"}, {2.5, "d"}, {2.4, "c"}, {-0.4, "a"}, {-0.6, ""}, {4, ""}, {1e300, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(draw.label(c.at).text(), QLatin1String(c.text)) << c.at;
    EXPECT_EQ(draw.labelRotation(), 0.0);
    EXPECT_FALSE(draw.hasComponent(QwtAbstractScaleDraw::Backbone));
    EXPECT_EQ(draw.tickLength(QwtScaleDiv::MajorTick), 0.0);
    EXPECT_EQ(DistroScaleDraw(1, {}).labelRotation(), -20.0);
    EXPECT_TRUE(DistroScaleDraw(2, {}).label(0).isEmpty());
}

// Counts drawn as bars and as a line give the same axes: the shared scale and one label a point.
TEST_F(ChartParts, BarsAndLineFollowTheSharedScale)
{
    QwtPlot plot;
    BvChartLook::style(&plot, QStringLiteral("title"));
    std::unique_ptr<QwtPlotGrid> grid(BvChartLook::newGrid(&plot));
    std::unique_ptr<selfMultiBarChart> bars(BvChartLook::newBarChart(BvChartLook::barColor()));
    const QList<int> counts{0, 3, 7, 1};
    const QStringList texts{"0", "1", "2", "3"};
    BvChartLook::drawBars(&plot, bars.get(), counts, texts);
    EXPECT_EQ(bars->dataSize(), size_t(4));
    EXPECT_EQ(bars->values().at(2).at(0), 7.0);
    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 10.0);
    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::yLeft).ticks(QwtScaleDiv::MajorTick).size(), 6);
    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), 3.0);
    EXPECT_EQ(plot.axisScaleDraw(QwtPlot::xBottom)->label(2).text(), "2");
    EXPECT_EQ(plot.canvasBackground().color(), QColor(245, 246, 247));

    QwtPlot linePlot;
    QwtPlotCurve curve(QStringLiteral("Line Chart"));
    BvChartLook::drawLine(&linePlot, &curve, {0, 0, 0}, {"a", "b", "c"});
    EXPECT_EQ(curve.dataSize(), size_t(3));
    EXPECT_EQ(curve.pen().width(), 3);
    // All zero: the axis runs from 0 to 1 in one step.
    EXPECT_EQ(linePlot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 1.0);
    EXPECT_EQ(linePlot.axisScaleDiv(QwtPlot::yLeft).ticks(QwtScaleDiv::MajorTick).size(), 2);
    bars->detach();
}

TEST_F(ChartParts, PieSquaresLegendLinesAndSpans)
{
    struct
    {
        int w, h;
        bool legend;
        QRect square;
    } squares[] = {{449, 305, true, QRect(31, 52, 200, 200)},
                   {449, 305, false, QRect(124, 52, 200, 200)},
                   {800, 400, true, QRect(125, 50, 300, 300)}};
    for (const auto &c : squares)
        EXPECT_EQ(bvHollowPieChart::pieSquare(c.w, c.h, c.legend), c.square) << c.w;

    bvHollowPieChart pie;
    pie.setData({{0, 1.9}, {1, 2.9}}, 5, true);
    EXPECT_EQ(pie.sum(), 3);
    EXPECT_EQ(pie.spans(), QVector<int>({1920, 3840}));
    EXPECT_EQ(pie.legendLines(), QStringList({"1(1)", "2(2)"}));
    pie.m_strLegendPrefix = "T";
    EXPECT_EQ(pie.legendLines(), QStringList({"T1(1)", "T2(2)"}));
    // An empty map leaves what was shown.
    pie.setData({}, 0, true);
    EXPECT_EQ(pie.sum(), 3);
    pie.setData({{5, 0}, {6, 0}}, 0, true);
    pie.m_strLegendPrefix.clear();
    EXPECT_EQ(pie.spans(), QVector<int>({0, 0}));
    EXPECT_EQ(pie.legendLines(), QStringList({"6(0)", "7(0)"}));
    pie.setColorList({QColor(10, 20, 30)});
    EXPECT_EQ(pie.colorAt(0), QColor(10, 20, 30));
    EXPECT_EQ(pie.colorAt(1), QColor(66, 233, 125));
}

// What the painter puts on screen: the slices in their colours, an empty pie as the plain disc.
TEST_F(ChartParts, PiePaintsSlicesAndTheEmptyDisc)
{
    bvHollowPieChart pie;
    pie.resize(449, 305);
    pie.showLegend(false);
    auto centreOf = [&](QImage &img) { return img.pixelColor(124 + 100, 52 + 100); };
    QImage empty = pie.grab().toImage();
    EXPECT_EQ(centreOf(empty), QColor(102, 102, 153));
    pie.setColorList({QColor(200, 0, 0), QColor(0, 0, 200)});
    pie.setData({{0, 1}, {1, 3}}, 4, true);
    QImage img = pie.grab().toImage();
    // Slice 0 covers 90 degrees from three o'clock counter-clockwise: up and right of the centre.
    EXPECT_EQ(img.pixelColor(224 + 40, 152 - 40), QColor(200, 0, 0));
    EXPECT_EQ(img.pixelColor(224 - 40, 152 + 40), QColor(0, 0, 200));
    pie.setData({{0, 0}}, 0, true);
    img = pie.grab().toImage();
    EXPECT_EQ(centreOf(img), QColor(102, 102, 153));

    // Under the theme's sheet, which gives every widget a background, the slices still show.
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #121b23; }"));
    pie.setData({{0, 1}, {1, 3}}, 4, true);
    img = pie.grab().toImage();
    qApp->setStyleSheet(QString());
    EXPECT_EQ(img.pixelColor(224 + 40, 152 - 40), QColor(200, 0, 0));
    EXPECT_EQ(img.pixelColor(224 - 40, 152 + 40), QColor(0, 0, 200));
}

// The legend lines read on a dark page.
TEST_F(ChartParts, PieLegendReadsOnADarkPage)
{
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #121b23; }"));
    bvHollowPieChart pie;
    pie.resize(449, 305);
    pie.showLegend(true);
    pie.setData({{0, 1}, {1, 3}}, 4, true);
    const QImage img = pie.grab().toImage();
    qApp->setStyleSheet(QString());
    int brightest = 0;
    // The legend lines stand right of the disc, around the middle of its height.
    for (int y = img.height() / 3; y < img.height() * 2 / 3; ++y)
        for (int x = img.width() / 2 + 30; x < img.width() * 3 / 4; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.saturation() < 40)  // the text, not the colour squares
                brightest = qMax(brightest, qGray(c.rgb()));
        }
    EXPECT_GT(brightest, 100);
}

// A title longer than the label's 90 px shows whole.
TEST_F(ChartParts, PieTitleShowsWhole)
{
    bvHollowPieChart pie;
    pie.resize(449, 305);
    for (const QString &title : {QStringLiteral("In"), QStringLiteral("Entered"), QStringLiteral("Staying and entered")}) {
        pie.setTitle(title);
        QLabel *label = pie.findChild<QLabel *>(QStringLiteral("m_pLabTitle"));
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->width(), 90);
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(title)) << title.toStdString();
    }
}

TEST_F(ChartParts, PieTotalsAndAverages)
{
    bvHollowPieChart pie;
    QSignalSpy asked(&pie, &bvHollowPieChart::getAverage);
    EXPECT_TRUE(pie.totalButton()->isChecked());
    EXPECT_EQ(pie.totalButton()->text(), LoadStringFromID(1683));
    pie.setData({{0, 4}}, 4, true);
    EXPECT_EQ(asked.count(), 0);
    // Average mode: new totals ask the owner again, once; its answer leaves the totals kept.
    pie.averageButton()->click();
    ASSERT_EQ(asked.count(), 1);
    pie.setData({{0, 2}, {1, 6}}, 8, true);
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked.last().at(1).toDouble(), 8.0);
    EXPECT_EQ(pie.data().value(1), 6.0);
    pie.setData({{0, 1}, {1, 3}}, 0, false);
    pie.totalButton()->click();
    EXPECT_EQ(pie.data().value(1), 6.0);
    // Without the total button the kept values are shown as they are, and nobody is asked.
    bvHollowPieChart bare;
    QSignalSpy bareAsked(&bare, &bvHollowPieChart::getAverage);
    bare.hideTotal();
    EXPECT_TRUE(bare.averageButton()->isChecked());
    bare.setData({{3, 9}}, 9, true);
    EXPECT_EQ(bareAsked.count(), 0);
    EXPECT_EQ(bare.data().value(3), 9.0);
    bare.setTotalNum({{3, 5}}, 5);
    EXPECT_EQ(bare.data().value(3), 5.0);
}

TEST_F(ChartParts, LegendRows)
{
    const struct
    {
        double share;
        int count;
        const char *text;
    } cases[] = {{1, 7, "100.00%"}, {0, 0, "0.00%"}, {0.125, 1, "12.50%"}};
    for (const auto &c : cases) {
        BvPieProportionItem row(QColor(1, 2, 3), "Staff", c.share, c.count);
        EXPECT_EQ(row.percentageLabel()->text(), QLatin1String(c.text));
        EXPECT_EQ(row.countLabel()->text(), QString::number(c.count));
        EXPECT_EQ(row.nameLabel()->text(), "Staff");
        EXPECT_EQ(row.colorLabel()->styleSheet(), "background-color:rgb(1,2,3);");
        EXPECT_EQ(row.maximumWidth(), 300);
    }
    BvPieProportionItem two(QColor(9, 8, 7), "Group 1");
    EXPECT_TRUE(two.percentageLabel()->isHidden());
    EXPECT_TRUE(two.countLabel()->isHidden());
    EXPECT_EQ(two.colorLabel()->size(), QSize(25, 25));
}

TEST_F(ChartParts, HeatColoursAndLayer)
{
    const struct
    {
        int x;
        QColor color;
    } legend[] = {{0, QColor(0, 0, 255, 160)}, {99, QColor(0, 253, 2, 160)}, {100, QColor(1, 254, 0, 160)},
                  {199, QColor(254, 1, 0, 160)}};
    for (const auto &c : legend)
        EXPECT_EQ(bvHeatMapViewer::legendColor(c.x), c.color) << c.x;
    const struct
    {
        int value;
        QRgb rgba;
    } cells[] = {{0, qRgba(0, 0, 0, 0)},           {12, qRgba(0, 0, 0, 0)},          {13, qRgba(0, 25, 230, 160)},
                 {64, qRgba(0, 128, 127, 160)},    {128, qRgba(1, 254, 0, 160)},     {255, qRgba(254, 1, 0, 160)}};
    for (const auto &c : cells)
        EXPECT_EQ(bvHeatMapViewer::cellColor(uchar(c.value)), c.rgba) << c.value;

    bvHeatMapViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    EXPECT_EQ(viewer.drawRect(), QRect(0, 2, 800, 558));
    EXPECT_EQ(viewer.legendLabel()->pixmap(Qt::ReturnByValue).size(), QSize(200, 10));
    viewer.setHeatMapSize(4, 3);
    for (int n : {11, 13, 0}) {
        viewer.setHeatMapData(QVector<char>(n, char(200)));
        EXPECT_TRUE(viewer.heatLayer().isNull()) << n;
    }
    QVector<char> values(12, char(0));
    values[0] = char(255);
    viewer.setHeatMapData(values);
    ASSERT_EQ(viewer.heatLayer().size(), QSize(4, 3));
    // Before any background the area shows its fill; the top-left cell is red over it.
    QImage shot = viewer.grab().toImage();
    EXPECT_EQ(shot.pixelColor(790, 500), QColor(245, 247, 248));
    EXPECT_GT(shot.pixelColor(5, 10).red(), 200);
    QPixmap green(16, 9);
    green.fill(QColor(0, 200, 0));
    viewer.setBackgroundImage(green);
    viewer.setBackgroundImage(QPixmap());
    EXPECT_FALSE(viewer.background().isNull());
    shot = viewer.grab().toImage();
    EXPECT_EQ(shot.pixelColor(790, 500), QColor(0, 200, 0));
    // New sizes without new values leave the layer drawn as it was made.
    viewer.setHeatMapSize(100, 100);
    viewer.resize(801, 600);
    shot = viewer.grab().toImage();
    // The red top-left cell over the green picture.
    EXPECT_GT(shot.pixelColor(5, 10).red(), 150);
    // A grid that device sizes say is huge makes no layer.
    EXPECT_TRUE(bvHeatMapViewer::heatImage(100000, 100000, values.constData(), 12).isNull());
}

// The heat layer stretched over the picture in doubles: pixel centres mapped to cell positions as
// a smooth stretch maps them, the edge cells repeated, premultiplied colours blended across and
// down, then laid over the background.
QImage exactHeatOver(const QImage &background, const QVector<char> &cells, int cellsWide, int cellsHigh)
{
    const int w = background.width(), h = background.height();
    auto place = [](int d, int cells, int pixels, int *lo, int *hi, double *f) {
        const double s = std::clamp((d + 0.5) * cells / pixels - 0.5, 0.0, double(cells - 1));
        *lo = int(s);
        *hi = std::min(*lo + 1, cells - 1);
        *f = s - *lo;
    };
    auto premultiplied = [&](int cx, int cy, int channel) {
        const QRgb c = bvHeatMapViewer::cellColor(uchar(cells[cy * cellsWide + cx]));
        const int v[] = {qRed(c), qGreen(c), qBlue(c), qAlpha(c)};
        return channel == 3 ? double(v[3]) : v[channel] * qAlpha(c) / 255.0;
    };
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        int y0, y1;
        double fy;
        place(y, cellsHigh, h, &y0, &y1, &fy);
        for (int x = 0; x < w; ++x) {
            int x0, x1;
            double fx;
            place(x, cellsWide, w, &x0, &x1, &fx);
            double heat[4];
            for (int ch = 0; ch < 4; ++ch)
                heat[ch] = (premultiplied(x0, y0, ch) * (1 - fx) + premultiplied(x1, y0, ch) * fx) * (1 - fy) +
                           (premultiplied(x0, y1, ch) * (1 - fx) + premultiplied(x1, y1, ch) * fx) * fy;
            const QRgb b = background.pixel(x, y);
            const int bg[] = {qRed(b), qGreen(b), qBlue(b)};
            int rgb[3];
            for (int ch = 0; ch < 3; ++ch)
                rgb[ch] = qBound(0, int(std::lround(heat[ch] + bg[ch] * (1 - heat[3] / 255))), 255);
            out.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
    }
    return out;
}

struct PixelDifference
{
    int worst = 0;
    double mean = 0;
};

PixelDifference difference(const QImage &a, const QImage &b)
{
    PixelDifference d;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            d.worst = std::max(d.worst, most);
            sum += most;
        }
    d.mean = sum / (a.width() * a.height());
    return d;
}

// A new grid is blended by a pass of our own: it must draw the exact stretch within rounding, and
// what the painter's smooth stretch draws within the painter's coarser weights, at sizes that
// stretch evenly, unevenly, barely and not at all, shrink (the painter then draws), and with
// widths that leave pixels after the last group of 8.
TEST_F(ChartParts, HeatBlendDrawsTheStretchedGrid)
{
    const struct
    {
        int cellsWide, cellsHigh, width, height;
    } cases[] = {{192, 108, 1920, 1080}, {4, 3, 803, 558}, {192, 108, 463, 250},
                 {460, 300, 460, 300},   {900, 500, 461, 260}, {1, 1, 450, 40}};
    QImage picture(640, 360, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    for (const auto &c : cases) {
        bvHeatMapViewer viewer;
        viewer.resize(c.width, c.height + 42);
        viewer.show();
        viewer.setBackgroundImage(QPixmap::fromImage(picture));
        viewer.setHeatMapSize(c.cellsWide, c.cellsHigh);
        QVector<char> cells(c.cellsWide * c.cellsHigh);
        for (int i = 0; i < cells.size(); ++i)
            cells[i] = char((i * 37 + i / c.cellsWide * 11) % 256);
        viewer.setHeatMapData(cells);
        const QRect area = viewer.drawRect();
        ASSERT_EQ(area.size(), QSize(c.width, c.height));
        const QImage shot = viewer.grab(area).toImage().convertToFormat(QImage::Format_ARGB32);

        QImage background(area.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter(&background).drawPixmap(background.rect(), viewer.background());
        QImage painted = background;
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawPixmap(painted.rect(), viewer.heatLayer());
        }
        const PixelDifference exact = difference(shot, exactHeatOver(background, cells, c.cellsWide, c.cellsHigh));
        const PixelDifference qt = difference(shot, painted.convertToFormat(QImage::Format_ARGB32));
        const bool shrunk = c.cellsWide > c.width;
        // The painter's own weights are coarser (it is 5 off the exact stretch at worst here), and a
        // shrunk grid is the painter's drawing itself.
        EXPECT_LE(exact.worst, shrunk ? 255 : 3) << c.width << "x" << c.height;
        EXPECT_LT(exact.mean, shrunk ? 255 : 1.0) << c.width << "x" << c.height;
        EXPECT_LE(qt.worst, shrunk ? 0 : 8) << c.width << "x" << c.height;
        EXPECT_LT(qt.mean, 2.0) << c.width << "x" << c.height;
    }
}

// A large grid's rows are readied as the lines that read them are first drawn, by whichever of the
// two painting threads draws them, each keeping the rows it stretched last: parts first and the
// rest after, in any order, give the same pixels as the whole at once.
TEST_F(ChartParts, HeatMapDrawnInPartsEqualsTheWhole)
{
    QImage picture(640, 360, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QVector<char> cells(192 * 108);
    for (int i = 0; i < cells.size(); ++i)
        cells[i] = char((i * 37 + i / 192 * 11) % 256);
    QVector<char> earlier(cells.size());
    for (int i = 0; i < earlier.size(); ++i)
        earlier[i] = char((i * 13) % 256);
    // The grid drawn after another one was drawn whole, where `afterAnother`.
    auto draw = [&](const QList<QRegion> &parts, bool afterAnother = true) {
        bvHeatMapViewer viewer;
        viewer.resize(1920, 1080 + 42);
        viewer.show();
        viewer.setBackgroundImage(QPixmap::fromImage(picture));
        viewer.setHeatMapSize(192, 108);
        QImage out(viewer.size(), QImage::Format_ARGB32_Premultiplied);
        if (afterAnother) {
            viewer.setHeatMapData(earlier);
            viewer.render(&out, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        }
        viewer.setHeatMapData(cells);
        out.fill(Qt::black);
        for (const QRegion &part : parts)
            viewer.render(&out, part.boundingRect().topLeft(), part, QWidget::DrawWindowBackground);
        return out;
    };
    const QImage whole = draw({QRegion(0, 0, 1920, 1122)}, false);
    const struct
    {
        const char *name;
        QList<QRegion> parts;
    } cases[] = {
        {"the whole", {QRegion(0, 0, 1920, 1122)}},
        {"a band across the middle, then the rest", {QRegion(0, 500, 1920, 300), QRegion(0, 0, 1920, 1122)}},
        {"the left half, then the right", {QRegion(0, 0, 960, 1122), QRegion(960, 0, 960, 1122)}},
        {"the lower half, then the upper", {QRegion(0, 561, 1920, 561), QRegion(0, 0, 1920, 561)}},
        {"one line, then a large part over it, then the rest",
         {QRegion(0, 301, 1920, 1), QRegion(0, 200, 1920, 700), QRegion(0, 0, 1920, 1122)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(draw(c.parts), whole) << c.name;
}

// The viewer drawn through a picture recording (no pixels to write into): the composed frame.
QImage presentPath(bvHeatMapViewer &viewer, const QSize &size)
{
    QPicture picture;
    {
        QPainter p(&picture);
        viewer.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    }
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawPicture(0, 0, picture);
    return out;
}

// Where the target is an image with pixels one to one, the drawing area is written straight into
// it: the same pixels as the composed frame, only inside the region asked for, at any offset, with
// the margins in the window's background; other targets, a picture with alpha and a grid the
// blend cannot stretch take the composed frame.
TEST_F(ChartParts, HeatMapWritesStraightIntoImageTargets)
{
    QImage picture(320, 180, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, (2 * y) % 256, (x + y) % 256));
    QImage withAlpha(picture.size(), QImage::Format_ARGB32);
    withAlpha.fill(qRgba(0, 0, 200, 100));
    const QColor marker(1, 2, 3);
    const struct
    {
        const char *what;
        int cellsWide, cellsHigh;
        bool alpha;
        QRect region;  // in the widget; null: all of it
        QPoint offset;
        bool direct;
    } cases[] = {
        {"whole widget", 37, 21, false, QRect(), QPoint(), true},
        {"part at an offset", 37, 21, false, QRect(13, 9, 301, 77), QPoint(5, 3), true},
        {"part off the groups", 37, 21, false, QRect(3, 40, 5, 30), QPoint(1, 0), true},
        {"no grid", 0, 0, false, QRect(0, 100, 250, 90), QPoint(2, 2), true},
        {"picture with alpha", 37, 21, true, QRect(), QPoint(), false},
        {"grid shrunk", 600, 21, false, QRect(), QPoint(), false},
        {"large part, shared with the helper", 37, 21, false, QRect(9, 30, 990, 600), QPoint(3, 1), true},
    };
    for (const auto &c : cases) {
        bvHeatMapViewer viewer;
        // Large enough for the one case that is shared with the blend's helper thread.
        viewer.resize(c.region.width() > 419 ? QSize(1000, 700) : QSize(419, 260));
        viewer.show();
        viewer.setBackgroundImage(QPixmap::fromImage(c.alpha ? withAlpha : picture));
        if (c.cellsWide) {
            viewer.setHeatMapSize(c.cellsWide, c.cellsHigh);
            QVector<char> cells(c.cellsWide * c.cellsHigh);
            for (int i = 0; i < cells.size(); ++i)
                cells[i] = char((i * 53) % 256);
            viewer.setHeatMapData(cells);
        }
        const QImage expected = presentPath(viewer, viewer.size());
        // One rectangle each, so that its bounds are the region.
        const QRegion region = c.region.isNull() ? QRegion(viewer.rect()) : QRegion(c.region);
        QImage target(viewer.size() + QSize(8, 8), QImage::Format_RGB32);
        target.fill(marker);
        const int before = viewer.directPaints();
        viewer.render(&target, c.offset, region, QWidget::DrawWindowBackground);
        EXPECT_EQ(viewer.directPaints() - before, c.direct ? 1 : 0) << c.what;
        const QRect bounds = region.boundingRect();
        const QImage want = expected.convertToFormat(QImage::Format_RGB32);
        int wrong = 0, outside = 0;
        for (int y = 0; y < target.height(); ++y) {
            const QRgb *got = reinterpret_cast<const QRgb *>(target.constScanLine(y));
            // render puts the region's top left at the offset.
            const int wy = y - c.offset.y() + bounds.top();
            for (int x = 0; x < target.width(); ++x) {
                const int wx = x - c.offset.x() + bounds.left();
                if (!bounds.contains(wx, wy))
                    outside += got[x] != marker.rgb();
                else
                    wrong += got[x] != reinterpret_cast<const QRgb *>(want.constScanLine(wy))[wx];
            }
        }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(outside, 0) << c.what;
        // The top margin shows the window's background, not the picture.
        if (region.contains(QPoint(200, 0))) {
            EXPECT_EQ(QColor(target.pixel(QPoint(200, 0) - bounds.topLeft() + c.offset)),
                      viewer.palette().color(QPalette::Window))
                << c.what;
        }
    }

    // Rendered through a painter of the caller's, moved and clipped: the same pixels, inside the clip.
    {
        bvHeatMapViewer viewer;
        viewer.resize(300, 200);
        viewer.show();
        viewer.setBackgroundImage(QPixmap::fromImage(picture));
        viewer.setHeatMapSize(7, 5);
        viewer.setHeatMapData(QVector<char>(35, char(150)));
        const QImage expected = presentPath(viewer, viewer.size());
        QImage target(320, 220, QImage::Format_ARGB32_Premultiplied);
        target.fill(marker);
        {
            QPainter p(&target);
            p.translate(7, 5);
            p.setClipRect(QRect(0, 0, 100, 120));
            viewer.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        }
        int wrong = 0, outside = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QPoint w(x - 7, y - 5);
                if (QRect(0, 0, 100, 120).contains(w))
                    wrong += target.pixel(x, y) != expected.pixel(w);
                else
                    outside += target.pixel(x, y) != marker.rgb();
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(outside, 0);
    }

    // An image at twice the pixels takes the composed frame, scaled.
    bvHeatMapViewer viewer;
    viewer.resize(300, 200);
    viewer.show();
    viewer.setBackgroundImage(QPixmap::fromImage(picture));
    QImage doubled(600, 400, QImage::Format_ARGB32_Premultiplied);
    doubled.setDevicePixelRatio(2);
    doubled.fill(marker);
    const int before = viewer.directPaints();
    viewer.render(&doubled);
    EXPECT_EQ(viewer.directPaints(), before);
    QImage single(300, 200, QImage::Format_ARGB32_Premultiplied);
    viewer.render(&single);
    for (const QPoint &p : {QPoint(10, 20), QPoint(150, 100), QPoint(290, 150), QPoint(150, 0), QPoint(150, 190)}) {
        const QColor got(doubled.pixel(2 * p)), want(single.pixel(p));
        EXPECT_LE(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                      std::abs(got.blue() - want.blue()),
                  24)
            << p.x() << "," << p.y();
    }
}

// The shown widget paints into its window's backing store directly, and what it paints there is
// what a render draws.
TEST_F(ChartParts, HeatMapPaintsItsWindowDirectly)
{
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(90, 100, 110));
    bvHeatMapViewer viewer;
    viewer.resize(333, 222);
    viewer.setBackgroundImage(QPixmap::fromImage(picture));
    viewer.setHeatMapSize(19, 11);
    QVector<char> cells(19 * 11);
    for (int i = 0; i < cells.size(); ++i)
        cells[i] = char((i * 29) % 256);
    viewer.setHeatMapData(cells);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    const int before = viewer.directPaints();
    viewer.repaint();
    EXPECT_EQ(viewer.directPaints(), before + 1);
    const QImage window = viewer.screen()->grabWindow(viewer.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QImage rendered(viewer.size(), QImage::Format_RGB32);
    viewer.render(&rendered, QPoint(), QRegion(viewer.drawRect()));
    const QRect area = viewer.drawRect();
    ASSERT_GE(window.width(), area.right() + 1);
    int wrong = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            wrong += window.pixel(x, y) != rendered.pixel(x, y - area.top());
    EXPECT_EQ(wrong, 0);
}

// The bands shared with the helper thread: every band runs once per run, whichever thread takes
// it, with runs right after each other, after the helper has gone to sleep, and with a slow last
// band that the caller has to wait for; what the bands wrote is seen when run returns.
TEST_F(ChartParts, PaintBandsRunEveryBandOnce)
{
    PaintBands bands;
    for (int run = 0; run < 400; ++run) {
        const int count = 2 + run % 29;
        std::vector<int> hits(size_t(count), 0);
        std::vector<std::atomic<int>> taken(static_cast<size_t>(count));
        bands.run(count, true, [&](int b) {
            if (run % 40 == 7 && b == count - 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            taken[size_t(b)].fetch_add(1, std::memory_order_relaxed);
            ++hits[size_t(b)];
        });
        for (int b = 0; b < count; ++b) {
            ASSERT_EQ(hits[size_t(b)], 1) << run << " " << b;
            ASSERT_EQ(taken[size_t(b)].load(), 1) << run << " " << b;
        }
        if (run % 50 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int ran = 0;
    bands.run(5, false, [&](int) { ++ran; });
    EXPECT_EQ(ran, 5);
}

TEST_F(ChartParts, CountExportKeepsCellTypes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("a.b"));
    struct
    {
        QString chosen, written;
    } names[] = {{dir.path() + "/a.b/report.old", dir.path() + "/a.b/report.xlsx"},
                 {dir.path() + "/x.final.xlsx", dir.path() + "/x.xlsx"},
                 {dir.path() + "/plain", dir.path() + "/plain.xlsx"},
                 {QString(), QString()}};
    for (const auto &n : names)
        EXPECT_EQ(BvStatsExport::xlsxPath(n.chosen), n.written);

    const QList<QList<QVariant>> rows = BvStatsExport::countRows(2, QDate(2024, 2, 10), {5, 0, 12}, 29);
    ASSERT_EQ(rows.size(), 30);
    const QString path = dir.path() + "/a.b/report.xlsx";
    BvStatsExport::pathSeam() = [&] { return dir.path() + "/a.b/report.old"; };
    QString saved;
    EXPECT_TRUE(BvStatsExport::saveWithDialog(rows, &saved));
    BvStatsExport::pathSeam() = nullptr;
    EXPECT_EQ(saved, path);
    EXPECT_EQ(python("import openpyxl,sys\n"
                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                     "print(ws.max_row, ws['A1'].value, ws['B1'].value, ws['C1'].value,"
                     " ws['A2'].data_type, ws['A2'].value, ws['B2'].value, ws['C2'].data_type, ws['C2'].value,"
                     " ws['C3'].value, ws['B30'].value, ws['C30'].value)",
                     path),
              "30 NO Time Count s 1 2024-02-01 n 5 0 2024-02-29 None");
    // A folder that cannot be written says so and writes nothing.
    EXPECT_FALSE(BvStatsExport::write(dir.path() + "/missing/x.xlsx", rows));
}

}  // namespace
