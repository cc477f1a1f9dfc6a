// What a device object does after its login and with the reports that follow, against the
// simulator: the customer number of a device without HTTP API, the firmware checks over the
// private protocol (the 615 block and the FTP check's remote test), disk notices, the login
// range, face replies, the lock-out block, and the rights of the current user on new channels.
#include "BuildPaths.h"
#include "DeviceObjectFixture.h"

#include "base/XmlLanguage.h"
#include "common/NodeTestServices.h"
#include "database/BvChannelRightTable.h"
#include "model/NodeDeviceStates.h"
#include "devices/BvDeviceUpdateWidget.h"
#include "sdkwrapper/bvDev.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QAlaramEvent.h"
#include "sdkwrapper/QDevDataEvent.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>

using bvtest::DevSim;

namespace device_follow_up_test {

// Counts the events passed on to it (the face and picture clients).
class EventSink : public QObject
{
public:
    using QObject::QObject;
    // Grows over the whole life of the sink, so tests compare it with a value taken before the
    // event.
    int received = 0;

protected:
    // QObject::event() passes event types from QEvent::User upwards to this method. The content is
    // not looked at, so the count proves delivery and nothing more.
    void customEvent(QEvent *) override { ++received; }
};

// A disk-status block (610) whose first disk reports `state`.
QString diskStatusCommand(int state)
{
    // Every byte except the state is zero. The state is cut to one byte, which is enough for the
    // values 1, 2, 4 and 6 used below. In hex the 2220 bytes become 4440 digits.
    QByteArray block(2220, '\0');
    block[36] = char(state);
    return QStringLiteral("report 610 hex=") + QString::fromLatin1(block.toHex());
}

}  // namespace device_follow_up_test

using namespace device_follow_up_test;
using device_object_test::DeviceObjectTest;

// Uses two devices that both log in over the private protocol. The first has a web page that gives
// customer number 7; the second has a web port that refuses connections and must keep the initial
// -1.
TEST_F(DeviceObjectTest, CustomerNumberOfADeviceWithoutHttpApiIsAskedAtLogin)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2", "--http-port", "0", "--web-customer", "7"}));
    DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"), 2);
    // The simulator was started with web port 0, so the real port is read back from it and must be
    // known before the login that uses it.
    d->WebPort = httpPort(sim);
    ASSERT_NE(d->WebPort, 0);
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nCustomerIndex == 7; })) << d->m_nCustomerIndex;
    EXPECT_EQ(d->m_IsHttps, 2);

    // Nobody answers on the web port: the number stays as it was.
    QTcpServer closed;
    // Listening without a port number lets the system pick a free one. Closing the server again
    // leaves a port number with no listener behind it.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    DevSim other;
    ASSERT_TRUE(other.start({"--channels", "2"}));
    DeviceIteminfo *e = device(other.port(), QStringLiteral("123456"), 2);
    e->WebPort = deadPort;
    e->login(false, true);
    ASSERT_TRUE(waitFor([&] { return e->m_nLoginStatus == 1; }));
    // The condition is false on every call, so this is a fixed half second in which a wrong change
    // of the number could still appear. The login alone would be too early to judge.
    bvtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(e->m_nCustomerIndex, -1);
}

// Each case logs in a fresh simulator and lets the automatic check run once. ishasUpgrade() must
// then answer from the remembered state, which is why the simulator's check count is compared both
// before and after that call.
TEST_F(DeviceObjectTest, FirmwareFoundAtLoginIsMarkedAndShownAtTheButtonWithoutAskingAgain)
{
    const struct
    {
        QStringList args;
        const char *checkEvent;
        int state;  // 1 newer firmware remembered, 2 none
    } cases[] = {
        {{"--http-upgrade", "--web-firmware-new", "V2.0.0"}, "firmware-check", 1},
        {{"--ftp-upgrade", "--ftp-upgrade-status", "3"}, "ftp-check", 1},
        {{"--ftp-upgrade", "--ftp-upgrade-status", "-1"}, "ftp-check", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        int prompts = 0;
        // Replaces the running of a modal dialog: it counts the call and returns 0 at once, so the
        // test does not block on a window.
        bvtest::deviceServices().runModalFn = [&prompts](QWidget *) { return ++prompts, 0; };
        // The upgrade states the device list is told to show.
        QList<int> shown;
        bvtest::deviceServices().useRegistry();
        // The argument is ignored and the state of every device is noted at each call. The list
        // may therefore hold earlier states too, and the test asks only whether the expected one
        // is among them.
        bvtest::deviceServices().setDeviceInfoFn = [&](int) {
            for (const DeviceIteminfo *x : devices)
                shown << x->m_nUpgradeState;
        };
        DevSim sim;
        DeviceIteminfo *d = loggedIn(sim, c.args);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(waitFor([&] { return d->m_nUpgradeState == c.state; })) << d->m_nUpgradeState;
        EXPECT_TRUE(shown.contains(c.state)) << "the list shows the state when it changes";
        // The hook refers to a list that ends with this pass of the loop, so it is removed as soon
        // as the list has been checked.
        bvtest::deviceServices().setDeviceInfoFn = nullptr;
        EXPECT_EQ(sim.count(c.checkEvent), 1);
        EXPECT_EQ(prompts, 0) << "the automatic check asks nothing";
        // State 1 gives true and one prompt; state 2 gives false and no prompt.
        EXPECT_EQ(d->ishasUpgrade(), c.state == 1);
        EXPECT_EQ(prompts, c.state == 1 ? 1 : 0);
        EXPECT_EQ(sim.count(c.checkEvent), 1) << "the stored answer is shown, the device is not asked again";
        d->logout(false);
    }
}

// Runs the manual check on a device whose automatic check has already answered. The order matters:
// both checks leave the same event in the simulator, so the manual one is recognised as the second
// "ftp-check".
TEST_F(DeviceObjectTest, ManualFtpCheckAnswersThroughItsRemoteTestAndStartsTheUpgrade)
{
    int prompts = 0;
    bvtest::deviceServices().runModalFn = [&prompts](QWidget *) { return ++prompts, 0; };
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {"--ftp-upgrade", "--ftp-upgrade-status", "3"});
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(waitFor([&] { return d->m_nUpgradeState == 1; })) << "the automatic check answered";
    // Created after the automatic answer, so that the single entry expected below can only belong
    // to the manual check.
    QSignalSpy answers(d, &DeviceIteminfo::FtpUpgradeData);
    d->upgradeDev(false);
    // The waiting dialog exists as soon as upgradeDev() returns, while the answer is still
    // outstanding.
    EXPECT_NE(d->m_pWaitDialog, nullptr);
    ASSERT_TRUE(sim.waitFor("ftp-check", 2, 10000)) << "the manual check opens a new remote test";
    ASSERT_TRUE(waitFor([&] { return prompts == 1; }));
    EXPECT_EQ(d->m_pWaitDialog, nullptr) << "the answer closes the waiting dialog";
    ASSERT_EQ(answers.size(), 1);
    const QJsonObject answer = answers.first().at(0).toJsonObject();
    EXPECT_EQ(answer.value("msgType").toString(), QStringLiteral("getFtpUpgradeInfo"));
    EXPECT_EQ(answer.value("data").toObject().value("NewFtpUpgradeFile").toInt(), 3);

    // With true the start command carries main=320, the FTP kind. The device with an HTTP upgrade
    // further down is started with main=361 instead.
    d->upgradeDevice(true);
    EXPECT_TRUE(sim.waitFor("firmware-start", 1, 10000, "main=320"));
}

