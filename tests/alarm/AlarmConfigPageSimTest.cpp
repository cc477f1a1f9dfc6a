// Page 7 over the real tree and registry, its device logged in to the simulator: loading a
// channel or a device node, saving the switches into the linkage rows and the "Alarm" database,
// copying them to checked channels, the push subscription sent to the device, the sub-kind
// boxes, and the refusal of a device that is not logged in.
#include "TreeFixture.h"

#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "alarmconfig/AlarmPushSubscribe.h"
#include "alarmconfig/BvCopyAlarmConfig.h"
#include "alarmconfig/Widget_AlarmConfig.h"
#include "base/BvDelivery.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvChannelAlarmConfig.h"
#include "database/BvChannelAlarmConfigTable.h"
#include "database/DataBaseWrap.h"
#include "database/DatabaseFixture.h"
#include "database/bvChannelAlarm.h"
#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "BvNet/NetTesting.h"
#include "model/bvTreeKinds.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"
#include "widgets/switches/BvSwitchControl.h"

#include "BvNet/BvNet.h"
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace alarm_config_page_test {

TEST(AlarmPushSubscribeTest, ChannelBitsAreOnlySetAndShortArraysStay)
{
    // Channel 10 is bit 2 of element 1; 0 is bit 0 of element 0; 16 lies beyond two elements.
    const QJsonArray two{0, 0};
    EXPECT_EQ(AlarmPushSubscribe::setChannelBit(two, 10), (QJsonArray{0, 4}));
    EXPECT_EQ(AlarmPushSubscribe::setChannelBit(two, 0), (QJsonArray{1, 0}));
    EXPECT_EQ(AlarmPushSubscribe::setChannelBit(two, 16), two);
    EXPECT_EQ(AlarmPushSubscribe::setChannelBit(QJsonArray{0x80}, 1), QJsonArray{0x82});
    EXPECT_TRUE(AlarmPushSubscribe::channelBit(QJsonArray{0, 4}, 10));
    EXPECT_FALSE(AlarmPushSubscribe::channelBit(QJsonArray{0, 4}, 20));

    BvChannelAlarmConfig motion(1, ALARM_MOTION), io(1, ALARM_IO), smart(1, ALARM_INTELLIGENT);
    motion.m_triggerPopup = true;  // one switch is enough
    smart.m_triggerCapture = true;  // switches without a sub-kind push nothing
    const QJsonObject flags{{"ChnFlags", QJsonArray{0x01, 0}}};
    const QJsonObject stored{{"MotionAlarm", flags}, {"IOAlarm", flags}, {"SmartAlarm", flags},
                             {"VideoLoss", QJsonObject{{"ChnFlags", QJsonArray()}}}, {"HddAlarm", QJsonObject{{"x", 1}}},
                             {"Other", 5}};
    const QJsonObject out = AlarmPushSubscribe::update(stored, {10, 3}, {{0, &motion}, {1, &io}, {4, &smart}, {2, &motion}});
    EXPECT_EQ(out.value("MotionAlarm").toObject().value("ChnFlags").toArray(), (QJsonArray{0x09, 4}));
    EXPECT_EQ(out.value("IOAlarm").toObject().value("ChnFlags").toArray(), (QJsonArray{0x01, 0})) << "bits only set";
    EXPECT_EQ(out.value("SmartAlarm").toObject().value("ChnFlags").toArray(), (QJsonArray{0x01, 0}));
    EXPECT_EQ(out.value("VideoLoss").toObject().value("ChnFlags").toArray(), QJsonArray()) << "an empty map stays";
    EXPECT_EQ(out.value("HddAlarm"), stored.value("HddAlarm"));
    EXPECT_FALSE(out.contains("Other"));
    EXPECT_FALSE(out.contains("PIRAlarm")) << "a kind the device did not send is not made up";
    smart.m_intelligentBit = 1;
    EXPECT_EQ(AlarmPushSubscribe::update(stored, {1}, {{4, &smart}}).value("SmartAlarm").toObject().value("ChnFlags").toArray(),
              (QJsonArray{0x03, 0}));
}

class AlarmConfigPageSimTest : public TreeDbTest
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        bvChannelAlarm::clear();
        useDeviceObjects();
        bvTreeServices::setTreeModel(model.get());
        Widget_AlarmConfig::toastSeam() = [this](const QString &t) { toasts << t; };
        Widget_AlarmConfig::copyDialogSeam() = [this](QWidget *) { return copyAnswer; };
    }
    void TearDown() override
    {
        page.reset();
        registry->LogoutAllDevice();
        bvTreeServices::setTreeModel(nullptr);
        Widget_AlarmConfig::toastSeam() = nullptr;
        Widget_AlarmConfig::copyDialogSeam() = nullptr;
        bvtest::resetDeviceServices();
        bvChannelAlarm::clear();
        TreeDbTest::TearDown();
    }
    // The simulator's device stored and logged in, its channels in the tree with their linkage
    // rows, and the page made.
    void startUpWith(bvtest::DevSim &sim, int channels, QStringList extra = {})
    {
        ASSERT_TRUE(sim.start(QStringList{"--control", "--alarm-chns", "--channels", QString::number(channels)} + extra));
        ASSERT_TRUE(seed({sim.port()}));
        ASSERT_NO_FATAL_FAILURE(startUp(1));
        dev = registry->devices().value(0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return model->getChannelbyDevID(quint64(dev->ID)).size() == channels; }, 20000));
        chs = model->getChannelbyDevID(quint64(dev->ID));
        std::sort(chs.begin(), chs.end(), [](bvChannelData *a, bvChannelData *b) { return a->m_chNo < b->m_chNo; });
        ASSERT_TRUE(bvtest::waitUntil([&] {
            for (bvChannelData *c : qAsConst(chs))
                if (!bvChannelAlarm::find(c->m_id, 0))
                    return false;
            return true;
        })) << "the default linkage rows of new channels";
        page = std::make_unique<Widget_AlarmConfig>(registry.get());
        page->resize(900, 600);
        page->show();
        ASSERT_TRUE(sim.waitFor("push-query", 1, 10000)) << "the page asks the logged-in device";
        ASSERT_TRUE(bvtest::waitUntil([&] { return !dev->m_pushSubscribe.isEmpty(); }));
    }
    QModelIndex viewIndex(bvItemData *node) const
    {
        auto *proxy = static_cast<bvTreeModelProxy *>(page->treeView()->model());
        return proxy->mapFromSource(model->getModelIndex(node));
    }
    void motionAllOn()
    {
        const Widget_AlarmConfig::Switches &s = page->switches(Widget_AlarmConfig::TabMotion);
        for (BvSwitchControl *sw : {s.capture, s.record, s.popup, s.sound})
            sw->setChecked(true, true);
    }
    static int alarmRows(const QString &where)
    {
        return dbScalar(QStringLiteral("Alarm"), QStringLiteral("SELECT COUNT(*) FROM TChannelAlarmConfig WHERE ") + where).toInt();
    }

    std::unique_ptr<Widget_AlarmConfig> page;
    DeviceIteminfo *dev = nullptr;
    QList<bvChannelData *> chs;
    QStringList toasts;
    bool copyAnswer = true;
};

