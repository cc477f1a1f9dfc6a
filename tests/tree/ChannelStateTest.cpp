// Channel states: the state machine of one channel and what a device's login, loss, sleep and
// logout do to its channels and its group.
#include "TreeFixture.h"
#include "common/NodeTestServices.h"

#include <QSignalSpy>

using namespace bvTreeKind;

namespace {

// Feeds device states to channels and checks the preview status, alarm list and signals that come
// out. A table drives syncStatusWithDevice on a lone channel; later tests use the built tree,
// where updateChStates takes its input from the fixture's per-device entry in states. Windows are
// simulated by liveWindows, so an entry has to be in place before the call that looks for it. The
// long tree test is one running sequence whose signal counts add up, so its steps cannot be
// reordered or removed singly.
struct StateCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char *name;
    // By the case names: 0 offline, 1 online, 2 playing, 3 waiting after a loss, 4 alarm, 5 alarm
    // while playing, 6 asleep.
    int from;
    // 0 connected, 1 logged out, 2 lost, 3 asleep; 4 stands for a state the channel does not know.
    int deviceState;
    bool window;  // a live window shows the channel
    int to;
    int videoState;  // -1 none, 0 false, 1 true
    bool alarmsKept;
};

class StateMachineTest : public TreeTest, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(StateMachineTest, MovesAndTellsTheWindows)
{
    const StateCase &c = GetParam();
    bvChannelData node;
    // Set directly and before the spy exists, so reaching the start state cannot add to the signal
    // count.
    node.m_nPreviewStatus = c.from;
    node.m_alarmList = {7, 9};
    // The window matters to the result: offline to connected sends videoState(false) with a window
    // and nothing without one.
    if (c.window)
        liveWindows[&node] = 1;
    QSignalSpy video(&node, &bvChannelData::videoState);
    node.syncStatusWithDevice(c.deviceState);
    EXPECT_EQ(node.m_nPreviewStatus, c.to);
    // -1 demands silence, while 0 and 1 demand exactly one signal with that value.
    if (c.videoState < 0) {
        EXPECT_EQ(video.count(), 0);
    } else {
        ASSERT_EQ(video.count(), 1);
        EXPECT_EQ(video.first().first().toBool(), c.videoState == 1);
    }
    EXPECT_EQ(node.m_alarmList.isEmpty(), !c.alarmsKept);
}

// Losing the connection splits by start state: playing (2) becomes waiting (3) and sends true,
// while online (1) falls to offline (0) silently. Loss and logout empty the alarm list; connecting
// and sleeping keep it.
INSTANTIATE_TEST_SUITE_P(
    Table, StateMachineTest,
    ::testing::Values(StateCase{"offlineConnected", 0, 0, false, 1, -1, true},
                      StateCase{"offlineConnectedWindowWaits", 0, 0, true, 1, 0, true},
                      StateCase{"onlineConnected", 1, 0, false, 1, -1, true},
                      StateCase{"alarmConnected", 4, 0, false, 1, -1, true},
                      StateCase{"alarmPlayingConnected", 5, 0, false, 1, -1, true},
                      StateCase{"playingConnectedStays", 2, 0, true, 2, -1, true},
                      StateCase{"waitingConnected", 3, 0, true, 1, 0, true},
                      StateCase{"sleepConnected", 6, 0, false, 1, 0, true},
                      StateCase{"playingLoggedOut", 2, 1, true, 0, -1, false},
                      StateCase{"playingLost", 2, 2, true, 3, 1, false},
                      StateCase{"alarmPlayingLost", 5, 2, true, 3, 1, false},
                      StateCase{"onlineLost", 1, 2, false, 0, -1, false},
                      StateCase{"waitingLost", 3, 2, true, 0, -1, false},
                      StateCase{"sleepLost", 6, 2, false, 0, -1, false},
                      StateCase{"onlineAsleep", 1, 3, false, 6, 1, true},
                      StateCase{"playingAsleep", 2, 3, true, 6, 1, true},
                      StateCase{"offlineAsleep", 0, 3, false, 6, -1, true},
                      StateCase{"waitingAsleep", 3, 3, true, 6, -1, true},
                      StateCase{"unknownStateChangesNothing", 2, 4, true, 2, -1, true}),
    [](const ::testing::TestParamInfo<StateCase> &i) { return i.param.name; });

