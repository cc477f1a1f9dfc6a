/*
 * Keeps a tree of group and channel copies under the hidden m_root and serves it to Qt views.
 * setupModelData() picks the source groups and addChildItem() copies them. An index carries its
 * node as internal pointer, which nodeOf() reads back, and index() also stores the index on the
 * node for parent() to return. m_checked lists the ticked nodes by bare pointer, so setData() and
 * delGroupData() have to keep it in step with the tree.
 */
#include "localplayback/bvLocalTreeModel.h"

#include "base/XmlLanguage.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvTreeKinds.h"
#include "settings/GlobalArg.h"
#include "tree/bvTreeModel.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QMap>

bvLocalTreeModel::bvLocalTreeModel(QObject *parent) : QAbstractItemModel(parent), m_root(new bvGroupData)
{
    m_root->setTreeItemType(bvTreeKind::InvisibleRoot);
}

bvLocalTreeModel::~bvLocalTreeModel() { delete m_root; }

void bvLocalTreeModel::setupModelData(const bvTreeModel *source)
{
    if (!source || m_root->childCount() > 0)
        return;
    // Keyed by ID, the map yields ascending order and holds one group per ID.
    QMap<quint64, bvGroupData *> groups;
    for (bvGroupData *g : source->getAllGroup())
        if (g)
            groups.insert(g->m_id, g);
    for (bvGroupData *g : qAsConst(groups)) {
        if (g->getTreeItemType() == bvTreeKind::DeviceRoot)
            continue;
        // One channel with a strategy other than -1 is enough to take the group; addChildItem()
        // then copies all its channels, those at -1 included.
        for (const bvItemData *c : g->children())
            if (c && c->getTreeItemType() == bvTreeKind::Channel && c->m_localRecordStrategyID != -1) {
                addChildItem(g);
                break;
            }
    }
}

void bvLocalTreeModel::addChildItem(bvGroupData *group)
{
    if (!group)
        return;
    auto *copy = new bvGroupData(m_root);
    copy->setLocalPbGropData(group);
    for (bvItemData *c : group->children()) {
        if (!c || c->getTreeItemType() != bvTreeKind::Channel)
            continue;
        auto *ch = new bvChannelData(copy);
        ch->setLocalPbChannelData(c);
        copy->appendChild(ch);
    }
    m_root->appendChild(copy);
}

void bvLocalTreeModel::delGroupData(unsigned long long id)
{
    // The reset makes views drop their indexes, whose internal pointers may refer to the nodes
    // deleted here.
    beginResetModel();
    for (bvItemData *g : m_root->children()) {
        if (g->m_id != id)
            continue;
        const QList<bvItemData *> children = g->children();
        QList<bvItemData *> rootChildren = m_root->children();
        rootChildren.removeOne(g);
        m_root->m_children = rootChildren;
        for (bvItemData *c : children) {
            // Taken off the list before the delete, or getChkItemLs() would hand out a dangling
            // pointer.
            m_checked.removeAll(c);
            delete c;
        }
        g->m_children.clear();
        break;
    }
    endResetModel();
}

bvItemData *bvLocalTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<bvItemData *>(index.internalPointer()) : nullptr;
}

QModelIndex bvLocalTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    bvItemData *p = parent.isValid() ? nodeOf(parent) : m_root;
    bvItemData *child = p ? p->childAt(row) : nullptr;
    if (!child)
        return {};
    const QModelIndex i = createIndex(row, column, child);
    child->setModelIndex(i);
    return i;
}

QModelIndex bvLocalTreeModel::parent(const QModelIndex &index) const
{
    bvItemData *node = nodeOf(index);
    auto *p = node ? qobject_cast<bvItemData *>(node->parent()) : nullptr;
    if (!p || p == m_root)
        return {};
    // Relies on index() having been called for the parent node, which holds for a view, as it
    // reaches a child through the parent's index.
    return p->getModelIndex();
}

int bvLocalTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const bvItemData *p = parent.isValid() ? nodeOf(parent) : m_root;
    return p ? p->childCount() : 0;
}

QVariant bvLocalTreeModel::data(const QModelIndex &index, int role) const
{
    bvItemData *node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return node->itemName();
    case Qt::DecorationRole: return node->icon(bvTreeRole::LocalRecordIconRole);
    case Qt::ForegroundRole: return node->color();
    case Qt::CheckStateRole:
        if (node->getTreeItemType() == bvTreeKind::Channel)
            return int(node->m_localPbCheck);
        return {};
    default: return {};
    }
}

bool bvLocalTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    bvItemData *node = nodeOf(index);
    if (node) {
        const int v = value.toInt();
        if (v == 2) {
            const int *windows = GlobalArg::supportPlayBackWnd();
            // With 4 windows and 4 nodes ticked, a fifth is refused, as 4 >= 4, and neither the
            // node nor the list changes. A null pointer means no limit.
            if (windows && m_checked.size() >= *windows) {
                Msg() << LoadStringFromID(285);
                return false;
            }
            m_checked.append(node);
            emit localPbMonthSearchReq(node, true);
        } else {
            m_checked.removeOne(node);
            emit localPbMonthSearchReq(node, false);
        }
        // Set after the signal: a directly connected slot finds m_checked updated but
        // m_localPbCheck still at its old value.
        node->m_localPbCheck = ushort(v);
        emit dataChanged(index, index, {});
    }
    return QAbstractItemModel::setData(index, value, role);
}

Qt::ItemFlags bvLocalTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Groups are flagged checkable too, yet get no box, since data() returns no check state for
    // them.
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}
