// Registration, the strength meter, the security answers, the password reset and the lock strip.
#include "UsersFixture.h"

#include "database/BvUser.h"
#include "database/bvPasswordHash.h"
#include "shell/Model_ServiceLocator.h"
#include "users/BvUserPwdTable.h"
#include "userpages/UserLoginFlow.h"
#include "userpages/Widget_Account_Lock.h"
#include "widgets/inputs/Widget_CipherStrength.h"
#include "userpages/Widget_Register_Wizard.h"
#include "userpages/Widget_ResetPwd.h"
#include "userpages/Widget_SuperUser_register.h"
#include "users/BvUserDialogs.h"
#include "users/bvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

// Finds a named child at any depth below parent. The check is an EXPECT because an ASSERT cannot
// be used in a function that returns a value; the name in the message tells which widget was not
// found.
template <typename W>
W *child(QWidget *parent, const char *name)
{
    W *w = parent->findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Several labels can carry this name, so the first one with text that is not hidden within the
// page counts. isVisibleTo makes this work for pages never shown on screen. An empty result means
// that no message is up.
QString redTip(QWidget *page)
{
    for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("LabelRedTip"))) {
        if (l->isVisibleTo(page) && !l->text().isEmpty())
            return l->text();
    }
    return QString();
}

// Gives an empty string while there is no popup or no label in it, so a comparison fails instead
// of crashing.
QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

}  // namespace

TEST(CipherStrength, RatesByLengthAndCharacterClasses)
{
    struct Case
    {
        // Length comes first: "aA1!" has four kinds of character but is Weak with only four
        // characters. From eight on the kinds count: one is Weak, two are Medium ("abcdef12"),
        // three are Strong ("abcDEF12"). A space or "é" counts as a kind beside the small letters.
        const char *text;
        Widget_CipherStrength::Level level;
    } cases[] = {
        {"", Widget_CipherStrength::None},          {"aA1!", Widget_CipherStrength::Weak},
        {"abcdefgh", Widget_CipherStrength::Weak},  {"abcdef12", Widget_CipherStrength::Medium},
        {"abcDEF12", Widget_CipherStrength::Strong}, {"abC1!xyz", Widget_CipherStrength::Strong},
        {"abcdefg ", Widget_CipherStrength::Medium}, {"Ünïcödé", Widget_CipherStrength::Weak},
        {"abcdefgé", Widget_CipherStrength::Medium},
    };
    Widget_CipherStrength meter;
    for (const Case &c : cases) {
        // Converted from UTF-8 so that characters are counted, not bytes: "Ünïcödé" is 11 bytes
        // long but has seven characters and stays Weak.
        meter.onPasswordEditTextChange(QString::fromUtf8(c.text));
        EXPECT_EQ(meter.level(), c.level) << c.text;
    }
    // The same meter is reused, so a lower rating must also repaint the bars it no longer fills:
    // after Strong, Medium turns bar 2 back to the grey 231,233,234, and empty text does so for
    // bar 0.
    meter.onPasswordEditTextChange(QStringLiteral("abcDEF12"));
    EXPECT_TRUE(meter.barStyle(2).contains(QStringLiteral("80,198,100")));
    meter.onPasswordEditTextChange(QStringLiteral("abcdef12"));
    EXPECT_TRUE(meter.barStyle(1).contains(QStringLiteral("255,210,55")));
    EXPECT_TRUE(meter.barStyle(2).contains(QStringLiteral("231,233,234")));
    meter.onPasswordEditTextChange(QString());
    EXPECT_TRUE(meter.barStyle(0).contains(QStringLiteral("231,233,234")));
}

