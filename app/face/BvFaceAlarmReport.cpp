#include "face/BvFaceAlarmReport.h"

#include "base/ResFun.h"
#include "face/PreViewFaceList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

BvFaceAlarmReport::BvFaceAlarmReport(QWidget *parent, FaceOperateObj *feed)
    : QWidget(parent)
{
    m_pHideTimer = new QTimer(this);
    m_pHideTimer->setSingleShot(true);

    setObjectName(QStringLiteral("BvFaceAlarmReport"));
    resize(kPanelWidth, 190);
    setFixedWidth(kPanelWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_pbtnFix = new QToolButton(this);
    m_pbtnFix->setObjectName(QStringLiteral("m_pbtnFix"));
    m_pbtnFix->setFixedSize(24, 24);
    row->addWidget(m_pbtnFix);
    row->addStretch();
    column->addLayout(row);
    m_pList = new PreViewFaceList(this, feed);
    m_pList->setObjectName(QStringLiteral("listWidget"));
    m_pList->setFixedWidth(kListWidth);
    m_pList->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(m_pList);

    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Window, QColor(213, 230, 239));
    setPalette(p);
    setAutoFillBackground(true);
    setMouseTracking(true);
    installEventFilter(this);

    setPinIcon(false);
    connect(m_pHideTimer, &QTimer::timeout, this, &BvFaceAlarmReport::HideFaceReport);
    connect(m_pbtnFix, &QToolButton::clicked, this, &BvFaceAlarmReport::SetSolidOrDynamic);
    m_pbtnFix->hide();
}

void BvFaceAlarmReport::setPinIcon(bool pinned)
{
    m_pbtnFix->setIcon(QIcon(ResFun::GetPngResUrlByName(
        pinned ? QStringLiteral("Alarm/AutoHide") : QStringLiteral("Alarm/AutoHideDisable"), true)));
}

bool BvFaceAlarmReport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::Enter && m_pHideTimer->isActive())
            m_pHideTimer->stop();
        else if (event->type() == QEvent::Leave)
            m_pHideTimer->start(kHideDelayMs);
    }
    return QWidget::eventFilter(watched, event);
}

void BvFaceAlarmReport::SetSolidOrDynamic()
{
    m_bFixed = !m_bFixed;
    setPinIcon(m_bFixed);
    emit Adjustlayout(m_bFixed ? 1 : 0);
}

void BvFaceAlarmReport::setSolideWidget()
{
    setPinIcon(true);
    m_bFixed = true;
    emit Adjustlayout(1);
}
