#include "logpage/QLineDelegate.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

QLineDelegate::QLineDelegate(QTableView *view) : QStyledItemDelegate(nullptr), m_view(view)
{
    const QStyleOptionViewItem option;
    const int colour = view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view);
    m_pen = QPen(QColor(static_cast<QRgb>(colour)), 0, view->gridStyle(), Qt::SquareCap, Qt::BevelJoin);
}

void QLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
    const QPen old = painter->pen();
    painter->setPen(m_pen);
    painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    painter->setPen(old);
}
