#include "faceui/BvFaceImageWidget.h"

#include "face/PreViewFaceListItem.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

BvFaceImageWidget::BvFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent, bool showEdit)
    : QFrame(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("BvFaceImageWidget"));
    setFixedSize(154, 196);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    auto *top = new QHBoxLayout;
    m_check = new QCheckBox(this);
    m_title = new QLabel(this);
    m_edit = new QToolButton(this);
    m_edit->setVisible(showEdit);
    top->addWidget(m_check);
    top->addWidget(m_title, 1);
    top->addWidget(m_edit);
    v->addLayout(top);
    m_pic = new BvFacePicWidget(this);
    m_pic->setPicture(picture);
    v->addWidget(m_pic, 1);
    m_bottom = new QFrame(this);
    auto *b = new QHBoxLayout(m_bottom);
    b->setContentsMargins(0, 0, 0, 0);
    m_channel = new QLabel(m_bottom);
    m_similarity = new QLabel(m_bottom);
    b->addWidget(m_channel);
    b->addWidget(m_similarity);
    v->addWidget(m_bottom);
    m_bottom->setVisible(kind != 0);
    m_similarity->setVisible(kind != 2);
    connect(m_check, &QCheckBox::stateChanged, this, &BvFaceImageWidget::sendChkStatus);
}

void BvFaceImageWidget::setChkState(bool on) { m_check->setChecked(on); }

bool BvFaceImageWidget::isSel() const { return m_check->isChecked(); }

void BvFaceImageWidget::setTitleText(const QString &text) { m_title->setText(text); }

QString BvFaceImageWidget::titleText() const { return m_title->text(); }

void BvFaceImageWidget::setSimilarityText(const QString &text) { m_similarity->setText(text); }

void BvFaceImageWidget::setSelectRes(bool on)
{
    m_selected = on;
    setProperty("selected", on);
    style()->unpolish(this);
    style()->polish(this);
}

void BvFaceImageWidget::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    if (!(m_id.type() == QVariant::Int && m_id.toInt() == 0))
        emit picIsClick(m_id);
}

void BvFaceImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_pressed)
        emit LeftbtnClicked();
    m_pressed = false;
}
