// The login dialog's device page with short P2P IDs: a 12-character ID is exchanged for the real
// one at the exchange service (tools/devsim/exchange.py, HTTPS with a CA of its own), checked by
// the P2P agent stand-in and logged in through it to the simulator; the Tarvo edition remembers
// the exchanged ID for the next login. Failed exchanges leave the page usable. Also a lost
// password recovered from the page. Runs in a private network namespace (the agent's port is
// fixed).
#include "DeviceLoginSimFixture.h"

#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "net/SimPorts.h"

#include "BvNet/BvNet.h"
#include "BvNet/HttpAPI/bv_cert_store.h"
#include "base/XmlLanguage.h"
#include "database/BvDevForCMSLogin.h"
#include "devicemanage/recoverPswUsePage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDoublecheckPross.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "shell/Model_ServiceLocator.h"
#include "userpages/BvComboBox.h"
#include "userpages/DeviceLoginEnv.h"
#include "userpages/Widget_UserLogin.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>

#include <openssl/ssl.h>

#include <memory>

namespace {

const QString kShortId = QStringLiteral("ABCDEFGHJKLM");          // 12 characters: exchanged
const QString kRealId = QStringLiteral("REALTUTK0000000000001");  // what the service answers

}  // namespace

// The exchange service stand-in, on a free loopback port.
class ExchangeService
{
public:
    bool start(const QStringList &args)
    {
        if (!proc.start(bvtest::systemPython(), QStringList{bvtest::sourceDir() + "/tools/devsim/exchange.py"} + args))
            return false;
        return bvtest::waitUntil(
            [this] {
                read();
                return port != 0;
            },
            20000);
    }
    int requests(const QString &uid)
    {
        read();
        return text.count(QStringLiteral("EVENT exchange-request uid=%1 ").arg(uid));
    }

    quint16 port = 0;
    QString ca;

private:
    void read()
    {
        proc.process().waitForReadyRead(20);
        text += QString::fromUtf8(proc.output());
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("EVENT exchange-ca path=")))
                ca = line.mid(int(qstrlen("EVENT exchange-ca path="))).trimmed();
            else if (line.startsWith(QLatin1String("EVENT exchange-listening port=")))
                port = quint16(line.mid(int(qstrlen("EVENT exchange-listening port="))).toUInt());
        }
    }
    bvtest::HelperProcess proc;
    QString text;
};

class DeviceLoginExchangeTest : public DeviceLoginSimFixture
{
protected:
    void TearDown() override
    {
        BvAppSettings *s = BvAppSettings::instance();
        s->deviceP2pExchangeServer.setValue(QString());
        s->edition[EditionFlag::kTarvo] = false;
        DeviceLoginSimFixture::TearDown();
    }

    // The service, trusted through its CA, as the exchange setting.
    void useService(ExchangeService &service, bool trustIt = true)
    {
        if (trustIt) {
            ASSERT_EQ(1, SSL_CTX_load_verify_locations(bv::ssl_context_g().native_handle(),
                                                       service.ca.toUtf8().constData(), nullptr));
        }
        BvAppSettings::instance()->deviceP2pExchangeServer.setValue(QStringLiteral("127.0.0.1:%1").arg(service.port));
    }
    std::unique_ptr<Widget_UserLogin> dialog(const QString &address, int port)
    {
        return DeviceLoginSimFixture::dialog(address, port, QStringLiteral("123456"), false);
    }
    // The agent check's retry period, shortened so that a test sees its retries and its end.
    static void shortenAgentRetries(Widget_UserLogin &dlg, int ms)
    {
        if (QTimer *t = agentRetryTimer(dlg))
            t->setInterval(ms);
    }
    // The agent check's retry timer, held so that it never fires by itself: the test fires each
    // period when what the period waits on has ended, instead of outlasting it on the clock.
    static QTimer *holdAgentRetries(Widget_UserLogin &dlg)
    {
        QTimer *t = agentRetryTimer(dlg);
        if (t)
            t->setInterval(24 * 3600 * 1000);
        return t;
    }
    static void endAgentRetryPeriod(QTimer *t) { QMetaObject::invokeMethod(t, "timeout"); }

private:
    static QTimer *agentRetryTimer(Widget_UserLogin &dlg)
    {
        for (QTimer *t : dlg.findChildren<QTimer *>())
            if (t->interval() == 20000)
                return t;
        return nullptr;
    }
};