TEST_F(TreeTest, SingleDeviceModeRedrawsTheListRowOnEveryCall)
{
    bvtest::nodeServices().loginTypeFn = []() { return 1; };
    bvChannelData node;
    node.m_chNo = 5;
    QSignalSpy icon(&node, &bvChannelData::updateListItemIcon);
    // State 4 changes no status in the table above, yet the row signal still comes, carrying the
    // channel number.
    node.syncStatusWithDevice(4);
    ASSERT_EQ(icon.count(), 1);
    EXPECT_EQ(icon.first().first().toInt(), 5);
}

TEST_F(TreeTest, AlarmListAndRecordAlarm)
{
    buildStandard();
    bvChannelData *c = ch(1001);
    c->updateAlarmList(3, 1);
    c->updateAlarmList(5, 1);
    // The list goes 3, then 3 5, and this repeat moves 3 to the end, giving 5 3.
    c->updateAlarmList(3, 1);
    EXPECT_EQ(c->m_alarmList, (QList<int>{5, 3})) << "a repeated start is held once, as the newest";
    c->updateAlarmList(8, 0);
    EXPECT_EQ(c->m_alarmList, (QList<int>{5, 3}));
    c->updateAlarmList(3, 0);
    EXPECT_EQ(c->m_alarmList, (QList<int>{5})) << "one end takes out an alarm however often it started";

    DeviceIteminfo *dev = registry->getDevItemByID(100);
    states[dev].smart[1] = 0;
    edition2 = true;
    c->synChnAndRecordStatus(0, 18);
    // The same report twice raises the alarm twice; repeats are not filtered.
    c->synChnAndRecordStatus(0, 18);
    EXPECT_EQ(alarms, (QList<QPair<int, int>>{{16, 1}, {16, 1}}));
    c->synChnAndRecordStatus(2, 18);
    EXPECT_FALSE(c->m_bOnline);
    EXPECT_EQ(c->m_recordState, 0);
    EXPECT_EQ(alarms.size(), 2);
    edition2 = false;
    // With edition2 off the online flag still follows the report, but no alarm is added.
    c->synChnAndRecordStatus(0, 18);
    EXPECT_EQ(alarms.size(), 2);
    EXPECT_TRUE(c->m_bOnline);
    expectConsistent();
}

TEST_F(TreeTest, RecordSearchesCloseDayThenMonth)
{
    buildStandard();
    QList<void *> closed;
    fakeStates.stopRecordSearchFn = [&](DeviceIteminfo *, void *h) { closed << h; };
    // Only the addresses are used, as two distinct handles that show which search was closed
    // first.
    int day = 0, month = 0;
    bvChannelData *c = ch(1000);
    DeviceIteminfo *dev = registry->getDevItemByID(100);
    c->setRecordDayID(&day);
    c->setRecordMonID(&month);
    c->stopRemoteRecordSearch(dev, 3);
    EXPECT_TRUE(closed.isEmpty());
    c->stopRemoteRecordSearch(dev, 2);
    EXPECT_EQ(closed, (QList<void *>{&day, &month}));
    EXPECT_EQ(c->m_recordDayID, nullptr);
    EXPECT_EQ(c->m_recordMonID, nullptr);
    // Both handles are null by now, so a null device brings no further close.
    c->stopRemoteRecordSearch(nullptr, 0);
    EXPECT_EQ(closed.size(), 2);
}

