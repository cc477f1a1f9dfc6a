// The live page's PTZ commands, the zoom and focus panel and the manual alarm outputs against
// the device simulator: a camera reached over its HTTP API, and a recorder of the private
// protocol (web mode 2) whose PTZ commands run on the parameter worker.
#include "LiveSimFixture.h"
#include "common/NodeTestServices.h"
#include "NumberedTexts.h"
#include "WebDeviceSim.h"

#include "common/TestSupport.h"
#include "devices/bvDevWrap.h"
#include "devices/httpObj.h"
#include "model/bvTreeKinds.h"
#include "preview/PTZControlWidget.h"
#include "preview/PreviewPtzCommands.h"
#include "preview/PtzFocusAnswers.h"
#include "sdkwrapper/devBase.h"
#include "preview/bvmanualAlarmWidget.h"
#include "preview/previewPTZ.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QJsonArray>
#include <QLabel>
#include <QScopeGuard>
#include <QMutex>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstring>


// PTZ commands of a page for one channel, with the rights and toasts recorded.
class PtzSimTest : public LiveSimFixture
{
protected:
    // The hooks capture this and read the members when they are called, so a test can change
    // target, right or fullShown midway and the next command sees it. It also lets the two panels
    // be created after the hooks that return them.
    void SetUp() override
    {
        LiveSimFixture::SetUp();
        commands = std::make_unique<PreviewPtzCommands>();
        PreviewPtzCommands::Hooks &h = commands->hooks();
        h.target = [this]() -> bvChannelData * { return target; };
        h.fullPanel = [this] { return panel.get(); };
        h.fullPanelShown = [this] { return fullShown; };
        h.zoomPanel = [this] { return lens.get(); };
        h.ptzRight = [this](bvChannelData *) { return right; };
        h.toast = [this](int id) { toasts.append(id); };
        h.toastText = [this](const QString &t) { textToasts.append(t); };
        h.log = [this](bvChannelData *) { ++logs; };
        panel = std::make_unique<PTZControlWidget>();
        lens = std::make_unique<previewPTZ>();
    }
    // The order follows who points at whom: the alarm widget was built on web's raw pointer and
    // goes first, commands goes before the panels its hooks return, and the device goes before the
    // simulator it talks to. The base fixture closes last.
    void endCase() override
    {
        manual.reset();
        commands.reset();
        lens.reset();
        panel.reset();
        web.reset();
        webSim.reset();
        LiveSimFixture::endCase();
    }
    // A camera of the HTTP API on its own simulator, logged in to its web session.
    void startWeb(const QStringList &extra = {})
    {
        webSim = std::make_unique<bvtest::DevSim>();
        // The id 9 is used again for target->m_deviceID below. The two must agree, because a
        // channel finds its device through the lookup that follows.
        web = bvtest::startWebDevice(*webSim, QStringList{"--channels", "2"} + extra, 9);
        ASSERT_TRUE(web);
        web->DevType = 4;  // an IP camera: the preset limit applies
        // The lookup answers for this one device and gives null for other ids, or once web has
        // been reset.
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
            return web && quint64(web->ID) == id ? web.get() : nullptr;
        };
        // The fixture's channels list owns the channel and target merely points into it, so target
        // must not be used after channels is cleared until startWeb sets it again.
        channels.push_back(std::make_unique<bvChannelData>());
        target = channels.back().get();
        target->m_deviceID = 9;
        target->m_chNo = 0;
        target->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
        // Replies of the HTTP client come back to commands by this connection. With commands as
        // the context object, the connection ends when commands is destroyed, so a late reply
        // cannot reach a deleted object.
        QObject::connect(web.get(), &DeviceIteminfo::sendHttpObjSigPreviewPTZ, commands.get(),
                         [this](int index, QJsonObject reply, int res) { commands->handleHttpReply(index, reply, res); });
    }
    // Passes as soon as at least n events were seen and gives false on a timeout. It does not
    // notice extra events, so a test that needs an exact number waits a little longer and compares
    // count() as well.
    bool waitEvents(const QString &name, int n, int ms = 10000)
    {
        return bvtest::waitUntil([&] { return webSim->count(name) >= n; }, ms);
    }
    // The "body" of the n-th EVENT line of that name (1-based).
    QJsonObject body(const QString &name, int n)
    {
        // The counter moves only on lines that match, because the || stops early on the others.
        // With n = 2 the first match makes seen 1 and is skipped, and the second makes it 2 and is
        // parsed. The space after the name keeps "manual-alarm-set" from matching a longer event
        // name.
        int seen = 0;
        for (const QString &l : webSim->lines()) {
            if (!l.contains(QStringLiteral("EVENT ") + name + QLatin1Char(' ')) || ++seen != n)
                continue;
            // Everything after "body=" is parsed as JSON, so the body has to be the last field of
            // the line.
            return QJsonDocument::fromJson(l.mid(l.indexOf(QStringLiteral("body=")) + 5).toUtf8()).object();
        }
        // With fewer than n matches the caller gets an empty object, whose values read as an empty
        // string or 0 and so fail the comparisons.
        return {};
    }

    NumberedTexts texts;
    std::unique_ptr<bvtest::DevSim> webSim;
    std::unique_ptr<DeviceIteminfo> web;
    std::unique_ptr<PreviewPtzCommands> commands;
    std::unique_ptr<PTZControlWidget> panel;
    std::unique_ptr<previewPTZ> lens;
    std::unique_ptr<bvmanualAlarmWidget> manual;
    // Not owned: either the channel made by startWeb or one of the fixture's channels from ch().
    bvChannelData *target = nullptr;
    // What the page says about the full panel. The lens tests set it to false so that the zoom
    // panel is the one in view.
    bool fullShown = true;
    bool right = true;
    // Toast ids in the order they were raised; toasts given as ready text go to textToasts
    // instead.
    QList<int> toasts;
    QStringList textToasts;
    // Counts calls of the log hook, which tells accepted and logged commands from those that leave
    // no entry.
    int logs = 0;
};