TEST(DeviceLoginExchangeUrl, BuiltFromTheServiceSetting)
{
    const struct
    {
        const char *base;
        const char *id;
        const char *url;  // "" no request
    } cases[] = {
        {"p2p.example.com", "ABCDEFGHJKLM", "https://p2p.example.com:8443/v1/exchange?uid=ABCDEFGHJKLM"},
        {" 127.0.0.1:47360 ", "ABCDEFGHJKLM", "https://127.0.0.1:47360/v1/exchange?uid=ABCDEFGHJKLM"},
        {"https://p2p.example.com/base/", "A B&c=d/%", "https://p2p.example.com:8443/base/v1/exchange?uid=A%20B%26c%3Dd%2F%25"},
        {"HTTPS://[::1]:9000", "X", "https://[::1]:9000/v1/exchange?uid=X"},
        {"http://p2p.example.com", "X", ""},  // never in the clear
        {"ftp://p2p.example.com", "X", ""},
        {"https://user:pw@p2p.example.com", "X", ""},
        {"https://p2p.example.com/?a=1", "X", ""},
        {"", "X", ""},
        {"   ", "X", ""},
        {"p2p.example.com", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Widget_UserLogin::p2pExchangeUrl(QString::fromUtf8(c.base), QString::fromUtf8(c.id)),
                  QString::fromUtf8(c.url))
            << c.base << " / " << c.id;
    }
}

// The device page's classification: the Tarvo edition decides by length alone.
TEST_F(DeviceLoginExchangeTest, TarvoEditionClassifiesByLength)
{
    const struct
    {
        const char *text;
        int tarvo;
        int other;
        const char *trimmed;
    } cases[] = {
        {"ABCDEFGHJKLM", 2, 2, "ABCDEFGHJKLM"},                  // 12
        {"  ABCDEFGHJKLM ", 2, 2, "ABCDEFGHJKLM"},               // trimmed first
        {"ABCDEFGHJKLMNPQRSTUV", 2, 2, "ABCDEFGHJKLMNPQRSTUV"},  // 20
        {"nib0123456789", 5, 5, "nib0123456789"},                // 13
        {"sn0012345", 5, 1, "sn0012345"},                        // the prefixes count outside only
        {"PRUW12345678", 2, 9, "PRUW12345678"},
        {"A", 5, 2, "A"},
        {"192.168.1.10", 0, 0, "192.168.1.10"},  // an address stays one
        {"cam.example.org", 0, 0, "cam.example.org"},
    };
    const DeviceLoginEnv &env = DeviceLoginEnv::get();
    ASSERT_TRUE(env.classify);
    for (bool tarvo : {true, false}) {
        BvAppSettings::instance()->edition[EditionFlag::kTarvo] = tarvo;
        for (const auto &c : cases) {
            QString text = QString::fromLatin1(c.text);
            EXPECT_EQ(env.classify(text), tarvo ? c.tarvo : c.other) << c.text << (tarvo ? " tarvo" : " other");
            EXPECT_EQ(text, QString::fromLatin1(c.trimmed)) << c.text;
        }
    }
}

