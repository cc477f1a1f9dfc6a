// The login dialog's device page against the device simulator and the P2P agent stand-in (on its
// fixed port, inside a private network namespace): a new device is checked by the agent and
// remembered, a remembered one logs in straight away, refusals become their messages, a press
// while an attempt runs cancels it, and a device without a password gets its first one from
// the page.
#include "DeviceLoginSimFixture.h"

#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "net/SimPorts.h"

#include "BvNet/BvNet.h"
#include "base/XmlLanguage.h"
#include "database/BvDevForCMSLogin.h"
#include "devicemanage/recoverPswInitPage.h"
#include "devicemanage/widget_ChangePwd.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDoublecheckPross.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "userpages/BvComboBox.h"
#include "userpages/DeviceLoginEnv.h"
#include "userpages/Widget_Account_Lock.h"
#include "userpages/Widget_UserLogin.h"
#include "users/BvSession.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// Drives the device page's dialog over loopback, with simulators, agents or a silent socket that
// each test starts for itself. A test fills the page through dialog(), attaches its spy and
// presses the button, then follows the attempt through doneRequest or the tip label. The results
// are read from three places outside the dialog: the device object held by Model_ServiceLocator,
// BvSession and the settings, and a newly built BvDevForCMSLogins that shows what was really
// stored. The device object and the stored list outlive a dialog, so rounds inside one test log
// out, restart the agent or filter by port to stay apart.
class DeviceLoginSimTest : public DeviceLoginSimFixture
{
};

