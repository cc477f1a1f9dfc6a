/*
 * Serves a tree of nodes to Qt views: each index carries its node as internal pointer, and the
 * node caches its last index so that finding its row seldom needs a search. Single rows enter and
 * leave through addChild, addDeviceChild and delChild, which notify the views when the parent
 * hangs under the invisible root and then renumber the cached indexes of the later siblings. Maps
 * find groups and channels by ID, and a per-device list built on demand speeds up channel lookups.
 * checkConsistency tests that child lists, maps and cached indexes agree.
 */
#include "tree/bvTreeModel.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"
#include "tree/bvTreeBuild.h"
#include "widgets/messages/Model_MsgHelper.h"

using namespace bvTreeKind;

namespace {
// A string in place of a check state lets the reader of a check role tell a row without a box from
// an unchecked one.
const QString kNoBox = QStringLiteral("UnShowCheckBox");
}

// Gives the nodes a way back to the model through the NodeTreeModel interface: it looks up groups
// by ID, repaints a node's row and takes destroyed groups out of the group map, so that the map
// keeps no dangling pointer. The model installs it in its constructor and uninstalls it in its
// destructor.
class bvTreeNodeAnswers final : public NodeTreeModel
{
public:
    explicit bvTreeNodeAnswers(bvTreeModel *model) : m_model(model) {}
    bvGroupData *groupById(quint64 id) override { return m_model->getGroupByGrpID(id); }
    void refreshNode(bvItemData *node) override { m_model->updateItemIcon(node); }
    void groupDestroyed(bvGroupData *g) override
    {
        // The entry goes only if it still points at this very group; if another group has been
        // stored under the same ID, its entry must survive.
        auto it = m_model->m_groupMap.find(g->m_id);
        if (it != m_model->m_groupMap.end() && it.value() == g)
            m_model->m_groupMap.erase(it);
    }

private:
    bvTreeModel *m_model;
};

bvTreeModel::bvTreeModel(QObject *parent) : QAbstractItemModel(parent)
{
    // The root itself has no index: an invalid index stands for it, so its children are the
    // top-level rows of the views.
    m_root = new bvGroupData(nullptr);
    m_root->m_treeItemType = InvisibleRoot;
    m_build = std::make_unique<bvTreeBuild>(this);
    connect(this, &bvTreeModel::impUpdateModel, this, &bvTreeModel::updatatoGroup);
    connect(this, &bvTreeModel::importDBEnd, this, &bvTreeModel::impModelData);

    m_nodeAnswers = std::make_unique<bvTreeNodeAnswers>(this);
    NodeTreeModel::install(m_nodeAnswers.get());
    DeviceTreePort::setInstance(this);
}

bvTreeModel::~bvTreeModel()
{
    // The order matters. The sliced build goes first, so that no queued step can work on nodes
    // being deleted, and the node answers are uninstalled before the root goes, so that dying
    // groups do not reach back into m_groupMap.
    m_build.reset();
    NodeTreeModel::uninstall(m_nodeAnswers.get());
    if (DeviceTreePort::instance() == this)
        DeviceTreePort::setInstance(nullptr);
    // Only the list objects are freed here, not the groups they point to.
    for (QList<bvGroupData *> *l : qAsConst(m_childGroups))
        delete l;
    // The root was made without a parent, so it must be deleted by hand; the nodes below it are
    // its QObject children and go with it.
    delete m_root;
}

// ---- item model ---------------------------------------------------------------------------

bvItemData *bvTreeModel::objectPointFromIndex(const QModelIndex &index)
{
    return index.isValid() ? static_cast<bvItemData *>(index.internalPointer()) : nullptr;
}

int bvTreeModel::objectTypeFromIndex(const QModelIndex &index)
{
    const bvItemData *n = objectPointFromIndex(index);
    // An invalid index counts as the invisible root, in line with Qt's use of an invalid parent
    // for the top level.
    return n ? n->m_treeItemType : InvisibleRoot;
}

QModelIndex bvTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    bvItemData *p = parent.isValid() ? objectPointFromIndex(parent) : m_root;
    if (!p || column != 0)
        return QModelIndex();
    bvItemData *child = p->childAt(row);
    if (!child)
        return QModelIndex();
    const QModelIndex idx = createIndex(row, column, child);
    // Handing out an index also refreshes the node's cached one, which parentIndexOf can then
    // reuse without a search.
    child->m_modelIndex = idx;
    return idx;
}

