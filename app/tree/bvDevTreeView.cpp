/*
 * Shows a bvTreeModel, directly or through a sort proxy, and lets the user move nodes by dragging,
 * edit groups from a context menu and copy checked channels into a group. View indexes pass
 * through toModel before a node is looked up. In a drag the press marks it as internal, each move
 * decides whether the target is allowed and sets the drop line, and the drop emits dragInModReq
 * and leaves the moving to the receiver. Menu actions use the index stored when the menu opened
 * and change data through the tree model. The name and confirm dialogs go through modalRunner, so
 * an installed runner answers in place of exec.
 */
#include "tree/bvDevTreeView.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/NodeDeviceStates.h"
#include "model/bvNodeEnv.h"
#include "tree/bvGroupNameDialog.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/tables/TableItemDrag.h"
#include "database/bvgroupChTable.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMap>
#include <QMimeData>
#include <QSortFilterProxyModel>

using namespace bvTreeKind;

namespace {
// A static inside the function is built on first use, so setting the runner does not depend on the
// order in which globals start. An empty runner means the dialogs use their own exec.
std::function<int(Dialog_Base *)> &modalRunner()
{
    static std::function<int(Dialog_Base *)> runner;
    return runner;
}
}  // namespace

void bvDevTreeView::setModalRunner(std::function<int(Dialog_Base *)> runner) { modalRunner() = std::move(runner); }

bvDevTreeView::bvDevTreeView(QWidget *parent) : QTreeView(parent)
{
    m_menu = new bvPopMenuWidget(this);
    m_actNew = m_menu->addAction(LoadStringFromID(1370));
    m_actModify = m_menu->addAction(LoadStringFromID(1371));
    m_actDelete = m_menu->addAction(LoadStringFromID(54));
    // The lambdas read m_menuIndex when the action fires, not when they are connected, so they see
    // the node of the latest menu.
    connect(m_actNew, &QAction::triggered, this, [this]() { OnTriggeredNewGroup(m_menuIndex); });
    connect(m_actModify, &QAction::triggered, this, [this]() { OnTriggeredModify(m_menuIndex); });
    connect(m_actDelete, &QAction::triggered, this, [this]() { OnTriggeredDelete(m_menuIndex); });
    setAnimated(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QTreeView::clicked, this, &bvDevTreeView::clickTreeitem);
}

bvTreeModel *bvDevTreeView::treeModel() const
{
    // The source of the proxy comes first, then the view's own model, then the shared one. The
    // last step lets the view work before a model is set on it, but callers still have to test for
    // null.
    if (m_proxy)
        if (auto *m = qobject_cast<bvTreeModel *>(m_proxy->sourceModel()))
            return m;
    if (auto *m = qobject_cast<bvTreeModel *>(model()))
        return m;
    return bvTreeServices::treeModel();
}

QModelIndex bvDevTreeView::toModel(const QModelIndex &viewIndex) const
{
    if (!viewIndex.isValid())
        return QModelIndex();
    // An index that does not belong to the proxy passes through unchanged, so callers may hand in
    // either kind.
    return m_proxy && viewIndex.model() == m_proxy ? m_proxy->mapToSource(viewIndex) : viewIndex;
}

void bvDevTreeView::toast(int textId)
{
    // An installed hook replaces the message and receives the text id, not the loaded text.
    if (bvTreeModel *m = treeModel(); m && m->hooks().toast)
        m->hooks().toast(textId);
    else
        Msg() << LoadStringFromID(textId);
}

QObject *bvDevTreeView::dragSourceOf(const QDropEvent *event) const { return event ? event->source() : nullptr; }

void bvDevTreeView::setDropLine(const QModelIndex &index)
{
    // An invalid index removes the line; the drag methods use this to clear it.
    if (bvTreeModel *m = treeModel())
        m->setDropLine(index, false);
}

// ---- click and drag -----------------------------------------------------------------------