// Two logins to one simulator. The first has no stored entry and goes through the agent; the
// second starts from the entry the first one left, so its real port decides the path. The password
// moves from not stored to stored between them, because only the second login ticks the remember
// box.
TEST_F(DeviceLoginSimTest, NewDeviceIsCheckedByTheAgentThenRememberedAndLogsInDirectlyNextTime)
{
    startAgent();
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    {
        // The inner scope destroys the first dialog and its spy before the stored results are
        // read, so the second dialog below starts with none of the first one's state.
        auto dlg = dialog(QStringLiteral("127.0.0.1"), sim.port(), QStringLiteral("123456"), false);
        QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
        dlg->deviceLoginButton()->click();
        // Read with no event loop turn after the click: the press itself must start the check,
        // lock the fields and change the button's text, or a quick second press would meet a page
        // that still looks idle.
        EXPECT_TRUE(dlg->agentCheckRunning());
        EXPECT_FALSE(fieldsEnabled(*dlg));
        EXPECT_EQ(dlg->deviceLoginButton()->text(), LoadStringFromID(28));
        // QSignalSpy::wait() only reports a signal that arrives after it is called, so the count
        // is tested first. Without that, a login already finished would wait the full 20 seconds
        // and fail.
        ASSERT_TRUE(done.count() || done.wait(20000)) << dlg->deviceTipLabel()->text().toStdString();
        EXPECT_EQ(done.at(0).at(0).toInt(), 1);
        EXPECT_TRUE(agentSaw().contains("/Check"));
    }
    EXPECT_EQ(BvSession::loginType, 1);
    EXPECT_TRUE(BvAppSettings::instance()->lastLoginType.value());
    DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
    ASSERT_TRUE(dev);
    EXPECT_TRUE(dev->m_bLogined);
    EXPECT_EQ(dev->Address, QStringLiteral("127.0.0.1"));

    // Stored without the password, which was not to be remembered; the port worked as typed.
    auto stored = std::make_unique<BvDevForCMSLogins>();
    // Exactly one entry, in a list built anew instead of the fixture's history(), so the check
    // does not depend on an object the dialog has been working with.
    ASSERT_EQ(stored->devs().size(), 1);
    const BvDevForCMSLogin *e = stored->devs().at(0);
    EXPECT_EQ(e->IP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(e->Port, sim.port());
    EXPECT_EQ(e->realport, sim.port());
    EXPECT_TRUE(e->Password.isEmpty());
    EXPECT_FALSE(e->RemeberPwd);
    EXPECT_TRUE(e->LastLogin);

    // The next start: the entry is offered; with its real port known the agent is not asked.
    dev->logout(false);
    // agentSaw() adds to what it gathered before, so the first login's "/Check" would still be
    // found at the end. Emptying the buffer and dropping the output read so far leaves only what
    // the second login causes.
    seen.clear();
    agent.output();
    auto dlg = std::make_unique<Widget_UserLogin>(nullptr, false);
    dlg->lastLoginByDevice(true);
    // This dialog is built directly, not by dialog(), so the address can only have come from the
    // stored entry. The password is empty because the first login did not remember it.
    EXPECT_EQ(dlg->deviceAddressBox()->lineEdit()->text(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(dlg->devicePasswordEdit()->text().isEmpty());
    dlg->devicePasswordEdit()->setText(QStringLiteral("123456"));
    dlg->deviceRememberBox()->setChecked(true);
    QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
    dlg->deviceLoginButton()->click();
    EXPECT_FALSE(dlg->agentCheckRunning());
    EXPECT_TRUE(dlg->deviceLoginRunning());
    ASSERT_TRUE(done.count() || done.wait(20000)) << dlg->deviceTipLabel()->text().toStdString();
    EXPECT_FALSE(agentSaw().contains("/Check"));
    stored = std::make_unique<BvDevForCMSLogins>();
    // Still one entry: logging in again to the same address and port updates it and adds no
    // duplicate.
    ASSERT_EQ(stored->devs().size(), 1);
    EXPECT_EQ(stored->devs().at(0)->Password, QStringLiteral("123456"));
    EXPECT_TRUE(stored->devs().at(0)->RemeberPwd);
}

// Locked after a direct login, the client opens again with the password of the device it logged
// in to, as the lock strip's own check of the logged-in device object.
TEST_F(DeviceLoginSimTest, AfterADirectLoginTheDevicesPasswordUnlocksTheClient)
{
    startAgent();
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    auto dlg = dialog(QStringLiteral("127.0.0.1"), sim.port(), QStringLiteral("123456"), false);
    QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
    dlg->deviceLoginButton()->click();
    ASSERT_TRUE(done.count() || done.wait(20000)) << dlg->deviceTipLabel()->text().toStdString();
    ASSERT_EQ(done.at(0).at(0).toInt(), 1);
    ASSERT_EQ(BvSession::loginType, 1);
    DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
    ASSERT_TRUE(dev && dev->m_bLogined);

    Widget_Account_Lock lock;
    QSignalSpy unlocked(&lock, &Widget_Account_Lock::UnlockApp);
    const struct
    {
        const char *typed;
        // The unlocks expected for each try: nothing typed, one character short, one character too
        // many, then the exact password. A comparison by prefix would wrongly let one of the near
        // misses through.
        int unlocks;
    } cases[] = {{"", 0}, {"12345", 0}, {"1234567", 0}, {"123456", 1}};
    for (const auto &c : cases) {
        lock.passwordEdit()->setText(QString::fromLatin1(c.typed));
        lock.login();
        EXPECT_EQ(unlocked.count(), c.unlocks) << c.typed;
        // Cleared after each try so that the count belongs to one case alone. It is read right
        // after login() with no wait, so the unlock has to be signalled within that call.
        unlocked.clear();
    }
    dev->logout(false);
}

TEST_F(DeviceLoginSimTest, RefusalsShowTheirMessageAndStoreNothing)
{
    startAgent();
    const struct
    {
        const char *name;
        QStringList args;
        const char *side;  // the simulator's side to log in to ("" the private protocol)
        const char *password;
        // Picks the expected message: 5 gives text 305, 12 gives text 1302 with the lock values,
        // and anything else, here 15, gives text 1959.
        int status;
    } cases[] = {
        {"wrong password", {}, "", "wrong1", 5},
        {"locked out", {"--refuse-login", "18", "--lock-login", "30,5"}, "", "123456", 12},
        {"no password yet", {"--http-port", "0", "--http-api", "first-login"}, "http", "123456", 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restartAgent();
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start(QStringList{"--channels", "1"} + c.args));
        const int port = *c.side ? bvtest::simSidePort(sim, c.side) : sim.port();
        auto dlg = dialog(QStringLiteral("127.0.0.1"), port, QString::fromLatin1(c.password), true);
        // Set before the press, because the device without a password makes the page open a
        // password dialog during the attempt. The stub answers -1 at once, so no dialog waits for
        // an operator and the attempt ends as a refusal.
        dlg->runPwdDialog = [](Dialog_Base &) { return -1; };  // the first password is not set here
        QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
        QSignalSpy status(Model_ServiceLocator::getDevForDevLogin(), &DeviceIteminfo::sendConnectStatus);
        dlg->deviceLoginButton()->click();
        // The lock case starts the simulator with "30,5", and the text takes them in the other
        // order: 5 first, then 30. The 30 is the part that counts down, so two ticks later the
        // label reads 5 and 28.
        const QString expected = c.status == 12 ? LoadStringFromID(1302).arg(QStringLiteral("5"), QStringLiteral("30"))
                                                : LoadStringFromID(c.status == 5 ? 305 : 1959);
        ASSERT_TRUE(bvtest::waitUntil([&] { return dlg->deviceTipLabel()->text() == expected; }, 20000))
            << dlg->deviceTipLabel()->text().toStdString() << "\n"
            << sim.lines().filter(QStringLiteral("login")).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(dlg->lockCountdownRunning(), c.status == 12);
        if (c.status == 12) {
            // Counting down once a second, other messages held back meanwhile.
            EXPECT_TRUE(bvtest::waitUntil(
                [&] { return dlg->deviceTipLabel()->text() == LoadStringFromID(1302).arg("5", "28"); }, 5000));
        }
        EXPECT_TRUE(fieldsEnabled(*dlg));
        EXPECT_EQ(dlg->deviceLoginButton()->text(), LoadStringFromID(973));
        EXPECT_FALSE(dlg->deviceLoginRunning());
        EXPECT_EQ(done.count(), 0);
        EXPECT_EQ(Model_ServiceLocator::getDevForDevLogin()->conn(), nullptr) << "logged out";
        // The remember box was ticked in every case, so an empty list shows that a refused login
        // stores nothing even when asked to.
        EXPECT_TRUE(std::make_unique<BvDevForCMSLogins>()->devs().isEmpty());
    }
}

// A device that never answers: a second press cancels the agent check or the login alike.
TEST_F(DeviceLoginSimTest, SecondPressCancelsTheRunningAttempt)
{
    // Accepts connections and never writes a byte, so an attempt stays pending until it is
    // cancelled. The accepted sockets are kept in held to show that the attempt really got there.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = silent.nextPendingConnection())
            held << s;
    });
    // The agent round has to come first. The other round stores an entry with a known real port
    // for this same address and port, and with that entry present the agent would no longer be
    // asked.
    for (bool atAgent : {true, false}) {
        SCOPED_TRACE(atAgent ? "agent check" : "login");
        if (atAgent) {
            Widget_UserLogin::agentBaseUrl() = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
        } else {
            // A remembered device with a port that worked: no agent check.
            auto *e = new BvDevForCMSLogin;
            e->IP = QStringLiteral("127.0.0.1");
            e->Port = silent.serverPort();
            e->realport = silent.serverPort();
            ASSERT_TRUE(history()->addDev(e));
        }
        auto dlg = dialog(QStringLiteral("127.0.0.1"), silent.serverPort(), QStringLiteral("123456"), false);
        dlg->deviceLoginButton()->click();
        EXPECT_EQ(dlg->agentCheckRunning(), atAgent);
        EXPECT_EQ(dlg->deviceLoginRunning(), !atAgent);
        // The second press waits for the connection, so it cancels an attempt that is already on
        // the network and not one still about to start.
        EXPECT_TRUE(bvtest::waitUntil([&] { return !held.isEmpty(); }, 5000));
        dlg->deviceLoginButton()->click();
        EXPECT_EQ(dlg->deviceTipLabel()->text(), LoadStringFromID(985));
        EXPECT_FALSE(dlg->agentCheckRunning());
        EXPECT_FALSE(dlg->deviceLoginRunning());
        EXPECT_TRUE(fieldsEnabled(*dlg));
        EXPECT_EQ(dlg->deviceLoginButton()->text(), LoadStringFromID(973));
        EXPECT_EQ(Model_ServiceLocator::getDevForDevLogin()->conn(), nullptr);
        // The list is emptied along with the sockets: it would otherwise keep dangling pointers,
        // and the next round's wait for a connection would succeed at once on the old ones.
        qDeleteAll(held);
        held.clear();
    }
}

TEST_F(DeviceLoginSimTest, FirstPasswordFromThePageThenTheNewPasswordLogsIn)
{
    startAgent();
    // Either way the operator is told that the password was set: after the recovery set-up he
    // declined, or at once on a device without recovery.
    for (bool recovery : {true, false}) {
        SCOPED_TRACE(recovery ? "device with recovery" : "device without recovery");
        bvtest::DevSim sim;
        QStringList args{"--channels", "1", "--http-port", "0", "--http-api", "first-login", "--password-enc", "0"};
        if (!recovery)
            args << "--fl-no-recovery";
        ASSERT_TRUE(sim.start(args));
        const int port = bvtest::simSidePort(sim, "http");
        // The toast popup is shared between rounds. Without clearing it, the text left by the
        // first round would satisfy the second round's check even if no message was shown.
        if (Widget_Popup *p = Msg().toastPopup())
            p->textLabel()->clear();
        auto dlg = dialog(QStringLiteral("127.0.0.1"), port, QString(), true);
        QStringList forms;
        // Stands in for the operator and records which forms open, in order. The password form is
        // filled in and confirmed through its own button, so its checks run and its own result is
        // returned; any other form is declined with -1.
        dlg->runPwdDialog = [&forms](Dialog_Base &frame) {
            QWidget *content = frame.getMainWidget();
            if (auto *form = qobject_cast<widget_ChangePwd *>(content)) {
                forms << QStringLiteral("password");
                form->m_pEdtNewPwd->setText(QStringLiteral("Plain1234"));
                form->m_pEdtConPwd->setText(QStringLiteral("Plain1234"));
                form->m_pBtnOK->click();
                return frame.result();
            }
            forms << (qobject_cast<recoverPswInitPage *>(content) ? QStringLiteral("recovery") : QStringLiteral("other"));
            return -1;  // no recovery set up
        };
        QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
        dlg->deviceLoginButton()->click();
        ASSERT_TRUE(done.count() || done.wait(30000)) << dlg->deviceTipLabel()->text().toStdString();
        EXPECT_EQ(forms, recovery ? QStringList({QStringLiteral("password"), QStringLiteral("recovery")})
                                  : QStringList({QStringLiteral("password")}));
        ASSERT_NE(Msg().toastPopup(), nullptr);
        EXPECT_EQ(Msg().toastPopup()->textLabel()->text(), LoadStringFromID(276));
        EXPECT_EQ(dlg->devicePasswordEdit()->text(), QStringLiteral("Plain1234"));
        // Matches the "--password-enc 0" start option: the simulator took the password once, in
        // plain form and not sealed.
        EXPECT_EQ(sim.count("first-login", "step=password result=success sealed=0 plain=1"), 1);
        auto stored = std::make_unique<BvDevForCMSLogins>();
        int entries = 0;
        for (const BvDevForCMSLogin *e : stored->devs()) {
            // The second round may still find the first round's device in the list, under the same
            // address but another port, so only entries for this simulator's port are counted.
            if (e->Port != port)
                continue;
            ++entries;
            EXPECT_EQ(e->Password, QStringLiteral("Plain1234"));
        }
        EXPECT_EQ(entries, 1);
        // The dialog goes first, then the device is logged out, and the agent is replaced last, so
        // the next round begins with no dialog, no connection and a new agent.
        dlg.reset();
        if (DeviceIteminfo *d = Model_ServiceLocator::getDevForDevLogin())
            d->logout(false);
        restartAgent();
    }
}
