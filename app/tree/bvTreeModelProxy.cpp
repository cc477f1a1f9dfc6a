/*
 * Decides which nodes of the shared tree one view shows, and in what order. update() walks the
 * tree from the root, settling children before their parent, and stores a verdict for each node it
 * reaches; invalidate() then makes Qt ask filterAcceptsRow again, which reads the stored verdict
 * instead of matching the text once more. A new expression or kind set on the proxy therefore
 * reaches nodes already walked only through update().
 */
#include "tree/bvTreeModelProxy.h"

#include "model/bvItemData.h"
#include "model/bvTreeLog.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"

#include <QDateTime>

bvTreeModelProxy::bvTreeModelProxy(bool passThrough, QObject *parent)
    : QSortFilterProxyModel(parent), m_rx(filterRegExp()), m_passThrough(passThrough)
{
    setDynamicSortFilter(true);
}

namespace {
size_t slotOf(const bvItemData *node, size_t mask)
{
    // Node addresses are aligned, so their low bits hardly differ; the shifts and the
    // multiplication spread the higher bits into those the mask keeps. The mask must be a power of
    // two minus one.
    auto v = reinterpret_cast<quintptr>(node);
    v ^= v >> 17;
    v *= quintptr(0x9E3779B97F4A7C15ull);
    return size_t(v >> 7) & mask;
}
}  // namespace

void bvTreeModelProxy::cachePut(const bvItemData *node, bool accepted)
{
    // The table stays at most half full, so the probe loops here and in cacheFind end at an empty
    // slot. With 1024 slots, the 513th node gives 1026 > 1024 and the table doubles to 2048; the
    // nested cachePut calls then find room without growing it again.
    if ((m_cacheUsed + 1) * 2 > m_cache.size()) {
        std::vector<CacheSlot> old;
        old.swap(m_cache);
        m_cache.assign(qMax<size_t>(1024, old.size() * 2), CacheSlot());
        m_cacheUsed = 0;
        for (const CacheSlot &s : old)
            if (s.node)
                cachePut(s.node, s.accepted);
    }
    const size_t mask = m_cache.size() - 1;
    for (size_t i = slotOf(node, mask);; i = (i + 1) & mask) {
        CacheSlot &s = m_cache[i];
        if (!s.node) {
            s.node = node;
            s.accepted = accepted;
            ++m_cacheUsed;
            return;
        }
        if (s.node == node) {
            s.accepted = accepted;
            return;
        }
    }
}

const bvTreeModelProxy::CacheSlot *bvTreeModelProxy::cacheFind(const bvItemData *node) const
{
    if (m_cache.empty())
        return nullptr;
    const size_t mask = m_cache.size() - 1;
    for (size_t i = slotOf(node, mask);; i = (i + 1) & mask) {
        const CacheSlot &s = m_cache[i];
        // Entries are never removed singly, so an empty slot ends the search.
        if (!s.node)
            return nullptr;
        if (s.node == node)
            return &s;
    }
}

void bvTreeModelProxy::update()
{
    // Kept at its size: the next walk fills about as many nodes.
    std::fill(m_cache.begin(), m_cache.end(), CacheSlot());
    m_cacheUsed = 0;
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!model)
        model = qobject_cast<bvTreeModel *>(sourceModel());
    if (model)
        updateCompare(model->rootNode());
    // One layout change for the whole tree: refiltering parent by parent sends a removal per
    // group, and an expanded view lays itself out again for each of them.
    invalidate();
}

bool bvTreeModelProxy::updateCompare(bvItemData *node)
{
    if (!node)
        return false;
    bool anyChild = false;
    // The recursive call stands left of the ||, so siblings after a match are still walked and get
    // their own verdict.
    for (bvItemData *c : node->children())
        anyChild = updateCompare(c) || anyChild;
    if (anyChild) {
        cachePut(node, true);
        qCDebug(lcTreeCompare) << "111 ModelBaseProxy::updateCompare" << node << true << node->itemName();
        return true;
    }
    const bool own = node->compare(m_rx, m_kind);
    cachePut(node, own);
    qCDebug(lcTreeCompare) << "000 ModelBaseProxy::updateCompare" << node << own << node->itemName();
    return own;
}

bool bvTreeModelProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!sourceModel())
        return false;
    bvItemData *node = bvTreeModel::objectPointFromIndex(sourceModel()->index(sourceRow, 0, sourceParent));
    if (!node)
        return false;
    if (const CacheSlot *hit = cacheFind(node))
        return hit->accepted;
    // A node added since the last update() is judged by itself alone; matches below it count from
    // the next walk on.
    return node->compare(m_rx, m_kind);
}

QVariant bvTreeModelProxy::data(const QModelIndex &index, int role) const
{
    if (!m_passThrough && index.isValid() && (role == Qt::ToolTipRole || role == Qt::DisplayRole)) {
        const QModelIndex src = mapToSource(index);
        bvItemData *node = bvTreeModel::objectPointFromIndex(src);
        if (src.isValid() && node && node->getTreeItemType() == bvTreeKind::Group)
            return role == Qt::ToolTipRole ? QVariant(QString()) : QVariant(node->itemName());
    }
    return QSortFilterProxyModel::data(index, role);
}

// Greater, not smaller: the group page sorts in the header's initial (descending) order, so
// the names show ascending.
bool bvTreeModelProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant l = sourceModel()->data(left, Qt::DisplayRole);
    const QVariant r = sourceModel()->data(right, Qt::DisplayRole);
    if (l.type() == QVariant::DateTime)
        return l.toDateTime() < r.toDateTime();
    return QString::compare(l.toString(), r.toString(), Qt::CaseSensitive) > 0;
}
