/*
 * Supplies one coloured, numbered symbol for each bar from the colour and value tables given to
 * the chart.
 */
#include "charts/selfMultiBarChart.h"

#include "charts/selfColumnSymbol.h"

#include <qwt_text.h>

selfMultiBarChart::selfMultiBarChart() : QwtPlotMultiBarChart(QwtText(QString())) {}

selfMultiBarChart::~selfMultiBarChart() = default;

QwtColumnSymbol *selfMultiBarChart::specialSymbol(int sampleIndex, int valueIndex) const
{
    const QColor color = valueIndex >= 0 && valueIndex < m_colorList.size() ? m_colorList.at(valueIndex)
                                                                             : QColor(240, 240, 240, 255);
    // A table shorter than the samples draws a bar without a number rather than reading past it.
    int value = 0;
    if (sampleIndex >= 0 && sampleIndex < m_values.size() && valueIndex >= 0 &&
        valueIndex < m_values.at(sampleIndex).size()) {
        const double v = m_values.at(sampleIndex).at(valueIndex);
        // NaN fails both comparisons and keeps value at 0; casting it or an out-of-range double to
        // int would be undefined.
        if (v > -2147483648.0 && v < 2147483648.0)
            value = int(v);
    }
    // Allocated per call; Qwt deletes it after drawing the bar.
    return new selfColumnSymbol(value, color);
}
