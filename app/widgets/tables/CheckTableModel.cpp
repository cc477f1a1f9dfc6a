/*
 * Finds the way from a view's index or proxy to the CheckTableModel and item behind it, through
 * one proxy level.
 */
#include "widgets/tables/CheckTableModel.h"

#include <QAbstractProxyModel>

QModelIndex CheckTableModel::getSourceIndex(const QModelIndex &index)
{
    if (!index.model())
        return QModelIndex();
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model());
    return proxy ? proxy->mapToSource(index) : index;
}

QAbstractItemModel *CheckTableModel::getProxySourceModel(const QAbstractItemModel *proxy)
{
    const auto *p = qobject_cast<const QAbstractProxyModel *>(proxy);
    // Unlike getSourceIndex(), which hands a plain model's index back unchanged, this gives null
    // for a model that is no proxy.
    return p ? p->sourceModel() : nullptr;
}

bvItemData *CheckTableModel::objectPointFromIndex(const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    const QModelIndex source = getSourceIndex(index);
    const auto *model = qobject_cast<const CheckTableModel *>(source.model());
    // With two stacked proxies the cast fails here and the result is null.
    if (!model || !source.isValid())
        return nullptr;
    return model->itemAtRow(source.row());
}
