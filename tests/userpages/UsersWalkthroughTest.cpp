// The users' whole road, as an operator walks it on a new installation, with the real modal
// dialogs (no run hook): first start registers the super user and logs him in through the login
// dialog; a second start logs him in again; the account page adds a user with limited rights;
// that user, logged in through the switch-user dialog, is refused what his rights forbid; the
// window's lock screen locks and unlocks. The dialogs are answered by a script that waits for
// each one to become the active modal window.
//
// With BV_USERS_SHOTS=<folder> set, every dialog and page is saved there as a PNG when it is
// answered, to see what the operator is shown.
#include "UsersFixture.h"

#include "database/BvUser.h"
#include "database/bvPasswordHash.h"
#include "model/bvChannelData.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/window/BvWindBase.h"
#include "shell/window/TitleBar.h"
#include "userpages/AccountCheckBoxTableView.h"
#include "users/BvChannelRightEnv.h"
#include "userpages/BvComboBox.h"
#include "users/BvCurUserRight.h"
#include "userpages/UserLoginFlow.h"
#include "userpages/Widget_Account_Add.h"
#include "userpages/Widget_Account_Lock.h"
#include "userpages/Widget_Account_Table.h"
#include "userpages/Widget_SuperUser_register.h"
#include "userpages/Widget_UserLogin.h"
#include "users/bvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>

namespace userswalkthrough_fixtures {

void walkShot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("BV_USERS_SHOTS");
    if (folder.isEmpty() || !w)
        return;
    QDir().mkpath(folder);
    w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void walkType(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// Answers the modal dialogs in the order they are expected to open. Each step names the content
// class it expects; a dialog of another kind, or no dialog within the time limit, fails the walk
// and closes whatever is modal, so that a broken step ends the test instead of hanging it.
class ModalScript : public QObject
{
public:
    explicit ModalScript(int stepTimeoutMs = 20000) : m_timeoutMs(stepTimeoutMs)
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start(20);
        m_clock.start();
    }

    template <typename Content>
    void expect(const QString &what, std::function<void(Content *, Dialog_Base *)> act)
    {
        m_steps.append({what, [act](Dialog_Base *frame) {
                            auto *content = qobject_cast<Content *>(frame->getMainWidget());
                            if (!content)
                                return false;
                            act(content, frame);
                            return true;
                        }});
    }

    bool finished() const { return m_steps.isEmpty() && m_failure.isEmpty(); }
    QString failure() const { return m_failure; }
    QStringList answered() const { return m_answered; }

private:
    struct Step
    {
        QString what;
        std::function<bool(Dialog_Base *)> run;
    };

    void poll()
    {
        auto *frame = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        if (!m_steps.isEmpty() && frame && frame->isVisible() && !m_handled.contains(frame)) {
            m_handled.append(frame);
            const Step step = m_steps.takeFirst();
            m_clock.restart();
            m_answered.append(step.what);
            if (!step.run(frame)) {
                fail(QStringLiteral("expected %1, another dialog opened").arg(step.what));
                frame->reject();
            }
            return;
        }
        if (!m_steps.isEmpty() && m_clock.elapsed() > m_timeoutMs) {
            fail(QStringLiteral("%1 never opened").arg(m_steps.first().what));
            m_steps.clear();
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                modal->reject();
        }
    }

    void fail(const QString &why)
    {
        if (m_failure.isEmpty())
            m_failure = why;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_timeoutMs;
    QList<Step> m_steps;
    QList<QPointer<Dialog_Base>> m_handled;
    QStringList m_answered;
    QString m_failure;
};

class UsersWalkthrough : public UsersChannelsTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        installChannels(300);
        Model_ServiceLocator::initUserServices();  // start-up step: the (empty) user list
    }
};

}  // namespace userswalkthrough_fixtures

using namespace userswalkthrough_fixtures;

