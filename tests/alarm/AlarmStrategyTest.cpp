// The alarm strategies over a real "Alarm" database: the first strategy, all-or-none writes,
// the rows a strategy shows, deletes that leave nothing behind, and the channel lookups.
#include "AlarmFixture.h"

#include "alarm/BvAlarmConfigModelMng.h"

#include <QListWidget>

namespace alarm_test {

// Checks the alarm strategies from both sides: through the lists the manager holds in memory and
// through raw SQL on the "Alarm" database that SetUp opens. Some steps change the tables directly,
// or build a second manager, so that what is read comes from the stored rows and not from the
// first manager's memory. Strategies are addressed by index in the manager, but by ID in the
// tables and in the channel assignments.
class AlarmStrategyTest : public AlarmTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, then the database. A failed ASSERT here makes GoogleTest
        // skip the test body, so no test runs without its tables.
        AlarmTest::SetUp();
        ASSERT_TRUE(openMain());
    }
    static QString db(const QString &sql) { return dbScalar(QStringLiteral("Alarm"), sql); }
};

TEST_F(AlarmStrategyTest, TheFirstListGetsOneStrategyWithItsFourRows)
{
    BvAlarmConfigModelMng mng;
    QListWidget list;
    mng.changeAlarmConfigStrategysToListWidget(&list);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), LoadStringFromID(502).arg(1));
    EXPECT_EQ(list.item(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(list.item(0)->sizeHint(), QSize(0, 25));
    // All rows fold into one string: kind, four trigger flags, two times, capture count, sound
    // path. "8:0000:11:0:" is kind 8 with every trigger off, both times 1, no captures and an
    // empty path. In SQLite a NULL column would make the whole row NULL and drop it from the
    // string, so this also proves the path is stored as empty text.
    EXPECT_EQ(db("SELECT group_concat(AlarmType||':'||TriggerCapture||TriggerRecord||TriggerPopup||TriggerSound||':'||"
                 "TriggerRecordTime||TriggerPopupTime||':'||CapturePicCount||':'||SoundFilePath, ' ') FROM "
                 "(SELECT * FROM TAlarmConfig ORDER BY ID)"),
              QStringLiteral("0:0000:11:0: 1:0000:11:0: 2:0000:11:0: 8:0000:11:0:"));
    // Read back by a new manager, as at the next start.
    BvAlarmConfigModelMng again;
    ASSERT_EQ(again.strategies().size(), 1);
    EXPECT_EQ(again.rows().size(), 4);
    EXPECT_EQ(again.rows().first().StrategyID, again.strategies().first().ID);
}

TEST_F(AlarmStrategyTest, AStrategyIsWrittenWithItsRowsOrNotAtAll)
{
    // Only kind 8 is refused, the last of the four rows in ID order, so the zero counts below show
    // that the strategy and the rows before it were taken back too.
    ASSERT_EQ(db("CREATE TRIGGER refusePir BEFORE INSERT ON TAlarmConfig WHEN NEW.AlarmType = 8 "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              QString());
    BvAlarmConfigModelMng mng;
    EXPECT_EQ(mng.addAlarmConfigStrategy(QStringLiteral("night's")), -1);
    EXPECT_TRUE(mng.strategies().isEmpty());
    EXPECT_EQ(db("SELECT COUNT(*) FROM TAlarmConfigStrategy"), QStringLiteral("0"));
    EXPECT_EQ(db("SELECT COUNT(*) FROM TAlarmConfig"), QStringLiteral("0"));
    ASSERT_EQ(db("DROP TRIGGER refusePir"), QString());
    // The result is the new strategy's index, here 0 because the failed attempt left nothing in
    // the list; -1 means failure.
    EXPECT_EQ(mng.addAlarmConfigStrategy(QStringLiteral("night's")), 0);
    EXPECT_EQ(db("SELECT Name FROM TAlarmConfigStrategy"), QStringLiteral("night's")) << "the quote is bound";
}

TEST_F(AlarmStrategyTest, RowsChannelsAndDeletes)
{
    BvAlarmConfigModelMng mng;
    ASSERT_EQ(mng.addAlarmConfigStrategy(QStringLiteral("day")), 0);
    ASSERT_EQ(mng.addAlarmConfigStrategy(QStringLiteral("night")), 1);
    const unsigned long long night = mng.strategies().at(1).ID;
    // A strategy with two rows shows them and two new rows of its own.
    ASSERT_EQ(db(QStringLiteral("DELETE FROM TAlarmConfig WHERE StrategyID = %1 AND AlarmType IN (1, 8)").arg(night)),
              QString());
    BvAlarmConfigModelMng reread;
    const QList<BvAlarmConfig> rows = reread.getAlarmConfig(1);
    // Two stored rows come first, then two fillers for the deleted kinds. A filler has ID 0 but
    // already carries the strategy's ID.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].AlarmType, ALARM_MOTION);
    EXPECT_EQ(rows[1].AlarmType, ALARM_VIDEO_LOSS);
    EXPECT_EQ(rows[2].ID, 0u);
    EXPECT_EQ(rows[3].StrategyID, night);
    // Index 2 is one past the last strategy and gives an empty list.
    EXPECT_TRUE(reread.getAlarmConfig(2).isEmpty());

    bvChannelData ch;
    ch.m_alarmStrategyID = qint64(night);
    BvAlarmConfig found;
    EXPECT_TRUE(reread.getAlarmCoconfig(&ch, ALARM_MOTION, &found));
    EXPECT_FALSE(reread.getAlarmCoconfig(&ch, ALARM_PIR, &found)) << "no row of that kind";
    // Channel lookups count stored rows only: 2, although getAlarmConfig shows 4.
    EXPECT_EQ(reread.getAlarmCoconfigs(&ch).size(), 2);
    EXPECT_FALSE(reread.getAlarmCoconfig(nullptr, ALARM_MOTION, &found));

    BvAlarmConfig changed = rows[0];
    changed.TriggerSound = true;
    changed.SoundFilePath = QStringLiteral("/sounds/a.wav");
    EXPECT_TRUE(reread.SaveAlarmConfig(changed));
    EXPECT_EQ(db(QStringLiteral("SELECT SoundFilePath FROM TAlarmConfig WHERE StrategyID = %1 AND AlarmType = 0")
                     .arg(night)),
              QStringLiteral("/sounds/a.wav"));

    // Deleting a strategy removes its rows and its channels' assignments.
    ASSERT_TRUE(BvChannelAlarmStrategyTable::saveChannelAlarmStrategy(500, night));
    // The assignment to "day" is the control: it must survive when "night" is deleted.
    ASSERT_TRUE(BvChannelAlarmStrategyTable::saveChannelAlarmStrategy(501, mng.strategies().at(0).ID));
    EXPECT_EQ(BvChannelAlarmStrategyTable::getChannelAlarmStrategys(night).size(), 1);
    // Index 5 does not exist, so nothing is deleted; index 1 is "night".
    EXPECT_FALSE(reread.delAlarmConfigStrategy(5));
    EXPECT_TRUE(reread.delAlarmConfigStrategy(1));
    EXPECT_EQ(reread.strategies().size(), 1);
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM TAlarmConfig WHERE StrategyID = %1").arg(night)),
              QStringLiteral("0"));
    EXPECT_EQ(BvChannelAlarmStrategyTable::getAllChannelAlarmStrategys().size(), 1);
    // A new manager finds just the four rows of "day".
    EXPECT_EQ(BvAlarmConfigModelMng().rows().size(), 4);
    EXPECT_TRUE(BvChannelAlarmStrategyTable::delAllChannelAlarmStrategys());
    EXPECT_TRUE(BvChannelAlarmStrategyTable::getAllChannelAlarmStrategys().isEmpty());
}

}  // namespace alarm_test
