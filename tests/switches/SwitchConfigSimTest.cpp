// The switch settings dialog against one simulated switch over HTTP: the pages load and save,
// the protected requests carry fields the switch checks, the password change and the address
// change log in again with the new values, the firmware goes up in one bounded buffer, the log
// comes down once decoded, and the dialog stops its requests when it goes.
#include "common/WebLogin.h"
#include "switches/config/BvPortSwControlHeaderView.h"
#include "switches/config/SwitchInfoPages.h"
#include "switches/config/SwitchPortModels.h"
#include "switches/config/SwitchPortPages.h"
#include "switches/config/bvRemoteSwitchSetting.h"
#include "switches/config/bvRemoteSwitchSettingSysMain.h"
#include "switches/config/bvRemoteSwitchSettingUser.h"
#include "switches/config/bvSwitchBtn.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include "net/DevSim.h"
#include "tree/BvEquipmentModel.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads the text of the popup that Msg() holds at this moment; no popup, or one without a label,
// gives an empty string. Replies are handled on the event loop, so the tests mostly poll this
// inside settled() instead of reading it once.
QString shownToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

// Resident memory of the test process in KiB, from the kernel's own figure. A line such as "VmRSS:
// 123456 kB" loses its six-character label, is trimmed, and its first word gives 123456. Without
// that file or line the result is 0.
qint64 residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of 0, so the content is read in one go and split, not looped
    // over until atEnd().
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The web login the device object's login leaves behind: cookie and token of a fresh session.
bool webLogin(DeviceIteminfo &d)
{
    // The URL is built from m_strHttpIp, not from Address, so a caller that moves the device must
    // copy the address first. The password is not passed: success shows that a session exists at
    // that address, and says nothing about device.Password. The protected requests are what prove
    // the password.
    return bvtest::webLogin(QStringLiteral("http://%1:%2").arg(d.m_strHttpIp).arg(d.m_HttpPort), d.m_strCookie,
                            d.m_Httptoken);
}

}  // namespace

