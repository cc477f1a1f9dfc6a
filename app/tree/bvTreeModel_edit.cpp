// Edits of the tree: the database is written first and the tree changes only when the write
// succeeded; drag results; deletion of channels and of a device's channels.
#include "tree/BvDelGroupChannel.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "devices/DeviceIteminfo.h"
#include "model/NodeDeviceStates.h"
#include "model/bvNodeEnv.h"
#include "tree/bvDevTableModel.h"
#include "tree/bvTreeModel.h"

#include <QDebug>

using namespace bvTreeKind;

namespace {
// The two enums form the first arguments of opLog: what kind of node was changed, and how.
enum LogKind { kLogGroup = 2, kLogChannel = 3 };
enum LogManner { kAdd = 0, kDelete = 1, kModify = 2 };
}  // namespace

// Takes an existing node into the map and the tree. A failed database write returns before either
// is touched. If the parent id is unknown, the group is still registered in the map but hangs
// under no node.
bool bvTreeModel::addGroup(bvGroupData *group, bool toDatabase)
{
    if (!group)
        return false;
    if (toDatabase && !bvgroupTable().addGroup(*group))
        return false;
    m_groupMap.insert(group->m_id, group);
    if (bvGroupData *parent = m_groupMap.value(group->m_parentID, nullptr))
        addChild(parent, group);
    opLog(kLogGroup, kAdd, group);
    return true;
}

// Writes the group as it stands now, so the caller changes the object first and puts the old value
// back when the answer is false, as writeNewParent does.
bool bvTreeModel::modGroup(bvGroupData *group)
{
    if (!group)
        return false;
    const bool ok = bvgroupTable().modGroup(*group);
    if (ok)
        opLog(kLogGroup, kModify, group);
    return ok;
}

// The database row is deleted even if the tree does not hold the group. The overload called next
// handles the tree alone.
void bvTreeModel::delGroup(quint64 id)
{
    bvgroupTable().delGroup(id);
    delGroup(id, false);
}

void bvTreeModel::delGroup(quint64 id, bool)
{
    bvGroupData *node = m_groupMap.value(id, nullptr);
    if (!node)
        return;
    opLog(kLogGroup, kDelete, node);
    // The subtree goes with the node: its groups and channels leave the maps first.
    const QList<bvChannelData *> channels = getAllChannel(node, AllChannels);
    // Works from the leaves up. A map entry is removed just when it points to this very node, so
    // another node registered under the same id stays reachable.
    std::function<void(bvItemData *)> forget = [&](bvItemData *n) {
        for (bvItemData *c : n->m_children)
            forget(c);
        if (n->m_treeItemType == Channel) {
            auto *c = static_cast<bvChannelData *>(n);
            removeFromSelections(c);
            if (m_channelMap.value(c->m_id) == c) {
                m_channelMap.remove(c->m_id);
                channelMapChanged();
            }
        } else if (m_groupMap.value(n->m_id) == n) {
            m_groupMap.remove(n->m_id);
        }
    };
    // Has to run before the delete: the page lists and maps hold plain pointers, which would
    // otherwise point to freed nodes.
    forget(node);
    delChild(node, false);
    delete node;
}

// Hangs a channel below the group named by its m_groupID. If that group is unknown, the tree and
// the channel map stay as they are and the answer is false.
bool bvTreeModel::addChannel(bvChannelData *channel, bool toDatabase)
{
    if (!channel)
        return false;
    if (toDatabase && !bvgroupChTable().addChannel(*channel))
        return false;
    bvGroupData *group = m_groupMap.value(channel->m_groupID, nullptr);
    if (!group)
        return false;
    addChild(group, channel);
    m_channelMap.insert(channel->m_id, channel);
    // In this file each change of m_channelMap is followed by this call. Keep the pair together
    // when adding another place that inserts or removes channels.
    channelMapChanged();
    opLog(kLogChannel, kAdd, channel);
    return true;
}

