// The AI setup tab against the simulator: the device list and the buttons of the pages the
// device offers, each page's Range -> Get chain filling it, an edit saved with Set and read back,
// a refused Set naming the conflicting functions, and a request for an offline device refused.
#include "common/TestSupport.h"
#include "common/WebLogin.h"
#include "DeviceObjectFixture.h"
#include "RulePageFixture.h"

#include "aisetup/bvSetupCCountWidget.h"
#include "aisetup/bvSetupCDWidget.h"
#include "aisetup/bvSetupFDWidget.h"
#include "aisetup/bvSetupHMWidget.h"
#include "aisetup/bvSetupLcdWidget.h"
#include "aisetup/bvSetupPVDWidget.h"
#include "aisetup/bvSetupPidWidget.h"
#include "aisetup/bvSceneCCountWidget.h"
#include "aisetup/bvSetupRSDWidget.h"
#include "aisetup/bvSetupScheduleFrame.h"
#include "aisetup/bvSetupScheduleWidget.h"
#include "aisetup/bvSetupWidget.h"
#include "BvPlay/BvPlay.h"
#include "base/XmlLanguage.h"
#include "devices/httpObj.h"
#include "faceui/BvFaceDevBtn.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace ai_setup_sim_test {

using device_object_test::DeviceObjectTest;

QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

class AiSetupSimTest : public DeviceObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        DeviceObjectTest::SetUpTestSuite();
        BvPlayInitPlayLib(4, 0, nullptr);  // the live picture is decoded by it, as at the client's start
    }

    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        registry = std::make_unique<BvEquipmentModel>();
    }
    void TearDown() override
    {
        host.reset();
        registry.reset();  // its devices log out before the simulators stop
        DeviceObjectTest::TearDown();
    }
    // A recorder logged in over its own protocol with a web session on its HTTP API, in the
    // registry, its AI menu read.
    DeviceIteminfo *aiDevice(bvtest::DevSim &sim, QStringList args, qint64 id, const QString &name)
    {
        if (!sim.start(args << "--http-api" << "on" << "--http-port" << "0" << "--channels" << "2"))
            return nullptr;
        DeviceIteminfo *d = simDevice(sim.port(), id, name, 2);
        registry->addDeviceInfo(d, false);
        d->login(false, true);
        if (!webSession(d, sim))
            return nullptr;
        d->SupportFaceOP = true;
        d->http()->postAPI(QStringLiteral("/API/Login/DevicePage/Get"), QJsonObject(), 8, 20, -1);
        return waitFor([&] { return !d->m_aiPages.isEmpty(); }) ? d : nullptr;
    }
    void openHost()
    {
        host = std::make_unique<bvSetupWidget>(nullptr, registry.get());
        host->resize(1400, 1000);
        host->show();
    }
    // Clicks the device's row; the host reads its menu and loads the face detection page (the
    // waiting dialog's loop returns once the Get has been shown).
    void choose(int row)
    {
        QListWidgetItem *item = host->deviceList()->item(row);
        ASSERT_NE(item, nullptr);
        host->OnSingleClicked(item);
    }

    // A mouse event on a rule page at a point of its picture.
    static void mouse(BvRulePage *page, QEvent::Type type, QPoint picture)
    {
        page->repaint();
        rulepage::send(*page, type, picture);
    }

    std::unique_ptr<BvEquipmentModel> registry;
    std::unique_ptr<bvSetupWidget> host;
};