TEST(RegisterWizard, TrackPointsAtTheDesignWidth)
{
    // At width 640 the middle step has 45 points and the outer ones 23. Scaled up to 4000, 45
    // would become about 281, but the result is held at 100.
    EXPECT_EQ(Widget_Register_Wizard::trackPoints(640, 1), 23);
    EXPECT_EQ(Widget_Register_Wizard::trackPoints(640, 2), 45);
    EXPECT_EQ(Widget_Register_Wizard::trackPoints(640, 3), 23);
    EXPECT_EQ(Widget_Register_Wizard::trackPoints(4000, 2), 100);
    Widget_Register_Wizard w;
    w.resize(640, 100);
    w.setStep(1);
    // Rendering into an image of the widget's size runs the paint code without a window on screen.
    QImage img(w.size(), QImage::Format_ARGB32);
    w.render(&img);  // paints without touching anything outside the widget
    EXPECT_EQ(w.step(), 1);
}

// Walks the two pages in order: page 0 takes the password, page 1 the security answers. Each
// refusal must leave the page where it is and send no doneRequest before both parts are valid.
TEST_F(UsersTest, RegistrationChecksPasswordThenStoresHashedAnswers)
{
    Widget_SuperUser_register reg;
    QSignalSpy done(&reg, &Widget_DialogBase::doneRequest);
    auto *pwd = child<bvLineEdit>(&reg, "m_pEdtPwd");
    auto *confirm = child<bvLineEdit>(&reg, "m_pEdtPwdConfirm");

    // Seven characters, one short of the eight that are accepted further down.
    pwd->setText(QStringLiteral("abc1234"));
    confirm->setText(QStringLiteral("abc1234"));
    reg.onBtnNextClicked();
    EXPECT_EQ(lastToast(), T(1323));
    EXPECT_EQ(reg.stack()->currentIndex(), 0);

    // The two differ only in the case of the first letter, so the comparison must be exact.
    pwd->setText(QStringLiteral("Abcd1234"));
    confirm->setText(QStringLiteral("abcd1234"));
    reg.onBtnNextClicked();
    EXPECT_EQ(redTip(reg.stack()->widget(0)), T(934));

    // 10 characters of 4 bytes each: within 32 characters, over 32 bytes - refused, never empty.
    const QString wide = QString::fromUtf8("\xF0\x9F\x94\x92").repeated(10);
    // Each of these characters takes two units in a QString, so the text has size 20 and fits the
    // field, yet it needs 40 bytes in UTF-8.
    pwd->setText(wide);
    confirm->setText(wide);
    reg.onBtnNextClicked();
    EXPECT_EQ(reg.stack()->currentIndex(), 0);
    EXPECT_FALSE(redTip(reg.stack()->widget(0)).isEmpty());

    pwd->setText(QStringLiteral("abcd1234"));
    confirm->setText(QStringLiteral("abcd1234"));
    // 8 + 40 characters are offered and the field cuts them to 32.
    pwd->setText(pwd->text() + QStringLiteral("x").repeated(40));
    EXPECT_EQ(pwd->text().size(), 32);  // the field never holds more than 32 characters
    // Back to the text that the confirmation field still holds, so this step can succeed.
    pwd->setText(QStringLiteral("abcd1234"));
    reg.onBtnNextClicked();
    ASSERT_EQ(reg.stack()->currentIndex(), 1);
    // The length is handed on separately, because it cannot be told from the hash that getPassword
    // returns.
    EXPECT_EQ(reg.getPwdLehgth(), 8);
    EXPECT_TRUE(bvPasswordHash::verify(QStringLiteral("abcd1234"), reg.getPassword()));

    // Answer fields take letters and digits only.
    auto *a1 = child<bvLineEdit>(&reg, "m_pEdtAnswer1");
    auto *a2 = child<bvLineEdit>(&reg, "m_pEdtAnswer2");
    a1->setFocus();
    // Typed and not set, because a line edit's input filter acts on keys while setText can get
    // past it. The space and the "!" are dropped.
    QTest::keyClicks(a1, QStringLiteral("Rex 9!"));
    EXPECT_EQ(a1->text(), QStringLiteral("Rex9"));
    a1->clear();
    reg.onBtnFinishClicked();
    EXPECT_EQ(lastToast(), T(1843));

    BvUserPwdTable table;
    // An earlier answer is stored first, so the check below can show that a finish with one answer
    // missing leaves no answers stored.
    table.setSecurityAnswer({{1, BvUserPwdTable::storedForm(QStringLiteral("old"))}});
    a1->setText(QStringLiteral("Rex"));
    reg.onBtnFinishClicked();
    EXPECT_EQ(redTip(reg.stack()->widget(1)), T(968));
    EXPECT_TRUE(table.getSecurityAnswer().isEmpty());
    EXPECT_EQ(done.count(), 0);

    a2->setText(QStringLiteral("Pizza"));
    // The second combo box belongs to the second question. Its first entry has the id 5, so index
    // 3 is stored as question 8, while the first box, left at index 0, gives question 0.
    auto *q2 = reg.findChildren<QComboBox *>().at(1);
    q2->setCurrentIndex(3);
    reg.onBtnFinishClicked();
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toInt(), 1);
    const QList<SecurityAnswer> stored = table.getSecurityAnswer();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).questionId, 0);
    EXPECT_EQ(stored.at(1).questionId, 8);
    // Not the clear text but a salted hash (base64 may hold any three letters by chance, so
    // the clear text is not looked for inside it).
    EXPECT_NE(stored.at(0).answer, QStringLiteral("Rex"));
    // Far longer than the three letters typed, as a salt and hash must be.
    EXPECT_GE(stored.at(0).answer.size(), 40) << stored.at(0).answer.toStdString();
    EXPECT_TRUE(BvUserPwdTable::checkAnswer(QStringLiteral("Rex"), stored.at(0)));
    // Answers are case-sensitive: "rex" does not match "Rex".
    EXPECT_FALSE(BvUserPwdTable::checkAnswer(QStringLiteral("rex"), stored.at(0)));
}

