// The filter proxy and the tree views, headless with synthetic events.
#include "TreeFixture.h"
#include "base/XmlLanguage.h"

#include "tree/BvTreeView.h"
#include "tree/TreeViewLineDelegate.h"
#include "tree/bvDevTreeView.h"
#include "tree/bvTreeModelProxy.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "tree/bvGroupNameDialog.h"
#include "base/XmlLanguage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace bvTreeKind;

namespace {

// Checks how a tree of groups and channels is filtered, sorted, painted, dragged and edited
// through bvTreeModelProxy and the views on top of it. ProxyTest fills the model and lays a
// live-view proxy over it; GroupViewTest adds a second proxy and a TestDevTreeView over the same
// model. Tests fetch nodes by id with grp() and ch(), and an index must go through the proxy of
// the view under test before visualRect() can place it. A new search needs two steps, the
// expression and then update(), because groups are kept from a cache that update() refreshes.
class ProxyTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        buildStandard();
        proxy = std::make_unique<bvTreeModelProxy>(true);
        proxy->setRexType(REXTYPE_PREVIEW);
        proxy->setSourceModel(model.get());
    }
    // Both calls are needed: the expression alone decides about a row's own name, while the groups
    // kept for a matching channel come from what update() collected.
    void search(const QString &text)
    {
        proxy->setRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::FixedString));
        proxy->update();
    }
    // Visible names below a node of the model, through the proxy.
    QStringList shown(bvItemData *node) const
    {
        QStringList out;
        // A node the filter hides maps to an invalid index, and Qt takes that as the root. The
        // result is then the list of top-level names, not an empty list, so an empty result means
        // "visible, but without visible children".
        const QModelIndex p = proxy->mapFromSource(idx(node));
        for (int r = 0; r < proxy->rowCount(p); ++r)
            out << proxy->index(r, 0, p).data().toString();
        return out;
    }
    // The whole tree through the proxy, expanded and shown, drags as given.
    void showWhole(BvTreeView &view, bool deviceDrag, bool channelDrag)
    {
        // The view is given the proxy twice, once under its own type for the view's use and once
        // as the ordinary Qt model.
        view.setProxyModel(proxy.get());
        view.setModel(proxy.get());
        search("");
        // Rows get a visual rectangle only when their parents are expanded, and the drag tests
        // press at the centre of such rectangles; so the expansion follows the search and comes
        // before any event is sent.
        view.expandAll();
        view.resize(300, 600);
        view.setDeviceDragEnabled(deviceDrag);
        view.setChannelDragEnabled(channelDrag);
        view.show();
    }
    std::unique_ptr<bvTreeModelProxy> proxy;
};

TEST_F(ProxyTest, CacheKeepsGroupsOfMatchingNodes)
{
    search("b2");
    EXPECT_EQ(shown(grp(1)), (QStringList{"dvr-a", "dvr-b"}));  // live view: groups always match
    EXPECT_EQ(shown(grp(20)), (QStringList{"b2"}));
    // The group itself stays visible in the live view, so this empty list really says that none of
    // its channels matches.
    EXPECT_TRUE(shown(grp(10)).isEmpty());
    // With this type a group has to earn its place: by its own name or by a channel below it.
    proxy->setRexType(REXTYPE_NORMAL);
    search("b2");
    EXPECT_EQ(shown(grp(1)), (QStringList{"dvr-b"}));  // kept for its channel
    search("dvr-a");
    EXPECT_EQ(shown(grp(1)), (QStringList{"dvr-a"}));  // own name, no channel matches
    EXPECT_TRUE(shown(grp(10)).isEmpty());
    // A channel added after update(): shown by its own match; its group only as cached.
    auto *c = new bvChannelData;
    // The new channel sits in dvr-b (group 20) but carries the text "dvr-a", so a search for
    // "dvr-a" must bring in a group whose own name does not match.
    c->m_id = 1010;
    c->m_groupID = 20;
    c->m_deviceID = 200;
    c->setTreeItemName("dvr-a lookalike");
    model->addChannel(c, false);
    // Two outcomes are accepted because group 20 may still be hidden by the old cache; shown()
    // then lists the root's rows, and the second half of the condition decides.
    EXPECT_TRUE(shown(grp(20)).isEmpty() || shown(grp(1)).contains("dvr-b") == false);
    search("dvr-a");
    // The repeated search runs update() again, and now dvr-b is kept for its new channel.
    EXPECT_EQ(shown(grp(1)), (QStringList{"dvr-a", "dvr-b"}));
    expectConsistent();
}

