// The channel alarm linkage over a real "Alarm" database: the default rows of new channels and
// their values, a failing job that leaves nothing behind, and the start-up load into the store.
#include "DatabaseFixture.h"

#include "database/BvChannelAlarmConfigTable.h"
#include "database/bvChannelAlarm.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

class ChannelAlarmConfigTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        bvChannelAlarm::clear();
        ASSERT_TRUE(openMain());
    }
    void TearDown() override
    {
        bvChannelAlarm::clear();
        DatabaseTest::TearDown();
    }

    static QString alarm(const QString &sql) { return dbScalar(QStringLiteral("Alarm"), sql); }
    static int rowCount(const QString &where = QString())
    {
        return alarm(QStringLiteral("SELECT COUNT(*) FROM TChannelAlarmConfig") + where).toInt();
    }
    // Posts the default rows and waits for the answer; nullopt when none came.
    static std::optional<bool> addDefaults(const QList<unsigned long long> &ids)
    {
        std::optional<bool> answer;
        BvChannelAlarmConfigTable::postAddAlarmConfig(ids, [&answer](bool ok) { answer = ok; });
        if (!waitFor([&answer] { return answer.has_value(); }))
            return std::nullopt;
        return answer;
    }
    // Runs the start-up load on a store of its own and waits for its end; nullopt when none came.
    static std::optional<bool> load()
    {
        bvChannelAlarm store;
        QSignalSpy loaded(store.table(), &BvChannelAlarmConfigTable::dbNotifySub);
        store.readAlarmConfig();
        if (!loaded.wait(10000))
            return std::nullopt;
        return loaded.first().first().toBool();
    }
    // One table row as "type:capture,record,popup,sound,mask", in insert order.
    static QStringList tableRows(unsigned long long channelId)
    {
        QStringList out;
        const QString all = alarm(QStringLiteral("SELECT group_concat(AlarmType || ':' || TriggerCapture || ',' || "
                                                 "TriggerRecord || ',' || TriggerPopup || ',' || TriggerSound || ',' "
                                                 "|| IntelligentBit, ' ') FROM (SELECT * FROM TChannelAlarmConfig "
                                                 "WHERE ChannelID = %1 ORDER BY ID)")
                                      .arg(channelId));
        return all.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    static QString storeRow(const BvChannelAlarmConfig &r)
    {
        return QStringLiteral("%1:%2,%3,%4,%5,%6")
            .arg(int(r.m_alarmType))
            .arg(int(r.m_triggerCapture))
            .arg(int(r.m_triggerRecord))
            .arg(int(r.m_triggerPopup))
            .arg(int(r.m_triggerSound))
            .arg(r.m_intelligentBit);
    }
};

TEST_F(ChannelAlarmConfigTest, NewChannelsGetSevenDefaultRowsInTableAndStore)
{
    const QStringList expected{"0:0,0,0,0,0", "1:0,0,0,0,0", "2:0,0,0,0,0", "8:0,0,0,0,0",
                               "4:0,0,0,0,0", "17:0,0,0,1,0", "23:0,0,0,0,0"};
    ASSERT_EQ(addDefaults({11, 0, 12}), true);
    EXPECT_EQ(rowCount(), 14) << "channel ID 0 is never stored and gets nothing";
    for (unsigned long long ch : {11ull, 12ull}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(tableRows(ch), expected);
        const QVector<BvChannelAlarmConfig> rows = bvChannelAlarm::rowsOf(ch);
        ASSERT_EQ(rows.size(), 7);
        for (const BvChannelAlarmConfig &r : rows) {
            EXPECT_EQ(r.m_modified, 0);
            EXPECT_EQ(alarm(QStringLiteral("SELECT ChannelID || '/' || AlarmType FROM TChannelAlarmConfig WHERE ID = %1")
                                .arg(r.m_id)),
                      QStringLiteral("%1/%2").arg(ch).arg(int(r.m_alarmType)))
                << "the stored row carries the ID of its table row";
            EXPECT_TRUE(expected.contains(storeRow(r))) << storeRow(r).toStdString();
        }
    }
    ASSERT_NE(bvChannelAlarm::find(12, ALARM_OFFLINE), nullptr);
    EXPECT_TRUE(bvChannelAlarm::find(12, ALARM_OFFLINE)->m_triggerSound);
    EXPECT_EQ(bvChannelAlarm::find(12, ALARM_PID), nullptr) << "intelligent sub-kinds fold into kind 4";
    EXPECT_EQ(bvChannelAlarm::find(13, ALARM_MOTION), nullptr);

    // No check for rows already there: a channel given again gets a second set, the store the newer.
    const BvChannelAlarmConfig first = *bvChannelAlarm::find(11, ALARM_IO);
    ASSERT_EQ(addDefaults({11}), true);
    EXPECT_EQ(rowCount(" WHERE ChannelID = 11"), 14);
    EXPECT_GT(bvChannelAlarm::find(11, ALARM_IO)->m_id, first.m_id);
    EXPECT_EQ(bvChannelAlarm::size(), 14);

    // Nothing to write still answers.
    EXPECT_EQ(addDefaults({}), true);
    EXPECT_EQ(addDefaults({0}), true);
    EXPECT_EQ(rowCount(), 21);
}

