// The AI alarm tab against simulated AI recorders over real sockets: the functions a device's
// menu offers, a cross-counting linkage saved and read back, a face group's similarity, alarm
// switch, schedule and linkage saved, the attendance rules saved with the switch off, and the
// copy of every setting to two devices, one of which refuses.
#include "common/WebLogin.h"
#include "DeviceObjectFixture.h"

#include "aisetup/bvSetupCopyWidget.h"
#include "aialarm/bvAlarmWidget.h"
#include "aialarm/bvFDAlarmSchedulewidget.h"
#include "aialarm/bvFDAlarmwidget.h"
#include "aialarm/bvalarmFDdelegate.h"
#include "aialarm/bvalarmFDmodel.h"
#include "aisetup/bvAlarmOutWidget.h"
#include "base/XmlLanguage.h"
#include "devices/httpObj.h"
#include "faceui/BvFaceDevBtn.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace ai_alarm_sim_test {

using device_object_test::DeviceObjectTest;

QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

QString ch(int n) { return LoadStringFromID(1573) + QString::number(n); }

class AiAlarmSimTest : public DeviceObjectTest
{
protected:
    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        registry = std::make_unique<BvEquipmentModel>();
    }
    void TearDown() override
    {
        tab.reset();
        registry.reset();  // its devices log out before the simulators stop
        DeviceObjectTest::TearDown();
    }
    // A recorder logged in over its own protocol with a web session on its HTTP API, in the
    // registry, its AI menu read and its AI support flags as its information reply gives them.
    DeviceIteminfo *aiDevice(bvtest::DevSim &sim, QStringList args, qint64 id, const QString &name)
    {
        if (!sim.start(args << "--http-api"
                            << "on"
                            << "--http-port"
                            << "0"
                            << "--channels"
                            << "2"))
            return nullptr;
        DeviceIteminfo *d = simDevice(sim.port(), id, name, 2);
        registry->addDeviceInfo(d, false);
        d->login(false, true);
        if (!webSession(d, sim))
            return nullptr;
        d->SupportFaceOP = true;
        d->m_bSupportAiCc = d->m_bSupportFaceAttribute = d->m_bSupportAiPidLcd = d->m_bSupportFaceAttendance = true;
        d->http()->postAPI(QStringLiteral("/API/Login/DevicePage/Get"), QJsonObject(), 8, 20, -1);
        return waitFor([&] { return !d->m_aiPages.isEmpty(); }) ? d : nullptr;
    }
    void openTab()
    {
        tab = std::make_unique<bvAlarmWidget>(nullptr, registry.get());
        tab->resize(1300, 950);
        tab->show();
    }
    // Clicks the device's row: its menu is read and its face groups loaded (the waiting dialog's
    // loop returns once they are shown).
    void choose(int row) { tab->OnSingleClicked(tab->deviceList()->item(row)); }
    // A press in the middle of a face-group cell, as the table's delegate gets it.
    bool pressCell(int row, int col)
    {
        QTableView *view = tab->faceTable();
        bvalarmFDmodel *model = tab->faceModel();
        const QRect r = view->visualRect(model->index(row, col));
        QMouseEvent press(QEvent::MouseButtonPress, r.center(), view->viewport()->mapToGlobal(r.center()),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QStyleOptionViewItem opt;
        opt.rect = r;
        return tab->faceDelegate()->editorEvent(&press, model, opt, model->index(row, col));
    }
    int rowOfGroup(const QString &name)
    {
        const aialarm::GroupRows &rows = tab->faceModel()->rows();
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if (it.value().value("Name").toString() == name)
                return it.key();
        return -1;
    }

    std::unique_ptr<BvEquipmentModel> registry;
    std::unique_ptr<bvAlarmWidget> tab;
};

