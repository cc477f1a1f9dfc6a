// The wall's face-alarm panel: pinned into the wall's row beside the windows, or floating over
// the right edge; shown at the right edge in full screen while face alarms are in use.
#include "devices/DeviceIteminfo.h"
#include "face/BvFaceAlarmReport.h"
#include "videowindow/BvVideoScreen.h"

#include <QLayout>
#include <QMouseEvent>

void BvVideoScreen::SetFaceAlarmPos()
{
    m_pFaceAlarmReport->move(width() - kFacePanelWidth, 1);
    m_pFaceAlarmReport->setFixedSize(kFacePanelWidth, qMax(0, height() - 2));
    m_pFaceAlarmReport->raise();
    m_pFaceAlarmReport->activateWindow();
}

void BvVideoScreen::AdjustFaceLayout(int Status)
{
    if (QLayout *box = layout())
        box->removeWidget(m_pFaceAlarmReport);
    if (Status == 0)
        SetFaceAlarmPos();
    // The grid is laid out again; a pinned panel joins it at the row's end.
    restoreLayout(m_nBeginIndex);
    updatePageInfo();
}

void BvVideoScreen::ShowOrHideFaceWidget(bool show)
{
    if (!show) {
        m_pFaceAlarmReport->hide();
        return;
    }
    SetFaceAlarmPos();
    m_pFaceAlarmReport->show();
    m_pFaceAlarmReport->setSolideWidget();
}

int BvVideoScreen::getFaceAlarmWidgetxPos() const
{
    return m_pFaceAlarmReport->isHidden() ? 0 : m_pFaceAlarmReport->mapToGlobal(QPoint(0, 0)).x();
}

void BvVideoScreen::showFacePanelAtEdge(const QPoint &globalPos)
{
    if (!DeviceObjectServices::faces().faceFunctionOn() || !DeviceIteminfo::b_supportFaceAlarm || !m_bOnFullScreen)
        return;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const int right = topLeft.x() + width();
    if (globalPos.x() < right - kFaceEdgeBand || globalPos.x() >= right || globalPos.y() < topLeft.y()
        || globalPos.y() >= topLeft.y() + height())
        return;
    if (!m_pFaceAlarmReport->isHidden() && m_pFaceAlarmReport->isPinned())
        return;  // already there: the grid is not laid out again at every move
    ShowOrHideFaceWidget(true);
}

void BvVideoScreen::mouseMoveEvent(QMouseEvent *event)
{
    showFacePanelAtEdge(event->globalPos());
    QWidget::mouseMoveEvent(event);
}