// Answers the index of the node passed in, which callers mostly hold as the parent of something
// else. Null and the invisible root give an invalid index, which Qt reads as the top level.
QModelIndex bvTreeModel::parentIndexOf(bvItemData *parent) const
{
    if (!parent || parent == m_root)
        return QModelIndex();
    bvItemData *grand = parent->m_parentItem;
    if (grand) {
        // The stored index is checked in O(1) against the child list; a search only when stale.
        const QModelIndex &stored = parent->m_modelIndex;
        // The cached row counts only if it still leads back to the node. If a node cached row 3
        // and an earlier sibling has gone, childAt(3) no longer gives that node; the search below
        // finds row 2 and caches it.
        if (stored.isValid() && stored.model() == this && grand->childAt(stored.row()) == parent)
            return stored;
        const int r = grand->indexOf(parent);
        if (r >= 0) {
            const QModelIndex idx = createIndex(r, 0, parent);
            parent->m_modelIndex = idx;
            return idx;
        }
    }
    return parent->m_modelIndex;
}

QModelIndex bvTreeModel::parent(const QModelIndex &index) const
{
    bvItemData *n = objectPointFromIndex(index);
    if (!n || !n->m_parentItem)
        return QModelIndex();
    return parentIndexOf(n->m_parentItem);
}

int bvTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_root->childCount();
    if (parent.column() > 0)
        return 0;
    const bvItemData *n = objectPointFromIndex(parent);
    return n ? n->childCount() : 0;
}

int bvTreeModel::columnCount(const QModelIndex &) const { return 1; }

Qt::ItemFlags bvTreeModel::flags(const QModelIndex &index) const
{
    // SetItemDisable works through this test: while it is set, no row can be selected, dragged or
    // checked.
    if (!index.isValid() || m_disabled)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                      | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    // Channels are leaves: without the mark an expand-all view keeps every channel row as an
    // expanded persistent index, and each refilter of the proxy then remaps all of them.
    const bvItemData *n = objectPointFromIndex(index);
    if (n && (n->m_treeItemType == Channel || n->m_treeItemType == DevListChannel))
        f |= Qt::ItemNeverHasChildren;
    return f;
}

QVariant bvTreeModel::data(const QModelIndex &index, int role) const
{
    bvItemData *n = objectPointFromIndex(index);
    if (!n || index.column() != 0)
        return QVariant();
    const int type = n->m_treeItemType;
    const bool channel = type == Channel;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return n->itemName();
    case Qt::DecorationRole:
    case PreviewIconRole:
    case LocalRecordIconRole:
    case EmapIconRole:
        return n->icon(role);
    case Qt::ToolTipRole: {
        if (type == Group) {
            DeviceIteminfo *dev = bvNodeEnv::groupDevice(n->m_id);
            // A group without a device falls through to its plain name.
            if (dev) {
                // A hook that is not set counts as no P2P login and an empty status, so the tool
                // tip keeps its lines.
                const bool p2p = m_hooks.isP2pLogin && m_hooks.isP2pLogin(dev);
                const QString status = m_hooks.loginStatusText ? m_hooks.loginStatusText(dev) : QString();
                // One line a label, each label with its value after ": ".
                const QString sep = QStringLiteral(": ");
                return n->itemName() + QStringLiteral("\n") + LoadStringFromID(583) + sep
                       + LoadStringFromID(p2p ? 1294 : 1295) + QStringLiteral("\n") + LoadStringFromID(770) + sep
                       + status;
            }
        }
        return n->itemName();
    }
    case Qt::ForegroundRole:
        return n->color();
    case DropLineRole:
        return index == m_markA ? QVariant(m_markATop) : QVariant();
    case HoverRole:
        return n->m_hover ? QVariant(true) : QVariant();
    case PictureDragMarkCRole:
        return index == m_markC ? QVariant(m_markFlagC) : QVariant();
    case PictureDragMarkDRole:
        return index == m_markD ? QVariant(m_markFlagD) : QVariant();
    case PlaybackCheckRole:
        // Channels of the add-channel dialog's device list keep their check in a field of their
        // own, apart from the playback check of ordinary channels.
        if (type == DevListChannel)
            return n->m_devListCheck;
        return channel ? QVariant(int(n->m_pbCheck)) : QVariant(kNoBox);
    // For these roles only channels carry a box; groups and roots answer the no-box mark.
    case LocalPlaybackCheckRole:
    case PicturePlaybackCheckRole:
    case HeatMapCheckRole:
    case CrossCheckRole:
    case TagPlaybackCheckRole:
        return channel ? QVariant(n->checkState(role)) : QVariant(kNoBox);
    // Here groups carry a box too, and only the device root goes without one.
    case FaceCheckRole:
    case AccountCheckRole:
    case HumanVehicleCheckRole:
    case LogSearchCheckRole:
    case AttendanceCheckRole:
    case RepeatVisitorsCheckRole:
    case FaceStatisticsCheckRole:
        return type == DeviceRoot ? QVariant(kNoBox) : QVariant(n->checkState(role));
    // For these roles each node answers its check state, the device root included.
    case AlarmCfgCheckRole:
    case LocalRecordCheckRole:
    case CustomGroupCheckRole:
        return n->checkState(role);
    default:
        return QVariant();
    }
}

