// Users with hashed passwords, views with their windows, cruise plans and schedules.
#include "DatabaseFixture.h"

#include "database/BvCruisePlanTable.h"
#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "database/BvViewTable.h"
#include "database/DataBaseWrap.h"
#include "database/bvAlarmAndManualSchedule.h"
#include "database/bvDataBase.h"
#include "database/bvPasswordHash.h"
#include "model/BvCruisePlan.h"
#include "model/BvLocalRecordPlan.h"
#include "model/BvView.h"
#include "utils/CredentialTransform.h"

#include <QSqlQuery>

#include <memory>

namespace {

// Checks password hashing on its own, then the user, view, cruise plan and schedule tables against
// real databases. Most tests write through a table class and read the result back either through
// that class or with plain SQL in baseScalar, so that stored rows and returned objects are both
// covered. Adding an object fills in its ID, and later calls for windows, plan steps and deletes
// depend on that ID.
TEST(PasswordHash, SaltedSlowAndStrict)
{
    const QString a = bvPasswordHash::hash("secret", 1000);
    const QString b = bvPasswordHash::hash("secret", 1000);
    EXPECT_TRUE(a.startsWith("pbkdf2-sha256$1000$"));
    EXPECT_NE(a, b);  // per-row salt
    bool rehash = true;
    EXPECT_TRUE(bvPasswordHash::verify("secret", a, &rehash));
    EXPECT_TRUE(rehash);  // weaker than the current iteration count
    EXPECT_FALSE(bvPasswordHash::verify("Secret", a));
    EXPECT_FALSE(bvPasswordHash::verify("", a));
    // An empty stored value matches nothing, not even an empty password.
    EXPECT_FALSE(bvPasswordHash::verify("", ""));
    // A password of 33 characters is refused, and a null one as well; a null result is how hash()
    // reports it.
    EXPECT_TRUE(bvPasswordHash::hash(QString(33, 'x')).isNull());
    EXPECT_TRUE(bvPasswordHash::hash(QString()).isNull());
}

TEST_F(DatabaseTest, LoginChecksHashesAndRewritesAnOlderTransformedPasswordOnce)
{
    ASSERT_TRUE(openMain());
    BvUserTable table;
    BvUser admin;
    // Quotes, a %1 marker and SQL words in the name must be treated as plain data when the row is
    // written and looked up.
    admin.Name = "adm'in\"%1 OR 1=1";
    admin.Type = 0;
    ASSERT_TRUE(admin.setPlainPassword("right"));
    ASSERT_TRUE(table.addUser(&admin));
    EXPECT_GT(admin.ID, 0);

    BvUser legacy;
    legacy.Password = CredentialTransform::MEncrypt("old-pass");  // refused for a new account
    legacy.Name = "legacy";
    EXPECT_FALSE(table.addUser(&legacy));
    // A refused add leaves the object without an ID.
    EXPECT_EQ(legacy.ID, 0);
    // ... but an older database holds such rows.
    baseScalar(QString("INSERT INTO TUser (Name, Password, Type) VALUES ('legacy', '%1', 2)").arg(legacy.Password));

    EXPECT_EQ(BvUser::login(admin.Name, "wrong", false, false), nullptr);
    EXPECT_EQ(BvUser::login(admin.Name, "", false, false), nullptr);
    // Failed logins must not count. The row is picked by Type, which avoids quoting the awkward
    // name.
    EXPECT_EQ(baseScalar("SELECT LoginTimes FROM TUser WHERE Type = 0"), "0");

    // login() returns null on failure and otherwise an object that the caller owns.
    std::unique_ptr<BvUser> in(BvUser::login(admin.Name, "right", true, true));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->LoginTimes, 1u);
    EXPECT_TRUE(BvUserTable::checkPwd(in.get()));
    // Three columns joined into one text: one login, AutoLogin set and RememberPwd set give "111".
    EXPECT_EQ(baseScalar("SELECT LoginTimes || AutoLogin || RememberPwd FROM TUser WHERE Type = 0"), "111");

    std::unique_ptr<BvUser> old(BvUser::login("legacy", "old-pass", false, false));
    ASSERT_TRUE(old);
    // The first login accepts the old form and replaces it with a hash; the second login below
    // then has to succeed against that hash.
    EXPECT_TRUE(baseScalar("SELECT Password FROM TUser WHERE Name = 'legacy'").startsWith("pbkdf2-sha256$"));
    std::unique_ptr<BvUser> again(BvUser::login("legacy", "old-pass", false, false));
    EXPECT_TRUE(again);

