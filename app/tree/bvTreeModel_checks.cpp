// Check states per page: each page ticks through its own role; setData stores the value,
// refuses it where the page has a limit, carries it down and up (tri-state) and keeps the
// page's list of ticked channels. Also the page selections' readers and the strategy trees.
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"
#include "settings/GlobalArg.h"
#include "tree/bvTreeModel.h"

#include <QSet>

using namespace bvTreeKind;

namespace {
// Fallback for playbackWindowsOfEdition when the settings give a null pointer or a count of zero
// or less. A positive count replaces it, so an edition that reports 4 gets 4.
constexpr int kDefaultPlaybackWindows = 16;

// As many channels as the playback pages have windows, read at every tick: the edition with
// four windows allows four.
int playbackWindowsOfEdition()
{
    const int *windows = GlobalArg::supportPlayBackWnd();
    return windows && *windows > 0 ? *windows : kDefaultPlaybackWindows;
}

// Accepts null and returns null for it, so callers may pass a parent or child unchecked. The
// static_cast relies on the type tag: a node tagged Channel has to be a bvChannelData.
bvChannelData *asChannel(bvItemData *n)
{
    return n && n->m_treeItemType == Channel ? static_cast<bvChannelData *>(n) : nullptr;
}

// Both the class and the type tag must match, so a bvGroupData tagged as something else, such as a
// device root, does not pass. qobject_cast turns a null node into null, which ends as false.
bool isSwitchGroup(bvItemData *n)
{
    auto *g = qobject_cast<bvGroupData *>(n);
    return g && n->m_treeItemType == Group && g->isSwitchDevGroup();
}

bool mayScheduleLocalRecord(bvChannelData *c)
{
    return NodeSession::get().mayScheduleLocalRecord(c);
}

// Keeps a page list in step with one channel's tick. Qt::Checked enters the list; unchecked and
// partially checked both leave it. The contains test keeps a channel from being listed twice when
// the same tick arrives again.
void enterOrLeave(QList<bvChannelData *> &list, bvChannelData *c, int value)
{
    if (value == Qt::Checked) {
        if (!list.contains(c))
            list.append(c);
    } else {
        list.removeAll(c);
    }
}
}  // namespace

// Whether a child counts when its parent's state is recomputed for the role.
bool bvTreeModel::countsFor(bvItemData *child, int role) const
{
    // For these two roles, switch channels, switch groups and channels that may not be scheduled
    // are left out of the total. A group of four channels, one of them a switch channel, can so
    // become fully checked with three ticks.
    if (role == LocalRecordCheckRole || role == CustomGroupCheckRole) {
        if (bvChannelData *c = asChannel(child))
            return !c->isSwitchChannel() && mayScheduleLocalRecord(c);
        return !isSwitchGroup(child);
    }
    return true;
}

// Derives a parent's tri-state from its direct children, whose states must be up to date already.
// With three counting children, two of them checked, the sum is 2 but 2 differs from 3, so the
// parent is partial. With all three checked it is checked.
int bvTreeModel::computeFromChildren(bvItemData *node, int role) const
{
    int counted = 0, checked = 0, partial = 0;
    // For these roles a partially checked child marks its parent even when countsFor leaves that
    // child out of the total.
    const bool partialAmongAll = role == LocalRecordCheckRole || role == CustomGroupCheckRole;
    // For the face and human-vehicle roles partial children add nothing: a parent with no checked
    // child stays unchecked even if a child is partial.
    const bool faceRule = role == FaceCheckRole || role == HumanVehicleCheckRole;
    for (bvItemData *c : node->m_children) {
        const int s = c->checkState(role);
        const bool counts = countsFor(c, role);
        if (counts) {
            ++counted;
            if (s == Qt::Checked)
                ++checked;
        }
        if (s == Qt::PartiallyChecked && !faceRule && (counts || partialAmongAll))
            ++partial;
    }
    // This test has to come before the comparison below. A node without children has 0 checked of
    // 0 counted, and would otherwise come out as checked.
    if (checked + partial == 0)
        return Qt::Unchecked;
    // A partial child that counts raises the total but not the checked number, so one checked and
    // one partial child give 1 of 2 and a partial parent.
    return checked == counted ? Qt::Checked : Qt::PartiallyChecked;
}

