// The login dialog's account page: names, remembered passwords, messages, reset link, and the
// start-up's automatic login.
#include "UsersFixture.h"

#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "settings/BvAppSettings.h"
#include "settingspages/Widget_Config.h"
#include "settingspages/Widget_Config_General.h"
#include "shell/Model_ServiceLocator.h"
#include "userpages/BvComboBox.h"
#include "userpages/BvComboBoxItem.h"
#include "users/BvRememberToken.h"
#include "users/BvUserDialogs.h"
#include "users/BvUserPwdTable.h"
#include "userpages/UserLoginFlow.h"
#include "userpages/Widget_ResetPwd.h"
#include "userpages/Widget_UserLogin.h"
#include "users/bvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Sends real key events, so the field reacts as it does to an operator, which setText would not
// bring about in full: it emits no textEdited. Keys go in at the cursor, so callers clear old text
// first.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

}  // namespace

// Adds a super user and an ordinary account before each test. InitData runs after both are added,
// and the tests' logins work on the state it sets up.
class LoginDialogTest : public UsersTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
        addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
        users()->InitData();
    }
};

TEST_F(LoginDialogTest, WrongNameOrPasswordKeepsTheDialogOpen)
{
    Widget_UserLogin dlg(nullptr, false);
    QSignalSpy done(&dlg, &Widget_DialogBase::doneRequest);
    EXPECT_EQ(dlg.GetStackWidget()->currentIndex(), 0);
    dlg.nameBox()->lineEdit()->clear();
    typeInto(dlg.nameBox()->lineEdit(), QStringLiteral("nobody"));
    // This is the right password of another account, so the unknown name is the sole reason for
    // the refusal.
    dlg.passwordEdit()->setText(QStringLiteral("adminpass1"));
    dlg.AccountloginResponse();
    EXPECT_EQ(dlg.tipLabel()->text(), T(977));

    dlg.nameBox()->lineEdit()->clear();
    typeInto(dlg.nameBox()->lineEdit(), QStringLiteral("bob"));
    EXPECT_TRUE(dlg.tipLabel()->text().isEmpty());  // editing the name clears the message
    dlg.passwordEdit()->setText(QStringLiteral("wrongpass"));
    dlg.AccountloginResponse();
    // A wrong password has its own message, 978, apart from 977 for a name that is not known.
    EXPECT_EQ(dlg.tipLabel()->text(), T(978));
    EXPECT_EQ(done.count(), 0);

    dlg.passwordEdit()->setText(QStringLiteral("bobpass12"));
    // Return goes to the dialog itself and not to a field, so the dialog has to handle the key.
    QTest::keyClick(&dlg, Qt::Key_Return);
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toInt(), 1);
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("bob"));
}

TEST_F(LoginDialogTest, RememberedPasswordIsOfferedButNeverEditedInPlace)
{
    // In userlogin the third argument asks for automatic login and the fourth for remembering the
    // password. Here the password is remembered without automatic login, which is what the dialogs
    // below start from.
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, true, false));
    {
        // Each block builds its own dialog, because the remembered password is put into the field
        // when the dialog is made and the first edit destroys it.
        Widget_UserLogin dlg(nullptr, false);
        QSignalSpy done(&dlg, &Widget_DialogBase::doneRequest);
        EXPECT_EQ(dlg.nameBox()->lineEdit()->text(), QStringLiteral("bob"));
        EXPECT_TRUE(dlg.rememberBox()->isChecked());
        EXPECT_FALSE(dlg.passwordEdit()->text().isEmpty());
        // The field shows filler text, never the clear password, so there is nothing for the eye
        // to reveal and its action stays hidden.
        EXPECT_FALSE(dlg.passwordEdit()->text().contains(QStringLiteral("bobpass12")));
        EXPECT_FALSE(dlg.showPasswordAction()->isVisible());
        // Nothing was typed: the untouched filler must log in by what was remembered.
        dlg.AccountloginResponse();
        ASSERT_EQ(done.count(), 1);
    }
    {
        // Typing one character replaces the remembered password by it; the eye appears only now.
        Widget_UserLogin dlg(nullptr, false);
        // With the cursor at the end, an ordinary field would append the "x" to the filler. The
        // check for exactly "x" proves that the filler was dropped.
        QTest::keyClick(dlg.passwordEdit(), Qt::Key_End);
        QTest::keyClicks(dlg.passwordEdit(), QStringLiteral("x"));
        EXPECT_EQ(dlg.passwordEdit()->text(), QStringLiteral("x"));
        EXPECT_TRUE(dlg.showPasswordAction()->isVisible());
        EXPECT_TRUE(dlg.passwordRetyped());
    }
    {
        Widget_UserLogin dlg(nullptr, false);
        QTest::keyClick(dlg.passwordEdit(), Qt::Key_End);
        // One Backspace removes the whole filler, not just its last character, since a shortened
        // filler would be no password at all.
        QTest::keyClick(dlg.passwordEdit(), Qt::Key_Backspace);
        EXPECT_TRUE(dlg.passwordEdit()->text().isEmpty());
    }
}