// Gives each status to a new prompt whose Yes has just been clicked, so no case inherits the tip
// or the OK button of the one before. The second half sends the status before Yes.
TEST_F(DeviceObjectTest, FirmwarePromptTipFollowsTheReportedStates)
{
    // QSignalSpy can record an argument of this type only when it is registered with the
    // meta-object system; the doneRequest spy below depends on it.
    qRegisterMetaType<ResultType>("ResultType");
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    // If the language file were not loaded, the texts could all be alike and the comparisons below
    // would pass without proving anything.
    ASSERT_NE(LoadStringFromID(517), LoadStringFromID(520));
    const struct
    {
        QJsonObject status;
        int text;      // the tip afterwards, 0: unchanged
        bool okShown;
    } cases[] = {
        {QJsonObject{{"UpgradeStatus", 1}, {"UpgradeProcess", 30}}, 1025, false},
        {QJsonObject{{"UpgradeStatus", 2}}, 519, false},
        {QJsonObject{{"UpgradeStatus", 3}}, 518, false},
        {QJsonObject{{"UpgradeStatus", 7}}, 0, false},
        {QJsonObject{{"UpgradeStatus", -1}}, 0, false},
        {QJsonObject{{"UpgradeProcess", 100}}, 520, true},  // no state reads as done
        {QJsonObject{{"UpgradeStatus", "2"}}, 520, true},   // nor does a text
        {QJsonObject{{"UpgradeStatus", 0}}, 520, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QJsonDocument(c.status).toJson(QJsonDocument::Compact).toStdString());
        BvDeviceUpdateWidget prompt(false);
        prompt.SetLabel("type", "old", "new", QString());
        QSignalSpy asked(&prompt, &BvDeviceUpdateWidget::postUpgradeToDev);
        prompt.yesButton()->click();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(prompt.currentPage(), BvDeviceUpdateWidget::ProgressPage);
        EXPECT_EQ(prompt.tipText(), LoadStringFromID(517));
        EXPECT_TRUE(prompt.progressOkButton()->isHidden());
        // The status is handed to the prompt directly, without a device, so its effect can be
        // checked on the next line.
        prompt.upgradeStatusResp(c.status);
        // A 0 in the table means that the tip set by Yes is still there. Status 7 therefore
        // expects text 517, while status 2 expects 519.
        EXPECT_EQ(prompt.tipText(), LoadStringFromID(c.text ? c.text : 517));
        EXPECT_EQ(!prompt.progressOkButton()->isHidden(), c.okShown);
        EXPECT_EQ(prompt.currentPage(), BvDeviceUpdateWidget::ProgressPage);
    }

    // A state that comes before Yes fills the hidden page; Yes puts the first tip back, and
    // an OK already offered stays.
    BvDeviceUpdateWidget early(true);
    early.SetLabel("type", QString(), QString(), QString());
    early.upgradeStatusResp(QJsonObject{{"UpgradeStatus", 0}});
    // The report must not turn the page: the user has not agreed to anything yet.
    EXPECT_EQ(early.currentPage(), BvDeviceUpdateWidget::QuestionPage);
    QSignalSpy asked(&early, &BvDeviceUpdateWidget::postUpgradeToDev);
    early.yesButton()->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().at(0).toBool()) << "the source flag goes with the request";
    EXPECT_EQ(early.tipText(), LoadStringFromID(517));
    EXPECT_FALSE(early.progressOkButton()->isHidden());
    QSignalSpy done(&early, &Widget_DialogBase::doneRequest);
    early.progressOkButton()->click();
    ASSERT_EQ(done.size(), 1);
    // OK at the end of the upgrade closes the prompt with result 0.
    EXPECT_EQ(done.first().at(0).toInt(), 0);
}