// Gives a test its own simulated switch, device object and dialog. The dialog's hooks,
// confirmations and timings are statics shared by the whole process, so SetUp replaces them and
// TearDown puts them back. SetUp does not start the switch: the test calls open() itself, after
// choosing files or hooks and with its own options.
class SwitchConfigSim : public ::testing::Test
{
protected:
    // The expected toasts are English texts, so the English table has to be loaded before a test
    // compares them. It is loaded once per suite, and the derived parameterized suites run this
    // again for themselves.
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }

    void SetUp() override
    {
        // Must come before the assignments below, because hooks() hands out the shared struct
        // itself and not a copy.
        saved = bvRemoteSwitchSetting::hooks();
        // Takes the place of the real device login. It notes the address and password held at the
        // moment of the call, which lets a test check that the dialog stored the new values before
        // asking for the login.
        bvRemoteSwitchSetting::hooks().relogin = [this](DeviceIteminfo *d) {
            relogins << d->Address + QLatin1Char(' ') + d->Password;
            d->m_strHttpIp = d->Address;
            // As the device's own login does it: the answer comes later, on the event loop.
            QTimer::singleShot(0, [this, d] {
                // Addresses outside the loopback range get no attempt and no loginSuccess, which
                // leaves the dialog waiting until its relogin deadline.
                // AReloginThatNeverSucceedsSaysSo depends on this.
                if (d->Address.startsWith("127.") && webLogin(*d)) {
                    ++loggedIn;
                    emit d->loginSuccess();
                }
            });
        };
        bvRemoteSwitchSetting::hooks().storeDevice = [this](DeviceIteminfo *d) { stored << d->Address; };
        // Answers the password question without a window. It agrees only when the page hands over
        // the password the fixture started with, so a page that asked for the newly typed one
        // would not be confirmed.
        bvRemoteSwitchSettingUser::s_confirm = [](const QString &expected) { return expected == "123456"; };
        // Accepts whatever non-empty password the device holds, because some tests put a wrong one
        // there on purpose and want the request to reach the switch and be refused by it.
        bvRemoteSwitchSettingSysMain::s_confirm = [](const QString &expected) { return !expected.isEmpty(); };
        // A countdown step takes 2 ms here instead of 1000, so the wait for a restarting switch
        // shrinks by a factor of 500.
        bvRemoteSwitchSettingSysMain::s_countdownStepMs = 2;
        bvRemoteSwitchSettingSysMain::s_progressStepMs = 2;
        bvRemoteSwitchSetting::s_reloginDeadlineMs = 3000;
    }
    void TearDown() override
    {
        // The dialog goes first: as long as it lives it may still call the hooks, whose lambdas
        // point into this fixture.
        dialog.reset();
        bvRemoteSwitchSetting::hooks() = saved;
        // Unlike the hooks, these statics were not saved in SetUp, so they are set back to named
        // functions and literal values.
        bvRemoteSwitchSettingUser::s_confirm = confirmSwitchPassword;
        bvRemoteSwitchSettingSysMain::s_confirm = confirmSwitchPassword;
        bvRemoteSwitchSettingSysMain::s_countdownStepMs = 1000;
        bvRemoteSwitchSettingSysMain::s_progressStepMs = 500;
        bvRemoteSwitchSetting::s_reloginDeadlineMs = 30000;
    }

    // A fresh switch (with extra options) and the dialog on it, its first group loaded.
    void open(QStringList extra = {})
    {
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The test's
        // own options come after the common ones.
        ASSERT_TRUE(sim.start(QStringList{"--switch", "--ports", "8", "--http-api", "on", "--http-port", "0",
                                          "--switch-reboot-wait", "0.2"} + extra));
        // The simulator prints the port it really got; a line ending in ":40123" sets m_HttpPort
        // to 40123. This has to be known before the web login.
        static const QRegularExpression re("devsim http on 127\\.0\\.0\\.1:(\\d+)");
        for (const QString &l : sim.lines())
            if (re.match(l).hasMatch())
                device.m_HttpPort = re.match(l).captured(1).toInt();
        device.ID = 42;
        device.DevType = 7;
        device.Name = "Switch";
        device.m_strHttpIp = device.Address = "127.0.0.1";
        device.m_IsHttps = 0;
        // The password the simulated switch starts with; the protected requests are proved with
        // it.
        device.Password = "123456";
        device.CreateConnection();
        // The session must exist before the dialog is built, since building it already sends the
        // requests of the first group.
        ASSERT_TRUE(webLogin(device));
        dialog = std::make_unique<bvRemoteSwitchSetting>(&device);
    }

    bool settled(const std::function<bool()> &done)
    {
        // Gives up after 15 seconds and returns false. The limit lies well above the 3-second
        // relogin deadline set in SetUp, so a wait can outlast that deadline.
        return bvtest::waitUntil(done, 15000);
    }
    bool eventSeen(const QString &name, const QString &match = {}, int times = 1)
    {
        // The count runs over everything the simulator has reported since its start, and reaching
        // or passing the wanted number is enough. A test that repeats an event must therefore read
        // the count first and ask for that plus the new ones, as the "all ports" saves do.
        return settled([&] { return sim.count(name, match) >= times; });
    }
    // Opens a group by the type number of its list item, not by its row: the tests use 1 for
    // information, 2 for network, 3 for ports and 5 for the user. The slot is called directly,
    // without a mouse click, and an unknown number does nothing.
    void press(int itemType)
    {
        for (int i = 0; i < dialog->list()->count(); ++i)
            if (dialog->list()->item(i)->type() == itemType)
                dialog->CurItemWidget(dialog->list()->item(i));
    }

    // The switch's last report of a port.
    QString lastPortLine(int port)
    {
        QString last;
        // Later lines overwrite earlier ones, so the newest report wins. The space added at the
        // end lets callers look for a whole field such as " poe=0 " even when it is the last on
        // the line.
        for (const QString &l : sim.lines())
            if (l.startsWith("EVENT switch-port ") && l.contains(QStringLiteral(" port=%1 ").arg(port)))
                last = l + QLatin1Char(' ');
        return last;
    }

    bvtest::DevSim sim;
    DeviceIteminfo device;
    // Holds a pointer to the device, so it is declared after it and is destroyed before it.
    std::unique_ptr<bvRemoteSwitchSetting> dialog;
    bvRemoteSwitchSetting::Hooks saved;
    // One entry per hook call: "address password" in relogins, the address alone in stored.
    QStringList relogins, stored;
    // Counts the logins that obtained a session, while relogins counts those asked for. A test
    // that goes on to send requests waits for this one, because the new cookie and token are in
    // place only then.
    int loggedIn = 0;
};