// Tarvo edition: the short ID is exchanged, the agent checks the real one, the device logs in
// with it, and the history keeps it: the next login uses it without asking the service.
TEST_F(DeviceLoginExchangeTest, ShortIdExchangedLoggedInAndRememberedForTheNextLogin)
{
    BvAppSettings::instance()->edition[EditionFlag::kTarvo] = true;
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    ExchangeService service;
    ASSERT_TRUE(service.start({"--map", kShortId + "=" + kRealId}));
    useService(service);
    startAgent({kRealId + QStringLiteral("=%1,lan,media").arg(sim.port())});
    {
        auto dlg = dialog(kShortId, 6036);
        QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
        dlg->deviceLoginButton()->click();
        EXPECT_TRUE(dlg->agentCheckRunning());
        EXPECT_TRUE(dlg->idExchangeRunning());
        ASSERT_TRUE(done.count() || done.wait(30000)) << dlg->deviceTipLabel()->text().toStdString();
        EXPECT_EQ(done.at(0).at(0).toInt(), 1);
        EXPECT_FALSE(dlg->idExchangeRunning()) << "stopped after its reply";
    }
    EXPECT_EQ(service.requests(kShortId), 1);
    // The agent was asked for the real ID only, as a "tutk" ID, and opened the path to it.
    EXPECT_TRUE(agentSaw().contains(kRealId.toUtf8()));
    EXPECT_TRUE(seen.contains("\"tutk\""));
    EXPECT_FALSE(seen.contains(kShortId.toUtf8()));
    EXPECT_TRUE(seen.contains("/StartP2P"));
    DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
    ASSERT_TRUE(dev);
    EXPECT_TRUE(dev->m_bLogined);
    EXPECT_EQ(dev->LoginType, 2);

    auto stored = std::make_unique<BvDevForCMSLogins>();
    ASSERT_EQ(stored->devs().size(), 1);
    const BvDevForCMSLogin *e = stored->devs().at(0);
    EXPECT_EQ(e->IP, kShortId);
    EXPECT_EQ(e->Port, 6036);
    EXPECT_EQ(e->realport, sim.port());
    EXPECT_EQ(e->newP2PID, kRealId);

    // The next start: straight to the login with the remembered real ID. The logout closes the
    // path with a request of its own; the next login waits for it to reach the agent, as a
    // person's next login comes after it, so the two cannot cross.
    const int stops = agentSaw().count("/StopP2P");
    dev->logout(false);
    bvtest::waitUntil([&] { return agentSaw().count("/StopP2P") > stops; }, 10000);
    restartAgent({kRealId + QStringLiteral("=%1,lan,media").arg(sim.port())});
    seen.clear();
    auto dlg = std::make_unique<Widget_UserLogin>(nullptr, false);
    dlg->lastLoginByDevice(true);
    ASSERT_EQ(dlg->deviceAddressBox()->lineEdit()->text(), kShortId);
    dlg->devicePasswordEdit()->setText(QStringLiteral("123456"));
    QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
    dlg->deviceLoginButton()->click();
    EXPECT_FALSE(dlg->agentCheckRunning());
    EXPECT_FALSE(dlg->idExchangeRunning());
    ASSERT_TRUE(done.count() || done.wait(30000))
        << dlg->deviceTipLabel()->text().toStdString() << "\nthe agent saw:\n" << agentSaw().toStdString();
    EXPECT_EQ(service.requests(kShortId), 1) << "the service is not asked again";
    EXPECT_FALSE(agentSaw().contains("/Check"));
    EXPECT_TRUE(seen.contains(kRealId.toUtf8())) << "the path is opened to the real ID";
    EXPECT_EQ(std::make_unique<BvDevForCMSLogins>()->devs().at(0)->newP2PID, kRealId);
}

// Without a service the short ID is checked as it is: here the agent knows no path to it, so
// nothing is exchanged and the attempt ends by the agent check's own rules.
TEST_F(DeviceLoginExchangeTest, NoServiceSettingChecksTheIdAsItIs)
{
    BvAppSettings::instance()->edition[EditionFlag::kTarvo] = true;
    startAgent({});
    auto dlg = dialog(kShortId, 6036);
    shortenAgentRetries(*dlg, 300);
    dlg->deviceLoginButton()->click();
    EXPECT_FALSE(dlg->idExchangeRunning());
    ASSERT_TRUE(bvtest::waitUntil([&] { return !dlg->agentCheckRunning(); }, 15000));
    EXPECT_EQ(dlg->deviceTipLabel()->text(), LoadStringFromID(129));
    EXPECT_TRUE(agentSaw().contains(kShortId.toUtf8()));
    EXPECT_TRUE(fieldsEnabled(*dlg));
}

