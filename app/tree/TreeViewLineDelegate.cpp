#include "tree/TreeViewLineDelegate.h"

#include "model/bvTreeKinds.h"

#include <QPainter>

void TreeViewLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
    if (!index.isValid())
        return;
    const QVariant mark = index.data(DropLineRole);
    if (!mark.isValid())
        return;
    const QPen old = painter->pen();
    painter->setPen(QPen(QColor(0, 0, 0, 255), 2));
    const QRect r = option.rect;
    const int y = mark.toBool() ? r.top() : r.bottom();
    painter->drawLine(r.left(), y, r.right(), y);
    painter->setPen(old);
}
