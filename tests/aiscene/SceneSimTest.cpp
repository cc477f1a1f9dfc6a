// Page 20 against the simulator's counting scenario, over real sockets: the device list and
// binding, the refresh and the waiting dialog's limit, counts read, pushed and cleared, the
// advertising pictures and the set-up round trip.
#include "DeviceObjectFixture.h"
#include "common/NodeTestServices.h"
#include "SceneTestSupport.h"

#include "BvPlay/BvPlay.h"
#include "aiscene/bvAISceneScreen.h"
#include "aiscene/bvDisplayNumbar.h"
#include "aiscene/bvSceneImageStore.h"
#include "aiscene/bvSceneImageWidget.h"
#include "aiscene/bvScenePreview.h"
#include "videowindow/PreviewVideo.h"
#include "aiscenepage/bvAIScene.h"
#include "aiscenepage/bvSceneAdvertising.h"
#include "aiscenepage/bvEditSceneGroupEmapWidget.h"
#include "aiscenepage/bvSceneGroupChannel.h"
#include "aiscenepage/bvSceneGroupEmap.h"
#include "aiscene/bvSceneSingleEmap.h"
#include "widgets/buttons/SSToolButton.h"
#include "faceui/BvFaceDevBtn.h"
#include "aiscene/bvScenePopupWidget.h"
#include "aiscenepage/bvSceneAlarmWidget.h"
#include "aiscenepage/bvSceneSetup.h"
#include "aiscenepage/bvSceneSetupDelegates.h"
#include "aiscenepage/bvSceneSetupModels.h"
#include "aisetup/bvSceneCCountWidget.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "base/XmlLanguage.h"
#include "devices/httpObj.h"
#include "face/FaceOperateObj.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace ai_scene_sim_test {

using device_object_test::DeviceObjectTest;
using scene_test::lastToast;

class SceneSimTest : public DeviceObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        DeviceObjectTest::SetUpTestSuite();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        registry = std::make_unique<BvEquipmentModel>();
        feed = std::make_unique<FaceOperateObj>(cache.path());
        FaceOperateObj::setShared(feed.get());
        FaceOperateObj::installDeviceHooks();
    }
    void TearDown() override
    {
        host.reset();
        qDeleteAll(channels);
        bvtest::resetNodeServices();
        registry.reset();
        DeviceObjectTest::TearDown();
        FaceOperateObj::setShared(nullptr);
        feed.reset();
    }
    // A recorder offering the scenario, logged in with a web session on its HTTP API.
    DeviceIteminfo *sceneDevice(QStringList args = {})
    {
        // Four analog channels: the set-up rows are keyed "CH1" to "CH4" as the scenario names them.
        if (!sim.start(args << "--http-api" << "on" << "--http-port" << "0" << "--channels" << "4" << "--analog" << "4"
                            << "--control" << "--scene"))
            return nullptr;
        DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"), 4);
        d->ID = 7;
        registry->addDeviceInfo(d, false);
        devices.removeAll(d);  // the registry owns it
        d->login(false, true);
        if (!webSession(d, sim))
            return nullptr;
        // What the device information of an HTTP-API login announces.
        d->m_bSupportCcScenario = true;
        // The report stream that carries the pushed counts.
        return waitFor([&] { return sim.count("face-alarm-open") >= 1; }) ? d : nullptr;
    }
    void openHost()
    {
        host = std::make_unique<bvAIScene>(nullptr, registry.get());
        // The device's four channels as the tree holds them.
        if (channels.isEmpty())
            for (int i = 0; i < 4; ++i) {
                auto *c = new bvChannelData;
                c->m_chNo = quint64(i);
                c->m_deviceID = 7;
                channels << c;
            }
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) { return registry ? registry->getDevItemByID(id) : nullptr; };
        host->livePage()->setChannelSource([this](quint64 id) { return id == 7 ? channels : QList<bvChannelData *>(); });
        host->resize(1400, 900);
        host->show();
    }
    // Clicks the device's row and waits until the first real-time reply and the set-up were shown.
    void bind(int row = 0)
    {
        QListWidgetItem *item = host->deviceList()->item(row);
        ASSERT_NE(item, nullptr);
        host->OnSingleClicked(item);
        ASSERT_TRUE(waitFor([&] { return cellOf(0) && cellOf(3); }))
            << tree.byDevice.value(7).size() << sim.lines().join('\n').toStdString();
        ASSERT_TRUE(waitFor([&] { return host->setupPage()->applyButton()->isEnabled(); }));
    }
    bvScenePreview *cellOf(int channel) const
    {
        for (bvScenePreview *c : host->livePage()->channelScreen()->cells())
            if (c->getCurChannel() && int(c->getCurChannel()->m_chNo) == channel)
                return c;
        return nullptr;
    }
    QString panel(const char *name) const { return host->livePage()->panelLabel(name)->text(); }
    // Binds a device whose channels report `abilities`; every cell's stream is of `streamType`.
    void expectCellStreams(const char *abilities, int streamType)
    {
        ASSERT_NE(sceneDevice({"--channel-abilities", abilities}), nullptr);
        openHost();
        bind();
        ASSERT_TRUE(waitFor([&] { return sim.count("open-stream") >= 4; }));
        for (const QString &line : sim.lines().filter("EVENT open-stream"))
            EXPECT_TRUE(line.contains(QStringLiteral(" type=%1 ").arg(streamType))) << line.toStdString();
    }
    static QByteArray png(int side)
    {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        image.save(&b, "PNG");
        return out.toBase64();
    }

    bvtest::DevSim sim;
    QTemporaryDir cache;
    std::unique_ptr<FaceOperateObj> feed;
    std::unique_ptr<BvEquipmentModel> registry;
    std::unique_ptr<bvAIScene> host;
    QList<bvChannelData *> channels;
};

