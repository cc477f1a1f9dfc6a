#pragma once
// The channel table's delegate: the check box of column 0, drawn without a focus frame and
// toggled by a left press inside its indicator only (a press elsewhere selects the row).
#include <QStyledItemDelegate>

class LocalRecDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The indicator's rectangle of the item as the style lays it out.
    QRect checkRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
