// The log writers' rows, the retention cut and its deletions, on a real "Alarm" database from
// the run folder's template.
#include "database/DatabaseFixture.h"

#include "database/BvLogTables.h"
#include "database/BvUser.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "devices/DeviceIteminfo.h"
#include "log/BvLog.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "users/BvSession.h"
#include "users/BvUserLog.h"

#include <QSqlQuery>
#include <QTimer>

#include <cstdlib>
#include <ctime>

namespace {

// Checks what the log writers put into the three log tables of "Alarm" and what the retention cut
// takes out again. The fixture sets a current user, a settable clock and the installed writers; a
// case then calls the log functions and reads the tables back as one joined string. Writes and
// deletions go through the database's job queue, so reads pass through alarmDb(), which first lets
// the jobs already queued finish. The user, the clock and the writers are global state, so
// TearDown() has to clear them for the next case.
QString alarmDb(const QString &sql)
{
    // The empty job takes its turn behind the writes already queued, so the query below sees their
    // rows.
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
    return dbScalar(QStringLiteral("Alarm"), sql);
}

QString rows(const QString &table, const QString &columns)
{
    // The inner query sorts by ID because group_concat joins rows as they arrive: users 3 and 4
    // give "3|4". A row whose expression is NULL would drop out of the text, so callers wrap
    // nullable columns in ifnull.
    return alarmDb(
        QStringLiteral("SELECT group_concat(r, '|') FROM (SELECT %1 AS r FROM %2 ORDER BY ID)").arg(columns, table));
}

// Rows of every log table at the given times, written in one transaction.
void seed(const QStringList &times, qint64 userId = 1)
{
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
        QSqlDatabase *d = db->getDB();
        d->transaction();
        QSqlQuery q(*d);
        // A table name cannot be a bound value, so each table gets its own prepared statement,
        // reused for all times.
        for (const char *table : {"TSystemLog", "TOperationLog", "TAlarmLog"}) {
            q.prepare(QStringLiteral("INSERT INTO %1 (UserID, HappenTime, LogType) VALUES (:u, :t, 1)")
                          .arg(QLatin1String(table)));
            for (const QString &t : times) {
                q.bindValue(QStringLiteral(":u"), userId);
                q.bindValue(QStringLiteral(":t"), t);
                q.exec();
            }
        }
        d->commit();
    });
}

class LogWriterTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // This zone has no daylight saving, so the milliseconds to midnight expected below hold on
        // any machine.
        qputenv("TZ", "Asia/Kolkata");
        tzset();
        ASSERT_TRUE(openMain());
        user.ID = 3;
        user.Name = QStringLiteral("o'neil");
        user.Type = 1;
        BvSession::setCurUser(&user);
        BvSession::loginType = 0;
        // The lambda reads the member at each call, so a case moves time by assigning clock. It
        // holds this, so TearDown() must replace it before the fixture is destroyed.
        BvLog::setClock([this] { return clock; });
        BvLog::install();
    }
    void TearDown() override
    {
        // The user is this fixture's member: no later case may find it.
        BvSession::setCurUser(nullptr);
        BvLog::setClock({});
        // The timer is shared by all cases; left armed, it could start a deletion run in a later
        // one.
        BvLog::timer()->stop();
        BvUserLog::setWriter({});
        BvUserLog::setLogDeleter({});
        BvSession::loginType = 0;
        DatabaseTest::TearDown();
    }

    BvUser user;
    QDateTime clock = QDateTime(QDate(2024, 5, 20), QTime(10, 0, 0));
};

