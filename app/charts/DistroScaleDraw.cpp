#include "charts/DistroScaleDraw.h"

#include <QtGlobal>

DistroScaleDraw::DistroScaleDraw(int type, QStringList labels) : m_labels(std::move(labels))
{
    setTickLength(QwtScaleDiv::MinorTick, 0);
    setTickLength(QwtScaleDiv::MediumTick, 0);
    setTickLength(QwtScaleDiv::MajorTick, 0);
    enableComponent(QwtAbstractScaleDraw::Backbone, false);
    setLabelRotation(type == 2 ? 0.0 : -20.0);
    setLabelAlignment(Qt::AlignVCenter);
}

DistroScaleDraw::~DistroScaleDraw() = default;

QwtText DistroScaleDraw::label(double value) const
{
    if (!(value > -2147483648.0 && value < 2147483647.0))
        return QwtText();
    const int index = qRound(value);
    if (index < 0 || index >= m_labels.size())
        return QwtText();
    return QwtText(m_labels.at(index), QwtText::PlainText);
}
