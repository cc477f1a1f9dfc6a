/*
 * Drives the settings dialog as a user would, by editing its child widgets, and checks what
 * SaveSet and DefaultSet leave in the settings store, in the autostart file and on the pages. The
 * fixture blanks the shared store around each test, and the tests build their dialogs only after
 * that. Expectations tell apart a key's presence in the store, asked through stored(), and its
 * typed value, read through s. One case checks geometry instead, and one calls writeAutostart
 * directly.
 */
#include "PagesTestSupport.h"

#include "settings/BvAppSettings.h"
#include "widgets/choosers/BvFileComboBox.h"
#include "settingspages/HotkeyItemModel.h"
#include "settingspages/Widget_Config.h"
#include "settingspages/Widget_Config_File.h"
#include "settingspages/Widget_Config_General.h"
#include "settingspages/widget_config_hotkey.h"
#include "shell/Model_ServiceLocator.h"

#include "common/ThemeStyleSheet.h"

#include <QFrame>
#include <QPushButton>
#include <QCoreApplication>
#include <QScrollArea>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>

namespace systemsettingssavetest_fixtures {

class SystemSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is shared by the whole process, so values saved by an earlier test would
        // otherwise show up in this one.
        pagestest::freshSettings();
        s = Model_ServiceLocator::getSettings();
        // The autostart entry is a file of its own, which clearing the settings does not remove.
        // If it is missing, remove() just returns false.
        QFile::remove(Widget_Config::autostartFile());
    }
    void TearDown() override
    {
        pagestest::freshSettings();
        QFile::remove(Widget_Config::autostartFile());
    }

    // Searches by object name at any depth below the page; the result is null when no T has that
    // name.
    template <typename T>
    static T *child(QWidget *page, const char *name)
    {
        return page->findChild<T *>(QLatin1String(name));
    }
    // Asks for presence, not value: a key that holds 0 or an empty text still counts as stored.
    static bool stored(const char *key) { return BvAppSettingItemBase::settings()->contains(QLatin1String(key)); }

    BvAppSettings *s = nullptr;
};

}  // namespace

using namespace systemsettingssavetest_fixtures;

// The limit is checked before anything is written: 499 is corrected to 500 in the field, and that
// SaveSet ends with none of the listed keys stored and no signal sent.
TEST_F(SystemSettings, ThresholdBelow500StoresNothingThenSaveStoresEverything)
{
    Widget_Config dialog;
    ASSERT_EQ(dialog.tabWidget()->count(), 3);
    auto *field = child<QLineEdit>(dialog.filePage(), "lineEdit");
    field->setText(QStringLiteral("499"));
    QSignalSpy switched(&dialog, &Widget_Config::recordFilePathSwitchReq);
    dialog.SaveSet();
    EXPECT_EQ(field->text(), QStringLiteral("500"));
    EXPECT_EQ(switched.count(), 0);
    for (const char *key : {"file/DiskFree", "gen/logkeepingtime", "file/RecordType", "hotkey/RecordType",
                            "function-customize/LanguageCurrent", "sound/pvdexception"})
        EXPECT_FALSE(stored(key)) << key;

    // The field now reads 500, which passes, so the same call without another edit stores the
    // values and sends the signal once.
    dialog.SaveSet();
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(s->diskFree.value(), 500);
    for (const char *key : {"file/DiskFree", "file/IsSetDiskFree", "gen/logkeepingtime", "gen/autostart",
                            "file/video", "file/picture", "file/MaxSize", "file/CaptureType", "hotkey/RecordType",
                            "hotkey/LocalRecord", "sound/adexception", "sound/sdexception", "sound/pvdexception"})
        EXPECT_TRUE(stored(key)) << key;
    // Under login type 0 the paths go to file/video and file/picture; the file-device keys are
    // written under login type 1.
    EXPECT_FALSE(stored("sound/deviceexception"));
    EXPECT_FALSE(stored("file-device/video"));
}

