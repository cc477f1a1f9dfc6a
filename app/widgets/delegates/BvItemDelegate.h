#pragma once
// The item delegate of the file chooser's views: no focus frame, and an item's decoration may
// also come from the role Qt::UserRole + 2 (pixmap, colour, icon or image).
#include <QStyledItemDelegate>

class BvItemDelegate : public QStyledItemDelegate
{
public:
    BvItemDelegate();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int DecorationRole = Qt::UserRole + 2;

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    // Makes a decoration value (pixmap, colour, icon or image) the option's icon the way Qt
    // does for the decoration role; an empty value changes nothing.
    static void applyDecoration(QStyleOptionViewItem *option, const QVariant &value);

};