TEST_F(SwitchConfigSim, NameIsSavedAndReadBack)
{
    open();
    bvRemoteSwitchSettingInfo *info = dialog->infoPage();
    // Eight rows match the "--ports 8" given in open(); the table fills when the port reply
    // arrives.
    ASSERT_TRUE(settled([&] { return info->portTable()->rowCount() == 8; }));
    EXPECT_EQ(info->nameField()->text(), "Switch 0");
    EXPECT_EQ(info->portNumberLabel()->text(), "8");
    EXPECT_EQ(info->portTable()->item(7, 2)->text(), "1000M");
    EXPECT_EQ(dialog->list()->currentItem()->text(), "Config");
    info->nameField()->setText(QString::fromUtf8("Lobby \u00e9"));
    info->saveButton()->click();
    // The simulator reports the name as Base64 of its UTF-8 bytes, so a wrongly encoded accent
    // would change the expected text.
    ASSERT_TRUE(eventSeen("switch-name", "text=" + QString::fromLatin1(QString::fromUtf8("Lobby \u00e9").toUtf8().toBase64())));
    EXPECT_TRUE(settled([] { return shownToast() == "Saved successfully!"; }));
    // The field is emptied first, so the name seen after the refresh can have come only from the
    // switch.
    info->nameField()->clear();
    info->refreshButton()->click();
    EXPECT_TRUE(settled([&] { return info->nameField()->text() == QString::fromUtf8("Lobby \u00e9"); }));
    EXPECT_TRUE(settled([] { return shownToast() == "Refresh Success"; }));
    // An empty name is refused by the switch: the client says so, the switch's reason after it.
    info->nameField()->clear();
    info->saveButton()->click();
    EXPECT_TRUE(settled([] { return shownToast() == "The switch refused to save the switch information (invalid_name)."; }))
        << shownToast().toStdString();
}

TEST_F(SwitchConfigSim, PortRateAndPoeOneByOneThenAllPorts)
{
    open();
    press(3);
    bvRemoteSwitchSettingAttriConfig *attri = dialog->attributePage();
    ASSERT_TRUE(settled([&] { return attri->model()->rowCount() == 8; }));
    EXPECT_TRUE(dialog->button("m_pWidAttribute")->isSelected());
    bvPropertyConfigModel *props = attri->model();
    // Row 2 is port 3. The value is a position in the row's choices: self-negotiation 0, 10M 1,
    // 100M 2, and for a port that is no uplink the switch receives the same number.
    props->setData(props->index(2, 1), 2, kPortValueRole);  // port 3: 100M
    attri->saveButton()->click();
    ASSERT_TRUE(eventSeen("switch-port", "port=3 rate=2"));
    EXPECT_TRUE(settled([] { return shownToast() == "Confirm successfully!"; }));

    bvRemoteSwitchSettingPOEportConfig *poe = dialog->poePage();
    ASSERT_EQ(poe->model()->rowCount(), 7);  // the uplink is not listed
    // Position 0 is "off" on this page. The event awaited next must still show rate=2, so saving
    // PoE has not undone the rate saved before.
    poe->model()->setData(poe->model()->index(2, 1), 0, kPortValueRole);
    poe->saveButton()->click();
    ASSERT_TRUE(eventSeen("switch-port", "port=3 rate=2 duplex=0 flow=0 switch=1 poe=0"));

    // All ports through the header menu: "10M" for every port that offers it, PoE off for all.
    int before = sim.count("switch-port");
    // The signal a header menu sends is emitted directly, so no menu has to open.
    emit attri->header()->ChangeSwStateSig(1, "10M");
    attri->saveButton()->click();
    ASSERT_TRUE(eventSeen("switch-port", {}, before + 8));
    // Port 8 is the uplink and has no "10M" choice, so it keeps rate 0, self-negotiation; the
    // other seven get 1. It is still part of the save, hence the wait for eight events.
    for (int p = 1; p <= 8; ++p)
        EXPECT_TRUE(lastPortLine(p).contains(p == 8 ? " rate=0 " : " rate=1 ")) << lastPortLine(p).toStdString();
    before = sim.count("switch-port");
    // Text 1671 is the "off" choice. Batch choices are matched by their displayed text, so the
    // loaded language table matters here.
    emit poe->header()->ChangeSwStateSig(1, LoadStringFromID(1671));
    poe->saveButton()->click();
    ASSERT_TRUE(eventSeen("switch-port", {}, before + 7));
    for (int p = 1; p <= 7; ++p)
        EXPECT_TRUE(lastPortLine(p).contains(" poe=0 ")) << lastPortLine(p).toStdString();
    // The uplink stays on through every save.
    EXPECT_TRUE(lastPortLine(8).contains(" switch=1 ")) << lastPortLine(8).toStdString();
}