// The inner scope destroys the first dialog before the second is built, so the values can only
// travel through the settings, not through live widgets.
TEST_F(SystemSettings, ValuesSurviveARestartOfThePage)
{
    {
        Widget_Config dialog;
        child<QComboBox>(dialog.generalPage(), "logKTimecomboBox")->setCurrentIndex(2);
        auto *types = child<QComboBox>(dialog.filePage(), "RecordTypeCombox");
        // Selects by text, so the test does not depend on where "bf" stands in the list;
        // RecordType() reports it as 0 below.
        types->setCurrentIndex(types->findText(QStringLiteral("bf")));
        child<QLineEdit>(dialog.filePage(), "lineEdit")->setText(QStringLiteral("750"));
        dialog.filePage()->soundBox(Widget_Config_File::PVD)->acceptChosenPath(QStringLiteral("/x/pvd.wav"));
        dialog.filePage()->soundBox(Widget_Config_File::AD)->acceptChosenPath(QStringLiteral("/x/ad.wav"));
        // The SoundAlarm box is the one that AlarmSD() reads back.
        dialog.filePage()->soundBox(Widget_Config_File::SoundAlarm)->acceptChosenPath(QStringLiteral("/x/sd.wav"));
        dialog.hotkeyPage()->model()->ModifyHotRes(10, 0);
        dialog.SaveSet();
    }
    BvAppSettings::sync();
    Widget_Config again;
    EXPECT_EQ(again.generalPage()->LogKTime(), 2);
    EXPECT_EQ(again.filePage()->RecordType(), 0);
    EXPECT_EQ(again.filePage()->diskFreeAlarm(), 750);
    EXPECT_EQ(again.filePage()->AlarmPVD(), QStringLiteral("/x/pvd.wav"));
    EXPECT_EQ(again.filePage()->AlarmAD(), QStringLiteral("/x/ad.wav"));
    EXPECT_EQ(again.filePage()->AlarmSD(), QStringLiteral("/x/sd.wav"));
    EXPECT_EQ(again.hotkeyPage()->model()->keyIndexes().value(10), 0);
}

// SaveSet works in order: general and file values first, then the hot keys, then the autostart
// file. A conflict ends it at the second step.
TEST_F(SystemSettings, HotKeyConflictStopsOnlyAfterTheRestIsStored)
{
    Widget_Config dialog;
    child<QCheckBox>(dialog.generalPage(), "AutostartcheckBox")->setChecked(true);
    child<QComboBox>(dialog.generalPage(), "logKTimecomboBox")->setCurrentIndex(1);
    dialog.hotkeyPage()->model()->ModifyHotRes(0, 4);
    // Rows 0 and 5 now share key index 4, which is the conflict.
    dialog.hotkeyPage()->model()->ModifyHotRes(5, 4);
    dialog.SaveSet();
    EXPECT_EQ(s->logKeepingTime.value(), 1);
    // The setting already says true while the entry file does not exist yet; the two agree again
    // only after a save that gets past the hot keys.
    EXPECT_TRUE(s->autoStart.value());
    EXPECT_TRUE(stored("file/DiskFree"));
    EXPECT_FALSE(stored("hotkey/RecordType"));
    EXPECT_FALSE(QFileInfo::exists(Widget_Config::autostartFile())) << "automatic start is not touched";

    // Moving row 5 to 17 ends the conflict; row 0 keeps 4, the value expected in hotkeyRecordType.
    dialog.hotkeyPage()->model()->ModifyHotRes(5, 17);
    dialog.SaveSet();
    EXPECT_EQ(s->hotkeyRecordType.value(), 4);
    ASSERT_TRUE(QFileInfo::exists(Widget_Config::autostartFile()));
    QFile entry(Widget_Config::autostartFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=\""));

    child<QCheckBox>(dialog.generalPage(), "AutostartcheckBox")->setChecked(false);
    dialog.SaveSet();
    EXPECT_FALSE(QFileInfo::exists(Widget_Config::autostartFile()));
}

// Desktop entries escape twice: once for the quoted Exec argument, once for the string value. A
// dollar sign, quote or backtick therefore ends up behind two backslashes, and one backslash
// becomes four.
TEST_F(SystemSettings, AutostartEntryQuotesThePath)
{
    ASSERT_TRUE(Widget_Config::writeAutostart(true, QStringLiteral("/opt/my \"vms\"/$bin`x`\\BrevantoVMS")));
    QFile entry(Widget_Config::autostartFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/my \\\\\"vms\\\\\"/\\\\$bin\\\\`x\\\\`\\\\\\\\BrevantoVMS\"\n"));
    entry.close();
    // Switching off needs no program path, so an empty one is accepted.
    EXPECT_TRUE(Widget_Config::writeAutostart(false, QString()));
    EXPECT_FALSE(QFileInfo::exists(Widget_Config::autostartFile()));
    EXPECT_TRUE(Widget_Config::writeAutostart(false, QString())) << "removing a missing entry is fine";
}

