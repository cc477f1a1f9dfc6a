#pragma once
// The surface of every player of recorded video (instant playback here). The play library draws
// into the surface's render view on its own thread; the GUI thread only shows the finished
// picture, and only while the render switch is on. Idle, the surface shows a flat fill colour.
#include "BvRenderView.h"

#include <QColor>
#include <QWidget>

class Widget_Video : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb kFillColour = qRgb(18, 27, 35);

    explicit Widget_Video(QWidget *parent = nullptr);
    ~Widget_Video() override;

    // On: the session's pictures are shown. Off: the fill colour, at once.
    void setRender(bool on);
    bool isRender() const { return m_bRender; }
    // The handle for the playback request's window.
    void *playWindow() { return m_view.playWindow(); }
    BvRenderView *renderView() { return &m_view; }
    // A picture of this render period has been shown.
    bool hasPicture() const { return m_bRender && m_view.framesDrawn() > m_framesAtRender; }
    // The fill colour of the current edition (read at every paint).
    static QColor fillColour();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_bRender = false;
    quint64 m_framesAtRender = 0;
    BvRenderView m_view;
};
