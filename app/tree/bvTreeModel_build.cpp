// Start-up build of the tree: loaded rows become nodes and are placed under the two root
// groups, in slices of the GUI thread; and the device-list part of the add-channel dialog.
#include "base/XmlLanguage.h"
#include "database/DataBaseWrap.h"
#include "database/DbAnswer.h"
#include "database/QDataBaseEvent.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "devices/DeviceIteminfo.h"
#include "model/NodeDeviceStates.h"
#include "model/bvNodeEnv.h"
#include "tree/bvTreeBuild.h"
#include "tree/bvTreeModel.h"

#include <QDebug>

#include <algorithm>
#include <memory>

using namespace bvTreeKind;

namespace {
// Nodes made per step: small enough that a slice notices its time is up.
constexpr int kNodesPerStep = 256;
}

// Can be asked before m_build exists; the functions below need it set.
bool bvTreeModel::isBuilding() const { return m_build && m_build->busy(); }

void bvTreeModel::finishBuild() { m_build->finishNow(); }

void bvTreeModel::afterQueuedBuild(std::function<bool()> step) { m_build->addAlone(std::move(step)); }

qint64 bvTreeModel::longestBuildSliceMs() const { return m_build->longestSliceMs(); }

// Empties the lookup maps and starts both loads; the answers go to notify. The sibling lists in
// m_childGroups are owned here, the groups in them are not, so just the lists are deleted.
void bvTreeModel::InitData(QObject *notify)
{
    m_groupMap.clear();
    for (QList<bvGroupData *> *l : qAsConst(m_childGroups))
        delete l;
    m_childGroups.clear();
    m_channelMap.clear();
    channelMapChanged();
    // The loads always answer: without a running "base" they answer empty and failed at once,
    // so that the start-up chain goes on.
    if (!DataBaseWrap::getSqlDB(QStringLiteral("base"))->isDataThreadWork()) {
        DbAnswer::post(notify, DB_OPERT_GROUP, DB_OP_LOAD, false);
        DbAnswer::post(notify, DB_OPERT_CHANNEL, DB_OP_LOAD, false);
        return;
    }
    bvgroupTable().getGroupRows(notify, 0);
    bvgroupChTable().getChannelRows(notify, 0);
}

// Turns rows into groups; the first row with an ID wins, both within the batch and against
// m_groupMap. The overload files them under their parents, and with copy false it keeps the same
// objects, so m_groupMap and m_childGroups point to the same groups.
void bvTreeModel::copyGroupData(const QVector<bvGroupRow> &rows)
{
    QMap<quint64, bvGroupData *> loaded;
    for (const bvGroupRow &r : rows) {
        if (loaded.contains(r.ID) || m_groupMap.contains(r.ID))
            continue;
        auto *g = new bvGroupData(nullptr);
        r.applyTo(*g);
        loaded.insert(r.ID, g);
    }
    copyGroupData(loaded, false);
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        m_groupMap.insert(it.key(), it.value());
}

// Rebuilds the map keyed by each group's own m_id, drops null entries and files every group among
// its siblings. With copy true the groups passed in are deleted and replaced by new ones carrying
// just the four fields below, so pointers the caller kept to the old ones become invalid.
void bvTreeModel::copyGroupData(QMap<quint64, bvGroupData *> &map, bool copy)
{
    const QMap<quint64, bvGroupData *> taken = map;
    map.clear();
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        bvGroupData *g = it.value();
        if (!g)
            continue;
        if (copy) {
            auto *fresh = new bvGroupData(nullptr);
            fresh->m_id = g->m_id;
            fresh->m_parentID = g->m_parentID;
            fresh->m_itemName = g->m_itemName;
            fresh->m_groupType = g->m_groupType;
            delete g;
            g = fresh;
        }
        map.insert(g->m_id, g);
        // A reference to the map's own pointer: operator[] creates a null entry for a new parent,
        // and the assignment below stores the new list in the map.
        QList<bvGroupData *> *&siblings = m_childGroups[g->m_parentID];
        if (!siblings)
            siblings = new QList<bvGroupData *>;
        // Before the first group whose name is greater: equal names keep their load order.
        auto pos = std::upper_bound(siblings->begin(), siblings->end(), g,
                                    [](bvGroupData *a, bvGroupData *b) { return a->itemName() < b->itemName(); });
        siblings->insert(pos, g);
    }
}