// Writes the value into the whole subtree, parents before their children, and keeps the data tied
// to a channel's tick in step. Ancestors are not touched; the callers that need them follow with
// recomputeUp.
void bvTreeModel::propagateDown(bvItemData *node, int role, int value)
{
    for (bvItemData *c : node->m_children) {
        // Skipping a switch group also skips everything below it, because the recursive call is
        // not reached. Its old states stay as they were.
        if ((role == LocalRecordCheckRole || role == CustomGroupCheckRole)
            && (isSwitchGroup(c) || (asChannel(c) && asChannel(c)->isSwitchChannel())))
            continue;
        c->setCheckState(role, value);
        if (bvChannelData *ch = asChannel(c)) {
            if (role == AlarmCfgCheckRole) {
                // Checked hands the channel the strategy being edited and unchecked gives it -1,
                // meaning none. A partial value leaves the assignment alone.
                if (value == Qt::Checked)
                    ch->m_alarmStrategyID = m_curAlarmStrategyID;
                else if (value == Qt::Unchecked)
                    ch->m_alarmStrategyID = -1;
            } else if (role == LogSearchCheckRole) {
                enterOrLeave(m_lsLogSearch, ch, value);
            }
        }
        if (role == AccountCheckRole || role == LogSearchCheckRole)
            updateItemIcon(c);
        propagateDown(c, role, value);
    }
}

// Climbs from the given parent to just below m_root. Each level reads the states computed one step
// earlier, so the order must stay bottom-up and the changed child must be stored before the call.
// With stopAtDeviceRoot the device root and what lies above it keep their state.
void bvTreeModel::recomputeUp(bvItemData *from, int role, bool stopAtDeviceRoot, bool refresh)
{
    for (bvItemData *p = from; p && p != m_root; p = p->m_parentItem) {
        if (stopAtDeviceRoot && p->m_treeItemType == DeviceRoot)
            break;
        p->setCheckState(role, computeFromChildren(p, role));
        if (refresh)
            updateItemIcon(p);
    }
}

// Entry point for edits and ticks. Renames are handled before the column test; check roles are
// taken in column 0 alone and passed on to setCheckData. A false answer there can mean that a page
// limit refused the tick.
bool bvTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return false;
    bvItemData *node = objectPointFromIndex(index);
    if (!node)
        return false;
    if (role == Qt::EditRole) {
        // The rename can leave the old name in place, for instance for an empty text or a failed
        // write. closeEdit is emitted in those cases too, so the editor closes either way.
        SetPreviewChannelName(node, value.toString());
        updateItemIcon(node);
        emit closeEdit(index);
        return true;
    }
    if (index.column() != 0 || !bvItemData::isCheckRole(role))
        return false;
    return setCheckData(node, index, value.toInt(), role);
}