// A shown channel of a device that logs in, loses its connection, sleeps and comes back.
TEST_F(TreeTest, DeviceStatesMoveChannelsAndGroupIcon)
{
    buildStandard();
    DeviceIteminfo *dev = registry->getDevItemByID(100);
    bvChannelData *shown = ch(1000);
    bvChannelData *copy = ch(3000);  // the custom-group copy follows too
    liveWindows[shown] = 1;
    FakeDeviceState &s = states[dev];
    QSignalSpy video(shown, &bvChannelData::videoState);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);

    EXPECT_EQ(grp(10)->m_offline, 1);
    s.connect = 0;
    for (int n = 0; n < 4; ++n)
        s.chState[n] = 2;
    // chState is indexed by channel number, so this puts channel 1002 to sleep while the other
    // three are online.
    s.chState[2] = 6;
    // Channel -1 addresses the device's channels together, and the last argument 0 asks for a full
    // status change, unlike type 1 further down.
    model->updateChStates(dev, -1, true, 0);
    model->updateGrpIconStatusForDev(dev);
    EXPECT_EQ(grp(10)->m_offline, 0);
    EXPECT_EQ(shown->m_nPreviewStatus, CH_ONLINE);
    EXPECT_EQ(ch(1002)->m_nPreviewStatus, CH_SLEEP);
    EXPECT_TRUE(ch(1002)->m_bOnline);
    EXPECT_EQ(copy->m_nPreviewStatus, CH_ONLINE);
    EXPECT_EQ(ch(2000)->m_nPreviewStatus, CH_OFFLINE);  // another device
    EXPECT_EQ(video.count(), 1);                        // the waiting window reopened
    EXPECT_GT(changed.count(), 0);

    // Sends no videoState itself: the count goes from 1 to 2 only through the loss that follows.
    shown->setPreviewStatus(CH_PLAYING, true);
    s.connect = 2;
    model->updateChStates(dev, -1, false, 0);
    model->updateGrpIconStatusForDev(dev);
    EXPECT_EQ(shown->m_nPreviewStatus, CH_OFFLINE_ON_PLAYING);
    EXPECT_EQ(ch(1001)->m_nPreviewStatus, CH_OFFLINE);
    EXPECT_EQ(grp(10)->m_offline, 1);
    ASSERT_EQ(video.count(), 2);
    EXPECT_TRUE(video.last().first().toBool());

    // A report of type 1 changes online flags only.
    s.connect = 0;
    model->updateChStates(dev, 1, true, 1);
    EXPECT_TRUE(ch(1001)->m_bOnline);
    EXPECT_EQ(ch(1001)->m_nPreviewStatus, CH_OFFLINE);

    model->updateChStates(dev, -1, true, 0);
    EXPECT_EQ(shown->m_nPreviewStatus, CH_ONLINE);
    EXPECT_EQ(video.count(), 3);
    EXPECT_FALSE(video.last().first().toBool());

    QList<bvChannelData *> reopened;
    model->hooks().openPreview = [&](bvChannelData *c) { reopened << c; };
    model->openPreviewForChLogin(dev);
    // The four channels of the device plus the copy in the custom group, whether or not a window
    // shows them.
    EXPECT_EQ(reopened.size(), 5);

    // Logout: offline, alarms gone, no window told.
    shown->setPreviewStatus(CH_PLAYING, true);
    shown->updateAlarmList(4, 1);
    s.connect = 1;
    model->updateChStates(dev, -1, false, 0);
    EXPECT_EQ(shown->m_nPreviewStatus, CH_OFFLINE);
    EXPECT_TRUE(shown->m_alarmList.isEmpty());
    EXPECT_EQ(video.count(), 3);

    // A channel number the device lacks changes nothing.
    s.connect = 0;
    model->updateChStates(dev, 9, true, 0);
    // Had 9 been taken as the whole device, this channel would now be online.
    EXPECT_EQ(ch(1001)->m_nPreviewStatus, CH_OFFLINE);
    expectConsistent();
}

}  // namespace
