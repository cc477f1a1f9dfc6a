#include "faceui/BvFaceDevBtn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

BvFaceDevBtn::BvFaceDevBtn(const QString &name, QWidget *parent)
    : QFrame(parent)
    , m_name(name)
{
    setObjectName(QStringLiteral("faceDevBtn"));
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(30);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(8, 2, 2, 2);
    m_label = new QLabel(name, this);
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("x"));
    m_close->setAutoRaise(true);
    lay->addWidget(m_label);
    lay->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &BvFaceDevBtn::closeTabReq);
}

QString BvFaceDevBtn::text() const { return m_label->text(); }

void BvFaceDevBtn::updateBtnName(int count) { m_label->setText(QStringLiteral("%1[%2]").arg(m_name).arg(count)); }

void BvFaceDevBtn::setSelectedEx(bool selected, bool notify)
{
    m_selected = selected;
    setProperty("selected", selected);
    style()->unpolish(this);
    style()->polish(this);
    update();
    if (notify && selected)
        emit btnClicked();
}

void BvFaceDevBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit btnClicked();
    QFrame::mousePressEvent(event);
}

void BvFaceDevBtn::setCloseVisible(bool visible)
{
    m_close->setVisible(visible);
}

void BvFaceDevBtn::setWordWrap(bool on) { m_label->setWordWrap(on); }