TEST_F(AlarmConfigPageSimTest, SaveAndCopyWriteTheRowsAndPushTheChannelsBits)
{
    bvtest::DevSim sim;
    ASSERT_NO_FATAL_FAILURE(startUpWith(sim, 16));
    EXPECT_FALSE(page->saveButton()->isEnabled());
    page->clickTreeItemRes(viewIndex(chs[0]));
    ASSERT_EQ(page->currentChannel(), chs[0]);
    EXPECT_TRUE(page->saveButton()->isEnabled());
    // Without alarm inputs or analysis on the channel, those tabs are off; the rest stay on.
    QTabWidget *tabs = page->tabs();
    EXPECT_FALSE(tabs->isTabEnabled(Widget_AlarmConfig::TabIO));
    EXPECT_FALSE(tabs->isTabEnabled(Widget_AlarmConfig::TabIntelligent));
    for (int t : {Widget_AlarmConfig::TabMotion, Widget_AlarmConfig::TabVideoLoss, Widget_AlarmConfig::TabOffline,
                  Widget_AlarmConfig::TabAD})
        EXPECT_TRUE(tabs->isTabEnabled(t)) << t;
    EXPECT_FALSE(page->switches(Widget_AlarmConfig::TabOffline).sound->isEnabled()) << "a channel, not its device";
    motionAllOn();
    page->SaveAlarmConfig();
    EXPECT_TRUE(page->isWaiting());
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isWaiting(); }));
    EXPECT_EQ(toasts, QStringList{LoadStringFromID(720)});
    ASSERT_TRUE(sim.waitFor("setPushSubscribe", 1, 10000));
    EXPECT_EQ(sim.count("setPushSubscribe", "MotionAlarm=0 "), 1) << sim.lines().filter("setPushSubscribe").join('\n').toStdString();
    EXPECT_EQ(alarmRows("AlarmType = 0 AND TriggerCapture = 1 AND TriggerRecord = 1 AND TriggerPopup = 1 AND TriggerSound = 1"), 1);

    // Copied to channels 2-4: one save, one toast, their bits pushed; never the AD row.
    BvChannelAlarmConfig *ad = bvChannelAlarm::find(chs[0]->m_id, ALARM_AD);
    ASSERT_NE(ad, nullptr);
    ad->m_triggerSound = true;
    for (int i = 1; i <= 3; ++i)
        model->setData(model->getModelIndex(chs[i]), Qt::Checked, AlarmCfgCheckRole);
    toasts.clear();
    page->CopyChannelConfig();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isWaiting(); }));
    EXPECT_EQ(toasts, QStringList{LoadStringFromID(720)});
    ASSERT_TRUE(sim.waitFor("setPushSubscribe", 2, 10000));
    EXPECT_EQ(sim.count("setPushSubscribe", "MotionAlarm=0,1,2,3 "), 1)
        << sim.lines().filter("setPushSubscribe").join('\n').toStdString();
    EXPECT_EQ(alarmRows("AlarmType = 0 AND TriggerCapture = 1 AND TriggerRecord = 1 AND TriggerPopup = 1 AND TriggerSound = 1"), 4);
    EXPECT_EQ(chs[1]->m_alarmCfgCheck, 0) << "the copy clears the checks";
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(bvChannelAlarm::find(chs[i]->m_id, ALARM_AD)->m_triggerSound) << i;

    // Nothing changed: saved, but the same subscription is not sent again.
    toasts.clear();
    page->SaveAlarmConfig();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isWaiting(); }));
    EXPECT_EQ(toasts, QStringList{LoadStringFromID(720)});
    EXPECT_EQ(sim.count("setPushSubscribe"), 2);

    // On screen the saved message carries the success tick of the other successes.
    Widget_AlarmConfig::toastSeam() = nullptr;
    page->SaveAlarmConfig();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isWaiting(); }));
    Widget_Popup *shown = Msg().toastPopup();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->textLabel()->text(), LoadStringFromID(720));
    const QImage tick = QPixmap(ResFun::GetPngResUrlByName("common/CustomDialog/success", true)).toImage();
    ASSERT_FALSE(tick.isNull());
    EXPECT_EQ(shown->statusLabel()->pixmap(Qt::ReturnByValue).toImage(), tick);
}