TEST_F(PtzSimTest, HttpDirectionStartAndStopReachTheCamera)
{
    startWeb();
    // An ASSERT inside startWeb leaves just that helper, so the test has to check for the failure
    // itself or it would go on with a null web or target.
    ASSERT_FALSE(HasFatalFailure());
    commands->ptzNormalRes(1, true, 40, QStringLiteral("Ptz_Cmd_Up"));
    // Waiting for the start before sending the stop fixes their order at the camera. Sent back to
    // back they could arrive swapped, and event 1 would not surely be the start.
    ASSERT_TRUE(waitEvents(QStringLiteral("ptz-http"), 1));
    commands->ptzNormalRes(1, false, 40, QStringLiteral("Ptz_Cmd_Up"));
    ASSERT_TRUE(waitEvents(QStringLiteral("ptz-http"), 2));
    const QJsonObject start = body(QStringLiteral("ptz-http"), 1);
    EXPECT_EQ(start.value("cmd").toString(), QStringLiteral("Ptz_Cmd_Up"));
    EXPECT_EQ(start.value("state").toString(), QStringLiteral("Start"));
    EXPECT_EQ(start.value("channel").toString(), web->getBoardChName(0));
    EXPECT_EQ(start.value("speed").toInt(), 40);
    EXPECT_EQ(body(QStringLiteral("ptz-http"), 2).value("state").toString(), QStringLiteral("Stop"));

    // While a PTZ query of the HTTP client is unanswered, a direction is dropped.
    web->http()->m_ptzReady = false;
    commands->ptzNormalRes(3, true, 40, QStringLiteral("Ptz_Cmd_Right"));
    // That something is not sent cannot be waited for, so the test leaves time for a stray request
    // and then checks that the count is still 2.
    QTest::qWait(500);
    EXPECT_EQ(webSim->count(QStringLiteral("ptz-http")), 2);
}

// Five entry points are tried: direction, preset, cruise, protocol and progress query. Each one
// raises toast 183 once, hence five equal ids, and neither a command nor a progress query reaches
// the camera.
TEST_F(PtzSimTest, NothingIsSentWithoutThePtzRight)
{
    startWeb();
    ASSERT_FALSE(HasFatalFailure());
    right = false;
    commands->ptzNormalRes(1, true, 40, QStringLiteral("Ptz_Cmd_Up"));
    commands->ptzPresetRes(0, 16, 5, 50);
    commands->ptzCruiseRes(5, true, 50);
    commands->ptzUtcProtocol(1, QStringLiteral("AHD"));
    commands->delWithPtzStat(QStringLiteral("other"));
    EXPECT_EQ(toasts, QList<int>({183, 183, 183, 183, 183}));
    QTest::qWait(500);
    EXPECT_EQ(webSim->count(QStringLiteral("ptz-http")), 0);
    EXPECT_EQ(webSim->count(QStringLiteral("ptz-progress")), 0);
}

