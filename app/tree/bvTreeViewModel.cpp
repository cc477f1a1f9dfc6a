/*
 * Turns a flat list of saved view nodes into a one-column item model. The constructor loads the
 * nodes, fills in their windows and the name list, and last links them by parent ID under a root
 * that is never shown. m_nodes stays a flat list beside the tree, so a node can be in it without
 * being attached, and the destructor has to tell the two cases apart. Later changes come through
 * updateTree, which resets the whole model and leaves the name list alone.
 */
#include "tree/bvTreeViewModel.h"

#include "base/ResFun.h"

#include <QPixmap>

TreeNameList &TreeNameList::operator=(const TreeNameList &other)
{
    // Without this check a self-assignment would delete the entries it is about to copy.
    if (this == &other)
        return *this;
    qDeleteAll(m_entries);
    m_entries.clear();
    for (const TreeNameEntry *e : other.m_entries)
        m_entries.append(new TreeNameEntry(*e));
    return *this;
}

bool TreeNameList::contains(const QString &name) const
{
    for (const TreeNameEntry *e : m_entries)
        if (e->Name == name)
            return true;
    return false;
}

QStringList TreeNameList::names() const
{
    QStringList out;
    for (const TreeNameEntry *e : m_entries)
        out << e->Name;
    return out;
}

// A null name matches every entry of the parent. The walk runs backwards so that removeAt shifts
// only entries already visited.
void TreeNameList::remove(qint64 parentId, const QString *name)
{
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        TreeNameEntry *e = m_entries.at(i);
        if (e->ParentID == parentId && (!name || e->Name == *name)) {
            delete e;
            m_entries.removeAt(i);
        }
    }
}

bvTreeViewModel::bvTreeViewModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<bvTreeItem>())
{
    m_nodes = m_table.getTreegroup();
    setChannel();
    setNameList();
    setupmodeldata();
}

bvTreeViewModel::~bvTreeViewModel()
{
    // Attached nodes go with the root; the others are deleted here.
    QList<bvTreeItem *> loose;
    // Each node climbs to its topmost ancestor while all nodes are still alive. If an unattached A
    // holds B, both end at A, which is listed once and so deleted once.
    for (bvTreeItem *n : m_nodes + m_detached) {
        bvTreeItem *top = n;
        while (top->parentItem())
            top = top->parentItem();
        if (top != m_root.get() && !loose.contains(top))
            loose.append(top);
    }
    m_root.reset();
    qDeleteAll(loose);
}

void bvTreeViewModel::setChannel()
{
    // One read for the windows of every node rather than one per node.
    const QMap<qint64, ViewChMap> all = m_table.getAllTreeViewChs();
    for (bvTreeItem *n : m_nodes)
        n->m_chs = all.value(n->ID);
}

void bvTreeViewModel::setNameList()
{
    for (bvTreeItem *n : m_nodes)
        m_names.append(n->Name, n->ParentID);
}

// A node with ParentID 0 goes under the root, any other under the first different node with that
// ID; without a match it stays unattached and is not shown.
void bvTreeViewModel::setupmodeldata()
{
    for (bvTreeItem *n : m_nodes) {
        if (n->ParentID == 0) {
            m_root->appendChild(n);
            continue;
        }
        for (bvTreeItem *p : m_nodes) {
            if (p->ID == n->ParentID && p != n) {
                p->appendChild(n);
                break;
            }
        }
    }
}

bvTreeItem *bvTreeViewModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<bvTreeItem *>(index.internalPointer()) : m_root.get();
}

QModelIndex bvTreeViewModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0)
        return QModelIndex();
    bvTreeItem *child = nodeOf(parent)->child(row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex bvTreeViewModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    bvTreeItem *p = nodeOf(child)->parentItem();
    // The root has no index of its own, so top-level nodes report an invalid parent, which nodeOf
    // maps back to the root.
    if (!p || p == m_root.get())
        return QModelIndex();
    return createIndex(p->row(), 0, p);
}

int bvTreeViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : nodeOf(parent)->childCount();
}

int bvTreeViewModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant bvTreeViewModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags bvTreeViewModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant bvTreeViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const bvTreeItem *n = nodeOf(index);
    if (role == Qt::DisplayRole)
        return n->Name;
    if (role == Qt::DecorationRole) {
        const QString name = n->type == bvTreeItem::Group ? QStringLiteral("model/grp_online")
                                                           : QStringLiteral("model/ch_online");
        const QPixmap pic(ResFun::GetPngResUrlByName(name, true));
        return pic.isNull() ? QVariant() : QVariant(pic.scaledToWidth(20, Qt::SmoothTransformation));
    }
    return QVariant();
}

void bvTreeViewModel::updateTree(bvTreeItem *node, int mode)
{
    if (!node)
        return;
    beginResetModel();
    if (mode == 0) {
        // The loop runs over a copy because appending to m_nodes could invalidate its iterators.
        const QList<bvTreeItem *> nodes = m_nodes;
        bool placed = false;
        for (bvTreeItem *p : nodes) {
            if (p->ID == node->ParentID && !placed) {
                m_nodes.append(node);
                p->appendChild(node);
                placed = true;
            }
        }
        // A node without a listed parent is not shown; it still goes with the model.
        if (!placed && !m_detached.contains(node))
            m_detached.append(node);
    } else if (mode != 1) {
        // The node is only taken from its parent; it stays in m_nodes, where the destructor still
        // reaches it.
        for (bvTreeItem *n : m_nodes) {
            if (n->ID == node->ID && n->parentItem())
                n->parentItem()->killChild(n);
        }
    }
    endResetModel();
}
