#pragma once
// Paints tree rows without a focus frame and draws the drop line the group tree view marks
// in the model (role 357: true on the row's top edge, false on its bottom edge).
#include <QStyledItemDelegate>

class TreeViewLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TreeViewLineDelegate(bool, QObject *parent = nullptr) : QStyledItemDelegate(parent) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