TEST_F(AiSetupSimTest, ADeviceShowsTheButtonsOfItsPagesAndEachPageIsReadFromTheDevice)
{
    bvtest::DevSim first, second;
    ASSERT_NE(aiDevice(first, {"--ai-setup-pages", "chn_ai_cc,chn_ai_fd,chn_bogus,chn_ai_pid,chn_ai_cd,chn_ai_lcd,chn_ai_pvd,chn_ai_qd,chn_ai_rsd,schedules_ai"},
                       11, QStringLiteral("hall")),
              nullptr);
    openHost();
    EXPECT_FALSE(host->copyButton()->isEnabled());  // one device listed
    ASSERT_EQ(host->deviceList()->count(), 1);
    EXPECT_EQ(host->deviceList()->item(0)->text(), QStringLiteral("hall"));
    choose(0);
    // The face detection page first, whatever the menu's order; a text of the menu no page knows
    // gives no button, and a page the menu does not list gives none either.
    EXPECT_FALSE(host->isWaiting());
    EXPECT_EQ(lastToast(), LoadStringFromID(1348));
    EXPECT_EQ(host->stack()->currentIndex(), 0);
    EXPECT_EQ(host->fdPage()->valueMap().keys(), (QStringList{"CH1", "CH2"}));
    EXPECT_EQ(host->fdPage()->form().m_CombFDsnapMode->currentText(), LoadStringFromID(1615));
    EXPECT_EQ(host->currentChannel(), 0);  // the page's channel streams: live pictures replace the grey
    const QImage grey = bvSetupFDWidget::placeholder().toImage();
    EXPECT_TRUE(waitFor([&] { return host->fdPage()->pixmap().toImage() != grey; }, 15000));
    EXPECT_EQ(host->fdPage()->pixmap().size(), QSize(320, 240));
    {
        // The 25 pictures a second of the stream reach the page at most every 201 ms.
        QSignalSpy pictures(host.get(), &bvSetupWidget::sendPicture);
        QElapsedTimer window;
        window.start();
        waitFor([&] { return window.elapsed() >= 2000; }, 3000);
        EXPECT_LE(pictures.count(), 11);
        EXPECT_GE(pictures.count(), 2);
    }
    EXPECT_TRUE(host->pageButton(4)->isVisible());
    EXPECT_TRUE(host->pageButton(0)->isVisible());
    EXPECT_TRUE(host->pageButton(6)->isVisible());
    EXPECT_TRUE(host->pageButton(7)->isVisible());
    EXPECT_TRUE(host->pageButton(2)->isVisible());
    EXPECT_TRUE(host->pageButton(1)->isVisible());
    EXPECT_FALSE(host->pageButton(8)->isVisible());
    EXPECT_TRUE(host->pageButton(9)->isVisible());

    // Cross counting: read, an alarm number changed and saved, read back from the device.
    host->btnCCountingClick();
    EXPECT_EQ(host->stack()->currentIndex(), 4);
    EXPECT_EQ(host->ccPage()->form().m_SpinbCCalarmNumber->value(), 100);
    host->ccPage()->form().m_SpinbCCalarmNumber->setValue(250);
    host->ccPage()->form().m_BtnCCsave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    host->ccPage()->form().m_SpinbCCalarmNumber->setValue(1);
    host->btnCCountingClick();
    EXPECT_EQ(host->ccPage()->form().m_SpinbCCalarmNumber->value(), 250);

    // Crowd density and queue read their own paths: each shows the rows its device lists.
    host->btnCDClicked();
    EXPECT_EQ(host->stack()->currentIndex(), 6);
    EXPECT_TRUE(host->cdPage()->form().m_spinBoxDType->isVisible());
    EXPECT_FALSE(host->cdPage()->form().m_spinBoxMaxTime->isVisible());
    host->btnQDClicked();
    EXPECT_EQ(host->stack()->currentIndex(), 7);
    EXPECT_TRUE(host->qdPage()->form().m_spinBoxMaxTime->isVisible());
    EXPECT_FALSE(host->qdPage()->form().m_spinBoxDType->isVisible());

    // RSD: the types the device offers; one ticked, saved and read back. Pictures are not for it.
    host->btnRSDClicked();
    EXPECT_EQ(host->stack()->currentIndex(), 9);
    ASSERT_EQ(host->rsdPage()->typeBoxes().size(), 3);
    EXPECT_TRUE(host->rsdPage()->typeBoxes()[0]->isChecked());
    host->rsdPage()->typeBoxes()[2]->setChecked(true);
    host->rsdPage()->form().m_BtnRSDsave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    host->btnRSDClicked();
    ASSERT_EQ(host->rsdPage()->typeBoxes().size(), 3);
    EXPECT_TRUE(host->rsdPage()->typeBoxes()[2]->isChecked());

    // AI schedules: the device's eight types; Monday 08:00 is on for face detection. Tuesday
    // 20:00 of channel 1 copied to channel 2, saved and read back.
    host->btnScheduleClicked();
    EXPECT_EQ(host->stack()->currentIndex(), 10);
    bvSetupScheduleWidget *sche = host->schedulePage();
    ASSERT_EQ(sche->rowsPerDay(), 8);
    ASSERT_NE(sche->grid("CH1"), nullptr);
    EXPECT_EQ(sche->grid("CH1")->at((1 * 8 + 0) * 48 + 16), 1);
    std::vector<quint8> edited = *sche->grid("CH1");
    edited[(2 * 8 + 3) * 48 + 40] = 1;  // Tuesday 20:00, cross counting
    sche->saveScheChannelConfig(edited.data());
    sche->copyChannelConfig("CH1", {"CH2"}, {LoadStringFromID(1327)});
    sche->form().m_BtnSchesave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    host->btnScheduleClicked();
    ASSERT_NE(sche->grid("CH2"), nullptr);
    EXPECT_EQ(sche->grid("CH2")->at((2 * 8 + 3) * 48 + 40), 1);
    EXPECT_EQ(sche->grid("CH2")->at((3 * 8 + 3) * 48 + 40), 0);

    // A second device enables the copy button once the list is built again.
    ASSERT_NE(aiDevice(second, {}, 12, QStringLiteral("yard")), nullptr);
    host->updataDevLogin();
    EXPECT_EQ(host->deviceList()->count(), 2);
    EXPECT_TRUE(host->copyButton()->isEnabled());
    EXPECT_EQ(host->currentDevice()->Name, QStringLiteral("hall"));
}

