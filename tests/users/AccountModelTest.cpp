// The local user list: loading, login (right, wrong, legacy, remembered), user switch, roles,
// check states, sorting and deleting.
#include "UsersFixture.h"

#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "database/bvPasswordHash.h"
#include "users/BvSession.h"
#include "users/BvChannelRightStore.h"
#include "users/BvRememberToken.h"
#include "users/BvUserDialogs.h"
#include "users/bvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QSignalSpy>

#include <memory>

namespace {

// Reads column 1 of each row in the order the model holds now, so one comparison checks both which
// users are listed and how they are sorted.
QStringList rowNames(const bvAccountTableModel *m)
{
    QStringList names;
    for (int r = 0; r < m->rowCount(); ++r)
        names << m->data(m->index(r, 1)).toString();
    return names;
}

// Writes the time straight into the user table, past the model, so it has to run before InitData()
// for the start-up choice to see it. An ASSERT in this helper returns only from the helper; the
// calling test is marked failed but runs on.
void setLastLogin(const QString &name, const QString &when)
{
    BvUserTable table;
    std::unique_ptr<BvUser> u(table.getUser(name));
    ASSERT_TRUE(u);
    u->LastLoginTime = when;
    ASSERT_TRUE(table.modifyUser(*u));
}

}  // namespace

// Accounts are added out of order and with three kinds (0 for the super user, the fixture's
// default, and 2), so the sorted and filtered result cannot come from insertion order.
TEST_F(UsersTest, StartupLoadsSortedListAndLastUserBecomesCurrent)
{
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    addUser(QStringLiteral("carl"), QStringLiteral("carlpass1"));
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    addUser(QStringLiteral("Zed"), QStringLiteral("zedpass12"));
    addUser(QStringLiteral("hidden"), QStringLiteral("hiddenpw1"), 2);
    setLastLogin(QStringLiteral("carl"), QStringLiteral("2026-01-01 10:00:00"));
    setLastLogin(QStringLiteral("bob"), QStringLiteral("2026-03-01 10:00:00"));

    // Loading comes after the accounts and login times are stored. carl has January and bob March,
    // so bob, the later login, becomes the current user without any password being given.
    users()->InitData();
    ASSERT_NE(BvSession::curUser(), nullptr);
    EXPECT_EQ(BvSession::curUser()->Name, QStringLiteral("bob"));
    // Case-sensitive names: upper case sorts first; the third kind is never listed.
    EXPECT_EQ(rowNames(users()), (QStringList{"Zed", "admin", "bob", "carl"}));

    // Column 2 is the kind of user. Descending order puts the super user last; the order among the
    // other three is left open, so only the last name is checked.
    users()->sort(2, Qt::DescendingOrder);
    EXPECT_EQ(rowNames(users()).last(), QStringLiteral("admin"));
    const QStringList before = rowNames(users());
    // Sorting by these columns must leave the rows as they are. The order saved just before is the
    // descending one, in which admin is last, so falling back to the name order would show up
    // here.
    for (int col : {0, 3, 4}) {
        users()->sort(col, Qt::AscendingOrder);
        EXPECT_EQ(rowNames(users()), before);
    }
    EXPECT_TRUE(users()->checkuser(QStringLiteral("admin")));
    EXPECT_FALSE(users()->checkuser(QStringLiteral("Admin")));
    // An ID that no user has gives a null pointer, so callers must test the result.
    EXPECT_EQ(users()->getUserByID(123456), nullptr);
}

// The column count depends on who is logged in: an ordinary user gets columns 0 to 3, and column 4
// with the check boxes disappears together with its header text.
TEST_F(UsersTest, OrdinaryUserSeesOnlyHimselfWithoutCheckColumn)
{
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    users()->InitData();
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, false));
    // admin is still stored but no longer listed, so row 0 in the checks below is bob.
    EXPECT_EQ(users()->rowCount(), 1);
    EXPECT_EQ(users()->columnCount(), 4);
    EXPECT_FALSE(users()->headerData(4, Qt::Horizontal).isValid());
    EXPECT_EQ(users()->headerData(1, Qt::Horizontal).toString(), T(303));
    EXPECT_EQ(users()->data(users()->index(0, 2)).toString(), T(923));
    // His own row cannot be deleted.
    EXPECT_FALSE(users()->data(users()->index(0, 0), bvAccountTableModel::DeletableRole).toBool());
}

