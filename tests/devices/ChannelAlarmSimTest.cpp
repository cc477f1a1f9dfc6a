// A device logged in to the simulator whose channels are created for the first time: their
// default alarm linkage rows reach the "Alarm" database and the linkage store.
#include "DeviceObjectFixture.h"

#include "database/DataBaseWrap.h"
#include "database/bvChannelAlarm.h"

#include <QSet>

using bvtest::DevSim;

namespace channel_alarm_sim_test {

// Logs a device in to a simulator with three channels, waits until the linkage store holds their
// rows, and checks each channel in the database and in the store. Then it restarts the simulator
// on the same port and checks that the new login adds nothing. The store is static, so it is
// emptied around the test.
class ChannelAlarmSimTest : public device_object_test::DeviceObjectTest
{
protected:
    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        bvChannelAlarm::clear();
    }
    void TearDown() override
    {
        DeviceObjectTest::TearDown();
        bvChannelAlarm::clear();
    }
    static QString alarm(const QString &sql) { return dbScalar(QStringLiteral("Alarm"), sql); }
};

TEST_F(ChannelAlarmSimTest, NewChannelsOfALoggedInDeviceGetTheirDefaultLinkage)
{
    ASSERT_TRUE(openMain());
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "3"}));
    DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"));
    d->login(false, true);
    // Three channels with seven rows each make 21. The wait watches the store, and the database is
    // compared afterwards.
    ASSERT_TRUE(waitFor([&] { return bvChannelAlarm::size() == 21; })) << bvChannelAlarm::size();
    ASSERT_EQ(tree.rows.size(), 3);

    QSet<quint64> channelIds;
    for (bvChannelData *c : qAsConst(tree.rows)) {
        ASSERT_NE(c->m_id, 0u);
        // The set drops duplicates, so two channels sharing an ID would leave fewer than three
        // entries.
        channelIds.insert(c->m_id);
        SCOPED_TRACE(c->m_id);
        EXPECT_EQ(alarm(QStringLiteral("SELECT group_concat(AlarmType, ',') FROM (SELECT AlarmType FROM "
                                       "TChannelAlarmConfig WHERE ChannelID = %1 ORDER BY ID)")
                            .arg(c->m_id)),
                  QStringLiteral("0,1,2,8,4,17,23"));
        const QVector<BvChannelAlarmConfig> rows = bvChannelAlarm::rowsOf(c->m_id);
        ASSERT_EQ(rows.size(), 7);
        for (const BvChannelAlarmConfig &r : rows) {
            const bool offline = r.m_alarmType == ALARM_OFFLINE;
            EXPECT_EQ(r.m_triggerSound, offline) << int(r.m_alarmType);
            EXPECT_FALSE(r.m_triggerCapture || r.m_triggerRecord || r.m_triggerPopup || r.m_intelligentBit);
        }
    }
    EXPECT_EQ(channelIds.size(), 3);
    EXPECT_EQ(alarm("SELECT COUNT(*) FROM TChannelAlarmConfig"), QStringLiteral("21"));
    // The sum of the five flags differs from 0 only where a flag is set: one offline row for each
    // of three channels.
    EXPECT_EQ(alarm("SELECT COUNT(*) FROM TChannelAlarmConfig WHERE TriggerCapture + TriggerRecord + TriggerPopup + "
                    "TriggerSound + IntelligentBit <> 0"),
              QStringLiteral("3"))
        << "only the offline sound is on";

    // Logged in again after a lost connection, it finds its channels: no second set of rows.
    const quint16 port = sim.port();
    // Taken before the stop, so that the first login cannot satisfy the later wait for a higher
    // value.
    const int onlineBefore = tree.online;
    sim.stop();
    // The lost connection must show first; otherwise the status 1 of the old login would pass for
    // the new one.
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 2; }, 30000));
    DevSim again;
    ASSERT_TRUE(again.start({"--channels", "3", "--port", QString::number(port)}));
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1 && tree.online > onlineBefore; }, 30000));
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
    // Events already posted are delivered before the final counts, so that late additions would
    // show up in them.
    QCoreApplication::processEvents();
    EXPECT_EQ(alarm("SELECT COUNT(*) FROM TChannelAlarmConfig"), QStringLiteral("21"));
    EXPECT_EQ(bvChannelAlarm::size(), 21);
}

}  // namespace channel_alarm_sim_test