TEST_F(SwitchConfigSim, PasswordChangeIsSealedAndLogsInAgain)
{
    open();
    press(5);
    bvRemoteSwitchSettingUser *user = dialog->userPage();
    ASSERT_TRUE(settled([&] { return user->userField()->text() == "admin"; }));
    ASSERT_TRUE(settled([&] { return !user->passwordField()->toolTip().isEmpty(); }));  // the rules arrived
    EXPECT_EQ(user->passwordField()->text(), "123456");

    // Under the rules: too short, denied, then a good one.
    const struct
    {
        const char *typed;
        bool sent;
    } tries[] = {{"abc1", false}, {"12345678", false}, {"Brevanto26", true}};
    // The accepted password has to be the last of the three, because the steps after the loop wait
    // for its event. The two before it must produce no success message.
    for (const auto &t : tries) {
        user->passwordField()->setText(t.typed);
        user->confirmField()->setText(t.typed);
        user->saveButton()->click();
        if (!t.sent) {
            EXPECT_NE(shownToast(), "Saved successfully!") << t.typed;
        }
    }
    // "Brevanto26" has ten characters; neither rejected entry has that length, so this event
    // belongs to the third try.
    ASSERT_TRUE(eventSeen("switch-password", "length=10")) << sim.lines().filter("EVENT switch").join("\n").toStdString()
                                                           << shownToast().toStdString();
    ASSERT_TRUE(settled([&] { return !relogins.isEmpty(); }));
    EXPECT_EQ(relogins, QStringList{"127.0.0.1 Brevanto26"});
    EXPECT_EQ(device.Password, "Brevanto26");
    EXPECT_EQ(stored.size(), 1);
    EXPECT_TRUE(settled([] { return shownToast() == "Saved successfully!"; }));
    // The switch now takes the new password as proof, and only it.
    ASSERT_TRUE(settled([&] { return loggedIn == 1; }));
    // The proof is made from device.Password, which now holds the new password. The login has
    // ended by this point, so the request goes out in the new session.
    dialog->maintenancePage()->restoreButton()->click();
    EXPECT_TRUE(eventSeen("switch-reset"));
    // Only the client's copy goes back to the old password; the switch still holds the new one and
    // must refuse the proof.
    device.Password = "123456";
    dialog->maintenancePage()->restoreButton()->click();
    EXPECT_TRUE(settled([] {
        return shownToast() == "The switch refused to restore the default settings (secondary_authentication_failed).";
    })) << shownToast().toStdString();
    EXPECT_EQ(sim.count("switch-reset"), 1);
}

