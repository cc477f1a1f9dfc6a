#include "widgets/inputs/bvSlider.h"

#include <QMouseEvent>

#include <cmath>

bvSlider::bvSlider(QWidget *parent) : QSlider(parent) {}

int bvSlider::releasePercent(double x, int width)
{
    if (width <= 0)
        return 0;
    const double px = std::round(x);
    const float share = static_cast<float>(px * 100.0 / width);
    return static_cast<int>(share + 0.5f);
}

void bvSlider::mouseReleaseEvent(QMouseEvent *event)
{
    emit sliderClickSig(releasePercent(event->localPos().x(), rect().width()));
    // Not passed on: the base slider never reports its own release.
}
