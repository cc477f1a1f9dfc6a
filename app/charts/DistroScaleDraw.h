#pragma once
// The category axis of the statistics charts: the text of entry i under integer position i,
// no ticks and no backbone.
#include <QStringList>

#include <qwt_scale_draw.h>
#include <qwt_text.h>

class DistroScaleDraw : public QwtScaleDraw
{
public:
    // Type 2 keeps the labels upright; any other type turns them by -20 degrees.
    DistroScaleDraw(int type, QStringList labels);
    ~DistroScaleDraw() override;

    QwtText label(double value) const override;

private:
    QStringList m_labels;
};
