/*
 * Shows a bvTreeModel through a sort/filter proxy and turns pointer and drag events into marks on
 * that model. View indexes pass through toModel before use, since the marks, the item lookups and
 * the drag signal work on source-model indexes. Each drag move asks sourceIsGroup for a verdict,
 * which also places the drop line; dropEvent then relies on that line and on m_canDrop, so a drop
 * counts only after an approving move. The view moves no rows itself but emits dragInModReq.
 * addChildChannels is the separate path that turns ticked device channels into new group channels
 * and hands them to a job.
 */
#include "tree/bvaddChannelTreeView.h"

#include "base/XmlLanguage.h"
#include "database/bvAddChannelJob.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeKinds.h"
#include "tree/bvTreeModel.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QSortFilterProxyModel>

using namespace bvTreeKind;

bvaddChannelTreeView::bvaddChannelTreeView(QWidget *parent) : QTreeView(parent)
{
    setAnimated(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// Must run before the view is of use: until then toModel yields invalid indexes, treeModel yields
// null, and the mouse and drag handlers that test m_proxy return at once.
void bvaddChannelTreeView::setProxyModel(QSortFilterProxyModel *proxy)
{
    m_proxy = proxy;
    setModel(proxy);
}

QObject *bvaddChannelTreeView::dragSourceOf(const QDropEvent *event) const
{
    return event ? event->source() : nullptr;
}

QModelIndex bvaddChannelTreeView::toModel(const QModelIndex &viewIndex) const
{
    return m_proxy && viewIndex.isValid() ? m_proxy->mapToSource(viewIndex) : QModelIndex();
}

bvTreeModel *bvaddChannelTreeView::treeModel() const
{
    return m_proxy ? qobject_cast<bvTreeModel *>(m_proxy->sourceModel()) : nullptr;
}

// An invalid index takes the line away, which is how the drag handlers clear it.
void bvaddChannelTreeView::setDropMark(const QModelIndex &index, bool above)
{
    if (bvTreeModel *m = treeModel())
        m->setDropLine(index, above);
}

// Channel numbers count from 0 with the analog ones first, and each kind is numbered from 1. With
// 4 analog channels, number 2 gives text 1161 plus "3" and number 5 gives text 1162 plus "2".
QString bvaddChannelTreeView::defaultChannelName(quint64 no, quint32 analogCount)
{
    if (no < analogCount)
        return LoadStringFromID(1161) + QString::number(no + 1);
    return LoadStringFromID(1162) + QString::number(no - analogCount + 1);
}

// Besides answering, this moves the drop line whenever the answer is true, so it is more than a
// test. Both indexes must be source-model ones.
bool bvaddChannelTreeView::sourceIsGroup(const QModelIndex &source, const QModelIndex &target)
{
    bvItemData *s = bvTreeModel::objectPointFromIndex(source);
    bvItemData *t = bvTreeModel::objectPointFromIndex(target);
    if (!s || !t || source == target)
        return false;
    // A group dropped on the parent it already has would change nothing and is refused; a channel
    // is let through this check.
    const bool sChannel = s->getTreeItemType() == Channel;
    if (!sChannel && t == s->parentItem())
        return false;
    // Walks up from the target: a group dropped into its own descendant would cut that branch off
    // into a loop.
    for (bvItemData *up = t->parentItem(); up; up = up->parentItem())
        if (up == s)
            return false;
    bvTreeModel *m = treeModel();
    if (!m)
        return false;
    const int p = t->searchInsertPos(s);
    // An insert position of 0, or a channel going into a group, marks the target row itself.
    // Position 0 also covers a target without children, so the branches below can use lastChild.
    if ((t->getTreeItemType() != Channel && sChannel) || p == 0) {
        setDropMark(target, false);
    } else if (p == t->childCount()) {
        setDropMark(m->getModelIndex(t->lastChild()), false);
    } else if (!t->childAt(p)) {
        return false;
    } else if (t->lastChild()->getTreeItemType() == s->getTreeItemType()) {
        setDropMark(m->getModelIndex(t->childAt(p)), true);
    } else {
        setDropMark(m->getModelIndex(t->childAt(p - 1)), false);
    }
    return true;
}

void bvaddChannelTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted without a check because Qt sends move events only after an accepted enter;
    // dragMoveEvent does the refusing.
    event->accept();
}

void bvaddChannelTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_proxy)
        return;
    // Withdrawn on every move, so an earlier approval cannot outlive the row it was given for.
    m_canDrop = false;
    const QModelIndex target = toModel(indexAt(event->pos()));
    if (!target.isValid())
        return;
    setDropMark(QModelIndex(), false);
    // The dragged row is taken from the current index, not from the drag's data, which makes sense
    // only for a drag begun in this view.
    const QModelIndex source = toModel(currentIndex());
    if (!source.isValid() || dragSourceOf(event) != this) {
        event->ignore();
        return;
    }
    if (rect().contains(event->pos())) {
        if (sourceIsGroup(source, target)) {
            event->accept();
            m_canDrop = true;
        } else {
            event->ignore();
        }
    }
    viewport()->update();
}

