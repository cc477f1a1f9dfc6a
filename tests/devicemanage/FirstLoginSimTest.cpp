// The first password, the recovery set-up and the password recovery of a configured device,
// against the simulator's HTTP side (one simulator per test): plain and sealed, replies in
// either order, a refusal, and recovery by each method with and without sealing.
#include "Toast.h"
#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "devicemanage/DeviceFirstLoginFlow.h"
#include "devicemanage/DevicePwdRecoveryFlow.h"
#include "devicemanage/FoundDevicePwdRecovery.h"
#include "devicemanage/recoverPswInitPage.h"
#include "devicemanage/recoverPswUsePage.h"
#include "devicemanage/widget_ChangePwd.h"
#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

class FirstLoginSim : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }

    // A fresh simulator's HTTP side with a fresh device object pointing at it.
    bool start(QStringList args, bool sealed, bool recovery)
    {
        rig = std::make_unique<Rig>();
        stored.clear();
        relogins = dialogs = 0;
        args << "--http-port" << "0" << "--password-enc" << (sealed ? "1" : "0");
        if (!rig->sim.start(args))
            return false;
        DeviceIteminfo &device = rig->device;
        static const QRegularExpression re("devsim http on 127\\.0\\.0\\.1:(\\d+)");
        for (const QString &l : rig->sim.lines())
            if (re.match(l).hasMatch())
                device.m_HttpPort = re.match(l).captured(1).toInt();
        device.m_strHttpIp = device.Address = "127.0.0.1";
        device.m_IsHttps = 0;
        device.DevType = 3;
        device.Password = "old-password";
        device.m_nPasswordEnc = sealed ? 1 : 0;
        device.m_nSupportRecoverPwd = recovery ? 1 : 0;
        device.CreateConnection();
        return device.m_HttpPort != 0;
    }

    // Flows answer their dialogs through fill; the result is what the form ended with.
    template <typename Flow> void hook(Flow &flow)
    {
        flow.runDialog = [this](Dialog_Base &frame) {
            int result = -1;
            auto *content = qobject_cast<Widget_DialogBase *>(frame.getMainWidget());
            QObject::connect(content, &Widget_DialogBase::doneRequest, [&result](int r, QObject *) { result = r; });
            ++dialogs;
            if (fill)
                fill(content);
            // Sealed answers are hashed off the GUI thread: the page ends once its button is back.
            if (auto *use = qobject_cast<recoverPswUsePage *>(content))
                bvtest::waitUntil([&] { return result != -1 || use->m_pOkButton->isEnabled(); });
            return result;
        };
        flow.storeDevice = [this](DeviceIteminfo *d) { stored << d->Password; };
        flow.relogin = [this](DeviceIteminfo *) { ++relogins; };
    }

    // The flow ended refused: the device's reason shown, the old password kept, nothing stored.
    void expectRefused(const QSignalSpy &ended, const QString &reason)
    {
        ASSERT_EQ(ended.count(), 1);
        EXPECT_FALSE(ended.at(0).at(0).toBool());
        EXPECT_EQ(lastToast(), reason);
        EXPECT_EQ(rig->device.Password, "old-password");
        EXPECT_TRUE(stored.isEmpty());
        EXPECT_EQ(relogins, 0);
    }

    static void typePassword(QWidget *content, const QString &pwd)
    {
        auto *form = qobject_cast<widget_ChangePwd *>(content);
        ASSERT_TRUE(form);
        form->m_pEdtNewPwd->setText(pwd);
        form->m_pEdtConPwd->setText(pwd);
        form->m_pBtnOK->click();
    }

    struct Rig
    {
        bvtest::DevSim sim;
        DeviceIteminfo device;
    };
    std::unique_ptr<Rig> rig;
    std::function<void(QWidget *)> fill;
    QStringList stored;
    int relogins = 0;
    int dialogs = 0;
};

TEST_F(FirstLoginSim, PlainPasswordIsSentTwiceAndStoredOnceAccepted)
{
    ASSERT_TRUE(start({"--http-api", "first-login"}, false, false));
    // A login range without password limits: the form's own bounds (8 to 15) apply.
    rig->device.m_nPwdMaxLen = 0;
    rig->device.m_nPwdMinLen = 0;
    DeviceFirstLoginFlow flow(nullptr);
    hook(flow);
    fill = [](QWidget *c) { typePassword(c, "Plain1234"); };
    QSignalSpy ended(&flow, &DevicePwdFlowBase::ended);
    flow.getFirstLoginInfo(&rig->device);
    ASSERT_TRUE(ended.count() || ended.wait(10000));
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    EXPECT_EQ(rig->sim.count("first-login", "step=password result=success sealed=0 plain=1"), 1);
    EXPECT_EQ(rig->device.Password, "Plain1234");
    EXPECT_EQ(stored, QStringList{"Plain1234"});
    EXPECT_EQ(relogins, 1);
}

