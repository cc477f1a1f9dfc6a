#pragma once
// The setting pages of a switch as a tree: three groups ("System", "Internet", "Port Config")
// with their eight pages. The model owns its nodes.
#include <QAbstractItemModel>
#include <QList>
#include <QMap>
#include <QStringList>

class bvChannelData;
class bvGroupData;
class bvItemData;

class bvRemoteConfigModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit bvRemoteConfigModel(QObject *parent = nullptr);
    ~bvRemoteConfigModel() override;

    void InitRemoteConfig();
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bvItemData *objectPointFromIndex(const QModelIndex &index) const;
    void addDeviceChild(bvItemData *node, bvItemData *parentNode);
    void addDeviceChild(const QList<bvItemData *> &nodes, bvItemData *parentNode);
    const QList<bvChannelData *> &pages() const { return m_pages; }

private:
    QModelIndex indexOfNode(bvItemData *node) const;

    bvGroupData *m_root = nullptr;
    QStringList m_groupNames;
    QStringList m_pageNames;
    QMap<int, bvGroupData *> m_groups;
    QList<bvChannelData *> m_pages;
};
