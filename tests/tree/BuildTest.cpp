// The start-up build: shapes from row values and from a database.
#include "TreeFixture.h"

#include "tree/bvTreeBuild.h"

#include "common/TestSupport.h"

#include <QJsonObject>
#include <QSignalSpy>

using namespace bvTreeKind;

namespace {

// Feeds group and channel rows to the tree model and compares the tree that comes out, then adds
// and removes its optional device-list and face parts. Rows pass through copyGroupData(),
// copyChannelData() and initModel(), which only queue their work; it runs in slices from the event
// loop, so a test must wait for the end before it reads the tree. The slicing itself is also
// tested on a bvTreeBuild without a model. Most tests finish with expectConsistent() to check the
// tree as a whole.
TEST_F(TreeTest, RootsOnlyGiveTwoEmptyRoots)
{
    build({group(1, "root", 0), group(2, "customgroup", 0, 2)}, {channel(5, 1, 9, 0, "x"), channel(6, 2, 9, 0, "y")});
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(grp(1)->getTreeItemType(), DeviceRoot);
    EXPECT_EQ(grp(2)->getTreeItemType(), CustomRoot);
    EXPECT_EQ(grp(1)->childCount(), 0);
    EXPECT_EQ(grp(2)->childCount(), 0);
    EXPECT_TRUE(model->isBuilt());
    expectConsistent();
}

TEST_F(TreeTest, ShapesOfTheBuild)
{
    // Registered before the build with group 10 as its group, which is what makes that group a
    // device group and lets it start offline.
    addDevice(100, 10, "dvr");
    // The row order is mixed on purpose: group 30 comes before its parent 40, group 15 names a
    // parent that has no row, and the sub-groups of 11 arrive unsorted. Case-sensitive order puts
    // "B-sub" first because 'B' (66) is below 'a' (97).
    build({group(1, "root", 0), group(2, "customgroup", 0, 2), group(10, "dvr", 1), group(11, "site", 1),
           group(14, "b-sub", 11), group(12, "B-sub", 11), group(13, "a-sub", 11), group(15, "lost", 5),
           group(30, "sub of later parent", 40), group(40, "parent", 1)},
          {channel(100, 10, 100, 0, "cam0"), channel(101, 10, 100, 1, "cam1"), channel(102, 11, 100, 2, "site-cam"),
           channel(103, 15, 100, 3, "orphan"), channel(104, 30, 100, 4, "deep")});
    // Below group 1: name order; the plain group shows online, the device group offline.
    EXPECT_EQ(childNames(grp(1)), (QStringList{"dvr", "parent", "site"}));
    EXPECT_EQ(grp(10)->m_offline, 1);
    EXPECT_EQ(grp(11)->m_offline, 0);
    // Sub-groups sorted case-sensitively before the parent's channels.
    EXPECT_EQ(childNames(grp(11)), (QStringList{"B-sub", "a-sub", "b-sub", "site-cam"}));
    EXPECT_EQ(childNames(grp(10)), (QStringList{"cam0", "cam1"}));
    // A missing parent: kept in the map, placed nowhere, its channels neither.
    ASSERT_NE(grp(15), nullptr);
    EXPECT_EQ(grp(15)->parentItem(), nullptr);
    EXPECT_EQ(ch(103)->parentItem(), nullptr);
    // A sub-group whose parent has the larger ID still lands below it, with its channel.
    EXPECT_EQ(grp(30)->parentItem(), grp(40));
    EXPECT_EQ(ch(104)->parentItem(), grp(30));
    // HasRecord is not taken over from the row.
    EXPECT_FALSE(ch(100)->m_bHasRecord);
    expectConsistent();
}

TEST_F(TreeTest, NoCustomRootLeavesTheDeviceTreeOnly)
{
    build({group(1, "root", 0), group(10, "g", 1)}, {});
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->customRoot(), nullptr);
    // Running the fixture's own steps by hand gives the second build a fresh model. The
    // framework's final TearDown() then belongs to this second set-up.
    TreeTest::TearDown();
    TreeTest::SetUp();
    build({group(2, "customgroup", 0, 2), group(10, "g", 1)}, {});
    // Without group 1 nothing is placed, not even the custom root, although its row is there.
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(TreeTest, ModelAnswersTheViewsQuestions)
{
    buildStandard();
    const QModelIndex g1 = model->index(0, 0);
    EXPECT_FALSE(model->parent(g1).isValid());
    const QModelIndex g10 = model->index(0, 0, g1);
    EXPECT_EQ(model->objectPointFromIndex(g10), grp(10));
    EXPECT_EQ(model->parent(model->index(0, 0, g10)), g10);
    // The tree has one column, so column 1 gives an invalid index and no data.
    EXPECT_FALSE(model->data(model->index(0, 1, g1)).isValid());
    EXPECT_EQ(model->objectTypeFromIndex(QModelIndex()), InvisibleRoot);
    // Rows without a box answer with this text instead of a state. Its toInt() is 0 as well, so
    // code that reads the state as a number can't tell it from an unticked box.
    EXPECT_EQ(model->data(g10, PlaybackCheckRole).toString(), QString("UnShowCheckBox"));
    EXPECT_EQ(model->data(g1, FaceCheckRole).toString(), QString("UnShowCheckBox"));
    EXPECT_EQ(model->data(g10, FaceCheckRole).toInt(), 0);
    EXPECT_EQ(model->data(idx(ch(1000)), PlaybackCheckRole).toInt(), 0);
    // Six characters cover the five of the name and the line break after it.
    EXPECT_EQ(model->data(g10, Qt::ToolTipRole).toString().left(6), QString("dvr-a\n"));
    model->SetItemDisable(true);
    EXPECT_EQ(model->flags(g10), Qt::NoItemFlags);
    QList<bvChannelData *> out;
    model->getChsForDev(100, out, -1, bvTreeModel::OwnChannels);
    EXPECT_EQ(out.size(), 4);
    // Cleared before each call so that every result is judged alone.
    out.clear();
    model->getChsForDev(100, out, -1, bvTreeModel::CustomCopies);
    EXPECT_EQ(out, (QList<bvChannelData *>{ch(3000)}));
    out.clear();
    // The plain number 3 finds nothing; it does not mean own channels and copies together.
    model->getChsForDev(100, out, -1, 3);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(model->getChByDevIDChn(100, 9), nullptr);
    EXPECT_EQ(model->getChByDevIDChn(100, 0), ch(1000));
    expectConsistent();
}

TEST_F(TreeTest, DeviceListPartIsBuiltOncePerDevice)
{
    buildStandard();
    model->initDeviceModel();
    // The repeated call must not add the two device nodes again.
    model->initDeviceModel();
    ASSERT_EQ(model->rowCount(), 4);  // two roots, two device nodes
    addDevice(300, 40, "added later", 3, 2);
    model->initDeviceModel();
    EXPECT_EQ(model->rowCount(), 5);
    // Takes the device's node out of the list but leaves the device registered, so the next
    // initDeviceModel() brings it back.
    model->Synctogroup(300);
    EXPECT_EQ(model->rowCount(), 4);
    model->initDeviceModel();
    EXPECT_EQ(model->rowCount(), 5);  // the registry still holds it
    expectConsistent();
}

TEST_F(TreeTest, BuildRunsInSlicesAndReportsItsEnd)
{
    QVector<bvGroupRow> groups{group(1, "root", 0), group(2, "customgroup", 0, 2)};
    QVector<bvChannelRow> channels;
    // 200 groups of 64 channels make 12,800 rows, enough work to spread over the event loop.
    for (int g = 0; g < 200; ++g) {
        // Padding to three digits makes name order equal number order: "dev 002" sorts before "dev
        // 010", while "dev 2" would not.
        groups << group(10 + g, QString("dev %1").arg(g, 3, 10, QChar('0')), 1);
        // Channel IDs stay unique because each group takes a block of 64: group 0 starts at
        // 100000, group 1 at 100064.
        for (int n = 0; n < 64; ++n)
            channels << channel(100000 + g * 64 + n, 10 + g, 1000 + g, n, QString("cam %1").arg(n));
    }
    QSignalSpy finished(model.get(), &bvTreeModel::buildFinished);
    model->copyGroupData(groups);
    bool copied = false;
    // The callbacks write to locals by reference, so the test must stay in this scope until they
    // have run.
    model->copyChannelData(channels, [&]() { copied = true; });
    EXPECT_FALSE(copied);  // nothing ran inside the call
    bool done = false;
    model->initModel([&]() { done = true; });
    // The end of initModel() also proves the copying is over, since the steps run in the order
    // they were queued.
    ASSERT_TRUE(bvtest::waitUntil([&]() { return done; }));
    EXPECT_TRUE(copied);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(grp(1)->childCount(), 200);
    EXPECT_EQ(grp(10)->childCount(), 64);
    expectConsistent();
}

}  // namespace