// Either reply may come first: the dialog opens on the second one, whichever it is.
TEST_F(FirstLoginSim, SealedPasswordAfterRulesAndKeyInEitherOrder)
{
    for (const char *late : {"rules=0.6", "key=0.6"}) {
        SCOPED_TRACE(late);
        ASSERT_TRUE(start({"--http-api", "first-login", "--fl-delay", late}, true, false));
        DeviceFirstLoginFlow flow(nullptr);
        hook(flow);
        int seq = -1;
        fill = [&seq](QWidget *c) {
            auto *form = qobject_cast<widget_ChangePwd *>(c);
            typePassword(c, "Sealed#2024");
            seq = form->getSeq();
        };
        QSignalSpy ended(&flow, &DevicePwdFlowBase::ended);
        flow.getFirstLoginInfo(&rig->device);
        ASSERT_TRUE(ended.wait(10000)) << rig->sim.lines().join("\n").toStdString();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(seq, 7);  // the simulator's key sequence, which it checks
        EXPECT_TRUE(ended.at(0).at(0).toBool());
        EXPECT_EQ(rig->sim.count("first-login", "step=password result=success sealed=1 plain=0"), 1);
        EXPECT_EQ(rig->device.Password, "Sealed#2024");
        EXPECT_EQ(stored, QStringList{"Sealed#2024"});
    }
}

// A refused password brings the form back with the device's reason: the operator tries another,
// which the device takes, or cancels and the old password stays.
TEST_F(FirstLoginSim, RefusalShowsReasonOnTheFormAndAnotherPasswordMayFollow)
{
    for (bool sealed : {false, true}) {
        for (bool retry : {true, false}) {
            SCOPED_TRACE(std::string(sealed ? "sealed" : "plain") + (retry ? " retry" : " cancel"));
            ASSERT_TRUE(start({"--http-api", "first-login", "--fl-refuse", "weak password", "--fl-refuse-times", "1"},
                              sealed, false));
            DeviceFirstLoginFlow flow(nullptr);
            hook(flow);
            QStringList tips;
            fill = [&](QWidget *c) {
                auto *form = qobject_cast<widget_ChangePwd *>(c);
                ASSERT_TRUE(form);
                tips << form->m_pLabWizard->text();
                if (dialogs == 1)
                    typePassword(c, "Refused#99");
                else if (retry)
                    typePassword(c, "Taken#2024");
                else
                    form->m_pBtnCancel->click();
            };
            QSignalSpy ended(&flow, &DevicePwdFlowBase::ended);
            flow.getFirstLoginInfo(&rig->device);
            ASSERT_TRUE(ended.wait(10000));
            ASSERT_EQ(dialogs, 2);
            EXPECT_EQ(tips.value(1), "weak password") << "the second form shows why the first was refused";
            EXPECT_EQ(rig->sim.count("first-login", "step=password result=failed"), 1);
            if (retry) {
                EXPECT_TRUE(ended.at(0).at(0).toBool());
                EXPECT_EQ(rig->device.Password, "Taken#2024");
                EXPECT_EQ(stored, QStringList{"Taken#2024"});
                EXPECT_EQ(relogins, 1);
            } else {
                EXPECT_FALSE(ended.at(0).at(0).toBool());
                EXPECT_EQ(rig->device.Password, "old-password");
                EXPECT_TRUE(stored.isEmpty());
                EXPECT_EQ(relogins, 0);
            }
        }
    }
}