// Stores the tick for one page and applies that page's rules. Limits are tested before anything is
// written, so a refused tick leaves the node, the lists and the relatives unchanged.
bool bvTreeModel::setCheckData(bvItemData *node, const QModelIndex &, int v, int role)
{
    bvChannelData *ch = asChannel(node);
    switch (role) {
    // The quiet role shares the field, limits and list of the playback role and differs in one
    // thing: it does not emit SendCkBoxChangeToPB.
    case PlaybackCheckRole:
    case PlaybackCheckQuietRole: {
        if (node->m_treeItemType == DevListChannel) {
            // The add-channel source tree's tick: no limit, list or signal.
            node->m_devListCheck = v;
            updateItemIcon(node);
            return true;
        }
        if (v == Qt::Checked) {
            // During smart search one listed channel is the maximum, so a tick is refused as soon
            // as the list holds an entry, whatever the window count is.
            if (m_bSmartSearch && !m_lsPbCheck.isEmpty()) {
                toast(1391);
                return false;
            }
            // An installed hook takes precedence over the edition's window count. With a limit of
            // 4 and four channels listed, the next tick is refused; unticking skips this block and
            // so is not limited.
            const int limit = m_hooks.playbackWindows ? m_hooks.playbackWindows() : playbackWindowsOfEdition();
            if (m_lsPbCheck.size() >= limit) {
                toast(285);
                return false;
            }
        }
        node->m_pbCheck = ushort(v);
        if (ch)
            enterOrLeave(m_lsPbCheck, ch, v);
        updateItemIcon(node);
        if (role == PlaybackCheckRole && ch)
            emit SendCkBoxChangeToPB(ch);
        return true;
    }
    // Local playback uses the same window limit but its own list, and smart search has no say
    // here. Ticking and unticking a channel both send a month search request, with the flag
    // telling which it was.
    case LocalPlaybackCheckRole: {
        if (v == Qt::Checked) {
            const int limit = m_hooks.playbackWindows ? m_hooks.playbackWindows() : playbackWindowsOfEdition();
            if (m_lsLocalPbCheck.size() >= limit) {
                toast(285);
                return false;
            }
            if (ch) {
                m_lsLocalPbCheck.append(ch);
                emit localPbMonthSearchReq(ch, true);
            }
        } else if (ch) {
            m_lsLocalPbCheck.removeOne(ch);
            emit localPbMonthSearchReq(ch, false);
        }
        node->m_localPbCheck = ushort(v);
        updateItemIcon(node);
        return false;
    }
    case PicturePlaybackCheckRole:
    case TagPlaybackCheckRole: {
        // A node that is not a channel, or a channel without a device, is refused before its state
        // changes, since the pages ask for the ticked channel's device.
        if (!ch || !ch->getDevice())
            return false;
        // Clearing the other devices' channels afterwards lets getSelPicDev and getSelTagDev take
        // the first ticked channel as the answer for the whole page. Several channels of the same
        // device may stay ticked together.
        node->setCheckState(role, v);
        // One device at a time.
        for (bvChannelData *c : getmChannel())
            if (c->m_deviceID != ch->m_deviceID)
                c->setCheckState(role, 0);
        if (role == PicturePlaybackCheckRole)
            emit UpdataImagePlayView();
        else
            emit UpdataTagPlayView();
        return true;
    }
    case HeatMapCheckRole:
    case CrossCheckRole:
        node->setCheckState(role, v);
        // These pages have no limit and no list, so the signal carries the channel and its new
        // state. A group's tick is stored without a signal and does not reach its children.
        if (ch) {
            if (role == HeatMapCheckRole)
                emit updataHeatMap(ch, v != 0);
            else
                emit updataCross(ch, v != 0);
        }
        updateItemIcon(node);
        return true;
    case FaceCheckRole:
    case HumanVehicleCheckRole:
        return setFaceCheck(node, v, role);
    case AttendanceCheckRole:
    case RepeatVisitorsCheckRole:
    case FaceStatisticsCheckRole:
        return setOneDeviceCheck(node, v, role);
    case AccountCheckRole:
        // The account page's device root reports success without storing the tick. Other nodes
        // fall through to the tri-state handling below.
        if (node->m_treeItemType == DeviceRoot)
            return true;
        Q_FALLTHROUGH();
    case AlarmCfgCheckRole:
    case LocalRecordCheckRole:
    case CustomGroupCheckRole:
    case LogSearchCheckRole: {
        // The order matters: the node first, then its descendants, then its ancestors, which are
        // computed from the finished children. Ticking one of three channels in a group leaves
        // that group partial.
        node->setCheckState(role, v);
        if (ch && role == AlarmCfgCheckRole)
            ch->m_alarmStrategyID = v == Qt::Checked ? m_curAlarmStrategyID : -1;
        if (ch && role == LogSearchCheckRole) {
            if (v == Qt::Checked)
                m_lsLogSearch.append(ch);
            else
                m_lsLogSearch.removeOne(ch);
        }
        const bool refresh = role == AccountCheckRole || role == LogSearchCheckRole;
        if (refresh)
            updateItemIcon(node);
        if (node->childCount() > 0)
            propagateDown(node, role, v);
        // On the account and log search pages the device root keeps its own state, so the climb
        // ends below it. The other roles handled here recompute the device root as well.
        const bool stop = role == AccountCheckRole || role == LogSearchCheckRole;
        recomputeUp(node->m_parentItem, role, stop, refresh);
        return true;
    }
    default:
        return false;
    }
}

