#pragma once
// The item delegate of the playback trees: a check box on channel rows only, read from and
// written to the tree model's playback role of its kind (0 picture, 1 video, 2 tag). A press
// inside the indicator toggles at once; rows without a check state ("UnShowCheckBox") show none.
#include <QStyledItemDelegate>

class BvPlayBackModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    BvPlayBackModelDelege(int kind, QObject *parent = nullptr);

    int kind() const { return m_kind; }
    int role() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_kind;
};