QModelIndex bvTreeModel::getModelIndex(bvItemData *node) const
{
    if (!node)
        return QModelIndex();
    return parentIndexOf(node);
}

// A reset makes the views drop their selection and expansion and invalidates persistent indexes
// such as the drop line, whereas addDeviceChild inserts a top-level row and leaves them alone.
void bvTreeModel::InitRootChild(bvItemData *node)
{
    if (!node)
        return;
    beginResetModel();
    m_root->appendChild(node);
    endResetModel();
}

void bvTreeModel::updateItemIcon(bvItemData *node)
{
    // A node outside the tree may still hold a stored index from an earlier place, and announcing
    // that would name a row the views do not have.
    if (!node || !inTree(node))
        return;
    const QModelIndex idx = getModelIndex(node);
    if (idx.isValid())
        emit dataChanged(idx, idx);
}

void bvTreeModel::setDropLine(const QModelIndex &index, bool top)
{
    // The old row is remembered before the mark moves, because both rows need a repaint: one to
    // lose the line, the other to gain it. As a persistent index, the mark follows its row through
    // inserts and turns invalid when the row is removed.
    const QModelIndex old = m_markA;
    m_markA = index;
    m_markATop = top;
    if (old.isValid())
        emit dataChanged(old, old, {DropLineRole});
    if (index.isValid())
        emit dataChanged(index, index, {DropLineRole});
}

// Unlike setDropLine, this stores the mark without emitting dataChanged, so the rows show it at
// their next repaint. Other roles are ignored.
void bvTreeModel::setPictureMark(int role, const QModelIndex &index, bool on)
{
    if (role == PictureDragMarkCRole) {
        m_markC = index;
        m_markFlagC = on;
    } else if (role == PictureDragMarkDRole) {
        m_markD = index;
        m_markFlagD = on;
    }
}

// Decides whether the views may hear of a node. It climbs the m_parentItem links, so the cost is
// the node's depth; a node that delChild has detached has no parent and answers false.
bool bvTreeModel::inTree(const bvItemData *node) const
{
    for (const bvItemData *n = node; n; n = n->m_parentItem)
        if (n == m_root)
            return true;
    return false;
}

void bvTreeModel::toast(int textId)
{
    if (m_hooks.toast)
        m_hooks.toast(textId);
    else
        Msg() << LoadStringFromID(textId);
}

void bvTreeModel::opLog(int kind, int manner, bvItemData *node)
{
    if (m_hooks.operationLog)
        m_hooks.operationLog(kind, manner, node);
}

// ---- lookups ------------------------------------------------------------------------------

void bvTreeModel::getAllGroupID(quint64 id)
{
    // Gathers a group and all its descendants in m_groupIds: with group 2 under 1 and 3 under 2,
    // asking for 1 stores 1, 2 and 3. Nothing is cleared here, so the caller must empty the map to
    // get a fresh set. The key test keeps a group that is its own parent from recursing without
    // end.
    for (auto it = m_groupMap.cbegin(); it != m_groupMap.cend(); ++it) {
        if (it.value() && it.value()->m_parentID == id && it.key() != id) {
            m_groupIds.insert(it.key(), it.key());
            getAllGroupID(it.key());
        }
    }
    m_groupIds.insert(id, id);
}