// Ticks for the face and human-vehicle pages, which share their rules but keep separate lists. The
// device root and offline groups are answered with true and left unchanged; ticks beyond the limit
// of three are refused with a toast.
bool bvTreeModel::setFaceCheck(bvItemData *node, int v, int role)
{
    if (node->m_treeItemType == DeviceRoot)
        return true;
    auto offline = [](bvItemData *n) {
        auto *g = qobject_cast<bvGroupData *>(n);
        return g && g->m_offline == 1;
    };
    // An offline group blocks its own tick and those of its direct children. The lambda returns
    // false for null and for nodes that are not groups, so m_parentItem needs no check.
    if ((node->m_treeItemType == Group && offline(node)) || offline(node->m_parentItem))
        return true;
    QList<bvChannelData *> &list = role == FaceCheckRole ? m_lsFaceCheck : m_lsHvCheck;
    bvChannelData *ch = asChannel(node);
    if (v == Qt::Checked) {
        if (!ch) {
            // Counts the other groups that have a state above 0, partial ones included. The node
            // itself is left out, so a group that is already partly ticked can be completed while
            // two others are in use; with three others in use the tick is refused.
            int others = 0;
            for (bvGroupData *g : getAllGroup())
                if (g != node && g->checkState(role) > 0)
                    ++others;
            if (others >= 3) {
                toast(750);
                return false;
            }
            // A group that directly contains another group cannot be ticked as a whole.
            for (bvItemData *c : node->m_children)
                if (c->m_treeItemType == Group) {
                    toast(751);
                    return false;
                }
        } else {
            // The limit counts distinct devices, not channels. With channels of devices 5, 7 and 9
            // listed, another channel of 7 is accepted and one of 11 is refused.
            QSet<quint64> devices;
            for (bvChannelData *c : qAsConst(list))
                devices.insert(c->m_deviceID);
            if (devices.size() == 3 && !devices.contains(ch->m_deviceID)) {
                toast(752);
                return false;
            }
        }
    }
    if (ch)
        enterOrLeave(list, ch, v);
    node->setCheckState(role, v);
    updateItemIcon(node);
    if (node->childCount() > 0) {
        // The first channel below the node decides which device the group's tick applies to.
        // Channels of another device in the same group keep their state and list entry.
        bvChannelData *first = nullptr;
        for (bvItemData *c : node->m_children)
            if ((first = asChannel(c)))
                break;
        for (bvItemData *c : node->m_children) {
            bvChannelData *cc = asChannel(c);
            if (!cc || !first || cc->m_deviceID != first->m_deviceID)
                continue;
            cc->setCheckState(role, v);
            enterOrLeave(list, cc, v);
            updateItemIcon(cc);
        }
    } else if (bvItemData *p = node->m_parentItem; p && p != m_root) {
        // A childless node updates its direct parent and nothing higher. m_root is left out
        // because it carries no tick of its own.
        p->setCheckState(role, computeFromChildren(p, role));
        updateItemIcon(p);
    }
    if (role == FaceCheckRole)
        emit createFaceDevBtnReq(true);
    else
        emit createHVObjDevBtnReq(false);
    return true;
}