// Two alarm inputs (channels 1 and 2) and PIR on the device: a device node's save gives its
// first channel's linkage to every channel, the alarm input's only where the channel has one.
TEST_F(AlarmConfigPageSimTest, ADeviceNodeSavesOnceForAllItsChannels)
{
    bvtest::DevSim sim;
    ASSERT_NO_FATAL_FAILURE(startUpWith(sim, 4, {"--alarm-in-num", "2", "--pir"}));
    page->clickTreeItemRes(viewIndex(chs[3]));
    EXPECT_FALSE(page->tabs()->isTabEnabled(Widget_AlarmConfig::TabIO)) << "no alarm input on channel 4";
    EXPECT_TRUE(page->tabs()->isTabEnabled(Widget_AlarmConfig::TabPIR));
    bvItemData *group = chs[0]->parentItem();
    ASSERT_NE(group, nullptr);
    page->clickTreeItemRes(viewIndex(group));
    EXPECT_EQ(page->currentChannel(), chs[0]);
    EXPECT_TRUE(page->deviceChosen());
    EXPECT_TRUE(page->switches(Widget_AlarmConfig::TabOffline).sound->isEnabled());
    ASSERT_TRUE(page->tabs()->isTabEnabled(Widget_AlarmConfig::TabIO));
    ASSERT_TRUE(page->tabs()->isTabEnabled(Widget_AlarmConfig::TabPIR));
    motionAllOn();
    page->switches(Widget_AlarmConfig::TabIO).record->setChecked(true, true);
    page->switches(Widget_AlarmConfig::TabPIR).capture->setChecked(true, true);
    page->SaveAlarmConfig();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isWaiting(); }));
    EXPECT_EQ(toasts, QStringList{LoadStringFromID(720)}) << "one save, one toast";
    ASSERT_TRUE(sim.waitFor("setPushSubscribe", 1, 10000));
    EXPECT_EQ(sim.count("setPushSubscribe", "MotionAlarm=0,1,2,3 "), 1)
        << sim.lines().filter("setPushSubscribe").join('\n').toStdString();
    EXPECT_EQ(alarmRows("AlarmType = 0 AND TriggerRecord = 1"), 4);
    EXPECT_EQ(alarmRows("AlarmType = 1 AND TriggerRecord = 1"), 2) << "the channels with an alarm input";
    EXPECT_EQ(alarmRows("AlarmType = 8 AND TriggerCapture = 1"), 4);
}

