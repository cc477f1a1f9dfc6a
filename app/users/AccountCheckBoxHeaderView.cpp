/*
 * Draws a check box inside one section of a table header and turns a press on it into a new check
 * state. Painting reads m_state, while setState and a press on the box change it and have the
 * section repainted. Signals come from the mouse path alone; setState emits none.
 */
#include "users/AccountCheckBoxHeaderView.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

AccountCheckBoxHeaderView::AccountCheckBoxHeaderView(int checkSection, Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent), m_checkSection(checkSection)
{
    m_styleSource = new QCheckBox(this);
    m_styleSource->setObjectName(QStringLiteral("HeadercheckBox"));
    m_styleSource->hide();
    // A header built by hand is not clickable by default, and without this sectionClicked would
    // not be emitted.
    setSectionsClickable(true);
}

void AccountCheckBoxHeaderView::setState(Qt::CheckState state)
{
    if (m_state == state)
        return;
    m_state = state;
    updateSection(m_checkSection);
}

// Must use the same 3, 9, 13, 13 geometry as paintSection, or presses miss the drawn box. Widths
// are summed by logical index, which fits sections in their original order: widths 40, 60, 100
// before section 3 and an offset of 50 give x = 3 + 200 - 50 = 153.
QRect AccountCheckBoxHeaderView::checkBoxRect() const
{
    int x = 3;
    for (int i = 0; i < m_checkSection && i < count(); ++i)
        x += sectionSize(i);
    return QRect(x - offset(), 9, 13, 13);
}

void AccountCheckBoxHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_checkSection)
        return;
    QStyleOptionButton opt;
    // initFrom also copies the hidden widget's own rect and state, so both are set after it.
    opt.initFrom(m_styleSource);
    opt.rect = QRect(rect.x() + 3, 9, 13, 13);
    opt.state = QStyle::State_Enabled;
    opt.state |= m_state == Qt::Checked ? QStyle::State_On
                 : m_state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                   : QStyle::State_Off;
    style()->drawControl(QStyle::CE_CheckBox, &opt, painter, m_styleSource);
}

void AccountCheckBoxHeaderView::mousePressEvent(QMouseEvent *event)
{
    const int section = logicalIndexAt(event->pos());
    if (section != m_checkSection) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (checkBoxRect().contains(event->pos())) {
        // A partly checked box becomes checked. The base class does not see this press, so it
        // starts no header click or sort.
        m_state = m_state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        updateSection(m_checkSection);
    } else {
        QHeaderView::mousePressEvent(event);
    }
    emit checkStateChange(m_state);
    emit checkState(m_state);
}