// Outside the Tarvo edition the exchanged ID serves the agent check and is kept in the history,
// while the device logs in with the ID as typed.
TEST_F(DeviceLoginExchangeTest, OtherEditionsCheckTheExchangedIdAndLogInWithTheTypedOne)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    ExchangeService service;
    ASSERT_TRUE(service.start({"--map", kShortId + "=" + kRealId}));
    useService(service);
    startAgent({kRealId + QStringLiteral("=%1,lan,media").arg(sim.port()),
                kShortId + QStringLiteral("=%1,lan,media").arg(sim.port())});
    auto dlg = dialog(kShortId, 6036);
    QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
    dlg->deviceLoginButton()->click();
    ASSERT_TRUE(done.count() || done.wait(30000)) << dlg->deviceTipLabel()->text().toStdString();
    EXPECT_EQ(service.requests(kShortId), 1);
    const QByteArray asked = agentSaw();
    const int check = asked.indexOf("/Check"), start = asked.indexOf("/StartP2P");
    ASSERT_GE(check, 0);
    ASSERT_GT(start, check);
    EXPECT_TRUE(asked.mid(check, start - check).contains(kRealId.toUtf8()));
    EXPECT_TRUE(asked.mid(start).contains(kShortId.toUtf8()));
    auto stored = std::make_unique<BvDevForCMSLogins>();
    ASSERT_EQ(stored->devs().size(), 1);
    EXPECT_EQ(stored->devs().at(0)->newP2PID, kRealId);
}

// Tarvo edition without a service: the short ID itself is checked and logged in with, and a
// remembered entry without an exchanged ID logs in straight away the next time (it must not
// wait for the login's time-out).
TEST_F(DeviceLoginExchangeTest, NoServiceShortIdLogsInAsTypedAndAgainFromTheHistory)
{
    BvAppSettings::instance()->edition[EditionFlag::kTarvo] = true;
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    for (bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "from the history" : "new");
        if (DeviceIteminfo *d = Model_ServiceLocator::getDevForDevLogin())
            d->logout(false);
        restartAgent({kShortId + QStringLiteral("=%1,lan,media").arg(sim.port())});
        seen.clear();
        auto dlg = dialog(kShortId, 6036);
        QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
        dlg->deviceLoginButton()->click();
        EXPECT_FALSE(dlg->idExchangeRunning());
        EXPECT_EQ(dlg->agentCheckRunning(), !remembered);
        ASSERT_TRUE(done.count() || done.wait(20000)) << dlg->deviceTipLabel()->text().toStdString();
        EXPECT_EQ(done.at(0).at(0).toInt(), 1);
        EXPECT_EQ(agentSaw().contains("/Check"), !remembered);
        EXPECT_TRUE(seen.contains("/StartP2P"));
        EXPECT_EQ(Model_ServiceLocator::getDevForDevLogin()->LoginType, 2);
        auto stored = std::make_unique<BvDevForCMSLogins>();
        ASSERT_EQ(stored->devs().size(), 1);
        EXPECT_EQ(stored->devs().at(0)->realport, sim.port());
        EXPECT_TRUE(stored->devs().at(0)->newP2PID.isEmpty());
    }
}

// Replies that give no ID: the request is stopped, the agent is not asked with a made-up ID,
// every retry asks the service again, and the check ends with its time-out text. The test ends
// each of the four retry periods itself once the period's exchange has ended.
struct FailedExchange
{
    const char *name;
    QString id;
    bool serviceDown;
};

class DeviceLoginFailedExchangeTest : public DeviceLoginExchangeTest,
                                      public ::testing::WithParamInterface<FailedExchange>
{};

const QString kNoId = QStringLiteral("NOIDNOIDNOID"), kNotJson = QStringLiteral("NOTJSONNOTJS"),
              kLongId = QStringLiteral("LONGIDLONGID"), kNumberId = QStringLiteral("NUMBERIDNUMB");