// The three refused logins differ in one point each: the case of a password letter, an empty
// password, and the case of the user name. None of them may leave a log row or raise the login
// counter.
TEST_F(UsersTest, LoginWithRightWrongAndEmptyPasswords)
{
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    users()->InitData();
    EXPECT_FALSE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("Adminpass1"), false, false, false));
    EXPECT_FALSE(users()->userlogin(QStringLiteral("admin"), QString(), false, false, false));
    EXPECT_FALSE(users()->userlogin(QStringLiteral("Admin"), QStringLiteral("adminpass1"), false, false, false));
    EXPECT_TRUE(m_logRows.isEmpty());
    // Read after the failed attempts and before the good one. stored() hands over an object the
    // test must delete, hence the unique_ptr.
    std::unique_ptr<BvUser> before(stored(QStringLiteral("admin")));
    EXPECT_EQ(before->LoginTimes, 0u);

    ASSERT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpass1"), false, false, false));
    // The account is fetched again because the earlier object keeps its old values. The counter
    // goes from 0 to 1, so the three refusals did not count.
    std::unique_ptr<BvUser> after(stored(QStringLiteral("admin")));
    EXPECT_EQ(after->LoginTimes, 1u);
    EXPECT_FALSE(after->LastLoginTime.isEmpty());
    EXPECT_EQ(BvSession::curUser()->Name, QStringLiteral("admin"));
    ASSERT_EQ(m_logRows.size(), 1);
    EXPECT_EQ(m_logRows.at(0).first, BvUserLog::Row::UserLogin);
}

// An account in the old password form is upgraded by its first successful login, which is the
// moment when the plain password is at hand to be hashed.
TEST_F(UsersTest, LegacyTransformedPasswordIsAcceptedOnceAndRehashed)
{
    addLegacyUser(QStringLiteral("admin"), QStringLiteral("oldsecret1"), 0);
    users()->InitData();
    // The wrong password is tried while the old form is still stored, so this refusal tests the
    // legacy comparison and not the new hash.
    EXPECT_FALSE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("oldsecret2"), false, false, false));
    ASSERT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("oldsecret1"), false, false, false));
    std::unique_ptr<BvUser> u(stored(QStringLiteral("admin")));
    EXPECT_TRUE(bvPasswordHash::isHash(u->Password));
    EXPECT_TRUE(bvPasswordHash::verify(QStringLiteral("oldsecret1"), u->Password));
    // The second login runs against the new hash, which shows that the rewritten account is still
    // usable with the same password.
    EXPECT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("oldsecret1"), false, false, false));
}

// The remembered login rests on a token tied to the stored password: it works while the password
// stays, fails after a change, and is absent when the user logs in without remembering.
TEST_F(UsersTest, RememberTokenLogsInUntilThePasswordChanges)
{
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    users()->InitData();
    // With the first two flags true, the login stores RememberPwd and AutoLogin along with the
    // token.
    ASSERT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpass1"), true, true, false));
    std::unique_ptr<BvUser> u(stored(QStringLiteral("admin")));
    EXPECT_TRUE(u->RememberPwd);
    EXPECT_TRUE(u->AutoLogin);
    // Neither the password nor a reversible form of it is remembered.
    EXPECT_FALSE(u->LastLoginPwd.contains(QStringLiteral("adminpass1")));
    EXPECT_FALSE(BvRememberToken::tokenOf(*u).isEmpty());
    EXPECT_TRUE(users()->checkPwd(u.get()));
    EXPECT_TRUE(users()->userloginRemembered(QStringLiteral("admin"), true, true, false));

    // Another token does not match; a changed password invalidates the remembered one.
    const QString token = BvRememberToken::tokenOf(*u);
    // Swaps the first two characters for a pair that surely differs and keeps the length: a token
    // starting with 00 gets ff, one starting with 7a gets 00. Only the content can then cause the
    // mismatch.
    const QString other = (token.startsWith(QLatin1String("00")) ? QStringLiteral("ff") : QStringLiteral("00")) + token.mid(2);
    EXPECT_FALSE(BvRememberToken::matches(*u, other));
    std::unique_ptr<BvUser> now(stored(QStringLiteral("admin")));
    // The password is changed through the table and not by a login, so no login issues a new token
    // in between and the old one has to fail.
    ASSERT_TRUE(now->setPlainPassword(QStringLiteral("newpass123")));
    BvUserTable table;
    ASSERT_TRUE(table.modifyUser(*now));
    std::unique_ptr<BvUser> changed(stored(QStringLiteral("admin")));
    EXPECT_FALSE(users()->checkPwd(changed.get()));
    EXPECT_FALSE(users()->userloginRemembered(QStringLiteral("admin"), true, true, false));
    // A null user is answered with false, so a failed lookup may be passed on directly.
    EXPECT_FALSE(users()->checkPwd(nullptr));

    // Without remember the stored value is no credential at all.
    ASSERT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("newpass123"), false, false, false));
    std::unique_ptr<BvUser> plain(stored(QStringLiteral("admin")));
    EXPECT_FALSE(users()->checkPwd(plain.get()));
}