void bvTreeModel::copyChannelData(const QVector<bvChannelRow> &rows, std::function<void()> done)
{
    // The position lives on the heap because the step runs again after this function has returned.
    // 600 rows take three runs of 256, 256 and 88; the step returns true once the last row is
    // handled, and at once for no rows.
    auto at = std::make_shared<int>(0);
    m_build->add([this, rows, at]() {
        const int end = qMin(rows.size(), *at + kNodesPerStep);
        for (; *at < end; ++*at) {
            const bvChannelRow &r = rows.at(*at);
            if (m_channelMap.contains(r.ID))
                continue;
            auto *c = new bvChannelData(nullptr);
            c->m_id = r.ID;
            c->m_groupID = r.GroupID;
            c->m_deviceID = r.DeviceID;
            c->m_chNo = r.NO;
            c->m_itemName = r.Name;
            c->m_streamType = r.StreamType;
            c->m_iconKind = r.Reserve2;
            // HasRecord comes from the record strategies, not from the row.
            m_channelMap.insert(r.ID, c);
            channelMapChanged();
        }
        return *at >= rows.size();
    });
    // Queued behind the rows, so done finds m_channelMap filled.
    if (done)
        m_build->add([done]() {
            done();
            return true;
        });
}

void bvTreeModel::placeGroup(bvItemData *parent, bvGroupData *group, bool fromImport)
{
    // The group takes its channels before it enters the tree: one row notification for both.
    if (!inTree(group))
        insertChannelData(group, fromImport);
    // Read before addChild changes the answer, so the channels are inserted either before or after
    // the group enters the tree, not both times.
    const bool wasInTree = inTree(group);
    addChild(parent, group);
    if (wasInTree)
        insertChannelData(group, fromImport);
}

// Hangs the group's channels under it from one of three sources: the import's list, the start-up
// index by group, or a scan of m_channelMap. A channel that already has a parent is skipped in all
// three, so calling this again for a group doesn't place a channel twice.
void bvTreeModel::insertChannelData(bvGroupData *group, bool fromImport)
{
    if (!group)
        return;
    if (fromImport) {
        if (!m_placingChannels)
            return;
        for (bvChannelData *c : *m_placingChannels) {
            if (c && c->m_groupID == group->m_id && !c->m_parentItem) {
                addChild(group, c);
                m_channelMap.insert(c->m_id, c);
                channelMapChanged();
            }
        }
        return;
    }
    // take() uses up the group's list. While the index holds any list it is the sole source, so
    // channels missing from it are not looked for in m_channelMap.
    if (!m_channelsByGroup.isEmpty()) {
        const QList<bvChannelData *> list = m_channelsByGroup.take(group->m_id);
        for (bvChannelData *c : list)
            if (!c->m_parentItem)
                addChild(group, c);
        return;
    }
    for (bvChannelData *c : qAsConst(m_channelMap))
        if (c->m_groupID == group->m_id && !c->m_parentItem)
            addChild(group, c);
}

// Places a group whose parent is group 1, then hangs its waiting child groups under it. Keys may
// come in any order: if group 7 has parent 9, key 7 merely collects its own children, and key 9
// later places 7 with all it holds.
void bvTreeModel::placeKey(quint64 k, bvGroupData *g, bool fromImport)
{
    if (!g)
        return;
    // Plain groups always show the online icon; device groups keep theirs until the login.
    if (NodeRegistry::installed() && !bvNodeEnv::groupDevice(k))
        g->m_offline = 0;
    m_groupMap.insert(k, g);
    if (g->m_parentID == 1 && !g->m_parentItem)
        placeGroup(nullptr, g, fromImport);
    // Needs the sibling lists, so m_childGroups may be cleared only after the last key. The c != g
    // test keeps a group that names itself as parent from becoming its own child.
    if (QList<bvGroupData *> *children = m_childGroups.value(k, nullptr))
        for (bvGroupData *c : qAsConst(*children))
            if (c != g && !c->m_parentItem)
                placeGroup(g, c, fromImport);
}

