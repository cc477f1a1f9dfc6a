#include "devicemanage/CustomGroupCheckDelegate.h"

#include "model/bvTreeKinds.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kCustomCheckBox = 16;

}  // namespace

QRect CustomGroupCheckDelegate::boxRect(const QRect &cell)
{
    return QRect(cell.left() + 2, cell.center().y() - kCustomCheckBox / 2, kCustomCheckBox, kCustomCheckBox);
}

void CustomGroupCheckDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const QVariant state = index.data(CustomGroupCheckRole);
    QStyleOptionViewItem text(option);
    if (state.isValid())
        text.rect.adjust(kCustomCheckBox + 6, 0, 0, 0);
    QStyledItemDelegate::paint(painter, text, index);
    if (!state.isValid())
        return;
    QStyleOptionButton box;
    box.rect = boxRect(option.rect);
    box.state = QStyle::State_Enabled;
    switch (state.toInt()) {
    case Qt::Checked: box.state |= QStyle::State_On; break;
    case Qt::PartiallyChecked: box.state |= QStyle::State_NoChange; break;
    default: box.state |= QStyle::State_Off; break;
    }
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter);
}

bool CustomGroupCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QVariant state = index.data(CustomGroupCheckRole);
    if (mouse->button() != Qt::LeftButton || !state.isValid() || !boxRect(option.rect).contains(mouse->pos()))
        return false;
    const int next = state.toInt() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
    model->setData(index, next, CustomGroupCheckRole);
    emit UpDateCustomGroupView();
    return true;
}
