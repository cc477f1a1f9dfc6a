// Searches of the log tables on a real "Alarm" database: the catalogue, user, sub-type, channel
// and time conditions, the alarm cap, and a receiver gone before its answer.
#include "database/DatabaseFixture.h"

#include "database/BvUser.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "log/BvLog.h"
#include "log/BvLogSearch.h"
#include "model/bvChannelData.h"
#include "users/BvSession.h"

#include <QSqlQuery>

#include <memory>

namespace {

class Catcher : public QObject
{
public:
    void customEvent(QEvent *e) override
    {
        if (e->type() != QlogEvent::kType)
            return;
        rows = static_cast<QlogEvent *>(e)->list;
        answered = true;
    }
    QStringList times() const
    {
        QStringList out;
        for (const BvLogRow &r : rows)
            out << r.HappenTime.mid(11);
        return out;
    }
    bool answered = false;
    QVector<BvLogRow> rows;
};

// Runs statements on "Alarm" in one transaction.
void exec(const QStringList &sqls)
{
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
        db->getDB()->transaction();
        QSqlQuery q(*db->getDB());
        for (const QString &s : sqls)
            if (!q.exec(s))
                ADD_FAILURE() << s.toStdString();
        db->getDB()->commit();
    });
}

class LogSearchTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(openMain());
        admin.ID = 1;
        admin.Type = 0;
        admin.Name = QStringLiteral("admin");
        other.ID = 4;
        other.Type = 1;
        BvSession::setCurUser(&admin);
    }
    void TearDown() override
    {
        // The users are this fixture's members: no later case may find them.
        BvSession::setCurUser(nullptr);
        DatabaseTest::TearDown();
    }
    QStringList search(int kind, int index, const QList<bvChannelData *> &channels = {}, const BvUser *user = nullptr,
                       const QString &from = "2024-05-20 10:00:00", const QString &to = "2024-05-20 12:00:00")
    {
        Catcher c;
        BvLog::getLogs(user, channels, false, index, QDateTime::fromString(from, "yyyy-MM-dd hh:mm:ss"),
                       QDateTime::fromString(to, "yyyy-MM-dd hh:mm:ss"), kind, &c);
        EXPECT_TRUE(waitFor([&] { return c.answered; }));
        last = c.rows;
        return c.times();
    }
    bvChannelData *channel(qint64 id, qint64 group)
    {
        chs.push_back(std::make_unique<bvChannelData>());
        chs.back()->m_id = quint64(id);
        chs.back()->m_groupID = quint64(group);
        chs.back()->setTreeItemName(QStringLiteral("CH%1").arg(id));
        return chs.back().get();
    }

    BvUser admin;
    BvUser other;
    QVector<BvLogRow> last;
    std::vector<std::unique_ptr<bvChannelData>> chs;
};

TEST_F(LogSearchTest, CatalogueOrderAndEditionFlag)
{
    const auto plain = BvLogSearch::catalogue(0, false);
    ASSERT_EQ(plain.size(), 19);
    EXPECT_EQ(plain.at(0).first, 26);
    EXPECT_EQ(plain.at(12).first, 21);
    EXPECT_EQ(plain.at(13).first, 15);
    EXPECT_EQ(plain.last().first, 20);
    EXPECT_EQ(BvLogSearch::catalogue(0, true).size(), 23);
    EXPECT_EQ(BvLogSearch::catalogue(0, true).last().first, 25);
    EXPECT_EQ(BvLogSearch::catalogue(1, false).size(), 10);
    EXPECT_EQ(BvLogSearch::catalogue(2, false).size(), 8);
    EXPECT_TRUE(BvLog::getLogSubTypeList(3).isEmpty());
    EXPECT_EQ(BvLogSearch::operationString(2, 1, {}), "Delete group");
    EXPECT_EQ(BvLogSearch::operationString(99, 0, {}), QString());
}