// Does the placing in one go, without the build queue. The keys are copied first, so the loop
// doesn't depend on a map that placeKey may be writing to. Group 1 is left out, since its children
// are found by their parent ID.
void bvTreeModel::insertGroupAndChsData(QMap<quint64, bvGroupData *> &map, bool fromImport)
{
    QList<quint64> keys = map.keys();
    keys.removeAll(1);
    for (quint64 k : keys)
        placeKey(k, map.value(k, nullptr), fromImport);
    for (QList<bvGroupData *> *l : qAsConst(m_childGroups))
        delete l;
    m_childGroups.clear();
}

// Queues three steps that must run in this order: prepare the roots and the key list, place the
// groups, clean up and report. They share their state through pointers because they outlive this
// call. If group 1 or 2 is absent, stop skips the placing, but the last step still emits
// buildFinished and calls done, so whoever waits goes on.
void bvTreeModel::initModel(std::function<void()> done)
{
    auto keys = std::make_shared<QList<quint64>>();
    auto at = std::make_shared<int>(0);
    auto stop = std::make_shared<bool>(false);
    m_build->add([this, keys, stop]() {
        bvGroupData *g1 = m_groupMap.value(1, nullptr);
        if (!g1) {
            *stop = true;
            return true;
        }
        g1->m_treeItemType = DeviceRoot;
        g1->m_offline = 0;
        g1->m_bSupportFace = true;
        g1->m_bSupportVehicle = true;
        InitRootChild(g1);
        if (bvGroupData *g2 = m_groupMap.value(2, nullptr)) {
            g2->m_itemName = LoadStringFromID(1873);
            g2->m_treeItemType = CustomRoot;
            g2->m_offline = 0;
            g2->m_bSupportFace = true;
            m_customRoot = g2;
            InitRootChild(g2);
        } else {
            *stop = true;
            return true;
        }
        // Channels by group, once: placing then costs one lookup per group.
        m_channelsByGroup.clear();
        for (bvChannelData *c : qAsConst(m_channelMap))
            m_channelsByGroup[c->m_groupID].append(c);
        *keys = m_groupMap.keys();
        // Key 2 stays in the list: its turn in placeKey is what hangs the child groups under the
        // custom root.
        keys->removeAll(1);
        return true;
    });
    m_build->add([this, keys, at, stop]() {
        if (*stop || *at >= keys->size())
            return true;
        // One group per run, with its channels and direct child groups, so the queue can pause
        // between groups.
        const quint64 k = keys->at((*at)++);
        placeKey(k, m_groupMap.value(k, nullptr), false);
        return *at >= keys->size();
    });
    m_build->add([this, done]() {
        for (QList<bvGroupData *> *l : qAsConst(m_childGroups))
            delete l;
        m_childGroups.clear();
        // Channels whose group was never placed are still in the index. Left there, they would
        // keep insertChannelData from scanning m_channelMap for groups added later.
        m_channelsByGroup.clear();
        m_notBuilt = false;
        qDebug() << "device tree built:" << m_groupMap.size() << "groups," << m_channelMap.size() << "channels";
        emit buildFinished();
        if (done)
            done();
        return true;
    });
}

// Adds the devices not yet in m_devGroupMap, so a repeated call leaves existing ones as they are.
// The channel nodes are separate from those of the main tree and are remembered in m_devChannels
// for Synctogroup.
void bvTreeModel::initDeviceModel()
{
    const QList<DeviceIteminfo *> devices = m_hooks.devices ? m_hooks.devices() : QList<DeviceIteminfo *>();
    for (DeviceIteminfo *d : devices) {
        if (!d || m_devGroupMap.contains(quint64(d->ID)))
            continue;
        auto *node = new bvGroupData(nullptr);
        node->m_id = quint64(d->ID);
        node->m_parentID = 0;
        node->m_itemName = d->Name;
        node->m_treeItemType = DevListDevice;
        m_devGroupMap.insert(node->m_id, node);
        // The device goes in first, as the parent its channels need; they follow as one list in a
        // single call.
        addDeviceChild(node, nullptr);
        QList<bvItemData *> list;
        for (quint32 i = 0; i < d->ChannelNum; ++i) {
            auto *c = new bvChannelData(nullptr);
            c->m_deviceID = node->m_id;
            c->m_chNo = i;
            c->m_streamType = 1;
            // Without the hook, names count from one: channel 0 is shown as "1".
            c->m_itemName = m_hooks.channelName ? m_hooks.channelName(int(i), int(d->AnalogNum))
                                                : QString::number(i + 1);
            c->m_deviceName = d->Name;
            c->m_treeItemType = DevListChannel;
            // The online state is copied once, at this moment; a channel unknown to the main tree
            // keeps the default.
            if (bvChannelData *own = getChByDevIDChn(node->m_id, i))
                c->m_bOnline = own->m_bOnline;
            m_devChannels.append(c);
            list.append(c);
        }
        if (!list.isEmpty())
            addDeviceChild(list, node);
    }
    m_devListNotBuilt = false;
}

