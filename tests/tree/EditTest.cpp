// Edits against a real "base" database: start-up from stored rows, drops, adds, renames,
// deletes and the import of a device list.
#include "TreeFixture.h"
#include "database/DatabaseFixture.h"

#include "common/TestSupport.h"
#include "tree/bvTreeModelProxy.h"
#include "widgets/tables/TableItemDrag.h"
#include "widgets/tables/TableView.h"
#include "tree/bvDevTreeView.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>

using namespace bvTreeKind;

namespace {

// The fixture stores two groups below group 1: "site" with channels 0, 1 and 2 of device 7, and
// "other" with channel 0 of device 8. The members hold the IDs the database gave these rows, and
// the same IDs are the keys for grp() and ch().
class DbTreeTest : public TreeDbTest
{
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        site = insertGroup("site", 1);
        other = insertGroup("other", 1);
        c1 = insertChannel("c1", site, 7, 0);
        c2 = insertChannel("c2", site, 7, 1);
        c3 = insertChannel("c3", site, 7, 2);
        o1 = insertChannel("o1", other, 8, 0);
        // The tree is filled from the rows stored at this moment, so the inserts have to come
        // first. A row inserted later needs a node of its own through addGroup(), as the sub-group
        // in DeleteTakesTheSubtreeChildrenFirst does.
        buildFromDatabase();
    }
    QStringList names(quint64 groupId) const { return childNames(grp(groupId)); }
    // Group and channel IDs come from different tables: the caller says which each one is.
    enum Kind { Channel, Group };
    // Calls the model's slot directly, so placement is checked without a view or a drag payload. A
    // group ID may equal a channel ID, so leaving a group's kind at the default would pick a
    // channel with that number, or no node.
    void drop(quint64 source, quint64 target, Kind sourceKind = Channel, Kind targetKind = Channel)
    {
        // The two branches have unrelated pointer types, and the conditional operator needs the
        // cast to reach their common base.
        bvItemData *s = sourceKind == Group ? static_cast<bvItemData *>(grp(source)) : ch(source);
        bvItemData *t = targetKind == Group ? static_cast<bvItemData *>(grp(target)) : ch(target);
        model->dragInModRes(idx(s), idx(t));
    }

    quint64 site = 0, other = 0, c1 = 0, c2 = 0, c3 = 0, o1 = 0;
};

TEST_F(DbTreeTest, StartUpFromTheDatabase)
{
    // Groups come out in name order: "site" was inserted first, yet "other" stands before it.
    EXPECT_EQ(childNames(grp(1)), (QStringList{"other", "site"}));
    EXPECT_EQ(names(site), (QStringList{"c1", "c2", "c3"}));
    ASSERT_NE(model->customRoot(), nullptr);
    expectConsistent();
}

