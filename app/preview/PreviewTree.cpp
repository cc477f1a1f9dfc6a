/*
 * Shows the live page's tree through a sort and filter proxy and turns mouse, menu and drag events
 * into requests for the page. View positions give proxy indexes; toSource maps them to the tree
 * model, where the menus, the drag payload and the move rules work. A press records its position,
 * a long enough move from there starts a drag, and the same drag may end on the wall or come back
 * as a drop inside the tree. Inside the tree dragMoveEvent judges and marks each position and
 * dropEvent relies on that verdict, so the two must agree. The tree never moves a node itself: it
 * emits dragInModReq.
 */
#include "preview/PreviewTree.h"

#include "base/BvDelivery.h"
#include "base/MimeData.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvNodeEnv.h"
#include "preview/BvPreview.h"
#include "preview/BvPreviewModelDelege.h"
#include "widgets/menus/BvWidgetAction.h"
#include "videowindow/GroupTreeDrag.h"
#include "videowindow/PreviewVideo.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "sdkwrapper/devBase.h"
#include "settings/EditionFlags.h"
#include "tree/bvDevTreeView.h"
#include "tree/bvTreeModel.h"
#include "users/BvSession.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDrag>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSortFilterProxyModel>

#include <cstring>

namespace {

// The edition with the light grey pages offers the mobile-device switch.
constexpr int kPreviewTreeUsbEdition = EditionFlag::kSecondGrey;
constexpr QSize kPreviewTreeEntrySize(260, 35);

bool previewTreeEdition(int flag)
{
    return bvNodeEnv::editionFlag(flag);
}

// False for null and for any node that is not a group, so callers may pass a parent that does not
// exist.
bool previewTreeIsCustom(const bvItemData *node)
{
    auto *g = qobject_cast<const bvGroupData *>(node);
    return g && g->isCustom();
}

// A channel without a device, or a device without its capability wrapper, counts as not battery
// powered.
bool previewTreeBattery(DeviceIteminfo *d, quint64 ch)
{
    return d && d->paramWrap() && d->paramWrap()->isBatterypowered(ch);
}

}  // namespace

// Builds both menus once; opening one later only changes visibility, enabled state and texts.
// Every entry object is made whatever the login type or edition, and only its place in the menu
// depends on them, so code that uses the entry pointers needs no null checks.
PreviewTree::PreviewTree(QWidget *parent) : QTreeView(parent)
{
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setIconSize(QSize(21, 21));

    m_pGroupMenu = new bvPopMenuWidget(this);
    auto *groupActions = new QActionGroup(this);
    m_pMainStreamAll = makeEntry(groupActions, 234);
    m_pSubStreamAll = makeEntry(groupActions, 235);
    m_pOpenAll = makeEntry(groupActions, 163);
    m_pCloseAll = makeEntry(groupActions, 43);
    m_pPlayback = makeEntry(groupActions, 216);
    m_pManualAlarm = makeEntry(groupActions, 2031);
    m_pTalk = makeEntry(groupActions, 266);
    m_pChannelNames = makeEntry(groupActions, 1285);
    m_pUsbSwitch = makeEntry(groupActions, 1257);
    m_pGroupMenu->addAction(m_pMainStreamAll);
    m_pGroupMenu->addAction(m_pSubStreamAll);
    m_pGroupMenu->addSeparator();
    m_pGroupMenu->addAction(m_pOpenAll);
    m_pGroupMenu->addAction(m_pCloseAll);
    m_pGroupMenu->addSeparator();
    if (BvSession::loginType == 0) {
        m_pGroupMenu->addAction(m_pPlayback);
        m_pGroupMenu->addAction(m_pManualAlarm);
    }
    m_pGroupMenu->addAction(m_pTalk);
    m_pGroupMenu->addSeparator();
    m_pGroupMenu->addAction(m_pChannelNames);
    // Stays hidden until openGroupMenu finds an online device with a connection.
    m_pChannelNames->setVisible(false);
    if (previewTreeEdition(kPreviewTreeUsbEdition)) {
        m_pGroupMenu->addSeparator();
        m_pGroupMenu->addAction(m_pUsbSwitch);
    } else {
        // The entry is in no menu here, but openGroupMenu and onUsbState still set its state and
        // text.
        m_pUsbSwitch->setVisible(false);
    }

    m_pChannelMenu = new bvPopMenuWidget(this);
    auto *channelActions = new QActionGroup(this);
    m_pMainStream = makeEntry(channelActions, 238);
    m_pSubStream = makeEntry(channelActions, 243);
    m_pMobileStream = makeEntry(channelActions, 240);
    m_pMobileStream->setVisible(false);
    m_pChannelMenu->addAction(m_pMainStream);
    m_pChannelMenu->addAction(m_pSubStream);
    m_pChannelMenu->addAction(m_pMobileStream);
}

