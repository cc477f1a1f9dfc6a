#include "tree/bvCellButtons.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>

namespace bvCellButtons {

QRect buttonRect(const QRect &cell, int n, int i)
{
    const int left = cell.left() + (cell.width() - (n - 1) * kSpacing - n * kSize) / 2;
    const int top = cell.top() + (cell.height() - kSize) / 2;
    return QRect(left + i * (kSize + kSpacing), top, kSize, kSize);
}

void drawButton(QPainter *painter, const QRect &rect, int state, QWidget *templ, const QIcon *icon)
{
    QStyleOptionButton b;
    b.rect = rect;
    b.state = QStyle::State(state);
    b.iconSize = rect.size();
    if (icon)
        b.icon = *icon;
    QStyle *style = templ ? templ->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &b, painter, templ);
}

bool restoreCursor()
{
    const QCursor *c = QApplication::overrideCursor();
    if (!c || c->shape() == Qt::ArrowCursor)
        return false;
    QApplication::restoreOverrideCursor();
    return true;
}

bool toggleCheck(const QPoint &pos, const QStyleOptionViewItem &prepared, QAbstractItemModel *model,
                 const QModelIndex &index)
{
    const QWidget *w = prepared.widget;
    QStyle *st = w ? w->style() : QApplication::style();
    if (!model || !st->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, w).contains(pos))
        return false;
    const int now = index.data(Qt::CheckStateRole).toInt();
    model->setData(index, now == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

void setHandCursor()
{
    restoreCursor();
    QApplication::setOverrideCursor(Qt::PointingHandCursor);
}

}  // namespace bvCellButtons