// Follows one drag the whole way: the ID in the table row, the payload, the view's move and drop
// events, the request signal, the model's slot, and last the tree and the stored row.
TEST_F(DbTreeTest, ChannelDraggedFromTheTableLandsInTheGroup)
{
    bvTreeModelProxy groupProxy(false);
    groupProxy.setRexType(REXTYPE_CUSTOM_GROUPTREE);
    groupProxy.setSourceModel(model.get());
    customEdition = true;
    groupProxy.update();
    TestDevTreeView view;
    view.setProxyModel(&groupProxy);
    view.setModel(&groupProxy);
    view.expandAll();
    view.resize(300, 600);
    view.show();
    // The view asks for the move through a signal. This connection carries the request to the
    // model, and without it the drop would leave the tree as it was.
    QObject::connect(&view, &bvDevTreeView::dragInModReq, model.get(), &bvTreeModel::dragInModRes);

    // A channel table of this process: the kit writes the payload from the row's ID role.
    QStandardItemModel rows(1, 2);
    // The ID is put on the cell in column 1, the same cell that is handed to mimeFor() below.
    rows.setData(rows.index(0, 1), QVariant::fromValue<quint64>(c1), TableItemDrag::IdRole);
    TableView table;
    table.setModel(&rows);
    // The events take the payload as a plain pointer and do not own it, so this owner has to
    // outlive both the move and the drop.
    std::unique_ptr<QMimeData> mime(TableItemDrag::mimeFor(rows.index(0, 1)));
    ASSERT_TRUE(mime);
    // The events are built by hand and no drag is running, so the table has to be named as the
    // source here.
    view.source = &table;
    // visualRect() works with the indexes of the view's own model, which is the proxy, so the tree
    // index is mapped first. The row has a rectangle only because its parents were expanded.
    const QPoint at = view.visualRect(groupProxy.mapFromSource(idx(grp(other)))).center();
    QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    view.dragMoveEvent(&move);
    // The move marks the row under the pointer in the model. The drop has to take the mark away
    // again, which the invalid index further down proves.
    ASSERT_EQ(model->dropLineIndex(), idx(grp(other)));
    QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    view.dropEvent(&drop);

    // A channel dropped on a group enters at row 0, so c1 stands before o1. Dropped on a channel
    // it would go behind that channel.
    EXPECT_EQ(names(other), (QStringList{"c1", "o1"}));
    EXPECT_EQ(names(site), (QStringList{"c2", "c3"}));
    EXPECT_EQ(baseScalar(QString("SELECT GroupID FROM TGroupChannel WHERE ID = %1").arg(c1)), QString::number(other));
    EXPECT_FALSE(model->dropLineIndex().isValid());

    // An ID the tree does not know asks for nothing.
    std::unique_ptr<QMimeData> unknown(TableItemDrag::mimeForId(987654));
    // The spy starts after the first drop, so its count covers the unknown ID alone.
    QSignalSpy req(&view, &bvDevTreeView::dragInModReq);
    QDropEvent drop2(at, Qt::MoveAction, unknown.get(), Qt::LeftButton, Qt::NoModifier);
    view.dropEvent(&drop2);
    EXPECT_EQ(req.count(), 0);
    expectConsistent();
}

// A channel dropped on another lands directly behind it, whichever side it came from. In [c1, c2,
// c3], c1 on c3 gives [c2, c3, c1] and c3 on c1 gives [c1, c3, c2]; c2 on c1 is already in place.
TEST_F(DbTreeTest, DropPlacement)
{
    struct Row
    {
        const char *what;
        int source, target;  // 1..3: c1..c3
        QStringList expected;
    };
    const Row rows[] = {
        {"c1 on c3", 1, 3, {"c2", "c3", "c1"}},
        {"c3 on c1", 3, 1, {"c1", "c3", "c2"}},
        {"c2 on c1 changes nothing", 2, 1, {"c1", "c2", "c3"}},
    };
    // Entry 0 is padding, so the numbers 1 to 3 in the rows can be used as indexes directly.
    const quint64 ids[] = {0, c1, c2, c3};
    for (const Row &r : rows) {
        // Back to [c1, c2, c3].
        model->dragInModRes(idx(ch(c1)), idx(grp(site)));
        // The order of the three moves matters, as each relies on the one before: c1 goes to row 0
        // of its group, c2 directly behind c1, c3 directly behind c2. From [c1, c3, c2], for
        // example, it is this move that restores the order.
        model->dragInModRes(idx(ch(c2)), idx(ch(c1)));
        model->dragInModRes(idx(ch(c3)), idx(ch(c2)));
        ASSERT_EQ(names(site), (QStringList{"c1", "c2", "c3"}));
        // Made after the restoring moves, so it counts the signals of the tested drop and not
        // theirs.
        QSignalSpy moved(model.get(), &QAbstractItemModel::rowsMoved);
        drop(ids[r.source], ids[r.target]);
        EXPECT_EQ(names(site), r.expected) << r.what;
        // The right order is not enough when nothing changes: a move signal for a node that stays
        // put would make attached views and proxies do needless work.
        if (r.expected == QStringList{"c1", "c2", "c3"}) {
            EXPECT_EQ(moved.count(), 0) << r.what;
        }
        expectConsistent();
    }
    // Onto its own group: row 0.
    drop(c3, site, Channel, Group);
    EXPECT_EQ(names(site).first(), QString("c3"));
    // Into another group after the target, with the new GroupID written.
    drop(c2, o1);
    EXPECT_EQ(names(other), (QStringList{"o1", "c2"}));
    EXPECT_EQ(baseScalar(QString("SELECT GroupID FROM TGroupChannel WHERE ID = %1").arg(c2)), QString::number(other));
    // A group moved under another group, and never into its own subtree.
    drop(other, site, Group, Group);
    EXPECT_EQ(grp(other)->parentItem(), grp(site));
    EXPECT_EQ(baseScalar(QString("SELECT parentID FROM TGroup WHERE ID = %1").arg(other)), QString::number(site));
    // "other" lies below "site" by now, so this drop would make each group the parent of the
    // other. It is refused, and "site" stays below group 1.
    drop(site, other, Group, Group);
    EXPECT_EQ(grp(site)->parentItem(), grp(1));
    expectConsistent();
}