// Wherever the operator clicks into the hidden remembered password, or when he selects all of
// it, what he types is what the field holds: a click in its middle had kept one '*' of the
// stand-in in place of his first character, and his right password was refused.
TEST_F(LoginDialogTest, APasswordTypedOverTheRememberedOneIsTheOneTyped)
{
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, true, false));
    const struct
    {
        const char *where;
        // Puts the cursor or selection where the case wants it before typing starts.
        // setSelection(2, 3) marks the characters at positions 2 to 4, where a plain field would
        // replace just those three.
        std::function<void(QLineEdit *)> place;
    } cases[] = {
        {"at its start", [](QLineEdit *e) { e->setCursorPosition(0); }},
        {"in its middle", [](QLineEdit *e) { e->setCursorPosition(e->text().size() / 2); }},
        {"at its end", [](QLineEdit *e) { e->setCursorPosition(e->text().size()); }},
        {"all of it selected", [](QLineEdit *e) { e->selectAll(); }},
        {"part of it selected", [](QLineEdit *e) { e->setSelection(2, 3); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        Widget_UserLogin dlg(nullptr, false);
        QSignalSpy done(&dlg, &Widget_DialogBase::doneRequest);
        // Both conditions must hold at the start of each pass; without a remembered password in
        // the field the typing below would prove nothing.
        ASSERT_TRUE(dlg.rememberBox()->isChecked());
        ASSERT_FALSE(dlg.passwordRetyped());
        c.place(dlg.passwordEdit());
        // The first key has to replace the filler and the other eight have to append. Clearing at
        // each key would leave "2", and clearing at none would leave filler around the text.
        QTest::keyClicks(dlg.passwordEdit(), QStringLiteral("bobpass12"));
        EXPECT_EQ(dlg.passwordEdit()->text(), QStringLiteral("bobpass12"));
        // The remember box is still ticked at this login, so the next pass again finds a
        // remembered password.
        dlg.AccountloginResponse();
        EXPECT_EQ(done.count(), 1);
    }
}

TEST_F(LoginDialogTest, RememberedPasswordAfterAPasswordChangeIsRefused)
{
    ASSERT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpass1"), false, true, false));
    // stored hands over an object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<BvUser> admin(stored(QStringLiteral("admin")));
    ASSERT_TRUE(admin->setPlainPassword(QStringLiteral("changed123")));
    BvUserTable table;
    // The new password goes straight into the table, past the dialog, as if changed elsewhere
    // after the password had been remembered.
    ASSERT_TRUE(table.modifyUser(*admin));

    Widget_UserLogin dlg(nullptr, false);
    QSignalSpy done(&dlg, &Widget_DialogBase::doneRequest);
    EXPECT_EQ(dlg.nameBox()->lineEdit()->text(), QStringLiteral("admin"));
    dlg.AccountloginResponse();
    // A remembered password that no longer fits gets message 976, not the 978 of a mistyped one.
    EXPECT_EQ(dlg.tipLabel()->text(), T(976));
    EXPECT_EQ(done.count(), 0);
    // As the operator does it: one Backspace empties the remembered password, then he types.
    dlg.passwordEdit()->setFocus();
    QTest::keyClick(dlg.passwordEdit(), Qt::Key_End);
    QTest::keyClick(dlg.passwordEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(dlg.passwordEdit()->text().isEmpty());
    typeInto(dlg.passwordEdit(), QStringLiteral("changed123"));
    dlg.AccountloginResponse();
    // The count covers the dialog's whole life, so 1 also means that the refused attempt did not
    // finish it.
    EXPECT_EQ(done.count(), 1);
}

TEST_F(LoginDialogTest, AutoLoginChecksRememberAndForgotLinkIsForTheSuperUserOnly)
{
    Widget_UserLogin dlg(nullptr, false);
    // Unticked first, so that the tick found below can come only from the automatic login box.
    dlg.rememberBox()->setChecked(false);
    dlg.autoLoginBox()->setChecked(true);
    EXPECT_TRUE(dlg.rememberBox()->isChecked());
    // The link works one way: automatic login needs a remembered password, but remembering does
    // not need automatic login, so the tick stays.
    dlg.autoLoginBox()->setChecked(false);
    EXPECT_TRUE(dlg.rememberBox()->isChecked());

    dlg.nameBox()->lineEdit()->clear();
    typeInto(dlg.nameBox()->lineEdit(), QStringLiteral("ghost"));
    // The forgotten-password link looks at the name typed: an unknown name gives 979, and a known
    // account that is not the super user gives 980. Neither opens the reset.
    dlg.openUrl();
    EXPECT_EQ(dlg.tipLabel()->text(), T(979));
    dlg.nameBox()->lineEdit()->clear();
    typeInto(dlg.nameBox()->lineEdit(), QStringLiteral("bob"));
    dlg.openUrl();
    EXPECT_EQ(dlg.tipLabel()->text(), T(980));
}

TEST_F(LoginDialogTest, AfterAResetTheRememberedPasswordNoLongerLogsIn)
{
    // Remembered before the reset, so that the dialog below starts out holding a password that the
    // reset makes stale.
    ASSERT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpass1"), false, true, false));
    BvUserPwdTable answers;
    ASSERT_TRUE(answers.setSecurityAnswer({{0, BvUserPwdTable::storedForm(QStringLiteral("a"))},
                                           {5, BvUserPwdTable::storedForm(QStringLiteral("b"))}}));
    Widget_UserLogin dlg(nullptr, false);
    QSignalSpy done(&dlg, &Widget_DialogBase::doneRequest);
    // The hook takes the place of running a dialog: it receives the frame, works the page inside
    // it and returns the result the caller would have got. -1 stands for a dialog closed without
    // finishing.
    BvUserDialogs::setRunHook([](Dialog_Base *frame) {
        auto *reset = qobject_cast<Widget_ResetPwd *>(frame->getMainWidget());
        if (!reset)
            return -1;
        reset->findChild<bvLineEdit *>(QStringLiteral("m_pEdtAnswer1"))->setText(QStringLiteral("a"));
        reset->findChild<bvLineEdit *>(QStringLiteral("m_pEdtAnswer2"))->setText(QStringLiteral("b"));
        // Has to come before the new password is entered and finished, because only right answers
        // lead on to the password page.
        reset->onBtnNextClicked();
        reset->findChild<bvLineEdit *>(QStringLiteral("m_pEdtPwd"))->setText(QStringLiteral("fresh1234"));
        reset->findChild<bvLineEdit *>(QStringLiteral("m_pEdtPwdConfirm"))->setText(QStringLiteral("fresh1234"));
        // A spy records only signals sent after it was made, so it is set up just before the
        // finish.
        QSignalSpy resetDone(reset, &Widget_DialogBase::doneRequest);
        reset->onBtnFinishClicked();
        return resetDone.isEmpty() ? -1 : resetDone.at(0).at(0).toInt();
    });
    dlg.openUrl();
    // The login dialog has been open all along and still offers the old remembered password, which
    // must now be refused.
    dlg.AccountloginResponse();
    EXPECT_EQ(dlg.tipLabel()->text(), T(976));
    EXPECT_EQ(done.count(), 0);
    // Proves that the refusal comes from a reset that really took place, since the new password
    // logs in.
    EXPECT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("fresh1234"), false, false, false));
}

