/*
 * Stacks two widgets in one vertical layout without margins. Either place may be empty, and
 * replacing a widget only takes the old one out of the layout: it is not deleted and keeps its
 * parent.
 */
#include "shell/BvDockWidget.h"

#include <QVBoxLayout>

BvDockWidget::BvDockWidget(QWidget *parent) : QFrame(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void BvDockWidget::setTitleBarWidget(QWidget *w)
{
    if (m_titleBar)
        m_layout->removeWidget(m_titleBar);
    m_titleBar = w;
    // Index 0 keeps the title on top even when the content was set first.
    if (w)
        m_layout->insertWidget(0, w);
}

void BvDockWidget::setWidget(QWidget *w)
{
    if (m_content)
        m_layout->removeWidget(m_content);
    m_content = w;
    if (w)
        m_layout->addWidget(w);
}

void BvDockWidget::enterEvent(QEvent *event)
{
    emit hide(false);
    QFrame::enterEvent(event);
}

void BvDockWidget::leaveEvent(QEvent *event)
{
    emit hide(true);
    QFrame::leaveEvent(event);
}

void BvDockWidget::resizeEvent(QResizeEvent *event)
{
    // Re-adding puts the two back at the layout's end in title-then-content order.
    if (m_titleBar)
        m_layout->addWidget(m_titleBar);
    if (m_content)
        m_layout->addWidget(m_content);
    QFrame::resizeEvent(event);
}