TEST_F(PtzSimTest, PresetRowIsTheIndexAndACallCarriesTheStoredDwell)
{
    startWeb();
    ASSERT_FALSE(HasFatalFailure());
    // Operation 16 stores a preset and 18 calls it. Row 0 is stored with a dwell of 5 and then
    // called with 3; the call still has to carry 5, because the page's record wins over the
    // argument.
    commands->ptzPresetRes(0, 16, 5, 50);
    commands->ptzPresetRes(0, 18, 3, 50);
    ASSERT_TRUE(waitEvents(QStringLiteral("ptz-http"), 2));
    // The two requests travel on connections of their own, so the device may see either first.
    QJsonObject set = body(QStringLiteral("ptz-http"), 1);
    QJsonObject call = body(QStringLiteral("ptz-http"), 2);
    if (set.value("cmd").toString() == QStringLiteral("Ptz_Cmd_CallPreset"))
        std::swap(set, call);
    EXPECT_EQ(set.value("cmd").toString(), QStringLiteral("Ptz_Cmd_AddPreset"));
    // Over HTTP the preset index is the table row plus one, so row 0 travels as 1. The panel's own
    // m_presetRows below keeps the plain row, 0.
    EXPECT_EQ(set.value("preset_point_index").toInt(), 1);
    EXPECT_EQ(set.value("preset_point_time").toInt(), 5);
    EXPECT_EQ(call.value("cmd").toString(), QStringLiteral("Ptz_Cmd_CallPreset"));
    EXPECT_EQ(call.value("preset_point_time").toInt(), 5);
    EXPECT_EQ(panel->m_presetRows, std::vector<int>{0});
    EXPECT_EQ(logs, 1) << "only the call is logged";
}

// Rows 0 to 31 fill the limit that applies to DevType 4. After that a new row is turned away, and
// so are operations 17 and 18 on row 0 although that row is set: three text toasts, no further
// request, and the record stays at 32.
TEST_F(PtzSimTest, AnIpcStopsAt32Presets)
{
    startWeb();
    ASSERT_FALSE(HasFatalFailure());
    for (int row = 0; row < 32; ++row)
        commands->ptzPresetRes(row, 16, 5, 50);
    ASSERT_TRUE(waitEvents(QStringLiteral("ptz-http"), 32, 20000));
    commands->ptzPresetRes(40, 16, 5, 50);
    commands->ptzPresetRes(0, 17, 5, 50);
    commands->ptzPresetRes(0, 18, 5, 50);
    QTest::qWait(500);
    EXPECT_EQ(webSim->count(QStringLiteral("ptz-http")), 32);
    EXPECT_EQ(textToasts.size(), 3);
    EXPECT_EQ(commands->presetRecord(target).count, 32);
}

