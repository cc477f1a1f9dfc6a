#pragma once
// A one-column tree of private copies of the device-tree groups that hold a channel with a
// local-record strategy; channel rows carry a check box, at most as many checked as there are
// playback windows, and every change of a check is announced by localPbMonthSearchReq. The page
// shows the shared tree instead; this model is filled once and kept for completeness. GUI thread.
#include <QAbstractItemModel>
#include <QList>

class bvGroupData;
class bvItemData;
class bvTreeModel;

class bvLocalTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit bvLocalTreeModel(QObject *parent = nullptr);
    ~bvLocalTreeModel() override;

    // Fills from the shared tree once (groups in ascending ID with a channel that has a strategy).
    void setupModelData(const bvTreeModel *source);
    // Appends a copy of the group with all its channels.
    void addChildItem(bvGroupData *group);
    void delGroupData(unsigned long long id);
    QList<bvItemData *> getChkItemLs() const { return m_checked; }
    void updateModelData() {}

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 1; }
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int, Qt::Orientation, int) const override { return QVariant(); }
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void localPbMonthSearchReq(bvItemData *node, bool checked);

private:
    bvItemData *nodeOf(const QModelIndex &index) const;
    bvGroupData *m_root;
    QList<bvItemData *> m_checked;
};