void bvDevTreeView::clickTreeitem(const QModelIndex &)
{
    // The argument is ignored in favour of the current index, so the edit and drop methods can
    // call this without one to refresh the channel list.
    bvItemData *node = bvTreeModel::objectPointFromIndex(toModel(currentIndex()));
    if (node && node->getTreeItemType() == CustomRoot)
        return;
    bvTreeModel *m = treeModel();
    // With no node or no model the list is empty and is still emitted, which empties the
    // receiver's display. The custom root above emits nothing, so the display stays as it was.
    m_channels = m && node ? m->getAllChannel(node, bvTreeModel::OwnChannels) : QList<bvChannelData *>();
    emit showAllchannel(m_channels);
}

void bvDevTreeView::mousePressEvent(QMouseEvent *event)
{
    // Says only that the last press was in this view. The drag methods therefore also compare the
    // drag source, and dropEvent clears the flag as well.
    m_internalDrag = true;
    QTreeView::mousePressEvent(event);
}

void bvDevTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    m_internalDrag = false;
    QTreeView::mouseReleaseEvent(event);
}

// Accepts any drag on entry, because without it Qt would send no move events; whether a drop is
// possible is decided per position in dragMoveEvent.
void bvDevTreeView::dragEnterEvent(QDragEnterEvent *event) { event->accept(); }

void bvDevTreeView::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropLine(QModelIndex());
    viewport()->update();
}

bool bvDevTreeView::moveAllowed(const QModelIndex &target, const QModelIndex &source)
{
    // Both indexes must belong to the tree model, not to the proxy.
    bvItemData *t = bvTreeModel::objectPointFromIndex(target);
    bvItemData *s = bvTreeModel::objectPointFromIndex(source);
    if (!t || !s || t == s)
        return false;
    // With A holding B and B holding C, moving A onto C walks C, B, A, meets the source and is
    // refused.
    for (bvItemData *n = t; n; n = n->parentItem())
        if (n == s)
            return false;  // never into its own subtree
    const bool sourceIsChannel = s->getTreeItemType() == Channel;
    // On a channel only the source type counts; the children checks below are for group targets.
    if (t->getTreeItemType() == Channel)
        return sourceIsChannel;
    for (bvItemData *c : t->children()) {
        if (c->getTreeItemType() == Channel && !sourceIsChannel)
            return false;  // a group holding channels takes no sub-group
        if (c->getTreeItemType() != Channel) {
            if (sourceIsChannel)
                return false;  // a group holding sub-groups takes no channel
            // This also refuses a group dropped on its present parent, since the group finds its
            // own name among the children.
            if (c->itemName() == s->itemName()) {
                qDebug() << "sourceIsGroup" << 345 << "Do not put the same group name in the same parent organization";
                return false;
            }
        }
    }
    // Reached by a target without children too, so an empty group takes either channels or a
    // sub-group.
    return true;
}

// The channel a table view of this process dragged: "table-item-drag" holds its 8-byte ID.
bvChannelData *bvDevTreeView::tableDragChannel(const QDropEvent *event) const
{
    quint64 id = 0;
    // The id is used only if readId accepts both the mime data and the drag source; otherwise the
    // drag counts as not coming from a table.
    if (!event || !TableItemDrag::readId(event->mimeData(), dragSourceOf(event), &id))
        return nullptr;
    bvTreeModel *m = treeModel();
    return m ? m->getChForID(id) : nullptr;
}

void bvDevTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_proxy)
        return;
    // Withdrawn before anything else is tested, so permission given at an earlier position does
    // not last when the pointer moves over empty space.
    m_dropAllowed = false;
    const QModelIndex target = toModel(indexAt(event->pos()));
    if (!target.isValid())
        return;
    // The old line goes first, so that only a target accepted below gets a new one.
    setDropLine(QModelIndex());
    if (m_internalDrag) {
        const QModelIndex source = toModel(currentIndex());
        // The current index serves as the dragged node, which holds only if the drag really
        // started in this view.
        if (source.isValid() && dragSourceOf(event) == this) {
            if (rect().contains(event->pos())) {
                if (moveAllowed(target, source)) {
                    event->accept();
                    setDropLine(target);
                    m_dropAllowed = true;
                } else if (target == source || !bvTreeModel::objectPointFromIndex(target)
                           || [&] {
                                  // The same walk up the parents as in moveAllowed, here to pick
                                  // out a target that lies inside the dragged node.
                                  for (bvItemData *n = bvTreeModel::objectPointFromIndex(target); n;
                                       n = n->parentItem())
                                      if (n == bvTreeModel::objectPointFromIndex(source))
                                          return true;
                                  return false;
                              }()) {
                    event->ignore();
                }
            }
            viewport()->update();
            return;
        }
        event->ignore();
        return;
    }
    // From here on the drag did not start with a press in this view, so the channel has to be
    // found by its id.
    bvChannelData *c = tableDragChannel(event);
    if (c) {
        bvItemData *t = bvTreeModel::objectPointFromIndex(target);
        // Dropping a channel on itself or on its present parent would change nothing.
        if (t == c->parentItem() || t == c) {
            event->ignore();
            m_dropAllowed = false;
            return;
        }
        event->accept();
        setDropLine(target);
        m_dropAllowed = true;
    }
    viewport()->update();
}

void bvDevTreeView::dropEvent(QDropEvent *event)
{
    bvTreeModel *m = treeModel();
    if (m_internalDrag) {
        const QModelIndex target = toModel(indexAt(event->pos()));
        const QModelIndex source = toModel(currentIndex());
        bvItemData *s = bvTreeModel::objectPointFromIndex(source);
        bvItemData *t = bvTreeModel::objectPointFromIndex(target);
        // This early return does its own clean-up, because it skips the common clearing of the
        // line at the end.
        if (dragSourceOf(event) != this || !target.isValid() || !source.isValid()) {
            setDropLine(QModelIndex());
            viewport()->update();
            event->ignore();
            m_internalDrag = false;
            return;
        }
        // The line exists only if a move event accepted some target, so a drop without one is
        // ignored.
        const bool lineSet = m && m->dropLineIndex().isValid();
        if (!rect().contains(event->pos()) || !lineSet || (s && t == s->parentItem())) {
            event->ignore();
        } else {
            qDebug() << "source name:" << (s ? s->itemName() : QString()) << "target name:"
                     << (t ? t->itemName() : QString());
            if (m_dropAllowed) {
                emit dragInModReq(source, target);
                // Reads the channels again after the signal. The list shows the move only if the
                // receiver has finished it by then.
                clickTreeitem();
                event->accept();
            } else {
                event->ignore();
            }
        }
        m_internalDrag = false;
    } else {
        qDebug() << "table item move in";
        if (bvChannelData *c = tableDragChannel(event)) {
            event->accept();
            // The target is the node marked by the drop line, the one dragMoveEvent accepted, and
            // not the node under the drop position.
            const QModelIndex target = m ? QModelIndex(m->dropLineIndex()) : QModelIndex();
            const QModelIndex source = m ? m->getModelIndex(c) : QModelIndex();
            if (target.isValid() && source.isValid()) {
                if (bvTreeModel::objectPointFromIndex(target) && bvTreeModel::objectPointFromIndex(source)) {
                    emit dragInModReq(source, target);
                    clickTreeitem();
                } else {
                    qDebug() << "TreeView::dropEvent" << "pParentGroup is null";
                }
            } else {
                qDebug() << "target index is unvalid" << "TreeView::dropEvent";
            }
        } else {
            event->ignore();
        }
    }
    // Runs for accepted and ignored drops alike, so no line stays on the tree after the drag.
    setDropLine(QModelIndex());
    viewport()->update();
}

// ---- custom group editing -----------------------------------------------------------------

