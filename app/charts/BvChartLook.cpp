#include "charts/BvChartLook.h"

#include "charts/BvReportPeriod.h"
#include "charts/DistroScaleDraw.h"
#include "charts/selfColumnSymbol.h"
#include "charts/selfMultiBarChart.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"

#include <QPolygonF>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_widget.h>

#include <algorithm>

namespace BvChartLook {

QColor barColor() { return QColor(0, 155, 255); }

QColor canvasColor()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(EditionFlag::kFirstGrey) ? QColor(119, 119, 119) : QColor(245, 246, 247);
}

void style(QwtPlot *plot, const QString &title)
{
    if (!title.isEmpty())
        plot->setTitle(title);
    plot->setAxisTitle(QwtPlot::xBottom, QString());
    plot->setAxisTitle(QwtPlot::yLeft, QString());
    plot->setPalette(QPalette(Qt::white));
    for (int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)}) {
        QwtScaleDraw *draw = plot->axisScaleDraw(axis);
        draw->enableComponent(QwtAbstractScaleDraw::Backbone, false);
        draw->enableComponent(QwtAbstractScaleDraw::Ticks, false);
    }
    plot->setCanvasBackground(canvasColor());
    // The application's theme gives every widget a dark background and light text, which would
    // override these palettes: the chart keeps its white frame, black text and light canvas, on
    // which its black value labels can be read.
    plot->setStyleSheet(QStringLiteral("QwtPlot, QwtPlot QWidget { background-color: white; color: black; }"
                                       " QwtPlot QwtPlotCanvas { background-color: %1; }")
                            .arg(canvasColor().name()));
}

QwtPlotGrid *newGrid(QwtPlot *plot)
{
    auto *grid = new QwtPlotGrid;
    grid->setPen(QPen(QBrush(QColor(204, 204, 204)), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (plot)
        grid->attach(plot);
    return grid;
}

selfMultiBarChart *newBarChart(const QColor &color)
{
    auto *chart = new selfMultiBarChart;
    chart->setLayoutPolicy(QwtPlotMultiBarChart::AutoAdjustSamples);
    chart->setSpacing(20);
    chart->setMargin(5);
    chart->setColors({color});
    return chart;
}

void setAxes(QwtPlot *plot, int maxValue, const QStringList &axisTexts)
{
    const BvReportPeriod::Scale s = BvReportPeriod::verticalScale(maxValue);
    plot->setAxisScale(QwtPlot::yLeft, 0, s.top, s.step);
    plot->setAxisScale(QwtPlot::xBottom, 0, axisTexts.size() - 1, 1);
    plot->setAxisScaleDraw(QwtPlot::xBottom, new DistroScaleDraw(2, axisTexts));
    plot->plotLayout()->setAlignCanvasToScale(QwtPlot::xBottom, false);
    plot->plotLayout()->setAlignCanvasToScale(QwtPlot::yLeft, false);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        plot->plotLayout()->setCanvasMargin(5, axis);
    plot->updateAxes();
    plot->updateCanvasMargins();
    plot->replot();
}

void drawBars(QwtPlot *plot, selfMultiBarChart *chart, const QList<int> &counts, const QStringList &axisTexts)
{
    chart->attach(plot);
    chart->setSymbol(0, new selfColumnSymbol(0, chart->colors().value(0, barColor())));
    QVector<QwtSetSample> samples;
    QVector<QVector<double>> values;
    samples.reserve(counts.size());
    values.reserve(counts.size());
    for (int i = 0; i < counts.size(); ++i) {
        const QVector<double> one{double(counts.at(i))};
        samples << QwtSetSample(i, one);
        values << one;
    }
    chart->setSamples(samples);
    chart->setValues(values);
    setAxes(plot, counts.isEmpty() ? 0 : *std::max_element(counts.cbegin(), counts.cend()), axisTexts);
}

void drawLine(QwtPlot *plot, QwtPlotCurve *curve, const QList<int> &counts, const QStringList &axisTexts)
{
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    curve->setLegendAttribute(QwtPlotCurve::LegendShowLine, true);
    curve->setPen(QPen(QBrush(barColor()), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    curve->attach(plot);
    QPolygonF points;
    for (int i = 0; i < counts.size(); ++i)
        points << QPointF(i, counts.at(i));
    curve->setSamples(points);
    setAxes(plot, counts.isEmpty() ? 0 : *std::max_element(counts.cbegin(), counts.cend()), axisTexts);
}

}  // namespace BvChartLook