// The service answers every case's ID as its case needs.
bool StartFailingService(ExchangeService &service)
{
    return service.start({"--raw", kNoId + "={\"other\":\"" + kRealId + "\"}", "--raw", kNotJson + "=<html>",
                          "--raw", kLongId + "={\"id\":\"" + QString(65, QLatin1Char('A')) + "\"}", "--raw",
                          kNumberId + "={\"id\":12345}"});
}

TEST_P(DeviceLoginFailedExchangeTest, LeavesThePageUsable)
{
    const FailedExchange &c = GetParam();
    startAgent({kRealId + QStringLiteral("=1,lan,media")});
    ExchangeService service;
    ASSERT_TRUE(StartFailingService(service));
    useService(service);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    BvAppSettings::instance()->deviceP2pExchangeServer.setValue(
        QStringLiteral("127.0.0.1:%1").arg(c.serviceDown ? closedPort : service.port));
    seen.clear();
    agent.output();
    const int before = service.requests(c.id);
    auto dlg = dialog(c.id, 6036);
    QTimer *retry = holdAgentRetries(*dlg);
    ASSERT_TRUE(retry);
    dlg->deviceLoginButton()->click();
    EXPECT_TRUE(dlg->idExchangeRunning());
    ASSERT_TRUE(bvtest::waitUntil([&] { return !dlg->idExchangeRunning(); }, 10000)) << "stopped after its reply";
    EXPECT_TRUE(dlg->agentCheckRunning());
    EXPECT_EQ(dlg->deviceLoginButton()->text(), LoadStringFromID(28));
    // The retries ask again and the fourth period ends the attempt.
    for (int period = 1; period <= 3; ++period) {
        endAgentRetryPeriod(retry);
        ASSERT_TRUE(dlg->agentCheckRunning()) << "period " << period;
        ASSERT_TRUE(bvtest::waitUntil([&] { return !dlg->idExchangeRunning(); }, 10000)) << "period " << period;
    }
    endAgentRetryPeriod(retry);
    EXPECT_FALSE(dlg->agentCheckRunning());
    EXPECT_EQ(dlg->deviceTipLabel()->text(), LoadStringFromID(129));
    EXPECT_TRUE(fieldsEnabled(*dlg));
    EXPECT_EQ(dlg->deviceLoginButton()->text(), LoadStringFromID(973));
    EXPECT_FALSE(dlg->idExchangeRunning());
    if (!c.serviceDown) {
        // The service logs a request as it reads it; its line may follow the reply.
        bvtest::waitUntil([&] { return service.requests(c.id) - before >= 4; }, 5000);
        EXPECT_EQ(service.requests(c.id) - before, 4);
    }
    EXPECT_FALSE(agentSaw().contains("/Check")) << "no ID was delivered";
    EXPECT_FALSE(dlg->deviceLoginRunning());
    EXPECT_TRUE(std::make_unique<BvDevForCMSLogins>()->devs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Replies, DeviceLoginFailedExchangeTest,
                         ::testing::Values(FailedExchange{"UnknownId404", kShortId, false},
                                           FailedExchange{"BodyWithoutId", kNoId, false},
                                           FailedExchange{"BodyNotJson", kNotJson, false},
                                           FailedExchange{"IdTooLong", kLongId, false},
                                           FailedExchange{"IdNotAText", kNumberId, false},
                                           FailedExchange{"ServiceDown", kShortId, true}),
                         [](const ::testing::TestParamInfo<FailedExchange> &info) { return std::string(info.param.name); });

// A press while the service is asked cancels at once, and a late reply starts nothing.
TEST_F(DeviceLoginExchangeTest, APressDuringTheExchangeCancelsIt)
{
    startAgent({kRealId + QStringLiteral("=1,lan,media")});
    ExchangeService service;
    ASSERT_TRUE(StartFailingService(service));
    useService(service);
    BvAppSettings::instance()->deviceP2pExchangeServer.setValue(QStringLiteral("127.0.0.1:%1").arg(service.port));
    auto dlg = dialog(kNotJson, 6036);
    dlg->deviceLoginButton()->click();
    EXPECT_TRUE(dlg->idExchangeRunning());
    dlg->deviceLoginButton()->click();
    EXPECT_FALSE(dlg->idExchangeRunning());
    EXPECT_FALSE(dlg->agentCheckRunning());
    EXPECT_EQ(dlg->deviceTipLabel()->text(), LoadStringFromID(985));
    EXPECT_TRUE(fieldsEnabled(*dlg));
}

// A service whose certificate does not verify gives no ID: its certificate is not trusted on
// first use as a device's would be.
TEST_F(DeviceLoginExchangeTest, UntrustedServiceCertificateGivesNoId)
{
    ExchangeService service;
    ASSERT_TRUE(service.start({"--map", kShortId + "=" + kRealId}));
    useService(service, false);
    startAgent({kRealId + QStringLiteral("=1,lan,media")});
    auto dlg = dialog(kShortId, 6036);
    dlg->deviceLoginButton()->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !dlg->idExchangeRunning(); }, 10000));
    bvtest::waitUntil([] { return false; }, 300);
    EXPECT_EQ(service.requests(kShortId), 0);
    EXPECT_FALSE(agentSaw().contains("/Check"));
    dlg->deviceLoginButton()->click();
    EXPECT_EQ(dlg->deviceTipLabel()->text(), LoadStringFromID(985));
    EXPECT_TRUE(fieldsEnabled(*dlg));
}

