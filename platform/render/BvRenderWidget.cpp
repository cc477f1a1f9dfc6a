/*
 * Passes the widget's size to its render view and schedules a repaint on each frameReady.
 */
#include "BvRenderWidget.h"

#include <QPainter>
#include <QResizeEvent>

BvRenderWidget::BvRenderWidget(QWidget* parent)
    : QWidget(parent)
{
    // Qt then skips clearing the background, so all painting is left to paintFront.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_view.setViewSize(width(), height());
    connect(&m_view, &BvRenderView::frameReady, this, QOverload<>::of(&QWidget::update));
}

BvRenderWidget::~BvRenderWidget() = default;

void BvRenderWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_view.paintFront(p, rect());
}

void BvRenderWidget::resizeEvent(QResizeEvent* event)
{
    m_view.setViewSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}