// A switch passes through a question when live views are running. The test declines first, then
// accepts, and compares the dialog count, the stop count, the log rows and the signal after each
// attempt.
TEST_F(UsersTest, UserSwitchAsksWhenLiveViewsRunAndDecliningChangesNothing)
{
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    users()->InitData();
    ASSERT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpass1"), false, false, false));
    // Drops the row of admin's login, so the counts below cover the switch alone.
    m_logRows.clear();
    int shown = 2;
    int stops = 0;
    // The first hook reports how many views are shown, the second stops them. Both work on the
    // local variables by reference, so stopping sets the number to 0 for later calls.
    bvAccountTableModel::setLiveViewHooks({[&] { return shown; }, [&] { ++stops; shown = 0; }});
    int asked = 0;
    int answer = -1;
    // The hook answers in place of a real modal dialog and returns its result code. It reads
    // answer by reference: -1 declines, and setting it to 0 later accepts.
    BvUserDialogs::setRunHook([&](Dialog_Base *) {
        ++asked;
        return answer;
    });
    // Created after admin's login, so the count starts at zero for the switch to bob.
    QSignalSpy changed(users(), &bvAccountTableModel::curUserChangeSingal);

    EXPECT_FALSE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, true));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(BvSession::curUser()->Name, QStringLiteral("admin"));
    std::unique_ptr<BvUser> bob(stored(QStringLiteral("bob")));
    EXPECT_EQ(bob->LoginTimes, 0u);  // a declined switch is not recorded as a login
    EXPECT_TRUE(m_logRows.isEmpty());
    EXPECT_EQ(changed.count(), 0);

    answer = 0;
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, true));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(changed.count(), 1);
    // Two rows for one switch, in this order: the old user's logoff, then the new user's login.
    ASSERT_EQ(m_logRows.size(), 2);
    EXPECT_EQ(m_logRows.at(0).first, BvUserLog::Row::UserLogoff);
    EXPECT_EQ(m_logRows.at(1).first, BvUserLog::Row::UserLogin);

    // Logging in again as the current user never asks and never signals.
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, true));
    // Still 2, one question for the declined attempt and one for the accepted one; the signal
    // count also stays at 1.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(UsersTest, RolesCheckStatesAndHeaderState)
{
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    addUser(QStringLiteral("carl"), QStringLiteral("carlpass1"));
    users()->InitData();
    ASSERT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpass1"), false, false, false));
    QAbstractItemModel *proxy = users()->getTableModel();
    ASSERT_EQ(rowNames(users()), (QStringList{"admin", "bob", "carl"}));
    EXPECT_FALSE(users()->data(users()->index(0, 0), bvAccountTableModel::DeletableRole).toBool());
    EXPECT_FALSE(users()->data(users()->index(0, 0), bvAccountTableModel::CheckableRole).toBool());
    EXPECT_TRUE(users()->data(users()->index(1, 0), bvAccountTableModel::DeletableRole).toBool());
    // 49 is 32 + 16 + 1, that is enabled, user-checkable and selectable. The name column has 33,
    // the same without the check box flag.
    EXPECT_EQ(users()->flags(users()->index(1, 4)), Qt::ItemFlags(49));
    EXPECT_EQ(users()->flags(users()->index(1, 1)), Qt::ItemFlags(33));

    QSignalSpy header(users(), &bvAccountTableModel::dataChangeToheader);
    ASSERT_TRUE(proxy->setData(proxy->index(1, 4), Qt::Checked, Qt::CheckStateRole));
    // The header state is worked out from the rows that can be checked, here bob and carl. One of
    // two gives a partial state, both give a full one although admin stays unchecked, and none
    // gives unchecked.
    EXPECT_EQ(header.last().at(0).value<Qt::CheckState>(), Qt::PartiallyChecked);
    ASSERT_TRUE(proxy->setData(proxy->index(2, 4), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(header.last().at(0).value<Qt::CheckState>(), Qt::Checked);
    ASSERT_TRUE(proxy->setData(proxy->index(1, 4), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(proxy->setData(proxy->index(2, 4), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(header.last().at(0).value<Qt::CheckState>(), Qt::Unchecked);
    // Only the check state role changes a check box; the same value under another role is refused.
    EXPECT_FALSE(proxy->setData(proxy->index(1, 4), Qt::Checked, Qt::DisplayRole));
}

// Deleting an account must also take its channel rights and its log entries. The user who deletes
// is of the third kind, which is missing from the list, so the row numbers count only admin, carl
// and dora.
TEST_F(UsersTest, DeletingRemovesRightsAndLogsButNeverTheCurrentUser)
{
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    const qint64 bob = addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"), 2);
    const qint64 carl = addUser(QStringLiteral("carl"), QStringLiteral("carlpass1"));
    const qint64 dora = addUser(QStringLiteral("dora"), QStringLiteral("dorapass1"));
    BvChannelRightMap rows;
    for (qint64 id : {carl, dora}) {
        BvChannelRight r;
        r.initDefaultRight(id, 100 + id);
        // The key is the channel ID given to initDefaultRight(). Using 100 + id gives each user a
        // key of his own; a shared key would let the second insert replace the first.
        rows.insert(quint64(100 + id), r);
    }
    BvChannelRightStore::InsertChannelRights(rows);
    users()->InitData();
    // bob (third kind, may manage users) deletes: carl singly, then dora and himself checked.
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, false));
    ASSERT_EQ(rowNames(users()), (QStringList{"admin", "carl", "dora"}));
    EXPECT_FALSE(users()->deleteUserInfo(0));  // the super user
    m_logRows.clear();
    ASSERT_TRUE(users()->deleteUserInfo(1));
    drainBase();
    EXPECT_EQ(std::unique_ptr<BvUser>(stored(QStringLiteral("carl"))), nullptr);
    // The account is gone by now, so a bare object carrying just the old ID is used to ask for
    // rights that may have been left behind.
    BvUser carlUser;
    carlUser.ID = carl;
    EXPECT_TRUE(BvChannelRightStore::getChannelRights(&carlUser).isEmpty());
    EXPECT_EQ(m_deletedLogsOf, (QList<qint64>{carl}));
    ASSERT_EQ(m_logRows.size(), 1);
    EXPECT_EQ(m_logRows.at(0), qMakePair(BvUserLog::Row::DelUser, QStringLiteral("carl")));

    EXPECT_TRUE(users()->deleteUsersInfo());  // nothing checked: nothing happens
    // Checks the rows as the header box does. admin is not checkable and survives the deletion;
    // dora goes.
    users()->checkStateChange(Qt::Checked);
    ASSERT_TRUE(users()->deleteUsersInfo());
    drainBase();
    EXPECT_EQ(rowNames(users()), (QStringList{"admin"}));
    EXPECT_EQ(std::unique_ptr<BvUser>(stored(QStringLiteral("dora"))), nullptr);
    EXPECT_NE(std::unique_ptr<BvUser>(stored(QStringLiteral("admin"))), nullptr);
    BvUser doraUser;
    doraUser.ID = dora;
    EXPECT_TRUE(BvChannelRightStore::getChannelRights(&doraUser).isEmpty());
    (void)bob;
}

// A checked deletion is all or nothing: one row that must not go refuses the whole batch, and amy,
// who could be deleted alone, stays.
TEST_F(UsersTest, MultiDeleteRefusesASuperUserUnderAnotherNameBeforeChangingAnything)
{
    addUser(QStringLiteral("root"), QStringLiteral("rootpass1"), 0);
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"), 2);
    addUser(QStringLiteral("amy"), QStringLiteral("amypass12"));
    users()->InitData();
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, false));
    // root's ID is 1, so mark rows by hand: amy and root checked.
    for (int r = 0; r < users()->rowCount(); ++r)
        users()->GetUserByRow(r)->RowCheckState = 2;
    users()->GetUserByRow(0)->ID = 99;  // a super user that is neither "admin" nor ID 1
    const QStringList before = rowNames(users());
    // False means refused, unlike an empty selection, which returns true.
    EXPECT_FALSE(users()->deleteUsersInfo());
    EXPECT_EQ(rowNames(users()), before);
    EXPECT_NE(std::unique_ptr<BvUser>(stored(QStringLiteral("amy"))), nullptr);
}

// Checking everything must not reach the user's own row, which is the only one he sees.
TEST_F(UsersTest, OrdinaryUserCannotDeleteHimselfThroughCheckedRows)
{
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    users()->InitData();
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, false));
    users()->checkStateChange(Qt::Checked);
    // True here only says that nothing was refused, so the list and the stored account are checked
    // as well.
    EXPECT_TRUE(users()->deleteUsersInfo());
    drainBase();
    EXPECT_EQ(rowNames(users()), (QStringList{"bob"}));
    EXPECT_NE(std::unique_ptr<BvUser>(stored(QStringLiteral("bob"))), nullptr);
}