// Removes a device and its channels from the device list. Each pointer leaves m_devChannels or
// m_devGroupMap before its node is removed, and with the map entry gone the next initDeviceModel()
// can add the device afresh.
void bvTreeModel::Synctogroup(quint64 deviceID)
{
    for (auto it = m_devChannels.begin(); it != m_devChannels.end();) {
        if ((*it)->m_deviceID == deviceID) {
            bvChannelData *c = *it;
            it = m_devChannels.erase(it);
            delChild(c, true);
        } else {
            ++it;
        }
    }
    if (bvGroupData *node = m_devGroupMap.take(deviceID))
        delgroupdevice(node, true);
}

// Builds one group per device that supports faces, with a fixed entry for snapped faces followed
// by the device's face groups in key order. Without the supportsFace hook no device is added, and
// those already in m_mapFaceDevGroup are skipped.
void bvTreeModel::initFaceDevModel()
{
    const QList<DeviceIteminfo *> devices = m_hooks.devices ? m_hooks.devices() : QList<DeviceIteminfo *>();
    for (DeviceIteminfo *d : devices) {
        const quint64 id = quint64(d->ID);
        if (!m_hooks.supportsFace || !m_hooks.supportsFace(d) || m_mapFaceDevGroup.contains(id))
            continue;
        auto *group = new bvGroupData(nullptr);
        group->m_id = id;
        group->m_parentID = 0;
        group->m_itemName = d->Name;
        group->m_treeItemType = FaceDevice;
        group->m_bSupportFace = true;
        group->m_offline = NodeDeviceStates::get().connectState(d) == 0 ? 0 : 1;
        m_mapFaceDevGroup.insert(id, group);
        addDeviceChild(group, nullptr);
        QList<bvItemData *> entries;
        auto *snapped = new bvChannelData(nullptr);
        snapped->m_deviceID = id;
        snapped->m_chNo = 0;
        snapped->m_bOnline = true;
        snapped->m_bSnappedFaces = true;
        snapped->m_itemName = QStringLiteral("Snapped faces");
        snapped->m_treeItemType = FaceEntry;
        entries.append(snapped);
        const QMap<int, QJsonObject> groups = m_hooks.faceGroups ? m_hooks.faceGroups(d) : QMap<int, QJsonObject>();
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            const QString name = it.value().value(QStringLiteral("Name")).toString();
            // Either the name or the key alone is enough to leave the group out.
            if (name == QLatin1String("Stranger") || it.key() == 4)
                continue;
            auto *entry = new bvChannelData(nullptr);
            entry->m_deviceID = id;
            entry->m_itemName = name;
            // The number is unsigned, so an Id of -1 becomes 0 instead of wrapping to a huge
            // value. A missing Id gives 0 too, the number the snapped entry uses; m_bSnappedFaces
            // tells that one apart.
            entry->m_chNo = quint64(qMax(0, it.value().value(QStringLiteral("Id")).toInt()));
            entry->m_bOnline = true;
            entry->m_treeItemType = FaceEntry;
            entries.append(entry);
        }
        m_lsFaceDevItems += entries;
        addDeviceChild(entries, group);
    }
}

// Entries go before the groups they hang under, while their parents still exist. Both containers
// end empty, so initFaceDevModel() then builds every device again.
void bvTreeModel::delFaceDevModel()
{
    for (bvItemData *n : qAsConst(m_lsFaceDevItems))
        delChild(n, true);
    m_lsFaceDevItems.clear();
    for (bvGroupData *g : qAsConst(m_mapFaceDevGroup))
        delChild(g, true);
    m_mapFaceDevGroup.clear();
}