namespace {

// A step queued alone waits for the steps before it and takes slices nobody shares, so start-up
// work such as opening the live page never adds its time to a slice of the build.
TEST(TreeBuildSlices, AloneStepRunsAfterEarlierStepsInSlicesOfItsOwn)
{
    bvTreeBuild build;
    QStringList ran;
    // Makes a step that notes its name and the number of the slice it runs in. Returning true
    // tells the build that the step is finished.
    const auto step = [&](const char *name) {
        return [&ran, &build, name]() {
            ran << QString("%1@%2").arg(QLatin1String(name)).arg(build.slicesRun());
            return true;
        };
    };
    build.add(step("a"));
    build.add(step("b"));
    int pageCalls = 0;
    build.addAlone([&]() {
        ran << QString("page@%1").arg(build.slicesRun());
        // False means not finished: the same step is called again in a later slice, ahead of those
        // queued behind it.
        if (++pageCalls < 2)
            return false;
        // Queued while the build is running, so it lands behind "c", which was already waiting.
        build.add(step("queued by the page"));
        return true;
    });
    build.add(step("c"));
    EXPECT_TRUE(ran.isEmpty()) << "nothing runs inside the calls";
    ASSERT_TRUE(bvtest::waitUntil([&]() { return !build.busy(); }));
    // Steps a and b share slice 1. The page takes slice 2, returns false and takes slice 3 alone.
    // Then c and the step added by the page share slice 4.
    EXPECT_EQ(ran, (QStringList{"a@1", "b@1", "page@2", "page@3", "c@4", "queued by the page@4"}));
    EXPECT_EQ(build.slicesRun(), 4);
}

TEST_F(TreeTest, FaceDeviceTreeComesAndGoes)
{
    buildStandard();
    DeviceIteminfo *a = registry->getDevItemByID(100);
    // Only device 100 passes, so the other devices get no face node.
    model->hooks().supportsFace = [a](DeviceIteminfo *d) { return d == a; };
    model->hooks().faceGroups = [](DeviceIteminfo *) {
        // Only the entry under key 1 is to appear by its name; those under 2 and 4 must stay out
        // of the tree.
        QMap<int, QJsonObject> groups;
        groups.insert(1, QJsonObject{{"Name", "Staff"}, {"Id", 7}});
        groups.insert(2, QJsonObject{{"Name", "Stranger"}, {"Id", 8}});
        groups.insert(4, QJsonObject{{"Name", "Hidden"}, {"Id", 9}});
        return groups;
    };
    model->initFaceDevModel();
    // Called twice to show that the node is not doubled: two roots and one face device make three
    // rows.
    model->initFaceDevModel();
    ASSERT_EQ(model->rowCount(), 3);
    // The face device is placed before the two roots, which shifts their row numbers.
    bvItemData *faceDev = model->rootNode()->childAt(0);
    EXPECT_EQ(faceDev->getTreeItemType(), FaceDevice);
    EXPECT_EQ(childNames(faceDev), (QStringList{"Snapped faces", "Staff"}));
    // The number comes from the group's "Id" (7), not from its key in the map (1).
    EXPECT_EQ(static_cast<bvChannelData *>(faceDev->childAt(1))->m_chNo, 7u);
    model->delFaceDevModel();
    EXPECT_EQ(model->rowCount(), 2);
    expectConsistent();
}

}  // namespace
