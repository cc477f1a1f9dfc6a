/*
 * Serves a fixed two-level tree of settings groups and their pages. The constructor builds it once
 * under the hidden node m_root, which owns all the nodes. Indexes carry a node pointer: index()
 * also stores each index in its node, and parent() reads it back from there.
 */
#include "switches/config/bvRemoteConfigModel.h"

#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvItemData.h"

#include <QVariant>

namespace {

constexpr int kRootType = 9;
constexpr int kGroupType = 6;
constexpr int kPageType = 7;
// First and last page of groups 1 to 3.
constexpr int kFirstPage[] = {1, 5, 6};
// Pages are numbered straight through the groups: group 1 has pages 1 to 4, group 2 page 5 and
// group 3 pages 6 to 8. A new page needs a matching entry in m_pageNames.
constexpr int kLastPage[] = {4, 5, 8};

}  // namespace

bvRemoteConfigModel::bvRemoteConfigModel(QObject *parent) : QAbstractItemModel(parent)
{
    m_root = new bvGroupData;
    m_root->setTreeItemType(kRootType);
    m_groupNames << QStringLiteral("System") << QStringLiteral("Internet") << QStringLiteral("Port Config");
    m_pageNames << QStringLiteral("Device Information") << QStringLiteral("User") << QStringLiteral("System Maintenance")
                << QStringLiteral("Log Query") << QStringLiteral("General") << QStringLiteral("Property Configuration")
                << QStringLiteral("Long Distance Configuration") << QStringLiteral("POE Port Configuration");
    // Needs the root and both name lists, so it comes last.
    InitRemoteConfig();
}

bvRemoteConfigModel::~bvRemoteConfigModel()
{
    // These containers only borrow the nodes; deleting their contents as well would free them
    // twice.
    m_groups.clear();
    m_pages.clear();
    delete m_root;  // with every node below it
}

void bvRemoteConfigModel::InitRemoteConfig()
{
    for (int g = 1; g <= 3; ++g) {
        auto *group = new bvGroupData;
        group->m_id = quint64(g);
        group->setTreeItemType(kGroupType);
        group->setTreeItemName(m_groupNames.value(g - 1));
        m_groups.insert(g, group);
        // The group joins the tree before its pages do, because announcing the pages needs the
        // group's own row.
        addDeviceChild(group, nullptr);
        QList<bvItemData *> pages;
        for (int p = kFirstPage[g - 1]; p <= kLastPage[g - 1]; ++p) {
            auto *page = new bvChannelData;
            page->setTreeItemType(kPageType);
            // A page is identified by group and page number: POE Port Configuration has 3 here and
            // 8 in m_chNo, with its name at position 7.
            page->m_deviceID = quint64(g);
            page->m_chNo = quint64(p);
            page->setTreeItemName(m_pageNames.value(p - 1));
            pages << page;
            m_pages << page;
        }
        addDeviceChild(pages, group);
    }
}

bvItemData *bvRemoteConfigModel::objectPointFromIndex(const QModelIndex &index) const
{
    // The cast is valid because createIndex is given a bvItemData pointer throughout this class.
    return index.isValid() ? static_cast<bvItemData *>(index.internalPointer()) : nullptr;
}

QModelIndex bvRemoteConfigModel::index(int row, int column, const QModelIndex &parent) const
{
    bvItemData *node = parent.isValid() ? objectPointFromIndex(parent) : m_root;
    if (!node)
        return QModelIndex();
    bvItemData *child = node->childAt(row);
    if (!child)
        return QModelIndex();
    const QModelIndex made = createIndex(row, column, child);
    // parent() returns this stored index, so leaving the line out would detach child rows from
    // their group.
    child->setModelIndex(made);
    return made;
}

QModelIndex bvRemoteConfigModel::parent(const QModelIndex &child) const
{
    bvItemData *node = objectPointFromIndex(child);
    if (!node)
        return QModelIndex();
    // The tree's parent link is the QObject parent, so a node must be owned by the node it hangs
    // under.
    auto *up = qobject_cast<bvItemData *>(node->parent());
    return up ? up->getModelIndex() : QModelIndex();
}

int bvRemoteConfigModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_root->childCount();
    bvItemData *node = objectPointFromIndex(parent);
    return node ? node->childCount() : 0;
}

int bvRemoteConfigModel::columnCount(const QModelIndex &) const { return 1; }

QVariant bvRemoteConfigModel::data(const QModelIndex &index, int role) const
{
    bvItemData *node = objectPointFromIndex(index);
    if (!node || index.column() != 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return node->itemName();
    case Qt::DecorationRole: return node->ficon();
    case Qt::ForegroundRole: return node->color();
    default: return QVariant();
    }
}

QVariant bvRemoteConfigModel::headerData(int, Qt::Orientation, int) const { return QVariant(); }

QModelIndex bvRemoteConfigModel::indexOfNode(bvItemData *node) const
{
    // The node's place now, whether or not a view has asked for its index yet.
    return !node || node == m_root ? QModelIndex() : createIndex(node->row(), 0, node);
}

void bvRemoteConfigModel::addDeviceChild(bvItemData *node, bvItemData *parentNode)
{
    bvItemData *under = parentNode ? parentNode : m_root;
    if (!node)
        return;
    const int row = under->childCount();
    // Views must hear of the rows before and after the change, so the insertion stays between
    // these two calls.
    beginInsertRows(indexOfNode(under), row, row);
    under->insertChild(node, row);
    endInsertRows();
}

void bvRemoteConfigModel::addDeviceChild(const QList<bvItemData *> &nodes, bvItemData *parentNode)
{
    bvItemData *under = parentNode ? parentNode : m_root;
    if (nodes.isEmpty())
        return;
    // Announces rows from 0, which suits a parent that is still empty, such as a new group: four
    // pages are rows 0 to 3.
    beginInsertRows(indexOfNode(under), 0, nodes.size() - 1);
    under->insertChild(nodes);
    endInsertRows();
}