TEST_F(PtzSimTest, LensReleaseIsFollowedByProgressPollsUntilTheCameraSettles)
{
    startWeb({"--ptz-http-panel", "lens", "--ptz-settle", "2"});
    ASSERT_FALSE(HasFatalFailure());
    fullShown = false;
    lens->setHttpConnect(true);
    // The test stands in for the page here and joins the panel's signals to the commands: one
    // carries the lens movement, the other asks for the progress query.
    QObject::connect(lens.get(), &previewPTZ::NewptzNormalCtrl, commands.get(),
                     [this](int t, bool f, int s, const QString &c) { commands->ptzNormalRes(t, f, s, c); });
    QObject::connect(lens.get(), &previewPTZ::getPTZstat, commands.get(),
                     [this](const QString &k) { commands->delWithPtzStat(k); });
    lens->resize(300, 400);
    lens->show();
    commands->sendRangeRequest();
    // The range reply (no direction pad) sets the panel up and refreshes it.
    ASSERT_TRUE(waitEvents(QStringLiteral("ptz-get"), 1));
    // The slider reaching 40 shows that the range reply and the refresh after it have both been
    // applied. Releasing the slider earlier would race with that setup.
    ASSERT_TRUE(bvtest::waitUntil([&] { return lens->form().m_HSZoStep->value() == 40; }, 10000));
    EXPECT_EQ(lens->form().m_CBxZoStepNum->count(), 3);

    QSlider *zoom = lens->form().m_HSZoStep;
    // A release alone is enough to send the position; no press or drag comes before it. The point
    // at a quarter of the width is away from the slider's middle.
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, QPoint(zoom->width() / 4, zoom->height() / 2));
    EXPECT_FALSE(zoom->isEnabled()) << "controls wait for the camera";
    ASSERT_TRUE(waitEvents(QStringLiteral("ptz-http"), 1));
    EXPECT_EQ(body(QStringLiteral("ptz-http"), 1).value("cmd").toString(), QStringLiteral("Ptz_Zoom_Position"));
    // Two answers while it moves, then "isctl": three polls a second apart, then none.
    ASSERT_TRUE(waitEvents(QStringLiteral("ptz-progress"), 3, 8000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return zoom->isEnabled(); }, 3000));
    EXPECT_FALSE(lens->pollTimer()->isActive());
    // Longer than the one-second poll interval, so a fourth poll would show up in the count.
    QTest::qWait(1500);
    EXPECT_EQ(webSim->count(QStringLiteral("ptz-progress")), 3);
}

TEST_F(PtzSimTest, AFailedProgressQueryEndsThePolls)
{
    startWeb({"--ptz-progress-fail"});
    ASSERT_FALSE(HasFatalFailure());
    fullShown = false;
    lens->setHttpConnect(true);
    QObject::connect(lens.get(), &previewPTZ::getPTZstat, commands.get(),
                     [this](const QString &k) { commands->delWithPtzStat(k); });
    // Starts the polling directly, without a lens command before it, so the failing progress
    // answer is the one thing under test.
    lens->StartPost(QStringLiteral("other"));
    lens->SetButtonDiasbled(true, true);
    ASSERT_TRUE(waitEvents(QStringLiteral("ptz-progress"), 1, 5000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return !lens->pollTimer()->isActive(); }, 5000));
    EXPECT_TRUE(lens->form().m_HSZoStep->isEnabled());
    // More than one poll interval passes after the timer stopped; the count staying at 1 shows
    // that the failure ended the polling instead of leading to a retry.
    QTest::qWait(1500);
    EXPECT_EQ(webSim->count(QStringLiteral("ptz-progress")), 1);
}

TEST_F(PtzSimTest, ManualOutputsListedInOrderAndAFlipSendsTheWholeSet)
{
    startWeb();
    ASSERT_FALSE(HasFatalFailure());
    manual = std::make_unique<bvmanualAlarmWidget>(web.get());
    ASSERT_TRUE(bvtest::waitUntil([&] { return manual->listWidget()->count() == 4; }, 10000));
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        // The names are read from the row widgets, so this checks what the list displays and not
        // just the order of its items.
        auto *row = qobject_cast<bvManualItem *>(manual->listWidget()->itemWidget(manual->listWidget()->item(i)));
        QString name;
        bool state = false;
        row->getItemInfo(name, state);
        names << name;
    }
    // The outputs named Out come before those of channels, and within a group the order is that of
    // text: CH10 stands before CH2 because '1' sorts before '2'.
    EXPECT_EQ(names, QStringList({"Out1", "Out2", "CH10", "CH2"}));
    EXPECT_EQ(webSim->count(QStringLiteral("manual-alarm-set")), 0) << "building rows sends nothing";

    // A state the device pushes is followed without a write.
    const QJsonObject push = QJsonDocument::fromJson(
        R"({"data": {"alarm_list": [{"alarm_out_state": [{"Out2": true}, {"Unknown": true}]}]}})").object();
    // Out2 has a row and takes the pushed state. "Unknown" has none and must be passed over; it
    // must not turn up in the set that is sent later.
    manual->ManualAlarmRes(push);
    QString name;
    bool out2 = false;
    manual->items().value("Out2")->getItemInfo(name, out2);
    EXPECT_TRUE(out2);

    // Changing the switch through its row is what triggers the write, unlike the push above.
    manual->items().value("CH2")->setBtnStatus(true);
    ASSERT_TRUE(waitEvents(QStringLiteral("manual-alarm-set"), 1));
    // The write carries the state of all four outputs, from three sources: Out1 and CH10 as first
    // read from the device, Out2 as pushed, and CH2 as just flipped. Leaving out the push would
    // send Out2 with its old state.
    EXPECT_EQ(body(QStringLiteral("manual-alarm-set"), 1),
              QJsonDocument::fromJson(R"({"CH10": false, "CH2": true, "Out1": true, "Out2": true})").object());
    QTest::qWait(300);
    EXPECT_EQ(webSim->count(QStringLiteral("manual-alarm-set")), 1);
}