// After the first password the set-up page opens (with the device key too when sealed), and
// the device stores the chosen methods; the new password was stored before the set-up.
TEST_F(FirstLoginSim, RecoverySetupFollowsTheFirstPassword)
{
    struct Case
    {
        bool sealed;
        bool answers;
        const char *modes;
    } cases[] = {{false, true, "modes=Answer sealed=0"}, {true, true, "modes=Answer sealed=1"},
                 {true, false, "modes=SuperPwd sealed=0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modes);
        ASSERT_TRUE(start({"--http-api", "first-login", "--fl-delay", "range=0.4"}, c.sealed, true));
        DeviceFirstLoginFlow flow(nullptr);
        hook(flow);
        fill = [&c](QWidget *content) {
            if (qobject_cast<widget_ChangePwd *>(content)) {
                typePassword(content, "Setup#2024");
                return;
            }
            auto *page = qobject_cast<recoverPswInitPage *>(content);
            ASSERT_TRUE(page);
            if (c.answers) {
                page->m_pQuestionChk->click();
                page->m_pAnswerEdit1->setText("red");
                page->m_pAnswerEdit2->setText("blue");
                page->m_pAnswerEdit3->setText("green");
            } else {
                page->m_pSuperCodeChk->click();
            }
            page->m_pOkButton->click();
        };
        Msg() << QString();
        QSignalSpy ended(&flow, &DevicePwdFlowBase::ended);
        flow.getFirstLoginInfo(&rig->device);
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_EQ(dialogs, 2);
        EXPECT_EQ(rig->sim.count("first-login", QStringLiteral("step=recovery-set result=1 ") + c.modes), 1);
        EXPECT_EQ(stored, QStringList{"Setup#2024"});
        EXPECT_EQ(relogins, 1);
        EXPECT_EQ(lastToast(), LoadStringFromID(276));
    }
}

// The page's Cancel stores "no recovery" on the device; closing the frame sends nothing. Either
// way the device logs in with its new password.
TEST_F(FirstLoginSim, SetupDeclinedStillLogsInWithTheNewPassword)
{
    for (bool closeFrame : {false, true}) {
        SCOPED_TRACE(closeFrame ? "frame closed" : "cancel button");
        ASSERT_TRUE(start({"--http-api", "first-login"}, false, true));
        DeviceFirstLoginFlow flow(nullptr);
        hook(flow);
        fill = [closeFrame](QWidget *content) {
            if (qobject_cast<widget_ChangePwd *>(content))
                typePassword(content, "Cancel1234");
            else if (!closeFrame)
                qobject_cast<recoverPswInitPage *>(content)->m_pCancelButton->click();
        };
        QSignalSpy ended(&flow, &DevicePwdFlowBase::ended);
        flow.getFirstLoginInfo(&rig->device);
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_EQ(rig->device.Password, "Cancel1234");
        EXPECT_EQ(relogins, 1);
        EXPECT_EQ(rig->sim.count("first-login", "step=recovery-set result=1 modes=none"), closeFrame ? 0 : 1);
        EXPECT_EQ(lastToast(), LoadStringFromID(276));
    }
}

// Recovery of a configured device by each method, plain and sealed: five requests, the page,
// and the device's acceptance stores the new password.
TEST_F(FirstLoginSim, RecoveryByEachMethod)
{
    QTemporaryDir dir;
    const QString certPath = dir.path() + "/device.txt";
    {
        QFile cert(certPath);
        ASSERT_TRUE(cert.open(QIODevice::WriteOnly));
        cert.write("BVCERT-" + QByteArray("0123456789abcdef").repeated(4) + "\n");
    }
    struct Case
    {
        int modeText;
        const char *mode;
    } modes[] = {{1931, "Answer"}, {1932, "Certificate"}, {1933, "SuperPwd"}};
    for (bool sealed : {false, true}) {
        for (const Case &c : modes) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.mode).arg(sealed).toStdString());
            ASSERT_TRUE(start({"--http-api", "on", "--fl-recovery", "Answer,SuperPwd,Certificate", "--fl-delay",
                               "salt=0.3"},
                              sealed, true));
            DevicePwdRecoveryFlow flow(nullptr);
            hook(flow);
            fill = [&](QWidget *content) {
                auto *page = qobject_cast<recoverPswUsePage *>(content);
                ASSERT_TRUE(page);
                page->openPathChooser = [&] { return certPath; };
                page->m_pModeCombo->setCurrentText(LoadStringFromID(c.modeText));
                for (bvLineEdit *e : {page->m_pNewPwdEdit1, page->m_pComfirmPwdEdit1, page->m_pNewPwdEdit2,
                                      page->m_pComfirmPwdEdit2, page->m_pNewPwdEdit3, page->m_pComfirmPwdEdit3})
                    e->setText("Recover#77");
                page->m_pAnswerEdit1->setText("red");
                page->m_pAnswerEdit2->setText("blue");
                page->m_pAnswerEdit3->setText("green");
                page->m_pSuperCodeEdit->setText("SUPER-1234");
                page->m_pImport->click();
                page->m_pOkButton->click();
            };
            QSignalSpy ended(&flow, &DevicePwdFlowBase::ended);
            flow.recvRecoverPwdSlot(&rig->device);
            ASSERT_TRUE(ended.wait(10000));
            EXPECT_TRUE(ended.at(0).at(0).toBool());
            EXPECT_EQ(rig->sim.count("first-login", QStringLiteral("step=recover mode=%1 result=success sealed=%2")
                                                   .arg(c.mode)
                                                   .arg(sealed ? 1 : 0)),
                      1);
            EXPECT_EQ(rig->device.Password, "Recover#77");
            EXPECT_EQ(stored, QStringList{"Recover#77"});
            EXPECT_EQ(relogins, 1);
        }
    }
}