TEST_F(ProxyTest, GroupPageSortsAscendingAndHidesTheToolTip)
{
    bvTreeModelProxy devPage(false);
    devPage.setRexType(REXTYPE_DEVGROUP);
    devPage.setSourceModel(model.get());
    for (const char *name : {"b", "A", "a", "10", "9"}) {
        auto *g = new bvGroupData;
        // The first character makes the ids distinct: "b" gives 598, "A" 565, "a" 597, "10" 549
        // and "9" 557. A further name starting with one of these characters would collide.
        g->m_id = 500 + quint64(name[0]);
        g->m_parentID = 1;
        g->setTreeItemName(name);
        model->addGroup(g, false);
    }
    devPage.update();
    // Descending is asked for on purpose: the expected list below is ascending all the same, so
    // the order argument has no effect on this page.
    devPage.sort(0, Qt::DescendingOrder);
    const QModelIndex root = devPage.mapFromSource(idx(grp(1)));
    QStringList order;
    for (int r = 0; r < devPage.rowCount(root); ++r)
        order << devPage.index(r, 0, root).data().toString();
    // Names compare as text, not as numbers, which is why "10" comes before "9". The two device
    // groups of the standard tree sort in among the new ones.
    EXPECT_EQ(order, (QStringList{"10", "9", "A", "a", "b", "dvr-a", "dvr-b"}));
    const QModelIndex g10 = devPage.mapFromSource(idx(grp(10)));
    EXPECT_EQ(devPage.data(g10, Qt::ToolTipRole).toString(), QString());
    // The model does have a tool tip for this group, so the empty one above is the proxy's doing.
    EXPECT_FALSE(model->data(idx(grp(10)), Qt::ToolTipRole).toString().isEmpty());
    expectConsistent();
}

// A proxy that tells how many of its indexes the views keep.
class CountingProxy : public bvTreeModelProxy
{
public:
    using bvTreeModelProxy::bvTreeModelProxy;
    // persistentIndexList() is protected in QAbstractItemModel, so counting needs a subclass.
    int keptIndexes() const { return persistentIndexList().size(); }
};

TEST_F(ProxyTest, ExpandedViewKeepsNoChannelRowsAndShowsTheMatchAfterASearch)
{
    // QTreeView does not record a row with this flag as expanded, so expandAll() leaves no
    // persistent index behind for a channel.
    EXPECT_TRUE(model->flags(idx(ch(1000))) & Qt::ItemNeverHasChildren);
    EXPECT_FALSE(model->flags(idx(grp(30))) & Qt::ItemNeverHasChildren) << "an empty group can still take children";
    // Declared before the view, so that it is destroyed after the view that uses it.
    CountingProxy live(true);
    live.setRexType(REXTYPE_PREVIEW);
    live.setSourceModel(model.get());
    live.update();
    BvTreeView view;
    view.setProxyModel(&live);
    view.setModel(&live);
    view.resize(300, 600);
    view.show();
    view.expandAll();
    // Each kept index is remapped on every refilter: the groups only (5 here), not the 9 channels.
    EXPECT_LE(live.keptIndexes(), 5);

    live.setRegExp(QRegExp("b2", Qt::CaseInsensitive, QRegExp::FixedString));
    live.update();
    // Lets the view finish what it postponed during the refilter before its expansion and layout
    // are examined.
    QCoreApplication::processEvents();
    const QModelIndex group = live.mapFromSource(idx(grp(20)));
    const QModelIndex match = live.mapFromSource(idx(ch(2002)));
    ASSERT_TRUE(match.isValid());
    EXPECT_TRUE(view.isExpanded(group));
    EXPECT_TRUE(view.visualRect(match).isValid());
    EXPECT_FALSE(live.mapFromSource(idx(ch(2001))).isValid());
    expectConsistent();
}