// The override cursor belongs to the application, not to this widget: without this a tree
// destroyed under the mouse would leave the hand on everywhere.
PreviewTree::~PreviewTree() { setHandCursor(false); }

// The pointing hand while the mouse is over the tree; leaving takes it off again, so the
// application's own cursors come back.
void PreviewTree::setHandCursor(bool on)
{
    // Override cursors stack and every mouse move asks for the hand again. The flag keeps it to
    // one push and one matching restore; without it a single restore on leaving would not bring
    // the old cursor back.
    if (on && !m_bHandCursor)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    else if (!on && m_bHandCursor)
        QApplication::restoreOverrideCursor();
    m_bHandCursor = on;
}

BvWidgetAction *PreviewTree::makeEntry(QActionGroup *group, int textId)
{
    auto *entry = new BvWidgetAction(group);
    entry->setText(LoadStringFromID(textId));
    entry->setActionSize(kPreviewTreeEntrySize);
    // Plain entries, not a radio set.
    group->setExclusive(false);
    group->addAction(entry);
    return entry;
}

void PreviewTree::setProxyModel(QSortFilterProxyModel *proxy) { m_pProxy = proxy; }

// Null before the proxy is set and also when the proxy's source is not a bvTreeModel, so callers
// test the result.
bvTreeModel *PreviewTree::treeModel() const
{
    return m_pProxy ? qobject_cast<bvTreeModel *>(m_pProxy->sourceModel()) : nullptr;
}

// Takes only indexes of the proxy; anything else gives an invalid index. That includes an index
// already mapped, so mapping twice loses the node.
QModelIndex PreviewTree::toSource(const QModelIndex &viewIndex) const
{
    if (!m_pProxy || !viewIndex.isValid() || viewIndex.model() != m_pProxy)
        return QModelIndex();
    return m_pProxy->mapToSource(viewIndex);
}

QObject *PreviewTree::dragSourceOf(const QDropEvent *event) const { return event ? event->source() : nullptr; }

// Returns only when the drag has ended; a drop inside this tree runs dropEvent before that.
void PreviewTree::runDrag(QDrag *drag) { drag->exec(Qt::MoveAction); }

// ---- menus --------------------------------------------------------------------------------

void PreviewTree::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_pProxy)
        return;
    const QModelIndex source = toSource(indexAt(event->pos()));
    bvItemData *node = bvTreeModel::objectPointFromIndex(source);
    if (!node)
        return;
    // Set before the menu opens, so an entry triggered from it finds its node. It is a tree-model
    // index, not a view index.
    m_menuIndex = source;
    // The kind is tested before each cast, which makes the static_cast valid. A group is refused
    // only for m_offline 1, while openGroupMenu counts only 0 as online: with another value the
    // menu opens without the entries that need an online device.
    if (node->getTreeItemType() == bvTreeKind::Channel && static_cast<bvChannelData *>(node)->m_bOnline)
        openChannelMenu(node, event->globalPos());
    else if (node->getTreeItemType() == bvTreeKind::Group && static_cast<bvGroupData *>(node)->m_offline != 1)
        openGroupMenu(node, event->globalPos());
}

