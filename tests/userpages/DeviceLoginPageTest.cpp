// The direct-login history over a real "base", and the login dialog's device page without a
// device: which login kinds are offered, the start page, and the fields the history fills.
#include "UsersFixture.h"

#include "database/BvDevForCMSLogin.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "common/TestSupport.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDoublecheckPross.h"
#include "devices/bvSingleton.h"
#include "settings/BvAppSettings.h"
#include "userpages/BvComboBox.h"
#include "userpages/DeviceLoginEnv.h"
#include "userpages/UserLoginFlow.h"
#include "userpages/Widget_UserLogin.h"
#include "users/BvUserDialogs.h"
#include "users/bvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// Runs one SQL statement on the "base" connection. The lambda holds sql by reference, so it has to
// run before this function returns. A statement that fails is reported with its text through
// EXPECT, which lets the test go on to its own checks.
void runOnBase(const QString &sql)
{
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    });
}

// Builds an entry with user "admin" and a real port equal to the typed one; the ID is left for
// addDev to fill. The pointer is raw because the tests leave an added entry to the list. An entry
// whose add is expected to fail has to be kept by the test itself.
BvDevForCMSLogin *entry(const QString &ip, int port, bool remember, const QString &password = QString())
{
    auto *d = new BvDevForCMSLogin;
    d->IP = ip;
    d->Port = port;
    d->User = QStringLiteral("admin");
    d->Password = password;
    d->RemeberPwd = remember;
    d->realport = port;
    return d;
}

}  // namespace

// Compares two views of the same history: history() is the list in memory that the dialog also
// works on, while reread() sees only what reached the table. A check on one says nothing about the
// other, so tests of stored state use reread().
class DeviceLoginHistoryTest : public UsersTest
{
protected:
    BvDevForCMSLogins *history() const { return DeviceLoginEnv::get().history(); }
    // A new list read from the table, as at the next start.
    static std::unique_ptr<BvDevForCMSLogins> reread() { return std::make_unique<BvDevForCMSLogins>(); }
};

TEST_F(DeviceLoginHistoryTest, LoadsInIdOrderAndFindsExactAddressAndPortOnly)
{
    // The rows go in as 7, 3, 12, so insertion order differs from ID order and the sorting is
    // really tested. Their real ports 81, 82 and 83 differ, so a returned port tells which row was
    // used.
    runOnBase(QStringLiteral("INSERT INTO TDevForCMSLogin (ID, IP, Port, User, Password, RemeberPwd, LastLogin, "
                             "realport) VALUES (7, '10.0.0.7', 80, 'a', '', 0, 0, 81), (3, '10.0.0.3', 80, 'a', '', "
                             "0, 0, 82), (12, '10.0.0.3', 80, 'b', '', 0, 1, 83)"));
    const auto list = reread();
    ASSERT_EQ(list->devs().size(), 3);
    EXPECT_EQ(list->devs().at(0)->ID, 3);
    EXPECT_EQ(list->devs().at(1)->ID, 7);
    EXPECT_EQ(list->devs().at(2)->ID, 12);

    const struct
    {
        const char *ip;
        int port;
        bool found;
    } cases[] = {{"10.0.0.3", 80, true}, {"10.0.0.3 ", 80, false}, {"10.0.0.3", 81, false}, {"10.0.0.7", 80, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ip);
        // No row has the real port -5, so finding it unchanged after a miss proves that isNewDev
        // writes its output only for a match.
        int rp = -5;
        EXPECT_EQ(list->isNewDev(QString::fromLatin1(c.ip), c.port, rp), c.found);
        if (!c.found) {
            EXPECT_EQ(rp, -5);
        }
    }
    // Two rows with one address and port: the one listed first is the one used and forgotten.
    int rp = 0;
    ASSERT_TRUE(list->isNewDev(QStringLiteral("10.0.0.3"), 80, rp));
    EXPECT_EQ(rp, 82);
    // Forgetting goes by address and port, which rows 3 and 12 share. Only row 3 may change: its
    // stored real port becomes -1 and row 12 keeps 83.
    list->ClearRealPort(QStringLiteral("10.0.0.3"), 80);
    EXPECT_EQ(list->currentDev()->ID, 3);
    const auto again = reread();
    EXPECT_EQ(again->getCurDev(3)->realport, -1);
    EXPECT_EQ(again->getCurDev(12)->realport, 83);
}

