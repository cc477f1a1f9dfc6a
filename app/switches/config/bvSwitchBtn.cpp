#include "switches/config/bvSwitchBtn.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

bvSwitchBtn::bvSwitchBtn(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("bvSwitchBtn"));
    resize(155, 35);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_pLabName = new QLabel(this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    grid->addWidget(m_pLabName, 0, 0);
    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);
    setSelectedEx(false, false);
}

bvSwitchBtn::~bvSwitchBtn() = default;

void bvSwitchBtn::restyle()
{
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void bvSwitchBtn::setSelectedEx(bool selected, bool force)
{
    m_selected = selected;
    const bool shown = property("selected").toBool();
    if (shown == selected && !force)
        return;
    setProperty("selected", selected);
    m_pLabName->setStyleSheet(selected ? QStringLiteral("color: #336ed3;")
                                       : QStringLiteral("color: #9fc3d6;background-color: rgba(0, 0, 0, 0);"));
    restyle();
}

void bvSwitchBtn::setName(const QString &name)
{
    m_name = name;
    m_pLabName->setText(name);
}

void bvSwitchBtn::setNameDirection(Qt::Alignment alignment) { m_pLabName->setAlignment(alignment); }

void bvSwitchBtn::setWordWrap(bool wrap) { m_pLabName->setWordWrap(wrap); }

void bvSwitchBtn::updateBtnName(int total)
{
    if (!isHidden())
        m_pLabName->setText(QStringLiteral("%1[%2]").arg(m_name).arg(total));
}

void bvSwitchBtn::enterEvent(QEvent *event)
{
    if (!m_hoverColour) {
        if (property("hover").toBool())
            return;
        setProperty("hover", true);
    } else if (!m_selected) {
        m_pLabName->setStyleSheet(QStringLiteral("color: #5c9ae0;background-color: rgba(0, 0, 0, 0);"));
    }
    restyle();
    QFrame::enterEvent(event);
}

void bvSwitchBtn::leaveEvent(QEvent *event)
{
    if (m_hoverColour && !m_selected) {
        m_pLabName->setStyleSheet(QStringLiteral("color: #9fc3dc;background-color: rgba(0, 0, 0, 0);"));
    } else {
        if (!property("hover").toBool())
            return;
        setProperty("hover", false);
    }
    restyle();
    QFrame::leaveEvent(event);
}

void bvSwitchBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || property("pressed").toBool())
        return;
    m_clickPending = true;
    setProperty("pressed", true);
    restyle();
    QFrame::mousePressEvent(event);
}

void bvSwitchBtn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !property("pressed").toBool())
        return;
    setProperty("pressed", false);
    restyle();
    QFrame::mouseReleaseEvent(event);
    if (m_clickPending) {
        m_clickPending = false;
        emit btnClicked();
    }
}