TEST_F(DbTreeTest, FailedWriteLeavesTheNodeWhereItWas)
{
    // With the databases released, the writes of both drops fail. The node's parent and its own
    // group field must then both keep the old value, or the tree would show a place that was never
    // stored.
    bvDatabaseSetup::releaseAll();
    drop(c1, o1);
    EXPECT_EQ(ch(c1)->parentItem(), grp(site));
    EXPECT_EQ(ch(c1)->m_groupID, site);
    drop(other, site, Group, Group);
    EXPECT_EQ(grp(other)->m_parentID, 1u);
    expectConsistent();
}

TEST_F(DbTreeTest, AddRenameDelete)
{
    QList<QPair<int, int>> log;
    // Each pair is the kind of node and what was done to it; the expected list at the end of the
    // test shows the codes in use.
    model->hooks().operationLog = [&](int kind, int manner, bvItemData *) { log << qMakePair(kind, manner); };
    auto *g = new bvGroupData;
    g->setTreeItemName("new");
    g->m_parentID = site;
    // A group below a group that holds channels still enters at its sorted place (before them).
    ASSERT_TRUE(model->addGroup(g, true));
    // The group was stored with the call, and the node now carries the ID of its new row.
    EXPECT_NE(g->m_id, 0u);
    EXPECT_EQ(names(site).first(), QString("new"));
    auto *c = new bvChannelData;
    c->setTreeItemName("cam");
    c->m_groupID = 999999;  // unknown group: the row is written, the answer is false
    EXPECT_FALSE(model->addChannel(c, true));
    EXPECT_NE(c->m_id, 0u);
    // The refused node did not enter the tree, so it still belongs to the caller. An accepted one,
    // like the group above, is left to the model.
    delete c;

    model->SetPreviewChannelName(ch(c1), "door");
    EXPECT_EQ(baseScalar(QString("SELECT Name FROM TGroupChannel WHERE ID = %1").arg(c1)), QString("door"));

    // Deleting a group takes its subtree out of the maps as well.
    model->delGroup(site);
    EXPECT_EQ(grp(site), nullptr);
    EXPECT_EQ(ch(c1), nullptr);
    EXPECT_EQ(grp(g->m_id), nullptr);
    model->delChannel(o1);
    EXPECT_EQ(ch(o1), nullptr);
    // The node is gone from the lookup at once, but the row may be deleted later, so the database
    // is polled.
    EXPECT_TRUE(bvtest::waitUntil([&]() { return baseScalar(QString("SELECT COUNT(*) FROM TGroupChannel WHERE ID = %1").arg(o1)) == "0"; }));
    // In call order: group added (2, 0), channel renamed (3, 2), group deleted (2, 1), channel
    // deleted (3, 1). The refused channel leaves no entry although its row was written, and
    // delGroup() logs one entry for the whole subtree.
    EXPECT_EQ(log, (QList<QPair<int, int>>{{2, 0}, {3, 2}, {2, 1}, {3, 1}}));
    expectConsistent();
}