TEST_F(SceneSimTest, OnlyScenarioDevicesWithAnHttpApiAreListedAndAnOfflineOneBindsNothing)
{
    ASSERT_NE(sceneDevice(), nullptr);
    auto *noApi = new DeviceIteminfo(true, nullptr);
    noApi->ID = 9;
    noApi->Name = QStringLiteral("no api");
    noApi->m_bSupportCcScenario = true;
    noApi->m_IsHttps = 2;
    registry->addDeviceInfo(noApi, false);
    auto *offline = new DeviceIteminfo(true, nullptr);
    offline->ID = 11;
    offline->Name = QStringLiteral("offline");
    offline->m_bSupportCcScenario = true;
    offline->m_IsHttps = 0;
    registry->addDeviceInfo(offline, false);
    auto *plain = new DeviceIteminfo(true, nullptr);
    plain->ID = 12;
    plain->Name = QStringLiteral("plain");
    plain->m_IsHttps = 0;
    registry->addDeviceInfo(plain, false);
    openHost();
    ASSERT_EQ(host->deviceList()->count(), 2);
    EXPECT_EQ(host->deviceList()->item(0)->text(), "front");
    EXPECT_EQ(host->deviceList()->item(1)->text(), "offline");

    // Set-up refresh before any binding says the device is not connected.
    host->setupPage()->getParamConfig();
    EXPECT_EQ(lastToast(), LoadStringFromID(1310));

    const int before = sim.count("scene-realtime");
    host->OnSingleClicked(host->deviceList()->item(1));
    EXPECT_EQ(lastToast(), LoadStringFromID(1310));
    EXPECT_FALSE(host->refreshTimer()->isActive());
    QTest::qWait(200);
    EXPECT_EQ(sim.count("scene-realtime"), before);
}