// A device whose schedules Get gives channel 2 no "category": the save gives that channel back as
// an empty object, which the device takes as "leave it", and channel 1 with its week.
TEST_F(AiSetupSimTest, AScheduleChannelWithoutCategoriesIsSavedAsAnEmptyObject)
{
    bvtest::DevSim sim;
    ASSERT_NE(aiDevice(sim, {"--ai-schedule-bare", "2"}, 11, QStringLiteral("hall")), nullptr);
    openHost();
    choose(0);
    host->btnScheduleClicked();
    bvSetupScheduleWidget *sche = host->schedulePage();
    ASSERT_NE(sche->grid("CH1"), nullptr);
    ASSERT_NE(sche->grid("CH2"), nullptr);
    sche->form().m_BtnSchesave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    EXPECT_EQ(sim.count("ai-setup-refused", "type=Schedules"), 0);
    EXPECT_EQ(sim.count("ai-setup-set", "type=Schedules channels=CH1,CH2 empty=CH2"), 1);
}

TEST_F(AiSetupSimTest, AHeatMapAreaAndCrossingLinesAreDrawnSavedAndReadBack)
{
    bvtest::DevSim sim;
    ASSERT_NE(aiDevice(sim, {}, 11, QStringLiteral("hall")), nullptr);
    openHost();
    choose(0);
    ASSERT_TRUE(host->pageButton(3)->isVisible());
    ASSERT_TRUE(host->pageButton(5)->isVisible());

    // Heat map: an area of four clicks, saved, cleared on the page and read back from the device.
    host->btnHeatMapClicked();
    EXPECT_EQ(host->stack()->currentIndex(), 5);
    bvSetupHMWidget *hm = host->hmPage();
    ASSERT_EQ(hm->valueMap().keys(), (QStringList{"CH1", "CH2"}));
    for (const QPoint &c : {QPoint(240, 180), QPoint(80, 180), QPoint(80, 60), QPoint(240, 60)}) {
        mouse(hm, QEvent::MouseButtonPress, c);
        mouse(hm, QEvent::MouseButtonRelease, c);
    }
    const QJsonObject drawn{{"x1", 7500}, {"y1", 7500}, {"x2", 2500}, {"y2", 7500},
                            {"x3", 2500}, {"y3", 2500}, {"x4", 7500}, {"y4", 2500}};
    auto shownArea = [&] { return hm->valueMap().value("CH1").value("rule_info").toJsonObject()["rule_rect"].toObject(); };
    ASSERT_EQ(shownArea(), drawn);
    hm->form().m_BtnHMsave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    EXPECT_EQ(sim.count("ai-setup-set", "type=HeatMap"), 1);
    hm->form().m_BtnDeleteAll->click();
    host->btnHeatMapClicked();
    EXPECT_EQ(shownArea(), drawn);

    // Line crossing: rule 1 comes from the device; rule 2 gets a line and a direction of its own.
    host->btnLCDClicked();
    EXPECT_EQ(host->stack()->currentIndex(), 3);
    bvSetupLcdWidget *lcd = host->lcdPage();
    auto ruleOf = [&](int n) { return lcd->valueMap().value("CH1").value(QStringLiteral("rule_number%1").arg(n)).toJsonObject(); };
    EXPECT_EQ(ruleOf(1)["rule_line"].toObject()["x1"].toInt(), 2000);
    lcd->rNumberItemChange(QStringLiteral("2"));
    lcd->rTypeChange(QStringLiteral("A<-->B"));
    mouse(lcd, QEvent::MouseButtonPress, {160, 40});
    mouse(lcd, QEvent::MouseMove, {160, 200});
    mouse(lcd, QEvent::MouseButtonRelease, {160, 200});
    const QJsonObject line{{"x1", 5000}, {"y1", 1666}, {"x2", 5000}, {"y2", 8333}};
    ASSERT_EQ(ruleOf(2)["rule_line"].toObject(), line);
    lcd->form().m_BtnSave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    EXPECT_EQ(sim.count("ai-setup-set", "type=LCD"), 1);
    lcd->OnDeleteAllBtnClicked();
    host->btnLCDClicked();
    EXPECT_EQ(ruleOf(2)["rule_line"].toObject(), line);
    EXPECT_EQ(ruleOf(2)["rule_type"].toString(), QStringLiteral("A<-->B"));
    EXPECT_EQ(ruleOf(1)["rule_line"].toObject()["x2"].toInt(), 8000);
}