    // Lists: Type 2 is counted, never listed.
    auto all = table.getAllUsers();
    EXPECT_EQ(all.size(), 1);
    qDeleteAll(all);
    // Both accounts count here, while the list above holds only the admin because legacy was
    // stored with Type 2.
    EXPECT_EQ(table.allUserCount(), 2);
    std::unique_ptr<BvUser> super(table.getSuperUser());
    ASSERT_TRUE(super);
    EXPECT_EQ(super->Name, admin.Name);
}

TEST_F(DatabaseTest, UserRecordsCopySortAndListRecentLoginsFirst)
{
    ASSERT_TRUE(openMain());
    BvUser a;
    a.Name = "b-user";
    a.RowCheckState = 2;
    a.Type = 5;
    BvUser copy(a);
    // The check state belongs to the row on screen and is not taken over by a copy: the source has
    // 2, the copy starts at 0.
    EXPECT_EQ(copy.RowCheckState, 0);
    EXPECT_EQ(copy.Name, "b-user");
    BvUser target;
    target.RowCheckState = 2;
    target = a;
    EXPECT_EQ(target.RowCheckState, 2);
    BvUser b;
    b.Name = "a-user";
    // The sort column is static, so it applies to every comparison until it is changed. With 1 the
    // names decide, and "a-user" comes before "b-user".
    BvUser::s_Sortline = 1;
    EXPECT_TRUE(BvUser::AscendingtoData(&b, &a));
    BvUser::s_Sortline = 2;
    EXPECT_TRUE(BvUser::AscendingtoData(&b, &a));  // Type 1 before Type 5
    EXPECT_TRUE(BvUser::DescendingtoData(&a, &b));

    baseScalar("INSERT INTO TUser (Name, LastLoginTime) VALUES ('never', '')");
    baseScalar("INSERT INTO TUser (Name, LastLoginTime) VALUES ('old', '2020-01-01 00:00:00')");
    baseScalar("INSERT INTO TUser (Name, LastLoginTime) VALUES ('new', '2026-01-01 00:00:00')");
    BvUserTable table;
    // Newest login first; a user with an empty login time comes last.
    EXPECT_EQ(table.getRecentUserNames(), QStringList({"new", "old", "never"}));
    BvUser modified;
    std::unique_ptr<BvUser> read(table.getUser("old"));
    ASSERT_TRUE(read);
    modified = *read;
    modified.ID = read->ID;
    modified.Type = 0;
    EXPECT_TRUE(table.modifyUser(modified));
    // The call reports success although the new Type of 0 was left out; the row keeps the 1 it
    // had.
    EXPECT_EQ(baseScalar("SELECT Type FROM TUser WHERE Name = 'old'"), "1");  // Type never changes
    // Deleting a name that has no row still counts as success.
    EXPECT_TRUE(table.deleteUser(QString("nobody")));
}

TEST_F(DatabaseTest, ViewsKeepTheirWindowsAndLoseThemWithTheView)
{
    ASSERT_TRUE(openMain());
    BvViewTable views;
    BvView v;
    v.Name = "lobby";
    v.ScreenIndex = 4;
    // Must come before the windows are added, since they are stored under the view's new ID.
    ASSERT_TRUE(views.addView(v));
    v.m_chs.insert(5, {55, 1});
    v.m_chs.insert(0, {10, 0});
    v.m_chs.insert(2, {22, 2});
    ASSERT_TRUE(views.addViewChs(v));
    // Windows were inserted as 5, 0, 2 but are written in index order. The inner query sorts by
    // row ID, so the text shows the order of writing.
    EXPECT_EQ(baseScalar("SELECT group_concat(VideoIndex) FROM (SELECT VideoIndex FROM TViewChannel ORDER BY ID)"),
              "0,2,5");

    ViewChMap windows;
    views.getViewChs(windows, v.ID);
    ASSERT_EQ(windows.size(), 3);
    EXPECT_EQ(windows[5].ChID, 55u);
    EXPECT_EQ(windows[2].ViewChStream, 2u);

    v.m_chs.clear();
    // Modifying replaces the whole set of windows, so an empty map removes them all.
    EXPECT_TRUE(views.modViewChs(v));
    // The map still holds the three windows read earlier; it must come back empty, not merged with
    // the old content.
    views.getViewChs(windows, v.ID);
    EXPECT_TRUE(windows.isEmpty());

    // Puts one window back, so the zero count after delView() shows that the view's windows were
    // deleted with it.
    v.m_chs.insert(1, {11, 0});
    ASSERT_TRUE(views.modViewChs(v));
    views.delView(v.ID);
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TView"), "0");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TViewChannel"), "0");
}

