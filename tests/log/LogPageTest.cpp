// The log page offscreen: refusals, an answer paged, and a page closed before its answer.
#include "database/DatabaseFixture.h"

#include "database/BvUser.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "log/BvLog.h"
#include "logpage/BvLocalLogsModel.h"
#include "logpage/BvLogPage.h"
#include "users/BvSession.h"

#include <QComboBox>
#include <QDateTimeEdit>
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

}  // namespace
