/*
 * Turns mouse events on a tab-like frame into dynamic properties, which a style sheet can match,
 * and into the btnClicked signal. The mouse handlers and setSelectedEx change a property or the
 * label's own style sheet and then call restyle, which brings the new look to the screen.
 * labelStyle supplies the label's colour for a state, and m_hoverColour decides whether hovering
 * goes through that colour or through the "hover" property. m_selected is held beside the
 * "selected" property so that the hover handlers can leave a selected label's colour alone.
 */
#include "faceui/BvFaceDevBtn.h"

#include "base/ResFun.h"
#include "model/bvNodeEnv.h"
#include "widgets/buttons/SSToolButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

BvFaceDevBtn::BvFaceDevBtn(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BvFaceDevBtn"));
    resize(159, 43);
    auto *lay = new QHBoxLayout(this);
    lay->setSpacing(0);
    lay->setContentsMargins(10, 0, 10, 0);
    m_pLabName = new QLabel(this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pBtnClose = new SSToolButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setCheckable(false);
    m_pBtnClose->setMinimumSize(16, 16);
    lay->addWidget(m_pLabName);
    lay->addWidget(m_pBtnClose);
    // Created as false up front, so that a style rule written for the value false matches before
    // the first event; an unset property would match neither value.
    for (const char *p : {"hover", "selected", "pressed"})
        setProperty(p, false);
    m_pBtnClose->setFixedWidth(20);
    m_pBtnClose->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("faceID/close"), true)));
    m_pBtnClose->setIconSize(QSize(16, 16));
    connect(m_pBtnClose, &QToolButton::clicked, this, &BvFaceDevBtn::closeTabReq);
    setSelectedEx(false, false);
}

// Delegates first, because setName writes into the label that the other constructor makes.
BvFaceDevBtn::BvFaceDevBtn(const QString &name, QWidget *parent) : BvFaceDevBtn(parent) { setName(name); }

void BvFaceDevBtn::setName(const QString &name)
{
    m_name = name;
    m_pLabName->setText(name);
}

QString BvFaceDevBtn::text() const { return m_pLabName->text(); }

void BvFaceDevBtn::setNameDirection(Qt::Alignment alignment) { m_pLabName->setAlignment(alignment); }

void BvFaceDevBtn::setWordWrap(bool on) { m_pLabName->setWordWrap(on); }

void BvFaceDevBtn::hideClose() { m_pBtnClose->hide(); }

void BvFaceDevBtn::setCloseVisible(bool visible) { m_pBtnClose->setVisible(visible); }

// Built from m_name and not from the label, so counts do not pile up: "Cam" with 12 and then 13
// reads "Cam[12]" and then "Cam[13]". Afterwards name() still gives "Cam" while text() gives the
// counted form. A hidden button keeps its old text.
void BvFaceDevBtn::updateBtnName(int total)
{
    if (isHidden())
        return;
    m_pLabName->setText(QStringLiteral("%1[%2]").arg(m_name).arg(total));
}

// The row comes from the edition and the column from the state, so the columns must follow the
// order of LabelState. With flags 81 and 79 both set the k81 row wins, and HoverLeft, index 3,
// gives #414345.
QString BvFaceDevBtn::labelStyle(LabelState state)
{
    // The edition's colours, the first set flag deciding; flag 1 only for the selected label.
    static const char *const k81[] = {"color: #1B2026;", "color: #414345;", "color: #1B2026;", "color: #414345;"};
    static const char kRedSel[] = "color: rgb(246,247,248);border-radius: 5px;padding: 5px;background-color: #971b2f";
    static const char kRedNot[] = "color: rgb(246,247,248);border-radius: 5px;padding: 5px;background-color: #BC8F8F";
    static const char *const k79[] = {kRedSel, kRedNot, kRedSel, kRedNot};
    static const char *const k67[] = {"color: #00b450;", "color: #a1c4ae;", "color: #00b450;", "color: #a1c4ae;"};
    static const char *const kNone[] = {"color: #336ed3;", "color: #9fc3d6;", "color: #5c9ae0;", "color: #9fc3dc;"};
    const char *const *row = bvNodeEnv::editionFlag(81)   ? k81
                             : bvNodeEnv::editionFlag(79) ? k79
                             : bvNodeEnv::editionFlag(67) ? k67
                                                          : kNone;
    if (row == kNone && state == Selected && bvNodeEnv::editionFlag(1))
        return QStringLiteral("color: #16272f;");
    return QLatin1String(row[state]);
}

// Qt matches property selectors while it polishes a widget, so setProperty alone would leave the
// old look in place.
void BvFaceDevBtn::restyle()
{
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void BvFaceDevBtn::setSelectedEx(bool selected, bool force)
{
    m_selected = selected;
    if (property("selected").toBool() == selected && !force)
        return;
    setProperty("selected", selected);
    // Replaces a colour left by hovering, as the label holds one style sheet at a time.
    m_pLabName->setStyleSheet(labelStyle(selected ? Selected : NotSelected));
    restyle();
}

// A press that finds "pressed" still set is dropped. Qt's default double-click handler calls
// mousePressEvent again, so a double click counts as two clicks.
void BvFaceDevBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || property("pressed").toBool())
        return;
    m_armed = true;
    setProperty("pressed", true);
    restyle();
    QFrame::mousePressEvent(event);
}

void BvFaceDevBtn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !property("pressed").toBool())
        return;
    setProperty("pressed", false);
    restyle();
    QFrame::mouseReleaseEvent(event);
    // A click is a press and its release, wherever the release happens.
    if (m_armed) {
        // Cleared before the signal goes out, so a slot that comes back to this button finds it at
        // rest.
        m_armed = false;
        emit btnClicked();
    }
}

void BvFaceDevBtn::enterEvent(QEvent *event)
{
    // With hover colours on and the button selected, neither branch applies: the colour and the
    // "hover" property both stay as they are.
    if (m_hoverColour && !m_selected) {
        m_pLabName->setStyleSheet(labelStyle(HoverEntered));
    } else if (!m_hoverColour) {
        if (property("hover").toBool())
            return;
        setProperty("hover", true);
    }
    restyle();
    QFrame::enterEvent(event);
}

void BvFaceDevBtn::leaveEvent(QEvent *event)
{
    if (m_hoverColour && !m_selected) {
        m_pLabName->setStyleSheet(labelStyle(HoverLeft));
    } else {
        if (!property("hover").toBool())
            return;
        setProperty("hover", false);
    }
    restyle();
    QFrame::leaveEvent(event);
}