// A device that takes no sealed secrets lacks the key, salt and rules endpoints: the methods and
// the questions are all that is asked, and the page opens on those two answers.
TEST_F(FirstLoginSim, RecoveryWithoutSealingAsksTwoThings)
{
    ASSERT_TRUE(start({"--http-api", "on", "--fl-recovery", "SuperPwd", "--fl-without", "key,salt,rules"}, false, true));
    DevicePwdRecoveryFlow flow(nullptr);
    hook(flow);
    fill = [](QWidget *content) {
        auto *page = qobject_cast<recoverPswUsePage *>(content);
        ASSERT_TRUE(page);
        page->m_pModeCombo->setCurrentText(LoadStringFromID(1933));
        page->m_pSuperCodeEdit->setText("SUPER-1234");
        page->m_pNewPwdEdit3->setText("Recover#77");
        page->m_pComfirmPwdEdit3->setText("Recover#77");
        page->m_pOkButton->click();
    };
    QSignalSpy ended(&flow, &DevicePwdFlowBase::ended);
    flow.recvRecoverPwdSlot(&rig->device);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(rig->sim.count("first-login", "missing=1"), 0) << "nothing asked of the missing endpoints";
    EXPECT_EQ(rig->sim.count("first-login", "step=recover mode=SuperPwd result=success sealed=0"), 1);
    EXPECT_EQ(rig->device.Password, "Recover#77");
}

// A salt or iteration count that cannot hash the answers stops the recovery before its page,
// with a message, instead of after the operator filled it in.
TEST_F(FirstLoginSim, UnusableSaltStopsBeforeThePage)
{
    // A salt that cannot hash is an operation that failed; a round count outside the floor and
    // the cap says so.
    const struct
    {
        const char *salt;
        int text;
    } cases[] = {{"short", 171}, {"iter0", 9101}, {"iterhigh", 9101}};
    for (const auto &c : cases) {
        const char *salt = c.salt;
        SCOPED_TRACE(salt);
        ASSERT_TRUE(start({"--http-api", "on", "--fl-recovery", "Answer,SuperPwd", "--fl-salt", salt}, true, true));
        DevicePwdRecoveryFlow flow(nullptr);
        hook(flow);
        Msg() << QString();
        QSignalSpy ended(&flow, &DevicePwdFlowBase::ended);
        flow.recvRecoverPwdSlot(&rig->device);
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_FALSE(ended.at(0).at(0).toBool());
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(lastToast(), LoadStringFromID(c.text));
        EXPECT_EQ(rig->device.Password, "old-password");
    }
}

TEST_F(FirstLoginSim, RecoveryWithWrongAnswersKeepsThePassword)
{
    ASSERT_TRUE(start({"--http-api", "on", "--fl-recovery", "Answer"}, true, true));
    DevicePwdRecoveryFlow flow(nullptr);
    hook(flow);
    fill = [](QWidget *content) {
        auto *page = qobject_cast<recoverPswUsePage *>(content);
        page->m_pNewPwdEdit1->setText("Recover#77");
        page->m_pComfirmPwdEdit1->setText("Recover#77");
        page->m_pAnswerEdit1->setText("wrong");
        page->m_pAnswerEdit2->setText("blue");
        page->m_pAnswerEdit3->setText("green");
        page->m_pOkButton->click();
    };
    Msg() << QString();
    QSignalSpy ended(&flow, &DevicePwdFlowBase::ended);
    flow.recvRecoverPwdSlot(&rig->device);
    ASSERT_TRUE(ended.wait(10000));
    expectRefused(ended, "authorization failed");
}