// The panel as the operator sees it: every row is 40 pixels high with its name and its whole
// switch in view (the rows took the empty item's height, a sliver that cut the switches and hid
// every name).
TEST_F(PtzSimTest, ManualOutputRowsShowTheirNamesAndWholeSwitches)
{
    startWeb();
    ASSERT_FALSE(HasFatalFailure());
    manual = std::make_unique<bvmanualAlarmWidget>(web.get());
    // The widget has to be shown and its events processed before measuring, since Qt lays out the
    // rows only then.
    manual->show();
    ASSERT_TRUE(bvtest::waitUntil([&] { return manual->listWidget()->count() == 4; }, 10000));
    QCoreApplication::processEvents();
    QListWidget *list = manual->listWidget();
    for (int i = 0; i < list->count(); ++i) {
        QWidget *row = list->itemWidget(list->item(i));
        ASSERT_TRUE(row);
        const QRect rect = list->visualItemRect(list->item(i));
        EXPECT_EQ(rect.height(), 40) << "row " << i;
        auto *label = row->findChild<QLabel *>(QStringLiteral("label"));
        auto *button = row->findChild<BvAlarmConfigBtn *>(QStringLiteral("frame"));
        ASSERT_TRUE(label && button);
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
        EXPECT_GE(button->height(), button->sizeHint().height()) << label->text().toStdString();
        // visualItemRect is in viewport coordinates, so the label's corner is mapped to the
        // viewport before the two rectangles are compared.
        EXPECT_TRUE(rect.contains(QRect(label->mapTo(list->viewport(), QPoint()), label->size())));
    }
}

// A set the device refuses, and one to a device that has gone, say that the switch failed.
TEST_F(PtzSimTest, ManualOutputSetRefusedOrDeviceGoneSaysSo)
{
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "device gone" : "device refuses");
        QList<int> shown;
        bvmanualAlarmWidget::toastSink() = [&shown](int id) { shown << id; };
        // The sink is shared by the whole class and the lambda refers to the local list. The guard
        // is declared after shown and so runs before shown is destroyed, also when an ASSERT
        // leaves the loop early.
        const auto reset = qScopeGuard([] { bvmanualAlarmWidget::toastSink() = nullptr; });
        startWeb(gone ? QStringList() : QStringList{"--manual-refuse"});
        ASSERT_FALSE(HasFatalFailure());
        manual = std::make_unique<bvmanualAlarmWidget>(web.get());
        ASSERT_TRUE(bvtest::waitUntil([&] { return manual->listWidget()->count() == 4; }, 10000));
        // The simulator goes away only after the four rows are there. The read has then succeeded,
        // and what fails is the write alone.
        if (gone)
            webSim.reset();
        manual->items().value("CH2")->setBtnStatus(true);
        // Toast 2034 reports the failed set and 2033 a failed read. The long limit leaves room for
        // a request to a device that no longer answers.
        ASSERT_TRUE(bvtest::waitUntil([&] { return shown.contains(2034); }, 30000));
        // When the device is gone webSim is null, so its events can be counted only in the
        // refusing case.
        if (!gone) {
            EXPECT_EQ(webSim->count(QStringLiteral("manual-alarm-refused")), 1);
        }
        EXPECT_FALSE(shown.contains(2033)) << "the read succeeded";
        // The next round calls startWeb again, so the widget is dropped before the device it was
        // built on, and the old channel goes too.
        manual.reset();
        web.reset();
        webSim.reset();
        channels.clear();
    }
}