void PreviewTree::openChannelMenu(bvItemData *node, const QPoint &globalPos)
{
    auto *ch = static_cast<bvChannelData *>(node);
    DeviceIteminfo *d = ch->getDevice();
    const quint64 n = ch->m_chNo;
    BvDevParamWrap *caps = d ? d->paramWrap() : nullptr;
    const bool battery = previewTreeBattery(d, n);
    m_pMobileStream->setVisible(d && caps && IsDigtalChannel(d->DevType, d->ChannelNum, d->AnalogNum, n)
                                && d->FactoryType == 0 && caps->isSupportMobileStream(n) && !battery);
    if (battery) {
        // A battery camera streams only its main stream.
        m_pSubStream->setVisible(false);
        // Opening the menu is enough to put the channel back on stream 0, even if no entry is
        // chosen.
        ch->m_streamType = 0;
        m_pMainStream->setEnabled(false);
        m_pSubStream->setEnabled(true);
        m_pMobileStream->setEnabled(true);
    } else {
        m_pSubStream->setVisible(true);
        // The entry of the running stream is disabled. With type 1, main and mobile can be chosen
        // and sub cannot; with a type other than 0 and 1, main and sub can be chosen and mobile
        // cannot.
        m_pMainStream->setEnabled(ch->m_streamType != 0);
        m_pSubStream->setEnabled(ch->m_streamType != 1);
        m_pMobileStream->setEnabled(ch->m_streamType == 0 || ch->m_streamType == 1);
    }
    m_pChannelMenu->popup(globalPos);
}

// Counts the channels by stream type. Five channels, two of them battery cameras on main and three
// others on sub, give sub 3 >= 5 - 2, so only the main entry stays enabled. The test for main has
// to come first: in a group of battery cameras alone, all - battery is 0 and the sub test would
// hold for any count. An empty list matches the first test, 0 == 0, and leaves only the sub entry
// enabled.
void PreviewTree::streamEntryStates(const QList<bvChannelData *> &channels, bool *mainOn, bool *subOn)
{
    int main = 0, sub = 0, battery = 0;
    for (bvChannelData *c : channels) {
        main += c->m_streamType == 0 ? 1 : 0;
        sub += c->m_streamType == 1 ? 1 : 0;
        battery += previewTreeBattery(c->getDevice(), c->m_chNo) ? 1 : 0;
    }
    const int all = channels.size();
    if (main == all) {
        *mainOn = false;
        *subOn = true;
    } else if (sub == all || sub >= all - battery) {
        // Battery cameras stay on the main stream: the rest on sub counts as all on sub.
        *mainOn = true;
        *subOn = false;
    } else {
        *mainOn = true;
        *subOn = true;
    }
}

void PreviewTree::openGroupMenu(bvItemData *node, const QPoint &globalPos)
{
    bvTreeModel *model = treeModel();
    if (!model)
        return;
    auto *group = static_cast<bvGroupData *>(node);
    const QList<bvChannelData *> chs =
        model->getAllChannel(group, group->m_groupType == 2 ? bvTreeModel::CustomCopies : bvTreeModel::OwnChannels);
    bool mainOn = true, subOn = true;
    streamEntryStates(chs, &mainOn, &subOn);
    m_pMainStreamAll->setEnabled(mainOn);
    m_pSubStreamAll->setEnabled(subOn);
    // The entries are shared by all groups, so what the last opening showed is hidden before this
    // group's device decides.
    m_pTalk->setVisible(false);
    m_pChannelNames->setVisible(false);
    m_pManualAlarm->setVisible(false);

    DeviceIteminfo *d = bvNodeEnv::groupDevice(group->m_id);
    if (!d)
        return;  // a custom group has no device menu
    const bool online = group->m_offline == 0;
    BvDevParamWrap *caps = d->paramWrap();
    m_pTalk->setVisible(caps && caps->isSupportDevTalk() && caps->isSupportAudio() && online);
    m_pTalk->setEnabled(true);
    m_pTalk->setText(LoadStringFromID(d->m_pDevTalk ? 273 : 266));
    // Talk through a window or any device blocks starting another one. A device whose own talk is
    // open keeps its entry enabled, with text 273 in place of 266.
    const bool otherTalk = PreviewVideo::openTalkNum() > 0 || BvPreview::s_bOpenDevTalk;
    if (!d->m_pDevTalk && otherTalk)
        m_pTalk->setEnabled(false);
    m_pUsbSwitch->setEnabled(false);  // until the device answers
    if (online && d->conn()) {
        m_pManualAlarm->setVisible(d->m_bManualAlarm);
        m_pChannelNames->setVisible(true);
        askUsbState(d);
    }
    m_pGroupMenu->popup(globalPos);
}

