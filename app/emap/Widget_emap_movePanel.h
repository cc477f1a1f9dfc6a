#pragma once
// The small floating panel over a map view: four pan buttons around a fit button, and a zoom
// slider (zoom rate x 100, 33 to 330) between a zoom-in and a zoom-out button. It only turns
// its controls into signals; the owning view moves and zooms. Another page's group maps build
// one too and narrow the slider's maximum.
#include <QWidget>

class QSlider;
class SSToolButton;

class Widget_emap_movePanel : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_emap_movePanel(QWidget *parent = nullptr);

    QSlider *getSlider() const { return m_slider; }
    // rate x 100, truncated; the slider clamps it to its range.
    void setSliderValue(double rate);

    SSToolButton *m_up = nullptr;
    SSToolButton *m_left = nullptr;
    SSToolButton *m_full = nullptr;
    SSToolButton *m_right = nullptr;
    SSToolButton *m_down = nullptr;
    SSToolButton *m_larger = nullptr;
    SSToolButton *m_smaller = nullptr;

signals:
    void forwordToLeft();
    void forwordToUp();
    void forwordToDown();
    void forwordToRight();
    void fullScreen();
    void larger();
    void smaller();
    void valueChangedReq(int value);

private:
    QSlider *m_slider = nullptr;
};
