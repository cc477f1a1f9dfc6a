/*
 * Fills a stored tree with devices, channels and custom groups, lays the live page's view over it,
 * and plays clicks and drags on rows found by node. SetUp stops at the model; makeTree adds proxy
 * and view later, so a test can first change the edition or login type. The click and drag helpers
 * go from node through the proxy to a row rectangle, so they need makeTree and a visible row.
 * Drags are recorded, not run.
 */
#include "LiveTreeFixture.h"
#include "common/NodeTestServices.h"

#include "base/MimeData.h"
#include "comm/BvDevParamWrap.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "preview/BvPreviewModelDelege.h"
#include "videowindow/GroupTreeDrag.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QSignalSpy>
#include <QTest>

#include "widgets/menus/bvPopMenuWidget.h"

void LiveTreeView::runDrag(QDrag *drag)
{
    ++drags;
    const auto *ours = MimeData<GroupTreeDrag>::of(drag->mimeData(), QLatin1String(GroupTreeDrag::kFormat));
    dragOurs = ours != nullptr;
    // A foreign payload clears dragOurs but leaves dragKind and dragId from an earlier drag, so
    // check dragOurs first.
    if (ours) {
        dragKind = ours->value().kind;
        dragId = ours->value().id;
    }
    // Deleted later because the caller may still be using the drag.
    drag->deleteLater();
}

void LiveTreeTest::SetUp()
{
    TreeDbTest::SetUp();
    BvSession::loginType = 0;
    customEdition = true;  // custom groups show on the live page
    bvtest::nodeServices().editionFlagFn = [this](int flag) { return garrow && flag == 65; };
    bvTreeServices::setTreeModel(model.get());
    ga = insertGroup(QStringLiteral("dvr-a"), 1);
    gb = insertGroup(QStringLiteral("dvr-b"), 1);
    gc = insertGroup(QStringLiteral("dvr-empty"), 1);
    mine = insertGroup(QStringLiteral("mine"), 2, 2);
    // outer comes before the three groups below, which take its id as their parent.
    outer = insertGroup(QStringLiteral("outer"), 2, 2);
    inner = insertGroup(QStringLiteral("inner"), outer, 2);
    twin = insertGroup(QStringLiteral("twin"), outer, 2);
    // Repeats the name of a top-level group, so a name alone does not identify a group here.
    innerMine = insertGroup(QStringLiteral("mine"), outer, 2);
    for (int n = 0; n < 4; ++n)
        a[n] = insertChannel(QStringLiteral("a%1").arg(n), ga, 100, quint64(n));
    b0 = insertChannel(QStringLiteral("b0"), gb, 200, 0);
    // A copy shares device id and channel number with its original; the group differs.
    a0copy = insertChannel(QStringLiteral("a0-copy"), mine, 100, 0);
    b0copy = insertChannel(QStringLiteral("b0-copy"), mine, 200, 0);
    devA = addDevice(100, ga, QStringLiteral("dvr-a"), 3, 4);
    devB = addDevice(200, gb, QStringLiteral("dvr-b"), 3, 1);
    devC = addDevice(300, gc, QStringLiteral("dvr-empty"), 3, 0);
    buildFromDatabase();
    // Online devices with online channels, as after their logins.
    for (quint64 g : {ga, gb, gc})
        grp(g)->m_offline = 0;
    for (bvChannelData *c : model->getAllChannel(bvTreeModel::AllChannels))
        c->m_bOnline = true;
}

void LiveTreeTest::TearDown()
{
    // The view goes before its proxy, and both before the model.
    tree.reset();
    proxy.reset();
    bvTreeServices::setTreeModel(nullptr);
    BvSession::loginType = 0;
    TreeDbTest::TearDown();
}

void LiveTreeTest::makeTree()
{
    // On a second call the old view has to go first, because the next line destroys the proxy it
    // shows.
    tree.reset();
    proxy = std::make_unique<bvTreeModelProxy>(true);
    proxy->setRexType(bvTreeKind::REXTYPE_PREVIEW);
    proxy->setSourceModel(model.get());
    proxy->setDynamicSortFilter(true);
    proxy->update();
    tree = std::make_unique<LiveTreeView>();
    tree->setModel(proxy.get());
    tree->setProxyModel(proxy.get());
    tree->setItemDelegate(new BvPreviewModelDelege(true));
    tree->setAcceptDrops(true);
    tree->setDragEnabled(true);
    tree->setAttribute(Qt::WA_MouseTracking);
    tree->resize(400, 900);
    // Rows in collapsed groups have no rectangle to click on.
    tree->expandAll();
    tree->show();
    QObject::connect(model.get(), &bvTreeModel::closeEdit, tree.get(), &PreviewTree::closeEditRes);
}

BvDevParamWrap *LiveTreeTest::caps(DeviceIteminfo *d, int channels)
{
    auto *w = new BvDevParamWrap(d);
    w->m_devType = d->DevType;
    for (int i = 0; i < channels; ++i)
        w->m_chnStatus.append(new ChnStatusInfo{});
    d->m_pParamWrap = w;
    return w;
}

QModelIndex LiveTreeTest::viewIndex(bvItemData *node) const { return proxy->mapFromSource(idx(node)); }

// A node that the proxy filters out has an invalid index and an empty rectangle, so its centre is
// no usable point.
QPoint LiveTreeTest::rowCentre(bvItemData *node) const { return tree->visualRect(viewIndex(node)).center(); }

bool LiveTreeTest::rightClick(bvItemData *node)
{
    // Hidden first, so that a visible menu afterwards belongs to this click.
    tree->groupMenu()->hide();
    tree->channelMenu()->hide();
    const QPoint at = rowCentre(node);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &ev);
    return tree->groupMenu()->isVisible() || tree->channelMenu()->isVisible();
}

bool LiveTreeTest::dragInside(bvItemData *dragged, bvItemData *target, QObject *source, const QMimeData *data)
{
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, rowCentre(dragged));
    tree->source = source;
    QMimeData plain;
    const QMimeData *carried = data ? data : &plain;
    const QPoint at = rowCentre(target);
    QSignalSpy asked(tree.get(), &PreviewTree::dragInModReq);
    // Taken before the drop, which may move nodes and change their indexes.
    const QModelIndex draggedBefore = idx(dragged), targetBefore = idx(target);
    QDragMoveEvent move(at, Qt::MoveAction, carried, Qt::LeftButton, Qt::NoModifier);
    tree->dragMoveEvent(&move);
    QDropEvent drop(at, Qt::MoveAction, carried, Qt::LeftButton, Qt::NoModifier);
    tree->dropEvent(&drop);
    EXPECT_FALSE(model->data(idx(target), PictureDragMarkCRole).isValid()) << "the drop line goes at the drop";
    if (asked.count() == 1) {
        EXPECT_EQ(asked.first().at(0).value<QModelIndex>(), draggedBefore);
        EXPECT_EQ(asked.first().at(1).value<QModelIndex>(), targetBefore);
    }
    // Two requests count as a failure, just like none.
    return asked.count() == 1;
}
