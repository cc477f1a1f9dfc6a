#pragma once
// The live page's tree of saved views and their groups, loaded once from the "base" database,
// with the list of every node's name (names are unique over the whole tree).
#include "database/BvTreeViewTable.h"
#include "database/bvTreeItem.h"

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct TreeNameEntry
{
    QString Name;
    qint64 ParentID = 0;
};

// Owns its entries; a copy copies them.
class TreeNameList
{
public:
    TreeNameList() = default;
    TreeNameList(const TreeNameList &other) { *this = other; }
    TreeNameList &operator=(const TreeNameList &other);
    ~TreeNameList() { qDeleteAll(m_entries); }

    void append(const QString &name, qint64 parentId) { m_entries.append(new TreeNameEntry{name, parentId}); }
    bool contains(const QString &name) const;
    QStringList names() const;
    // Takes out the entries with this parent (and this name, when given).
    void remove(qint64 parentId, const QString *name = nullptr);
    const QList<TreeNameEntry *> &entries() const { return m_entries; }
    int size() const { return m_entries.size(); }

private:
    QList<TreeNameEntry *> m_entries;
};

class bvTreeViewModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit bvTreeViewModel(QObject *parent = nullptr);
    ~bvTreeViewModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // mode 0 added, 1 changed in place, otherwise removed (the node is kept, not deleted).
    void updateTree(bvTreeItem *node, int mode);
    void delgrouplist(qint64 parentId) { m_names.remove(parentId); }
    void delname(qint64 parentId, const QString &name) { m_names.remove(parentId, &name); }

    TreeNameList &nameList() { return m_names; }
    const QList<bvTreeItem *> &nodes() const { return m_nodes; }
    bvTreeItem *root() const { return m_root.get(); }
    bvTreeItem *nodeOf(const QModelIndex &index) const;

    void setChannel();
    void setNameList();
    void setupmodeldata();

private:
    TreeNameList m_names;
    QList<bvTreeItem *> m_nodes;
    BvTreeViewTable m_table;
    std::unique_ptr<bvTreeItem> m_root;
    // Nodes that are not (or no longer) under the root; they go with the model.
    QList<bvTreeItem *> m_detached;
};