// Tree-only version for several channels, without a database write. The answer describes the last
// entry: a good channel followed by one with an unknown group gives false, the reverse order true.
// An empty list gives false.
bool bvTreeModel::addChannel(QList<bvChannelData *> channels)
{
    bool last = false;
    for (bvChannelData *c : channels) {
        last = false;
        bvGroupData *group = c ? m_groupMap.value(c->m_groupID, nullptr) : nullptr;
        if (!group)
            continue;
        addChild(group, c);
        m_channelMap.insert(c->m_id, c);
        channelMapChanged();
        opLog(kLogChannel, kAdd, c);
        last = true;
    }
    return last;
}

bool bvTreeModel::modChannel(bvChannelData *channel)
{
    return channel && bvgroupChTable().modChannel(*channel);
}

void bvTreeModel::SetPreviewChannelName(bvItemData *node, const QString &name)
{
    // An unchanged name ends here as well, which saves a write to the device and the database.
    if (name.isEmpty() || !node || node->m_treeItemType != Channel || node->itemName() == name)
        return;
    auto *c = static_cast<bvChannelData *>(node);
    const QString old = c->itemName();
    // The name goes into the node first because both writers below receive the channel object and
    // not the text. The old name is kept to restore the node if the table refuses.
    c->setTreeItemName(name);
    const int s = c->m_nPreviewStatus;
    DeviceIteminfo *dev = c->getDevice();
    if (dev && (s == CH_ONLINE || s == CH_PLAYING || s == CH_ALARM || s == CH_SLEEP))
        NodeDeviceStates::get().writeChannelName(dev, c);
    if (bvgroupChTable().modChannel(*c)) {
        opLog(kLogChannel, kModify, c);
    } else {
        c->setTreeItemName(old);
        toast(1171);
    }
}

// Returns null for roles without a list, such as picture playback or the account page. Both
// playback roles lead to the same list.
QList<bvChannelData *> *bvTreeModel::listFor(int role)
{
    switch (role) {
    case PlaybackCheckRole:
    case PlaybackCheckQuietRole: return &m_lsPbCheck;
    case FaceCheckRole: return &m_lsFaceCheck;
    case HumanVehicleCheckRole: return &m_lsHvCheck;
    case LogSearchCheckRole: return &m_lsLogSearch;
    case LocalPlaybackCheckRole: return &m_lsLocalPbCheck;
    case AttendanceCheckRole: return &m_lsAttendance;
    case RepeatVisitorsCheckRole: return &m_lsRepeatVisitors;
    case FaceStatisticsCheckRole: return &m_lsFaceStatistics;
    default: return nullptr;
    }
}

// Must run before a channel is deleted, since the lists hold plain pointers. updateChkchs names
// the same nine lists, so a new one has to be added in both places.
void bvTreeModel::removeFromSelections(bvChannelData *c)
{
    for (QList<bvChannelData *> *l : {&m_lsPbCheck, &m_lsFaceCheck, &m_lsAttendance, &m_lsRepeatVisitors,
                                      &m_lsFaceStatistics, &m_hasStreamChannels, &m_lsLocalPbCheck, &m_lsHvCheck,
                                      &m_lsLogSearch})
        l->removeAll(c);
}

// The signal and the database delete happen even for an id the tree does not know. The live view,
// alarm and record hooks need the channel's data, so they run before delChild.
void bvTreeModel::delChannel(quint64 id)
{
    emit deleteItemForhotSpotDeleted(0, int(id));
    bvgroupChTable().delChannel(id);
    bvChannelData *c = m_channelMap.value(id, nullptr);
    if (!c)
        return;
    opLog(kLogChannel, kDelete, c);
    if (DeviceIteminfo *dev = c->getDevice()) {
        NodeLiveView::get().closeChannel(dev, int(c->m_chNo));
        if (m_hooks.stopAlarmActions)
            m_hooks.stopAlarmActions(c);
    }
    removeFromSelections(c);
    if (m_hooks.stopLocalRecord)
        m_hooks.stopLocalRecord(c);
    m_channelMap.remove(id);
    channelMapChanged();
    delChild(c, true);
    // Uses the id and not the pointer, because the channel has already been handed to delChild.
    BvDelGroupChannel::delChannel(id);
}