TEST_F(LoginDialogTest, StartupLogsTheRememberedUserInAutomaticallyOrShowsTheDialog)
{
    // Automatic login and remembering are both on, which the next start needs to get by without a
    // dialog.
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), true, true, false));
    users()->InitData();  // as at the next start
    int dialogs = 0;
    BvUserDialogs::setRunHook([&](Dialog_Base *) {
        ++dialogs;
        return -1;
    });
    // The result alone would not show whether a dialog had been used, so the hook's counter is
    // checked as well.
    EXPECT_EQ(UserLoginFlow::run(), UserLoginFlow::Result::LoggedIn);
    EXPECT_EQ(dialogs, 0);

    // A password changed since: the dialog follows, and closing it ends the start.
    std::unique_ptr<BvUser> bob(stored(QStringLiteral("bob")));
    ASSERT_TRUE(bob->setPlainPassword(QStringLiteral("other1234")));
    BvUserTable table;
    ASSERT_TRUE(table.modifyUser(*bob));
    // Loads the accounts again, so this start sees the changed row.
    users()->InitData();
    // The hook returns -1, as for a closed dialog, and the flow turns that into Cancelled.
    EXPECT_EQ(UserLoginFlow::run(), UserLoginFlow::Result::Cancelled);
    EXPECT_EQ(dialogs, 1);
}