TEST_F(AiSetupSimTest, PerimeterZonesAndDetectionAreasAreDrawnSavedAndReadBack)
{
    bvtest::DevSim sim;
    ASSERT_NE(aiDevice(sim, {}, 11, QStringLiteral("hall")), nullptr);
    openHost();
    choose(0);
    for (int page : {1, 2, 8})
        ASSERT_TRUE(host->pageButton(page)->isVisible()) << page;
    auto clickAt = [&](BvRulePage *page, QPoint p) {
        mouse(page, QEvent::MouseButtonPress, p);
        mouse(page, QEvent::MouseButtonRelease, p);
    };

    // Perimeter: rule 1's zone comes from the device; rule 3 gets a zone of four clicks beside it.
    host->btnPIDClicked();
    EXPECT_EQ(host->stack()->currentIndex(), 2);
    bvSetupPidWidget *pid = host->pidPage();
    auto zoneOf = [&](int n) {
        return pid->valueMap().value("CH1").value(QStringLiteral("rule_number%1").arg(n)).toJsonObject()["rule_rect"].toObject();
    };
    EXPECT_EQ(zoneOf(1)["x2"].toInt(), 5000);
    pid->repaint();
    EXPECT_TRUE(pid->isZoneDone(1));
    BvXPComboBox *rules = pid->form().m_ComboxRNumber;
    rules->setCurrentIndex(rules->findText("3"));
    pid->rNumberItemChange(QStringLiteral("3"));
    pid->rTypeChange(QStringLiteral("B->A"));
    for (const QPoint &c : {QPoint(192, 144), QPoint(288, 144), QPoint(288, 216), QPoint(192, 216)})
        clickAt(pid, c);
    const QJsonObject zone{{"x1", 6000}, {"y1", 6000}, {"x2", 9000}, {"y2", 6000},
                           {"x3", 9000}, {"y3", 9000}, {"x4", 6000}, {"y4", 9000}};
    ASSERT_EQ(zoneOf(3), zone);
    EXPECT_TRUE(pid->isZoneDone(3));
    pid->form().m_BtnSave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    EXPECT_EQ(sim.count("ai-setup-set", "type=PID"), 1);
    pid->OnDeleteAllBtnClicked();
    host->btnPIDClicked();
    EXPECT_EQ(zoneOf(3), zone);
    EXPECT_EQ(zoneOf(1)["x2"].toInt(), 5000);
    EXPECT_EQ(pid->valueMap().value("CH1").value("rule_number3").toJsonObject()["rule_type"].toString(), QStringLiteral("B->A"));

    // Person/vehicle: a detection type ticked and a custom area drawn, saved and read back.
    host->btnPVDClicked();
    EXPECT_EQ(host->stack()->currentIndex(), 1);
    bvSetupPVDWidget *pvd = host->pvdPage();
    ASSERT_FALSE(pvd->motorVehicleBox()->isHidden());
    pvd->motorVehicleBox()->setChecked(true);
    pvd->form().m_CombPVDdetectionRange->setCurrentText(LoadStringFromID(1061));
    for (const QPoint &c : {QPoint(32, 24), QPoint(160, 24), QPoint(160, 120), QPoint(32, 120)})
        clickAt(pvd, c);
    const QJsonObject area{{"x1", 1000}, {"y1", 1000}, {"x2", 5000}, {"y2", 1000},
                           {"x3", 5000}, {"y3", 5000}, {"x4", 1000}, {"y4", 5000}};
    auto areaOf = [](bvSetupPVDWidget *page) {
        return page->valueMap().value("CH1").value("rule_info").toJsonObject()["rule_rect"].toObject();
    };
    ASSERT_EQ(areaOf(pvd), area);
    pvd->form().m_BtnPVDsave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    EXPECT_EQ(sim.count("ai-setup-set", "type=PVD"), 1);
    host->btnPVDClicked();
    EXPECT_EQ(areaOf(pvd), area);
    EXPECT_EQ(pvd->form().m_CombPVDdetectionRange->currentText(), LoadStringFromID(1061));
    EXPECT_TRUE(pvd->pedestrianBox()->isChecked());
    EXPECT_TRUE(pvd->motorVehicleBox()->isChecked());

    // Licence plate: its own path and values; a sensitivity saved there leaves the other untouched.
    host->btnLPDClicked();
    EXPECT_EQ(host->stack()->currentIndex(), 8);
    bvSetupPVDWidget *lpd = host->lpdPage();
    EXPECT_TRUE(lpd->form().m_LabPVDdetectionType->isHidden()) << "its Range has no detection type";
    EXPECT_EQ(areaOf(lpd)["x2"].toInt(), 9000);
    lpd->form().m_SpinbPVDsensitivity->setValue(80);
    lpd->form().m_BtnPVDsave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    EXPECT_EQ(sim.count("ai-setup-set", "type=LPD"), 1);
    host->btnLPDClicked();
    EXPECT_EQ(lpd->form().m_SpinbPVDsensitivity->value(), 80);
    host->btnPVDClicked();
    EXPECT_EQ(pvd->form().m_SpinbPVDsensitivity->value(), 50);
}