TEST_F(LogWriterTest, TheCutKeepsTodayAndTheDaysBeforeIt)
{
    struct Case
    {
        // Position of the chosen keeping time; values outside 1 and 2 act like 0.
        int index;
        QString cut;
    };
    // From 20 May, index 1 goes back 14 days to 6 May, index 2 goes back 29 days to 21 April, and
    // the rest go back 6 days to 14 May. The time of day is dropped, so the cut is at 00:00:00.
    for (const Case &c :
         {Case{1, "2024-05-06 00:00:00"}, Case{2, "2024-04-21 00:00:00"}, Case{0, "2024-05-14 00:00:00"},
          Case{3, "2024-05-14 00:00:00"}, Case{-1, "2024-05-14 00:00:00"}})
        EXPECT_EQ(BvLogTables::timeText(BvLog::retentionCut(clock, c.index)), c.cut) << c.index;
    // From 10:00 there are 14 hours left: 14 * 3600 * 1000 = 50400000.
    EXPECT_EQ(BvLog::msToNextMidnight(clock), 50400000);
    EXPECT_EQ(BvLog::msToNextMidnight(QDateTime(QDate(2024, 5, 20), QTime(23, 59, 59, 900))), 0);
}

TEST_F(LogWriterTest, RetentionDeletesAtTheCutAndKeepsTheSecondAfter)
{
    // The second row lies exactly on the cut of index 1 and must go with the older one; one second
    // later is kept.
    seed({"2024-05-05 23:59:59", "2024-05-06 00:00:00", "2024-05-06 00:00:01", "2024-05-20 09:00:00"});
    BvLog::deleteLogsByTime(BvLog::retentionCut(clock, 1));
    for (const char *table : {"TSystemLog", "TOperationLog", "TAlarmLog"})
        EXPECT_EQ(rows(QLatin1String(table), "HappenTime"), "2024-05-06 00:00:01|2024-05-20 09:00:00") << table;
}

TEST_F(LogWriterTest, TheRunArmsTheTimerForTheNextMidnight)
{
    // The default keeping time: seven calendar days including today remain.
    seed({"2024-05-14 00:00:00", "2024-05-14 00:00:01"});
    BvLog::delLogsAndSetLogTimer();
    EXPECT_TRUE(BvLog::timer()->isActive());
    EXPECT_EQ(BvLog::timer()->interval(), 50400000);
    EXPECT_EQ(rows("TSystemLog", "HappenTime"), "2024-05-14 00:00:01");
    // Firing re-arms it from the new time.
    clock = QDateTime(QDate(2024, 5, 21), QTime(0, 0, 0));
    // Invoking the signal by name fires the timer without waiting for midnight.
    QMetaObject::invokeMethod(BvLog::timer(), "timeout");
    // Exactly at midnight the wait is the full day, 24 * 3600 * 1000, and not 0, which would fire
    // again at once.
    EXPECT_EQ(BvLog::timer()->interval(), 86400000);
}

TEST_F(LogWriterTest, DeletionsRunInSlicesUntilNothingOldIsLeft)
{
    QStringList times;
    // Two full slices and seven rows more, so one or two passes cannot empty a table; only the row
    // of 19 May is newer than the cut of 14 May.
    for (int i = 0; i < 2 * BvLogTables::kDeleteSlice + 7; ++i)
        times << QStringLiteral("2024-05-01 10:00:00");
    times << QStringLiteral("2024-05-19 10:00:00");
    seed(times);
    BvLog::deleteLogsByTime(BvLog::retentionCut(clock, 0));
    // Each slice queues the next behind the jobs already waiting: flush until the queue is empty.
    EXPECT_TRUE(waitFor([] {
        return alarmDb("SELECT count(*) FROM TOperationLog") == "1" &&
               alarmDb("SELECT count(*) FROM TSystemLog") == "1";
    }));
    EXPECT_EQ(alarmDb("SELECT count(*) FROM TAlarmLog"), "1");
}

TEST_F(LogWriterTest, SystemRowsOfTheUserLogSeams)
{
    BvUserLog::UserLogin();
    BvUserLog::Lock();
    BvUserLog::Unlock();
    BvUserLog::AddUserAccountOperation(QStringLiteral("it's \"me\""));
    BvLog::LogSearchOperation();
    BvLog::LogBackupOperation();
    BvLog::UserLogoff();
    // Rows come back in call order, each with the user's ID and the fixed clock. Content repeats
    // the log type as text, so the lock is "3,3" and the log-off, called last, "2,2".
    EXPECT_EQ(rows("TSystemLog", "UserID || ',' || HappenTime || ',' || LogType || ',' || Content"),
              "3,2024-05-20 10:00:00,1,1|3,2024-05-20 10:00:00,3,3|3,2024-05-20 10:00:00,4,4|"
              "3,2024-05-20 10:00:00,7,7|3,2024-05-20 10:00:00,5,5|3,2024-05-20 10:00:00,6,6|"
              "3,2024-05-20 10:00:00,2,2");
    // The account row names the account after the text's ": ", quotes and all.
    EXPECT_TRUE(alarmDb("SELECT Comment FROM TSystemLog WHERE LogType = 7").endsWith(": it's \"me\""));
}