TEST_F(DeviceLoginHistoryTest, LastLoginMarkAndDeletion)
{
    BvDevForCMSLogin *a = entry(QStringLiteral("10.0.0.1"), 80, false);
    ASSERT_TRUE(history()->addDev(a));
    // addDev writes the new row's ID back into the entry passed in; modDev and delDev below depend
    // on it.
    EXPECT_GT(a->ID, 0);
    a->LastLogin = true;
    ASSERT_TRUE(history()->modDev(a));
    // The mark is cleared in the table only. The entry in memory still has it, so the next modDev
    // of that entry stores the mark again, as the last check of this part shows.
    ASSERT_TRUE(history()->clearLastLogin());
    EXPECT_TRUE(a->LastLogin) << "the entry in memory keeps its mark";
    EXPECT_FALSE(reread()->getCurDev(a->ID)->LastLogin);
    ASSERT_TRUE(history()->modDev(a));
    EXPECT_TRUE(reread()->getCurDev(a->ID)->LastLogin);

    history()->delDev(4242);  // no such entry: the list stays
    EXPECT_EQ(history()->devs().size(), 1);
    history()->delDev(a->ID);
    EXPECT_TRUE(history()->devs().isEmpty());
    // delDev takes the entry out of the list at once, but the table is read only after the pending
    // work on the base has been drained. Without this the new list could still find the row.
    drainBase();
    EXPECT_TRUE(reread()->devs().isEmpty());
}

// Names are not unique: adding "op" twice succeeds twice and gives two items. delUser works by
// name, so a single call removes both.
TEST_F(DeviceLoginHistoryTest, RemembersNamesTwiceAndForgetsBoth)
{
    BvUserForCMSLoginTable names;
    ASSERT_TRUE(names.addUser(QStringLiteral("op")));
    ASSERT_TRUE(names.addUser(QStringLiteral("op")));
    EXPECT_EQ(names.getUsers(), QStringList({QStringLiteral("op"), QStringLiteral("op")}));
    names.delUser(QStringLiteral("op"));
    drainBase();
    EXPECT_TRUE(names.getUsers().isEmpty());
}

TEST_F(DeviceLoginHistoryTest, WithoutTheBaseNothingClaimsToBeStored)
{
    BvDevForCMSLogin *a = entry(QStringLiteral("10.0.0.1"), 80, false);
    ASSERT_TRUE(history()->addDev(a));
    bvDatabaseSetup::releaseAll();
    // A failed addDev does not take the entry, so the test owns it and frees it through the
    // unique_ptr.
    std::unique_ptr<BvDevForCMSLogin> b(entry(QStringLiteral("10.0.0.2"), 80, false));
    EXPECT_FALSE(history()->addDev(b.get()));
    // An ID of 0 marks an entry that was never stored. The list must not grow either, or the page
    // would offer a login that is gone at the next start.
    EXPECT_EQ(b->ID, 0);
    EXPECT_EQ(history()->devs().size(), 1);
    EXPECT_FALSE(history()->modDev(a));
    EXPECT_FALSE(history()->clearLastLogin());
    EXPECT_FALSE(BvUserForCMSLoginTable().addUser(QStringLiteral("op")));
    openBase();
}

