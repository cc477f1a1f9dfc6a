#include "videowindow/Widget_Video.h"

#include "model/bvNodeEnv.h"
#include "settings/EditionFlags.h"

#include <QDebug>
#include <QPainter>
#include <QResizeEvent>

Widget_Video::Widget_Video(QWidget *parent) : QWidget(parent)
{
    // Every paint covers the whole surface (the picture or the fill colour): Qt need not paint
    // the window's background under it first, for every picture of every window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_view.setViewSize(width(), height());
    connect(&m_view, &BvRenderView::frameReady, this, [this] {
        if (m_bRender)
            update();
    });
}

// The render view unregisters from the play library (waiting for a draw in progress) with it.
Widget_Video::~Widget_Video() = default;

QColor Widget_Video::fillColour()
{
    return bvNodeEnv::editionFlag(EditionFlag::kBlackVideoSurface) ? QColor(Qt::black) : QColor(kFillColour);
}

void Widget_Video::setRender(bool on)
{
    if (on && !m_bRender)
        m_framesAtRender = m_view.framesDrawn();
    m_bRender = on;
    qDebug() << "set render:" << (on ? "true" : "false");
    // The picture is blitted by Qt here, so Qt keeps painting the surface: no paint-on-screen.
    setAttribute(Qt::WA_NoSystemBackground, on);
    repaint();
}

void Widget_Video::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // A picture the play library finished is shown while rendering; before the first one (and
    // when idle) the fill colour, never a previous session's picture.
    if (hasPicture()) {
        m_view.paintFront(p, rect());
    } else {
        p.fillRect(QRect(0, 0, width(), height()), fillColour());
    }
    event->accept();
}

void Widget_Video::resizeEvent(QResizeEvent *event)
{
    m_view.setViewSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}
