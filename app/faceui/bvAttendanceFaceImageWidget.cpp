#include "faceui/bvAttendanceFaceImageWidget.h"

#include "face/PreViewFaceListItem.h"
#include "faceui/TileLook.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSizePolicy>
#include <QStyle>
#include <QVBoxLayout>

bvAttendanceFaceImageWidget::bvAttendanceFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent)
    : QFrame(parent), m_kind(qBound(0, kind, 5))
{
    resize(74, 116);
    setMinimumWidth(74);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);

    m_pFrameTitle = new QFrame(this);
    m_pFrameTitle->setObjectName(QStringLiteral("m_pFrameTitle"));
    m_pFrameTitle->setFrameShape(QFrame::StyledPanel);
    auto *title = new QHBoxLayout(m_pFrameTitle);
    title->setContentsMargins(2, 2, 2, 2);
    m_pLabTime = new QLabel(m_pFrameTitle);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pLabTime->setMinimumHeight(15);
    m_pLabTime->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    title->addWidget(m_pLabTime, 4);
    m_pChkSel = new QCheckBox(m_pFrameTitle);
    m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
    m_pChkSel->setLayoutDirection(Qt::RightToLeft);
    title->addWidget(m_pChkSel);
    v->addWidget(m_pFrameTitle);

    m_pWidgetPic = new BvFacePicWidget(this);
    m_pWidgetPic->setObjectName(QStringLiteral("m_pWidgetPic"));
    m_pWidgetPic->setFixedSize(74, 70);
    m_pWidgetPic->setPicture(picture);
    v->addWidget(m_pWidgetPic);

    m_pFrameBottom = new QFrame(this);
    m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    m_pFrameBottom->setFrameShape(QFrame::StyledPanel);
    m_pFrameBottom->setMinimumHeight(15);
    auto *bottom = new QHBoxLayout(m_pFrameBottom);
    bottom->setSpacing(0);
    bottom->setContentsMargins(2, 0, 2, 2);
    m_pLabCh = new QLabel(m_pFrameBottom);
    m_pLabCh->setObjectName(QStringLiteral("m_pLabCh"));
    m_pLabSimilarity = new QLabel(m_pFrameBottom);
    m_pLabSimilarity->setObjectName(QStringLiteral("m_pLabSimilarity"));
    for (QLabel *l : {m_pLabCh, m_pLabSimilarity}) {
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumHeight(15);
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        bottom->addWidget(l);
    }
    v->addWidget(m_pFrameBottom);

    setProperty("upload", true);
    for (const char *name : {"hover", "selected", "pressed"})
        setProperty(name, false);

    if (m_kind == 0 || m_kind == 3)
        m_pFrameBottom->hide();
    if (m_kind == 2)
        m_pLabSimilarity->hide();
    if (m_kind == 5)
        m_pChkSel->hide();

    connect(m_pChkSel, &QCheckBox::stateChanged, this, &bvAttendanceFaceImageWidget::sendChkStatus);
}

void bvAttendanceFaceImageWidget::setTitleText(const QString &text) { m_pLabTime->setText(text); }
QString bvAttendanceFaceImageWidget::getTitleText() const { return m_pLabTime->text(); }
void bvAttendanceFaceImageWidget::setChNameText(const QString &text) { m_pLabCh->setText(text); }
void bvAttendanceFaceImageWidget::setSimilarityText(const QString &text) { m_pLabSimilarity->setText(text); }
bool bvAttendanceFaceImageWidget::isSel() const { return m_pChkSel->isChecked(); }
void bvAttendanceFaceImageWidget::setChkState(bool on) { m_pChkSel->setChecked(on); }

void bvAttendanceFaceImageWidget::setUploadSuccess(bool ok)
{
    if (m_kind == 0)
        setLook("upload", ok);
}

void bvAttendanceFaceImageWidget::setSelectRes(bool selected)
{
    m_selected = selected;
    setLook("selected", selected);
}

bool bvAttendanceFaceImageWidget::setLook(const char *name, bool on)
{
    if (!setTileLook(this, name, on))
        return false;
    // The title bar's colour follows a property of the tile, so it is restyled with it.
    m_pFrameTitle->style()->unpolish(m_pFrameTitle);
    m_pFrameTitle->style()->polish(m_pFrameTitle);
    return true;
}

void bvAttendanceFaceImageWidget::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are left alone: a strip may catch the right button for its own menu.
    if (event->button() != Qt::LeftButton)
        return;
    if (m_kind != 1 && m_kind != 4)
        m_pChkSel->toggle();
    if (property("pressed").toBool())
        return;
    m_pressedHere = true;
    setLook("pressed", true);
    QFrame::mousePressEvent(event);
}

void bvAttendanceFaceImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !property("pressed").toBool())
        return;
    setLook("pressed", false);
    QFrame::mouseReleaseEvent(event);
    if (m_pressedHere) {
        m_pressedHere = false;
        emit LeftbtnClicked();
    }
}

void bvAttendanceFaceImageWidget::enterEvent(QEvent *event)
{
    setLook("hover", true);
    QFrame::enterEvent(event);
}

void bvAttendanceFaceImageWidget::leaveEvent(QEvent *event)
{
    setLook("hover", false);
    QFrame::leaveEvent(event);
}
