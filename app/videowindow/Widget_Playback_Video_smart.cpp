// Smart search on a playback window: the overlay over the surface in which the user draws the
// cells, and the checks before the page searches with them.
#include "videowindow/Widget_Playback_Video.h"

#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/widget_playback_SmartRect.h"
#include "videowindow/Widget_Video.h"

#include <QMouseEvent>

void Widget_Playback_Video::setSmartSearchEnable(bool on)
{
    m_bSmart = on;
    m_pSmart->setEnabledMode(on);
    if (!on)
        m_pSmart->hide();
    else if (m_hPlay)
        moveSmartWidget();
}

void Widget_Playback_Video::moveSmartWidget()
{
    if (!m_bSmart)
        return;
    // A child over the surface: it follows the window without being moved on the screen.
    m_pSmart->setGeometry(m_pVideo->geometry());
    m_pSmart->resize(m_pVideo->size());
    if (m_hPlay) {
        m_pSmart->show();
        m_pSmart->raise();
    }
}

void Widget_Playback_Video::updateSmartWndState()
{
    if (m_hPlay && m_bSmart)
        stop();
}

bool Widget_Playback_Video::isCanOperateSmartSearch()
{
    if (!m_pBar || m_pBar->getAllRecFilesCount(m_index) == 0) {
        PlaybackEnv::toast(1389);
        return false;
    }
    if (!m_hPlay) {
        PlaybackEnv::toast(1390);
        return false;
    }
    return true;
}

const quint32 *Widget_Playback_Video::getSmartRegion() const { return m_pSmart->region(); }

void Widget_Playback_Video::updateSmartWndRect(int n)
{
    if (n == 1)
        m_pSmart->clearRect();
}

// A point of the window in the overlay's (the surface's) coordinates; the title line above it
// counts as its top row.
QPoint Widget_Playback_Video::smartPoint(const QPoint &inWindow) const
{
    const QPoint p = m_pSmart->mapFrom(this, inWindow);
    return QPoint(p.x(), qMax(0, p.y()));
}

bool Widget_Playback_Video::smartTakesMouse() const { return m_bSmart && m_pSmart->isVisible(); }

void Widget_Playback_Video::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    if (m_bSmart)
        moveSmartWidget();
}

void Widget_Playback_Video::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    moveSmartWidget();
}