// A recorder of the private protocol: its PTZ commands go through the device object.
TEST_F(PtzSimTest, DeviceObjectCommandsRunOnTheParameterWorker)
{
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    // Web mode 2 makes the commands go through the device object instead of the HTTP client.
    dev->m_IsHttps = 2;
    target = ch(0);
    // The count is taken after login and the test waits for two more, so earlier PTZ events do not
    // matter.
    const int before = simPtr->count(QStringLiteral("ptz"));
    commands->ptzNormalRes(1, true, 50, QStringLiteral("Ptz_Cmd_Up"));
    commands->ptzNormalRes(1, false, 50, QStringLiteral("Ptz_Cmd_Up"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return simPtr->count(QStringLiteral("ptz")) >= before + 2; }, 10000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return logs == 1; }, 5000)) << "only the accepted start is logged";
    // The stop is answered after the start. The pause gives a wrong log entry for it time to
    // appear before the count is checked again.
    QTest::qWait(300);
    EXPECT_EQ(logs, 1);
}

// A recorder as it logs in over the private protocol alone (no HTTP session): "up" and
// "refresh" reach it through the device object; a refusal and a device that went say so.
TEST_F(PtzSimTest, PrivateProtocolDeviceGetsItsPtzThroughTheDeviceObject)
{
    ASSERT_TRUE(newSim().start({"--channels", "2", "--control"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    // Unlike the test before, m_IsHttps is left as login set it, so this checks that such a device
    // is routed through the device object by itself.
    ASSERT_TRUE(PreviewPtzCommands::viaDeviceObject(dev.get())) << dev->m_IsHttps;
    target = ch(1);
    const auto requests = [&] { return simPtr->count(QStringLiteral("ptz")); };
    commands->ptzNormalRes(1, true, 50, QStringLiteral("Ptz_Cmd_Up"));
    commands->ptzNormalRes(1, false, 50, QStringLiteral("Ptz_Cmd_Up"));
    commands->ptzNormalRes(20, true, 50, QStringLiteral("Ptz_Btn_Refresh"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return requests() >= 3; }, 10000)) << requests();
    // Three requests but two log entries: the press of "up" and the refresh count, the release
    // does not.
    ASSERT_TRUE(bvtest::waitUntil([&] { return logs == 2; }, 5000)) << "the accepted starts are logged";
    EXPECT_TRUE(toasts.isEmpty());

    const struct
    {
        const char *reply;
        int text;
    } refusals[] = {{"reply 50 main=101", PreviewPtzCommands::kNoRightText},
                    {"reply 7 main=101", PreviewPtzCommands::kFailedText}};
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.reply);
        toasts.clear();
        // Tells the simulator how to answer the next command. Reply 50 must become the text for a
        // missing right and reply 7 the general failure text.
        ASSERT_TRUE(simPtr->control(QString::fromLatin1(r.reply)));
        commands->ptzNormalRes(3, true, 50, QStringLiteral("Ptz_Cmd_Right"));
        ASSERT_TRUE(bvtest::waitUntil([&] { return !toasts.isEmpty(); }, 10000));
        EXPECT_EQ(toasts, QList<int>{r.text});
    }

    toasts.clear();
    const int sent = requests();
    dev->m_nConnectFlag = 1;  // the device went
    commands->ptzNormalRes(1, true, 50, QStringLiteral("Ptz_Cmd_Up"));
    commands->ptzNormalRes(1, false, 50, QStringLiteral("Ptz_Cmd_Up"));
    // Checked without waiting, so the toast has to be raised inside the call itself. Press and
    // release are both dropped, but only the press says so.
    EXPECT_EQ(toasts, QList<int>{PreviewPtzCommands::kNotConnectedText}) << "once, for the press";
    QTest::qWait(300);
    EXPECT_EQ(requests(), sent);
    dev->m_nConnectFlag = 0;
}