TEST_F(UsersTest, FirstStartRegistersTheSuperUserAndCanLogHimInAtOnce)
{
    users()->InitData();
    // An empty user table: no super user yet, and nobody stored who could be the current user.
    ASSERT_EQ(std::unique_ptr<BvUser>(users()->getSuperUser()), nullptr);
    ASSERT_EQ(users()->rowCount(), 0);
    bool loginAtOnce = true;
    // Plays the whole registration inside the hook, in the order the pages demand: password, next,
    // answers, finish. It returns the value the page reports, or -1 if the page did not finish.
    BvUserDialogs::setRunHook([&](Dialog_Base *frame) {
        auto *reg = qobject_cast<Widget_SuperUser_register *>(frame->getMainWidget());
        if (!reg)
            return -1;
        reg->findChild<bvLineEdit *>(QStringLiteral("m_pEdtPwd"))->setText(QStringLiteral("Secret123"));
        reg->findChild<bvLineEdit *>(QStringLiteral("m_pEdtPwdConfirm"))->setText(QStringLiteral("Secret123"));
        // Ticked, this box makes registration log the new user in at once, as the checks below
        // show.
        reg->findChild<QCheckBox *>(QStringLiteral("m_pChkLoginLater"))->setChecked(loginAtOnce);
        reg->onBtnNextClicked();
        reg->findChild<bvLineEdit *>(QStringLiteral("m_pEdtAnswer1"))->setText(QStringLiteral("Rex"));
        reg->findChild<bvLineEdit *>(QStringLiteral("m_pEdtAnswer2"))->setText(QStringLiteral("Pizza"));
        QSignalSpy done(reg, &Widget_DialogBase::doneRequest);
        reg->onBtnFinishClicked();
        return done.isEmpty() ? -1 : done.at(0).at(0).toInt();
    });
    bool loggedIn = false;
    ASSERT_EQ(UserLoginFlow::registerSuperUser(&loggedIn), UserLoginFlow::Result::LoggedIn);
    EXPECT_TRUE(loggedIn);
    std::unique_ptr<BvUser> admin(users()->getSuperUser());
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->Name, QStringLiteral("admin"));
    EXPECT_TRUE(bvPasswordHash::verify(QStringLiteral("Secret123"), admin->Password));
    // Exactly one login is counted, the one made by the registration itself.
    EXPECT_EQ(admin->LoginTimes, 1u);
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("admin"));

    // Leaving the registration without finishing ends the start.
    BvUserDialogs::setRunHook([](Dialog_Base *) { return -1; });
    EXPECT_EQ(UserLoginFlow::registerSuperUser(&loggedIn), UserLoginFlow::Result::Cancelled);
}

