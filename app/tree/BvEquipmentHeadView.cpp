/*
 * Draws a check-all box into one header section and turns presses on that section into state
 * reports. The state is 0 unchecked, 1 partly checked or 2 checked; the slot sets it without a
 * signal, while a press sends it out through checkStateChange. Painting and hit testing share
 * checkBoxRect, so the drawn box and the clickable area agree.
 */
#include "tree/BvEquipmentHeadView.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

BvEquipmentHeadView::BvEquipmentHeadView(int column, Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent), m_column(column)
{
    // It has no parent, hence the delete in the destructor; painting hands it to the style as the
    // widget to draw for.
    m_template = new QCheckBox;
    m_template->setObjectName(QStringLiteral("HeadercheckBox"));
    setSortIndicatorShown(true);
    setSectionsClickable(true);
}

BvEquipmentHeadView::~BvEquipmentHeadView()
{
    delete m_template;
}

QRect BvEquipmentHeadView::checkBoxRect(int column) const
{
    int x = 3;
    for (int i = 0; i < column; ++i)
        x += sectionSize(i);
    // Both corners are inclusive: for column 0 the box covers x 3 to 15 and y 9 to 21.
    return QRect(QPoint(x, 9), QPoint(x + 12, 21));
}

void BvEquipmentHeadView::onCheckStateChangeToTable(int state)
{
    m_state = state;
    updateSection(m_column);
}

void BvEquipmentHeadView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    if (logicalIndex != m_column) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        return;
    }
    QStyleOptionButton box;
    box.rect = checkBoxRect(m_column);
    box.state = QStyle::State_Enabled;
    box.state |= m_state == 2 ? QStyle::State_On : m_state == 1 ? QStyle::State_NoChange : QStyle::State_Off;
    style()->drawControl(QStyle::CE_CheckBox, &box, painter, m_template);
    painter->restore();
}

void BvEquipmentHeadView::mousePressEvent(QMouseEvent *event)
{
    if (logicalIndexAt(event->pos()) != m_column) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (checkBoxRect(m_column).contains(event->pos())) {
        m_state = m_state == 2 ? 0 : 2;
        updateSection(m_column);
    } else {
        QHeaderView::mousePressEvent(event);
    }
    emit checkStateChange(m_state);
}