// A Save writes back what it read: detection types the page has no box for stay on the device,
// the boxes it shows change only their own types.
TEST_F(AiSetupSimTest, ASaveKeepsTheDetectionTypesThePageDoesNotName)
{
    QTemporaryDir seeds;
    const QDir from(bvtest::sourceDir() + QStringLiteral("/tests/fixtures/ai_setup"));
    for (const QString &f : from.entryList({"*.json"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(from.filePath(f), seeds.filePath(f)));
    QFile lpdFile(seeds.filePath("LPD.json"));
    ASSERT_TRUE(lpdFile.open(QIODevice::ReadWrite));
    QJsonObject lpd = QJsonDocument::fromJson(lpdFile.readAll()).object();
    QJsonObject range = lpd["range"].toObject();
    range["detection_type"] = QJsonObject{{"type", "array"}, {"items", QJsonObject{{"items", QJsonArray{"Pedestrian", "Car", "Plate"}}}}};
    lpd["range"] = range;
    QJsonObject value = lpd["value"].toObject();
    value["detection_type"] = QJsonArray{"Car"};
    lpd["value"] = value;
    lpdFile.resize(0);
    lpdFile.write(QJsonDocument(lpd).toJson());
    lpdFile.close();

    bvtest::DevSim sim;
    ASSERT_NE(aiDevice(sim, {"--ai-setup-fixtures", seeds.path()}, 11, QStringLiteral("gate")), nullptr);
    openHost();
    choose(0);
    struct Case
    {
        bool tickPedestrian;
        QStringList after;
    } cases[] = {{false, {"Car"}}, {true, {"Car", "Pedestrian"}}, {false, {"Car"}}};
    int sets = 0;
    for (const Case &c : cases) {
        host->btnLPDClicked();
        bvSetupPVDWidget *page = host->lpdPage();
        EXPECT_TRUE(page->motorVehicleBox()->isHidden()) << "a type the channel does not offer has no box";
        page->pedestrianBox()->setChecked(c.tickPedestrian);
        page->form().m_BtnPVDsave->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(225));
        EXPECT_EQ(sim.count("ai-setup-set", "type=LPD"), ++sets);
        host->btnLPDClicked();
        EXPECT_EQ(host->lpdPage()->valueMap().value("CH1").value("detection_type").toStringList(), c.after);
        EXPECT_EQ(host->lpdPage()->pedestrianBox()->isChecked(), c.tickPedestrian);
    }
}

// A zone or area being placed click by click ends with its channel: shown another channel, the
// tracked mouse and the next click leave that channel's own area alone, and the device keeps it.
TEST_F(AiSetupSimTest, AnAreaBeingPlacedEndsWithItsChannelAndLeavesTheNextChannelsAreaAlone)
{
    bvtest::DevSim sim;
    ASSERT_NE(aiDevice(sim, {}, 11, QStringLiteral("hall")), nullptr);
    openHost();
    choose(0);
    auto clickAt = [&](BvRulePage *page, QPoint p) {
        mouse(page, QEvent::MouseButtonPress, p);
        mouse(page, QEvent::MouseButtonRelease, p);
    };
    auto hover = [&](BvRulePage *page, QPoint p) {
        page->repaint();
        rulepage::send(*page, QEvent::MouseMove, p, Qt::LeftButton, false);
    };
    // As compact JSON text, so that a difference reads as corners.
    auto zone = [](BvRulePage *page, const char *ch, const char *rule) {
        return QString::fromUtf8(QJsonDocument(page->valueMap().value(ch).value(rule).toJsonObject()["rule_rect"].toObject())
                                     .toJson(QJsonDocument::Compact))
            .toStdString();
    };
    auto text = [](const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)).toStdString(); };
    const QJsonObject square{{"x1", 2500}, {"y1", 2500}, {"x2", 7500}, {"y2", 2500},
                             {"x3", 7500}, {"y3", 7500}, {"x4", 2500}, {"y4", 7500}};
    const QList<QPoint> squareClicks{{80, 60}, {240, 60}, {240, 180}, {80, 180}};

    struct Case
    {
        const char *name;
        std::function<BvRulePage *()> open;
        std::function<void(BvRulePage *, const QString &)> show;
        const char *rule;     // the value entry holding the zone
        bool seedChannel2;    // channel 2's area is drawn first (the device's is empty)
        std::function<void(BvRulePage *)> beforePlacing;  // on channel 1
        std::function<void(BvRulePage *)> save;
    };
    const std::vector<Case> cases{
        {"heat map", [&]() -> BvRulePage * { host->btnHeatMapClicked(); return host->hmPage(); },
         [](BvRulePage *p, const QString &ch) { static_cast<bvSetupHMWidget *>(p)->currentChannelChange(ch); }, "rule_info", true,
         [](BvRulePage *) {}, [](BvRulePage *p) { static_cast<bvSetupHMWidget *>(p)->form().m_BtnHMsave->click(); }},
        {"person/vehicle", [&]() -> BvRulePage * { host->btnPVDClicked(); return host->pvdPage(); },
         [](BvRulePage *p, const QString &ch) {
             auto *pvd = static_cast<bvSetupPVDWidget *>(p);
             pvd->currentChannelChange(ch);
             pvd->form().m_CombPVDdetectionRange->setCurrentText(LoadStringFromID(1061));
         },
         "rule_info", true, [](BvRulePage *) {}, [](BvRulePage *p) { static_cast<bvSetupPVDWidget *>(p)->form().m_BtnPVDsave->click(); }},
        {"perimeter", [&]() -> BvRulePage * { host->btnPIDClicked(); return host->pidPage(); },
         [](BvRulePage *p, const QString &ch) { static_cast<bvSetupPidWidget *>(p)->curChannelChange(ch); }, "rule_number1", false,
         [](BvRulePage *p) {
             auto *pid = static_cast<bvSetupPidWidget *>(p);
             pid->form().m_ComboxRNumber->setCurrentIndex(pid->form().m_ComboxRNumber->findText("2"));
             pid->rNumberItemChange(QStringLiteral("2"));
         },
         [](BvRulePage *p) { static_cast<bvSetupPidWidget *>(p)->form().m_BtnSave->click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BvRulePage *page = c.open();
        if (c.seedChannel2) {
            c.show(page, QStringLiteral("CH2"));
            for (const QPoint &p : squareClicks)
                clickAt(page, p);
            ASSERT_EQ(zone(page, "CH2", c.rule), text(square));
        }
        const std::string kept = zone(page, "CH2", c.rule);
        ASSERT_NE(kept, text(rulepage::corners({}, 4)));

        // Two corners placed on channel 1, then channel 2 is shown: the mouse over it and a click.
        c.show(page, QStringLiteral("CH1"));
        c.beforePlacing(page);
        clickAt(page, {40, 200});
        clickAt(page, {120, 200});
        c.show(page, QStringLiteral("CH2"));
        hover(page, {300, 230});
        clickAt(page, {310, 10});
        hover(page, {20, 20});
        EXPECT_EQ(zone(page, "CH2", c.rule), kept);

        c.save(page);
        EXPECT_EQ(lastToast(), LoadStringFromID(225));
        page = c.open();
        EXPECT_EQ(zone(page, "CH2", c.rule), kept) << "as the device keeps it";
    }
}

TEST_F(AiSetupSimTest, TheSceneRulePopupShowsItsLivePictureAndSavesItsRule)
{
    bvtest::DevSim sim;
    DeviceIteminfo *device = aiDevice(sim, {}, 11, QStringLiteral("hall"));
    ASSERT_NE(device, nullptr);
    auto popup = std::make_unique<bvSceneCCountWidget>(device, 1, nullptr, registry.get());
    popup->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
    popup->repaint();
    ASSERT_TRUE(waitFor([&] { return popup->valueMap().contains("CH2") && popup->isStreaming(); }, 15000));
    EXPECT_EQ(popup->valueMap().keys(), (QStringList{"CH1", "CH2"}));
    EXPECT_EQ(popup->form().m_CombCCtype->currentText(), LoadStringFromID(1507));
    // The channel's pictures replace the grey, at the picture area's size.
    const QImage grey = popup->pixmap().toImage();
    ASSERT_TRUE(waitFor([&] { return popup->pixmap().toImage() != grey; }, 15000));
    EXPECT_EQ(popup->pixmap().size(), grey.size());

    // A counting line drawn level across the middle, its direction turned and saved.
    const QSize area = popup->pixmap().size();
    const QPoint from(area.width() / 5, area.height() / 2), to(area.width() * 4 / 5, area.height() / 2);
    mouse(popup.get(), QEvent::MouseButtonPress, from);
    mouse(popup.get(), QEvent::MouseMove, to);
    mouse(popup.get(), QEvent::MouseButtonRelease, to);
    ASSERT_TRUE(popup->hasRule());
    popup->ruleTypeChange(QStringLiteral("B->A"));
    const QJsonObject drawn = popup->valueMap().value("CH2").value("rule_info").toJsonObject();
    popup->form().m_BtnCCsave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    EXPECT_EQ(sim.count("ai-setup-set", "type=CrossCount"), 1);

    // A window ending before it starts is not taken, yet the stored rule still goes out.
    popup->form().m_TimeCCstartTime->setTime(QTime(23, 59, 0));
    popup->form().m_TimeCCendTime->setTime(QTime(0, 1, 0));
    const QString storedStart = popup->valueMap().value("CH2").value("start_time").toString();
    popup->form().m_BtnCCsave->click();
    ASSERT_TRUE(waitFor([&] { return sim.count("ai-setup-set", "type=CrossCount") == 2; }, 15000));
    EXPECT_EQ(popup->valueMap().value("CH2").value("start_time").toString(), storedStart);

    // A new popup reads the rule back from the device; closing it stops its stream.
    popup.reset();
    auto again = std::make_unique<bvSceneCCountWidget>(device, 1, nullptr, registry.get());
    ASSERT_TRUE(waitFor([&] { return again->valueMap().contains("CH2"); }, 15000));
    const QJsonObject read = again->valueMap().value("CH2").value("rule_info").toJsonObject();
    EXPECT_EQ(read["rule_line"].toObject(), drawn["rule_line"].toObject());
    EXPECT_EQ(read["rule_rect"].toObject(), drawn["rule_rect"].toObject());
    EXPECT_EQ(read["rule_type"].toString(), QStringLiteral("B->A"));
    EXPECT_EQ(again->form().m_CombCCruleType->currentText(), QStringLiteral("B->A"));
    EXPECT_EQ(again->valueMap().value("CH2").value("start_time").toString(), storedStart);
}

TEST_F(AiSetupSimTest, RefusedSetsSayWhyAndAnOfflineDeviceIsNotAsked)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = aiDevice(sim, {"--ai-setup-refuse", "CrossCount,HeatMap", "--control"}, 11, QStringLiteral("hall"));
    ASSERT_NE(d, nullptr);
    openHost();
    choose(0);
    host->btnCCountingClick();
    host->ccPage()->form().m_BtnCCsave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(1645) + LoadStringFromID(1567) + "," + LoadStringFromID(1566) + ",Heat");
    // The same reply to the heat map only says that it failed.
    host->btnHeatMapClicked();
    host->hmPage()->form().m_BtnHMsave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(1171));
    // The face detection page saves through its own path.
    host->btnFDetectionClicked();
    host->fdPage()->form().m_SpinbFDmaxPixel->setValue(200);
    host->fdPage()->form().m_SpinbFDminPixel->setValue(100);
    host->fdPage()->form().m_BtnFDsave->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));

    d->m_nLoginStatus = 0;  // offline
    Msg() << QStringLiteral("-");
    host->btnFDetectionClicked();
    EXPECT_FALSE(host->isWaiting());
    EXPECT_EQ(lastToast(), LoadStringFromID(1310));
}