// Deletes a batch with one database call and then removes the nodes one by one; ids missing from
// the map are skipped. Unlike delChannelsBindInfo, it does not close live views.
void bvTreeModel::delChannels(QList<quint64> &ids, QObject *notify)
{
    emit deleteItemForhotSpotDeleted(2, 1);
    bvgroupChTable().delChannels(ids, notify);
    for (quint64 id : ids) {
        bvChannelData *c = m_channelMap.value(id, nullptr);
        if (!c)
            continue;
        opLog(kLogChannel, kDelete, c);
        removeFromSelections(c);
        m_channelMap.remove(id);
        channelMapChanged();
        delChild(c, true);
    }
}

void bvTreeModel::delChannelsBindInfo(QList<quint64> &ids, QObject *notify)
{
    emit deleteItemForhotSpotDeleted(2, 1);
    bvgroupChTable().delChannels(ids, notify);
    NodeLiveView &live = NodeLiveView::get();
    for (quint64 id : ids) {
        bvChannelData *c = m_channelMap.value(id, nullptr);
        if (!c)
            continue;
        opLog(kLogChannel, kDelete, c);
        // Needs the channel's device and number, so it has to come before the node is removed.
        if (DeviceIteminfo *dev = c->getDevice())
            live.closeChannel(dev, int(c->m_chNo));
        removeFromSelections(c);
        m_channelMap.remove(id);
        channelMapChanged();
        delChild(c, true);
    }
}

// Fits the tree to a device's channel count, with numbers starting at 0. For a count of 4,
// channels 0 to 3 stay and are returned as keys; 4 and above are deleted.
QMap<int, bool> bvTreeModel::updateChannels(quint64 deviceID, int count)
{
    QMap<int, bool> remain;
    const QVector<bvChannelData *> own = channelsOfDevice(deviceID);  // a copy: deletions change the index
    for (bvChannelData *c : own) {
        // qMax guards the cast: a count of -1 would become a huge unsigned number and keep all
        // channels, whereas 0 removes them all.
        if (c->m_chNo >= quint64(qMax(0, count)))
            delChannel(c->m_id);
        else
            remain.insert(int(c->m_chNo), true);
    }
    return remain;
}

// Takes a device's channels out of the page lists but leaves the channels and their check states
// in the tree.
void bvTreeModel::updateChkchs(quint64 deviceId)
{
    for (QList<bvChannelData *> *l : {&m_lsPbCheck, &m_lsFaceCheck, &m_lsAttendance, &m_lsRepeatVisitors,
                                      &m_lsFaceStatistics, &m_hasStreamChannels, &m_lsLocalPbCheck, &m_lsHvCheck,
                                      &m_lsLogSearch}) {
        for (auto it = l->begin(); it != l->end();) {
            if ((*it)->m_deviceID == deviceId)
                it = l->erase(it);
            else
                ++it;
        }
    }
}

void bvTreeModel::DelFaceIDAndHVCheckLs(bvChannelData *channel)
{
    m_lsFaceCheck.removeAll(channel);
    m_lsHvCheck.removeAll(channel);
    m_lsLogSearch.removeAll(channel);
}

// Removes a device's ordinary channels from the tree and appends their ids to the caller's list.
// Copies go to m_chLs, so names, numbers and groups can still be read afterwards. Switch and init
// channels stay.
void bvTreeModel::delChnByDevID(quint64 deviceID, QList<quint64> &removed)
{
    m_chLs.clear();
    // values() returns a separate list, which allows the loop to remove entries from the map while
    // it runs.
    const QList<bvChannelData *> all = m_channelMap.values();
    for (bvChannelData *c : all) {
        if (c->m_deviceID != deviceID || c->isSwitchChannel() || c->isInitChannel())
            continue;
        auto *copy = new bvChannelData(this);
        copy->m_id = c->m_id;
        copy->m_itemName = c->m_itemName;
        copy->m_deviceID = c->m_deviceID;
        copy->m_chNo = c->m_chNo;
        copy->m_streamType = c->m_streamType;
        copy->m_iconKind = c->m_iconKind;
        // The group's name is copied as text, so it stays readable if the group itself is deleted
        // later.
        if (bvGroupData *g = m_groupMap.value(c->m_groupID, nullptr))
            copy->m_groupName = g->itemName();
        copy->m_delGroupID = c->m_groupID;
        copy->m_groupID = c->m_groupID;
        m_chLs.append(copy);
        // Recording is stopped while the channel object still exists.
        if (m_hooks.stopLocalRecord)
            m_hooks.stopLocalRecord(c);
        removed.append(c->m_id);
        opLog(kLogChannel, kDelete, c);
        emit delDevByIDSig(deviceID);
        DelFaceIDAndHVCheckLs(c);
        removeFromSelections(c);
        m_channelMap.remove(c->m_id);
        channelMapChanged();
        if (bvDevTableModel *table = bvDevTableModel::getDevTableModel())
            table->delChnbydev(c);
        delChild(c, true);
    }
    // Clears the local record ticks and sets them again for the remaining channels, so group
    // states no longer reflect the removed ones. If no strategy is current, the ticks are just
    // cleared.
    updateTreeForLocalRecordStategyID(m_curRecordStrategyID);
}

