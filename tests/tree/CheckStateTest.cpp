// Check states per page: limits, tri-state propagation and the page lists.
#include "TreeFixture.h"
#include "settings/GlobalArg.h"

#include <QSignalSpy>

using namespace bvTreeKind;

namespace {

// Ticks tree nodes through the model's setData, with one role per page, and checks the node marks,
// the page lists, the signals and the toast texts. Each role has its own rules for limits, for how
// a tick spreads to children and parents, and for what it records on a channel. The model's
// answer, the node's mark and the page list can disagree, so the tests look at them separately.
// Page hooks and strategy values are set before the ticks that depend on them, and later ticks
// build on the selection left by earlier ones.
class CheckTest : public TreeTest
{
protected:
    // The base set-up has to run first, because buildStandard fills the tree it prepares.
    void SetUp() override
    {
        TreeTest::SetUp();
        buildStandard();
    }
    // Returns what setData answers, which is not the same as "the tick was taken": local playback
    // answers false even when it lists the channel.
    bool tick(bvItemData *n, int role, int v = Qt::Checked) { return model->setData(idx(n), v, role); }
    int state(bvItemData *n, int role) const { return n->checkState(role); }
};

TEST_F(CheckTest, RemotePlaybackLimitAndSmartSearch)
{
    model->hooks().playbackWindows = []() { return 3; };
    QSignalSpy told(model.get(), &bvTreeModel::SendCkBoxChangeToPB);
    EXPECT_TRUE(tick(ch(1000), PlaybackCheckRole));
    EXPECT_TRUE(tick(ch(1001), PlaybackCheckRole));
    // A quiet tick still uses up one of the three places, so the next one is refused with text
    // 285.
    EXPECT_TRUE(tick(ch(1002), PlaybackCheckQuietRole));
    EXPECT_FALSE(tick(ch(1003), PlaybackCheckRole));
    EXPECT_EQ(toasts, (QList<int>{285}));
    EXPECT_EQ(ch(1003)->m_pbCheck, 0);
    EXPECT_EQ(told.count(), 2);  // the quiet role tells nobody
    // Unticking frees a place, which is why 1003 is now accepted and the list is back at three.
    EXPECT_TRUE(tick(ch(1001), PlaybackCheckRole, Qt::Unchecked));
    EXPECT_TRUE(tick(ch(1003), PlaybackCheckRole));
    EXPECT_EQ(model->getPlaybackCheckLs().size(), 3);

    model->resetPlaybackCheckLs();
    // Smart search lowers the limit to one channel and has its own text, 1391, although three
    // windows are still on offer.
    model->m_bSmartSearch = true;
    EXPECT_TRUE(tick(ch(1000), PlaybackCheckRole));
    EXPECT_FALSE(tick(ch(1001), PlaybackCheckRole));
    EXPECT_EQ(toasts.last(), 1391);

    // A window whose device goes away takes its channels out of the selection.
    model->removePbCkChannel(100, -1);
    EXPECT_TRUE(model->getPlaybackCheckLs().isEmpty());
    // Only the list is emptied; the node keeps its mark, so the two differ after this call.
    EXPECT_EQ(ch(1000)->m_pbCheck, Qt::Checked);
    expectConsistent();
}

// Without a page of its own the limit is the playback windows of the edition, read at each tick.
TEST_F(CheckTest, PlaybackTicksStopAtTheEditionsWindowCount)
{
    int *windows = GlobalArg::supportPlayBackWnd();
    // Stops the test before the pointer is read and written below.
    ASSERT_NE(windows, nullptr);
    // The count is shared by the whole process and must be put back. The checks from here on are
    // EXPECTs, which do not leave the test, so a failed one still reaches the restore.
    const int saved = *windows;
    *windows = 2;
    EXPECT_TRUE(tick(ch(1000), PlaybackCheckRole));
    EXPECT_TRUE(tick(ch(1001), PlaybackCheckRole));
    EXPECT_FALSE(tick(ch(1002), PlaybackCheckRole));
    // Local playback answers false for every tick; its list tells what was taken.
    for (quint64 id : {1000, 1001, 1002})
        tick(ch(id), LocalPlaybackCheckRole);
    // Three ticks with two windows: the third is refused and its node stays unticked.
    EXPECT_EQ(model->getLocalPlaybackCheckLs().size(), 2);
    EXPECT_EQ(ch(1002)->m_localPbCheck, Qt::Unchecked);
    *windows = 3;
    EXPECT_TRUE(tick(ch(1002), PlaybackCheckRole));
    // One refusal from each of the two pages. The tick after the count rose to 3 adds no text, as
    // the new limit applies at once.
    EXPECT_EQ(toasts, (QList<int>{285, 285}));
    *windows = saved;
}

TEST_F(CheckTest, DeviceListChannelTickHasNoLimitOrList)
{
    // A limit of zero would refuse any tick that is counted, so a successful one proves that these
    // nodes bypass the limit.
    model->hooks().playbackWindows = []() { return 0; };
    model->initDeviceModel();
    // Device nodes sit in their own block of the root, sorted by name.
    bvItemData *devNode = model->rootNode()->childAt(0);
    ASSERT_EQ(devNode->getTreeItemType(), DevListDevice);
    EXPECT_EQ(devNode->itemName(), QString("dvr-a"));
    bvItemData *listCh = devNode->childAt(0);
    QSignalSpy told(model.get(), &bvTreeModel::SendCkBoxChangeToPB);
    EXPECT_TRUE(tick(listCh, PlaybackCheckRole));
    EXPECT_EQ(model->data(idx(listCh), PlaybackCheckRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model->getPlaybackCheckLs().isEmpty());
    EXPECT_EQ(told.count(), 0);
    EXPECT_TRUE(toasts.isEmpty());
    expectConsistent();
}

TEST_F(CheckTest, LocalPlaybackListsTwiceAndRemovesOnce)
{
    EXPECT_FALSE(tick(ch(1000), LocalPlaybackCheckRole));
    // A repeated tick is not recognised as a duplicate and adds a second entry; the untick below
    // takes out just one of them.
    EXPECT_FALSE(tick(ch(1000), LocalPlaybackCheckRole));
    EXPECT_EQ(model->getLocalPlaybackCheckLs().size(), 2);
    tick(ch(1000), LocalPlaybackCheckRole, Qt::Unchecked);
    EXPECT_EQ(model->getLocalPlaybackCheckLs().size(), 1);
}

TEST_F(CheckTest, TriStatePropagationPerRole)
{
    // Account rights: down to all, up to below the device root.
    tick(grp(10), AccountCheckRole);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(state(ch(1000 + n), AccountCheckRole), Qt::Checked);
    // One unticked channel among four turns the group from checked to partially checked.
    tick(ch(1001), AccountCheckRole, Qt::Unchecked);
    EXPECT_EQ(state(grp(10), AccountCheckRole), Qt::PartiallyChecked);
    EXPECT_EQ(state(grp(1), AccountCheckRole), 0);  // the device root is never recomputed

    // Alarm configuration: ticked channels take the strategy being edited.
    model->m_curAlarmStrategyID = 7;
    tick(grp(20), AlarmCfgCheckRole);
    EXPECT_EQ(ch(2003)->m_alarmStrategyID, 7);
    // Unlike account rights, this role does recompute the device root: group 20 is ticked and
    // group 10 is not, so the root is partial.
    EXPECT_EQ(state(grp(1), AlarmCfgCheckRole), Qt::PartiallyChecked);
    tick(ch(2003), AlarmCfgCheckRole, Qt::Unchecked);
    // -1 means no strategy; unticking clears the value instead of restoring an earlier one.
    EXPECT_EQ(ch(2003)->m_alarmStrategyID, -1);

    // Local record: channels the user may not schedule do not count.
    tick(ch(1000), LocalRecordCheckRole);
    tick(ch(1001), LocalRecordCheckRole);
    // Two of the three channels that count are ticked, so the group is partial until 1002 joins
    // them.
    EXPECT_EQ(state(grp(10), LocalRecordCheckRole), Qt::PartiallyChecked);
    tick(ch(1002), LocalRecordCheckRole);
    EXPECT_EQ(state(grp(10), LocalRecordCheckRole), Qt::Checked);  // 1003 may not be scheduled

    // Log search: descendants enter the list once.
    tick(grp(10), LogSearchCheckRole);
    tick(grp(10), LogSearchCheckRole);
    // The second tick of the group adds nothing: its four channels are still listed once each.
    EXPECT_EQ(model->logSearchList().size(), 4);
    model->clearChkForLogSearch();
    EXPECT_EQ(state(grp(10), LogSearchCheckRole), 0);
    expectConsistent();
}

TEST_F(CheckTest, FaceSearchLimits)
{
    // Four online device groups with channels of their own devices.
    for (quint64 g : {40, 50, 60}) {
        // Ids derive from the group: group 40 gets device 400 and channel 4000.
        addDevice(g * 10, g, QString("dev%1").arg(g));
        auto *group = new bvGroupData;
        group->m_id = g;
        group->m_parentID = 1;
        group->setTreeItemName(QString("g%1").arg(g));
        model->addGroup(group, false);
        auto *c = new bvChannelData;
        c->m_id = g * 100;
        c->m_groupID = g;
        c->m_deviceID = g * 10;
        model->addChannel(c, false);
    }
    // Marked online first, since ticks on nodes of offline devices change nothing, as the end of
    // this test shows.
    for (quint64 g : {10, 20, 40, 50, 60})
        grp(g)->m_offline = 0;
    QSignalSpy button(model.get(), &bvTreeModel::createFaceDevBtnReq);
    EXPECT_TRUE(tick(grp(10), FaceCheckRole));
    EXPECT_EQ(model->faceCheckList().size(), 4);
    EXPECT_TRUE(tick(grp(20), FaceCheckRole));
    EXPECT_TRUE(tick(grp(40), FaceCheckRole));
    // Groups 10, 20 and 40 already stand for three devices, so a fourth is refused with 750.
    // Ticking a single channel of that fourth device is refused too, but with 752.
    EXPECT_FALSE(tick(grp(50), FaceCheckRole));
    EXPECT_EQ(toasts.last(), 750);
    EXPECT_FALSE(tick(ch(5000), FaceCheckRole));
    EXPECT_EQ(toasts.last(), 752);
    // Accepts either outcome for the device root, a refusal or an answer of true that leaves it
    // unticked.
    EXPECT_FALSE(tick(grp(1), FaceCheckRole) && state(grp(1), FaceCheckRole) != 0);
    // A group holding sub-groups cannot be ticked.
    auto *sub = new bvGroupData;
    sub->m_id = 61;
    sub->m_parentID = 60;
    sub->setTreeItemName("sub");
    model->addGroup(sub, false);
    // Frees one of the three device places, so the refusal below comes from the sub-group (751)
    // and not from the limit (750).
    tick(grp(10), FaceCheckRole, Qt::Unchecked);
    EXPECT_FALSE(tick(grp(60), FaceCheckRole));
    EXPECT_EQ(toasts.last(), 751);
    // Offline devices' nodes stay as they are.
    grp(20)->m_offline = 1;
    // The answer is true although the mark does not change, so callers cannot read it as success.
    EXPECT_TRUE(tick(ch(2001), FaceCheckRole, Qt::Unchecked));
    EXPECT_EQ(state(ch(2001), FaceCheckRole), Qt::Checked);
    EXPECT_GT(button.count(), 0);
    model->ClearTreeForFaceOrVehicle(true);
    EXPECT_TRUE(model->faceCheckList().isEmpty());
    expectConsistent();
}

TEST_F(CheckTest, AttendanceSelectsOneDevice)
{
    grp(10)->m_offline = 0;
    grp(20)->m_offline = 0;
    // The spy can only store and return the device pointer if its type is registered with Qt's
    // meta-type system.
    qRegisterMetaType<DeviceIteminfo *>();
    QSignalSpy sel(model.get(), &bvTreeModel::UpdataAttendance);
    tick(ch(1000), AttendanceCheckRole);
    tick(ch(1001), AttendanceCheckRole);
    tick(ch(2000), AttendanceCheckRole);
    // Channels of one device may be ticked together, but the tick on 2000 belongs to another
    // device and drops both earlier ones.
    EXPECT_EQ(state(ch(1000), AttendanceCheckRole), 0);
    EXPECT_EQ(model->attendanceList(), (QList<bvChannelData *>{ch(2000)}));
    EXPECT_EQ(sel.last().first().value<DeviceIteminfo *>(), registry->getDevItemByID(200));
    tick(ch(2000), AttendanceCheckRole, Qt::Unchecked);
    // With the last channel unticked the signal carries a null device, so receivers must cope with
    // null.
    EXPECT_EQ(sel.last().first().value<DeviceIteminfo *>(), nullptr);
    expectConsistent();
}

TEST_F(CheckTest, PicturePlaybackOneDeviceAtATime)
{
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    tick(ch(1000), PicturePlaybackCheckRole);
    tick(ch(1001), PicturePlaybackCheckRole);
    tick(ch(2000), PicturePlaybackCheckRole);
    EXPECT_EQ(ch(1000)->m_picPbCheck, 0);
    // The selected device follows the latest tick: it moves from 100 to 200 and the marks on
    // device 100 are cleared.
    EXPECT_EQ(model->getSelPicDev(), registry->getDevItemByID(200));
    EXPECT_EQ(changed.count(), 0);  // no row repainted
}

TEST_F(CheckTest, EditRoleRenamesAndClosesTheEditor)
{
    QSignalSpy close(model.get(), &bvTreeModel::closeEdit);
    // Even an unchanged name has to close the editor, or it would stay open over the row.
    EXPECT_TRUE(model->setData(idx(ch(1000)), QString("a0"), Qt::EditRole));  // unchanged name
    EXPECT_EQ(close.count(), 1);
    EXPECT_TRUE(model->setData(idx(ch(1000)), QString(), Qt::EditRole));  // empty is ignored
    EXPECT_EQ(ch(1000)->itemName(), QString("a0"));
    // No database here: the write fails and the old name comes back with text 1171.
    EXPECT_TRUE(model->setData(idx(ch(1000)), QString("front door"), Qt::EditRole));
    EXPECT_EQ(ch(1000)->itemName(), QString("a0"));
    EXPECT_EQ(toasts.last(), 1171);
}

TEST_F(CheckTest, StrategyLoadersAndSave)
{
    // Each plan starts with the channel id and its strategy. 9999 is not in the tree and must be
    // skipped without disturbing the others.
    bvTreeModel::RecordPlan p1{1000, 5, true, true}, p2{1003, 5, true, true}, gone{9999, 5, true, true};
    model->initTreeForRecordStategyIDs({p1, p2, gone});
    EXPECT_EQ(ch(1000)->m_localRecordStrategyID, 5);
    EXPECT_EQ(ch(1000)->m_recordPlanCheck, Qt::Checked);
    EXPECT_TRUE(ch(1000)->m_bRecordPlanStart);
    EXPECT_EQ(ch(1003)->m_recordPlanCheck, 0);  // no right on channel 3
    EXPECT_FALSE(ch(1003)->m_bRecordPlanStart);

    QList<bvChannelData *> started, stopped;
    model->hooks().startLocalRecord = [&](bvChannelData *c, int) { started << c; };
    model->hooks().stopLocalRecord = [&](bvChannelData *c) { stopped << c; };
    // Sets the strategy being edited; ticks from here on are saved under 6.
    model->updateTreeForLocalRecordStategyID(6);
    tick(ch(1000), LocalRecordCheckRole);  // moves from strategy 5 to 6
    tick(ch(2000), LocalRecordCheckRole);
    QList<quint64> changedIds;
    QMap<quint64, bvChannelData *> checked;
    model->SaveCurRecordStategy(changedIds, checked);
    // Only 1000 is listed, because it left strategy 5 for 6. Channel 2000 had no strategy before,
    // so it appears among the checked ones alone.
    EXPECT_EQ(changedIds, (QList<quint64>{1000}));
    EXPECT_EQ(checked.keys(), (QList<quint64>{1000, 2000}));
    EXPECT_EQ(ch(2000)->m_localRecordStrategyID, 6);
    EXPECT_EQ(started.size(), 2);

    tick(ch(1000), LocalRecordCheckRole, Qt::Unchecked);
    tick(ch(2000), LocalRecordCheckRole, Qt::Unchecked);
    // Emptied so that the results of the second save stand by themselves.
    changedIds.clear();
    checked.clear();
    model->SaveCurRecordStategy(changedIds, checked);
    // Now both channels lose strategy 6, so both count as changed, fall back to -1 and have their
    // recording stopped.
    EXPECT_EQ(changedIds, (QList<quint64>{1000, 2000}));
    EXPECT_EQ(ch(1000)->m_localRecordStrategyID, -1);
    EXPECT_EQ(stopped.size(), 2);

    // "No strategy" ticks nothing.
    model->updateTreeForLocalRecordStategyID(-1);
    EXPECT_EQ(state(ch(2001), LocalRecordCheckRole), 0);
    // 4242 is not in the tree and is passed over.
    model->initTreeForAlarmCOnfigStategyIDs({{1001, 4}, {4242, 4}});
    EXPECT_EQ(ch(1001)->m_alarmStrategyID, 4);
    model->delTreeForAlarmStategyID(4);
    EXPECT_EQ(ch(1001)->m_alarmStrategyID, -1);
    expectConsistent();
}

}  // namespace
