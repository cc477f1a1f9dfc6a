#include "attendancerules/AttendanceTableParts.h"

#include "attendance/BvHolidaySetupModel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

QRect checkRect(const QRect &cell)
{
    return QRect(cell.x() + (cell.width() - 14) / 2, cell.y() + (cell.height() - 14) / 2, 14, 14);
}

void drawCheck(QPainter *p, const QRect &r, Qt::CheckState s, QWidget *w)
{
    QStyleOptionButton o;
    o.rect = r;
    o.state = QStyle::State_Enabled | (s == Qt::Checked ? QStyle::State_On : s == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, p, w);
}

}  // namespace

AttendanceCheckHeader::AttendanceCheckHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setMouseTracking(true);
}

void AttendanceCheckHeader::onCheckStateChangeToTable(Qt::CheckState state)
{
    m_state = state;
    viewport()->update();
}

void AttendanceCheckHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex == 0)
        drawCheck(painter, checkRect(rect), m_state, viewport());
}

void AttendanceCheckHeader::mousePressEvent(QMouseEvent *event)
{
    if (logicalIndexAt(event->pos()) == 0 && event->button() == Qt::LeftButton) {
        m_state = m_state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        viewport()->update();
        emit checkStateChange(m_state);
        return;
    }
    QHeaderView::mousePressEvent(event);
}

AttendanceRowDelegate::AttendanceRowDelegate(int checkRole, int buttonColumn, QObject *parent)
    : QStyledItemDelegate(parent), m_checkRole(checkRole), m_buttonColumn(buttonColumn)
{
}

QRect AttendanceRowDelegate::buttonRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - 25) / 2, cell.top() + (cell.height() - 25) / 2, 25, 25);
}

void AttendanceRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
    if (index.column() == 0) {
        drawCheck(painter, checkRect(option.rect), index.data(m_checkRole).toBool() ? Qt::Checked : Qt::Unchecked,
                  const_cast<QWidget *>(option.widget));
    } else if (index.column() == m_buttonColumn) {
        QStyleOptionButton b;
        b.rect = buttonRect(option.rect);
        b.state = QStyle::State_Enabled;
        b.text = QStringLiteral("✎");
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter, option.widget);
    }
}

bool AttendanceRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *m = static_cast<QMouseEvent *>(event);
    if (m->button() != Qt::LeftButton)
        return false;
    if (index.column() == 0) {
        model->setData(index, !index.data(m_checkRole).toBool(), m_checkRole);
        return true;
    }
    if (index.column() == m_buttonColumn && buttonRect(option.rect).contains(m->pos())) {
        emit buttonClicked(index.row());
        return true;
    }
    return false;
}

BvHolidaySetupDelegate::BvHolidaySetupDelegate(QObject *parent) : AttendanceRowDelegate(BvHolidaySetupModel::CheckRole, 6, parent)
{
    connect(this, &AttendanceRowDelegate::buttonClicked, this, [this](int row) {
        if (auto *view = qobject_cast<QAbstractItemView *>(this->parent()))
            if (QAbstractItemModel *m = view->model())
                emit modifyHoliday(m->index(row, 1).data().toString());
    });
}