bool bvTreeModel::passesChType(bvChannelData *c, int chType)
{
    switch (chType) {
    case AllChannels: return true;
    case CustomCopies: return c->isCustomGroupChannel();
    case OwnChannels: return !c->isCustomGroupChannel();
    // An unknown filter value lets no channel through.
    default: return false;
    }
}

// Collects the channels of a subtree in child order and, on the way, refreshes the group and
// device names stored in each. A channel whose group or device is not known is left out; the
// overload without a node goes through the channel map and tests neither.
QList<bvChannelData *> bvTreeModel::getAllChannel(bvItemData *node, int chType)
{
    QList<bvChannelData *> out;
    if (!node)
        return out;
    for (bvItemData *child : node->m_children)
        out += getAllChannel(child, chType);
    if (node->m_treeItemType == Channel) {
        auto *c = static_cast<bvChannelData *>(node);
        if (c->isSwitchChannel() || c->isInitChannel())
            return out;
        bvGroupData *g = m_groupMap.value(c->m_groupID, nullptr);
        DeviceIteminfo *d = NodeRegistry::get().deviceById(c->m_deviceID);
        if (g && d) {
            c->m_groupName = g->itemName();
            c->m_deviceName = d->Name;
            if (passesChType(c, chType))
                out.append(c);
        }
    }
    return out;
}

QList<bvChannelData *> bvTreeModel::getAllChannel(int chType)
{
    QList<bvChannelData *> out;
    for (bvChannelData *c : qAsConst(m_channelMap))
        if (!c->isSwitchChannel() && !c->isInitChannel() && passesChType(c, chType))
            out.append(c);
    return out;
}

const QVector<bvChannelData *> &bvTreeModel::channelsOfDevice(quint64 deviceID)
{
    // The lists stay valid until channelMapChanged is called, so each change of m_channelMap must
    // call it, or deleted channels would still be answered here. A rebuild clears the hash, so the
    // returned reference must not be kept across such a change.
    if (!m_chsByDeviceValid) {
        m_chsByDevice.clear();
        for (bvChannelData *c : qAsConst(m_channelMap))
            m_chsByDevice[c->m_deviceID].append(c);
        m_chsByDeviceValid = true;
    }
    // A shared empty list lets an unknown device be answered by reference, without adding an entry
    // for it to the hash.
    static const QVector<bvChannelData *> none;
    const auto it = m_chsByDevice.constFind(deviceID);
    return it == m_chsByDevice.cend() ? none : *it;
}

void bvTreeModel::getChsForDev(quint64 deviceID, QList<bvChannelData *> &out, int channelNo, int chType)
{
    for (bvChannelData *c : channelsOfDevice(deviceID)) {
        if (c->isSwitchChannel() || c->isInitChannel())
            continue;
        // The value -1 stands for all channels and must be tested before the cast, since
        // quint64(-1) is a huge number that would match none of them.
        if (channelNo != -1 && c->m_chNo != quint64(channelNo))
            continue;
        if (passesChType(c, chType))
            out.append(c);
    }
}

QList<bvChannelData *> bvTreeModel::getChannelbyDevID(quint64 deviceId)
{
    QList<bvChannelData *> out;
    getChsForDev(deviceId, out, -1, OwnChannels);
    return out;
}

void bvTreeModel::getChnsByGroupID(QList<bvChannelData *> &out, quint64 groupId)
{
    // Appends to out without clearing it. Unlike getChsForDev, it keeps switch and initial
    // channels, and it goes by the stored group ID, so a channel that is not yet placed in the
    // tree is found as well.
    for (bvChannelData *c : qAsConst(m_channelMap))
        if (c->m_groupID == groupId)
            out.append(c);
}

bvChannelData *bvTreeModel::getChByDevIDChn(quint64 deviceId, quint64 chNo, bool)
{
    // The first match in channel-ID order wins. Copies in custom groups are not filtered out, so
    // the answer can be a copy if its ID is the lower one.
    for (bvChannelData *c : channelsOfDevice(deviceId))
        if (c->m_chNo == chNo)
            return c;
    return nullptr;
}