// Plays a whole upgrade inside the hook that replaces the modal dialog: click Yes, feed the states
// 1, 2, 3 and 0 through the simulator, then let the device signal its return. The list of tips
// shows that each state was displayed in turn.
TEST_F(DeviceObjectTest, FirmwarePromptFollowsTheDevicesUpgradeToItsReturn)
{
    qRegisterMetaType<ResultType>("ResultType");
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {"--control", "--http-upgrade", "--web-firmware-new", "V2.0.0"});
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(waitFor([&] { return d->m_nUpgradeState == 1; })) << "the automatic check answered";
    QStringList tips;
    // -2 means that no result has come yet, and -1 that a step failed. Any other value is the one
    // the prompt gave with doneRequest.
    int result = -2;
    // Names the stage being worked on, so that a failure message tells where the sequence stopped.
    // It is empty once every stage has passed.
    const char *step = "no prompt";
    // Everything is captured by reference, so these locals must stay alive until the hook has run;
    // the wait on the result after upgradeDev() sees to that.
    bvtest::deviceServices().runModalFn = [&](QWidget *dialog) {
        // The hook receives the surrounding dialog, and the prompt is looked up among its
        // children. Without one the result becomes -1, which ends the outer wait at once.
        auto *prompt = dialog->findChild<BvDeviceUpdateWidget *>();
        if (!prompt)
            return result = -1;
        step = "no upgrade command";
        // The spy is in place before Yes is clicked, so that a close request at any later stage is
        // recorded.
        QSignalSpy done(prompt, &Widget_DialogBase::doneRequest);
        prompt->yesButton()->click();
        if (!sim.waitFor("firmware-start", 1, 10000, "main=361"))
            return result = -1;
        step = "states";
        tips << prompt->tipText();
        // State 0 comes last because it means done and brings up the OK button.
        for (int state : {1, 2, 3, 0}) {
            // The progress is derived from the state: state 3 sends 60, and the closing state 0
            // sends 0. What the tip shows follows from the state, not from the percentage.
            if (!sim.control(QStringLiteral("upgrade-progress progress=%1 status=%2").arg(state * 20).arg(state)))
                return result = -1;
            const QString want = LoadStringFromID(state == 0 ? 520 : state == 1 ? 1025 : state == 2 ? 519 : 518);
            // The report travels through the simulator and the device before it reaches the
            // prompt, so the tip is awaited instead of read at once.
            if (!waitFor([&] { return prompt->tipText() == want; }))
                return result = -1;
            tips << prompt->tipText();
        }
        step = "no OK";
        if (prompt->progressOkButton()->isHidden())
            return result = -1;
        step = "";
        // The device is back with its new firmware: its login closes the prompt.
        emit d->upgradeOnline();
        // The signal was sent just before, and the prompt must have asked to close by now. An
        // empty spy leaves -2, and the outer wait then runs out.
        result = done.isEmpty() ? -2 : done.first().at(0).toInt();
        return 0;
    };
    d->upgradeDev(false);
    // The prompt opens after the device has answered the check, which may be later than the return
    // of upgradeDev().
    ASSERT_TRUE(waitFor([&] { return result != -2; })) << step;
    EXPECT_EQ(result, 0) << step;
    EXPECT_EQ(tips, (QStringList{LoadStringFromID(517), LoadStringFromID(1025), LoadStringFromID(519),
                                 LoadStringFromID(518), LoadStringFromID(520)}));
}

// Here no opener listens to the prompt, so Yes must not emit postUpgradeToDev; the prompt takes
// its device from loginModeDevice. The upgrade states must still find their way back to the tip.
TEST_F(DeviceObjectTest, InSingleDeviceLoginModeThePromptAsksItsDeviceDirectlyAndFollowsIt)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {"--control"});
    ASSERT_NE(d, nullptr);
    // Login type 1 is the single-device mode; the tests of the device tree use 0.
    bvtest::deviceServices().loginTypeFn = [] { return 1; };
    BvDeviceUpdateWidget::loginModeDevice = [d] { return d; };
    {
        BvDeviceUpdateWidget prompt(true);
        prompt.SetLabel("type", QString(), QString(), QString());
        QSignalSpy asked(&prompt, &BvDeviceUpdateWidget::postUpgradeToDev);
        prompt.yesButton()->click();
        EXPECT_TRUE(asked.isEmpty()) << "the title bar's prompt has no opener to ask";
        EXPECT_TRUE(sim.waitFor("firmware-start", 1, 10000, "main=320")) << "the FTP kind, sent by the device itself";
        EXPECT_TRUE(sim.control("upgrade-progress progress=50 status=2"));
        EXPECT_TRUE(waitFor([&] { return prompt.tipText() == LoadStringFromID(519); }));
    }
    // This hook is static and holds the pointer to this test's device, so it is cleared before the
    // device goes away. The block above has already destroyed the prompt that used it.
    BvDeviceUpdateWidget::loginModeDevice = nullptr;
}

// Sends disk notices along four ways: the 610 block, the simulator's hdd-status report, a JSON
// report of the device, and a JSON report of another vendor. Each one either adds a single row to
// the alarm window or nothing at all.
TEST_F(DeviceObjectTest, DiskNoticesReachTheAlarmWindowOnlyForTroubledDisks)
{
    QStringList rows;
    bvtest::deviceServices().addHddAlarmFn = [&rows](DeviceIteminfo *d, const QString &time, const QString &text) {
        // The time is reduced to "t" for present and "-" for empty, so the expected rows do not
        // depend on the clock. A row reads like "front|t|HddSN: DISK9 ...".
        rows << d->Name + QLatin1Char('|') + (time.isEmpty() ? QStringLiteral("-") : QStringLiteral("t")) +
                    QLatin1Char('|') + text;
        return true;
    };
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {"--control"});
    ASSERT_NE(d, nullptr);
    // The 610 block built here names no disk, and the row then shows the device name "front" after
    // "HddSN:". The hdd-status report brings its own serial number, so DISK9 appears there.
    const struct
    {
        QString command;
        QString row;  // "" nothing
    } cases[] = {
        {diskStatusCommand(1), QString()},
        {diskStatusCommand(2), "front|t|HddSN: front " + LoadStringFromID(103)},
        {diskStatusCommand(6), "front|t|HddSN: front " + LoadStringFromID(78)},
        {"hdd-status status=3 sn=DISK9", "front|t|HddSN: DISK9 " + LoadStringFromID(412)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.left(40).toStdString());
        rows.clear();
        ASSERT_TRUE(sim.control(c.command));
        // Nothing can be awaited when no row is expected, so the test lets half a second pass and
        // then looks.
        if (c.row.isEmpty()) {
            bvtest::waitUntil([] { return false; }, 500);
            EXPECT_EQ(rows, QStringList());
        } else {
            ASSERT_TRUE(waitFor([&] { return !rows.isEmpty(); }));
            EXPECT_EQ(rows, QStringList{c.row});
        }
    }

    // Single-device login has no alarm window: nothing is shown.
    bvtest::deviceServices().loginTypeFn = [] { return 1; };
    rows.clear();
    ASSERT_TRUE(sim.control(diskStatusCommand(4)));
    bvtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(rows, QStringList());
    // Back to the mode with an alarm window; without this the JSON reports below would add no
    // rows.
    bvtest::deviceServices().loginTypeFn = [] { return 0; };

    // Disk changes of a device over the HTTP API come as JSON reports.
    const struct
    {
        int type;
        const char *json;
        // An empty string means no row. That differs from "front|t|", which is a row with an empty
        // text, as for the unknown type "unplugged".
        QString row;
    } reports[] = {
        {1044, R"({"error_code":"disk_changed","type":"cancel"})", "front|t|" + LoadStringFromID(1780)},
        {1044, R"({"error_code":"disk_changed","type":"unplugged"})", "front|t|"},
        {1044, R"({"error_code":"param_changed","type":"cancel"})", QString()},
        {1044, "not json", QString()},
        {1043, R"({"error_code":"disk_changed","type":"cancel"})", QString()},
    };
    for (const auto &r : reports) {
        SCOPED_TRACE(r.json);
        rows.clear();
        // sendEvent() delivers before it returns and does not take ownership, so the event can
        // live on the stack and the rows can be compared right after it.
        QDevDataEvent ev(r.type, "BvSDKAlarmStatusEx", r.json, nullptr);
        QCoreApplication::sendEvent(d, &ev);
        EXPECT_EQ(rows, r.row.isEmpty() ? QStringList() : QStringList{r.row});
    }

    // Another vendor's disk report (an ONVIF camera's) names its disk, state and time.
    const struct
    {
        const char *json;
        // An empty AlarmTime is passed on empty and gives "-" in the row. A JSON array in place of
        // the object gives no row, just like unreadable text.
        QString row;
    } others[] = {
        {R"({"HddStatus":4,"HddSN":"1","AlarmTime":"2024-03-02 07:30:00"})", "front|t|HddSN: 1 " + LoadStringFromID(98)},
        {R"({"HddStatus":3,"HddSN":"2","AlarmTime":""})", "front|-|HddSN: 2 " + LoadStringFromID(412)},
        {R"([1,2])", QString()},
        {"not json", QString()},
    };
    for (const auto &r : others) {
        SCOPED_TRACE(r.json);
        rows.clear();
        QDevDataEvent ev(DevEvent::JsonReportOther, "MsgHddStatusReport", r.json, nullptr);
        QCoreApplication::sendEvent(d, &ev);
        EXPECT_EQ(rows, r.row.isEmpty() ? QStringList() : QStringList{r.row});
    }
}