TEST_F(DeviceLoginHistoryTest, RepairAddsTheLaterColumnsWithoutValues)
{
    // The table is rebuilt in a layout without realport and newP2PID, with one row in it, so the
    // repair has to add columns to a table that already holds data.
    runOnBase(QStringLiteral("DROP TABLE TDevForCMSLogin"));
    runOnBase(QStringLiteral("CREATE TABLE TDevForCMSLogin (ID INTEGER PRIMARY KEY AUTOINCREMENT, IP TEXT, Port "
                             "INTEGER, User TEXT, Password TEXT, RemeberPwd INTEGER, LastLogin INTEGER)"));
    runOnBase(QStringLiteral("INSERT INTO TDevForCMSLogin (IP, Port, User, Password, RemeberPwd, LastLogin) "
                             "VALUES ('old', 80, 'admin', '', 0, 1)"));
    bvDatabaseSetup::repairBase();
    const auto list = reread();
    ASSERT_EQ(list->devs().size(), 1);
    // A column added without a value reads as 0 for the real port and as an empty ID. That differs
    // from the -1 which ClearRealPort stores.
    EXPECT_EQ(list->devs().at(0)->realport, 0);
    EXPECT_TRUE(list->devs().at(0)->newP2PID.isEmpty());
}

class DevicePageTest : public DeviceLoginHistoryTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because addUser needs its open database. InitData then loads
        // the new account into the user list in memory.
        DeviceLoginHistoryTest::SetUp();
        addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
        users()->InitData();
    }
    // The settings object outlives a single test, so both values the tests change are put back
    // here, before the base fixture is taken down.
    void TearDown() override
    {
        setLocalAccounts(true);
        if (BvAppSettings *s = BvAppSettings::instance())
            s->lastLoginType.setValue(false);
        DeviceLoginHistoryTest::TearDown();
    }
    static void setLocalAccounts(bool on)
    {
        if (BvAppSettings *s = BvAppSettings::instance())
            s->completeVersion = on;
    }
    // True only if exactly two kind buttons exist and neither is hidden within the dialog.
    // isVisibleTo is used because isVisible would be false for any child of a dialog that is not
    // on screen.
    static bool kindButtonsShown(Widget_UserLogin &dlg)
    {
        const QList<QPushButton *> kinds = dlg.findChildren<QPushButton *>(QStringLiteral("LBtnLogin"));
        return kinds.size() == 2 && kinds.at(0)->isVisibleTo(&dlg) && kinds.at(1)->isVisibleTo(&dlg);
    }
};

TEST_F(DevicePageTest, LoginKindsAndStartPageFollowLocalAccounts)
{
    // The last login kind matters only while local accounts are on: then it chooses page 0 or 1.
    // With them off the device page, 1, opens in both cases and the kind buttons are hidden.
    const struct
    {
        bool local;
        bool lastByDevice;
        int page;
        bool kinds;
    } cases[] = {{true, false, 0, true}, {true, true, 1, true}, {false, false, 1, false}, {false, true, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "local " << c.local << " last by device " << c.lastByDevice);
        setLocalAccounts(c.local);
        BvAppSettings::instance()->lastLoginType.setValue(c.lastByDevice);
        // Stays -1 if the hook never meets a login dialog, which matches no expected page and so
        // fails the case.
        int page = -1;
        bool kinds = false;
        bool accountPageReached = false;
        // The hook stands in for running the dialog: it inspects the frame, and its -1 makes the
        // flow report Cancelled. It writes to this round's locals by reference, so each round sets
        // a new one.
        BvUserDialogs::setRunHook([&](Dialog_Base *frame) {
            auto *dlg = frame->findChild<Widget_UserLogin *>();
            if (!dlg)
                return -1;
            page = dlg->GetStackWidget()->currentIndex();
            kinds = kindButtonsShown(*dlg);
            // The first kind button must lead to page 0 from either start page. Where the buttons
            // are hidden nothing is clicked and accountPageReached stays false, so it can be
            // compared with c.kinds.
            if (kinds) {
                dlg->findChildren<QPushButton *>(QStringLiteral("LBtnLogin")).at(0)->click();
                accountPageReached = dlg->GetStackWidget()->currentIndex() == 0;
            }
            return -1;
        });
        EXPECT_EQ(UserLoginFlow::loginDialogOrAutoLogin(), UserLoginFlow::Result::Cancelled);
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(accountPageReached, c.kinds);
    }
}

