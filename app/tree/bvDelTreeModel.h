#pragma once
// The tree of channels of deleted devices: a top node "root", one node per former group and
// the channels below, with check boxes for the log page (type 1: groups and channels) and the
// local playback page (type 2: channels only). Nodes are copies; the channels they stand for
// (the source list) are shared with the list the load filled.
#include <QAbstractItemModel>
#include <QList>
#include <QPersistentModelIndex>

#include <functional>
#include <memory>

class bvChannelData;
class bvItemData;

class bvDelTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    bvDelTreeModel(QList<bvChannelData *> channels, QObject *parent = nullptr);
    ~bvDelTreeModel() override;

    // Adds newly deleted channels with row notifications; a group ID that already has a node
    // gets a second one.
    void updatatree(QList<bvChannelData *> &channels);
    void settype(int type) { m_treeType = type; }
    int treeType() const { return m_treeType; }
    // The source channels of the checked nodes, in the order of checking.
    QList<bvChannelData *> getchkList() const;
    void clearchkList() { m_checked.clear(); }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The local record schedules' strategy IDs and check states reach the source channels
    // through this, once the local recording subsystem installs it.
    using ScheduleApplier = std::function<void(const QList<bvChannelData *> &)>;
    static void setScheduleApplier(ScheduleApplier applier);

    // The two page models, made once each from a copy of the loaded list (local playback
    // first, then the log page); null until then.
    static void createPageModels(const QList<bvChannelData *> &channels);
    static bvDelTreeModel *logModel();
    static bvDelTreeModel *localModel();
    // A device deletion: both page models take the copies of its channels.
    static void addDeletedChannels(QList<bvChannelData *> &channels);
    // Tests and shut-down: the page models go.
    static void destroyPageModels();

signals:
    void localPbMonthSearchReq(bvChannelData *ch, bool up);

private:
    bvItemData *nodeOf(const QModelIndex &index) const;
    bvChannelData *sourceOf(const bvItemData *node) const;
    void applySchedules();
    // Makes the group and channel nodes of these channels; returns the new group nodes.
    QList<bvItemData *> makeNodes(const QList<bvChannelData *> &channels);
    void setChecked(const QModelIndex &index, bool on);

    QList<QPersistentModelIndex> m_checked;
    QList<bvChannelData *> m_source;
    std::unique_ptr<bvItemData> m_invisibleRoot;
    bvItemData *m_top = nullptr;
    int m_treeType = 0;
};