// Sent as the disk alarm code 213: the alarm centre knows no code 3, and would drop it.
TEST_F(DeviceObjectTest, DiskAlarmWithoutDetailStartsADeviceDiskAlarm)
{
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {});
    ASSERT_NE(d, nullptr);
    // Drops whatever the login may have recorded. The list then stays empty for disk state 0 and
    // holds exactly one pair after state 2.
    alarms.clear();
    // An alarm-state report whose first channel shows the disk state 2 names no disk.
    QDevDataEvent ok(1044, "BvSDKAlarmStatus", R"([{"hdd":0},{"hdd":0}])", nullptr);
    QCoreApplication::sendEvent(d, &ok);
    EXPECT_EQ(alarms, (QList<QPair<int, int>>()));
    QDevDataEvent bad(1044, "BvSDKAlarmStatus", R"([{"hdd":2},{"hdd":0}])", nullptr);
    QCoreApplication::sendEvent(d, &bad);
    EXPECT_EQ(alarms, (QList<QPair<int, int>>{{213, 1}}));
}

// Sends the range block twice: first a complete one from a fixture, then one whose rules cannot be
// read. The second shows which values fall back and which stay.
TEST_F(DeviceObjectTest, LoginRangeBlockSetsThePasswordRulesAndTheHttpSession)
{
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {});
    ASSERT_NE(d, nullptr);
    QFile fixture(QStringLiteral(BV_SOURCE_DIR "/tests/devices/fixtures/texts/login-range-ipc.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The event gets a bare pointer and a length from this array, so the array must outlive the
    // sendEvent() call.
    const QByteArray range = fixture.readAll();
    QSignalSpy blocks(d, &DeviceIteminfo::AlarmRptSgl);
    QAlaramEvent ev(1007, 0xFFE0, range.constData(), range.size(), nullptr);
    QCoreApplication::sendEvent(d, &ev);
    EXPECT_EQ(d->m_nSupportRecoverPwd, 1);
    EXPECT_EQ(d->m_nUseRecoverPwd, 0);
    EXPECT_EQ(d->m_nPasswordEnc, 1);
    EXPECT_EQ(d->m_nApiIpc, 1);
    EXPECT_EQ(d->m_nPwdMaxLen, 16);
    EXPECT_EQ(d->m_nPwdMinLen, 9);
    EXPECT_EQ(d->m_RealIporId, QStringLiteral("SIM-1"));
    EXPECT_EQ(d->m_strHttpIp, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(d->m_HttpPort, 8443);
    EXPECT_EQ(d->m_IsHttps, 1);
    EXPECT_EQ(blocks.size(), 1) << "the block is signalled as well";

    // Unreadable rules give false and 0; the IPC mark is never taken back here.
    const QByteArray bad = R"({"info":{"login_range_info":"{broken"}})";
    // The outer JSON is valid here; the text inside login_range_info is what fails, since it is
    // JSON of its own and has to be parsed separately. The maximum length thus goes from 16 back
    // to 0.
    QAlaramEvent again(1007, 0xFFE0, bad.constData(), bad.size(), nullptr);
    QCoreApplication::sendEvent(d, &again);
    EXPECT_EQ(d->m_nSupportRecoverPwd, 0);
    EXPECT_EQ(d->m_nPasswordEnc, 0);
    EXPECT_EQ(d->m_nPwdMaxLen, 0);
    EXPECT_EQ(d->m_nApiIpc, 1);
    EXPECT_EQ(d->m_IsHttps, 0);
}

// Sends one reply after another as event 1034 and notes everything that reacted, so a reply that
// reaches a second receiver by mistake fails as well.
TEST_F(DeviceObjectTest, FaceRepliesGoToTheClientTheirMessageIdNames)
{
    EventSink shared, pictures;
    QList<QString> groupQueries;
    bvtest::DeviceTestServices &s = bvtest::deviceServices();
    s.sharedFaceClientFn = [&shared] { return &shared; };
    // The new sink has the device as its QObject parent and is deleted together with it.
    s.makeFaceClientFn = [](DeviceIteminfo *d) { return new EventSink(d); };
    s.picClientFn = [&pictures] { return &pictures; };
    s.getFaceGroupInfoFn = [&groupQueries](DeviceIteminfo *, const QString &msgId, int) { groupQueries << msgId; };
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {});
    ASSERT_NE(d, nullptr);
    auto *own = dynamic_cast<EventSink *>(d->m_pFaceOperate);
    ASSERT_NE(own, nullptr) << "the first successful login makes the device's own face client";
    EXPECT_EQ(d->faceParamSession(), nullptr) << "no face operations, no face-parameter channel";
    // The login may have asked already; from here on only queries caused by the replies count.
    groupQueries.clear();

    const struct
    {
        const char *json;
        const char *to;  // own, shared, picture, web, link, ftp, attendance+link, none
    } cases[] = {
        {R"({"msgType":"x","data":{"MsgId":"FaceID_searchSnapedFaces_VMS"}})", "own"},
        {R"({"msgType":"x","data":{"MsgId":"FaceAlarm_list_VMS"}})", "shared"},
        {R"({"msgType":"x","data":{"MsgId":"PicPlayBack_search"}})", "picture"},
        {R"({"msgType":"x","data":{"MsgId":"webpage"}})", "web"},
        {R"({"status":"fail"})", "attendance+link"},
        {R"({"status":"success"})", "link"},
        {R"({"msgType":"getFtpUpgradeInfo","status":2})", "ftp"},
        {R"({"data":{"MsgId":"PicPlayBack_search"}})", "none"},
        {"{broken", "own"},  // an unreadable answer fails the face request that waits for it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // These spies are new for every case, whereas the sinks keep counting across cases and
        // need the values taken before.
        QSignalSpy fail(d, &DeviceIteminfo::AttendanceSearchFail);
        QSignalSpy link(d, &DeviceIteminfo::faceLinkStatus);
        QSignalSpy web(d, &DeviceIteminfo::faceWebParam);
        QSignalSpy ftp(d, &DeviceIteminfo::FtpUpgradeData);
        const int ownBefore = own->received, sharedBefore = shared.received, picBefore = pictures.received;
        // The message ID alone is not enough: PicPlayBack_search reaches the picture client only
        // when msgType is present, and without it the reply goes nowhere.
        QDevDataEvent ev(1034, c.json, nullptr);
        QCoreApplication::sendEvent(d, &ev);
        // The names are added in a fixed order, and the table's text must follow it:
        // "attendance+link" matches, "link+attendance" would not.
        QStringList reached;
        if (own->received > ownBefore)
            reached << "own";
        if (shared.received > sharedBefore)
            reached << "shared";
        if (pictures.received > picBefore)
            reached << "picture";
        if (!web.isEmpty())
            reached << "web";
        if (!fail.isEmpty())
            reached << "attendance";
        if (!link.isEmpty())
            reached << "link";
        if (!ftp.isEmpty())
            reached << "ftp";
        EXPECT_EQ(reached.join('+'), QString::fromLatin1(c.to == QLatin1String("none") ? "" : c.to));
    }
    EXPECT_EQ(groupQueries, QList<QString>()) << "a device without face alarms asks for no face groups";
    // The order of the cases matters here: "fail" comes first and "success" replaces it. The later
    // FTP reply has a status of its own, 2, which must not overwrite this one.
    EXPECT_EQ(d->m_faceLinkStatus.value("status").toString(), QStringLiteral("success"));

    // Face alarm reports go to the face client only while the face function is on.
    QList<QString> parsed;
    s.parseFaceAlarmDataFn = [&parsed, d](DeviceIteminfo *dev, const QByteArray &report, const QString &type) {
        EXPECT_EQ(dev, d);
        parsed << type + QLatin1Char(':') + QString::fromUtf8(report);
    };
    for (bool on : {true, false}) {
        s.faceFunctionOnFn = [on] { return on; };
        QDevDataEvent ev(1033, "FaceAlarm", "{\"n\":1}", reinterpret_cast<void *>(quintptr(0x10)));
        QCoreApplication::sendEvent(d, &ev);
    }
    // Two reports were sent, the first with the function on and the second with it off, so exactly
    // one arrives.
    EXPECT_EQ(parsed, QList<QString>{QStringLiteral("FaceAlarm:{\"n\":1}")});
}

// Checks two reports on one login. The progress comes first because the lock-out ends the
// connection that carries it.
TEST_F(DeviceObjectTest, LockOutBlockLogsTheDeviceOutAndUpgradeProgressReachesThePrompt)
{
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {"--control"});
    ASSERT_NE(d, nullptr);
    QSignalSpy progress(d, &DeviceIteminfo::updateProcessBar);
    ASSERT_TRUE(sim.control("upgrade-progress progress=40 status=1"));
    ASSERT_TRUE(waitFor([&] { return !progress.isEmpty(); }));
    const QJsonObject p = progress.first().at(0).toJsonObject();
    EXPECT_EQ(p.value("UpgradeProcess").toInt(), 40);
    EXPECT_EQ(p.value("UpgradeStatus").toInt(), 1);

    ASSERT_TRUE(sim.control("forbid-ip times=45 limit=3 locktime=45"));
    // Status 12 is the locked-out state. The two texts compared next come from the same block, so
    // they are read only after this wait.
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 12; })) << d->m_nLoginStatus;
    EXPECT_EQ(d->m_strLockTimes, QStringLiteral("45"));
    EXPECT_EQ(d->m_strLoginLimitCount, QStringLiteral("3"));
    EXPECT_EQ(d->conn(), nullptr) << "a locked-out device stops reconnecting";
    d->stopDevLockTimedown();
}