TEST_F(SwitchConfigSim, RefusedProofShowsTheRefusalAndTheCountdownLogsInAgain)
{
    open();
    device.Password = "not-the-password";
    dialog->maintenancePage()->rebootButton()->click();
    // Checked right after the click with no wait: the page locks and the navigation is disabled
    // before an answer can come.
    EXPECT_TRUE(dialog->maintenancePage()->locked());
    EXPECT_FALSE(dialog->button("m_pWidInformation")->isEnabled());
    EXPECT_TRUE(settled([] { return shownToast() == "The switch refused to restart (secondary_authentication_failed)."; }))
        << shownToast().toStdString();
    EXPECT_EQ(sim.count("switch-reboot"), 0);
    // The countdown runs to its end and logs in again even though the switch refused. Only after
    // that is the page free and the countdown text gone.
    ASSERT_TRUE(settled([&] { return relogins.size() == 1; }));
    EXPECT_FALSE(dialog->maintenancePage()->locked());
    EXPECT_TRUE(dialog->maintenancePage()->countdownLabel()->text().isEmpty());

    device.Password = "123456";
    dialog->maintenancePage()->rebootButton()->click();
    EXPECT_TRUE(eventSeen("switch-reboot"));
    EXPECT_TRUE(settled([&] { return relogins.size() == 2; }));
}

// A refusal at any step of the upgrade says, in the client's words, that the switch refused the
// upgrade, with the switch's code after it, and releases the page with the file kept.
struct RefusedStep
{
    // A request path and the error code the simulator answers it with, joined by "=".
    const char *refuse;
    const char *toast;
    int progress;  // -1: not checked
};

// The parameter comes through WithParamInterface because SwitchConfigSim already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class SwitchRefusedUpgrade : public SwitchConfigSim, public ::testing::WithParamInterface<RefusedStep>
{
};

TEST_P(SwitchRefusedUpgrade, ReleasesTheMaintenancePageSayingWhatWasRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fw.sw");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    // The path is captured by value because the static function can outlive this test's locals.
    // TearDown does not reset it, so the test clears it at its end.
    bvRemoteSwitchSettingSysMain::s_chooseFile = [path] { return path; };
    open({"--switch-refuse", GetParam().refuse});
    bvRemoteSwitchSettingSysMain *m = dialog->maintenancePage();
    m->openFileButton()->click();
    m->upgradeButton()->click();
    EXPECT_TRUE(m->locked());
    ASSERT_TRUE(settled([&] { return !m->locked(); }));
    // Read without a wait, so the refusal must be on screen by the time the page unlocks.
    EXPECT_EQ(shownToast(), GetParam().toast);
    if (GetParam().progress >= 0) {
        EXPECT_EQ(m->progressBar()->value(), GetParam().progress);
    }
    EXPECT_EQ(m->fileSize(), 4096);  // kept for another try
    bvRemoteSwitchSettingSysMain::s_chooseFile = nullptr;
}

// The rows follow the order of an upgrade: transfer key, upload token, upload. Each lets the
// earlier steps pass and refuses one. In the first the bar must still stand at 1, since no later
// step ran.
INSTANTIATE_TEST_SUITE_P(
    Steps, SwitchRefusedUpgrade,
    ::testing::Values(RefusedStep{"TransKey/Get=busy", "The switch refused to upgrade its firmware (busy).", 1},
                      RefusedStep{"SystemUpgrade/Token=invalid_file",
                                  "The switch refused to upgrade its firmware (invalid_file).", -1},
                      RefusedStep{"SystemUpgrade/Upgrade=upgrade_refused",
                                  "The switch refused to upgrade its firmware (upgrade_refused).", -1}));