bool bvDevTreeView::menuFor(const QModelIndex &viewIndex, bool *newOn, bool *modifyOn, bool *deleteOn) const
{
    // These defaults serve empty space and the custom root: only New is on. A group turns on all
    // three, while a channel has Modify and Delete but not New.
    bool n = true, mo = false, de = false;
    if (viewIndex.isValid()) {
        bvItemData *node = bvTreeModel::objectPointFromIndex(toModel(viewIndex));
        const int type = node ? node->getTreeItemType() : -1;
        if (!node || type == Channel) {
            n = false;
            mo = de = true;
        } else if (type == Group) {
            mo = de = true;
        } else if (type != CustomRoot) {
            // Other node types get no menu, and the three outputs are left untouched, so the
            // caller has to test the result first.
            return false;
        }
    }
    *newOn = n;
    *modifyOn = mo;
    *deleteOn = de;
    return true;
}

void bvDevTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_bShowMenu)
        return;
    // Stored in a member because popup returns at once and the action fires later.
    m_menuIndex = indexAt(event->pos());
    bool n = false, mo = false, de = false;
    if (!menuFor(m_menuIndex, &n, &mo, &de))
        return;
    m_actNew->setEnabled(n);
    m_actModify->setEnabled(mo);
    m_actDelete->setEnabled(de);
    m_menu->popup(event->globalPos());
}

bvItemData *bvDevTreeView::nodeFor(const QModelIndex &nindex, int noneText)
{
    // An invalid index falls back to the current one, so New chosen over empty space works on the
    // selected node. The toast appears only if there is no selection either.
    QModelIndex idx = nindex.isValid() ? nindex : currentIndex();
    if (!idx.isValid()) {
        toast(noneText);
        return nullptr;
    }
    return bvTreeModel::objectPointFromIndex(toModel(idx));
}

int bvDevTreeView::runNameDialog(int titleId, int okTextId, const QStringList &names, QString *name)
{
    auto *content = new bvGroupNameDialog(names);
    content->setGroupName(*name, LoadStringFromID(okTextId));
    Dialog_Base dlg(content, LoadStringFromID(titleId), nullptr, true, 0);
    content->setDefaultFouce();
    const int r = modalRunner() ? modalRunner()(&dlg) : dlg.exec();
    *name = content->getGroupName();
    // The name has been written back whatever the answer was, so callers must look at the result
    // before they use it. Both take 1 as accepted.
    return r;
}

QStringList bvDevTreeView::getGroupNameList(const QList<bvItemData *> &nodes)
{
    QStringList names;
    // Channels are left out, so the name of a channel does not count as taken for a group.
    for (bvItemData *n : nodes)
        if (n && n->getTreeItemType() != Channel)
            names << n->itemName();
    return names;
}

void bvDevTreeView::OnTriggeredNewGroup(QModelIndex nindex)
{
    bvItemData *node = nodeFor(nindex, 1879);
    bvTreeModel *m = treeModel();
    if (!node || !m)
        return;
    if (node->getTreeItemType() != CustomRoot && node->getTreeItemType() != Group) {
        toast(1956);
        return;
    }
    // Keeps the rule that moveAllowed also applies: a group holds channels or sub-groups, not
    // both.
    for (bvItemData *c : node->children())
        if (c->getTreeItemType() == Channel) {
            toast(1954);
            return;
        }
    QString name;
    if (runNameDialog(516, 767, getGroupNameList(node->children()), &name) != 1)
        return;
    auto *group = new bvGroupData(nullptr);
    group->setTreeItemName(name);
    // The place in the tree is given by the parent's id; the constructor gets no parent node, so
    // addGroup has to do the linking.
    group->m_parentID = node->m_id;
    group->m_groupType = 2;
    group->m_offline = 0;
    if (!m->addGroup(group, true))
        delete group;  // nothing stored, nothing shown
}

void bvDevTreeView::OnTriggeredModify(QModelIndex nindex)
{
    bvItemData *node = nodeFor(nindex, 1880);
    bvTreeModel *m = treeModel();
    if (!node || !m)
        return;
    const int type = node->getTreeItemType();
    if (type != Group && type != Channel) {
        toast(1955);
        return;
    }
    QStringList names;
    // Names are gathered for groups only; for a channel the dialog gets an empty list.
    if (type == Group && node->parentItem())
        names = getGroupNameList(node->parentItem()->children());
    QString name = node->itemName();
    if (runNameDialog(type == Group ? 143 : 1173, 140, names, &name) != 1)
        return;
    const QString old = node->itemName();
    // The new name is set before the call because modGroup and modChannel receive only the node
    // and have to find the name in it.
    node->setTreeItemName(name);
    const bool ok = type == Group ? m->modGroup(static_cast<bvGroupData *>(node))
                                  : m->modChannel(static_cast<bvChannelData *>(node));
    if (!ok)
        node->setTreeItemName(old);  // the tree keeps showing what the database holds
    // Done after success and after failure, so the display follows whichever name the node ended
    // up with.
    m->updateItemIcon(node);
    clickTreeitem();
}