TEST_F(DevicePageTest, NoRegistrationWithLocalAccountsOff)
{
    // A fresh installation without a super user goes straight to the device page.
    runOnBase(QStringLiteral("DELETE FROM TUser"));
    // SetUp already loaded the admin account into memory; without this second load the deleted
    // user would still count.
    users()->InitData();
    setLocalAccounts(false);
    QStringList shown;
    BvUserDialogs::setRunHook([&](Dialog_Base *frame) {
        shown << (frame->findChild<Widget_UserLogin *>() ? QStringLiteral("login") : QStringLiteral("other"));
        return -1;
    });
    EXPECT_EQ(UserLoginFlow::run(), UserLoginFlow::Result::Cancelled);
    // The whole list is compared, so a registration dialog shown before or after the login would
    // add "other" and fail the test.
    EXPECT_EQ(shown, QStringList{QStringLiteral("login")});
}

TEST_F(DevicePageTest, HistoryFillsTheFieldsAndRemovingForgetsTheEntry)
{
    BvDevForCMSLogin *plain = entry(QStringLiteral("10.0.0.1"), 8000, false, QString());
    BvDevForCMSLogin *kept = entry(QStringLiteral("10.0.0.2"), 9000, true, QStringLiteral("secret12"));
    ASSERT_TRUE(history()->addDev(plain));
    ASSERT_TRUE(history()->addDev(kept));
    kept->LastLogin = true;
    ASSERT_TRUE(history()->modDev(kept));
    // Copied now because the entry is removed further down, after which kept must not be read.
    const qint64 keptId = kept->ID;

    Widget_UserLogin dlg(nullptr, false);
    dlg.lastLoginByDevice(true);
    // The entry of the last login is chosen, with its remembered password (hidden, no eye).
    EXPECT_EQ(dlg.deviceAddressBox()->lineEdit()->text(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(dlg.devicePortEdit()->text(), QStringLiteral("9000"));
    EXPECT_EQ(dlg.deviceUserEdit()->text(), QStringLiteral("admin"));
    EXPECT_EQ(dlg.devicePasswordEdit()->text(), QStringLiteral("secret12"));
    EXPECT_EQ(dlg.devicePasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dlg.deviceRememberBox()->isChecked());
    EXPECT_FALSE(dlg.recoverLink()->isVisibleTo(&dlg));

    // The remembered password is replaced, never edited in place.
    dlg.devicePasswordEdit()->setText(QStringLiteral("secret12x"));
    // setText does not emit textEdited, which Qt sends for the user's own edits only, so the
    // handler is called directly. It cuts the remembered part: "secret12x" becomes "x".
    dlg.OnDevicePwdChange(QStringLiteral("secret12x"));
    EXPECT_EQ(dlg.devicePasswordEdit()->text(), QStringLiteral("x"));
    // Typed in the middle of it, or over all of it selected: only what was typed stays.
    for (bool all : {false, true}) {
        // Each case needs a new dialog, since the first edit already replaces the remembered
        // password.
        Widget_UserLogin again(nullptr, false);
        again.lastLoginByDevice(true);
        QLineEdit *edit = again.devicePasswordEdit();
        ASSERT_EQ(edit->text(), QStringLiteral("secret12"));
        // Position 4 is inside the password, "secr|et12". Plain insertion would give
        // "secrnew-pass-9et12", a mix of old and new that the user cannot see behind the hidden
        // text.
        all ? edit->selectAll() : edit->setCursorPosition(4);
        QTest::keyClicks(edit, QStringLiteral("new-pass-9"));
        EXPECT_EQ(edit->text(), QStringLiteral("new-pass-9")) << (all ? "all selected" : "middle");
    }

    // Index 0 is the entry added first, which has no remembered password. Choosing it must also
    // clear the password of the entry shown before, or that would be sent to the wrong device.
    dlg.deviceAddressBox()->setCurrentIndex(0);
    EXPECT_EQ(dlg.devicePortEdit()->text(), QStringLiteral("8000"));
    EXPECT_TRUE(dlg.devicePasswordEdit()->text().isEmpty());
    EXPECT_FALSE(dlg.deviceRememberBox()->isChecked());

    // The entry removed is not the one now chosen, yet the fields are emptied all the same. The
    // other entry stays in the table, hence the one row at the end.
    dlg.removeItemRspForDev(keptId);
    EXPECT_TRUE(dlg.devicePortEdit()->text().isEmpty());
    EXPECT_TRUE(dlg.deviceUserEdit()->text().isEmpty());
    EXPECT_TRUE(dlg.devicePasswordEdit()->text().isEmpty());
    EXPECT_EQ(history()->getCurDev(keptId), nullptr);
    drainBase();
    EXPECT_EQ(reread()->devs().size(), 1);
}

// A factory-password report that does not name the login device's connection ends the attempt
// with its message: the device's user list is asked for only through that connection.
TEST_F(DevicePageTest, FactoryPasswordLoginEndsTheAttemptWithItsMessage)
{
    Widget_UserLogin dlg(nullptr, false);
    dlg.lastLoginByDevice(true);
    dlg.deviceAddressBox()->lineEdit()->setText(QStringLiteral("127.0.0.1"));
    dlg.devicePortEdit()->setText(QStringLiteral("1"));
    dlg.DeviceloginResponse(0);  // the login runs (nothing answers on port 1 this quickly)
    ASSERT_TRUE(dlg.deviceLoginRunning());
    DeviceIteminfo *dev = DeviceLoginEnv::get().loginDevice();
    ASSERT_NE(dev, nullptr);
    // The address of a local variable can never be the device's connection, so the report is
    // certain to name a different one.
    int handle = 0;
    emit dev->devLoginCancel(&handle);
    EXPECT_FALSE(dlg.deviceLoginRunning());
    EXPECT_EQ(dlg.deviceTipLabel()->text(), T(93));
    EXPECT_EQ(dlg.deviceLoginButton()->text(), T(973));
    EXPECT_TRUE(dlg.devicePasswordEdit()->isEnabled());
    EXPECT_EQ(dev->conn(), nullptr);
}

// Log In with no address (or only spaces) starts nothing and says what is missing.
TEST_F(DevicePageTest, LogInWithoutAnAddressSaysSo)
{
    // The two cases have sizes 0 and 3, which is what a failure prints to tell them apart.
    for (const QString &address : {QString(), QStringLiteral("   ")}) {
        Widget_UserLogin dlg(nullptr, false);
        dlg.lastLoginByDevice(true);
        dlg.deviceAddressBox()->lineEdit()->setText(address);
        dlg.deviceLoginButton()->click();
        EXPECT_EQ(dlg.deviceTipLabel()->text(), T(591)) << address.size();
        EXPECT_FALSE(dlg.deviceLoginRunning());
        EXPECT_EQ(dlg.deviceLoginButton()->text(), T(973));
        EXPECT_TRUE(dlg.deviceAddressBox()->isEnabled());
    }
}

// A second user's client on this machine: the agent's port is held by another user's program,
// so its own agent cannot listen. The dialog says that P2P logins are unavailable and sends its
// check nowhere: the other user's agent would answer for this user's login.
TEST_F(DevicePageTest, APortHeldByAnotherUserSaysP2PLoginsAreUnavailable)
{
    const quint16 port = bvtest::freeLoopbackPort();
    QProcess holder;
    bvtest::listenAsAnotherUser(holder, port);
    // A started process does not yet listen, so the port's owner is polled as well. The skip comes
    // before any override is set, which leaves only the process to stop.
    if (!holder.waitForStarted(5000) ||
        !bvtest::waitUntil([&] { return bvDoublecheckPross::portHolderUid(port) == 65534; }, 5000)) {
        bvtest::stopProcess(holder);
        GTEST_SKIP() << "no program can listen as another user here (setpriv needs root): "
                     << holder.readAllStandardError().toStdString();
    }
    // This user's agent is told to use the very port that is already held, so its attempt to
    // listen must fail.
    bvDoublecheckPross::setAgentPathOverride(bvtest::runDir() + "/RaZ2ARarive", {"--port", QString::number(port)});
    const QString savedUrl = Widget_UserLogin::agentBaseUrl();
    Widget_UserLogin::agentBaseUrl() = QStringLiteral("http://127.0.0.1:%1").arg(port);
    bvDoublecheckPross *watcher = bvSingleton<bvDoublecheckPross>::getInstance();
    watcher->StartPross();
    // The dialog reads the watcher's finding when Log In is pressed, so the taken port has to be
    // noticed before a dialog is opened.
    ASSERT_TRUE(bvtest::waitUntil([&] { return watcher->portTaken(); }, 10000));
    DeviceLoginEnv &env = DeviceLoginEnv::get();
    const auto savedClassify = env.classify;
    // Stands in for the real classification: text starting with "P2P" becomes kind 4, which needs
    // the agent, and everything else kind 0, a plain address.
    env.classify = [](QString &text) { return text.startsWith(QLatin1String("P2P")) ? 4 : 0; };
    {
        // A P2P ID: refused with the reason.
        Widget_UserLogin dlg(nullptr, false);
        dlg.lastLoginByDevice(true);
        dlg.deviceAddressBox()->lineEdit()->setText(QStringLiteral("P2PABCDEFGHIJ0123"));
        dlg.devicePortEdit()->setText(QStringLiteral("80"));
        dlg.deviceLoginButton()->click();
        const QString shown = dlg.deviceTipLabel()->text();
        std::printf("agent port taken by another user: the dialog shows \"%s\"\n", qPrintable(shown));
        EXPECT_EQ(shown, T(12870).arg(port));
        // Checked separately because the comparison above would also pass if the text had no place
        // for the port: both sides would then lack it.
        EXPECT_TRUE(shown.contains(QString::number(port)));
        EXPECT_FALSE(dlg.agentCheckRunning());
        EXPECT_FALSE(dlg.deviceLoginRunning());
        EXPECT_EQ(dlg.deviceLoginButton()->text(), T(973));
        EXPECT_TRUE(dlg.deviceAddressBox()->isEnabled());
    }
    {
        // An address needs no agent: its login goes on without the check.
        Widget_UserLogin dlg(nullptr, false);
        dlg.lastLoginByDevice(true);
        dlg.deviceAddressBox()->lineEdit()->setText(QStringLiteral("127.0.0.1"));
        dlg.devicePortEdit()->setText(QStringLiteral("1"));
        dlg.deviceLoginButton()->click();
        EXPECT_FALSE(dlg.agentCheckRunning());
        EXPECT_TRUE(dlg.deviceLoginRunning());
        dlg.deviceLoginButton()->click();  // cancels it
        EXPECT_FALSE(dlg.deviceLoginRunning());
    }
    env.classify = savedClassify;
    // Gives the holder up to half a second to print that it was asked. Silence is the expected
    // result, so the time-out is not a failure.
    holder.waitForReadyRead(500);
    EXPECT_FALSE(holder.readAllStandardOutput().contains("asked")) << "the check went to the other user's program";
    // The watcher is stopped while the port is still held, so its agent cannot take the port once
    // the holder is gone.
    watcher->ExitCurP2pPross();
    bvtest::stopProcess(holder);
    Widget_UserLogin::agentBaseUrl() = savedUrl;
    bvDoublecheckPross::setAgentPathOverride(QString());
}