TEST_F(DatabaseTest, CruisePlansRoundTripWithTheirViews)
{
    ASSERT_TRUE(openMain());
    BvCruisePlanTable plans;
    BvCruisePlan plan;
    plan.Name = "tour";
    plan.bDefault = true;
    ASSERT_TRUE(plans.addCruisePlan(plan));

    BvViewTable views;
    BvView standalone;
    standalone.Name = "alone";
    ASSERT_TRUE(views.addView(standalone));
    BvView step;
    step.Name = "step";
    // Ties the view to the plan as one of its steps. Views without a plan are the ones getViews()
    // returns, so only "alone" appears there.
    step.CruisePlanID = plan.ID;
    step.Time = 30;
    ASSERT_TRUE(views.addView(step));
    step.m_chs.insert(0, {7, 1});
    ASSERT_TRUE(views.addViewChs(step));

    auto alone = views.getViews();
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone[0]->Name, "alone");
    qDeleteAll(alone);

    plan.Name = "renamed";
    plan.bDefault = false;
    EXPECT_TRUE(plans.modCruisePlan(plan));
    QList<BvCruisePlan *> loaded;
    plans.getCruisePlans(loaded);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0]->Name, "renamed");
    EXPECT_TRUE(loaded[0]->bDefault);  // never changed by a rename
    // Loading plans does not bring their steps along in this test; this call fills m_views,
    // including the windows of each view.
    plans.getViewsForPlan(*loaded[0]);
    ASSERT_EQ(loaded[0]->m_views.size(), 1);
    EXPECT_EQ(loaded[0]->m_views[0]->Time, 30);
    EXPECT_EQ(loaded[0]->m_views[0]->m_chs.value(0).ChID, 7u);
    qDeleteAll(loaded);

    plans.delCruisePlan(plan.ID);
    // Deletes the views of the plan together with their windows. The one view left is "alone",
    // which belongs to no plan.
    views.delViewEx(plan.ID);
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TView"), "1");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TViewChannel"), "0");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TCruisePlan"), "0");
}

TEST_F(DatabaseTest, AlarmAndManualScheduleOnLocal)
{
    ASSERT_TRUE(openMain());
    QString error;
    // The schedule lives in the local database, which is opened in addition to the main one.
    ASSERT_TRUE(bvDatabaseSetup::openLocal(paths(), &error)) << error.toStdString();
    bvAlarmAndManualSchedule table;
    QList<BvLocalRecordPlan *> list;
    table.GetAlarmAndManualSchedule(list);
    EXPECT_TRUE(list.isEmpty());
    BvLocalRecordPlan plan;
    plan.ChannelID = 9;
    plan.IsChecked = true;
    table.AddAlarmAndManualSchedule(&plan);
    plan.IsStart = true;
    table.modifyAlarmAndManualSchedule(&plan);
    table.GetAlarmAndManualSchedule(list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->ChannelID, 9u);
    EXPECT_TRUE(list[0]->IsChecked);
    EXPECT_TRUE(list[0]->IsStart);
    // The plan never set a strategy, and the field reads back as -1 in an unsigned type, which is
    // the largest quint64.
    EXPECT_EQ(list[0]->StrategyID, quint64(-1));
    qDeleteAll(list);

    // The start-up read: queued, its rows handed over just before the answer 1046 arrives.
    struct Receiver : QObject
    {
        int answers = 0;
        // Starting at -1 separates "never answered" from "answered with no rows".
        int rowsWhenAnswered = -1;
        QList<bvAlarmAndManualSchedule::Switch> rows;
        void customEvent(QEvent *e) override
        {
            if (int(e->type()) == 1046) {
                ++answers;
                rowsWhenAnswered = rows.size();
            }
        }
    } receiver;
    // The callback gets its receiver back as a plain QObject. The cast is valid because the object
    // passed in is a Receiver.
    bvAlarmAndManualSchedule::loadSwitches(&receiver, [](QObject *r, const QList<bvAlarmAndManualSchedule::Switch> &rows) {
        static_cast<Receiver *>(r)->rows = rows;
    });
    ASSERT_TRUE(waitFor([&] { return receiver.answers == 1; }));
    EXPECT_EQ(receiver.rowsWhenAnswered, 1);
    ASSERT_EQ(receiver.rows.size(), 1);
    EXPECT_EQ(receiver.rows[0].channelId, 9u);
    EXPECT_TRUE(receiver.rows[0].checked);
    EXPECT_TRUE(receiver.rows[0].start);
}

}  // namespace