void bvDevTreeView::OnTriggeredDelete(QModelIndex nindex)
{
    bvItemData *node = nodeFor(nindex, 1880);
    bvTreeModel *m = treeModel();
    if (!node || !m)
        return;
    const int type = node->getTreeItemType();
    if (type == Group) {
        // Both the streaming state and the channel list are taken before the question is asked;
        // the state also chooses the wording.
        const bool streaming = m->hasSteramForCurGroup(node);
        const QList<bvChannelData *> busy = m->getAllChannel(node, bvTreeModel::AllChannels);
        auto *box = new Widget_ConfirmBox(LoadStringFromID(streaming ? 253 : 59));
        Dialog_Base dlg(box, LoadStringFromID(57), nullptr, true, 0);
        const int r = modalRunner() ? modalRunner()(&dlg) : dlg.exec();
        if (r != Widget_ConfirmBox::Yes)
            return;
        // Has to happen before ConfirmdelGroup, which deletes channels that this list points to.
        if (streaming && m->hooks().stopAlarmActions)
            for (bvChannelData *c : busy)
                if (c->getDevice())
                    m->hooks().stopAlarmActions(c);
        ConfirmdelGroup(node);
        clickTreeitem();
    } else if (type == Channel) {
        auto *c = static_cast<bvChannelData *>(node);
        // The live view and the alarm actions are ended while the channel still exists, as both
        // need its data. A channel without a device skips this and is deleted directly.
        if (DeviceIteminfo *dev = c->getDevice()) {
            NodeLiveView::get().closeChannel(dev, int(c->m_chNo));
            if (m->hooks().stopAlarmActions)
                m->hooks().stopAlarmActions(c);
        }
        m->delChannel(c->m_id);
        clickTreeitem();
    } else {
        toast(1955);
    }
}

void bvDevTreeView::ConfirmdelGroup(bvItemData *node)
{
    bvTreeModel *m = treeModel();
    if (!node || !m)
        return;
    const int n = node->childCount();
    // Deletes from the bottom up, always taking the first child because the others move up after
    // each deletion. The count taken beforehand bounds the loop: with three children it ends after
    // three passes even if one deletion fails and that child stays.
    for (int i = 0; i < n && node->childCount() > 0; ++i)
        ConfirmdelGroup(node->childAt(0));
    if (node->getTreeItemType() == Channel)
        m->delChannel(node->m_id);
    else
        m->delGroup(node->m_id);
}

