/*
 * Lets the standard delegate draw the cell, then paints a progress bar or a path link on top in
 * two columns. What to draw comes from the model's own roles, so the delegate keeps no row state
 * and an invalid or empty answer means nothing is added.
 */
#include "localplayback/BvLoDownloadFileDelegate.h"

#include "localplayback/BvLoDownloadFileModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

BvLoDownloadFileDelegate::BvLoDownloadFileDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void BvLoDownloadFileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    // Changed on a copy because the option is const; without the focus state the style draws no
    // focus frame.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (!index.isValid())
        return;
    const QRect cell = option.rect;
    if (index.column() == 4) {
        // The model answers this role only for a row in progress with more than 0 percent, and
        // gives no display text for such a row, so the bar has no words beneath it.
        const QVariant v = index.data(BvLoDownloadFileModel::ProgressRole);
        if (!v.isValid())
            return;
        QStyleOptionProgressBar bar;
        bar.rect = cell.adjusted(8, 8, -8, -8);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = qBound(0, v.toInt(), 100);
        bar.text = QStringLiteral("%1%").arg(bar.progress);
        bar.textAlignment = Qt::AlignCenter;
        bar.textVisible = true;
        painter->save();
        painter->setPen(Qt::black);
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
        painter->restore();
    } else if (index.column() == 5) {
        const QString path = index.data(BvLoDownloadFileModel::TargetRole).toString();
        if (path.isEmpty())
            return;
        painter->save();
        painter->setPen(QPen(Qt::blue, 1));
        const QRect text(cell.left() + 8, cell.top() + 8, cell.width() - 15, cell.height() - 15);
        // Eliding in the middle keeps both the start of the path and the file name readable.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(path, Qt::ElideMiddle, text.width()));
        painter->drawLine(cell.left() + 8, cell.bottom() - 8, cell.right() - 8, cell.bottom() - 8);
        painter->restore();
    }
}