// Needs a device with a connection, which openGroupMenu checks first. The unique connection keeps
// onUsbState from running once per earlier opening when the menu is opened on the same device
// again.
void PreviewTree::askUsbState(DeviceIteminfo *device)
{
    connect(device, &DeviceIteminfo::ParseUsbJsonData, this, &PreviewTree::onUsbState, Qt::UniqueConnection);
    const QByteArray text =
        QJsonDocument(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("getMobileDevInfo")}}).toJson();
    // Zeroed first, so that fields not set below hold no stray values.
    async_query_json_param param;
    std::memset(&param, 0, sizeof(param));
    // Points into the buffer of text, which is why text is a named variable and not a temporary.
    param.json = text.constData();
    param.length = uint32_t(text.size());
    param.callback = &DeviceIteminfo::UsbQueryCallBack;
    // The answer finds the device by its delivery id, never by its address.
    param.user = reinterpret_cast<void *>(quintptr(BvDelivery::idOf(device)));
    device->conn()->startAsyncQueryJson(&param);
}

// Ends the wait begun in openGroupMenu, which disabled the entry before asking.
void PreviewTree::onUsbState(bool on)
{
    m_pUsbSwitch->setEnabled(true);
    m_bUsbState = on;
    m_pUsbSwitch->setText(LoadStringFromID(on ? 1258 : 1257));
}

// ---- drag to the wall, hover and the name editor ------------------------------------------

QMimeData *PreviewTree::dragData(const QModelIndex &sourceIndex)
{
    const bvItemData *node = bvTreeModel::objectPointFromIndex(sourceIndex);
    if (!node)
        return nullptr;
    const int kind = node->getTreeItemType();
    // The custom root is left out: it can be hovered but not dragged.
    if (kind != bvTreeKind::DeviceRoot && kind != bvTreeKind::Group && kind != bvTreeKind::Channel)
        return nullptr;
    // Carries only the kind and the id, no pointer, so the receiver has to look the node up
    // itself.
    GroupTreeDrag payload;
    payload.kind = kind;
    payload.id = node->m_id;
    return new MimeData<GroupTreeDrag>(payload, QLatin1String(GroupTreeDrag::kFormat));
}

void PreviewTree::mousePressEvent(QMouseEvent *event)
{
    // Set for any button. The drag handlers take it as the sign that the drag began with a press
    // in this tree.
    m_bPressedHere = true;
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->localPos().toPoint();
}