TEST_F(DbTreeTest, UpdateChannelsDeletesSurplusChannels)
{
    auto ownChannels = [this](quint64 device) {
        QList<bvChannelData *> out;
        model->getChsForDev(device, out, -1, bvTreeModel::OwnChannels);
        return out;
    };
    // Without this first query the index would be built after the deletion, and the checks below
    // could not show whether it is kept up to date.
    ASSERT_EQ(ownChannels(7), (QList<bvChannelData *>{ch(c1), ch(c2), ch(c3)}));  // the lookups' index is made
    // A count of 2 keeps the channel numbers 0 and 1. c3 has number 2 and is deleted; the returned
    // map has the numbers that remain as its keys.
    const QMap<int, bool> remain = model->updateChannels(7, 2);
    EXPECT_EQ(remain.keys(), (QList<int>{0, 1}));
    EXPECT_EQ(ch(c3), nullptr);
    EXPECT_NE(ch(c2), nullptr);
    // The device lookups follow the deletion and a later addition.
    EXPECT_EQ(ownChannels(7), (QList<bvChannelData *>{ch(c1), ch(c2)}));
    EXPECT_EQ(model->getChByDevIDChn(7, 2), nullptr);
    auto *added = new bvChannelData;
    // The channel is added with false and gets no number from the database, so it has to bring its
    // own ID.
    added->m_id = 9001;
    added->m_groupID = site;
    added->m_deviceID = 7;
    // Number 5 leaves a gap behind 0 and 1: the lookup goes by channel number, not by position in
    // the list.
    added->m_chNo = 5;
    ASSERT_TRUE(model->addChannel(added, false));
    EXPECT_EQ(model->getChByDevIDChn(7, 5), added);
    EXPECT_EQ(ownChannels(7).size(), 3);
    // A count of 0 deletes all channels of the device, so nothing remains in the map.
    EXPECT_TRUE(model->updateChannels(8, 0).isEmpty());
    EXPECT_EQ(ch(o1), nullptr);
    EXPECT_TRUE(ownChannels(8).isEmpty());
    expectConsistent();
}

class ImportTest : public DbTreeTest
{
protected:
    // A file with group 11 below the root and 12 below 11, one device in 12 with two channels.
    // `tag` names the groups, the device and (with `channelTag`) the channels.
    void fill(const QString &password, const QString &tag = "imported", const QString &channelTag = "imp")
    {
        // Fills the containers importDev() starts from. The IDs 11, 12, 5, 40 and 41 link the
        // entries of one file to each other; storing replaces them, so a test must read the new
        // ones from the nodes afterwards.
        auto *g11 = new bvGroupData;
        g11->m_id = 11;
        g11->m_parentID = 1;
        g11->setTreeItemName(tag);
        auto *g12 = new bvGroupData;
        g12->m_id = 12;
        g12->m_parentID = 11;
        g12->setTreeItemName(tag + " dvr");
        model->m_impGroups.insert(11, g11);
        model->m_impGroups.insert(12, g12);
        auto *d = new DeviceIteminfo;
        d->ID = 5;
        d->GroupID = 12;
        d->Name = tag + " dvr";
        d->User = "admin";
        d->Password = password;
        model->m_impDevices.insert(5, d);
        for (int n = 0; n < 2; ++n) {
            auto *c = new bvChannelData;
            c->m_id = 40 + quint64(n);
            // The channels name no device. They are tied to it by the shared group 12, and their
            // stored rows carry the device's new ID.
            c->m_groupID = 12;
            c->m_chNo = quint64(n);
            c->m_sortNo = quint64(n);
            c->setTreeItemName(channelTag + QString::number(n));
            model->m_impChannels.insert(c->m_id, c);
        }
        // The import empties the containers, so these pointers are the way back to the groups once
        // their IDs have changed.
        imported = {g11, g12};
    }
    QList<bvGroupData *> imported;
};

TEST_F(ImportTest, StoresEverythingAndPlacesIt)
{
    QList<QPair<DeviceIteminfo *, bool>> added;
    // The hook receives the device, and from then on the test owns it and deletes it at the end.
    model->hooks().addDevice = [&](DeviceIteminfo *d, bool now) { added << qMakePair(d, now); };
    fill("secret");
    QSignalSpy finished(model.get(), &bvTreeModel::importFinished);
    model->importDev();
    // The result arrives by signal after importDev() has returned. wait() runs the event loop
    // until then, for at most 10 seconds; nothing below holds before that.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.first().first().toBool());
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(added.first().second);  // 30 or fewer log in at once
    // Read after the signal, when the nodes carry their stored IDs instead of 11 and 12. The
    // parent link must have followed: the row of the inner group names the new ID of the outer
    // one.
    const quint64 g11 = imported[0]->m_id, g12 = imported[1]->m_id;
    EXPECT_EQ(grp(g12)->parentItem(), grp(g11));
    EXPECT_EQ(baseScalar(QString("SELECT parentID FROM TGroup WHERE ID = %1").arg(g12)), QString::number(g11));
    EXPECT_EQ(childNames(grp(g12)), (QStringList{"imp0", "imp1"}));
    EXPECT_EQ(baseScalar(QString("SELECT COUNT(*) FROM TGroupChannel WHERE GroupID = %1 AND DeviceID = %2")
                         .arg(g12)
                         .arg(added.first().first->ID)),
              QString("2"));
    EXPECT_TRUE(model->m_impGroups.isEmpty() && model->m_impChannels.isEmpty() && model->m_impDevices.isEmpty());
    delete added.first().first;
    expectConsistent();
}