TEST_F(UsersWalkthrough, FromFirstStartToALimitedUserAndTheLockScreen)
{
    // 1. First start: no user at all, so the registration comes first. The check box "log in at
    //    once" stays unticked, so the login dialog follows it.
    ASSERT_EQ(std::unique_ptr<BvUser>(users()->getSuperUser()), nullptr);
    {
        ModalScript script;
        script.expect<Widget_SuperUser_register>(
            QStringLiteral("registration"), [](Widget_SuperUser_register *reg, Dialog_Base *frame) {
                walkShot(frame, QStringLiteral("1-registration-password"));
                EXPECT_EQ(frame->getMainWidget()->findChild<QCheckBox *>(QStringLiteral("m_pChkLoginLater"))->isChecked(),
                          false);
                walkType(reg->findChild<bvLineEdit *>(QStringLiteral("m_pEdtPwd")), QStringLiteral("Secret123"));
                walkType(reg->findChild<bvLineEdit *>(QStringLiteral("m_pEdtPwdConfirm")), QStringLiteral("Secret123"));
                reg->onBtnNextClicked();
                EXPECT_EQ(reg->stack()->currentIndex(), 1);
                walkType(reg->findChild<bvLineEdit *>(QStringLiteral("m_pEdtAnswer1")), QStringLiteral("Rex"));
                walkType(reg->findChild<bvLineEdit *>(QStringLiteral("m_pEdtAnswer2")), QStringLiteral("Pizza"));
                walkShot(frame, QStringLiteral("2-registration-questions"));
                reg->onBtnFinishClicked();
            });
        script.expect<Widget_UserLogin>(
            QStringLiteral("login dialog after registration"), [](Widget_UserLogin *dlg, Dialog_Base *frame) {
                EXPECT_EQ(dlg->nameBox()->lineEdit()->text(), QStringLiteral("admin"));
                EXPECT_TRUE(dlg->passwordEdit()->text().isEmpty());
                walkType(dlg->passwordEdit(), QStringLiteral("Secret123"));
                walkShot(frame, QStringLiteral("3-login-after-registration"));
                QTest::keyClick(dlg, Qt::Key_Return);
            });
        ASSERT_EQ(UserLoginFlow::run(), UserLoginFlow::Result::LoggedIn) << script.failure().toStdString();
        ASSERT_TRUE(script.finished()) << script.failure().toStdString();
    }
    std::unique_ptr<BvUser> admin(users()->getSuperUser());
    ASSERT_TRUE(admin);
    EXPECT_TRUE(bvPasswordHash::verify(QStringLiteral("Secret123"), admin->Password));
    EXPECT_EQ(admin->LoginTimes, 1u);
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("admin"));

    // 2. The next start: the super user exists, so only the login dialog opens; a wrong password
    //    keeps it open with its message, the right one logs him in.
    restart();
    {
        ModalScript script;
        script.expect<Widget_UserLogin>(QStringLiteral("login dialog at the second start"),
                                        [](Widget_UserLogin *dlg, Dialog_Base *frame) {
                                            EXPECT_EQ(dlg->nameBox()->lineEdit()->text(), QStringLiteral("admin"));
                                            walkType(dlg->passwordEdit(), QStringLiteral("Secret124"));
                                            QTest::keyClick(dlg, Qt::Key_Return);
                                            EXPECT_EQ(dlg->tipLabel()->text(), T(978));
                                            EXPECT_TRUE(frame->isVisible());
                                            walkShot(frame, QStringLiteral("4-login-wrong-password"));
                                            QTest::keyClick(dlg->passwordEdit(), Qt::Key_Backspace);
                                            QTest::keyClicks(dlg->passwordEdit(), QStringLiteral("3"));
                                            QTest::keyClick(dlg, Qt::Key_Return);
                                        });
        ASSERT_EQ(UserLoginFlow::run(), UserLoginFlow::Result::LoggedIn) << script.failure().toStdString();
        ASSERT_TRUE(script.finished()) << script.failure().toStdString();
    }
    admin.reset(users()->getSuperUser());
    EXPECT_EQ(admin->LoginTimes, 2u);
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("admin"));

    // 3. The account page: the super user adds carl without device management and log rights,
    //    with live view on CH1 only.
    auto page = std::make_unique<Widget_Account_Table>();
    page->resize(900, 500);
    page->show();
    ASSERT_TRUE(page->addButton()->isEnabled());
    {
        ModalScript script;
        script.expect<Widget_Account_Add>(QStringLiteral("account editor"), [this](Widget_Account_Add *add,
                                                                               Dialog_Base *frame) {
            walkType(add->nameEdit(), QStringLiteral("carl"));
            walkType(add->newPwdEdit(), QStringLiteral("carlpass1"));
            walkType(add->confirmEdit(), QStringLiteral("carlpass1"));
            add->rightBox(0)->click();  // device management
            add->rightBox(1)->click();  // log
            add->kindList()->setCurrentRow(0);
            add->channelItem(channels[1]->m_id)->setCheckState(0, Qt::Unchecked);
            add->channelItem(channels[2]->m_id)->setCheckState(0, Qt::Unchecked);
            walkShot(frame, QStringLiteral("5-account-editor"));
            QPushButton *ok = nullptr;
            for (QPushButton *b : add->findChildren<QPushButton *>())
                ok = b->text() == T(754) ? b : ok;
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        page->addButton()->click();
        ASSERT_TRUE(script.finished()) << script.failure().toStdString();
    }
    drainBase();
    QStringList names;
    users()->getAllUserName(names);
    EXPECT_EQ(names, (QStringList{"admin", "carl"}));
    walkShot(page.get(), QStringLiteral("6-account-page-admin"));

    // 4. carl takes over through the switch-user dialog and is refused what his rights forbid.
    {
        ModalScript script;
        script.expect<Widget_UserLogin>(QStringLiteral("switch-user dialog"), [](Widget_UserLogin *dlg,
                                                                                Dialog_Base *frame) {
            dlg->nameBox()->lineEdit()->clear();
            walkType(dlg->nameBox()->lineEdit(), QStringLiteral("carl"));
            walkType(dlg->passwordEdit(), QStringLiteral("carlpass1"));
            walkShot(frame, QStringLiteral("7-switch-user"));
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        UserLoginFlow::switchUser();
        ASSERT_TRUE(script.finished()) << script.failure().toStdString();
    }
    ASSERT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("carl"));
    const BvCurUserRight *rights = Model_ServiceLocator::getCurUserRight();
    ASSERT_NE(rights, nullptr);
    EXPECT_FALSE(rights->isPermissionDevice());
    EXPECT_FALSE(rights->isPermissionLogOP());
    EXPECT_FALSE(rights->isPermissionAddUser());
    EXPECT_FALSE(rights->isPermissionDeleteUser());
    EXPECT_TRUE(rights->isPermissionAlrmConfig());
    EXPECT_TRUE(rights->isPermissionChannelLiveview(channels[0].get()));
    EXPECT_FALSE(rights->isPermissionChannelLiveview(channels[1].get()));
    EXPECT_FALSE(rights->isPermissionChannelLiveview(channels[2].get()));
    EXPECT_TRUE(rights->isPermissionChannelPlayback(channels[2].get()));
    // The page follows the switch: Add and Delete are off and carl sees only himself.
    EXPECT_FALSE(page->addButton()->isEnabled());
    EXPECT_FALSE(page->deleteButton()->isEnabled());
    names.clear();
    users()->getAllUserName(names);
    EXPECT_EQ(names, QStringList{"carl"});
    EXPECT_EQ(users()->columnCount(), 4);
    walkShot(page.get(), QStringLiteral("8-account-page-carl"));

    // 5. The lock screen of a page window: the title bar's lock puts the lock strip in its place
    //    and disables the page shown; the super user's password does not open it, carl's does.
    BvWindBase window(nullptr, false);
    BvWindBase::s_mainwindow = &window;
    const std::unique_ptr<void, void (*)(void *)> forgetMain(&window, [](void *) { BvWindBase::s_mainwindow = nullptr; });
    QPointer<QWidget> shown = new QWidget;
    shown->setObjectName(QStringLiteral("walkthroughPage"));
    window.addTab(shown, QStringLiteral("Page"));
    window.resize(1000, 700);
    window.show();
    ASSERT_EQ(window.getCurrentWidget(), shown.data());
    m_logRows.clear();
    emit window.titleBar()->lockApp();
    EXPECT_EQ(window.topStack()->currentWidget(), window.lockWidget());
    EXPECT_FALSE(shown->isEnabled());
    Widget_Account_Lock *lock = window.lockWidget();
    walkType(lock->passwordEdit(), QStringLiteral("Secret123"));
    QTest::mouseClick(lock->unlockButton(), Qt::LeftButton);
    EXPECT_EQ(window.topStack()->currentWidget(), window.lockWidget());
    EXPECT_FALSE(shown->isEnabled());
    walkShot(&window, QStringLiteral("9-locked"));
    lock->passwordEdit()->clear();
    walkType(lock->passwordEdit(), QStringLiteral("carlpass1"));
    QTest::keyClick(lock->passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(window.topStack()->currentWidget(), window.titleBar());
    EXPECT_TRUE(shown->isEnabled());
    ASSERT_FALSE(m_logRows.isEmpty());
    EXPECT_EQ(m_logRows.last().first, BvUserLog::Row::Unlock);
    walkShot(&window, QStringLiteral("10-unlocked"));
}