// Tick handling for the attendance, repeat visitors and face statistics pages, which work on one
// device at a time. It stores the tick, clears the competing channels, recomputes the groups,
// rebuilds the page list and finally signals the chosen device, or null when nothing is left.
bool bvTreeModel::setOneDeviceCheck(bvItemData *node, int v, int role)
{
    if (node->m_treeItemType == DeviceRoot)
        return true;
    auto offline = [](bvItemData *n) {
        auto *g = qobject_cast<bvGroupData *>(n);
        return g && g->m_offline == 1;
    };
    bvChannelData *ch = asChannel(node);
    if ((!ch && offline(node)) || (ch && offline(node->m_parentItem)))
        return true;
    DeviceIteminfo *selected = nullptr;
    node->setCheckState(role, v);
    const QMap<quint64, bvChannelData *> all = getmChannel();
    if (!ch) {
        // A ticked group displaces the channels of all other groups. The device to report comes
        // from the group's first channel in the map's ascending key order, or stays null for a
        // group without channels.
        for (bvChannelData *c : all)
            if (c->m_groupID != node->m_id)
                c->setCheckState(role, 0);
        for (bvChannelData *c : all)
            if (c->m_groupID == node->m_id) {
                selected = c->getDevice();
                break;
            }
        for (bvItemData *c : node->m_children)
            if (asChannel(c)) {
                c->setCheckState(role, v);
                updateItemIcon(c);
            }
    } else {
        // For a channel the device is the dividing line: its other channels keep their ticks, even
        // in another group, while those of other devices lose theirs.
        for (bvChannelData *c : all)
            if (c->m_deviceID != ch->m_deviceID)
                c->setCheckState(role, 0);
        selected = ch->getDevice();
    }
    // Updates the ancestors of the clicked node together with their icons. The walk below covers
    // the groups elsewhere whose channels were just cleared, but sets states without refreshing
    // icons.
    recomputeUp(node->m_parentItem, role, false, true);
    // Every group follows its children again, deepest first.
    std::function<void(bvItemData *)> walk = [&](bvItemData *n) {
        for (bvItemData *c : n->m_children)
            walk(c);
        if (n != m_root && n->childCount() > 0 && n->m_treeItemType != Channel)
            n->setCheckState(role, computeFromChildren(n, role));
    };
    walk(m_root);
    // listFor has a list for the three roles that reach this method, so the pointer is used
    // unchecked. A new role sent here needs an entry there first.
    QList<bvChannelData *> *list = listFor(role);
    // The list is rebuilt from the final states instead of being edited, because one click can
    // change many channels at once.
    list->clear();
    for (bvChannelData *c : all)
        if (c->checkState(role) != 0)
            list->append(c);
    // The group around the click decides whether a device is still selected. Unticking its last
    // channel brings the group to 0, and the page is then told null.
    bvItemData *holder = ch ? node->m_parentItem : node;
    if (holder && holder->checkState(role) == 0)
        selected = nullptr;
    if (role == AttendanceCheckRole)
        emit UpdataAttendance(selected);
    else if (role == RepeatVisitorsCheckRole)
        emit UpdataRepeatVisitors(selected);
    else
        emit UpdataFaceStatistics(selected);
    return true;
}

// ---- page selections ----------------------------------------------------------------------

void bvTreeModel::resetPlaybackCheckLs()
{
    // The ticks must be cleared while the list still names the channels. No signal, icon update or
    // parent recompute happens here.
    for (bvChannelData *c : qAsConst(m_lsPbCheck))
        c->m_pbCheck = 0;
    m_lsPbCheck.clear();
}

void bvTreeModel::resetImagePlaybackCheckLs()
{
    // Picture playback has no list of ticked channels, so the whole channel map is walked.
    for (bvChannelData *c : qAsConst(m_channelMap))
        c->m_picPbCheck = 0;
}

void bvTreeModel::resetTagPlaybackCheckLs()
{
    for (bvChannelData *c : qAsConst(m_channelMap))
        c->m_tagPbCheck = 0;
}

DeviceIteminfo *bvTreeModel::getSelPicDev()
{
    // One ticked channel is enough to find the device, because a tick on this page clears the
    // channels of other devices.
    for (bvChannelData *c : qAsConst(m_channelMap))
        if (c->m_picPbCheck == Qt::Checked)
            return c->getDevice();
    return nullptr;
}

DeviceIteminfo *bvTreeModel::getSelTagDev()
{
    for (bvChannelData *c : qAsConst(m_channelMap))
        if (c->m_tagPbCheck == Qt::Checked)
            return c->getDevice();
    return nullptr;
}

// Appends to the caller's list without emptying it first; entries already there stay.
void bvTreeModel::getPicChNoList(QList<bvChannelData *> &out)
{
    for (bvChannelData *c : qAsConst(m_channelMap))
        if (c->m_picPbCheck == Qt::Checked)
            out.append(c);
}

void bvTreeModel::getTagChNoList(QList<int> &out)
{
    for (bvChannelData *c : qAsConst(m_channelMap))
        if (c->m_tagPbCheck == Qt::Checked)
            out.append(int(c->m_chNo));
}

void bvTreeModel::resetLocalPlaybackCheckLs()
{
    for (bvChannelData *c : qAsConst(m_lsLocalPbCheck))
        c->m_localPbCheck = 0;
    m_lsLocalPbCheck.clear();
}

