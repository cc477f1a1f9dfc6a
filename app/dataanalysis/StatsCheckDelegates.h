#pragma once
// The check delegates of the statistics trees. Each page keeps its channel choice under a model
// role of its own (never the tree's own check state), so a channel checked for one statistic
// stays unchecked in the others. The cross-counting and heat-map delegates take every event on a
// checkable item and toggle on a left press in the box; the face statistics one takes only clicks
// in the box, and makes a partly checked group checked.
#include <QStyledItemDelegate>

class StatsCheckDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    int role() const { return m_role; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    StatsCheckDelegate(int role, QObject *parent);
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    // The check box of the item, as the style places it.
    QRect checkBox(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    const int m_role;
};

// The channel delegates: one design, the role apart.
class StatsChannelCheckDelegate : public StatsCheckDelegate
{
    Q_OBJECT
public:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    using StatsCheckDelegate::StatsCheckDelegate;
};

class bvCrossDelegate : public StatsChannelCheckDelegate
{
    Q_OBJECT
public:
    explicit bvCrossDelegate(QObject *parent = nullptr);
};

class BvHeatMapDelegate : public StatsChannelCheckDelegate
{
    Q_OBJECT
public:
    explicit BvHeatMapDelegate(QObject *parent = nullptr);
};

class BvFaceStatisticsDelegate : public StatsCheckDelegate
{
    Q_OBJECT
public:
    explicit BvFaceStatisticsDelegate(QObject *parent = nullptr);
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