TEST_F(AlarmConfigPageSimTest, SubKindBoxesAndTheAllBoxMakeTheMask)
{
    bvtest::DevSim sim;
    // Every channel has alarm inputs and intelligent analysis.
    ASSERT_NO_FATAL_FAILURE(startUpWith(sim, 1, {"--channel-abilities", "0x10200"}));
    page->clickTreeItemRes(viewIndex(chs[0]));
    EXPECT_TRUE(page->tabs()->isTabEnabled(Widget_AlarmConfig::TabIO));
    ASSERT_TRUE(page->tabs()->isTabEnabled(Widget_AlarmConfig::TabIntelligent));
    QCheckBox *all = page->allBox();
    for (int bit = 0; bit < 12; ++bit)
        page->subKindBox(bit)->click();
    EXPECT_EQ(all->checkState(), Qt::Checked);
    page->subKindBox(3)->click();
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    all->click();  // partially checked -> all twelve
    EXPECT_EQ(all->checkState(), Qt::Checked);
    EXPECT_TRUE(page->subKindBox(3)->isChecked());
    // The tree tells of new device information: what was ticked and not saved stays.
    page->switches(Widget_AlarmConfig::TabMotion).record->setChecked(true, true);
    emit model->UpdataConfig();
    EXPECT_EQ(page->currentChannel(), chs[0]);
    EXPECT_TRUE(page->subKindBox(3)->isChecked());
    EXPECT_TRUE(page->switches(Widget_AlarmConfig::TabMotion).record->isChecked());
    page->SaveAlarmConfig();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isWaiting(); }));
    EXPECT_EQ(bvChannelAlarm::find(chs[0]->m_id, ALARM_INTELLIGENT)->m_intelligentBit, 4095);
    EXPECT_EQ(alarmRows("AlarmType = 4 AND IntelligentBit = 4095"), 1) << "only the boxes changed: the row is written";
    all->click();  // checked -> none
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    EXPECT_FALSE(page->subKindBox(0)->isChecked());
}