// Unticks every listed channel, recomputes its ancestors and empties the list.
void bvTreeModel::clearChecks(QList<bvChannelData *> &list, int role, bool refreshChannels, bool stopAtDeviceRoot)
{
    // The loop runs over a copy, so it does not depend on the member list staying unchanged
    // meanwhile. Ancestors are recomputed after each channel and reach their final state with the
    // last one.
    const QList<bvChannelData *> taken = list;
    for (bvChannelData *c : taken) {
        c->setCheckState(role, 0);
        if (refreshChannels)
            updateItemIcon(c);
        recomputeUp(c->m_parentItem, role, stopAtDeviceRoot, true);
    }
    list.clear();
}

void bvTreeModel::clearChkForRepeatVisitors() { clearChecks(m_lsRepeatVisitors, RepeatVisitorsCheckRole, false, false); }

void bvTreeModel::clearChkForFaceStatistics() { clearChecks(m_lsFaceStatistics, FaceStatisticsCheckRole, false, false); }

// Log search refreshes channel icons and stops below the device root, matching what a single tick
// on that page does.
void bvTreeModel::clearChkForLogSearch() { clearChecks(m_lsLogSearch, LogSearchCheckRole, true, true); }

// Copies the node's own attendance state to everything below it and adjusts the list, so the node
// must hold the wanted value before the call. Ancestors and icons are left alone.
void bvTreeModel::updataAttendanceState(bvItemData *node)
{
    if (!node)
        return;
    const int v = node->m_attendanceCheck;
    std::function<void(bvItemData *)> walk = [&](bvItemData *n) {
        for (bvItemData *c : n->m_children) {
            c->m_attendanceCheck = ushort(v);
            if (bvChannelData *ch = asChannel(c))
                enterOrLeave(m_lsAttendance, ch, v);
            walk(c);
        }
    };
    walk(node);
}

void bvTreeModel::clearChkForAttendance()
{
    if (bvItemData *r = deviceRoot()) {
        r->m_attendanceCheck = 0;
        updataAttendanceState(r);
    }
}

void bvTreeModel::ClearTreeForFaceOrVehicle(bool face)
{
    updateTreeForface(deviceRoot(), face);
}

// Clears one of the two roles below the node, and the matching list with it. The other role keeps
// its ticks, no icon is refreshed and no signal is sent. A null node, as when there is no device
// root, is ignored.
void bvTreeModel::updateTreeForface(bvItemData *node, bool face)
{
    if (!node)
        return;
    const int role = face ? FaceCheckRole : HumanVehicleCheckRole;
    QList<bvChannelData *> &list = face ? m_lsFaceCheck : m_lsHvCheck;
    node->setCheckState(role, 0);
    std::function<void(bvItemData *)> walk = [&](bvItemData *n) {
        for (bvItemData *c : n->m_children) {
            c->setCheckState(role, 0);
            if (bvChannelData *ch = asChannel(c))
                enterOrLeave(list, ch, 0);
            walk(c);
        }
    };
    walk(node);
}

void bvTreeModel::removeRepeatvisitorsChForDev(quint64 deviceId)
{
    for (bvChannelData *c : getAllChannel(AllChannels))
        if (c->m_deviceID == deviceId)
            m_lsRepeatVisitors.removeOne(c);
}

// A channel number of -1 drops all of the device's channels from the playback list. That test
// comes before the cast to quint64, where -1 would become a huge number.
void bvTreeModel::removePbCkChannel(quint64 deviceId, int chNo)
{
    for (auto it = m_lsPbCheck.begin(); it != m_lsPbCheck.end();) {
        if ((*it)->m_deviceID == deviceId && (chNo == -1 || (*it)->m_chNo == quint64(chNo)))
            it = m_lsPbCheck.erase(it);
        else
            ++it;
    }
}

void bvTreeModel::updateHeatMapTree(bvChannelData *c)
{
    if (!c)
        return;
    // The field is written directly instead of through setData, so the page gets no updataHeatMap
    // signal in return.
    c->m_heatMapCheck = 0;
    updateItemIcon(c);
}