TEST_F(SceneSimTest, BindingShowsFourLiveCellsCountsAndTheHourlyTableAndRefreshesOnTheTimer)
{
    ASSERT_NE(sceneDevice(), nullptr);
    ASSERT_TRUE(sim.control("scene-count ch=2 in=3 out=1"));
    openHost();
    bind();
    EXPECT_TRUE(host->refreshTimer()->isActive());
    EXPECT_EQ(host->refreshTimer()->interval(), bvAIScene::kRefreshMs);
    ASSERT_NE(cellOf(2), nullptr);
    EXPECT_EQ(cellOf(2)->numberBar()->getNumber().enterCnt, 3);
    EXPECT_EQ(cellOf(2)->numberBar()->getNumber().stayCnt, 2);
    EXPECT_TRUE(cellOf(2)->numberBar()->isVisible());
    EXPECT_EQ(host->livePage()->groupList()->count(), 2);
    // The day statistics follow the real-time reply.
    ASSERT_TRUE(waitFor([&] { return sim.count("scene-statistics") >= 1; }));
    EXPECT_TRUE(sim.lines().filter("scene-statistics").last().contains("channels=0,1,2,3"));
    ASSERT_TRUE(waitFor([&] { return host->livePage()->hourlyModel()->rowCount() == 12; }));

    // A logout (naming any channel) stops the cells: the placeholder and the add control show
    // until the screen makes the cell active again.
    ASSERT_TRUE(cellOf(1)->video()->hasSession());
    EXPECT_TRUE(cellOf(1)->addControl()->isHidden());
    emit registry->getDevItemByID(7)->DevLogout(7, 3);
    EXPECT_FALSE(cellOf(1)->video()->hasSession());
    EXPECT_FALSE(cellOf(1)->addControl()->isHidden());
    cellOf(1)->setShowdisplaybar(true);
    EXPECT_TRUE(cellOf(1)->video()->hasSession());
    EXPECT_TRUE(cellOf(1)->addControl()->isHidden());

    // The clock of the refresh: a short interval stands in for 30 s.
    const int reads = sim.count("scene-realtime");
    host->refreshTimer()->setInterval(50);
    ASSERT_TRUE(waitFor([&] { return sim.count("scene-realtime") >= reads + 2; }));

    // A device being deleted is let go before its channels go: no cell keeps one.
    emit registry->delDevForVMSOpReq(7);
    EXPECT_EQ(host->curDevice(), nullptr);
    EXPECT_FALSE(host->refreshTimer()->isActive());
    EXPECT_TRUE(host->livePage()->channelScreen()->cells().isEmpty());
    EXPECT_EQ(host->deviceList()->count(), 0);
}

