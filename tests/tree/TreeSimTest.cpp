// The tree against the device simulator: a stored device logs in at start-up and its channels
// come online in the tree; a dropped connection takes them offline (a channel shown in a live
// window waits for it) and the group icon with them; a channel that falls asleep shows it.
#include "TreeFixture.h"

#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"

#include <QSignalSpy>
#include <QtEndian>

using bvtest::DevSim;

namespace {

class TreeSimTest : public TreeSimDbTest
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    // IDs of the devices that started their login (they hold a connection), ascending.
    QList<qint64> connected() const
    {
        QList<qint64> ids;
        for (DeviceIteminfo *d : registry->devices())
            if (d->conn())
                ids << d->ID;
        return ids;
    }
    // The registry's timer logs the waiting devices in: five lowest IDs first, then the rest,
    // and stops after the last.
    void expectFivePerTick()
    {
        EXPECT_EQ(registry->loginTimerStarts(), 1);
        EXPECT_TRUE(registry->isLoginTimerActive());
        EXPECT_TRUE(connected().isEmpty()) << "none logs in at once";
        ASSERT_TRUE(bvtest::waitUntil([&] { return !connected().isEmpty(); }, 2000));
        QList<qint64> ids;
        for (DeviceIteminfo *d : registry->devices())
            ids << d->ID;
        EXPECT_EQ(connected(), ids.mid(0, 5)) << "the first tick takes the five lowest IDs";
        ASSERT_TRUE(bvtest::waitUntil([&] { return connected().size() == ids.size(); }, 10000));
        EXPECT_TRUE(bvtest::waitUntil([&] { return !registry->isLoginTimerActive(); }, 2000));
    }
    QList<bvChannelData *> channels(DeviceIteminfo *d) const
    {
        QList<bvChannelData *> out;
        model->getChsForDev(quint64(d->ID), out, -1, 0);
        return out;
    }
    // A channel status report (611) with the given state code per channel.
    static QString channelStatusHex(const QList<int> &states)
    {
        constexpr int kEntry = 312;
        QByteArray rec(kEntry * states.size(), '\0');
        // Written through the array's index, not a raw pointer: GCC's overflow check misreads
        // the detached buffer's size at -O0.
        uchar size[4];
        qToLittleEndian<qint32>(kEntry, size);
        for (int i = 0; i < states.size(); ++i) {
            const int at = i * kEntry;
            for (int b = 0; b < 4; ++b)
                rec[at + b] = char(size[b]);
            rec[at + 8 + 28] = char(states[i]);
        }
        return QString::fromLatin1(rec.toHex());
    }
};

TEST_F(TreeSimTest, ChannelsFollowLoginDropAndSleep)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2", "--control"}));
    ASSERT_TRUE(seed({sim.port()}));
    ASSERT_NO_FATAL_FAILURE(startUp());
    DeviceIteminfo *d = registry->devices().first();
    bvGroupData *g = grp(d->GroupID);
    ASSERT_NE(g, nullptr) << "the seeded device's group is in the tree";
    EXPECT_EQ(g->m_offline, 1) << "offline until its device logs in";

    ASSERT_TRUE(bvtest::waitUntil([&] {
        const QList<bvChannelData *> chs = channels(d);
        return chs.size() == 2 && chs[0]->m_nPreviewStatus == 1 && chs[1]->m_nPreviewStatus == 1;
    }, 20000)) << "the login's channels come online in the tree";
    EXPECT_EQ(g->m_offline, 0);
    bvChannelData *shown = channels(d).at(0);
    bvChannelData *hidden = channels(d).at(1);
    EXPECT_EQ(shown->parentItem(), g);
    EXPECT_TRUE(shown->m_bOnline);

    // Every status the shown channel takes, the group's offline mark, and what its windows hear.
    QList<int> seq{shown->m_nPreviewStatus}, hiddenSeq{hidden->m_nPreviewStatus}, groupSeq{g->m_offline};
    QList<bool> videoLost;
    auto follow = [](QList<int> &s, int v) {
        if (s.last() != v)
            s << v;
    };
    QObject watching;  // declared after what the watchers write: gone before it
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged, &watching, [&] {
        follow(seq, shown->m_nPreviewStatus);
        follow(hiddenSeq, hidden->m_nPreviewStatus);
        follow(groupSeq, g->m_offline);
    });
    QObject::connect(shown, &bvChannelData::videoState, &watching, [&](bool lost) { videoLost << lost; });

    // A live window starts the channel's stream.
    liveWindows[shown] = 1;
    shown->setPreviewStatus(2, true);

    ASSERT_TRUE(sim.control("drop"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return seq.contains(3) && shown->m_nPreviewStatus == 1; }, 30000))
        << "offline while shown, back online after the reconnection";
    EXPECT_FALSE(hiddenSeq.contains(3)) << "a channel no window shows just goes offline";
    EXPECT_TRUE(hiddenSeq.contains(0));
    ASSERT_TRUE(bvtest::waitUntil([&] { return hidden->m_nPreviewStatus == 1 && g->m_offline == 0; }));
    EXPECT_EQ(groupSeq, (QList<int>{0, 1, 0})) << "the group icon turns with the connection";

    ASSERT_TRUE(sim.control("report 611 hex=" + channelStatusHex({6, 2})));
    ASSERT_TRUE(bvtest::waitUntil([&] { return shown->m_nPreviewStatus == 6; }));
    EXPECT_TRUE(shown->m_bOnline) << "a sleeping channel still counts as connected";
    EXPECT_EQ(hidden->m_nPreviewStatus, 1);
    EXPECT_EQ(seq, (QList<int>{1, 2, 3, 1, 6}));
    EXPECT_EQ(videoLost, (QList<bool>{true, false, true})) << "stop and wait, reopen, stop for sleep";
    expectConsistent();
}

