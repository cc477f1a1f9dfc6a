/*
 * Makes column 0 a check box cell whose state changes on the mouse press. Painting, checkRect()
 * and editorEvent() all pass through initStyleOption(), so the indicator is drawn, measured and
 * hit-tested from the same option.
 */
#include "localrecordpage/LocalRecDelegate.h"

#include "tree/bvCellButtons.h"

#include <QApplication>
#include <QMouseEvent>

void LocalRecDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // Column 0 gets an indicator even when the model returns no check state; the missing value
    // then reads as 0, unchecked.
    if (index.column() == 0 && option->version >= 4) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

void LocalRecDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
}

QRect LocalRecDelegate::checkRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
}

bool LocalRecDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const Qt::ItemFlags need = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    // Other events end here without reaching the base class, whose own toggling on release or the
    // space key therefore does not happen.
    if (!model || index.column() != 0 || (index.flags() & need) != need || event->type() != QEvent::MouseButtonPress)
        return false;
    auto *press = static_cast<QMouseEvent *>(event);
    if (press->button() != Qt::LeftButton)
        return false;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    return bvCellButtons::toggleCheck(press->pos(), opt, model, index);
}