// Each row stores the names as text beside the IDs. The apostrophes in the user and group names
// show that quotes reach the table unchanged.
TEST_F(LogWriterTest, OperationRowsCarryTheNamesOfTheirTime)
{
    bvGroupData group;
    group.m_id = 7;
    group.setTreeItemName(QStringLiteral("Gate's"));
    bvChannelData channel;
    channel.m_id = 71;
    channel.m_groupID = 7;
    channel.m_deviceID = 5;
    channel.setTreeItemName(QStringLiteral("CH1"));
    DeviceIteminfo device(false);
    device.Name = QStringLiteral("nvr");
    device.GroupID = 7;

    BvLog::AddGroupOperation(&group);
    BvLog::treeOperation(3, 1, &channel);
    BvLog::deviceOperation(2, &device);
    BvLog::PtzCtr(&channel);
    BvLog::StartRemotePlaybackOperation(&channel);
    BvLog::StopNetworkPreviewOperation(nullptr);  // no channel: no row
    // An empty name is stored as NULL and read back empty.
    EXPECT_EQ(rows("TOperationLog", "UserID || ',' || GroupID || ',' || GroupChannelID || ',' || LogType || ',' || "
                                    "Content || ',' || UserName || ',' || ifnull(GroupName, '') || ',' || "
                                    "ifnull(ChannelName, '') || ',' || ifnull(DeviceName, '')"),
              "3,7,-1,2,0,o'neil,Gate's,,|3,7,71,3,1,o'neil,,CH1,|3,7,-1,1,2,o'neil,,,nvr|"
              "3,7,71,6,5,o'neil,,CH1,|3,7,71,8,3,o'neil,,CH1,");
}

TEST_F(LogWriterTest, SingleDeviceLoginWritesNothing)
{
    // Login type 1 silences both the system and the operation writer. The group passed below is a
    // real object, so the missing row is due to the login type and not to a null argument.
    BvSession::loginType = 1;
    BvUserLog::UserLogin();
    bvGroupData group;
    BvLog::AddGroupOperation(&group);
    EXPECT_EQ(alarmDb("SELECT (SELECT count(*) FROM TSystemLog) + (SELECT count(*) FROM TOperationLog)"), "0");
}

TEST_F(LogWriterTest, ADeletedUsersRowsGoAndOthersStay)
{
    seed({"2024-05-19 10:00:00"}, 3);
    seed({"2024-05-19 11:00:00"}, 4);
    // The deletion goes by user ID through all three tables, even though user 3 is the current
    // user here.
    BvUserLog::deleteLogsOfUser(3);
    for (const char *table : {"TSystemLog", "TOperationLog", "TAlarmLog"})
        EXPECT_EQ(rows(QLatin1String(table), "UserID"), "4") << table;
}

TEST_F(LogWriterTest, AnOlderAlarmFileGetsTheOperationTable)
{
    bool repaired = false;
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        // SQLite drops a table's indexes with it, so the repair has to bring back both; the index
        // count of 3 at the end checks the second part.
        q.exec(QStringLiteral("DROP TABLE TOperationLog"));
        repaired = BvLogTables::repairTables(&q);
    });
    EXPECT_TRUE(repaired);
    bvGroupData group;
    group.m_id = 2;
    BvLog::DelGroupOperation(&group);
    // The new table must also accept writes: group 2, with content 1 for a deletion.
    EXPECT_EQ(rows("TOperationLog", "GroupID || ',' || Content"), "2,1");
    EXPECT_EQ(alarmDb("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE '%LogTime'"), "3");
}

}  // namespace