// A device logged out leaves the remote playback selection: its ticked channels are unticked
// without the tick's own signal, their record searches end with the session, and the playback
// page hears of each ticked channel once so that it drops the channel's days.
TEST_F(TreeSimTest, ALogoutUnticksTheDevicesChannelsForPlayback)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    ASSERT_TRUE(seed({sim.port()}));
    ASSERT_NO_FATAL_FAILURE(startUp());
    DeviceIteminfo *d = registry->devices().first();
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_bLogined && channels(d).size() == 2; }, 20000));
    bvChannelData *ticked = channels(d).at(0);
    bvChannelData *other = channels(d).at(1);
    ASSERT_TRUE(model->setData(model->getModelIndex(ticked), Qt::Checked, PlaybackCheckRole));
    ASSERT_EQ(model->getPlaybackCheckLs(), QList<bvChannelData *>{ticked});
    // Handles the device does not hold: their stop finds nothing to stop.
    int monthSearch = 0, daySearch = 0;
    ticked->setRecordMonID(&monthSearch);
    ticked->setRecordDayID(&daySearch);

    QSignalSpy told(model.get(), &bvTreeModel::SendCkBoxChangeToPB);
    d->logout(false);
    EXPECT_EQ(ticked->checkState(PlaybackCheckRole), Qt::Unchecked);
    EXPECT_TRUE(model->getPlaybackCheckLs().isEmpty());
    EXPECT_EQ(ticked->m_recordMonID, nullptr);
    EXPECT_EQ(ticked->m_recordDayID, nullptr);
    ASSERT_EQ(told.size(), 1) << "only the ticked channel is announced";
    EXPECT_EQ(told.at(0).at(0).value<bvChannelData *>(), ticked);
    EXPECT_EQ(other->checkState(PlaybackCheckRole), Qt::Unchecked);
    expectConsistent();
}

// Channel rows stored before the first login (bv-devseed --channels) come online with it too:
// the device is asked for its channel states although no rows are written.
TEST_F(TreeSimTest, SeededChannelsComeOnlineWithTheLogin)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    ASSERT_TRUE(seed({sim.port()}, QStringLiteral("gate"), {"--channels", "2"}));
    ASSERT_NO_FATAL_FAILURE(startUp());
    DeviceIteminfo *d = registry->devices().first();
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_bLogined && channels(d).size() == 2; }, 20000));
    EXPECT_TRUE(bvtest::waitUntil([&] {
        const QList<bvChannelData *> chs = channels(d);
        return chs[0]->m_nPreviewStatus == 1 && chs[1]->m_nPreviewStatus == 1;
    }, 20000)) << channels(d)[0]->m_nPreviewStatus << " " << channels(d)[1]->m_nPreviewStatus;
    EXPECT_EQ(channels(d).size(), 2) << "no rows added beside the seeded ones";
    expectConsistent();
}

// An import of more than 30 devices leaves them to the registry's login timer: none logs in
// with the import, then five per 500 ms tick in ascending ID order.
TEST_F(TreeSimTest, ThirtyOneImportedDevicesLogInFivePerTick)
{
    buildFromDatabase();
    model->hooks().addDevice = [this](DeviceIteminfo *d, bool now) { registry->addDeviceInfo(d, now); };
    model->hooks().startLoginTimer = [this] { registry->startLoginTimer(); };
    auto *imported = new bvGroupData;
    imported->m_id = 11;
    imported->m_parentID = 1;
    imported->setTreeItemName("imported");
    model->m_impGroups.insert(11, imported);
    for (int n = 0; n < 31; ++n) {
        auto *d = new DeviceIteminfo;
        d->ID = 100 + n;
        d->GroupID = 11;
        d->Name = QStringLiteral("cam%1").arg(n);
        d->Address = QStringLiteral("127.0.0.1");
        d->Port = 9;  // nothing listens: each device keeps its connection and retries
        d->User = QStringLiteral("admin");
        d->Password = QStringLiteral("123456");
        model->m_impDevices.insert(quint64(d->ID), d);
    }
    QSignalSpy finished(model.get(), &bvTreeModel::importFinished);
    model->importDev();
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_TRUE(finished.first().first().toBool());
    ASSERT_EQ(registry->deviceCount(), 31);
    ASSERT_NO_FATAL_FAILURE(expectFivePerTick());
    expectConsistent();
}

// At start-up up to 30 stored devices log in at once; from 31 on the registry's timer takes them.
// Nothing listens on port 9: each device keeps its connection and retries.
TEST_F(TreeSimTest, ThirtyStoredDevicesLogInAtOnce)
{
    ASSERT_TRUE(seed(QVector<quint16>(30, 9).toList()));
    ASSERT_NO_FATAL_FAILURE(startUp(30));
    EXPECT_EQ(registry->loginTimerStarts(), 0);
    EXPECT_FALSE(registry->isLoginTimerActive());
    EXPECT_EQ(connected().size(), 30);
}

TEST_F(TreeSimTest, ThirtyOneStoredDevicesStartTheLoginTimer)
{
    ASSERT_TRUE(seed(QVector<quint16>(31, 9).toList()));
    ASSERT_NO_FATAL_FAILURE(startUp(31));
    ASSERT_NO_FATAL_FAILURE(expectFivePerTick());
    expectConsistent();
}

}  // namespace