// ---- channel tree view -------------------------------------------------------------------

class CapturingTreeView : public BvTreeView
{
public:
    QByteArray payload;
    int drags = 0;

protected:
    // Takes the place of the blocking drag loop. The payload is copied out first, and since no
    // exec() runs here, the drag object has to be disposed of by this override.
    void runDrag(QDrag *drag) override
    {
        ++drags;
        payload = drag->mimeData()->data(dragFormat());
        drag->deleteLater();
    }
};

TEST_F(ProxyTest, ChannelDragCarriesKindAndId)
{
    CapturingTreeView view;
    showWhole(view, false, true);
    // Presses on the row's centre and moves 30 pixels with the left button held, well beyond Qt's
    // default start distance of 10, so a row that may be dragged starts a drag. The release ends
    // the gesture, so the next call starts without a button down.
    auto dragFrom = [&](bvItemData *node) {
        const QRect r = view.visualRect(proxy->mapFromSource(idx(node)));
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, r.center());
        QMouseEvent move(QEvent::MouseMove, r.center() + QPoint(30, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, r.center() + QPoint(30, 0));
    };
    dragFrom(grp(10));  // a device row with device drag off
    EXPECT_EQ(view.drags, 0);
    dragFrom(grp(1));  // a top-level row never
    EXPECT_EQ(view.drags, 0);
    dragFrom(ch(1002));
    ASSERT_EQ(view.drags, 1);
    // The payload is 12 bytes, big-endian: a 4-byte kind and an 8-byte id. Here the kind is 3 for
    // a channel, and 0x3ea is 1002.
    const QByteArray expected = QByteArray::fromHex("00000003" "00000000000003ea");
    EXPECT_EQ(view.payload, expected);
    view.setDeviceDragEnabled(true);
    dragFrom(grp(20));
    // Kind 2 stands for a group row, and 0x14 is its id 20. The same view now allows it because
    // device drag was switched on in between.
    EXPECT_EQ(view.payload, QByteArray::fromHex("00000002" "0000000000000014"));

    QMimeData mime;
    mime.setData(BvTreeView::dragFormat(), expected);
    qint32 kind = 0;
    quint64 id = 0;
    EXPECT_FALSE(BvTreeView::readDragPayload(&mime, nullptr, &kind, &id));  // not from this process
    EXPECT_TRUE(BvTreeView::readDragPayload(&mime, &view, &kind, &id));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(id, 1002u);
    // One byte more makes 13, and the reader accepts the exact length only, even from a source in
    // this process.
    mime.setData(BvTreeView::dragFormat(), expected + "x");
    EXPECT_FALSE(BvTreeView::readDragPayload(&mime, &view, &kind, &id));
}