// A preset set that the recorder refuses, or that cannot go because the device went, is not
// left marked as set in the panel nor kept in the page's record; an accepted one stays.
TEST_F(PtzSimTest, APresetSetThatDidNotTakeIsNotShownAsSet)
{
    ASSERT_TRUE(newSim().start({"--channels", "2", "--control"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PreviewPtzCommands::viaDeviceObject(dev.get())) << dev->m_IsHttps;
    target = ch(0);
    QTableWidget *table = panel->getPresetTable();
    // Column 2 of a preset row has text only while the preset counts as set.
    const auto shownSet = [&](int row) { return !table->item(row, 2)->text().isEmpty(); };
    const auto sets = [&] { return simPtr->count(QStringLiteral("ptz"), QStringLiteral("cmd=91 ")); };

    commands->ptzPresetRes(1, 16, 3, 50);
    ASSERT_TRUE(bvtest::waitUntil([&] { return sets() >= 1; }, 10000));
    // The request has arrived, but a refusal would come back later. The pause lets it show itself
    // before the absence of toasts is checked.
    QTest::qWait(300);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(shownSet(1));
    // The record is keyed by row plus one: row 1 is kept as 2, and row 4 below would be kept as 5.
    EXPECT_TRUE(commands->presetRecord(target).times.contains(2));

    const struct
    {
        const char *reply;
        int text;
    } refusals[] = {{"reply 7 main=101", PreviewPtzCommands::kFailedText},
                    {"reply 50 main=101", PreviewPtzCommands::kNoRightText}};
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.reply);
        toasts.clear();
        ASSERT_TRUE(simPtr->control(QString::fromLatin1(r.reply)));
        commands->ptzPresetRes(4, 16, 3, 50);
        ASSERT_TRUE(bvtest::waitUntil([&] { return !toasts.isEmpty(); }, 10000));
        EXPECT_EQ(toasts, QList<int>{r.text});
        EXPECT_FALSE(shownSet(4));
        EXPECT_FALSE(commands->presetRecord(target).times.contains(5));
        // The refused preset has to leave the ordered list as well as the dwell times, or a later
        // cruise would still visit it.
        EXPECT_EQ(commands->presetRecord(target).list, QList<int>{2});
    }
    EXPECT_TRUE(shownSet(1)) << "the accepted preset stays";

    toasts.clear();
    dev->m_nConnectFlag = 1;  // the device went
    commands->ptzPresetRes(6, 16, 3, 50);
    // The refusal is immediate here, without a trip to the worker, so toast, table and record can
    // be checked straight after the call.
    EXPECT_EQ(toasts, QList<int>{PreviewPtzCommands::kNotConnectedText});
    EXPECT_FALSE(shownSet(6));
    EXPECT_EQ(commands->presetRecord(target).count, 1);
    dev->m_nConnectFlag = 0;
}

// What the device-object path hands the SDK: the worker's PTZ call is watched, the rest real.
TEST_F(PtzSimTest, CruiseOfAnIpcCarriesThePresetsInTheOrderSet)
{
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    dev->m_IsHttps = 2;
    dev->DevType = 4;
    target = ch(0);
    QMutex mutex;
    QList<QJsonObject> seen;
    bvDevWrap::Calls calls;
    // Runs on the parameter worker while the test thread polls seen, hence the mutex. The lock
    // ends before the real SDK call, so the polling is not held up while the device answers.
    calls.ptz = [&](int vendor, void *device, const char *json) {
        {
            QMutexLocker lock(&mutex);
            seen.append(QJsonDocument::fromJson(json).object());
        }
        return bvDevWrap::sdkCalls().ptz(vendor, device, json);
    };
    bvDevWrap::getDevWrap()->setCalls(calls);
    commands->ptzPresetRes(2, 16, 7, 50);
    commands->ptzPresetRes(0, 16, 9, 50);
    commands->ptzPresetRes(2, 18, 1, 50);
    commands->ptzCruiseRes(7, true, 60);
    const bool all = bvtest::waitUntil([&] { QMutexLocker lock(&mutex); return seen.size() == 4; }, 10000);
    // The watcher refers to locals of this test, so the real calls are put back before the ASSERT
    // below can leave the function.
    bvDevWrap::getDevWrap()->setCalls(bvDevWrap::sdkCalls());
    ASSERT_TRUE(all);
    // The device object takes the plain row as index: row 2 goes out as 2, where the HTTP path
    // would send 3.
    EXPECT_EQ(seen[0].value("index").toInt(), 2);
    EXPECT_EQ(seen[0].value("operation").toString(), QStringLiteral("set"));
    EXPECT_EQ(seen[2].value("operation").toString(), QStringLiteral("call"));
    EXPECT_EQ(seen[2].value("time").toInt(), 0) << "a call over the device object carries no dwell";
    EXPECT_EQ(seen[3].value("ptz type").toString(), QStringLiteral("ptzcruise"));
    // Rows 2 and 0 were set in that order, and the cruise numbers them from one: {3, 1}, not
    // sorted. The call of row 2 in between adds no further stop, so PpCount is 2.
    EXPECT_EQ(seen[3].value("Ppsarray").toArray(), QJsonArray({3, 1}));
    EXPECT_EQ(seen[3].value("PpCount").toInt(), 2);
    EXPECT_EQ(seen[3].value("line speed").toInt(), 60);
    EXPECT_FALSE(panel->form().m_patrol_play->isEnabled()) << "the panel shows the cruise running";
}

