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

void bvTreeModelProxy::update()
{
    m_cache.clear();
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
    for (bvItemData *c : node->children())
        anyChild = updateCompare(c) || anyChild;
    if (anyChild) {
        m_cache.insert(node, true);
        qCDebug(lcTreeCompare) << "111 ModelBaseProxy::updateCompare" << node << true << node->itemName();
        return true;
    }
    const bool own = node->compare(m_rx, m_kind);
    m_cache.insert(node, own);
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
    auto it = m_cache.constFind(node);
    if (it != m_cache.cend())
        return it.value();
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