// Needs no simulator: the login reply is filled in by hand and getDevRemoteRights() reads it from
// there.
TEST_F(DeviceObjectTest, RemoteRightsOfTheLoginReply)
{
    DeviceIteminfo *d = device(9000, QStringLiteral("pw"));
    QJsonArray ten;
    for (int i = 1; i <= 10; ++i)
        ten.append(i);
    // Values such as 0xFFFFFFFF do not fit into an int, so they are stored as double, which holds
    // every 32-bit number exactly.
    d->m_loginRsp = QJsonObject{{"PreviewChannel", 5},
                                {"PlayBackChannel", double(0xFFFFFFFFu)},
                                {"PtzControlChannel", 2},
                                {"UserPreview", 1},
                                {"UserBackup", true},
                                {"PreviewChannel_EX", QJsonArray{7, 8, 9}},
                                {"BackupChannel_EX", ten},
                                {"PtzControlChannel_Ex", QJsonArray{double(0x80000000u)}}};
    const DevRemoteRights r = d->getDevRemoteRights();
    // The four places stand for preview, playback, backup and PTZ, in the flags and the extra
    // lists as well. The reply has no BackupChannel, which is why place 2 of the masks stays 0.
    EXPECT_EQ(r.masks[0], 5u);
    EXPECT_EQ(r.masks[1], 0xFFFFFFFFu);
    EXPECT_EQ(r.masks[2], 0u) << "a missing key stays 0";
    EXPECT_EQ(r.masks[3], 2u);
    // The number 1 and the JSON value true both count as set; the two flags missing from the reply
    // are 0.
    EXPECT_EQ(QList<quint32>({r.flags[0], r.flags[1], r.flags[2], r.flags[3]}), (QList<quint32>{1, 0, 1, 0}));
    EXPECT_EQ(r.extra[0], (QList<quint32>{7, 8, 9}));
    EXPECT_EQ(r.extra[1], QList<quint32>());
    EXPECT_EQ(r.extra[2], (QList<quint32>{1, 2, 3, 4, 5, 6, 7, 8})) << "only eight words";
    // The PTZ list is found under a key ending in "_Ex", while the preview and backup keys end in
    // "_EX". The value also shows that the highest bit survives.
    EXPECT_EQ(r.extra[3], QList<quint32>{0x80000000u});
}