TEST_F(AiAlarmSimTest, CrossCountingLinkageSavesAndReadsBack)
{
    bvtest::DevSim sim;
    ASSERT_NE(aiDevice(sim, {"--ai-alarm-pages", "alarm_ai_cc,alarm_ai_fr,alarm_ai_fa"}, 11, "hall"), nullptr);
    openTab();
    ASSERT_EQ(tab->deviceList()->count(), 1);
    choose(0);
    // The face groups first, whatever the menu's order; only the offered functions have buttons.
    EXPECT_FALSE(tab->isWaiting());
    EXPECT_EQ(tab->stack()->currentIndex(), 0);
    EXPECT_GE(tab->faceModel()->rowCount(), 3);
    EXPECT_TRUE(tab->functionButton(bvAlarmWidget::CrossCounting)->isVisible());
    EXPECT_FALSE(tab->functionButton(bvAlarmWidget::PID)->isVisible());

    tab->OnCrossCountingChick();
    EXPECT_EQ(lastToast(), LoadStringFromID(1348));
    EXPECT_EQ(tab->stack()->currentIndex(), 1);
    EXPECT_EQ(tab->channelBox()->count(), 2);
    // Record channel 2 too, output 2, a 60 s buzzer; and channel 2 sends its e-mail.
    for (QPushButton *b : tab->recordButtons())
        b->setChecked(true);
    tab->comboFor("buzzer")->setCurrentText("1" + LoadStringFromID(1586));
    tab->setDialogRunner([](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<bvAlarmOutWidget *>(content);
        for (QCheckBox *b : chooser->itemBoxes())
            b->setChecked(b->text().endsWith("2"));
        return 0;
    });
    tab->OnSharedAlarmOutChick();
    tab->currentChannelChange(ch(2));
    tab->switchFor("send_email")->setBtnStatus(true);
    tab->OnSharedSaveChick();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    EXPECT_TRUE(sim.waitFor("ai-alarm-set", 1, 5000, "type=CrossCount"));

    tab->OnSharedRefreshChick();
    const aialarm::ValueMap &v = tab->valueMap(bvAlarmWidget::CrossCounting);
    EXPECT_EQ(v[ch(1)]["record_channel"].toJsonArray().size(), 2);
    EXPECT_EQ(v[ch(1)]["buzzer"].toString(), "60");
    EXPECT_EQ(v[ch(1)]["alarm_out"].toJsonArray(), (QJsonArray{"Local->2"}));
    EXPECT_TRUE(v[ch(2)]["send_email"].toBool());
    EXPECT_FALSE(v[ch(1)]["send_email"].toBool());
    EXPECT_EQ(tab->channelBox()->currentText(), ch(1));
}

