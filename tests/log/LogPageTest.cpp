// The log page offscreen: refusals, an answer paged, and a page closed before its answer.
#include "database/DatabaseFixture.h"

#include "database/BvUser.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "log/BvLog.h"
#include "logpage/BvLocalLogsModel.h"
#include "logpage/BvLogBackup.h"
#include "logpage/BvLogPage.h"
#include "users/BvSession.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>

#include <memory>

namespace {

class LogPageTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(openMain());
        admin.ID = 1;
        admin.Type = 0;
        BvSession::setCurUser(&admin);
        BvLogPage::toastSeam() = [this](int id) { toasts << id; };
    }
    void TearDown() override
    {
        BvLogPage::toastSeam() = {};
        DatabaseTest::TearDown();
    }
    // System rows of today, one a minute from 01:00.
    static void seedToday(int count)
    {
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
            db->getDB()->transaction();
            QSqlQuery q(*db->getDB());
            q.prepare(QStringLiteral("INSERT INTO TSystemLog (UserID,HappenTime,LogType,Content) VALUES (1,:t,1,'1')"));
            for (int i = 0; i < count; ++i) {
                q.bindValue(QStringLiteral(":t"), QDateTime(QDate::currentDate(), QTime(1, 0).addSecs(60 * i))
                                                      .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                q.exec();
            }
            db->getDB()->commit();
        });
    }

    BvUser admin;
    QList<int> toasts;
};

TEST_F(LogPageTest, RefusalsNameTheirReason)
{
    BvLogPage page;
    // An end before the start.
    page.m_pDateEnd->setDateTime(page.m_pDateStart->dateTime().addSecs(-1));
    page.m_pBtnSearch->click();
    // The alarm log goes by channel: none checked.
    page.m_pDateEnd->setDateTime(page.m_pDateStart->dateTime().addSecs(3600));
    page.m_pComMainType->setCurrentIndex(0);
    page.m_pBtnSearch->click();
    EXPECT_EQ(toasts, (QList<int>{484, 1225}));
    EXPECT_FALSE(page.searching());
}

TEST_F(LogPageTest, AnAnswerIsShownInPagesOfThirty)
{
    seedToday(65);
    BvLogPage page;
    page.m_pComMainType->setCurrentIndex(2);
    page.logTypeCurrentIndexChangedRes(2);
    page.m_pBtnSearch->click();
    ASSERT_TRUE(waitFor([&] { return !page.searching() && page.logModel()->itemCount() > 0; }));
    // The search itself wrote its row after the answer's rows were read, or before: 65 or 66.
    BvLocalLogsModel *m = page.logModel();
    ASSERT_GE(m->itemCount(), 65);
    EXPECT_EQ(m->rowCount(), 30);
    EXPECT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->index(0, 0).data().toInt(), 1);
    page.lastPage();
    EXPECT_EQ(m->rowCount(), m->itemCount() - 60);
    EXPECT_EQ(m->index(0, 0).data().toInt(), 1);
    page.nextPage();  // stays on the last page
    EXPECT_EQ(page.currentPage(), 3);
    m->onePageLogs(4);
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(LogPageTest, APageClosedBeforeItsAnswerGetsNothing)
{
    auto page = std::make_unique<BvLogPage>();
    page->m_pComMainType->setCurrentIndex(2);
    page->m_pBtnSearch->click();
    ASSERT_TRUE(page->searching());
    page.reset();
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST(LogBackupTest, CsvQuotesAndDefusesFormulas)
{
    BvLogRow a;
    a.GroupName = QStringLiteral("=1+1");
    a.ChannelName = QStringLiteral("a,\"b\"");
    a.Type = QStringLiteral("-x");
    a.HappenTime = QStringLiteral("2024-05-20 10:00:00");
    a.Content = QStringLiteral("line\nbreak");
    BvLogRow b;
    b.DeviceName = QStringLiteral("nvr");
    b.Content = QStringLiteral("plain");
    EXPECT_EQ(QString::fromUtf8(BvLogBackup::toCsv({a, b})),
              "Group Name,Channel Name,Type,Time,Details\r\n"
              "'=1+1,\"a,\"\"b\"\"\",'-x,2024-05-20 10:00:00,\"line\nbreak\"\r\n"
              "nvr,,,,plain\r\n");
    EXPECT_EQ(BvLogBackup::backupName("/tmp/logs.today.xlsx"), "/tmp/logs.csv");
    EXPECT_EQ(BvLogBackup::backupName("/tmp/x"), "/tmp/x.csv");
}

TEST_F(LogPageTest, BackupWritesTheShownRowsOrSays481)
{
    seedToday(3);
    BvLogPage page;
    EXPECT_FALSE(page.m_pBtnBackup->isEnabled());
    page.m_pComMainType->setCurrentIndex(2);
    page.logTypeCurrentIndexChangedRes(2);
    page.m_pBtnSearch->click();
    ASSERT_TRUE(waitFor([&] { return page.m_pBtnBackup->isEnabled(); }));
    const QString target = m_dir.path() + QStringLiteral("/backup.xlsx");
    BvLogPage::backupPathSeam() = [&](QWidget *) { return target; };
    page.m_pBtnBackup->click();
    QFile f(m_dir.path() + QStringLiteral("/backup.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count('\n'), 4);
    // A folder that cannot be written.
    BvLogPage::backupPathSeam() = [](QWidget *) { return QStringLiteral("/proc/no/such/backup.csv"); };
    page.m_pBtnBackup->click();
    BvLogPage::backupPathSeam() = {};
    EXPECT_EQ(toasts, QList<int>{481});
}

}  // namespace
