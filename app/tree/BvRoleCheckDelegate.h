#pragma once
// An item delegate of the trees whose check boxes belong to one page: the check box shows and
// toggles the tree model's check role of that page (never the tree's own check state). A press
// inside the indicator toggles at once; rows without a check state ("UnShowCheckBox") show none.
#include <QStyledItemDelegate>

class BvRoleCheckDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvRoleCheckDelegate(int role, QObject *parent = nullptr);

    int role() const { return m_role; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    // The playback trees take every mouse event of a checkable row and untick a partly checked
    // one; the other trees leave right clicks and clicks beside the box to the view.
    void setTakesEveryClick(bool on) { m_takesEveryClick = on; }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_role;
    bool m_takesEveryClick = false;
};