// A cell plays its channel's main stream where the channel's abilities (the channel status
// report's word: bit 0 main, bit 1 sub) give it no sub stream.
// The day statistics that follow each real-time reply name the channels and groups as that
// reply listed them (its order, any repeat); a "data" that is there but no object still asks,
// with empty lists.
TEST_F(SceneSimTest, TheDayStatisticsAskForWhatTheRealTimeReplyListed)
{
    ASSERT_NE(sceneDevice(), nullptr);
    openHost();
    bind();
    const struct {
        const char *form;
        const char *asked;
    } cases[] = {
        {"groups=1,0,1", "channels=0,1,2,3 groups=1,0,1 "},
        {"data=\"busy\"", "channels=- groups=- "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        ASSERT_TRUE(sim.control(QStringLiteral("scene-realtime-form %1").arg(QLatin1String(c.form))));
        // The clock of the refresh: a short interval stands in for 30 s.
        host->refreshTimer()->setInterval(50);
        EXPECT_TRUE(waitFor([&] {
            for (const QString &line : sim.lines().filter("scene-statistics"))
                if (line.contains(QLatin1String(c.asked)))
                    return true;
            return false;
        })) << sim.lines().filter("scene-statistics").join('\n').toStdString();
        host->refreshTimer()->setInterval(bvAIScene::kRefreshMs);
    }
}

TEST_F(SceneSimTest, ACellOfAChannelWithoutASubStreamPlaysTheMainStream) { expectCellStreams("0x1", 0); }

// A cell asks only for channels the device has: the last of its four channels streams, a fifth
// (a stale tree row) opens nothing and keeps the placeholder with its add control.
TEST_F(SceneSimTest, ACellStreamsOnlyAChannelNumberBelowTheDevicesChannelCount)
{
    ASSERT_NE(sceneDevice(), nullptr);
    bvtest::nodeServices().deviceByIdFn = [this](quint64 id) { return registry ? registry->getDevItemByID(id) : nullptr; };
    const struct
    {
        quint64 chNo;
        bool streams;
    } cases[] = {{3, true}, {4, false}, {1000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chNo);
        bvChannelData channel;
        channel.m_chNo = c.chNo;
        channel.m_deviceID = 7;
        const int opened = sim.count("open-stream");
        {
            bvScenePreview cell;
            cell.resize(400, 300);
            cell.show();
            cell.setCurChannel(&channel);
            EXPECT_EQ(cell.video()->hasSession(), c.streams);
            EXPECT_EQ(cell.addControl()->isHidden(), c.streams);
            if (c.streams) {
                EXPECT_TRUE(waitFor([&] { return sim.count("open-stream") == opened + 1; }));
            }
        }
        if (!c.streams) {
            QTest::qWait(100);
            EXPECT_EQ(sim.count("open-stream"), opened) << "no stream is asked for";
        }
    }
}

TEST_F(SceneSimTest, PushedCountsUpdateBarsAndPanelAndClearingNeedsAChoice)
{
    ASSERT_NE(sceneDevice(), nullptr);
    openHost();
    bind();
    ASSERT_TRUE(sim.control("scene-count ch=1 in=5 out=2"));
    ASSERT_TRUE(waitFor([&] { return cellOf(1) && cellOf(1)->numberBar()->getNumber().enterCnt == 5; }));
    EXPECT_EQ(panel("m_pIntEnter"), "5");
    EXPECT_EQ(panel("m_pIntStay"), "3");
    EXPECT_EQ(host->livePage()->groupInfo().value(0).value("EnterCnt").toInt(), 5) << "the push reached group 1";

    // Another device's report is not this page's.
    emit feed->QueryFaceScene(QJsonObject{{"CCScenarioRTInfo", QJsonArray{QJsonObject{{"Channels",
        QJsonArray{QJsonObject{{"ChnId", 1}, {"EnterCnt", 77}}}}}}}}, 99);
    EXPECT_EQ(panel("m_pIntEnter"), "5");

    // A broken report changes nothing.
    ASSERT_TRUE(sim.control("scene-push-raw {\"CCScenarioRTInfo\":[{\"Channels\":[{\"ChnId\":1,\"EnterCnt\""));
    QTest::qWait(200);
    EXPECT_EQ(panel("m_pIntEnter"), "5");

    // Clear one with no cell chosen asks for a channel and sends nothing.
    host->livePage()->channelScreen()->setSelectedVideo(nullptr);
    host->livePage()->onClearOneClicked();
    EXPECT_EQ(lastToast(), LoadStringFromID(626));
    QTest::qWait(100);
    EXPECT_EQ(sim.count("scene-clear"), 0);

    host->livePage()->channelScreen()->setSelectedVideo(cellOf(1));
    host->livePage()->onClearOneClicked();
    ASSERT_TRUE(waitFor([&] { return sim.count("scene-clear", "type=Channel id=1") >= 1; }));
    ASSERT_TRUE(waitFor([&] { return panel("m_pIntEnter") == "0"; }));

    // The group view clears the group of the list's current entry.
    ASSERT_TRUE(sim.control("scene-count ch=3 in=4 out=0"));
    emit host->pageButton(1)->btnClicked();
    host->livePage()->groupList()->setCurrentIndex(1);
    host->livePage()->onClearOneClicked();
    ASSERT_TRUE(waitFor([&] { return sim.count("scene-clear", "type=Group id=1") >= 1; }));
    host->livePage()->onClearAllClicked();
    ASSERT_TRUE(waitFor([&] { return sim.count("scene-clear", "type=All_Groups") >= 1; }));
}

TEST_F(SceneSimTest, AdvertisingPicturesAreFetchedAddedWithinTheLimitAndDeleted)
{
    ASSERT_NE(sceneDevice({"--scene-images", "15"}), nullptr);
    openHost();
    bind();
    bvSceneImageStore *store = host->imageStore();
    // The silent fetch after the set-up read brings every picture, one after another.
    ASSERT_TRUE(waitFor([&] { return store->images().size() == 15 && store->pending().isEmpty(); }));
    EXPECT_EQ(lastToast(), LoadStringFromID(1793));
    EXPECT_FALSE(host->isWaiting());

    bvSceneImageWidget manager;
    store->addImage("new.png", QString::fromLatin1(png(32)), &manager);
    EXPECT_FALSE(host->isWaiting()) << "the reply ended the waiting dialog";
    EXPECT_EQ(lastToast(), LoadStringFromID(1282));
    EXPECT_EQ(manager.images().size(), 16);
    store->addImage("more.png", QString::fromLatin1(png(32)), &manager);
    EXPECT_EQ(lastToast(), LoadStringFromID(1283)) << "the device holds 16 at most";
    EXPECT_EQ(store->images().size(), 16);

    store->deleteImages({"ad01.jpg", "gone.png"}, &manager);
    EXPECT_EQ(lastToast(), "ad01.jpg:Delete success!\ngone.png:File not exist!");
    EXPECT_FALSE(store->images().contains("ad01.jpg"));
    EXPECT_EQ(manager.images().size(), 15);

    // The live page's display takes the store's pictures when advertising starts.
    host->setupPage()->advertisingSwitch()->setChecked(true);
    ASSERT_TRUE(host->livePage()->isAdvertising());
    host->livePage()->onClickedAdvertising();
    EXPECT_TRUE(host->livePage()->isFullScreen());
    EXPECT_EQ(host->livePage()->advertising()->currentName(), "ad02.png");
    host->livePage()->onClickedAdvertising();
    EXPECT_FALSE(host->livePage()->isFullScreen());
}

TEST_F(SceneSimTest, APictureNearTheTwoMebibyteLimitReachesTheDevice)
{
    ASSERT_NE(sceneDevice(), nullptr);
    openHost();
    bind();
    bvSceneImageStore *store = host->imageStore();
    // The silent fetch ends with a toast of its own before the add's toast is awaited.
    ASSERT_TRUE(waitFor([&] { return lastToast() == LoadStringFromID(1793); })) << lastToast().toStdString();
    ASSERT_TRUE(waitFor([&] { return store->pending().isEmpty() && !host->isWaiting(); }));
    // A BMP of 816 x 816 pixels is just under 2 MiB: its request body is about 2.7 MB of Base64.
    QImage image(816, 816, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QByteArray file;
    QBuffer b(&file);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&b, "BMP"));
    ASSERT_LE(file.size(), 2 * 1024 * 1024);
    ASSERT_GT(file.size(), 1900 * 1024);
    bvSceneImageWidget manager;
    store->addImage("large.bmp", QString::fromLatin1(file.toBase64()), &manager);
    ASSERT_TRUE(waitFor([&] { return sim.count("scene-image", "image=large.bmp") >= 1; }));
    EXPECT_EQ(sim.count("scene-image", "op=add image=large.bmp result=ok"), 1);
    EXPECT_TRUE(waitFor([&] { return lastToast() == LoadStringFromID(1282); })) << lastToast().toStdString();
    EXPECT_TRUE(manager.images().contains("large.bmp"));
}