// Removes the channels whose own group is in the list. Channels of subgroups go just when those
// groups are listed too, and the groups themselves remain. No copies are kept in m_chLs.
void bvTreeModel::delChnByGroupID(QList<quint64> &removed, QList<quint64> &groupIDs)
{
    const QList<bvChannelData *> all = m_channelMap.values();
    for (bvChannelData *c : all) {
        if (!groupIDs.contains(c->m_groupID))
            continue;
        if (m_hooks.stopLocalRecord)
            m_hooks.stopLocalRecord(c);
        removed.append(c->m_id);
        opLog(kLogChannel, kDelete, c);
        removeFromSelections(c);
        m_channelMap.remove(c->m_id);
        channelMapChanged();
        if (bvDevTableModel *table = bvDevTableModel::getDevTableModel())
            table->delChnbydev(c);
        delChild(c, true);
    }
    emit deleteItemForhotSpotDeleted(1, 1);
    updateTreeForLocalRecordStategyID(m_curRecordStrategyID);
}

// ---- drag results -------------------------------------------------------------------------

// Moves node to finalRow of target (the row it has after the move), with the matching move
// notification; false when nothing moved.
bool bvTreeModel::moveNode(bvItemData *node, bvItemData *target, int finalRow)
{
    bvItemData *from = node ? node->m_parentItem : nullptr;
    if (!from || !target)
        return false;
    // Climbs from the target to the top. Meeting the node on the way means the target is the node
    // itself or lies below it, and the move would cut the branch off into a loop.
    for (const bvItemData *n = target; n; n = n->m_parentItem)
        if (n == node)
            return false;
    const int srcRow = from->indexOf(node);
    if (srcRow < 0)
        return false;
    // Within one parent the node does not count towards its own destination: among four siblings
    // the final row can be 0 to 3, in another parent with four children 0 to 4.
    const int count = target->childCount() - (from == target ? 1 : 0);
    finalRow = qBound(0, finalRow, count);
    if (from == target && finalRow == srcRow)
        return false;
    // beginMoveRows expects the destination in the numbering before the move. Taking A from row 0
    // of A B C D to final row 2 needs 3, the row of D, and gives B C A D.
    const int destRow = (from == target && finalRow > srcRow) ? finalRow + 1 : finalRow;
    // Views are notified when both parents belong to the shown tree; otherwise the nodes are moved
    // without signals.
    const bool shown = inTree(from) && inTree(target);
    if (shown && !beginMoveRows(parentIndexOf(from), srcRow, srcRow, parentIndexOf(target), destRow))
        return false;
    // Removal comes first because finalRow is counted without the node. Both steps must lie
    // between beginMoveRows and endMoveRows when the tree is shown.
    from->removeAt(srcRow);
    target->insertChild(node, finalRow);
    if (shown) {
        endMoveRows();
        // Rows shift from the smaller of the old and new positions within one parent, and from the
        // old position when the node leaves for another, so stored indexes are renewed from there.
        reindexFrom(from, qMin(srcRow, from == target ? finalRow : srcRow));
        if (from != target)
            reindexFrom(target, finalRow);
        node->m_modelIndex = createIndex(finalRow, 0, node);
    }
    return true;
}