TEST_F(UsersTest, ResetNeedsBothAnswersExactlyThenStoresTheNewPassword)
{
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    BvUserPwdTable table;
    // Both question texts are numbered 954 plus the question id: id 2 shows text 956 and id 6
    // shows text 960.
    ASSERT_TRUE(table.setSecurityAnswer({{2, BvUserPwdTable::storedForm(QStringLiteral("Rex"))},
                                         {6, BvUserPwdTable::storedForm(QStringLiteral("Pizza"))}}));
    Widget_ResetPwd reset;
    QSignalSpy done(&reset, &Widget_DialogBase::doneRequest);
    EXPECT_EQ(child<bvLineEdit>(&reset, "m_pEdtQ1")->text(), T(956));
    EXPECT_EQ(child<bvLineEdit>(&reset, "m_pEdtQ2")->text(), T(960));
    auto *a1 = child<bvLineEdit>(&reset, "m_pEdtAnswer1");
    auto *a2 = child<bvLineEdit>(&reset, "m_pEdtAnswer2");

    // Wrong case, one missing answer and two missing answers all get the same message, so the page
    // does not tell which answer was wrong.
    for (const auto &pair : {qMakePair(QStringLiteral("rex"), QStringLiteral("Pizza")),
                             qMakePair(QStringLiteral("Rex"), QString()),
                             qMakePair(QString(), QString())}) {
        a1->setText(pair.first);
        a2->setText(pair.second);
        reset.onBtnNextClicked();
        EXPECT_EQ(reset.stack()->currentIndex(), 0);
        EXPECT_EQ(redTip(reset.stack()->widget(0)), T(964));
    }
    a1->setText(QStringLiteral("Rex"));
    a2->setText(QStringLiteral("Pizza"));
    reset.onBtnNextClicked();
    ASSERT_EQ(reset.stack()->currentIndex(), 1);

    auto *pwd = child<bvLineEdit>(&reset, "m_pEdtPwd");
    auto *confirm = child<bvLineEdit>(&reset, "m_pEdtPwdConfirm");
    // Six characters. The reset refuses short passwords with the same text as the registration,
    // but as a red tip on the page and not as a toast.
    pwd->setText(QStringLiteral("short1"));
    confirm->setText(QStringLiteral("short1"));
    reset.onBtnFinishClicked();
    EXPECT_EQ(redTip(reset.stack()->widget(1)), T(1323));
    pwd->setText(QStringLiteral("newpass12"));
    confirm->setText(QStringLiteral("newpass13"));
    reset.onBtnFinishClicked();
    EXPECT_EQ(redTip(reset.stack()->widget(1)), T(934));
    // Only the confirmation is corrected, so the password field must have kept its text through
    // the refusal.
    confirm->setText(QStringLiteral("newpass12"));
    reset.onBtnFinishClicked();
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toInt(), 1);

    std::unique_ptr<BvUser> admin(stored(QStringLiteral("admin")));
    EXPECT_TRUE(bvPasswordHash::verify(QStringLiteral("newpass12"), admin->Password));
    std::unique_ptr<BvUser> bob(stored(QStringLiteral("bob")));
    // The reset writes the super user's row alone; the other account still has its old password.
    EXPECT_TRUE(bvPasswordHash::verify(QStringLiteral("bobpass12"), bob->Password));
    // The answers are not used up, so another reset stays possible.
    EXPECT_EQ(table.getSecurityAnswer().size(), 2);
}

