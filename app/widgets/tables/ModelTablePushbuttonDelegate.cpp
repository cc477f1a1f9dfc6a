/*
 * Paints the status icons and the edit button of the table's cells and handles the mouse on its
 * check boxes and buttons. paint() lets the base class draw the cell, then adds the picture for
 * the column. editorEvent() maps the index to the source model, toggles a check box there, or
 * passes edit column events to OperateEvent(). That method leaves the mouse point and press state
 * in members shared by all cells, which paint() reads to show a button hovered or sunken.
 */
#include "widgets/tables/ModelTablePushbuttonDelegate.h"

#include "base/ResFun.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/delegates/CellButtonMouse.h"
#include "widgets/tables/CheckTableModel.h"
#include "widgets/tables/TableViewSortProxy.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

QIcon equipmentIcon(const char *name)
{
    return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")));
}

// The button has no parent, so whoever calls this has to own it.
SSPushButton *equipmentButton(const char *name)
{
    auto *button = new SSPushButton;
    button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")), 3, 20, 6, 0);
    return button;
}

}  // namespace

// Icons and buttons are made once here and reused for each cell; the buttons serve as the widgets
// the style draws for.
ModelTablePushbuttonDelegate::ModelTablePushbuttonDelegate(int checkColumn, QObject *parent)
    : QStyledItemDelegate(parent),
      m_checkColumn(checkColumn),
      m_offline(equipmentIcon("Equipmentmanagement/Offline")),
      m_online(equipmentIcon("Equipmentmanagement/Online")),
      m_recordEmpty(equipmentIcon("Equipmentmanagement/RecordEmpty")),
      m_record(equipmentIcon("Equipmentmanagement/Record")),
      m_plain(std::make_unique<QPushButton>()),
      m_delete(equipmentButton("Equipmentmanagement/delete")),
      m_edit(equipmentButton("Equipmentmanagement/Edit"))
{
    m_plain->setStyleSheet(QStringLiteral("background: transparent;"));
}

ModelTablePushbuttonDelegate::~ModelTablePushbuttonDelegate() = default;

QRect ModelTablePushbuttonDelegate::centredRect(const QRect &cell, int width, int height)
{
    // QRect's right() is left() + width - 1, so the + 1 restores the true width: a cell from 0 to
    // 99 with a 20-pixel button gives (99 - 20 + 1) / 2 = 40.
    return QRect(cell.left() + (cell.right() - cell.left() - width + 1) / 2,
                 cell.top() + (cell.bottom() - cell.top() - height + 1) / 2, width, height);
}

void ModelTablePushbuttonDelegate::paintStatusIcon(QPainter *painter, const QRect &rect, bool on,
                                                   const QIcon &onIcon, const QIcon &offIcon) const
{
    QStyleOptionButton button;
    button.rect = rect;
    // Without State_Enabled the style treats the button as disabled, which also picks the disabled
    // mode of the off icon.
    button.state = on ? QStyle::State_Enabled : QStyle::State_Off;
    button.icon = on ? onIcon : offIcon;
    // Without a size the style asks the icon for an empty pixmap and the cell shows only the
    // button's frame: online and offline would look the same.
    button.iconSize = rect.size();
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_plain.get());
}

void ModelTablePushbuttonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    QStyleOptionViewItem plain(option);
    // Keeps the style from drawing a focus frame around the current cell.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    const QRect rect = centredRect(option.rect, m_btnWidth, m_btnHeight);
    switch (index.column()) {
    case EditColumn: {
        QStyleOptionButton button;
        button.rect = rect;
        button.state = QStyle::State_Enabled;
        // The press state is not stored per row, so the mouse point decides which row's button
        // shows it.
        if (rect.contains(m_mousePoint)) {
            if (m_pressState == 1)
                button.state |= QStyle::State_Sunken;
            else if (m_pressState == 0)
                button.state |= QStyle::State_MouseOver;
        }
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_edit.get());
        break;
    }
    case RecordColumn:
        paintStatusIcon(painter, rect, index.data(TableViewSortProxy::RecordRole).toBool(), m_record, m_recordEmpty);
        break;
    case OnlineColumn:
        paintStatusIcon(painter, rect, index.data(TableViewSortProxy::OnlineRole).toBool(), m_online, m_offline);
        break;
    default:
        break;
    }
}