void PreviewTree::mouseMoveEvent(QMouseEvent *event)
{
    setHandCursor(true);
    QTreeView::mouseMoveEvent(event);
    const QPoint pos = event->pos();
    // While a button is held, moves arrive from outside the widget as well.
    if (!rect().contains(pos) || !m_pProxy)
        return;
    updateHover(pos);

    // A drag starts only over a row, with the left button held and the pointer at least the
    // platform's drag distance from the press; shorter moves stay clicks.
    if (!visualRect(indexAt(pos)).contains(pos) || !(event->buttons() & Qt::LeftButton)
        || (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // The row under the press is dragged, not the one the pointer has reached by now.
    const QModelIndex source = toSource(indexAt(m_pressPos));
    QMimeData *mime = dragData(source);
    if (!mime)
        return;
    const int kind = bvTreeModel::objectTypeFromIndex(source);
    const bool channel = kind == bvTreeKind::Channel;
    const QPixmap pic(
        ResFun::GetPngResUrlByName(QLatin1String(channel ? "model/ch_online" : "model/grp_online"), true));
    auto *drag = new QDrag(this);
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    if (!pic.isNull())
        drag->setPixmap(pic.scaledToWidth(channel ? 20 : 30));
    runDrag(drag);
    // The drag swallows the button release, so the view is taken out of its dragging state by
    // hand.
    setState(QAbstractItemView::NoState);
}

// Moves the hover mark: the old one is taken off before the row under the mouse gets its own, and
// the last argument tells group-like rows from the rest. Over empty space nothing changes.
void PreviewTree::updateHover(const QPoint &pos)
{
    bvTreeModel *model = treeModel();
    const QModelIndex view = indexAt(pos);
    if (!model || !view.isValid())
        return;
    model->setPictureMark(PictureDragMarkDRole, QModelIndex(), false);
    const QModelIndex source = toSource(view);
    if (source.isValid()) {
        const int kind = bvTreeModel::objectTypeFromIndex(source);
        const bool groupRow =
            kind == bvTreeKind::DeviceRoot || kind == bvTreeKind::CustomRoot || kind == bvTreeKind::Group;
        model->setPictureMark(PictureDragMarkDRole, source, groupRow);
    }
    viewport()->update();
}

void PreviewTree::leaveEvent(QEvent *event)
{
    setHandCursor(false);
    if (bvTreeModel *model = treeModel())
        model->setPictureMark(PictureDragMarkDRole, QModelIndex(), false);
    viewport()->update();
    QTreeView::leaveEvent(event);
}

void PreviewTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pProxy)
        return;
    m_bPressedHere = false;
    const QModelIndex view = indexAt(event->pos());
    if (BvPreviewModelDelege::editButtonRect(visualRect(view)).contains(event->pos())
        && bvTreeModel::objectTypeFromIndex(toSource(view)) == bvTreeKind::Channel) {
        // Kept as a view index, unlike m_menuIndex, because the editor calls work on the view's
        // model. Being persistent, it follows its row when the proxy sorts or filters.
        m_editIndex = view;
        openPersistentEditor(view);
    }
    QTreeView::mouseReleaseEvent(event);
}

// Ignores its argument and closes the editor that mouseReleaseEvent opened. A second call finds no
// open editor and does nothing.
void PreviewTree::closeEditRes(QModelIndex)
{
    if (!m_editIndex.isValid() || !isPersistentEditorOpen(m_editIndex))
        return;
    closePersistentEditor(m_editIndex);
    // The open editor made its row as tall as itself and the view keeps the row heights it
    // laid out: without a new layout the row stays that tall after the editor has gone.
    scheduleDelayedItemsLayout();
}

// ---- moves inside the tree ----------------------------------------------------------------

PreviewTree::MoveRule PreviewTree::moveRule(const QModelIndex &target, const QModelIndex &dragged)
{
    bvItemData *t = bvTreeModel::objectPointFromIndex(target);
    bvItemData *x = bvTreeModel::objectPointFromIndex(dragged);
    if (!t || !x)
        return MoveIgnored;
    // Walks from the target up to the root. Dragging group A onto its subgroup B meets A as B's
    // parent and is ignored; a node dropped on itself matches at the first step.
    for (bvItemData *n = t; n; n = n->parentItem())
        if (n == x)
            return MoveIgnored;
    const bool xChannel = x->getTreeItemType() == bvTreeKind::Channel;
    // A channel as target stands for a place in its parent group, so the custom test is made on
    // the parents of both channels.
    if (t->getTreeItemType() == bvTreeKind::Channel) {
        if (!xChannel)
            return MoveNotChannel;
        if (!previewTreeIsCustom(t->parentItem())) {
            qDebug() << "The target location must be a custom group";
            return MoveTargetNotCustom;
        }
        if (!previewTreeIsCustom(x->parentItem())) {
            qDebug() << "The source location must be a custom group";
            return MoveSourceNotCustom;
        }
        return MoveAllowed;
    }
    if (!previewTreeIsCustom(t)) {
        qDebug() << "The target location must be a custom group";
        return MoveTargetNotCustom;
    }
    // A channel is judged by the group it lies in, a group by itself.
    if (!previewTreeIsCustom(xChannel ? x->parentItem() : x)) {
        qDebug() << "The source location must be a custom group";
        return MoveSourceNotCustom;
    }
    // The group rules the device page's tree follows as well: no mixing, no equal names.
    if (!bvDevTreeView::moveAllowed(target, dragged)) {
        // moveAllowed says only yes or no, so the reason is looked for here. Only a dragged group
        // can clash by name with a subgroup of the target; every other refusal is reported as
        // mixing.
        for (const bvItemData *c : t->children())
            if (c->getTreeItemType() != bvTreeKind::Channel && !xChannel && c->itemName() == x->itemName())
                return MoveSameName;
        return MoveMixedGroup;
    }
    return MoveAllowed;
}

