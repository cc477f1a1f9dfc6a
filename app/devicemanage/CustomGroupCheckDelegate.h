#pragma once
// The check boxes of the device tree on the custom groups tab: drawn from the tree model's
// check state of that page and toggled by a click on the box. Checked channels are the ones
// ">>" copies.
#include <QStyledItemDelegate>

class CustomGroupCheckDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // Where the box of a row is drawn and hit.
    static QRect boxRect(const QRect &cell);

signals:
    void UpDateCustomGroupView();
};