TEST_F(SceneSimTest, SetupSavesWhatItReadAndTheWaitEndsAtItsLimit)
{
    ASSERT_NE(sceneDevice(), nullptr);
    openHost();
    bind();
    // The picture list that the binding fetches ends with a toast of its own: it must be in
    // before the save's toast is awaited.
    ASSERT_TRUE(waitFor([&] { return lastToast() == LoadStringFromID(1793); })) << lastToast().toStdString();
    bvSceneSetup *setup = host->setupPage();
    EXPECT_EQ(setup->channelModel()->rowCount(), 4);
    EXPECT_EQ(setup->groupModel()->rowCount(), 2);
    EXPECT_EQ(setup->dwellTime()->value(), 5);
    setup->dwellTime()->setValue(9);
    // The capacity's spin box, committed as the view commits it.
    auto *capacity = qobject_cast<QSpinBox *>(setup->channelTable()->indexWidget(setup->channelModel()->index(0, 2)));
    ASSERT_NE(capacity, nullptr);
    capacity->setValue(33);
    setup->channelTable()->itemDelegate()->setModelData(capacity, setup->channelModel(), setup->channelModel()->index(0, 2));
    // The channel's alarm linkage: a buzzer of 40 s and the device's first output.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        auto *alarm = dialog ? qobject_cast<bvSceneAlarmWidget *>(dialog->getMainWidget()) : nullptr;
        if (!alarm)
            return;
        alarm->buzzerBox()->setCurrentIndex(alarm->buzzerBox()->findData("40"));
        alarm->alarmOutButton()->click();
        if (!alarm->popup()->boxes().isEmpty())
            alarm->popup()->boxes().first()->setChecked(true);
        alarm->popup()->hide();
        dialog->reject();
    });
    setup->channelCCAlarmSlot(0);
    setup->applyButton()->click();
    ASSERT_TRUE(waitFor([&] { return sim.count("scene-config-set", "seq=9") >= 1; })) << sim.lines().join('\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return lastToast() == LoadStringFromID(225); }));
    setup->dwellTime()->setValue(3);
    setup->refreshButton()->click();
    ASSERT_TRUE(waitFor([&] { return setup->dwellTime()->value() == 9; }));
    EXPECT_EQ(setup->values().value("channel").value("CH1").value("channel_capacity").toInt(), 33);
    EXPECT_EQ(setup->values().value("channel").value("CH1").value("chn_buzzer").toString(), "40");
    EXPECT_EQ(setup->values().value("channel").value("CH1").value("chn_alarm_out").toArray(), QJsonArray{"Local->1"});

    // The waiting dialog ends by itself at its limit.
    bool limited = false;
    QTimer::singleShot(0, [&] {
        limited = host->waitTimer()->isActive() && host->waitTimer()->interval() == bvAIScene::kWaitMs;
        QMetaObject::invokeMethod(host->waitTimer(), "timeout");
    });
    host->startWaitForDialg(host.get());
    EXPECT_TRUE(limited);
    EXPECT_FALSE(host->isWaiting());
}

