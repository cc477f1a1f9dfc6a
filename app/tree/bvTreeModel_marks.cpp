// The hover mark of the tree model's views.
#include "tree/bvTreeModel.h"

#include "model/bvItemData.h"
#include "model/bvTreeKinds.h"

void bvTreeModel::setHoverMark(const QModelIndex &index, bool on)
{
    // The old mark is copied first because m_hoverMark is overwritten before the old row is
    // repainted.
    const QPersistentModelIndex old = m_hoverMark;
    if (bvItemData *n = objectPointFromIndex(old))
        n->m_hover = false;
    m_hoverMark = on ? QPersistentModelIndex(index) : QPersistentModelIndex();
    if (bvItemData *n = objectPointFromIndex(m_hoverMark))
        n->m_hover = true;
    // Both signals follow both flag changes, so a view that reads HoverRole at once sees the final
    // state.
    if (old.isValid())
        emit dataChanged(old, old, {HoverRole});
    if (m_hoverMark.isValid())
        emit dataChanged(m_hoverMark, m_hoverMark, {HoverRole});
}