void bvaddChannelTreeView::dropEvent(QDropEvent *event)
{
    const QModelIndex target = toModel(indexAt(event->pos()));
    const QModelIndex source = toModel(currentIndex());
    bvTreeModel *m = treeModel();
    if (dragSourceOf(event) != this || !target.isValid() || !source.isValid()) {
        setDropMark(QModelIndex(), false);
        viewport()->update();
        event->ignore();
        return;
    }
    // Read before the line is cleared at the end, as it is half of the condition for the drop.
    const bool marked = m && m->dropLineIndex().isValid();
    if (rect().contains(event->pos()) && marked && m_canDrop) {
        emit dragInModReq(source, target);
        event->accept();
    } else {
        event->ignore();
    }
    qDebug() << "source name:" << source.data().toString() << "target name:" << target.data().toString();
    setDropMark(QModelIndex(), false);
    viewport()->update();
}

void bvaddChannelTreeView::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropMark(QModelIndex(), false);
    viewport()->update();
}

void bvaddChannelTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_proxy)
        return;
    bvTreeModel *m = treeModel();
    if (m)
        m->setHoverMark(QModelIndex(), false);
    const QModelIndex row = toModel(indexAt(event->pos()));
    if (!row.isValid())
        return;
    if (rect().contains(event->pos())) {
        event->accept();
        if (m)
            m->setHoverMark(row, true);
    }
    viewport()->update();
    QTreeView::mouseMoveEvent(event);
}

void bvaddChannelTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
}

void bvaddChannelTreeView::leaveEvent(QEvent *event)
{
    if (bvTreeModel *m = treeModel())
        m->setHoverMark(QModelIndex(), false);
    viewport()->update();
    QTreeView::leaveEvent(event);
}

// Needs a selected item that is not a channel; otherwise it returns with the ticks untouched.
void bvaddChannelTreeView::addChildChannels(QObject *receiver)
{
    bvTreeModel *m = treeModel();
    const QModelIndex current = toModel(currentIndex());
    bvItemData *g = bvTreeModel::objectPointFromIndex(current);
    if (!m || !g || g->getTreeItemType() == Channel)
        return;
    QList<bvChannelData *> existing;
    for (bvItemData *child : g->children())
        if (child->getTreeItemType() == Channel)
            existing.append(static_cast<bvChannelData *>(child));
    m_newChannels.clear();
    for (bvChannelData *c : m->devListChannels()) {
        if (c->m_devListCheck == Qt::Checked) {
            // A channel is the same one when device ID and channel number both match; names play
            // no part.
            const bool held = std::any_of(existing.cbegin(), existing.cend(), [c](const bvChannelData *e) {
                return e->m_deviceID == c->m_deviceID && e->m_chNo == c->m_chNo;
            });
            if (!held) {
                auto *copy = new bvChannelData(nullptr);
                copy->setTreeItemType(Channel);
                copy->m_deviceID = c->m_deviceID;
                copy->m_chNo = c->m_chNo;
                copy->m_deviceName = c->m_deviceName;
                copy->m_bOnline = c->m_bOnline;
                copy->m_streamType = c->m_streamType;
                copy->m_devListCheck = c->m_devListCheck;
                copy->m_groupID = g->m_id;
                copy->m_groupName = g->itemName();
                // An unknown device counts as having no analog channels, so its channels take the
                // text 1162 form of the name.
                const DeviceIteminfo *d = bvNodeEnv::device(c->m_deviceID);
                const quint32 analog = d ? d->AnalogNum : 0;
                copy->setTreeItemName(QStringLiteral("%1_%2").arg(defaultChannelName(c->m_chNo, analog), c->m_deviceName));
                m_newChannels.append(copy);
            }
        }
        // Every tick is cleared, also for channels the group already held, so the next run starts
        // from a fresh choice.
        m->setData(m->getModelIndex(c), 0, PlaybackCheckRole);
    }
    // Without new channels there is no job to wait for, so the wait signal is not sent either.
    if (m_newChannels.isEmpty())
        return;
    // The rows and their rights go in one job: no channel is stored without its rights.
    bvAddChannelJob::addChannelsWithRights(m_newChannels, receiver);
    emit StartWaitForDialg();
}