bool bvDevTreeView::ExportChildChannels(QObject *receiver, bool perDeviceGroup)
{
    bvTreeModel *m = treeModel();
    bvItemData *target = bvTreeModel::objectPointFromIndex(toModel(currentIndex()));
    // Channels and the device root cannot receive copies.
    if (!m || !target || target->getTreeItemType() == Channel || target->getTreeItemType() == DeviceRoot) {
        toast(1878);
        return false;
    }
    QList<bvChannelData *> present;
    QMap<QString, bvGroupData *> byName;
    // The target's children must suit the chosen form: channels when copying straight into it,
    // sub-groups when each source group gets its own. One child of the other kind stops the export
    // before anything is created.
    for (bvItemData *c : target->children()) {
        if (c->getTreeItemType() == Channel) {
            if (perDeviceGroup) {
                toast(1954);
                return false;
            }
            present.append(static_cast<bvChannelData *>(c));
        } else {
            if (!perDeviceGroup) {
                toast(1953);
                return false;
            }
            byName.insert(c->itemName(), static_cast<bvGroupData *>(c));
        }
    }
    // Cleared only after the checks above, so a refused call keeps the previous result.
    m_exported.clear();
    const QList<bvChannelData *> all = m->getAllChannel(bvTreeModel::OwnChannels);
    qDebug() << "chNums = " << all.size();
    for (bvChannelData *src : all) {
        if (src->m_customGroupCheck != Qt::Checked)
            continue;
        // Skipped channels keep their check mark, because the reset at the end of the loop is not
        // reached.
        bvGroupData *g = src->getGroup();
        if (!g || g->isSwitchDevGroup())
            continue;
        bvItemData *dest = target;
        QList<bvChannelData *> there = present;
        if (perDeviceGroup) {
            // Sub-groups are matched by name, so exporting the same group again adds to the
            // existing one.
            bvGroupData *sub = byName.value(g->itemName(), nullptr);
            if (!sub) {
                sub = new bvGroupData(nullptr);
                sub->setTreeItemName(g->itemName());
                sub->m_parentID = target->m_id;
                sub->m_groupType = 2;
                sub->m_offline = 0;
                // If the group cannot be added, this channel is passed over and keeps its check
                // mark, and the loop goes on with the next one.
                if (!m->addGroup(sub, true)) {
                    delete sub;
                    continue;
                }
                // With two checked channels of one group, the first creates the sub-group and the
                // second finds it here.
                byName.insert(sub->itemName(), sub);
            }
            dest = sub;
            there.clear();
            for (bvItemData *c : sub->children())
                if (c->getTreeItemType() == Channel)
                    there.append(static_cast<bvChannelData *>(c));
            // Copies made in this run have only their group id set and are not among the children
            // yet, so they are added to the comparison separately.
            for (bvChannelData *c : qAsConst(m_exported))
                if (c->m_groupID == sub->m_id)
                    there.append(c);
        } else {
            // In this form all copies go to the same target, so the whole list can be compared.
            there += m_exported;
        }
        bool dup = false;
        // A channel counts as the same if device id and channel number both match; a different
        // name does not make it a new one.
        for (bvChannelData *c : qAsConst(there))
            if (c->m_deviceID == src->m_deviceID && c->m_chNo == src->m_chNo)
                dup = true;
        if (!dup) {
            auto *copy = new bvChannelData(m);
            copy->m_deviceID = src->m_deviceID;
            copy->m_chNo = src->m_chNo;
            copy->m_deviceName = src->m_deviceName;
            copy->m_streamType = src->m_streamType;
            copy->m_bOnline = src->m_bOnline;
            copy->m_groupID = dest->m_id;
            copy->m_groupName = dest->itemName();
            copy->setTreeItemName(src->itemName());
            // The copy's state follows its device at once.
            NodeDeviceStates &e = NodeDeviceStates::get();
            if (DeviceIteminfo *dev = src->getDevice(); dev && NodeDeviceStates::installed()) {
                const int ch = int(src->m_chNo);
                const int code = e.chState(dev, ch);
                const int r = e.recordState(dev, ch);
                // Code 2 passes on 0, code 6 passes on 3 and the rest pass on 2. The next call
                // makes no difference between 2 and 6: code 6 gives 3 here and 0 there.
                copy->syncStatusWithDevice(code == 2 ? 0 : code == 6 ? 3 : 2);
                copy->synChnAndRecordStatus(code == 2 || code == 6 ? 0 : 2, r);
            }
            m_exported.append(copy);
        }
        // Reached for duplicates too, so a channel that is already in the target loses its check
        // mark as if it had been copied.
        m->setData(m->getModelIndex(src), 0, CustomGroupCheckRole);
    }
    if (!m_exported.isEmpty()) {
        // All copies are stored in one request, and the waiting signal is sent only if there was
        // something to store.
        bvgroupChTable().addChannels(m_exported, receiver);
        viewport()->update();
        emit StartWaitForDialg();
    }
    // True means the target was suitable, not that anything was copied: with no channel checked
    // the answer is the same.
    return true;
}
