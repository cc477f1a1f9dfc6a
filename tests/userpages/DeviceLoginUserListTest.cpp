// The login dialog's device page against the simulator: a private-protocol device whose
// administrator still has the factory password gets a new one through its user list on page 2,
// after which only the new password logs in; a device that refuses the list, or answers it
// empty or garbled, leaves the form up with its message.
#include "DeviceLoginSimFixture.h"
#include "common/DeviceTestServices.h"

#include "net/DevSim.h"

#include "devicemanage/widget_ChangePwd.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {
const QString kFactoryPassword = QStringLiteral("53817462");
}  // namespace

// No agent is asked: every device here is a remembered one whose port worked.
class DeviceLoginUserListTest : public DeviceLoginSimFixture
{
protected:
    void SetUp() override
    {
        DeviceLoginSimFixture::SetUp();
        savedEdition = bvtest::deviceServices().editionFlagFn;
        bvtest::deviceServices().useSettings();
        // The edition that checks for the factory password.
        bvtest::deviceServices().editionFlagFn = [](int flag) { return flag == 2; };
    }
    void TearDown() override
    {
        bvtest::deviceServices().editionFlagFn = savedEdition;
        DeviceLoginSimFixture::TearDown();
    }

    // A dialog on the device page for the simulator, remembered with its port.
    std::unique_ptr<Widget_UserLogin> dialog(bvtest::DevSim &sim, const QString &password)
    {
        if (!known.contains(sim.port())) {
            auto *e = new BvDevForCMSLogin;
            e->IP = QStringLiteral("127.0.0.1");
            e->Port = sim.port();
            e->realport = sim.port();
            EXPECT_TRUE(DeviceLoginEnv::get().history()->addDev(e));
            known << sim.port();
        }
        return DeviceLoginSimFixture::dialog(QStringLiteral("127.0.0.1"), sim.port(), password, false);
    }

    // Logs in with the factory password and waits for page 2's form.
    static widget_ChangePwd *factoryLoginToForm(Widget_UserLogin &dlg, bvtest::DevSim &sim)
    {
        dlg.deviceLoginButton()->click();
        const bool shown = bvtest::waitUntil([&] { return dlg.GetStackWidget()->currentIndex() == 2; }, 20000);
        EXPECT_TRUE(shown) << dlg.deviceTipLabel()->text().toStdString() << "\n"
                           << sim.lines().join(QLatin1Char('\n')).toStdString();
        return shown ? qobject_cast<widget_ChangePwd *>(dlg.devicePasswordForm()) : nullptr;
    }

    static void confirm(widget_ChangePwd &form, const QString &pwd)
    {
        form.m_pEdtNewPwd->setText(pwd);
        form.m_pEdtConPwd->setText(pwd);
        form.m_pBtnOK->click();
    }

    // The account and device buttons on the dialog's left.
    static bool loginKindButtonsEnabled(Widget_UserLogin &dlg)
    {
        auto *frame = dlg.findChild<QFrame *>(QStringLiteral("LoginFrame"));
        const QList<QPushButton *> buttons = frame ? frame->findChildren<QPushButton *>() : QList<QPushButton *>();
        bool all = !buttons.isEmpty();
        for (QPushButton *b : buttons)
            all = all && b->isEnabled();
        return all;
    }

    static bool loggedOut() { return Model_ServiceLocator::getDevForDevLogin()->conn() == nullptr; }

    std::function<bool(int)> savedEdition;
    QList<int> known;
};