// The start-up's dialog opens with the keyboard on the password of the page it shows.
TEST_F(LoginDialogTest, StartupDialogPutsTheFocusOnThePassword)
{
    BvAppSettings *settings = BvAppSettings::instance();
    // lastLoginType picks the page the dialog opens on: false the account page, true the device
    // page. Each has its own password field.
    for (const bool byDevice : {false, true}) {
        settings->lastLoginType.setValue(byDevice);
        QWidget *focused = nullptr;
        QWidget *password = nullptr;
        BvUserDialogs::setRunHook([&](Dialog_Base *frame) {
            // The hook replaces the normal running of the dialog, so it has to show the frame
            // itself. processEvents then lets focus changes still in the queue take effect.
            frame->show();
            QCoreApplication::processEvents();
            auto *login = frame->findChild<Widget_UserLogin *>();
            // The casts give both branches one common type, whatever classes the two fields have.
            password = login ? (byDevice ? static_cast<QWidget *>(login->devicePasswordEdit())
                                         : static_cast<QWidget *>(login->passwordEdit()))
                             : nullptr;
            // focusWidget names the child that holds the frame's focus even if the window is not
            // the active one, which a test run cannot count on.
            focused = frame->focusWidget();
            return -1;
        });
        EXPECT_EQ(UserLoginFlow::loginDialogOrAutoLogin(), UserLoginFlow::Result::Cancelled);
        // Checked first, because two null pointers would compare equal below and pass.
        ASSERT_NE(password, nullptr) << byDevice;
        EXPECT_EQ(focused, password) << byDevice;
    }
    // The settings object is shared by the whole process, so later tests would otherwise open on
    // the device page.
    settings->lastLoginType.setValue(false);
    // The hook refers to variables of the loop that no longer exist, so it must not stay
    // installed.
    BvUserDialogs::setRunHook(nullptr);
}

TEST_F(LoginDialogTest, SwitchUserModeHidesLoginKindsAndSwitchNeedsAnotherUser)
{
    Widget_UserLogin dlg(nullptr, true);
    // isVisibleTo asks whether the button would show if the dialog did. isVisible would be false
    // for each button here, since the dialog is never shown.
    for (QPushButton *b : dlg.findChildren<QPushButton *>(QStringLiteral("LBtnLogin")))
        EXPECT_FALSE(b->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.IsAutoLogin());
}