// A real drag start (press and move on the viewport, the view's own exec()): the drag carries
// the theme's channel picture, enlarged to width 20 for a device and 16 x 16 for a channel.
TEST_F(ProxyTest, DragPictureOfADeviceAndOfAChannel)
{
    BvTreeView view;
    showWhole(view, true, true);
    const struct {
        const char *what;
        bvItemData *node;
        QByteArray payload;
        QSize picture;
    } cases[] = {
        {"device", grp(20), QByteArray::fromHex("00000002" "0000000000000014"), QSize(20, 20)},
        {"channel", ch(1002), QByteArray::fromHex("00000003" "00000000000003ea"), QSize(16, 16)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the drag of the previous case, which still hangs below the view as a child;
        // otherwise the search for children would find two.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(view.findChildren<QDrag *>().isEmpty());
        const QRect r = view.visualRect(proxy->mapFromSource(idx(c.node)));
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, r.center());
        QMouseEvent move(QEvent::MouseMove, r.center() + QPoint(30, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        // The ended drag lives until the event loop deletes it.
        const QList<QDrag *> drags = view.findChildren<QDrag *>();
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, r.center() + QPoint(30, 0));
        // The list was taken before the release, and its pointers stay usable because no event
        // loop gets to delete the drag within this case.
        ASSERT_EQ(drags.size(), 1);
        EXPECT_EQ(drags.first()->mimeData()->data(BvTreeView::dragFormat()), c.payload);
        EXPECT_EQ(drags.first()->pixmap().size(), c.picture);
        // The picture itself, not an empty one of that size.
        const QImage shown = drags.first()->pixmap().toImage();
        int opaque = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                opaque += qAlpha(shown.pixel(x, y)) > 0;
        // More than a quarter of the pixels must be visible: over 100 of the 400 for a device,
        // over 64 of the 256 for a channel.
        EXPECT_GT(opaque, shown.width() * shown.height() / 4);
    }
}

// ---- group tree view ---------------------------------------------------------------------

class GroupViewTest : public ProxyTest
{
protected:
    void SetUp() override
    {
        ProxyTest::SetUp();
        view = std::make_unique<TestDevTreeView>();
        groupProxy = std::make_unique<bvTreeModelProxy>(false);
        groupProxy->setRexType(REXTYPE_CUSTOM_GROUPTREE);
        groupProxy->setSourceModel(model.get());
        customEdition = true;
        groupProxy->update();
        view->setProxyModel(groupProxy.get());
        view->setModel(groupProxy.get());
        // Qt does not take ownership of a delegate, so the view is made its parent and deletes it.
        view->setItemDelegate(new TreeViewLineDelegate(false, view.get()));
        view->expandAll();
        view->resize(300, 600);
        view->setAcceptDrops(true);
        view->show();
        view->m_bShowMenu = true;
    }
    void TearDown() override
    {
        // The runner is shared by all views, and tests install lambdas that refer to their local
        // variables. Left in place, it would point to dead variables in the next test.
        bvDevTreeView::setModalRunner(nullptr);
        // The view goes before the proxy it shows, and both go before the base fixture takes down
        // its part.
        view.reset();
        groupProxy.reset();
        ProxyTest::TearDown();
    }
    // Maps through groupProxy, not through the inherited proxy. The menu and trigger methods take
    // such view indexes, while moveAllowed() and dropLineIndex() work with the model's own.
    QModelIndex vidx(bvItemData *n) const { return groupProxy->mapFromSource(idx(n)); }
    std::unique_ptr<TestDevTreeView> view;
    std::unique_ptr<bvTreeModelProxy> groupProxy;
};

TEST_F(GroupViewTest, MoveRules)
{
    auto *holder = new bvGroupData;
    // Builds holder (34) with a sub-group "Dvr-b" (32), and beside it a group "empty" (33) with
    // nothing in it. This gives the table a parent of groups, a case variant of dvr-b and a free
    // target.
    holder->m_id = 34;
    holder->m_parentID = 1;
    holder->setTreeItemName("holder");
    model->addGroup(holder, false);
    auto *sub2 = new bvGroupData;
    sub2->m_id = 32;
    sub2->m_parentID = 34;
    sub2->setTreeItemName("Dvr-b");
    model->addGroup(sub2, false);
    auto *empty = new bvGroupData;
    empty->m_id = 33;
    empty->m_parentID = 1;
    empty->setTreeItemName("empty");
    model->addGroup(empty, false);
    const struct
    {
        const char *what;
        bvItemData *target, *source;
        bool allowed;
    } rows[] = {
        {"group onto itself", grp(20), grp(20), false},
        {"group into its own sub-group", grp(32), grp(34), false},
        {"group onto a group holding channels", grp(10), grp(33), false},
        {"channel onto a group holding sub-groups", grp(34), ch(1000), false},
        {"channel onto a channel of another group", ch(2001), ch(1000), true},
        {"group onto a channel", ch(2001), grp(33), false},
        {"same name differing in case is allowed", grp(34), grp(20), true},
        {"group onto an empty group", grp(33), grp(30), true},
    };
    // The target is the first argument and the dragged node the second, as in the table.
    for (const auto &r : rows)
        EXPECT_EQ(view->moveAllowed(idx(r.target), idx(r.source)), r.allowed) << r.what;
    // Added only after the loop: with an exact "dvr-b" already under holder, the row that allows a
    // name differing in case would be refused as well.
    auto *sub = new bvGroupData;
    sub->m_id = 31;
    sub->m_parentID = 34;
    sub->setTreeItemName("dvr-b");
    model->addGroup(sub, false);
    EXPECT_FALSE(view->moveAllowed(idx(grp(34)), idx(grp(20))));  // same name exactly
    expectConsistent();
}

TEST_F(GroupViewTest, DropsFromOutsideAreRefused)
{
    QSignalSpy req(view.get(), &bvDevTreeView::dragInModReq);
    const QPoint at = view->visualRect(vidx(grp(30))).center();
    QMimeData mime;
    QByteArray id(8, '\0');
    // The table's payload is just the channel id as 8 big-endian bytes, without the kind that the
    // channel tree's own format puts in front.
    qToBigEndian<quint64>(1000, reinterpret_cast<uchar *>(id.data()));
    mime.setData("table-item-drag", id);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    view->dragMoveEvent(&move);
    // A refused move must not leave a drop line behind, since the line promises that a drop would
    // work.
    EXPECT_FALSE(model->dropLineIndex().isValid());
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    view->dropEvent(&drop);
    EXPECT_EQ(req.count(), 0);

    // The same payload from a table of this process marks the line and asks for the move.
    view->source = view.get();
    QDragMoveEvent move2(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    view->dragMoveEvent(&move2);
    // The model holds the mark, as one of its own indexes, and the row is painted from it.
    EXPECT_EQ(model->dropLineIndex(), idx(grp(30)));
    QImage img(300, 600, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The painter lives in a block of its own, so that it has finished with the image before
        // the pixels are read.
        QPainter p(&img);
        view->viewport()->render(&p);
    }
    const QRect r = view->visualRect(vidx(grp(30)));
    int black = 0;
    // QRect::bottom() is the last pixel row inside the rectangle, so one row either side of it is
    // scanned too. The text of a row could not fill half its width with black there, but a line
    // does.
    for (int x = r.left(); x < r.right(); ++x)
        for (int y = r.bottom() - 1; y <= r.bottom() + 1; ++y)
            black += img.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
    EXPECT_GT(black, r.width() / 2) << "drop line drawn at the row's bottom edge";
    QDropEvent drop2(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    view->dropEvent(&drop2);
    ASSERT_EQ(req.count(), 1);
    // The id 1000 from the payload has been resolved to the model's index of that channel before
    // the signal goes out.
    EXPECT_EQ(req.first().at(0).toModelIndex(), idx(ch(1000)));
    EXPECT_FALSE(model->dropLineIndex().isValid());
}

// The menu as the user gets it: a right click on a row pops up New, Modify and Delete enabled by
// the row's kind, and its Modify runs on the clicked row.
TEST_F(GroupViewTest, RightClickPopsUpTheMenuOfTheRowsKind)
{
    // The event goes to the viewport, as a real click does. Control returns while the menu is
    // open, so it can be picked up as the active popup; without a menu the result is null.
    const auto rightClick = [this](const QPoint &at) -> QMenu * {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &ev);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    };
    // Five pixels above the lower edge; the check that follows guards against a standard tree
    // grown so tall that a row reaches this point.
    const QPoint below(10, view->viewport()->height() - 5);
    ASSERT_FALSE(view->indexAt(below).isValid()) << "empty space below the rows";
    const struct
    {
        const char *row;
        QPoint at;
        bool shown, newOn, modifyOn, deleteOn;
    } cases[] = {
        {"custom root", view->visualRect(vidx(grp(2))).center(), true, true, false, false},
        {"custom group", view->visualRect(vidx(grp(30))).center(), true, true, true, true},
        {"channel copy", view->visualRect(vidx(ch(3000))).center(), true, false, true, true},
        {"empty space", below, true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        QMenu *menu = rightClick(c.at);
        // A missing menu must end the test here, as the following lines dereference it.
        ASSERT_EQ(menu != nullptr, c.shown);
        const QList<QAction *> actions = menu->actions();
        ASSERT_EQ(actions.size(), 3);
        EXPECT_EQ(actions[0]->text(), LoadStringFromID(1370));
        EXPECT_EQ(actions[1]->text(), LoadStringFromID(1371));
        EXPECT_EQ(actions[2]->text(), LoadStringFromID(54));
        EXPECT_EQ(actions[0]->isEnabled(), c.newOn);
        EXPECT_EQ(actions[1]->isEnabled(), c.modifyOn);
        EXPECT_EQ(actions[2]->isEnabled(), c.deleteOn);
        // An open menu would remain the active popup and could be mistaken for the menu of the
        // next case.
        menu->close();
    }
    // Modify from the channel row's menu asks for that channel's name, whatever row is current.
    view->setCurrentIndex(vidx(grp(30)));
    QString asked;
    // Stands in for running the dialog: it only reads the field as prefilled, and returns 0
    // instead of the 1 that the create and rename test uses to confirm.
    bvDevTreeView::setModalRunner([&asked](Dialog_Base *dlg) {
        if (auto *edit = dlg->findChild<QLineEdit *>())
            asked = edit->text();
        return 0;
    });
    QMenu *menu = rightClick(view->visualRect(vidx(ch(3000))).center());
    ASSERT_NE(menu, nullptr);
    menu->actions()[1]->trigger();
    menu->close();
    EXPECT_EQ(asked, ch(3000)->itemName());
}

TEST_F(GroupViewTest, MenuOffersByNodeKind)
{
    // menuFor() answers two questions: its result says whether a menu appears at all, and the
    // three flags say whether New, Modify and Delete are enabled in it.
    bool n = false, m = false, d = false;
    ASSERT_TRUE(view->menuFor(vidx(grp(2)), &n, &m, &d));
    EXPECT_TRUE(n && !m && !d);
    ASSERT_TRUE(view->menuFor(vidx(ch(3000)), &n, &m, &d));
    EXPECT_TRUE(!n && m && d);
    // An invalid index is a click on empty space, which offers the same as the custom root: New
    // only.
    ASSERT_TRUE(view->menuFor(QModelIndex(), &n, &m, &d));
    EXPECT_TRUE(n && !m && !d);
    // The root of the devices gets no menu, as its groups come from devices and not from the user.
    EXPECT_FALSE(view->menuFor(vidx(grp(1)), &n, &m, &d));
    view->setCurrentIndex(QModelIndex());
    // Called without an index, the action falls back on the current row; there is none here, so it
    // ends in a message.
    view->OnTriggeredNewGroup();
    EXPECT_EQ(toasts.last(), 1879);
    // The menu goes by the kind of row and does offer New on this group; what the group contains
    // is checked only when the action runs.
    view->OnTriggeredNewGroup(vidx(grp(30)));  // holds a channel
    EXPECT_EQ(toasts.last(), 1954);
    view->OnTriggeredNewGroup(vidx(ch(3000)));
    EXPECT_EQ(toasts.last(), 1956);
    view->OnTriggeredModify(vidx(grp(2)));
    EXPECT_EQ(toasts.last(), 1955);
}

TEST_F(GroupViewTest, NameDialogRefusesEmptyAndExistingNames)
{
    // QSignalSpy can record an argument only if its type is known to the meta-object system, so
    // this comes before the spy.
    qRegisterMetaType<ResultType>("ResultType");
    bvGroupNameDialog dlg({"mine", "Other"});
    QSignalSpy done(&dlg, &Widget_DialogBase::doneRequest);
    dlg.setGroupName("", "OK");
    dlg.onOk();
    EXPECT_EQ(dlg.lastRefusal(), 621);
    dlg.setGroupName("mine", "OK");
    dlg.onOk();
    EXPECT_EQ(dlg.lastRefusal(), 622);
    EXPECT_EQ(done.count(), 0);
    // Names are compared with regard to case, so "MINE" is free although "mine" is taken, and the
    // dialog finishes with result 1.
    dlg.setGroupName("MINE", "OK");
    dlg.onOk();
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.first().first().toInt(), 1);
    dlg.setGroupName("   ", "OK");  // blanks are a name: not trimmed
    dlg.onOk();
    // An accepted name resets the refusal to 0, so the 622 from before does not linger.
    EXPECT_EQ(dlg.lastRefusal(), 0);
    EXPECT_EQ(done.count(), 2);
    // Without existing names the same "mine" passes: the refusal above came from the list handed
    // to the constructor.
    bvGroupNameDialog free({});
    free.setGroupName("mine", "OK");
    free.onOk();
    EXPECT_EQ(free.lastRefusal(), 0);
}

// What the user sees before the caller names the button: the add text, the styled table
// buttons and the common 35-pixel field with its margins.
TEST_F(GroupViewTest, NameDialogLooksLikeTheOtherDialogs)
{
    bvGroupNameDialog dlg({});
    EXPECT_EQ(dlg.okButton()->text(), LoadStringFromID(767));
    for (QPushButton *b : dlg.findChildren<QPushButton *>()) {
        EXPECT_EQ(b->objectName(), QStringLiteral("tablebtn"));
        EXPECT_GE(b->minimumHeight(), 35);
    }
    // Also makes sure that the loop above really had buttons to look at.
    EXPECT_EQ(dlg.findChildren<QPushButton *>().size(), 2);
    EXPECT_EQ(dlg.nameEdit()->height(), 35);
    EXPECT_EQ(dlg.nameEdit()->textMargins(), QMargins(10, 10, 10, 5));
}

// The modal runs are taken over: the dialog is answered as a user would.
TEST_F(GroupViewTest, NewModifyDeleteWithoutADatabaseChangeNothing)
{
    int runs = 0;
    bvDevTreeView::setModalRunner([&](Dialog_Base *dlg) {
        ++runs;
        // Only the name dialog has this main widget; for any other dialog the cast gives null and
        // the runner merely confirms.
        if (auto *names = qobject_cast<bvGroupNameDialog *>(dlg->getMainWidget()))
            names->setGroupName("fresh", "OK");
        return 1;
    });
    view->OnTriggeredNewGroup(vidx(grp(2)));
    EXPECT_EQ(runs, 1);
    // The dialog was confirmed with "fresh", yet the group appears in the tree only after a
    // successful insert, so "mine" is still alone.
    EXPECT_EQ(childNames(grp(2)), (QStringList{"mine"}));  // the insert failed: nothing shown
    view->OnTriggeredModify(vidx(grp(30)));
    EXPECT_EQ(grp(30)->itemName(), QString("mine"));  // the write failed: the old name is back
    // Replaces the confirming runner: the deletion now stops at its question, before anything is
    // written.
    bvDevTreeView::setModalRunner([&](Dialog_Base *) { return -1; });  // cancel
    view->OnTriggeredDelete(vidx(grp(30)));
    EXPECT_NE(grp(30), nullptr);
    expectConsistent();
}

}  // namespace