namespace {
bool isChannel(const bvItemData *n) { return n->m_treeItemType == Channel; }
bool isGroup(const bvItemData *n) { return n->m_treeItemType == Group; }

bool inSubtreeOf(const bvItemData *n, const bvItemData *top)
{
    for (; n; n = n->m_parentItem)
        if (n == top)
            return true;
    return false;
}

// The row after `after` in its parent once node has left that parent.
int rowAfter(const bvItemData *after, const bvItemData *node)
{
    const bvItemData *q = after->m_parentItem;
    int row = q->indexOf(after);
    // If the node stands above the reference row, its departure moves that row up by one. For A B
    // C D with A dropped after C, row 2 becomes 1 and the result is 2.
    if (node->m_parentItem == q && q->indexOf(node) < row)
        --row;
    return row + 1;
}
}  // namespace

// Writes the node's new parent (a group's parentID, a channel's GroupID); when the write fails
// the old value comes back and the answer is false.
bool bvTreeModel::writeNewParent(bvItemData *node, quint64 parentId)
{
    if (auto *g = qobject_cast<bvGroupData *>(node)) {
        // The new id goes into the object before the write because modGroup saves the object as it
        // is; the old one is kept for the way back.
        const quint64 old = g->m_parentID;
        g->m_parentID = parentId;
        if (modGroup(g))
            return true;
        g->m_parentID = old;
        return false;
    }
    if (auto *c = qobject_cast<bvChannelData *>(node)) {
        const quint64 old = c->m_groupID;
        c->m_groupID = parentId;
        if (modChannel(c))
            return true;
        c->m_groupID = old;
    }
    return false;
}

// Places a group or channel dropped into the tree. Each move follows a successful writeNewParent,
// so a failed write leaves the node where it was.
void bvTreeModel::dragInModRes(QModelIndex source, QModelIndex target)
{
    bvItemData *s = objectPointFromIndex(source);
    bvItemData *t = objectPointFromIndex(target);
    if (!s || !t || !s->m_parentItem || s == t || !(isGroup(s) || isChannel(s)))
        return;
    if (isGroup(s) && inSubtreeOf(t, s))
        return;  // never into its own subtree
    if (!isChannel(t)) {
        // A group or a channel dropped on a group becomes its first child.
        if (writeNewParent(s, t->m_id))
            moveNode(s, t, 0);
    } else if (t->m_parentItem) {
        // Dropped on a channel: directly after it, in its group.
        if (writeNewParent(s, static_cast<bvChannelData *>(t)->m_groupID))
            moveNode(s, t->m_parentItem, rowAfter(t, s));
    }
}

// Differs from dragInModRes in two ways: a group dropped on a group takes its name-sorted place
// instead of the first row, and a group dropped on a channel does nothing.
void bvTreeModel::dragItemRes(QModelIndex source, QModelIndex target)
{
    bvItemData *s = objectPointFromIndex(source);
    bvItemData *t = objectPointFromIndex(target);
    if (!s || !t || !s->m_parentItem || s == t)
        return;
    if (isGroup(s) && inSubtreeOf(t, s))
        return;
    if (isGroup(s) && !isChannel(t)) {
        if (!writeNewParent(s, t->m_id))
            return;
        // Its name-sorted place among the target's other children.
        int row;
        if (s->m_parentItem == t) {
            // The group is taken out for a moment so that the search does not meet the group
            // itself, which gives the row as moveNode counts it. It goes back to its old place
            // because moveNode looks it up there.
            const int at = t->indexOf(s);
            t->m_children.removeAt(at);
            row = t->searchInsertPos(s);
            t->m_children.insert(at, s);
        } else {
            row = t->searchInsertPos(s);
        }
        moveNode(s, t, row);
    } else if (isChannel(s) && !isChannel(t)) {
        if (writeNewParent(s, t->m_id))
            moveNode(s, t, 0);
    } else if (isChannel(s) && isChannel(t) && t->m_parentItem) {
        if (writeNewParent(s, static_cast<bvChannelData *>(t)->m_groupID))
            moveNode(s, t->m_parentItem, rowAfter(t, s));
    }
}
