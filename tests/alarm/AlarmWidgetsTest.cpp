// The alarm bar, the panel's filter boxes and the urgent popup, offscreen.
#include "AlarmFixture.h"
#include "common/SettingsFileSupport.h"

#include "alarm/Dialog_Alarm.h"
#include "alarm/Widget_StatusBar.h"
#include "alarm/alarm_widget.h"
#include "settings/BvAppSettings.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

namespace alarm_test {

// Drives the alarm bar, the filter boxes and the urgent popup by calling their slots or clicking
// their buttons, then checks signals, stored settings and list contents. The bar's switches live
// in the shared BvAppSettings instance, so a second bar built in the same test stands for a
// restart. Since that instance outlasts a single test, the tests that check a switch first set it
// to a known value.
class AlarmWidgetsTest : public AlarmTest
{
protected:
    static void SetUpTestSuite() { bvtest::processSettingsFolder(); }
};

TEST_F(AlarmWidgetsTest, SoundAndPopupSwitchesPersistAndReachTheDistributor)
{
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    settings->alarmSound.setValue(false);
    settings->alarmPopup.setValue(true);
    DevMsgDistributor dist;
    // Registered before the bar is built, because the bar's start is expected to hand its popup
    // state to the distributor.
    DevMsgDistributor::setServiceInstance(&dist);
    {
        Widget_StatusBar bar(false, true);
        EXPECT_FALSE(bar.isSoundOn());
        EXPECT_TRUE(bar.isPopupOn());
        EXPECT_TRUE(dist.alarmPopupSwitch());
        QSignalSpy sound(&bar, &Widget_StatusBar::AlarmSoundClicked);
        bar.btnAlarmSoundClicked();
        EXPECT_TRUE(settings->alarmSound.value());
        bar.btnAlarmSoundClicked();
        EXPECT_FALSE(settings->alarmSound.value());
        // Three clicks from off give on, off, on, and the signal carries the new state each time.
        // Sound thus ends on and popup, after its one click, off: the opposite of the start, so
        // the next bar can't pass on the initial values.
        bar.btnAlarmSoundClicked();
        ASSERT_EQ(sound.count(), 3);
        EXPECT_EQ(sound[0][0].toBool(), true);
        EXPECT_EQ(sound[1][0].toBool(), false);
        bar.btnAlarmPopupClicked();
        EXPECT_FALSE(settings->alarmPopup.value());
    }
    Widget_StatusBar again(false, true);  // as after a restart
    EXPECT_TRUE(again.isSoundOn());
    EXPECT_FALSE(again.isPopupOn());
    // The stored sound switch is on at this point, so an off state can only come from the login
    // type.
    loginType = 1;
    Widget_StatusBar single(false, true);
    EXPECT_FALSE(single.isSoundOn()) << "single-device login starts with both off";
    // The distributor is a local object; the global pointer must be cleared before it goes out of
    // scope.
    DevMsgDistributor::setServiceInstance(nullptr);
}

// The pop-up switch is not a blind icon: its checked state and tool tip follow the switch,
// by click as after a restart, and the tool tip of the off state says what it blocks.
TEST_F(AlarmWidgetsTest, PopupSwitchShowsItsState)
{
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    settings->alarmPopup.setValue(false);
    Widget_StatusBar bar(false, true);
    bar.setPopVisiable(true);
    SSToolButton *b = bar.popupButton();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isCheckable());
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(b->toolTip(), LoadStringFromID(9701));
    // Without this, the comparison above would also pass if the string were missing and both sides
    // were empty.
    EXPECT_FALSE(b->toolTip().isEmpty());
    b->click();
    EXPECT_TRUE(bar.isPopupOn());
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(b->toolTip(), LoadStringFromID(9700));
    Widget_StatusBar again(false, true);
    EXPECT_TRUE(again.popupButton()->isChecked());
    b->click();
    EXPECT_FALSE(b->isChecked());
    EXPECT_FALSE(bar.isPopupOn());
}

TEST_F(AlarmWidgetsTest, BarStatesFollowTabModeAutoHideAndSmartSearch)
{
    Widget_StatusBar bar(false, true);
    QSignalSpy hide(&bar, &Widget_StatusBar::HideClicked);
    QSignalSpy alarm(&bar, &Widget_StatusBar::AlarmClicked);
    QSignalSpy max(&bar, &Widget_StatusBar::MaxClicked);
    bar.setAutoHide(false);
    EXPECT_EQ(hide.count(), 0) << "auto-hide off: the mouse changes nothing";
    // Turns auto-hide on. From here setAutoHide(false) shows the panel and setAutoHide(true) hides
    // it.
    bar.btnAutoHideClicked();
    bar.setAutoHide(false);
    EXPECT_FALSE(bar.isHide());
    bar.setAutoHide(true);
    EXPECT_TRUE(bar.isHide());
    // Outside tab mode each click toggles between shown and hidden.
    bar.btnAlarmClicked();
    EXPECT_FALSE(bar.isHide());
    bar.btnAlarmClicked();
    EXPECT_TRUE(bar.isHide());
    bar.setTabMode(true);
    bar.btnAlarmClicked();
    EXPECT_TRUE(bar.isHide()) << "in tab mode the alarm button only shows the page";
    bar.setAutoHide(false);
    EXPECT_TRUE(bar.isHide());
    // The click in tab mode still emitted its signal, although the hidden state did not change.
    EXPECT_EQ(alarm.count(), 3);
    bar.setTabMode(false);

    bar.smartPalyBackResp(true);
    // Counted after the switch to smart search, so a signal sent by the switch itself would not
    // disturb the check that the buttons are dead meanwhile.
    const int hides = hide.count();
    bar.btnAlarmClicked();
    bar.btnMaxClicked();
    bar.btnHideClicked();
    bar.setAutoHide(false);
    EXPECT_EQ(hide.count(), hides);
    EXPECT_EQ(alarm.count(), 3);
    EXPECT_EQ(max.count(), 0);
    bar.smartPalyBackResp(false);
    bar.btnMaxClicked();
    EXPECT_EQ(max.count(), 1);
    bar.setButtonVisiable(false);
    bar.show();
    EXPECT_TRUE(bar.findChildren<SSToolButton *>().size() >= 3);
}