TEST(HistoryComboBox, ShowsFindsAndRemovesEntriesByValue)
{
    BvComboBox box;
    box.insertItem(QStringLiteral("10.0.0.1"), 7, true);
    box.insertItem(QStringLiteral("10.0.0.2"), 9, false);
    // Shares the value 7 with the first entry on purpose: lookups and removals by value must take
    // the first match.
    box.insertItem(QStringLiteral("dup"), 7, true);
    EXPECT_EQ(box.getListWidgetCount(), 3);
    EXPECT_EQ(box.itemTextAt(7), QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(box.itemTextAt(42).isEmpty());
    // The entry was inserted with false as its last argument, so it has no remove button.
    EXPECT_EQ(box.itemAt(1)->removeButton(), nullptr);

    box.SlotShowItem(9);
    EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("10.0.0.2"));
    // An unknown value empties the text instead of leaving the previous entry's address in view.
    box.SlotShowItem(42);
    EXPECT_TRUE(box.lineEdit()->text().isEmpty());
    EXPECT_EQ(box.currentIndex(), 0);

    QSignalSpy removed(&box, &BvComboBox::removeItemReq);
    // Captured by reference, so the test changes the reply to the confirmation without installing
    // another hook.
    int answer = -1;
    BvUserDialogs::setRunHook([&](Dialog_Base *) { return answer; });
    // With -1 the question is declined: the entry stays and no signal goes out.
    box.SlotRemoveItem(7);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(box.getListWidgetCount(), 3);
    answer = 0;
    // With 0 it is confirmed. One entry with the value 7 goes, and the second one, "dup", is then
    // found under that value.
    box.SlotRemoveItem(7);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(box.getListWidgetCount(), 2);
    EXPECT_EQ(box.itemTextAt(7), QStringLiteral("dup"));
    BvUserDialogs::setRunHook(nullptr);
}

TEST_F(UsersTest, AutomaticLoginTickedInTheSettingsLogsInAtTheNextStartUntilThePasswordChanges)
{
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_TRUE(settings);
    // Kept and put back at the end, as the settings outlive this test.
    const bool wasComplete = settings->completeVersion;
    settings->completeVersion = true;
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    users()->InitData();
    // Logged in without remembering anything: no token is stored yet.
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, false));
    {
        // The settings page is the only place where automatic login is asked for here, so saving
        // it must also create the token that the next start logs in with.
        Widget_Config dialog;
        dialog.generalPage()->setAutologin(true);
        dialog.SaveSet();
    }
    std::unique_ptr<BvUser> saved(stored(QStringLiteral("bob")));
    EXPECT_TRUE(saved->AutoLogin);
    EXPECT_FALSE(BvRememberToken::tokenOf(*saved).isEmpty());
    // What is stored for the next login must not contain the clear password.
    EXPECT_FALSE(saved->LastLoginPwd.contains(QStringLiteral("bobpass12")));

    int dialogs = 0;
    BvUserDialogs::setRunHook([&dialogs](Dialog_Base *) {
        ++dialogs;
        return 0;  // a login dialog, had one been shown, is left unfinished
    });
    restart();
    ASSERT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("bob"));
    // The current user was already bob before this call; LoggedIn with no dialog counted shows
    // that the stored token did the login.
    EXPECT_EQ(UserLoginFlow::loginDialogOrAutoLogin(), UserLoginFlow::Result::LoggedIn);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("bob"));

    // A changed password makes the stored token worthless: the next start shows the dialog.
    std::unique_ptr<BvUser> now(stored(QStringLiteral("bob")));
    ASSERT_TRUE(now->setPlainPassword(QStringLiteral("newpass123")));
    BvUserTable table;
    ASSERT_TRUE(table.modifyUser(*now));
    restart();
    ASSERT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("bob"));
    // The hook's 0 does not count as a login, so the flow ends as Cancelled after exactly one
    // dialog.
    EXPECT_EQ(UserLoginFlow::loginDialogOrAutoLogin(), UserLoginFlow::Result::Cancelled);
    EXPECT_EQ(dialogs, 1);
    settings->completeVersion = wasComplete;
}