TEST_F(ChannelAlarmConfigTest, FailedJobLeavesNoHalfRows)
{
    // The second channel's intelligent row (its fifth) is refused by the database.
    ASSERT_EQ(alarm("CREATE TRIGGER refuse BEFORE INSERT ON TChannelAlarmConfig "
                    "WHEN NEW.ChannelID = 22 AND NEW.AlarmType = 4 BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              QString());
    ASSERT_EQ(addDefaults({21, 22, 23}), false);
    EXPECT_EQ(rowCount(), 0) << "the rows before the failing one are rolled back too";
    EXPECT_EQ(bvChannelAlarm::size(), 0);

    // The connection is not left inside a transaction: the next job writes.
    ASSERT_EQ(addDefaults({21}), true);
    EXPECT_EQ(rowCount(), 7);
    EXPECT_EQ(bvChannelAlarm::size(), 7);
}

TEST_F(ChannelAlarmConfigTest, LoadFillsTheStoreFromTheAlarmDatabase)
{
    // Values as other builds may have stored them: any non-zero switch is on; two rows of one
    // pair, of which the one read later stays.
    ASSERT_EQ(alarm("INSERT INTO TChannelAlarmConfig (ChannelID, TriggerCapture, TriggerRecord, TriggerPopup, "
                    "TriggerSound, AlarmType, IntelligentBit) VALUES "
                    "(5, 1, 0, 2, 0, 4, 4095), (5, 0, 0, 0, 1, 17, 0), (6, 0, 1, 0, 0, 0, 0), "
                    "(6, 1, 1, 1, 1, 0, 0), (9223372036854775807, 0, 0, 1, 0, 23, 0)"),
              QString());
    EXPECT_EQ(bvChannelAlarm::size(), 0) << "empty until the load ran: an alarm then triggers nothing";
    ASSERT_EQ(load(), true);
    EXPECT_EQ(bvChannelAlarm::size(), 4);

    struct Case
    {
        unsigned long long channel;
        ALARM_TYPE type;
        QString row;
    };
    const Case cases[] = {
        {5, ALARM_INTELLIGENT, "4:1,0,1,0,4095"},
        {5, ALARM_OFFLINE, "17:0,0,0,1,0"},
        {6, ALARM_MOTION, "0:1,1,1,1,0"},
        {9223372036854775807ull, ALARM_AD, "23:0,0,1,0,0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        const BvChannelAlarmConfig *r = bvChannelAlarm::find(c.channel, c.type);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(storeRow(*r), c.row);
        EXPECT_EQ(r->m_modified, 0);
    }
    EXPECT_EQ(bvChannelAlarm::find(6, ALARM_MOTION)->m_id, alarm("SELECT MAX(ID) FROM TChannelAlarmConfig WHERE "
                                                                  "ChannelID = 6").toULongLong());
    // Readers change a row in place.
    bvChannelAlarm::find(5, ALARM_OFFLINE)->m_triggerSound = false;
    EXPECT_FALSE(bvChannelAlarm::find(5, ALARM_OFFLINE)->m_triggerSound);
}

// A hand-over into a store that holds rows (new channels' defaults after the start-up load):
// rows it holds change in place, so what `find` handed out stays valid; others are added and the
// rest stay.
TEST_F(ChannelAlarmConfigTest, HandOverIntoAFilledStoreChangesHeldRowsInPlace)
{
    auto row = [](unsigned long long channel, ALARM_TYPE type, bool sound) {
        BvChannelAlarmConfig r;
        r.m_channelId = channel;
        r.m_alarmType = type;
        r.m_triggerSound = sound;
        return r;
    };
    bvChannelAlarm::addAlarmConfigs(row(5, ALARM_MOTION, false));
    bvChannelAlarm::addAlarmConfigs(row(6, ALARM_MOTION, false));
    const BvChannelAlarmConfig *held = bvChannelAlarm::find(5, ALARM_MOTION);
    bvChannelAlarm::handOver({row(5, ALARM_MOTION, true), row(7, ALARM_OFFLINE, true)});
    ASSERT_TRUE(waitFor([] { return bvChannelAlarm::size() == 3; }));
    EXPECT_EQ(bvChannelAlarm::find(5, ALARM_MOTION), held);
    EXPECT_TRUE(held->m_triggerSound);
    ASSERT_NE(bvChannelAlarm::find(6, ALARM_MOTION), nullptr);
    EXPECT_FALSE(bvChannelAlarm::find(6, ALARM_MOTION)->m_triggerSound);
    ASSERT_NE(bvChannelAlarm::find(7, ALARM_OFFLINE), nullptr);
    EXPECT_TRUE(bvChannelAlarm::find(7, ALARM_OFFLINE)->m_triggerSound);
}

TEST_F(ChannelAlarmConfigTest, LoadRepairsAnAlarmDatabaseWithoutTheTable)
{
    // An "Alarm.db" made before the table existed.
    ASSERT_EQ(alarm("DROP TABLE TChannelAlarmConfig"), QString());
    ASSERT_EQ(load(), true);
    EXPECT_EQ(bvChannelAlarm::size(), 0);
    ASSERT_EQ(addDefaults({3}), true);
    EXPECT_EQ(rowCount(), 7);
    EXPECT_EQ(alarm("SELECT COUNT(*) FROM sqlite_master WHERE name = 'TChannelAlarmConfigPair'"), QString("1"));
}

TEST_F(ChannelAlarmConfigTest, FailedLoadLeavesTheStoreEmpty)
{
    // A damaged database whose table cannot be read (nor repaired under its name).
    ASSERT_EQ(alarm("DROP TABLE TChannelAlarmConfig"), QString());
    ASSERT_EQ(alarm("CREATE VIEW TChannelAlarmConfig AS SELECT 1 AS ID"), QString());
    ASSERT_EQ(load(), false);
    EXPECT_EQ(bvChannelAlarm::size(), 0);
}

// The save writes the modified rows: a failed update keeps every flag (and the other updates),
// a row changed again while the job ran keeps its own flag, and an empty save still answers.
TEST_F(ChannelAlarmConfigTest, SaveWritesModifiedRowsAndClearsOnlyWhatWasWritten)
{
    ASSERT_EQ(addDefaults({5, 6}), true);
    bvChannelAlarm store;
    QSignalSpy saved(&store, &bvChannelAlarm::saved);
    QSignalSpy stopped(&store, &bvChannelAlarm::StopWaitreq);
    store.saveAlarmConfig();
    ASSERT_TRUE(saved.wait(10000));
    EXPECT_EQ(saved.last().first().toBool(), true) << "nothing modified is a success";
    EXPECT_EQ(stopped.count(), 1);

    BvChannelAlarmConfig *motion5 = bvChannelAlarm::find(5, ALARM_MOTION);
    BvChannelAlarmConfig *intel6 = bvChannelAlarm::find(6, ALARM_INTELLIGENT);
    ASSERT_TRUE(motion5 && intel6);
    motion5->m_triggerCapture = true;
    motion5->m_modified = 1;
    intel6->m_triggerSound = true;
    intel6->m_intelligentBit = BvChannelAlarmConfig::kAllIntelligentBits;
    intel6->m_modified = 1;
    ASSERT_EQ(alarm("CREATE TRIGGER refuse6 BEFORE UPDATE ON TChannelAlarmConfig WHEN NEW.ChannelID = 6 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              QString());
    store.saveAlarmConfig();
    ASSERT_TRUE(saved.wait(10000));
    EXPECT_EQ(saved.last().first().toBool(), false);
    EXPECT_EQ(motion5->m_modified, 1);
    EXPECT_EQ(intel6->m_modified, 1);
    EXPECT_EQ(tableRows(5).first(), QStringLiteral("0:1,0,0,0,0")) << "the update that worked is kept";

    ASSERT_EQ(alarm("DROP TRIGGER refuse6"), QString());
    store.saveAlarmConfig();
    motion5->m_triggerRecord = true;  // changed again before the answer
    ASSERT_TRUE(saved.wait(10000));
    EXPECT_EQ(saved.last().first().toBool(), true);
    EXPECT_EQ(intel6->m_modified, 0);
    EXPECT_EQ(motion5->m_modified, 1) << "what it holds now was not written";
    EXPECT_EQ(tableRows(6).at(4), QStringLiteral("4:0,0,0,1,4095"));
    EXPECT_EQ(stopped.count(), 3);
}