// An invalid index takes the mark off. The mark is more than decoration: dropEvent reads it back
// from the target row.
void PreviewTree::setDropTarget(const QModelIndex &sourceIndex)
{
    if (bvTreeModel *model = treeModel())
        model->setPictureMark(PictureDragMarkCRole, sourceIndex, false);
}

// Every drag is let in, since Qt sends move events only after an accepted enter; dragMoveEvent
// then decides by position.
void PreviewTree::dragEnterEvent(QDragEnterEvent *event) { event->accept(); }

void PreviewTree::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropTarget(QModelIndex());
    viewport()->update();
}

void PreviewTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_pProxy)
        return;
    // Reset on each move, so a verdict from an earlier row cannot carry over to the drop.
    m_bDropAllowed = false;
    const QModelIndex target = toSource(indexAt(event->pos()));
    if (!target.isValid())
        return;
    setDropTarget(QModelIndex());
    if (!m_bPressedHere) {
        viewport()->update();
        return;
    }
    // The press made the dragged row current, so the current index stands for it here and in
    // dropEvent.
    const QModelIndex dragged = toSource(currentIndex());
    if (!dragged.isValid() || dragSourceOf(event) != this) {
        event->ignore();
        return;
    }
    if (rect().contains(event->pos())) {
        const MoveRule rule = moveRule(target, dragged);
        // Refusals other than MoveIgnored leave the event as it came; m_bDropAllowed is still
        // false then, and dropEvent turns them down.
        if (rule == MoveIgnored) {
            event->ignore();
        } else if (rule == MoveAllowed) {
            event->accept();
            setDropTarget(target);
            m_bDropAllowed = true;
        }
    }
    viewport()->update();
}

void PreviewTree::dropEvent(QDropEvent *event)
{
    if (m_bPressedHere) {
        const QModelIndex target = toSource(indexAt(event->pos()));
        const QModelIndex dragged = toSource(currentIndex());
        bvTreeModel *model = treeModel();
        const bool usable = model && dragSourceOf(event) == this && target.isValid() && dragged.isValid();
        bvItemData *x = bvTreeModel::objectPointFromIndex(dragged);
        bvItemData *t = bvTreeModel::objectPointFromIndex(target);
        // Read only when usable holds, because model may be null otherwise.
        const QVariant marked = usable ? model->data(target, PictureDragMarkCRole) : QVariant();
        // Dropping a node on the parent it already has would change nothing, so it is refused
        // although the move rules may allow it.
        if (!usable || (x && x->parentItem() == t)) {
            event->ignore();
        } else if (rect().contains(event->pos()) && marked.isValid()) {
            qDebug() << "source name:" << x->itemName() << "target name:" << t->itemName();
            if (m_bDropAllowed) {
                // The receiver may change the model at once, which can make these plain indexes
                // stale; neither they nor the nodes are used after this.
                emit dragInModReq(dragged, target);
                event->accept();
            } else {
                event->ignore();
            }
        } else {
            event->ignore();
        }
        // The release that ended the drag does not come to mouseReleaseEvent, so the press is
        // closed here.
        m_bPressedHere = false;
    }
    // Runs for refused and foreign drops too, so no drop mark is left behind.
    setDropTarget(QModelIndex());
    viewport()->update();
}
