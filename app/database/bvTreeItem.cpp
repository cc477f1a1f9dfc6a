/*
 * Keeps the child list and the children's parent pointers in step; deleting a node deletes the
 * whole subtree still attached to it.
 */
#include "database/bvTreeItem.h"

bvTreeItem::~bvTreeItem()
{
    qDeleteAll(m_children);
}

void bvTreeItem::appendChild(bvTreeItem *child)
{
    if (!child)
        return;
    m_children.append(child);
    child->m_parent = this;
}

bvTreeItem *bvTreeItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int bvTreeItem::row() const
{
    return m_parent ? m_parent->m_children.indexOf(const_cast<bvTreeItem *>(this)) : 0;
}

void bvTreeItem::killChild(bvTreeItem *node)
{
    if (!node)
        return;
    for (int i = 0; i < m_children.size(); ++i) {
        // Compared by ID, not address: node may be another object with the same ID.
        if (m_children.at(i)->ID == node->ID) {
            m_children.at(i)->m_parent = nullptr;
            m_children.removeAt(i);
            return;
        }
    }
}