bool ModelTablePushbuttonDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    // The view may hand over a proxy's index; flags, state and setData() below all have to use the
    // source model's own index.
    const QModelIndex source = CheckTableModel::getSourceIndex(index);
    QAbstractItemModel *sourceModel = const_cast<QAbstractItemModel *>(source.model());
    if (!sourceModel)
        return false;
    const Qt::ItemFlags flags = sourceModel->flags(source);
    // Both the model's item and the view's cell must be enabled.
    if (!(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    if ((flags & Qt::ItemIsUserCheckable) && index.column() == m_checkColumn) {
        auto *mouse = dynamic_cast<QMouseEvent *>(event);
        // Only a left press toggles. Returning false for other events, such as the release, keeps
        // one click from toggling twice.
        if (event->type() != QEvent::MouseButtonPress || !mouse || mouse->button() != Qt::LeftButton)
            return false;
        QStyleOptionViewItem opt(option);
        // Sets the check indicator feature, without which the style would have no indicator to
        // give a rectangle for.
        initStyleOption(&opt, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        if (!box.contains(mouse->pos()))
            return false;
        // The row's check state comes through the model's role: the kit knows no item type.
        const QVariant state = source.data(Qt::CheckStateRole);
        if (!state.isValid())
            return false;
        // A partly checked row becomes checked, as in the header.
        const int next = state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        sourceModel->setData(source, next, Qt::CheckStateRole);
        return true;
    }
    if (index.column() == EditColumn)
        return OperateEvent(event, option, index);
    return false;
}

bool ModelTablePushbuttonDelegate::OperateEvent(QEvent *event, const QStyleOptionViewItem &option,
                                                const QModelIndex &index)
{
    if (!index.isValid() || !index.model())
        return false;
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    // Forgets the last button state first, so a mouse event that hits no button does not keep an
    // old one.
    m_pressState = -1;
    if (mouse)
        m_mousePoint = mouse->pos();
    m_consumed = true;
    // An event that is not a mouse event counts as handled, with no button touched.
    if (m_btnCount < 1 || !mouse)
        return true;
    const QRect cell = option.rect;
    // Centres the whole group of buttons. Two of 20 pixels with a spacing of 5 in a cell from 0 to
    // 99 give (99 - 40 - 5 + 1) / 2 = 27, so they start at 27 and 52. For a single button the
    // result equals centredRect(), which keeps the painted button and its click area together.
    const int left = (cell.right() - cell.left() - m_btnCount * m_btnWidth - (m_btnCount - 1) * m_btnSpacing + 1) / 2;
    const int top = (cell.bottom() - cell.top() - m_btnHeight + 1) / 2;
    for (int i = 0; i < m_btnCount; ++i) {
        const QRect button(cell.left() + left + i * (m_btnWidth + m_btnSpacing), cell.top() + top, m_btnWidth,
                           m_btnHeight);
        if (CellButtonMouse::track(*mouse, button.contains(m_mousePoint), m_pressState, m_consumed)
            == CellButtonMouse::Clicked)
            emit ModifyChnRow(index.row());
    }
    return m_consumed;
}

void ModelTablePushbuttonDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    if (index.column() == m_checkColumn) {
        const QVariant state = CheckTableModel::getSourceIndex(index).data(Qt::CheckStateRole);
        // A check cell without a state leaves the option as it came, without the base class
        // filling it.
        if (!state.isValid())
            return;
        if (option->version >= 4) {
            option->index = index;
            // Set before the base call, which adds text and other data, so that the indicator is
            // there for both painting and the hit test in editorEvent().
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = Qt::CheckState(state.toInt());
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
}