TEST_F(SceneSimTest, TheRuleButtonOfAChannelOpensItsCrossCountRuleFromTheDevice)
{
    ASSERT_NE(sceneDevice(), nullptr);
    openHost();
    bind();
    bvSceneSetup *setup = host->setupPage();
    emit host->pageButton(3)->btnClicked();
    QTableView *table = setup->channelTable();
    ASSERT_TRUE(waitFor([&] { return table->isVisible(); }));
    QString title;
    bool ruleRead = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        auto *rule = dialog ? qobject_cast<bvSceneCCountWidget *>(dialog->getMainWidget()) : nullptr;
        if (!rule)
            return;
        title = dialog->windowTitle();
        ruleRead = waitFor([&] { return rule->valueMap().contains("CH2"); }, 15000);
        if (ruleRead)
            rule->form().m_BtnCCsave->click();
        dialog->reject();
    });
    // The second row's rule button, pressed and released as the operator does.
    const QPoint button = table->visualRect(setup->channelModel()->index(1, 3)).center();
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, button);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, button);
    EXPECT_TRUE(ruleRead) << sim.lines().join('\n').toStdString();
    EXPECT_EQ(title, LoadStringFromID(1573) + "2");
    EXPECT_EQ(sim.count("ai-setup-set", "type=CrossCount"), 1);
    EXPECT_EQ(sim.count("scene-config-set"), 0) << "the rule dialog leaves the scenario's set-up alone";
}

TEST_F(SceneSimTest, AGroupMapIsPlacedSavedRestoredAndShownFullScreen)
{
    ASSERT_NE(sceneDevice(), nullptr);
    openHost();
    bind();
    bvSceneGroupChannel *live = host->livePage();
    emit host->pageButton(1)->btnClicked();
    live->button("m_pBtnMap")->click();  // the fetch's waiting dialog ends with the reply
    bvSceneGroupEmap *view = live->groupEmap();
    ASSERT_TRUE(waitFor([&] { return view->isEditable(); }));
    EXPECT_FALSE(host->isWaiting());
    bvSceneSingleEmap *map = live->singleEmap();
    ASSERT_EQ(map->m_listCamPos.size(), 2);
    EXPECT_EQ(map->m_listCamPos[0]->m_pos, QPointF(50, 90)) << "XPos 300 of 1920 in the 320-wide base frame";

    // Edit mode: move the first camera, leave edit mode, the map is saved.
    bvEditSceneGroupEmapWidget *editor = view->editor();
    view->editButton()->click();
    ASSERT_TRUE(editor->m_bEditMode);
    map->m_listCamPos[0]->m_pos = QPointF(100, 60);
    view->editButton()->click();
    ASSERT_TRUE(waitFor([&] { return sim.count("scene-map-set", "group=0 cameras=2") >= 1; })) << sim.lines().join('\n').toStdString();

    // A new fetch shows the camera where it was left.
    live->button("m_pBtnLive")->click();
    live->button("m_pBtnMap")->click();
    ASSERT_TRUE(waitFor([&] { return view->isEditable() && map->m_listCamPos.size() == 2; }));
    EXPECT_EQ(map->m_listCamPos[0]->m_pos, QPointF(100, 60));

    // A new picture is saved with the map at once.
    QTemporaryDir dir;
    QFile f(dir.filePath("plan.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromBase64(png(40)));
    f.close();
    view->chooseFile = [&] { return f.fileName(); };
    view->addButton()->click();
    ASSERT_TRUE(waitFor([&] { return sim.count("scene-map-set") >= 2; }));
    EXPECT_TRUE(map->m_bImageChanged);

    view->fullButton()->click();
    EXPECT_TRUE(view->isFull());
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_FALSE(host->isVisible()) << "the application window hides while the map is full screen";
    // One screen: the map keeps to its available area, as a maximised window, not a full-screen one.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    EXPECT_EQ(view->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_FALSE(view->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(view->windowState() & Qt::WindowMaximized);
    QTest::keyPress(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isFull());
    EXPECT_NE(view->parentWidget(), nullptr);
    EXPECT_TRUE(host->isVisible());
}

}  // namespace ai_scene_sim_test