TEST_F(LogSearchTest, UsersSubTypesAndInclusiveEnds)
{
    exec({"INSERT INTO TSystemLog (UserID,HappenTime,LogType,Content,Comment) VALUES "
          "(1,'2024-05-20 09:59:59',1,'1',''),(1,'2024-05-20 10:00:00',1,'1',''),"
          "(4,'2024-05-20 11:00:00',3,'3',''),(1,'2024-05-20 12:00:00',7,'7','Add: o''neil'),"
          "(4,'2024-05-20 12:00:01',1,'1','')"});
    // The super user without a chosen user: every user's rows, newest first, both ends included.
    EXPECT_EQ(search(2, 0), (QStringList{"12:00:00", "11:00:00", "10:00:00"}));
    EXPECT_EQ(last.at(0).Content, "Add: o'neil");
    // A row without comment names its user; a user no longer listed leaves the name empty.
    EXPECT_EQ(last.at(2).UserName, "admin");
    EXPECT_TRUE(last.at(2).Content.startsWith("admin: "));
    EXPECT_EQ(last.at(1).UserName, QString());
    // A chosen user: only his rows.
    EXPECT_EQ(search(2, 0, {}, &other), (QStringList{"11:00:00"}));
    // One sub type (position 1 is the log-in).
    EXPECT_EQ(search(2, 1), (QStringList{"10:00:00"}));
    // Anyone else without a chosen user: his own rows only.
    BvSession::setCurUser(&other);
    EXPECT_EQ(search(2, 0), (QStringList{"11:00:00"}));
}

TEST_F(LogSearchTest, OperationChannelAndGroupConditions)
{
    exec({"INSERT INTO TOperationLog (UserID,GroupID,GroupChannelID,HappenTime,LogType,Content,UserName) VALUES "
          "(1,10,101,'2024-05-20 10:00:01',3,'0','a'),(1,10,-1,'2024-05-20 10:00:02',4,'5','a'),"
          "(1,20,201,'2024-05-20 10:00:03',5,'3','a'),(1,30,-1,'2024-05-20 10:00:04',1,'0','a'),"
          "(1,10,102,'2024-05-20 10:00:05',5,'4','a')"});
    const QList<bvChannelData *> one = {channel(101, 10)};
    // All sub types: that channel's rows and every row of its group.
    EXPECT_EQ(search(1, 0, one), (QStringList{"10:00:05", "10:00:02", "10:00:01"}));
    // Device parameters (position 4, sub type 4): by group.
    EXPECT_EQ(search(1, 4, one), (QStringList{"10:00:02"}));
    // Devices (position 1): the channels do not matter.
    EXPECT_EQ(search(1, 1, one), (QStringList{"10:00:04"}));
    // Live view (position 5): by channel.
    EXPECT_EQ(search(1, 5, {channel(201, 20)}), (QStringList{"10:00:03"}));
    EXPECT_TRUE(last.at(0).Content.startsWith("a: "));
}

TEST_F(LogSearchTest, AlarmRowsAreCappedToTheNewestAndNamedFromTheChannels)
{
    QStringList sql;
    for (int i = 0; i < 4500; ++i)
        sql << QStringLiteral("INSERT INTO TAlarmLog (UserID,GroupID,GroupDeviceID,GroupChannelID,HappenTime,LogType,"
                              "Content) VALUES (1,10,5,101,'%1',3,3)")
                   .arg(QDateTime(QDate(2024, 5, 20), QTime(10, 0)).addSecs(i).toString("yyyy-MM-dd hh:mm:ss"));
    exec(sql);
    const QStringList found = search(0, 0, {channel(101, 10)});
    ASSERT_EQ(found.size(), 4000);
    EXPECT_EQ(found.first(), QTime(10, 0).addSecs(4499).toString("hh:mm:ss"));
    EXPECT_EQ(found.last(), QTime(10, 0).addSecs(500).toString("hh:mm:ss"));
    EXPECT_EQ(last.at(0).ChannelName, "CH101");
}

TEST_F(LogSearchTest, AReceiverGoneBeforeItsAnswerGetsNothing)
{
    auto c = std::make_unique<Catcher>();
    BvLog::getLogs(nullptr, {}, false, 0, QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime(), 2,
                   c.get());
    c.reset();
    // The search has answered once the "Alarm" queue is through it; the answer is dropped.
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
    QCoreApplication::processEvents();
    // A kind outside 0 to 2, or a position outside its list, never answers.
    Catcher none;
    BvLog::getLogs(nullptr, {}, false, 0, QDateTime::currentDateTime(), QDateTime::currentDateTime(), 3, &none);
    BvLog::getLogs(nullptr, {}, false, 99, QDateTime::currentDateTime(), QDateTime::currentDateTime(), 2, &none);
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
    QCoreApplication::processEvents();
    EXPECT_FALSE(none.answered);
}

}  // namespace
