#pragma once
// The grouped bar chart of the statistics pages: bar i of a sample takes colour i of the list
// (light grey beyond it) and writes its value above itself.
#include <QColor>
#include <QList>
#include <QVector>

#include <qwt_plot_multi_barchart.h>

class selfMultiBarChart : public QwtPlotMultiBarChart
{
public:
    selfMultiBarChart();
    ~selfMultiBarChart() override;

    void setColors(const QList<QColor> &colors) { m_colorList = colors; }
    // The pages hand over the same numbers as the samples, one inner vector per position.
    void setValues(const QVector<QVector<double>> &values) { m_values = values; }

    QwtColumnSymbol *specialSymbol(int sampleIndex, int valueIndex) const override;

    const QList<QColor> &colors() const { return m_colorList; }
    const QVector<QVector<double>> &values() const { return m_values; }

private:
    QList<QColor> m_colorList;
    QVector<QVector<double>> m_values;
};