// On a short window (a 1280 x 720 screen) the tabs scroll: the Default and Save buttons below
// them stay on the page.
TEST_F(SystemSettings, OnAShortWindowTheTabsScrollAndTheButtonsStayInView)
{
    // Declared before the dialog, so it is destroyed after it and the theme lasts as long as the
    // widgets.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    Widget_Config dialog;
    dialog.resize(1280, 600);
    dialog.show();
    // Lets the pending show and layout events run; before that the sizes and positions read below
    // would not be final.
    QCoreApplication::processEvents();
    // Its layout let the page be that short (it is no taller than the window that holds it).
    EXPECT_LE(dialog.height(), 600);
    auto *bar = dialog.findChild<QFrame *>(QStringLiteral("configframe_2"));
    ASSERT_NE(bar, nullptr);
    const QList<QPushButton *> buttons = bar->findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 2);
    for (QPushButton *b : buttons) {
        // Button positions are relative to their parent, so the corner is mapped into dialog
        // coordinates; contains() then demands that the whole button fits, not just its corner.
        const QRect r(b->mapTo(&dialog, QPoint(0, 0)), b->size());
        EXPECT_TRUE(dialog.rect().contains(r)) << r.y() << " + " << r.height() << " in " << dialog.height();
    }
    for (int i = 0; i < dialog.tabWidget()->count(); ++i)
        EXPECT_NE(qobject_cast<QScrollArea *>(dialog.tabWidget()->widget(i)), nullptr) << i;
}

// The login type has to be set before the dialog is built, because it decides which tabs appear:
// one here, three under type 0.
TEST_F(SystemSettings, SingleDeviceLoginShowsTheFileTabAndStoresItsKeys)
{
    Model_ServiceLocator::bv_nLoginType = 1;
    // The mask 1 | 8 = 9 offers two languages. The combo box lists only those, so index 1 below is
    // the second one, bit 8, and saving yields 8 and "DEU".
    s->languageMask.setValue(1u | 8u);
    s->hotkeyOpenPreview.setValue(30);
    Widget_Config dialog;
    ASSERT_EQ(dialog.tabWidget()->count(), 1);
    auto *tab = qobject_cast<QScrollArea *>(dialog.tabWidget()->widget(0));
    ASSERT_NE(tab, nullptr);
    // The tab holds a scroll area, and the page sits inside it.
    EXPECT_EQ(tab->widget(), dialog.filePage());
    child<QComboBox>(dialog.filePage(), "languagecomboBox")->setCurrentIndex(1);
    dialog.SaveSet();
    EXPECT_EQ(s->languageCurrent.value(), 8u);
    EXPECT_EQ(s->languageCode, QStringLiteral("DEU"));
    EXPECT_TRUE(stored("file-device/video"));
    EXPECT_TRUE(stored("file-device/picture"));
    EXPECT_FALSE(stored("file/video"));
    EXPECT_FALSE(stored("gen/logkeepingtime"));
    EXPECT_TRUE(stored("hotkey/AlarmSound"));
    EXPECT_FALSE(stored("hotkey/SwitchUser"));
    // The hot key set before the dialog was built must come through the save unchanged.
    EXPECT_EQ(s->hotkeyOpenPreview.value(), 30);
}

// DefaultSet resets the tab on show plus the hot keys, even though their tab is not the current
// one: row 0 goes from 1 back to 12. It changes the pages only; storing is left to SaveSet.
TEST_F(SystemSettings, DefaultRestoresTheTabOnShowAndTheHotKeys)
{
    Widget_Config dialog;
    child<QComboBox>(dialog.generalPage(), "logKTimecomboBox")->setCurrentIndex(2);
    child<QLineEdit>(dialog.filePage(), "lineEdit")->setText(QStringLiteral("800"));
    dialog.hotkeyPage()->model()->ModifyHotRes(0, 1);
    // Makes the general page the current tab, so its log time falls back from 2 to 0 while the 800
    // on the file page stays.
    dialog.tabWidget()->setCurrentIndex(0);
    dialog.DefaultSet();
    EXPECT_EQ(dialog.generalPage()->LogKTime(), 0);
    EXPECT_EQ(dialog.filePage()->diskFreeAlarm(), 800) << "the file tab keeps its edits";
    EXPECT_EQ(dialog.hotkeyPage()->model()->keyIndexes().value(0), 12);
    EXPECT_FALSE(stored("gen/logkeepingtime"));
}