TEST_F(AlarmWidgetsTest, FilterBoxesPickTheKindsShownAndUnboxedKindsStay)
{
    alarm_widget panel;
    DeviceIteminfo *d = addDevice(1, 1, QStringLiteral("nvr"));
    bvSqlStatement sql;
    for (int code : {191, 189, 207, 192, 187, 218, 213, 259})
        list->addAlarm(d, cache(code, 0, 1), sql);
    EXPECT_EQ(list->model()->rowCount(), 8);
    // One box governs two kinds, so 8 rows become 6.
    panel.filterBar()->box(2)->setChecked(false);
    EXPECT_EQ(list->model()->rowCount(), 6) << "video loss and video hiding go together";
    QVector<ALARM_TYPE> shown = list->showAlarmTypes();
    EXPECT_FALSE(shown.contains(ALARM_VIDEO_LOSS) || shown.contains(ALARM_VT));
    for (int b = 1; b <= 6; ++b)
        panel.filterBar()->box(b)->setChecked(false);
    shown = list->showAlarmTypes();
    // The vector comparison depends on order, so the kinds are sorted by enum value, which is also
    // the order of the expected list.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (QVector<ALARM_TYPE>{ALARM_DISK, ALARM_CH_MODE, ALARM_JSON_REPORT, ALARM_AD}));
    EXPECT_EQ(list->model()->rowCount(), 2) << "disk and channel mode stay";
    panel.filterBar()->box(1)->setChecked(true);
    EXPECT_EQ(list->model()->rowCount(), 3);
    // Filtering hides rows without dropping entries: 3 rows are shown, but all 8 are kept and can
    // return when a box is ticked again.
    EXPECT_EQ(list->entryCount(), 8);
    panel.SetHideIoAlarm();
    EXPECT_TRUE(panel.filterBar()->box(4)->isHidden());
    // Box 4 was unticked in the loop above and stays so once hidden.
    EXPECT_FALSE(panel.filterBar()->box(4)->isChecked()) << "hiding keeps the box's state";
}

TEST_F(AlarmWidgetsTest, UrgentListKeepsOnePerDeviceAndKindAndWhatCameWhileOpen)
{
    Dialog_Alarm popup(QStringLiteral("urgent"));
    popup.inSertAlarmList({"t1", "nvr", "Disk Alarm", "HddSN: 1"});
    popup.inSertAlarmList({"t2", "dvr", "Disk Alarm", "HddSN: 2"});
    popup.inSertAlarmList({"t3", "nvr", "Disk Alarm", "HddSN: 3"});
    // Device and kind together form the key: t3 replaces t1 for "nvr" and moves to the end, while
    // "dvr" keeps its own entry with the same kind.
    ASSERT_EQ(popup.pending().size(), 2);
    EXPECT_EQ(popup.pending().last().time, QStringLiteral("t3"));

    int rows = -1;
    // runList() returns a reference to a shared function, so the original is kept and put back at
    // the end; the replacement captures locals of this test and must not outlive it.
    auto run = Dialog_Alarm::runList();
    // Takes the place of running the dialog, so the test can look into the open list without
    // blocking.
    Dialog_Alarm::runList() = [&](QDialog *frame) {
        auto *l = qobject_cast<AlarmListDialog *>(static_cast<Dialog_Base *>(frame)->getMainWidget());
        rows = l ? l->model()->rowCount() : -1;
        if (l) {
            EXPECT_EQ(l->model()->item(1, 0)->text(), QStringLiteral("2"));
        }
        // Arriving while the list is open: stays pending after the list is closed.
        popup.inSertAlarmList({"t4", "ipc", "Conflict", "x"});
        return int(Dialog_Base::ClosedResult);
    };
    popup.openAlarmlist();
    EXPECT_EQ(rows, 2);
    // ClosedResult clears the two entries that were listed; t4 came in after the list was filled
    // and remains.
    ASSERT_EQ(popup.pending().size(), 1);
    EXPECT_EQ(popup.pending().first().deviceName, QStringLiteral("ipc"));
    Dialog_Alarm::runList() = [](QDialog *) { return 0; };
    popup.openAlarmlist();
    EXPECT_EQ(popup.pending().size(), 1) << "another end keeps them all";
    // A widget that was never shown already counts as hidden, so the popup is shown first to give
    // the isHidden() check a meaning. The close button also discards the pending entries.
    popup.show();
    QTest::mouseClick(popup.bar()->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(popup.pending().isEmpty());
    EXPECT_TRUE(popup.isHidden());
    Dialog_Alarm::runList() = run;
}

}  // namespace alarm_test
