/*
 * Builds a face picture tile with a delete button above it and turns pointer input into signals.
 * Each pointer state is a dynamic property written through setState, whose true result means a
 * real change; the mouse and hover handlers act on that result, so repeated events are dropped. A
 * left press reports the click at once when the tile is clickable, and the release just ends the
 * pressed look.
 */
#include "faceui/BvRepeatVisitorsFaceImage.h"

#include "base/ResFun.h"
#include "face/PreViewFaceListItem.h"
#include "widgets/buttons/SSToolButton.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const char *const kStates[] = {"hover", "selected", "pressed"};
}

BvRepeatVisitorsFaceImage::BvRepeatVisitorsFaceImage(const QByteArray &picture, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BvRepeatVisitorsFaceImage"));
    resize(154, 177);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 10, 0);
    row->addStretch(1);
    m_pBtnDel = new SSToolButton(this);
    m_pBtnDel->setObjectName(QStringLiteral("m_pBtnDel"));
    m_pBtnDel->setFixedSize(20, 20);
    m_pBtnDel->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("faceID/delete"), true, QString()), 3, 20, 6, 0);
    row->addWidget(m_pBtnDel);
    v->addLayout(row);
    m_FacePic = new BvFacePicWidget(this);
    m_FacePic->setObjectName(QStringLiteral("m_FacePic"));
    m_FacePic->setFixedSize(154, 150);
    // An undecodable picture leaves the area empty; the tile and its button still work.
    m_FacePic->setPicture(picture);
    m_FacePic->update();
    v->addWidget(m_FacePic);
    connect(m_pBtnDel, &SSToolButton::clicked, this, &BvRepeatVisitorsFaceImage::OnDelBtnClick);
    for (const char *name : kStates)
        setProperty(name, false);
}

BvRepeatVisitorsFaceImage::~BvRepeatVisitorsFaceImage() = default;

void BvRepeatVisitorsFaceImage::ShowBtn(bool show) { m_pBtnDel->setVisible(show); }

void BvRepeatVisitorsFaceImage::setSelectRes(bool selected) { setState("selected", selected); }

// Once this has cleared the state, a release that still arrives finds nothing to change and
// mouseReleaseEvent drops it.
void BvRepeatVisitorsFaceImage::releasePress() { setState("pressed", false); }

void BvRepeatVisitorsFaceImage::OnDelBtnClick() { emit DelPicReq(this); }

bool BvRepeatVisitorsFaceImage::setState(const char *name, bool on)
{
    if (property(name).toBool() == on)
        return false;
    setProperty(name, on);
    // Style sheet selectors on a property are evaluated when the widget is polished, so without
    // this pair the new value would not show.
    style()->unpolish(this);
    style()->polish(this);
    update();
    return true;
}

void BvRepeatVisitorsFaceImage::mousePressEvent(QMouseEvent *event)
{
    // A second press before the release (or another button) changes nothing.
    if (event->button() != Qt::LeftButton || !setState("pressed", true))
        return;
    QFrame::mousePressEvent(event);
    // Emitted last, after the state is set and the base class has run, because a connected slot
    // may open a dialog and hold control here.
    if (clickable)
        emit RepeatPicIsClick(id);
}

void BvRepeatVisitorsFaceImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !setState("pressed", false))
        return;
    QFrame::mouseReleaseEvent(event);
}

void BvRepeatVisitorsFaceImage::enterEvent(QEvent *event)
{
    if (setState("hover", true))
        QFrame::enterEvent(event);
}

void BvRepeatVisitorsFaceImage::leaveEvent(QEvent *event)
{
    if (setState("hover", false))
        QFrame::leaveEvent(event);
}
