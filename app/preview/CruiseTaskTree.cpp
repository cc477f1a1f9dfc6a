/*
 * Lets tree nodes be dragged out and offers a stream menu on groups. A left press stores its
 * position, and a later move far enough from it starts a drag carrying the node's kind and ID,
 * which BvViewScreen looks up again in the tree model. Both the drag and the menu turn a view
 * index into a source index before asking for the node.
 */
#include "preview/CruiseTaskTree.h"

#include "base/MimeData.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvTreeKinds.h"
#include "preview/PreviewTree.h"
#include "widgets/menus/BvWidgetAction.h"
#include "videowindow/GroupTreeDrag.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

CruiseTaskTree::CruiseTaskTree(QWidget *parent) : QTreeView(parent)
{
    header()->hide();
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_menu = new bvPopMenuWidget(this);
    m_group = new QActionGroup(this);
    auto entry = [this](int text) {
        auto *a = new BvWidgetAction(m_menu);
        a->setText(LoadStringFromID(text));
        a->setActionSize(QSize(240, 35));
        m_group->addAction(a);
        m_menu->addAction(a);
        return a;
    };
    m_pMainAll = entry(234);
    m_pSubAll = entry(235);
}

// bvTreeModel reads nodes from its own indexes, so an index of the filtered view has to be mapped
// back first. Without a proxy the view index is already the model's.
QModelIndex CruiseTaskTree::sourceIndex(const QModelIndex &viewIndex) const
{
    return m_proxy ? m_proxy->mapToSource(viewIndex) : viewIndex;
}

void CruiseTaskTree::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
}

void CruiseTaskTree::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    // The distance is the sum of both axes: with a limit of 10, a move by 6 and 3 does nothing,
    // while 6 and 4 starts the drag.
    if (!(event->buttons() & Qt::LeftButton)
        || (event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Uses the press position, since the cursor may have reached a neighbouring row by now.
    const QModelIndex src = sourceIndex(indexAt(m_pressPos));
    bvItemData *node = src.isValid() ? bvTreeModel::objectPointFromIndex(src) : nullptr;
    if (!node)
        return;
    GroupTreeDrag payload;
    // Kind and ID are copied rather than a node pointer, so the payload stays usable if the node
    // goes away during the drag.
    payload.kind = node->m_treeItemType;
    payload.id = node->m_id;
    auto *drag = new QDrag(this);
    drag->setMimeData(new MimeData<GroupTreeDrag>(payload, QLatin1String(GroupTreeDrag::kFormat)));
    QString picture;
    if (node->m_treeItemType == bvTreeKind::Channel)
        picture = QStringLiteral("model/ch_online");
    else if (node->m_treeItemType == bvTreeKind::Group)
        picture = QStringLiteral("model/grp_online");
    if (!picture.isEmpty()) {
        const QPixmap pic(ResFun::GetPngResUrlByName(picture, true));
        // A missing picture does not stop the drag; it just runs without one.
        if (!pic.isNull())
            drag->setPixmap(pic.scaledToWidth(30));
    }
    drag->exec(Qt::MoveAction);
    // exec blocks until the drop and swallows the button release, so the view would otherwise
    // remain in its dragging or selecting state.
    setState(QAbstractItemView::NoState);
}

void CruiseTaskTree::streamEntryStates(const QList<bvChannelData *> &channels, bool *mainOn, bool *subOn)
{
    // The live page's tree enables its stream-for-all entries by the same counts.
    PreviewTree::streamEntryStates(channels, mainOn, subOn);
}

void CruiseTaskTree::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex src = sourceIndex(indexAt(event->pos()));
    bvItemData *node = src.isValid() ? bvTreeModel::objectPointFromIndex(src) : nullptr;
    // The cast gives null for no node as well as for other node types, so one test covers both.
    // Groups with m_offline at 1 get no menu.
    auto *group = qobject_cast<bvGroupData *>(node);
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!group || group->m_treeItemType != bvTreeKind::Group || group->m_offline == 1 || !model)
        return;
    bool mainOn = true, subOn = true;
    streamEntryStates(model->getAllChannel(group, bvTreeModel::OwnChannels), &mainOn, &subOn);
    m_pMainAll->setEnabled(mainOn);
    m_pSubAll->setEnabled(subOn);
    m_menu->popup(event->globalPos());
}