TEST_F(SwitchConfigSim, FirmwareOf64MiBGoesUpInOneBuffer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("switch.v2.sw");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray piece(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < 64; ++i) {
            // Every piece gets its own byte value, 1, 8, 15 and so on; 64 steps of 7 never repeat
            // modulo 256. A lost, doubled or swapped piece would therefore change the digest.
            piece.fill(char(i * 7 + 1));
            f.write(piece);
        }
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The device overload reads the file in small parts, so hashing does not put 64 MiB into this
    // process before the memory is measured.
    hash.addData(&f);
    const QString digest = QString::fromLatin1(hash.result().toHex());
    f.close();
    bvRemoteSwitchSettingSysMain::s_chooseFile = [path] { return path; };
    open();
    bvRemoteSwitchSettingSysMain *m = dialog->maintenancePage();
    const qint64 base = residentKiB();
    // Starts at the base taken after open(), so the dialog itself is not counted. The allowance
    // below is 64 MiB for the file plus 48 MiB for the rest, 112 in total; two copies of the file
    // would need 128.
    qint64 peak = base;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = qMax(peak, residentKiB()); });
    sampler.start(5);
    m->openFileButton()->click();
    m->upgradeButton()->click();
    ASSERT_TRUE(eventSeen("switch-upgrade", "sha256=" + digest + " file=switch.v2.sw ok=1"));
    // The bar may pass 100 between two polls, so the relogin that follows counts as well.
    ASSERT_TRUE(settled([&] { return m->progressBar()->value() == 100 || relogins.size() == 1; }));
    ASSERT_TRUE(settled([&] { return relogins.size() == 1; }));
    sampler.stop();
    EXPECT_FALSE(m->locked());
    // The file is held once: the upload sends that buffer, it makes no copy of it.
    EXPECT_LT(peak - base, 64 * 1024 + 48 * 1024) << "KiB";
    bvRemoteSwitchSettingSysMain::s_chooseFile = nullptr;
}

TEST_F(SwitchConfigSim, NetworkChangeMovesTheDevice)
{
    // The device list's model: its view is redrawn only by a reset of the model.
    BvEquipmentModel list;
    // The spy is set before the dialog exists and the list is never handed to it, so the reset
    // must reach the model through code they share.
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    open();
    press(2);
    bvRemoteSwitchSettingNetWork *net = dialog->networkPage();
    ASSERT_TRUE(settled([&] { return net->field("ip_address")->text() == "127.0.0.1"; }));
    EXPECT_EQ(net->portField()->text(), "9000");
    net->field("ip_address")->setText("127.0.0.2");
    net->saveButton()->click();
    ASSERT_TRUE(eventSeen("switch-net", "ip=127.0.0.2"));
    ASSERT_TRUE(settled([&] { return relogins.size() == 1; }));
    EXPECT_EQ(relogins.first(), "127.0.0.2 123456");
    EXPECT_EQ(device.Address, "127.0.0.2");
    EXPECT_EQ(stored, QStringList{"127.0.0.2"});
    // The list shows the new address at once, before the login there ends.
    EXPECT_GE(resets.count(), 1);
    // The switch answers at its new address.
    ASSERT_TRUE(settled([&] { return loggedIn == 1; }));
    // The field is emptied before the group loads again, so the name must come from the switch at
    // its new address.
    dialog->infoPage()->nameField()->clear();
    press(1);
    EXPECT_TRUE(settled([&] { return dialog->infoPage()->nameField()->text() == "Switch 0"; }));
}

TEST_F(SwitchConfigSim, AReloginThatNeverSucceedsSaysSo)
{
    BvEquipmentModel list;
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    open();
    // Set after SetUp chose 3 seconds, so this short deadline is the one in force when the save
    // starts the login.
    bvRemoteSwitchSetting::s_reloginDeadlineMs = 100;
    press(2);
    bvRemoteSwitchSettingNetWork *net = dialog->networkPage();
    ASSERT_TRUE(settled([&] { return !net->field("ip_address")->text().isEmpty(); }));
    // This address lies in a range reserved for documentation, and the relogin hook does not try
    // it.
    net->field("ip_address")->setText("192.0.2.1");  // nothing answers there
    net->saveButton()->click();
    ASSERT_TRUE(settled([&] { return relogins.size() == 1; }));
    // No login success will reset the list: the address change itself does.
    EXPECT_GE(resets.count(), 1);
    // The message is compared up to its first "%", where the placeholder begins; the address
    // filled in there is checked separately.
    EXPECT_TRUE(settled([] { return shownToast().startsWith(LoadStringFromID(11903).section('%', 0, 0)); }))
        << shownToast().toStdString();
    EXPECT_TRUE(shownToast().contains("192.0.2.1"));
}

