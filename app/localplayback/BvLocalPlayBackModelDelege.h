#pragma once
// The item delegate of the local playback page's device tree: a check box on the rows whose
// local-playback role (366) gives a check state, the row's icon from the local-record icon role
// (367), and a left press on the indicator toggling role 366. Rows answering "UnShowCheckBox"
// show no box. It keeps no state of its own.
#include <QStyledItemDelegate>

class BvLocalPlayBackModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvLocalPlayBackModelDelege(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
