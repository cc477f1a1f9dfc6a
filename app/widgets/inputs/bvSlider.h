#pragma once
// A slider that reports where the mouse button was released, as a percentage of its width.
#include <QSlider>

class bvSlider : public QSlider
{
    Q_OBJECT
public:
    explicit bvSlider(QWidget *parent = nullptr);

    // The percentage for a release at x on a slider of this width (not clamped).
    static int releasePercent(double x, int width);

signals:
    void sliderClickSig(int percent);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