TEST_F(DeviceLoginUserListTest, FactoryPasswordIsReplacedAndOnlyTheNewOneLogsIn)
{
    const struct
    {
        const char *name;
        const char *kind;         // the device's password fields
        const char *tooLong;      // refused by the form's length check
        const char *newPassword;
    } cases[] = {
        {"32-character passwords", "32", "Abcdefgh123456789", "Newpass123"},
        {"8-character passwords", "8", "Newpas123", "Newpas12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--channels", "1", "--factory-password", "--user-list", c.kind}));
        const QString fresh = QString::fromLatin1(c.newPassword);
        {
            auto dlg = dialog(sim, kFactoryPassword);
            QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
            widget_ChangePwd *form = factoryLoginToForm(*dlg, sim);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(sim.count("user-list", "step=query users=2"), 1);
            EXPECT_FALSE(loginKindButtonsEnabled(*dlg));
            EXPECT_FALSE(dlg->deviceLoginRunning());
            EXPECT_EQ(dlg->deviceLoginButton()->text(), T(973));
            EXPECT_EQ(done.count(), 0) << "the factory-password login is not a login";

            confirm(*form, QString::fromLatin1(c.tooLong));
            EXPECT_FALSE(form->m_pLabTip->text().isEmpty());
            EXPECT_EQ(dlg->GetStackWidget()->currentIndex(), 2);

            confirm(*form, fresh);
            ASSERT_TRUE(bvtest::waitUntil([&] { return dlg->GetStackWidget()->currentIndex() == 1; }, 20000))
                << form->m_pLabWizard->text().toStdString();
            EXPECT_EQ(sim.count("user-list", "step=set result=0 users=2 changed=1 kept=1"), 1);
            EXPECT_EQ(sim.count("user-list", "step=set"), 1) << "the too long one was never sent";
            EXPECT_EQ(dlg->deviceTipLabel()->text(), T(276));
            EXPECT_TRUE(loginKindButtonsEnabled(*dlg));
            EXPECT_TRUE(bvtest::waitUntil(&DeviceLoginUserListTest::loggedOut, 5000));
            EXPECT_EQ(dlg->devicePasswordEdit()->text(), kFactoryPassword) << "the operator types the new one";

            // The operator logs in with the new password.
            dlg->devicePasswordEdit()->setText(fresh);
            dlg->deviceLoginButton()->click();
            ASSERT_TRUE(done.count() || done.wait(20000)) << dlg->deviceTipLabel()->text().toStdString();
            EXPECT_EQ(done.at(0).at(0).toInt(), 1);
            EXPECT_TRUE(Model_ServiceLocator::getDevForDevLogin()->m_bLogined);
        }
        Model_ServiceLocator::getDevForDevLogin()->logout(false);
        // The factory password is refused by the device now.
        auto again = dialog(sim, kFactoryPassword);
        QSignalSpy done(again.get(), &Widget_DialogBase::doneRequest);
        again->deviceLoginButton()->click();
        EXPECT_TRUE(sim.waitFor("srp", 1, 20000, "step=2 result=12"));
        EXPECT_FALSE(done.wait(1000));
        EXPECT_FALSE(Model_ServiceLocator::getDevForDevLogin()->m_bLogined);
        EXPECT_EQ(again->GetStackWidget()->currentIndex(), 1);
        // No password reached the simulator's log.
        const QString log = sim.lines().join(QLatin1Char('\n'));
        EXPECT_FALSE(log.contains(fresh));
        EXPECT_FALSE(log.contains(kFactoryPassword));
    }
}

TEST_F(DeviceLoginUserListTest, UnusableListOrRefusedWriteKeepsTheFormWithItsMessage)
{
    const struct
    {
        const char *fault;
        int shownAtOnce;  // the form's message when it appears (0: its guidance)
        int afterOk;      // after a confirmed password
        int writes;       // lists the simulator received
    } cases[] = {
        {"empty", 211, 211, 0},
        {"garbled", 211, 211, 0},
        {"refuse", 0, 378, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--channels", "1", "--factory-password", "--user-list-fault", c.fault}));
        auto dlg = dialog(sim, kFactoryPassword);
        widget_ChangePwd *form = factoryLoginToForm(*dlg, sim);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->m_pLabWizard->text(), T(c.shownAtOnce ? c.shownAtOnce : 993));

        confirm(*form, QStringLiteral("Newpass123"));
        if (c.writes) {
            EXPECT_TRUE(sim.waitFor("user-list", 1, 20000, "step=set result=1"));
        }
        ASSERT_TRUE(bvtest::waitUntil([&] { return form->m_pLabWizard->text() == T(c.afterOk); }, 20000))
            << form->m_pLabWizard->text().toStdString();
        EXPECT_EQ(sim.count("user-list", "step=set"), c.writes);
        EXPECT_EQ(dlg->GetStackWidget()->currentIndex(), 2);
        EXPECT_FALSE(loggedOut()) << "the device stays connected while the form is up";

        // Cancel gives up: the device page again, the device logged out.
        form->m_pBtnCancel->click();
        EXPECT_EQ(dlg->GetStackWidget()->currentIndex(), 1);
        EXPECT_TRUE(loginKindButtonsEnabled(*dlg));
        EXPECT_TRUE(bvtest::waitUntil(&DeviceLoginUserListTest::loggedOut, 5000));
    }
}