TEST_F(UsersTest, ResetReportsAFailedWriteInsteadOfSuccess)
{
    BvUserPwdTable table;
    ASSERT_TRUE(table.setSecurityAnswer({{0, BvUserPwdTable::storedForm(QStringLiteral("a"))},
                                         {5, BvUserPwdTable::storedForm(QStringLiteral("b"))}}));
    // No super user row to write: the reset must not claim success.
    Widget_ResetPwd reset;
    QSignalSpy done(&reset, &Widget_DialogBase::doneRequest);
    // The answers and the new password are valid, so the failed write is the one thing left that
    // can stop the reset.
    child<bvLineEdit>(&reset, "m_pEdtAnswer1")->setText(QStringLiteral("a"));
    child<bvLineEdit>(&reset, "m_pEdtAnswer2")->setText(QStringLiteral("b"));
    reset.onBtnNextClicked();
    child<bvLineEdit>(&reset, "m_pEdtPwd")->setText(QStringLiteral("newpass12"));
    child<bvLineEdit>(&reset, "m_pEdtPwdConfirm")->setText(QStringLiteral("newpass12"));
    reset.onBtnFinishClicked();
    EXPECT_EQ(done.count(), 0);
    // The error appears on the password page, and the missing doneRequest keeps the caller from
    // taking the reset as done.
    EXPECT_EQ(redTip(reset.stack()->widget(1)), T(141));
}

TEST_F(UsersTest, LockStripUnlocksWithTheCurrentPasswordOnly)
{
    addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
    users()->InitData();
    ASSERT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpass1"), false, false, false));
    // Drops the rows logged so far, so the single row expected below can only come from the lock
    // strip.
    m_logRows.clear();
    Widget_Account_Lock lock;
    // Shown for real, because the later isVisible check would hold for a strip that was never on
    // screen.
    lock.show();
    QSignalSpy unlocked(&lock, &Widget_Account_Lock::UnlockApp);
    QSignalSpy refused(&lock, &Widget_Account_Lock::unlockRefused);

    // The right password in the wrong case. The refusal leaves the text in the field, so the
    // operator can correct it.
    lock.passwordEdit()->setText(QStringLiteral("ADMINPASS1"));
    lock.login();
    EXPECT_EQ(unlocked.count(), 0);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(lock.passwordEdit()->text(), QStringLiteral("ADMINPASS1"));
    lock.passwordEdit()->clear();
    lock.login();
    EXPECT_EQ(unlocked.count(), 0);

    // Return typed in the field unlocks as the button does.
    lock.passwordEdit()->setText(QStringLiteral("adminpass1"));
    QTest::keyClick(lock.passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(unlocked.count(), 1);
    // One row for one unlock: neither the refused password nor the empty one has added a row.
    ASSERT_EQ(m_logRows.size(), 1);
    EXPECT_EQ(m_logRows.at(0).first, BvUserLog::Row::Unlock);

    lock.ClearPwd();
    EXPECT_TRUE(lock.passwordEdit()->text().isEmpty());
    lock.ShowPicOnly();
    EXPECT_FALSE(lock.passwordEdit()->isVisible());

    // After a direct device login the device's password unlocks.
    Model_ServiceLocator::bv_nLoginType = 1;
    Widget_Account_Lock::setDeviceLoginPassword(QStringLiteral("dev12345"));
    lock.passwordEdit()->setText(QStringLiteral("adminpass1"));
    lock.login();
    EXPECT_EQ(unlocked.count(), 1);
    lock.passwordEdit()->setText(QStringLiteral("dev12345"));
    lock.login();
    EXPECT_EQ(unlocked.count(), 2);
    // The device password is static and outlives the strip, so it is emptied for the tests that
    // follow.
    Widget_Account_Lock::setDeviceLoginPassword(QString());
}