void bvTreeModel::updateCrossTree(bvChannelData *c)
{
    if (!c)
        return;
    c->m_crossCheck = 0;
    updateItemIcon(c);
}

void bvTreeModel::updateChannelInMap(const QList<quint64> &channelIds)
{
    for (quint64 id : channelIds)
        if (bvChannelData *c = m_channelMap.value(id, nullptr))
            c->m_bOnEmap = true;
}

void bvTreeModel::updateChannelhotSpot(bvChannelData *c)
{
    if (c && c->m_modelIndex.isValid())
        updateItemIcon(c);
}

void bvTreeModel::AllChannelCheck()
{
    for (bvChannelData *c : getmChannel()) {
        // The tick is stored before setData is called, so it holds even if the index is invalid
        // and setData turns it down. setData then brings the parent groups up to date.
        c->m_accountCheck = Qt::Checked;
        setData(getModelIndex(c), Qt::Checked, AccountCheckRole);
    }
}

// ---- strategy trees -----------------------------------------------------------------------

void bvTreeModel::ClearInitTree()
{
    // Clears the alarm ticks below the device root but not the strategy ids, which remain the
    // record of what belongs to which strategy.
    if (bvItemData *r = deviceRoot()) {
        r->m_alarmCfgCheck = 0;
        std::function<void(bvItemData *)> walk = [&](bvItemData *n) {
            for (bvItemData *c : n->m_children) {
                c->m_alarmCfgCheck = 0;
                walk(c);
            }
        };
        walk(r);
    }
}

void bvTreeModel::delTreeForAlarmStategyID(quint64 strategyId)
{
    // The unsigned id is cast to signed because the stored field also holds -1 for none. All alarm
    // ticks are cleared afterwards, not just those of the removed strategy.
    for (bvChannelData *c : qAsConst(m_channelMap))
        if (c->m_alarmStrategyID == qint64(strategyId))
            c->m_alarmStrategyID = -1;
    ClearInitTree();
}

void bvTreeModel::initTreeForAlarmCOnfigStategyIDs(const QList<QPair<quint64, qint64>> &channelStrategies)
{
    for (const auto &row : channelStrategies)
        if (bvChannelData *c = m_channelMap.value(row.first, nullptr))
            c->m_alarmStrategyID = row.second;
}

// The local record page's operation and status lists are not reloaded from here: they are built
// from the record service's own channels and plans each time the page shows them, and the
// recorder takes its channels from the service (which the start-up load precedes).
void bvTreeModel::initTreeForRecordStategyIDs(const QList<RecordPlan> &plans)
{
    for (const RecordPlan &p : plans) {
        bvChannelData *c = m_channelMap.value(p.ChannelID, nullptr);
        if (!c)
            continue;
        // Without permission the plan's tick and start flag are stored as off, while the strategy
        // id is still kept. A plan with IsChecked true and no permission so ends as unchecked.
        const bool may = mayScheduleLocalRecord(c);
        c->m_localRecordStrategyID = int(p.StrategyID);
        c->m_recordPlanCheck = p.IsChecked && may ? Qt::Checked : Qt::Unchecked;
        c->m_bRecordPlanStart = p.IsStart && may;
    }
}

void bvTreeModel::addAlarmManualTreeForRecordStategy(const QList<RecordPlan> &plans)
{
    for (const RecordPlan &p : plans) {
        bvChannelData *c = m_channelMap.value(p.ChannelID, nullptr);
        if (!c)
            continue;
        // A strategy id of -1 marks the channel as having a record, and that is written to the
        // database at once. Rows with another id change just the tick.
        if (p.StrategyID == -1) {
            c->m_bHasRecord = true;
            modChannel(c);
        }
        c->m_recordPlanCheck = p.IsChecked ? Qt::Checked : Qt::Unchecked;
    }
}