TEST_F(AiAlarmSimTest, FaceGroupPolicySimilarityAndScheduleSave)
{
    bvtest::DevSim sim;
    ASSERT_NE(aiDevice(sim, {}, 11, "hall"), nullptr);
    openTab();
    choose(0);
    const int row = rowOfGroup("Block list");
    ASSERT_GE(row, 0);
    // Every name in its box, none of them selected; the stranger group (its policy fixed by the
    // device) names its policy as text, with no box over it.
    bvalarmFDmodel *model = tab->faceModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        auto *name = qobject_cast<QLineEdit *>(tab->faceTable()->indexWidget(model->index(r, 1)));
        ASSERT_NE(name, nullptr) << r;
        EXPECT_EQ(name->text(), model->rows()[r]["Name"].toString());
        EXPECT_FALSE(name->hasSelectedText()) << r;
    }
    const int stranger = rowOfGroup("Stranger");
    ASSERT_GE(stranger, 3);
    EXPECT_EQ(tab->faceTable()->indexWidget(model->index(stranger, 3)), nullptr);
    EXPECT_EQ(model->data(model->index(stranger, 3), Qt::DisplayRole).toString(), LoadStringFromID(1023));
    // Similarity through its editor, the alarm switch through its own.
    tab->faceTable()->repaint();
    auto *sim1 = qobject_cast<BvFaceAlarmSimilarity *>(tab->faceTable()->indexWidget(tab->faceModel()->index(row, 4)));
    ASSERT_NE(sim1, nullptr);
    sim1->spin()->setValue(93);
    auto *enable = qobject_cast<bvFaceAlarmEnable *>(tab->faceTable()->indexWidget(tab->faceModel()->index(row, 2)));
    ASSERT_NE(enable, nullptr);
    enable->enableSwitch()->setBtnStatus(true);
    // The schedule popup: channel 2 gets Sunday's first half hour only, saved from the popup.
    tab->faceDelegate()->setDialogRunner([](QWidget *content, const QString &) {
        auto *popup = qobject_cast<bvFDAlarmSchedulewidget *>(content);
        popup->channelBox()->setCurrentText(ch(2));
        aialarm::Schedule cells{};
        cells[0] = 1;
        popup->saveChannelConfig(cells.data());
        popup->saveButton()->click();  // stores the row and sends the groups
        return -1;
    });
    ASSERT_TRUE(pressCell(row, 6));
    EXPECT_EQ(lastToast(), LoadStringFromID(225));
    EXPECT_TRUE(sim.waitFor("ai-alarm-set", 1, 5000, "type=FDGroup"));

    // The linkage popup: channel 2 e-mails and latches 10 s, saved from the popup.
    tab->faceDelegate()->setDialogRunner([](QWidget *content, const QString &) {
        auto *popup = qobject_cast<bvFDAlarmwidget *>(content);
        popup->currentChannelChange(1);
        popup->switchFor("SendEmail")->setBtnStatus(true);
        popup->latchBox()->setCurrentIndex(5);
        popup->saveButton()->click();
        return 0;
    });
    ASSERT_TRUE(pressCell(row, 5));
    EXPECT_EQ(lastToast(), LoadStringFromID(225));

    tab->faceRefresh()->click();
    const QMap<QString, QVariant> group = tab->faceModel()->rows()[row];
    const QJsonObject policy = group["PolicyConfigs"].toJsonArray()[0].toObject();
    EXPECT_EQ(policy["SendEmail"].toArray(), (QJsonArray{2}));
    EXPECT_EQ(policy["LatchTimeOpt"].toArray(), (QJsonArray{0, 5}));
    EXPECT_EQ(policy["SaveImg"].toArray(), (QJsonArray{1, 1}));  // as the device had it
    EXPECT_EQ(group["Similarity"].toInt(), 93);
    EXPECT_EQ(group["EnableAlarm"].toInt(), 1);
    const QJsonArray schedule = group["PolicyConfigs"].toJsonArray()[0].toObject()["AlarmSchedule"].toArray();
    ASSERT_EQ(schedule.size(), 2);
    EXPECT_EQ(schedule[1].toArray()[0].toArray(), (QJsonArray{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(schedule[1].toArray()[1].toArray(), (QJsonArray{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(schedule[0].toArray()[0].toArray().size(), 6);  // channel 1 as it was
}

TEST_F(AiAlarmSimTest, AttendanceSavedWithTheSwitchOffKeepsItsDays)
{
    bvtest::DevSim sim;
    ASSERT_NE(aiDevice(sim, {}, 11, "hall"), nullptr);
    openTab();
    choose(0);
    tab->OnFaceAttendanceChick();
    EXPECT_EQ(tab->stack()->currentIndex(), 2);
    ASSERT_EQ(tab->attendanceBoxes("working_days").size(), 7);
    tab->attendanceBoxes("working_days").last()->setChecked(true);  // Sunday as well
    tab->attendanceSwitch()->setBtnStatus(false);
    tab->attendanceSave()->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(225));

    tab->OnFaceAttendanceChick();
    EXPECT_FALSE(tab->attendance()["enable"].toBool());
    EXPECT_EQ(tab->attendance()["working_days"].toJsonArray().size(), 6);
    EXPECT_EQ(tab->attendance()["group"].toJsonArray(), (QJsonArray{"1", "3"}));
    EXPECT_EQ(tab->attendance()["channel"].toJsonArray(), (QJsonArray{"CH1"}));
}

TEST_F(AiAlarmSimTest, CopyToTwoDevicesStopsAtTheOneThatRefuses)
{
    bvtest::DevSim a, b, c;
    DeviceIteminfo *source = aiDevice(a, {}, 11, "hall");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(aiDevice(b, {}, 12, "yard"), nullptr);
    ASSERT_NE(aiDevice(c, {"--ai-alarm-refuse", "LCD"}, 13, "roof"), nullptr);
    openTab();
    ASSERT_EQ(tab->deviceList()->count(), 3);
    EXPECT_TRUE(tab->copyButton()->isEnabled());
    choose(0);
    // A setting of the source to copy: cross counting's buzzer at 40 s.
    tab->OnCrossCountingChick();
    tab->comboFor("buzzer")->setCurrentText("40" + LoadStringFromID(1587));
    tab->OnSharedSaveChick();
    ASSERT_EQ(lastToast(), LoadStringFromID(225));

    tab->copyTo("hall", {"yard", "roof"});
    EXPECT_FALSE(tab->isCopying());
    EXPECT_FALSE(tab->isWaiting());
    EXPECT_EQ(lastToast(), LoadStringFromID(1565) + ": roof");
    EXPECT_TRUE(c.waitFor("ai-alarm-refused", 1, 5000, "type=LCD"));
    // The source is chosen again; the first target holds every setting, the refusing one those
    // before its refusal (PVD and PID come before LCD), none after it.
    EXPECT_EQ(tab->currentDevice(), source);
    for (const char *t :
         {"AttributeDetect", "PVD", "PID", "LCD", "CrossCount", "CD", "QD", "LPD", "RSD", "FDAttendance", "FDGroup"})
        EXPECT_TRUE(b.waitFor("ai-alarm-set", 1, 5000, QStringLiteral("type=") + t)) << t;
    EXPECT_TRUE(c.waitFor("ai-alarm-set", 1, 5000, "type=PID"));
    EXPECT_FALSE(c.lines().join('\n').contains("type=CrossCount"));
    tab->OnSingleClicked(tab->deviceList()->item(1));
    tab->OnCrossCountingChick();
    EXPECT_EQ(tab->valueMap(bvAlarmWidget::CrossCounting)[ch(1)]["buzzer"].toString(), "40");

    // A ticked target that is offline is not skipped as if written: the copy stops there.
    auto *cellar = new DeviceIteminfo(true, nullptr);
    cellar->ID = 14;
    cellar->Name = "cellar";
    cellar->SupportFaceOP = true;
    cellar->m_IsHttps = 0;
    registry->addDeviceInfo(cellar, false);
    tab->updataDevLogin();
    ASSERT_EQ(tab->deviceList()->count(), 4);
    EXPECT_EQ(tab->deviceList()->item(3)->type(), 0);
    tab->copyTo("hall", {"cellar"});
    EXPECT_FALSE(tab->isCopying());
    EXPECT_EQ(lastToast(), LoadStringFromID(1565) + ": cellar");
}

// Two devices of one name: the copy takes its settings from the device of the row it was opened
// on, by ID, not from the first row of that name.
TEST_F(AiAlarmSimTest, CopySourceIsTheDeviceOfTheCurrentRow)
{
    bvtest::DevSim a, b, c;
    ASSERT_NE(aiDevice(a, {}, 11, "hall"), nullptr);
    DeviceIteminfo *second = aiDevice(b, {}, 12, "hall");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(aiDevice(c, {}, 13, "yard"), nullptr);
    openTab();
    ASSERT_EQ(tab->deviceList()->count(), 3);
    int row = -1;
    for (int r = 0; r < 3; ++r)
        if (quint64(tab->deviceList()->item(r)->type()) == 12)
            row = r;
    ASSERT_GE(row, 0);
    choose(row);
    tab->OnCrossCountingChick();
    tab->comboFor("buzzer")->setCurrentText("40" + LoadStringFromID(1587));
    tab->OnSharedSaveChick();
    ASSERT_EQ(lastToast(), LoadStringFromID(225));
    tab->deviceList()->setCurrentRow(row);
    tab->setDialogRunner([](QWidget *content, const QString &) {
        emit qobject_cast<bvAlarmCopyWidget *>(content)->copyRequest("hall", {"yard"});
        return 0;
    });
    tab->copyDevToDevs();
    ASSERT_TRUE(c.waitFor("ai-alarm-set", 1, 10000, "type=CrossCount"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return !tab->isCopying(); }, 10000));
    EXPECT_EQ(tab->currentDevice(), second);
    for (int r = 0; r < 3; ++r)
        if (tab->deviceList()->item(r)->text() == "yard")
            choose(r);
    tab->OnCrossCountingChick();
    EXPECT_EQ(tab->valueMap(bvAlarmWidget::CrossCounting)[ch(1)]["buzzer"].toString(), "40");
}

}  // namespace ai_alarm_sim_test