// A device found on the LAN: without sealing only the methods and the questions are asked; the
// device's answer is shown and nothing is kept.
TEST_F(FirstLoginSim, FoundDeviceRecovery)
{
    EXPECT_EQ(FoundDevicePwdRecovery::urlFor(DevinceInfo{}, "/API/X").left(7), "http://");
    for (bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "sealed" : "plain");
        ASSERT_TRUE(start({"--http-api", "on", "--fl-recovery", "SuperPwd"}, sealed, true));
        DevinceInfo found;
        found.ip = "127.0.0.1";
        found.webPort = quint16(rig->device.m_HttpPort);
        found.passwordEnc = sealed;
        found.pwdMaxLength = 16;
        found.pwdMinLength = 8;
        DevinceInfo https = found;
        https.webPort = 443;
        EXPECT_EQ(FoundDevicePwdRecovery::urlFor(https, "/API/Login/TransKey/Get"),
                  "https://127.0.0.1:443/API/Login/TransKey/Get");
        FoundDevicePwdRecovery flow(nullptr);
        int pages = 0;
        flow.runDialog = [&pages](Dialog_Base &frame) {
            ++pages;
            int result = -1;
            auto *page = qobject_cast<recoverPswUsePage *>(frame.getMainWidget());
            QObject::connect(page, &Widget_DialogBase::doneRequest, [&result](int r, QObject *) { result = r; });
            page->m_pModeCombo->setCurrentText(LoadStringFromID(1933));
            page->m_pSuperCodeEdit->setText("SUPER-1234");
            page->m_pNewPwdEdit3->setText("Found#2024");
            page->m_pComfirmPwdEdit3->setText("Found#2024");
            page->m_pOkButton->click();
            return result;
        };
        Msg() << QString();
        QSignalSpy ended(&flow, &FoundDevicePwdRecovery::ended);
        flow.onRecoverPwdClicked(found);
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_TRUE(ended.at(0).at(0).toBool());
        EXPECT_EQ(pages, 1);
        EXPECT_EQ(rig->sim.count("http-request", "path=/API/Login/TransKey/Get"), sealed ? 2 : 0);
        EXPECT_EQ(rig->sim.count("first-login", QStringLiteral("step=recover mode=SuperPwd result=success sealed=%1")
                                                    .arg(sealed ? 1 : 0)),
                  1);
        EXPECT_EQ(lastToast(), LoadStringFromID(276));
    }
}

// The whole road of a new device: its HTTP-API login reports the first-login state, the flow
// sets the password, and the device logs in again with it.
TEST_F(FirstLoginSim, NewDeviceLogsInWithItsFirstPassword)
{
    BvNetInit();
    bvnet::testing::SetRetryPauseMs(300);
    bvtest::deviceServices().loginTypeFn = [] { return 0; };
    bvtest::deviceServices().useSettings();
    ASSERT_TRUE(start({"--http-api", "first-login"}, true, false));
    auto *d = new DeviceIteminfo(true, nullptr);
    std::unique_ptr<DeviceIteminfo> owner(d);
    d->ID = 7;
    d->Name = "new";
    d->Address = "127.0.0.1";
    d->Port = quint16(rig->device.m_HttpPort);
    d->User = "admin";
    d->Password = "";
    d->EnableHttpCheck = true;
    d->login(true, true);
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_nLoginStatus == 15; }, 20000)) << d->m_nLoginStatus;
    EXPECT_EQ(d->m_nPasswordEnc, 1);

    DeviceFirstLoginFlow flow(nullptr);
    hook(flow);
    flow.relogin = nullptr;  // the device's own delayed re-login
    fill = [](QWidget *content) {
        if (auto *setup = qobject_cast<recoverPswInitPage *>(content))
            setup->m_pCancelButton->click();  // the device supports recovery: none is set up
        else
            typePassword(content, "Brand#New1");
    };
    QSignalSpy ended(&flow, &DevicePwdFlowBase::ended);
    flow.getFirstLoginInfo(d);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    EXPECT_EQ(stored, QStringList{"Brand#New1"});
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_nLoginStatus == 1; }, 20000)) << d->m_nLoginStatus;
    d->logout(false);
    bvtest::deviceServices().loginTypeFn = nullptr;
    bvnet::testing::SetRetryPauseMs(5000);
}

// A device object without its HTTP client (never connected): both flows end at once.
TEST_F(FirstLoginSim, NoHttpClientEndsAtOnce)
{
    DeviceIteminfo bare;
    DeviceFirstLoginFlow first(nullptr);
    DevicePwdRecoveryFlow recovery(nullptr);
    QSignalSpy firstEnded(&first, &DevicePwdFlowBase::ended);
    QSignalSpy recoveryEnded(&recovery, &DevicePwdFlowBase::ended);
    first.getFirstLoginInfo(&bare);
    recovery.recvRecoverPwdSlot(&bare);
    EXPECT_EQ(firstEnded.count(), 1);
    EXPECT_EQ(recoveryEnded.count(), 1);
}
