/*
 * Adds a check box to one header section and keeps its state in m_checkState. A press in hotZone()
 * toggles the state and emits both signals, while setCheckState() emits only checkState(). A
 * listener on checkStateChange() therefore hears of presses but not of states set by code.
 */
#include "widgets/tables/CheckBoxHeaderView.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

CheckBoxHeaderView::CheckBoxHeaderView(int checkColumn, Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent), m_checkColumn(checkColumn), m_checkBox(std::make_unique<QCheckBox>())
{
    m_checkBox->setObjectName(QStringLiteral("HeadercheckBox"));
    setSortIndicatorShown(true);
    setSectionsClickable(true);
}

// Defined here because the header only forward-declares QCheckBox, and unique_ptr needs the full
// type to delete it.
CheckBoxHeaderView::~CheckBoxHeaderView() = default;

QRect CheckBoxHeaderView::hotZone() const
{
    int x = 3;
    // Sums the sections before the check column in logical order: seven of 100 pixels scrolled by
    // 50 give 3 + 700 - 50 = 653, so the box spans 653 to 665.
    for (int i = 0; i < m_checkColumn && i < count(); ++i)
        x += sectionSize(i);
    x -= offset();  // presses arrive in viewport coordinates, which scroll with the table
    return QRect(QPoint(x, 9), QPoint(x + 12, 21));
}

void CheckBoxHeaderView::setCheckState(Qt::CheckState state)
{
    if (state == m_checkState)
        return;
    m_checkState = state;
    updateSection(m_checkColumn);
    emit checkState(state);
}

void CheckBoxHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (visualIndexAt(event->pos().x()) != m_checkColumn) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (hotZone().contains(event->pos())) {
        // A partly checked box becomes checked. The base class does not see this press, so the box
        // does not also trigger a sort.
        m_checkState = m_checkState == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        updateSection(m_checkColumn);
    } else {
        QHeaderView::mousePressEvent(event);
    }
    emit checkStateChange(Qt::CheckState(m_checkState));
    emit checkState(Qt::CheckState(m_checkState));
}

void CheckBoxHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_checkColumn)
        return;
    // The header's state is drawn as a check box in its hot zone.
    QStyleOptionButton option;
    // Must keep the same 3 and 9 pixel insets and 13-pixel side as hotZone(), or presses would
    // miss the drawn box.
    option.rect = QRect(rect.left() + 3, rect.top() + 9, 13, 13);
    option.state = QStyle::State_Enabled;
    option.state |= m_checkState == Qt::Checked ? QStyle::State_On
                    : m_checkState == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off;
    // The hidden check box is only lent to the style, so that style sheet rules for it can apply.
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, m_checkBox.get());
}