TEST_F(SwitchConfigSim, LogIsWrittenWithTheBytesItCameWith)
{
    QTemporaryDir dir;
    // The chosen name ends in ".log", but the file is looked for as "switch.txt": the dialog
    // replaces the extension.
    bvRemoteSwitchSetting::hooks().chooseLogFile = [&] { return dir.filePath("switch.log"); };
    open();
    dialog->maintenancePage()->downloadLogButton()->click();
    ASSERT_TRUE(eventSeen("switch-log"));
    QFile f(dir.filePath("switch.txt"));
    // The event only says the switch sent the log. The client still has to decode and write it, so
    // the file gets a wait of its own.
    ASSERT_TRUE(settled([&] { return f.exists() && f.size() > 0; }));
    // Opened without the Text flag, so line ends are compared as written. The last line holds
    // two-byte UTF-8 quotation marks, which a conversion through another character set would
    // alter.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QByteArray sent = "2026-01-01 00:00:01 port 3 link up\n2026-01-01 00:00:02 PoE on port 3: 4.2 W\n"
                            "2026-01-01 00:00:03 name set to \xc2\xabLobby\xc2\xbb\n";
    EXPECT_EQ(bytes, sent);
}

TEST_F(SwitchConfigSim, FaultsLeaveThePagesAsTheyWere)
{
    // A stalled answer is dropped when the dialog goes; HTML instead of JSON fills nothing.
    open({"--switch-stall", "General/Get", "--switch-html", "portConfig/info/Get"});
    ASSERT_TRUE(eventSeen("switch-setting", "ok=stall"));
    // One pending request means the stalled one alone is left and the HTML answer has been dealt
    // with; only now do the empty table and name field prove anything.
    ASSERT_TRUE(settled([&] { return device.http()->pendingCount() == 1; }));
    EXPECT_EQ(dialog->infoPage()->portTable()->rowCount(), 0);
    EXPECT_TRUE(dialog->infoPage()->nameField()->text().isEmpty());
    // The pending count is read straight after this, with no events run in between, so the
    // dialog's destruction itself must drop the request.
    dialog.reset();
    EXPECT_EQ(device.http()->pendingCount(), 0);
}

// Switches in the field ask for other round counts than the usual ten thousand: the password
// change and the firmware upgrade take the count the switch gives.
class SwitchKeyRounds : public SwitchConfigSim, public ::testing::WithParamInterface<int>
{
};

TEST_P(SwitchKeyRounds, PasswordChangeAndUpgradeUseTheSwitchsCount)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fw.sw");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'u'));
    f.close();
    // Makes the simulator announce this round count for its keys instead of its usual one.
    open({"--switch-iter", QString::number(GetParam())});
    press(5);
    bvRemoteSwitchSettingUser *user = dialog->userPage();
    ASSERT_TRUE(settled([&] { return !user->passwordField()->toolTip().isEmpty(); }));
    user->passwordField()->setText("Brevanto26");
    user->confirmField()->setText("Brevanto26");
    user->saveButton()->click();
    ASSERT_TRUE(eventSeen("switch-password", "length=10")) << sim.lines().filter("EVENT switch").join("\n").toStdString()
                                                           << shownToast().toStdString();
    // The upgrade below needs the session and the password that result from the change, so it
    // waits for the new login.
    ASSERT_TRUE(settled([&] { return loggedIn == 1; }));
    EXPECT_EQ(device.Password, "Brevanto26");

    bvRemoteSwitchSettingSysMain::s_chooseFile = [path] { return path; };
    bvRemoteSwitchSettingSysMain *m = dialog->maintenancePage();
    m->openFileButton()->click();
    m->upgradeButton()->click();
    EXPECT_TRUE(eventSeen("switch-upgrade", "file=fw.sw ok=1")) << shownToast().toStdString();
    bvRemoteSwitchSettingSysMain::s_chooseFile = nullptr;
    EXPECT_NE(shownToast(), LoadStringFromID(11902));
}

// One count below the usual ten thousand and one above it, so a fixed count in the client would
// fail in both.
INSTANTIATE_TEST_SUITE_P(Counts, SwitchKeyRounds, ::testing::Values(1000, 100000));