void bvTreeModel::getChannelHasStream(bvItemData *node)
{
    if (!node)
        return;
    for (bvItemData *child : node->m_children)
        getChannelHasStream(child);
    if (node->m_treeItemType != Channel)
        return;
    auto *c = static_cast<bvChannelData *>(node);
    DeviceIteminfo *d = c->getDevice();
    if (d && NodeLiveView::get().hasOpenStream(d, int(c->m_chNo)))
        m_hasStreamChannels.append(c);
}

bool bvTreeModel::hasSteramForCurGroup(bvItemData *node)
{
    // getChannelHasStream only appends, so the channels of the group asked before must go first.
    // The list stays filled after the answer.
    m_hasStreamChannels.clear();
    getChannelHasStream(node);
    return !m_hasStreamChannels.isEmpty();
}

// ---- row operations -----------------------------------------------------------------------

void bvTreeModel::attachSilently(bvItemData *parent, bvItemData *node)
{
    // Spares the search where the place is known: an empty parent, or a channel that does not sort
    // before the last channel. With sort numbers 1, 2 and 5 in place, 5 or 7 is appended at once,
    // while 3 goes through searchInsertPos.
    const bvItemData *last = parent->lastChild();
    if (!last || (last->m_treeItemType == node->m_treeItemType && node->m_treeItemType == Channel
                  && !(node->m_sortNo < last->m_sortNo)))
        parent->appendChild(node);
    else
        parent->insertChild(node, parent->searchInsertPos(node));
}

void bvTreeModel::addChild(bvItemData *parent, bvItemData *node)
{
    // Null means the device root, the first child of the invisible root. If that does not exist
    // yet, nothing is added and the node stays with the caller.
    if (!parent)
        parent = m_root->childAt(0);
    if (!parent || !node)
        return;
    // A parent that is not in the tree yet takes the node without notifications: the node
    // enters the views together with its parent.
    if (!inTree(parent)) {
        attachSilently(parent, node);
        return;
    }
    // The row has to be known before beginInsertRows announces it, and the child list may change
    // only between the begin and end calls, or the views would count rows that do not match.
    const int row = parent->searchInsertPos(node);
    beginInsertRows(parentIndexOf(parent), row, row);
    parent->insertChild(node, row);
    endInsertRows();
    reindexFrom(parent, row);
}

// Renumbers the cached indexes from a row onwards after an insert or removal. Inserting at row 2
// of 5 moves the old rows 2, 3 and 4 to 3, 4 and 5, so their cached rows would each be one short.
// Nodes without a valid cached index are skipped, as index() fills it in when a view asks.
void bvTreeModel::reindexFrom(bvItemData *parent, int row) const
{
    for (int i = qMax(0, row); i < parent->childCount(); ++i) {
        bvItemData *c = parent->childAt(i);
        if (c->m_modelIndex.isValid())
            c->m_modelIndex = createIndex(i, 0, c);
    }
}

void bvTreeModel::addChild(const QModelIndex &parentIndex, bvItemData *node)
{
    if (node && parentIndex.isValid())
        addChild(objectPointFromIndex(parentIndex), node);
}

void bvTreeModel::addDeviceChild(bvItemData *node, bvItemData *parent)
{
    if (!node)
        return;
    // Null means the invisible root here, so the node becomes a top-level row; addChild takes null
    // as the device root instead.
    if (!parent)
        parent = m_root;
    const int row = parent->searchInsertPos(node);
    if (!inTree(parent)) {
        parent->insertChild(node, row);
        return;
    }
    beginInsertRows(parentIndexOf(parent), row, row);
    parent->insertChild(node, row);
    endInsertRows();
    reindexFrom(parent, row);
}

void bvTreeModel::addDeviceChild(QList<bvItemData *> nodes, bvItemData *parent)
{
    if (!parent)
        parent = m_root;
    // Fills an empty parent with a single notification. If the parent already has children,
    // nothing happens and the nodes stay with the caller. As no earlier siblings exist, there are
    // no cached rows to renumber.
    if (nodes.isEmpty() || parent->childCount() != 0)
        return;
    if (!inTree(parent)) {
        parent->insertChild(nodes);
        return;
    }
    beginInsertRows(parentIndexOf(parent), 0, nodes.size() - 1);
    parent->insertChild(nodes);
    endInsertRows();
}

