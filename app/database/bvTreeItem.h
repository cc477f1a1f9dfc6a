#pragma once
// One node of the user's saved-view tree: a TTreeGroup row (group or view) and, for a view, the
// channel shown in each window. A node owns its children.
#include "model/ViewChInfo.h"

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QString>

class bvTreeItem : public QObject
{
    Q_OBJECT
public:
    enum Type { View = 0, Group = 1 };

    bvTreeItem() = default;
    ~bvTreeItem() override;

    void appendChild(bvTreeItem *child);
    bvTreeItem *child(int row) const;
    int childCount() const { return m_children.size(); }
    // Place among the parent's children; 0 without a parent, -1 when the parent does not list it.
    int row() const;
    bvTreeItem *parentItem() const { return m_parent; }
    QString itemName() const { return Name; }
    int getitemtype() const { return type; }
    QModelIndex getModelIndex() const { return m_index; }
    void setModelIndex(const QModelIndex &index) { m_index = index; }
    // Takes the child with the node's ID out of the children (not deleted: the caller keeps it).
    void killChild(bvTreeItem *node);

    qint64 ID = 0;
    qint64 ParentID = 0;
    ViewChMap m_chs;
    qint32 ScreenIndex = 0;
    QString Name;
    QString Path;
    qint32 type = Group;

private:
    QList<bvTreeItem *> m_children;
    bvTreeItem *m_parent = nullptr;
    QModelIndex m_index;
};