namespace ptz_sim_test {

// What the asynchronous JSON callbacks got, copied on the SDK thread.
struct FocusAnswers
{
    // Guards texts, which the SDK thread appends to while the test thread reads it through at().
    QMutex mutex;
    QList<QByteArray> texts;
    static void onAnswer(const char *text, int length, void *user)
    {
        auto *self = static_cast<FocusAnswers *>(user);
        QMutexLocker lock(&self->mutex);
        // Copies by the given length, because the buffer belongs to the SDK and is not relied on
        // after the callback or for a closing zero.
        self->texts.append(QByteArray(text, length));
    }
    QByteArray at(int i)
    {
        QMutexLocker lock(&mutex);
        // An answer that has not come yet reads as empty, which is what lets waitUntil poll for it
        // by index.
        return i < texts.size() ? texts.at(i) : QByteArray();
    }
};

}  // namespace ptz_sim_test

TEST_F(PtzSimTest, FocusSettingsAreAskedAndSetOverTheDevicesJsonMessages)
{
    ASSERT_TRUE(newSim().start({"--channels", "2", "--afocus-modes", "1,2,0"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    ptz_sim_test::FocusAnswers answers;
    const QByteArray query = R"({"msgType":"getAfocusInfo"})";
    async_query_json_param q;
    // Clears the fields that are not set below, so that the SDK does not read leftover stack
    // values.
    std::memset(&q, 0, sizeof q);
    // The parameter only points into query, and q.user at answers; both locals stay alive until
    // the requests are stopped at the end.
    q.json = query.constData();
    q.length = uint32_t(query.size());
    q.callback = &ptz_sim_test::FocusAnswers::onAnswer;
    q.user = &answers;
    const unsigned queryId = dev->conn()->startAsyncQueryJson(&q);
    ASSERT_NE(queryId, 0u);
    ASSERT_TRUE(bvtest::waitUntil([&] { return !answers.at(0).isEmpty(); }, 10000));
    const QJsonObject data = PtzFocusAnswers::data(answers.at(0), "getAfocusInfo");
    const QJsonObject entry = PtzFocusAnswers::entryFor(data, 1);
    EXPECT_EQ(entry.value("AFMode").toInt(), 1);
    EXPECT_EQ(entry.value("PowerMode").toInt(), 2);

    const QByteArray set = R"({"msgType":"setAfocusInfo","data":{"Channel":1,"AFMode":2,"PowerMode":1,"TDNAFSwitch":1}})";
    async_set_json_param s;
    std::memset(&s, 0, sizeof s);
    s.json = set.constData();
    s.length = uint32_t(set.size());
    s.callback = &ptz_sim_test::FocusAnswers::onAnswer;
    s.user = &answers;
    const unsigned setId = dev->conn()->startAsyncSetJson(&s);
    ASSERT_NE(setId, 0u);
    ASSERT_TRUE(simPtr->waitFor(QStringLiteral("afocus-set"), 1, 10000, QStringLiteral("ok=1")));
    // The set is started only after the query was answered, so its answer is the second one, at
    // index 1.
    ASSERT_TRUE(bvtest::waitUntil([&] { return !answers.at(1).isEmpty(); }, 10000));
    EXPECT_EQ(PtzFocusAnswers::data(answers.at(1), "setAfocusInfo").value("result").toString(), QStringLiteral("success"));
    // Both requests hold the address of answers, a local, so they are stopped before it goes out
    // of scope.
    dev->conn()->stopAsyncJson(queryId);
    dev->conn()->stopAsyncJson(setId);
}