// A second file imported while the first is still being stored: each is its own batch, stored,
// numbered and placed whole, although both files use the same IDs.
TEST_F(ImportTest, OverlappingImportsAreSeparateBatches)
{
    QList<DeviceIteminfo *> added;
    model->hooks().addDevice = [&](DeviceIteminfo *d, bool) { added << d; };
    QSignalSpy finished(model.get(), &bvTreeModel::importFinished);
    fill("secret", "first", "first");
    // The next fill() overwrites `imported`, so the groups of the first batch are copied out
    // first.
    const QList<bvGroupData *> first = imported;
    model->importDev();
    // These inserts use the keys of the first batch again, so importDev() must have taken that
    // batch out of the containers before it returned.
    fill("secret", "second", "second");
    const QList<bvGroupData *> second = imported;
    model->importDev();
    // Counts the signals instead of calling wait(), which would return after one of the two.
    ASSERT_TRUE(bvtest::waitUntil([&] { return finished.size() >= 2; }, 10000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    ASSERT_EQ(added.size(), 2);
    const char *tags[] = {"first", "second"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(tags[i]);
        const QList<bvGroupData *> &groups = i ? second : first;
        const QString tag = QString::fromLatin1(tags[i]);
        EXPECT_EQ(added[i]->Name, tag + " dvr");
        EXPECT_EQ(added[i]->GroupID, qint64(groups[1]->m_id));
        // Compares pointers: the new ID has to lead to this batch's own node, not to the one from
        // the other file that had the same ID.
        ASSERT_EQ(grp(groups[1]->m_id), groups[1]);
        EXPECT_EQ(grp(groups[1]->m_id)->parentItem(), grp(groups[0]->m_id));
        EXPECT_EQ(childNames(grp(groups[1]->m_id)), (QStringList{tag + "0", tag + "1"}));
        EXPECT_EQ(baseScalar(QString("SELECT COUNT(*) FROM TGroupChannel WHERE GroupID = %1 AND DeviceID = %2")
                             .arg(groups[1]->m_id)
                             .arg(added[i]->ID)),
                  QString("2"));
    }
    // Both devices came with ID 5 and must have been given different ones.
    EXPECT_NE(added[0]->ID, added[1]->ID);
    qDeleteAll(added);
    expectConsistent();
}

TEST_F(ImportTest, FailingDeviceInsertLeavesNothing)
{
    // Groups and channels could be written before the device insert fails. Equal counts before and
    // after show that an import is stored whole or not at all.
    const QString groupsBefore = baseScalar("SELECT COUNT(*) FROM TGroup");
    const QString channelsBefore = baseScalar("SELECT COUNT(*) FROM TGroupChannel");
    fill(QString(40, QChar('x')));  // longer than a stored password may be: the device insert fails
    // Pointers are taken before the import empties the containers. After a failure no node has
    // entered the tree and no device was handed on, so the test frees all of them at the end.
    QList<DeviceIteminfo *> devices = model->m_impDevices.values();
    QList<bvChannelData *> channels = model->m_impChannels.values();
    QSignalSpy finished(model.get(), &bvTreeModel::importFinished);
    model->importDev();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_FALSE(model->lastImportOk());
    EXPECT_EQ(baseScalar("SELECT COUNT(*) FROM TGroup"), groupsBefore);
    EXPECT_EQ(baseScalar("SELECT COUNT(*) FROM TGroupChannel"), channelsBefore);
    EXPECT_EQ(childNames(grp(1)), (QStringList{"other", "site"}));
    qDeleteAll(imported);
    qDeleteAll(devices);
    qDeleteAll(channels);
    expectConsistent();
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CustomGroupTest : public DbTreeTest
{
};

// Stands in for the custom group tab: the exported copies enter the tree with the answer.
class ExportReceiver : public QObject
{
public:
    bool answered = false;

protected:
    // Qt delivers posted events of user types here. The event is just noted; adding the copies to
    // the tree is left to the test.
    void customEvent(QEvent *) override { answered = true; }
};

TEST_F(CustomGroupTest, DeleteTakesTheSubtreeChildrenFirst)
{
    // The tree is already built, so the row alone would not show up. The node is added with the
    // same ID, and false keeps it from being stored a second time.
    const quint64 sub = insertGroup("sub", site);
    auto *g = new bvGroupData;
    g->m_id = sub;
    g->m_parentID = site;
    g->setTreeItemName("sub");
    ASSERT_TRUE(model->addGroup(g, false));
    QList<quint64> deleted;
    model->hooks().operationLog = [&](int, int manner, bvItemData *n) {
        // Notes deletions only, and copies the ID because the node may not exist any more when the
        // list is compared.
        if (manner == 1)
            deleted << n->m_id;
    };
    bvDevTreeView view;
    view.setModel(model.get());
    view.ConfirmdelGroup(grp(site));
    // The sub-group goes first, then the channels in row order, and the group itself last. Each
    // node gets its own entry, unlike delGroup() on the model, which logs the subtree as one.
    EXPECT_EQ(deleted, (QList<quint64>{sub, c1, c2, c3, site}));
    EXPECT_EQ(grp(site), nullptr);
    EXPECT_TRUE(bvtest::waitUntil([&]() { return baseScalar(QString("SELECT COUNT(*) FROM TGroup WHERE ID IN (%1, %2)").arg(site).arg(sub)) == "0"; }));
    expectConsistent();
}

TEST_F(CustomGroupTest, ExportPerDeviceGroupWithoutDuplicates)
{
    const quint64 mine = insertGroup("mine", 2, 2);
    auto *g = new bvGroupData;
    g->m_id = mine;
    g->m_parentID = 2;
    g->m_groupType = 2;
    g->setTreeItemName("mine");
    ASSERT_TRUE(model->addGroup(g, false));
    addDevice(7, site, "site");
    addDevice(8, other, "other");
    bvDevTreeView view;
    view.setModel(model.get());
    // The export goes into the current group of the view, so this has to be set before the call.
    view.setCurrentIndex(idx(grp(mine)));
    ch(c1)->m_customGroupCheck = Qt::Checked;
    ch(o1)->m_customGroupCheck = Qt::Checked;
    ExportReceiver receiver;
    QSignalSpy wait(&view, &bvDevTreeView::StartWaitForDialg);
    ASSERT_TRUE(view.ExportChildChannels(&receiver, true));
    EXPECT_EQ(wait.count(), 1);
    // The ticked channels belong to two devices, so two sub-groups appear, in name order. They are
    // there at once, while the channel copies wait for the answer.
    EXPECT_EQ(childNames(grp(mine)), (QStringList{"other", "site"}));
    ASSERT_TRUE(bvtest::waitUntil([&]() { return receiver.answered; }));
    QList<bvChannelData *> copies = view.exportList();
    ASSERT_EQ(copies.size(), 2);
    // The copies do not enter the tree by themselves: whoever gets the answer fetches the list and
    // adds it. Without this step the second export would find no duplicates.
    EXPECT_TRUE(model->addChannel(copies));
    EXPECT_EQ(ch(c1)->m_customGroupCheck, 0);  // unticked after the export
    // Again: the same channels are there already, nothing is copied.
    ch(c1)->m_customGroupCheck = Qt::Checked;
    ASSERT_TRUE(view.ExportChildChannels(&receiver, true));
    EXPECT_TRUE(view.exportList().isEmpty());
    // The tick is cleared even though nothing was copied.
    EXPECT_EQ(ch(c1)->m_customGroupCheck, 0);
    // Single channels into a group that holds sub-groups: refused.
    ch(c2)->m_customGroupCheck = Qt::Checked;
    EXPECT_FALSE(view.ExportChildChannels(&receiver, false));
    EXPECT_EQ(toasts.last(), 1953);
    // A refused export keeps the tick, in contrast to the two accepted ones above, so the
    // selection is still there for another target.
    EXPECT_EQ(ch(c2)->m_customGroupCheck, Qt::Checked);
    expectConsistent();
}

}  // namespace