// Two users and four new channels must give eight rows with every right set. The grant sink must
// also hear of both users with four channels each.
TEST_F(DeviceObjectTest, NewChannelsGiveEveryUserTheirRightsAndTheCurrentUserAtOnce)
{
    ASSERT_TRUE(openMain());
    baseScalar("INSERT INTO TUser (Name, Type) VALUES ('admin', 2)");
    baseScalar("INSERT INTO TUser (Name, Type) VALUES ('guard', 1)");
    ASSERT_EQ(baseScalar("SELECT COUNT(*) FROM TUser"), QStringLiteral("2"));
    QMap<qint64, QList<quint64>> granted;
    QMutex grantedLock;
    // The sink refers to the map and the mutex of this test, so it has to be removed before they
    // go out of scope.
    BvChannelRightTable::setGrantSink([&](qint64 user, const QList<quint64> &ids) {
        QMutexLocker lock(&grantedLock);  // told on the database thread
        granted[user] += ids;
    });
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "4"}));
    DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"));
    d->login(false, true);
    // Counts rows in the database, which says nothing yet about the sink; that one has its own
    // wait below.
    ASSERT_TRUE(waitFor([&] { return baseScalar("SELECT COUNT(*) FROM TChannelRight") == "8"; }))
        << baseScalar("SELECT COUNT(*) FROM TChannelRight").toStdString();
    EXPECT_EQ(baseScalar("SELECT COUNT(*) FROM TChannelRight WHERE LiveView = 1 AND PTZControl = 1 AND Capture = 1 "
                         "AND Record = 1 AND Playback = 1 AND DownloadRecord = 1 AND RemoteRecord = 1 "
                         "AND LocalPlayBack = 1"),
              QStringLiteral("8"));
    EXPECT_EQ(baseScalar("SELECT COUNT(DISTINCT GroupChannelID) FROM TChannelRight"), QStringLiteral("4"));
    ASSERT_TRUE(waitFor([&] {
        QMutexLocker lock(&grantedLock);
        return granted.size() == 2;
    }));
    // With the sink removed first, the loop below reads the map without taking the lock.
    BvChannelRightTable::setGrantSink(nullptr);
    for (const QList<quint64> &ids : qAsConst(granted))
        EXPECT_EQ(ids.size(), 4);
}

// Each case combines a password, the editions that are switched on and an optional factory
// setting. An empty password counts as default in editions 80 and 82, the factory password in
// edition 2.
TEST_F(DeviceObjectTest, FactoryPasswordAndEmptyPasswordCountAsDefaultOnlyInTheirEditions)
{
    DeviceIteminfo *d = device(9000, QString());
    const struct
    {
        const char *password;
        QList<int> editions;
        const char *factorySetting;  // null: no settings hook
        bool isDefault;
    } cases[] = {
        {"53817462", {2}, nullptr, true},
        {"53817462", {}, nullptr, false},
        {"53817462", {2}, "11112222", false},
        {"11112222", {2}, "11112222", true},
        {"", {80}, nullptr, true},
        {"", {82}, nullptr, true},
        {"", {2}, nullptr, false},
        {"123456", {80, 82, 2}, nullptr, false},
    };
    bvtest::DeviceTestServices &s = bvtest::deviceServices();
    s.useSettings();
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.password)).arg(c.editions.size()).toStdString());
        const QList<int> editions = c.editions;
        s.editionFlagFn = [editions](int flag) { return editions.contains(flag); };
        if (c.factorySetting) {
            const QString factory = QString::fromLatin1(c.factorySetting);
            // A factory password from the settings replaces the built-in one: the built-in one
            // then no longer counts as default, as the third case shows.
            s.factoryPasswordFn = [factory] { return factory; };
        } else {
            // Cleared explicitly, because the hook of an earlier case would otherwise stay in
            // force.
            s.factoryPasswordFn = nullptr;
        }
        d->Password = QString::fromLatin1(c.password);
        EXPECT_EQ(d->IsDefaultPwd(), c.isDefault);
    }
}

// Works on stored pages alone, as customerNumberOf() is static and needs no device.
TEST(DeviceCustomerPage, TheFirstCustomElementGivesTheNumber)
{
    const struct
    {
        const char *fixture;
        bool found;
        int number;  // -1: left as it was
    } cases[] = {
        {"mediaport-custom-7.xml", true, 7},
        {"mediaport-without-custom.xml", false, -1},
        {"mediaport-custom-not-a-number.xml", true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        QFile f(QStringLiteral(BV_SOURCE_DIR "/tests/devices/fixtures/texts/") + QLatin1String(c.fixture));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Starting from -1 tells an untouched number from a parsed one. A page without the element
        // returns false and leaves -1; an element that is not a number returns true and sets 0.
        int number = -1;
        EXPECT_EQ(DeviceIteminfo::customerNumberOf(f.readAll(), number), c.found);
        EXPECT_EQ(number, c.number);
    }
}

// Follows the channel through its life: opened after login, used for one request and its answer,
// and closed by logout. Texts must be refused once it is closed.
TEST_F(DeviceObjectTest, FaceParameterChannelOpensAfterLoginCarriesTextsAndClosesAtLogout)
{
    // Passes the text on to the device's real connection, so that it travels over the open channel
    // to the simulator.
    bvtest::deviceServices().sendHumanFaceParamFn = [](DeviceIteminfo *dev, const char *text, int length) {
        return dev->conn()->sendHumanFaceParam(dev->faceParamSession(), text, length);
    };
    int queriesOnChannel = 0;
    bvtest::deviceServices().getFaceGroupInfoFn = [&](DeviceIteminfo *dev, const QString &msgId, int) {
        // A query adds 1 only if the channel is already open when it is made and the ID is the one
        // expected. A query made too early adds 0 and would be missed by the check for exactly
        // one.
        queriesOnChannel += dev->faceParamSession() && msgId == QLatin1String("FDGroup_getInitGroupConfig_VMS") ? 1 : 0;
    };
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {"--face-ops", "--control"});
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->faceParamSession(), nullptr) << "face operations over the SDK session open the channel";
    ASSERT_TRUE(sim.waitFor("alarm-param-open", 1, 10000, "result=0"));
    // The channel's state arrives as 1034 and takes the link-status branch.
    ASSERT_TRUE(waitFor([&] { return d->m_faceLinkStatus.value("status").toString() == "success"; }));
    EXPECT_EQ(queriesOnChannel, 1) << "the face groups are asked once the channel is up";

    QSignalSpy web(d, &DeviceIteminfo::faceWebParam);
    const QByteArray request = R"({"msgType":"x","data":{"MsgId":"webpage"}})";
    EXPECT_TRUE(d->sendFaceParam(request.constData(), request.size()));
    ASSERT_TRUE(sim.waitFor("alarm-param-json", 1, 10000, "MsgId"));
    ASSERT_TRUE(waitFor([&] { return !web.isEmpty(); })) << "the answer came back as 1034";

    d->logout(false);
    // The session is gone as soon as logout() returns; the simulator's notice of the closing comes
    // later and is awaited.
    EXPECT_EQ(d->faceParamSession(), nullptr);
    EXPECT_FALSE(d->sendFaceParam(request.constData(), request.size()));
    ASSERT_TRUE(sim.waitFor("alarm-param-closed", 1, 10000));
}