// Takes a node out of its parent, either destroying it or handing it back to the caller. The
// channel map and the page selections are not touched here, so a caller that destroys a channel
// must clear it from them too.
void bvTreeModel::delChild(bvItemData *node, bool deleteIt)
{
    if (!node || !node->m_parentItem)
        return;
    bvItemData *parent = node->m_parentItem;
    const int row = parent->indexOf(node);
    if (row < 0)
        return;
    // One answer serves both ends, so that beginRemoveRows and endRemoveRows stay paired.
    const bool shown = inTree(parent);
    if (shown)
        beginRemoveRows(parentIndexOf(parent), row, row);
    if (deleteIt) {
        parent->deleteAt(row);
    } else {
        parent->removeAt(row);
        // Without this the old parent would still own the node as a QObject and delete it along
        // with itself.
        node->setParent(nullptr);
        node->m_parentItem = nullptr;
    }
    if (shown) {
        endRemoveRows();
        reindexFrom(parent, row);
    }
}

// ---- consistency --------------------------------------------------------------------------

bool bvTreeModel::checkNodeConsistency(const bvItemData *node, QString *why) const
{
    // Walks the subtree depth first and stops at the first fault, so why describes one node, not a
    // list of them.
    for (int i = 0; i < node->childCount(); ++i) {
        const bvItemData *c = node->childAt(i);
        auto fail = [&](const QString &what) {
            if (why)
                *why = what + QStringLiteral(" at node ") + c->itemName() + QStringLiteral(" id ")
                       + QString::number(c->m_id);
            return false;
        };
        if (c->m_parentItem != node)
            return fail(QStringLiteral("parent item differs"));
        if (c->parent() != node)
            return fail(QStringLiteral("QObject parent differs"));
        // Counting scans the whole child list for each child, so the cost grows with the square: a
        // parent with 1,000 channels takes a million comparisons.
        if (node->m_children.count(const_cast<bvItemData *>(c)) != 1)
            return fail(QStringLiteral("child listed twice"));
        // A node without a stored index passes; a fault is a valid one that names another node,
        // row or model.
        if (c->m_modelIndex.isValid()
            && (c->m_modelIndex.internalPointer() != c || c->m_modelIndex.row() != i
                || c->m_modelIndex.model() != this))
            return fail(QStringLiteral("stale stored index"));
        if (c->m_treeItemType == Group || c->m_treeItemType == DeviceRoot || c->m_treeItemType == CustomRoot) {
            if (m_groupMap.value(c->m_id) != c)
                return fail(QStringLiteral("group not in the group map"));
        }
        if (c->m_treeItemType == Channel) {
            if (m_channelMap.value(c->m_id) != c)
                return fail(QStringLiteral("channel not in the channel map"));
            // Lookups by group use the stored group ID and not the tree, so a channel moved
            // without updating it would be reported under its old group.
            if (static_cast<const bvChannelData *>(c)->m_groupID != node->m_id)
                return fail(QStringLiteral("channel's group ID is not its parent's"));
        }
        if (!checkNodeConsistency(c, why))
            return false;
    }
    return true;
}

bool bvTreeModel::checkConsistency(QString *why) const
{
    // The tree is checked against the maps first, then each map key against its node's ID. A
    // mapped node that hangs outside the tree is not a fault, as nodes are mapped before they are
    // placed; channels of the device list, however, must be in the tree.
    if (!checkNodeConsistency(m_root, why))
        return false;
    for (auto it = m_groupMap.cbegin(); it != m_groupMap.cend(); ++it) {
        if (!it.value() || it.value()->m_id != it.key()) {
            if (why)
                *why = QStringLiteral("group map key differs from the node's ID: ") + QString::number(it.key());
            return false;
        }
    }
    for (auto it = m_channelMap.cbegin(); it != m_channelMap.cend(); ++it) {
        if (!it.value() || it.value()->m_id != it.key()) {
            if (why)
                *why = QStringLiteral("channel map key differs from the node's ID: ") + QString::number(it.key());
            return false;
        }
    }
    for (bvChannelData *c : m_devChannels) {
        if (!c->m_parentItem || !inTree(c)) {
            if (why)
                *why = QStringLiteral("device-list channel outside the tree");
            return false;
        }
    }
    return true;
}