// Applies loaded plans to the given channels. The alarm and manual rows come second, so for a
// channel in both lists their tick wins; they are taken over without asking for the scheduling
// permission.
void bvTreeModel::applyRecordPlans(const QList<bvChannelData *> &channels, const QList<RecordPlan> &schedules,
                                   const QList<RecordPlan> &alarmManual)
{
    for (bvChannelData *c : channels) {
        if (!c)
            continue;
        for (const RecordPlan &p : schedules) {
            if (p.ChannelID != c->m_id)
                continue;
            // A schedule row with -1 does not erase a strategy the channel already has; its tick
            // is still applied.
            if (p.StrategyID != -1)
                c->m_localRecordStrategyID = int(p.StrategyID);
            c->m_recordPlanCheck = p.IsChecked && mayScheduleLocalRecord(c) ? Qt::Checked : Qt::Unchecked;
        }
        for (const RecordPlan &p : alarmManual) {
            if (p.ChannelID != c->m_id)
                continue;
            c->m_bHasRecord = true;
            c->m_recordPlanCheck = p.IsChecked ? Qt::Checked : Qt::Unchecked;
        }
    }
}

// Turns the page's ticks into assignments for the current strategy. With strategy 7 current, a
// ticked channel gets 7, an unticked one that had 7 gets -1, and an unticked one with 3 is left
// alone. Both output containers are added to, not emptied.
void bvTreeModel::SaveCurRecordStategy(QList<quint64> &changedChannelIds,
                                       QMap<quint64, bvChannelData *> &checkedChannels)
{
    for (bvChannelData *c : getmChannel()) {
        if (c->isSwitchChannel() || c->isInitChannel())
            continue;
        if (c->m_localRecordCheck == Qt::Checked) {
            // Reads the previous assignment, so it must run before the new id is stored below.
            // Channels that had no strategy are left out of the changed list.
            if (c->m_localRecordStrategyID != -1)
                changedChannelIds.append(c->m_id);
            checkedChannels.insert(c->m_id, c);
            if (mayScheduleLocalRecord(c) && m_hooks.startLocalRecord)
                m_hooks.startLocalRecord(c, 10);
            c->m_localRecordStrategyID = int(m_curRecordStrategyID);
        } else if (c->m_localRecordStrategyID == m_curRecordStrategyID) {
            changedChannelIds.append(c->m_id);
            c->m_localRecordStrategyID = -1;
            if (m_hooks.stopLocalRecord)
                m_hooks.stopLocalRecord(c);
        }
    }
}

// Stops the recordings of the strategy's channels and releases them, then clears the ticks from
// the device root down. Switch groups and switch channels keep their state, as propagateDown skips
// them.
void bvTreeModel::delTreeForLocalRecordStategyID(quint64 strategyId)
{
    for (bvChannelData *c : getmChannel()) {
        if (c->m_localRecordStrategyID != int(strategyId))
            continue;
        if (m_hooks.stopLocalRecord)
            m_hooks.stopLocalRecord(c);
        c->m_localRecordStrategyID = -1;
    }
    if (bvItemData *r = deviceRoot()) {
        r->m_localRecordCheck = 0;
        propagateDown(r, LocalRecordCheckRole, 0);
    }
}

// Shows one strategy's channels as ticks. Old ticks are cleared first so that none of the previous
// strategy remain, and the current id is set before the early return, so -1 is remembered too.
void bvTreeModel::updateTreeForLocalRecordStategyID(qint64 strategyId)
{
    if (bvItemData *r = deviceRoot()) {
        r->m_localRecordCheck = 0;
        propagateDown(r, LocalRecordCheckRole, 0);
    }
    m_curRecordStrategyID = strategyId;
    // -1 is "no strategy": channels without one are not ticked for it.
    if (strategyId < 0)
        return;
    for (bvChannelData *c : getmChannel())
        if (c->m_localRecordStrategyID == int(strategyId))
            setData(getModelIndex(c), Qt::Checked, LocalRecordCheckRole);
}

void bvTreeModel::AddOrDelChnForPermission()
{
    for (bvChannelData *c : getmChannel()) {
        // Setting a channel to the state it already has looks idle, but it recomputes the groups
        // above, whose totals depend on the scheduling permission.
        setData(getModelIndex(c), c->m_localRecordCheck, LocalRecordCheckRole);
        if (c->m_localRecordStrategyID != -1 && mayScheduleLocalRecord(c)) {
            if (m_hooks.startLocalRecord)
                m_hooks.startLocalRecord(c, 10);
        } else if (m_hooks.stopLocalRecord) {
            m_hooks.stopLocalRecord(c);
        }
    }
}