TEST_F(DeviceObjectTest, FaceParameterChannelOpensWhenOnlyTheRoadChangedSinceTheLastLogin)
{
    // A device entered beforehand: its channels are in the tree, its record has the HTTP API on
    // (the record's default), and it logs in over the private protocol. No channel row is to be
    // written, only the road changed.
    DevSim sim;
    ASSERT_TRUE(sim.start({"--face-ops", "--control", "--channels", "2"}));
    DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"), 2);
    // Set against the road taken below. After the private login it must be false, and that change
    // is the only thing different about this device.
    d->EnableHttpCheck = true;
    QList<bvChannelData *> known;
    // Device ID and the channel numbers 0 and 1 match what a two-channel simulator offers, so the
    // login finds both channels already known.
    for (int ch = 0; ch < 2; ++ch) {
        auto *c = new bvChannelData;
        c->m_deviceID = quint64(d->ID);
        c->m_chNo = quint64(ch);
        known << c;
    }
    tree.addChannelsToTree(known);
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1; }));
    EXPECT_FALSE(d->EnableHttpCheck);
    EXPECT_TRUE(waitFor([&] { return d->faceParamSession() != nullptr; }))
        << "the face-parameter channel opens at the first login too";
}

// Runs the same AI options over the private protocol and over the HTTP API and expects matching
// support flags. A device with objects only must not announce faces.
TEST_F(DeviceObjectTest, AiDevicesAnnounceFaceAndObjectSearchOnBothRoads)
{
    const struct
    {
        const char *name;
        QStringList args;
        bool httpApi;
        bool face, objects;
    } cases[] = {
        {"private, faces and objects", {"--ai-faces", "20", "--ai-objects", "10"}, false, true, true},
        {"private, objects only", {"--ai-objects", "10"}, false, false, true},
        {"HTTP API, faces and objects", {"--ai-faces", "20", "--ai-objects", "10"}, true, true, true},
        {"HTTP API, faces only", {"--ai-faces", "20"}, true, true, false},
        {"HTTP API, no AI", {}, true, false, false},
    };
    for (const auto &c : cases) {
        DevSim sim;
        // The HTTP API is on in every case, so the road depends on the port and on the first
        // argument of login(), not on how the simulator was started. The arguments are copied
        // because the table is const.
        ASSERT_TRUE(sim.start(QStringList(c.args) << "--channels" << "2" << "--http-api" << "on" << "--http-port" << "0"))
            << c.name;
        DeviceIteminfo *d = device(c.httpApi ? httpPort(sim) : sim.port(), QStringLiteral("123456"), 2);
        d->login(c.httpApi, true);
        ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1; })) << c.name;
        // The value 2 marks the private protocol; any other value here counts as the HTTP road.
        EXPECT_EQ(d->m_IsHttps != 2, c.httpApi) << c.name;
        EXPECT_EQ(d->SupportFaceOP, c.face) << c.name;
        EXPECT_EQ(d->m_bSupportHumanVehicle, c.objects) << c.name;
        // The tree's object branch shows the devices with human and vehicle support.
        DeviceIteminfo::installNodeHooks();
        EXPECT_EQ(NodeDeviceStates::get().supportsVehicle(d), c.objects) << c.name;
        // The installed states are shared by the whole program, so they are taken out again before
        // the next case.
        NodeDeviceStates::install(nullptr);
        d->logout(false);
    }
}

// Two simulators started alike are two devices: each one's P2P ID follows its port. A third that
// is told to carry the first one's ID is a conflict: it stays logged in by its address, keeps no
// ID, and the alarm row says so (not that it was logged out).
TEST_F(DeviceObjectTest, SimulatorsStartedAlikeDifferAndAnIdentityConflictSaysWhatHappened)
{
    QStringList rows;
    bvtest::deviceServices().urgentAlarmFn = [&rows](const QStringList &row) { rows << row.join(QLatin1Char('|')); };
    // The list is read anew at each call, so devices appended later in this test are found too.
    bvtest::deviceServices().allDevicesFn = [this] { return devices; };
    bvtest::deviceServices().useRegistry();
    bvtest::deviceServices().loginTypeFn = [] { return 0; };  // devices of the tree
    DevSim simA, simB;
    DeviceIteminfo *a = loggedIn(simA, {});
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(simB.start({QStringLiteral("--channels"), QStringLiteral("2")}));
    DeviceIteminfo *b = simDevice(simB.port(), 8, QStringLiteral("back"), 2);
    // Added before the login, so that the device is already in the list when its P2P ID arrives
    // and is compared.
    devices.append(b);
    b->login(false, true);
    ASSERT_TRUE(waitFor([&] { return b->m_nLoginStatus == 1 && !a->P2PID.isEmpty() && !b->P2PID.isEmpty(); }));
    // The port is padded with zeros to five digits: port 9000 would give SIMP2P-09000-ABCD.
    EXPECT_EQ(a->P2PID, QStringLiteral("SIMP2P-%1-ABCD").arg(simA.port(), 5, 10, QLatin1Char('0')));
    EXPECT_NE(a->P2PID, b->P2PID);
    EXPECT_EQ(rows, QStringList());

    DevSim simC;
    ASSERT_TRUE(simC.start({QStringLiteral("--channels"), QStringLiteral("2"), QStringLiteral("--p2p-uid"), a->P2PID}));
    DeviceIteminfo *c = simDevice(simC.port(), 9, QStringLiteral("side"), 2);
    devices.append(c);
    c->login(false, true);
    ASSERT_TRUE(waitFor([&] { return !rows.isEmpty(); }));
    ASSERT_EQ(rows.size(), 1);
    const QStringList row = rows.first().split(QLatin1Char('|'));
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row.at(1), QStringLiteral("side"));
    // The test texts are their ids: the stays-logged-in text, not the logged-out one (176).
    EXPECT_EQ(row.at(2), QStringLiteral("567"));
    EXPECT_EQ(row.at(3), QStringLiteral("12660"));
    // Leaves time for a late logout to show; the conflict must not cost the device its connection.
    bvtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(c->m_nLoginStatus, 1);
    EXPECT_TRUE(c->P2PID.isEmpty());
}