// The "Alarm" database held busy: a save's wait ends at its time-out with text 721; its late
// answer neither toasts nor ends the wait of the save after it, whose own answer does.
TEST_F(AlarmConfigPageSimTest, ASaveWithoutAnAnswerEndsAtItsTimeOut)
{
    bvtest::DevSim sim;
    ASSERT_NO_FATAL_FAILURE(startUpWith(sim, 2));
    page->setWaitMs(200);
    page->clickTreeItemRes(viewIndex(chs[0]));
    DataBaseWrap *db = DataBaseWrap::getSqlDB(QStringLiteral("Alarm"));
    ASSERT_NE(db, nullptr);
    // Jobs run one at a time in order: a gate holds the jobs behind it until it is opened, and
    // tells the GUI thread that it was reached, behind what the jobs before it handed over.
    QList<std::shared_ptr<QSemaphore>> gates;
    const auto openAll = qScopeGuard([&gates] {
        for (const auto &g : qAsConst(gates))
            g->release();
    });
    auto gate = [&](bool *reached) {
        auto g = std::make_shared<QSemaphore>();
        gates.append(g);
        db->postSqlexec([g, reached](bvDataBase *) {
            BvDelivery::run([reached] { *reached = true; });
            g->acquire();
        });
        return g;
    };
    bool firstReached = false, secondReached = false;
    const auto first = gate(&firstReached);
    motionAllOn();
    page->SaveAlarmConfig();
    ASSERT_TRUE(page->isWaiting());
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isWaiting(); }, 10000));
    EXPECT_EQ(toasts, QStringList{LoadStringFromID(721)});

    const auto second = gate(&secondReached);
    page->setWaitMs(Widget_AlarmConfig::kWaitMs);
    page->switches(Widget_AlarmConfig::TabMotion).sound->setChecked(false, true);
    page->SaveAlarmConfig();
    ASSERT_TRUE(page->isWaiting());
    first->release();
    ASSERT_TRUE(bvtest::waitUntil([&] { return secondReached; }, 10000));
    EXPECT_TRUE(page->isWaiting()) << "the first save's late answer ends nothing";
    EXPECT_EQ(toasts, QStringList{LoadStringFromID(721)});
    second->release();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isWaiting(); }, 10000));
    EXPECT_EQ(toasts, (QStringList{LoadStringFromID(721), LoadStringFromID(720)}));
    EXPECT_EQ(alarmRows("AlarmType = 0 AND TriggerRecord = 1 AND TriggerSound = 0"), 1) << "both saves were written";
}

// The page's three buttons and the copy dialog's two wear the style sheet's look of dialog and
// table buttons, which is keyed on their object name.
TEST_F(AlarmConfigPageSimTest, ButtonsTakeTheTableButtonLook)
{
    page = std::make_unique<Widget_AlarmConfig>(registry.get());
    BvCopyAlarmConfig copy(nullptr);
    for (QPushButton *b : {page->refreshButton(), page->copyButton(), page->saveButton(), copy.yesButton(),
                           copy.cancelButton()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->objectName(), QStringLiteral("tablebtn")) << b->text().toStdString();
    }
}

TEST_F(AlarmConfigPageSimTest, ADeviceThatIsNotLoggedInCannotBeSet)
{
    bvtest::DevSim sim;
    ASSERT_NO_FATAL_FAILURE(startUpWith(sim, 2));
    page->clickTreeItemRes(viewIndex(chs[0]));
    EXPECT_TRUE(page->tabs()->isEnabled());
    // The device goes away; its channels stay in the tree.
    sim.stop();
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nConnectFlag != 0; }, 30000));
    page->clickTreeItemRes(viewIndex(chs[1]));
    EXPECT_EQ(toasts, QStringList{"Cannot set offline devices"});
    EXPECT_FALSE(page->tabs()->isEnabled());
    EXPECT_FALSE(page->saveButton()->isEnabled());
    EXPECT_EQ(page->currentChannel(), chs[0]) << "the page stays on what it showed";
    // A copy to channels of a device that is not logged in skips them: nothing to save.
    toasts.clear();
    model->setData(model->getModelIndex(chs[1]), Qt::Checked, AlarmCfgCheckRole);
    page->CopyChannelConfig();
    EXPECT_FALSE(page->isWaiting());
    EXPECT_TRUE(toasts.isEmpty());
}

}  // namespace alarm_config_page_test
