#pragma once
// The channel tree of a playback page: the tree model's rows, filtered as the page asks, with
// the page's own tick (a role of the tree model) shown and set as each row's check box.
#include "tree/bvTreeModelProxy.h"

class PlaybackTreeProxy : public bvTreeModelProxy
{
public:
    PlaybackTreeProxy(int checkRole, QObject *parent) : bvTreeModelProxy(true, parent), m_checkRole(checkRole) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::CheckStateRole && index.column() == 0)
            return sourceModel() ? sourceModel()->data(mapToSource(index), m_checkRole) : QVariant();
        return bvTreeModelProxy::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role == Qt::CheckStateRole)
            return sourceModel() && sourceModel()->setData(mapToSource(index), value, m_checkRole);
        return bvTreeModelProxy::setData(index, value, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return bvTreeModelProxy::flags(index) | Qt::ItemIsUserCheckable;
    }

private:
    const int m_checkRole;
};