// A wrong password on a device with recovery set up: the page offers the recovery link, the
// recovery with the super code sets a new password, and the page logs in with it.
TEST_F(DeviceLoginExchangeTest, LostPasswordRecoveredFromThePageThenLogsIn)
{
    startAgent();
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1", "--http-port", "0", "--http-api", "on", "--http-auth", "digest-md5",
                           "--http-auth-login-only", "--fl-recovery", "SuperPwd", "--password-enc", "0"}));
    auto dlg = DeviceLoginSimFixture::dialog(QStringLiteral("127.0.0.1"), bvtest::simSidePort(sim, "http"),
                                             QStringLiteral("wrong1"), true);
    int pages = 0;
    dlg->runPwdDialog = [&pages](Dialog_Base &frame) {
        ++pages;
        auto *page = qobject_cast<recoverPswUsePage *>(frame.getMainWidget());
        if (!page)
            return -1;
        page->m_pModeCombo->setCurrentText(LoadStringFromID(1933));
        page->m_pSuperCodeEdit->setText(QStringLiteral("SUPER-1234"));
        page->m_pNewPwdEdit3->setText(QStringLiteral("Recover#88"));
        page->m_pComfirmPwdEdit3->setText(QStringLiteral("Recover#88"));
        page->m_pOkButton->click();
        return frame.result();
    };
    QSignalSpy done(dlg.get(), &Widget_DialogBase::doneRequest);
    dlg->deviceLoginButton()->click();
    // The refusal ends the attempt (whatever its text) and the device's range offered recovery.
    ASSERT_TRUE(bvtest::waitUntil([&] { return !dlg->recoverLink()->isHidden() && !dlg->deviceLoginRunning(); }, 20000))
        << dlg->deviceTipLabel()->text().toStdString() << "\nagent: " << agentSaw().toStdString();
    EXPECT_EQ(dlg->deviceLoginButton()->text(), LoadStringFromID(973));
    EXPECT_EQ(done.count(), 0);

    dlg->OnRecoverPwdClicked();
    ASSERT_TRUE(done.count() || done.wait(30000)) << dlg->deviceTipLabel()->text().toStdString();
    EXPECT_EQ(done.at(0).at(0).toInt(), 1);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(sim.count("first-login", "step=recover mode=SuperPwd result=success"), 1);
    EXPECT_EQ(dlg->devicePasswordEdit()->text(), QStringLiteral("Recover#88"));
    auto stored = std::make_unique<BvDevForCMSLogins>();
    ASSERT_EQ(stored->devs().size(), 1);
    EXPECT_EQ(stored->devs().at(0)->Password, QStringLiteral("Recover#88"));
}