TEST_F(AiSetupSimTest, ACopyWritesEveryPageOfTheSourceToTheTargetsOnlineChannelsOnly)
{
    bvtest::DevSim source, target, away;
    ASSERT_NE(aiDevice(source, {}, 11, QStringLiteral("hall")), nullptr);
    ASSERT_NE(aiDevice(target, {"--ai-setup-unserved", "2"}, 12, QStringLiteral("yard")), nullptr);
    DeviceIteminfo *gone = aiDevice(away, {}, 13, QStringLiteral("roof"));
    ASSERT_NE(gone, nullptr);
    openHost();
    ASSERT_EQ(host->deviceList()->count(), 3);
    choose(0);
    host->btnCCountingClick();
    host->ccPage()->form().m_SpinbCCalarmNumber->setValue(321);
    host->ccPage()->form().m_BtnCCsave->click();
    ASSERT_EQ(lastToast(), LoadStringFromID(225));

    host->copyTo(QStringLiteral("hall"), {QStringLiteral("yard")});
    EXPECT_EQ(lastToast(), LoadStringFromID(1564));
    EXPECT_FALSE(host->isCopying());
    EXPECT_EQ(host->currentDevice()->Name, QStringLiteral("hall"));  // shown again
    for (const char *type : {"FD", "CrossCount", "CD", "QD", "RSD", "Schedules"})
        EXPECT_EQ(target.count("ai-setup-set", QStringLiteral("type=%1 channels=CH1").arg(type)), 1) << type;
    EXPECT_EQ(target.count("ai-setup-set", "CH2"), 0);
    EXPECT_EQ(source.count("ai-setup-set", "type=FD"), 0);
    host->OnSingleClicked(host->deviceList()->item(1));
    host->btnCCountingClick();
    EXPECT_EQ(host->ccPage()->form().m_SpinbCCalarmNumber->value(), 321);

    // A target that went offline ends the run at once with the reason; nothing is written to it.
    gone->m_nLoginStatus = 0;
    host->copyTo(QStringLiteral("hall"), {QStringLiteral("roof")});
    EXPECT_EQ(lastToast(), LoadStringFromID(1565) + LoadStringFromID(1310));
    EXPECT_FALSE(host->isCopying());
    EXPECT_EQ(away.count("ai-setup-set"), 0);
}

}  // namespace ai_setup_sim_test