// A device without HTTP API: names typed in the client go back in the device's own channel-name
// array (only the renamed channel's entry changes) and the next reading from the device gives them.
TEST_F(DeviceObjectTest, PrivateProtocolChannelNamesAreWrittenBackAndReadAgain)
{
    bvtest::DeviceTestServices &s = bvtest::deviceServices();
    s.loginTypeFn = [] { return 1; };
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"));
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1 && d->m_ownChannels.size() == 2; }));
    ASSERT_EQ(d->m_IsHttps, 2);

    d->queryChName(true);
    ASSERT_TRUE(waitFor([&] { return d->m_chNameDoc.array().size() >= 2; }));
    // Kept for comparison, because the device's document is used again for the writing.
    const QJsonArray before = d->m_chNameDoc.array();
    const QString second = d->m_ownChannels.at(1)->itemName();

    d->m_ownChannels.at(0)->setTreeItemName(QStringLiteral("Gate"));
    // Setting the name changes only the tree. The list of renamed channels tells
    // queryChName(false) which entries to write back, and queryChName(true) reads from the device.
    d->m_renameChannels = {d->m_ownChannels.at(0)};
    d->queryChName(false);
    // The simulator's own wait reads its output without running the event loop the answers need.
    ASSERT_TRUE(waitFor([&] { return sim.count(QStringLiteral("param-set"), QStringLiteral("code=573")) == 1; }))
        << sim.lines().filter(QStringLiteral("param")).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sim.count(QStringLiteral("param-set"), QStringLiteral("bad=1")), 0);
    const QJsonArray sent = d->m_chNameDoc.array();
    ASSERT_EQ(sent.size(), before.size());
    EXPECT_EQ(sent.at(1), before.at(1)) << "an entry not renamed goes back as the device gave it";

    // A different local name is set first, so that "Gate" can return only by being read from the
    // device.
    d->m_ownChannels.at(0)->setTreeItemName(QStringLiteral("x"));
    d->queryChName(true);
    ASSERT_TRUE(waitFor([&] { return d->m_ownChannels.at(0)->itemName() == QStringLiteral("Gate"); }))
        << d->m_ownChannels.at(0)->itemName().toStdString();
    EXPECT_EQ(d->m_ownChannels.at(1)->itemName(), second);
    s.loginTypeFn = nullptr;
}

// What a tree channel asks of its device: the "smart" status its reports gave (alarm code 16 in
// the edition that raises it) and the end of the record search remote playback opened for it.
TEST_F(DeviceObjectTest, TreeChannelsReadTheSmartStatusAndEndTheirRecordSearchesOnTheDevice)
{
    // The destructor also runs when a failed ASSERT leaves the test early, so the shared node
    // services and states do not reach the next test.
    struct Hooks
    {
        Hooks() { DeviceIteminfo::installNodeHooks(); }
        ~Hooks()
        {
            bvtest::resetNodeServices();
            NodeDeviceStates::install(nullptr);
        }
    } hooks;
    DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {}, 2);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->m_pParamWrap, nullptr);
    bvtest::NodeTestServices &nodes = bvtest::nodeServices();
    // Only ID 7 leads to the device, the same ID that the channel below carries.
    nodes.deviceByIdFn = [d](quint64 id) { return id == 7 ? d : nullptr; };
    nodes.editionFlagFn = [](int flag) { return flag == 2; };
    QList<QPair<int, quint64>> raised;
    nodes.distributeAlarmFn = [&raised](DeviceIteminfo *, int code, quint64 ch, int) { raised << qMakePair(code, ch); };
    bvChannelData c;
    c.m_deviceID = 7;
    c.m_chNo = 1;

    // The status as a JSON alarm report gives it, channel 1 "smart" 2, then 0.
    const auto report = [d](const char *json) {
        // The place in the array is the channel number: the empty object is channel 0, and the
        // "smart" value belongs to channel 1.
        QDevDataEvent e(DevEvent::JsonReport, "BvSDKAlarmStatus", json, int(qstrlen(json)), d);
        QCoreApplication::sendEvent(d, &e);
    };
    report(R"([{}, {"smart": 2}])");
    // The report by itself is only stored; this call makes the channel read it. Status 2 raises
    // code 16 for channel 1, and status 0 afterwards raises nothing, so one entry remains.
    c.synChnAndRecordStatus(0, 0);
    report(R"([{}, {"smart": 0}])");
    c.synChnAndRecordStatus(0, 0);
    EXPECT_EQ(raised, (QList<QPair<int, quint64>>{qMakePair(16, quint64(1))}));

    EventSink owner;
    _Record_Params_ rp;
    rp.owner = &owner;
    const QByteArray day = R"({"channel": 1, "begin time": "2024-5-1 0:0:0", "end time": "2024-5-1 23:59:59"})";
    // Holds a pointer into the byte array above, which therefore has to stay alive while the
    // search is started.
    rp.json = day.constData();
    void *search = d->conn()->searchRecordByDay(rp);
    ASSERT_NE(search, nullptr);
    c.setRecordDayID(search);
    // Must do two things: forget the channel's own handle and end the session on the device. The
    // two checks that follow look at them separately.
    c.stopRemoteRecordSearch(d, 0);
    EXPECT_EQ(c.m_recordDayID, nullptr);
    EXPECT_FALSE(static_cast<bvDev *>(d->conn())->isSessionExist(search)) << "the device still runs the search";
}
