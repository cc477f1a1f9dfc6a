#pragma once
// The look that every statistics plot shares, and the drawing of counts as bars or a line over
// the report's axis texts, so that the pages and the scenario's statistics agree.
#include <QColor>
#include <QList>
#include <QPen>
#include <QStringList>

class QwtPlot;
class QwtPlotCurve;
class QwtPlotGrid;
class selfMultiBarChart;

namespace BvChartLook {

// RGB 0, 155, 255: the bars and lines of the data-analysis pages.
QColor barColor();
// The canvas colour by edition: (119, 119, 119) in the dark grey edition, else (245, 246, 247).
QColor canvasColor();
// Empty axis titles, no backbone or ticks on the bottom and left axes, white palette, canvas
// colour; a title when the text is not empty.
void style(QwtPlot *plot, const QString &title);
// A grid of the shared pen (RGB 204, 204, 204, cosmetic), attached to the plot.
QwtPlotGrid *newGrid(QwtPlot *plot);
// The bar chart of the pages: spacing 20, margin 5, one colour.
selfMultiBarChart *newBarChart(const QColor &color);

// One bar per count at positions 0, 1, …; the left axis by the shared scale, the bottom axis
// with the axis texts.
void drawBars(QwtPlot *plot, selfMultiBarChart *chart, const QList<int> &counts, const QStringList &axisTexts);
void drawLine(QwtPlot *plot, QwtPlotCurve *curve, const QList<int> &counts, const QStringList &axisTexts);
// The two axes alone (both drawing functions end with it).
void setAxes(QwtPlot *plot, int maxValue, const QStringList &axisTexts);

}  // namespace BvChartLook
