/*
 * Builds the file page and the general page on prepared settings and reads back what they show,
 * through their getters and through child widgets found by object name. Stored values, edition
 * flags, the login type and the device logged in to are set before a page is constructed, since
 * they decide its rows and list entries. Further steps then change a widget or call setDefault()
 * and check how the other fields follow. Settings and edition flags are shared by the whole
 * process, so the fixture renews them around each test.
 */
#include "PagesTestSupport.h"

#include "comm/BvDevParamWrap.h"
#include "common/NodeTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "settings/BvAppSettings.h"
#include "widgets/choosers/BvFileComboBox.h"
#include "settingspages/Widget_Config_File.h"
#include "settingspages/Widget_Config_General.h"
#include "shell/Model_ServiceLocator.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace configpagestest_fixtures {

// The settings are renewed before the pointer is fetched, and again afterwards so that flags and
// values set by one test do not reach the next.
class ConfigPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pagestest::freshSettings();
        s = Model_ServiceLocator::getSettings();
    }
    void TearDown() override { pagestest::freshSettings(); }

    // findChild() searches the whole widget tree and gives null if no child of type T has that
    // name, so the names used here must follow the object names the pages set.
    template <typename T>
    static T *child(QWidget *page, const char *name)
    {
        return page->findChild<T *>(QLatin1String(name));
    }

    BvAppSettings *s = nullptr;
};

}  // namespace

using namespace configpagestest_fixtures;

TEST_F(ConfigPages, FilePageOfAnEmptySettingsFile)
{
    Widget_Config_File page;
    EXPECT_EQ(page.RecordType(), 2);
    EXPECT_EQ(child<QComboBox>(&page, "RecordTypeCombox")->currentText(), QStringLiteral("mp4"));
    EXPECT_EQ(child<QComboBox>(&page, "RecordSizeCombox")->currentText(), QStringLiteral("1G"));
    EXPECT_EQ(page.diskFreeAlarm(), 600);
    EXPECT_TRUE(page.isSetDiskFreeAlarm());
    EXPECT_EQ(page.videoPath(), s->dataFolder() + QStringLiteral("/video"));
    EXPECT_EQ(page.picturePath(), s->dataFolder() + QStringLiteral("/picture"));
    for (int kind = 0; kind < Widget_Config_File::SoundKindCount; ++kind)
        EXPECT_TRUE(page.soundFile(kind).endsWith(QStringLiteral("/Alarm.WAV"))) << kind;
    EXPECT_TRUE(page.reportPath().isEmpty());
    // Asks the store itself, because reading the setting could return a default and hide that
    // nothing was written.
    EXPECT_FALSE(BvAppSettingItemBase::settings()->contains(QStringLiteral("file/CaptureType")))
        << "building the page stores nothing";
}

TEST_F(ConfigPages, FilePageListsFollowStoredValues)
{
    // An empty stored value is a different case from a missing key, yet both must lead to the
    // default sound.
    s->soundPvdException.setValue(QString());
    s->soundAdException.setValue(QStringLiteral("/x/ad.wav"));
    s->recordType.setValue(1);  // AVI is not offered in this edition
    Widget_Config_File page;
    EXPECT_TRUE(page.AlarmPVD().endsWith(QStringLiteral("/Alarm.WAV"))) << "an empty key shows the default";
    EXPECT_EQ(page.AlarmAD(), QStringLiteral("/x/ad.wav"));
    EXPECT_EQ(child<QComboBox>(&page, "RecordTypeCombox")->currentIndex(), -1);
    // With no row for the stored type nothing is selected, and the getter reports 0 instead of the
    // stored 1. The size list still follows the stored type.
    EXPECT_EQ(page.RecordType(), 0);
    EXPECT_EQ(child<QComboBox>(&page, "RecordSizeCombox")->count(), 1) << "the stored type 1 allows 1G only";
}

TEST_F(ConfigPages, RecordTypeDecidesTheSizes)
{
    s->edition[EditionFlag::kTarvo] = true;
    Model_ServiceLocator::bv_nLoginType = 1;
    // loginDevice is a replaceable function shared by all pages. The page asks it while being
    // constructed, so the original goes back right after that, before an ASSERT could leave the
    // test early.
    const auto saved = Widget_Config_File::loginDevice;
    Widget_Config_File::loginDevice = [] {
        Widget_Config_File::LoginDevice d;
        d.known = true;
        return d;
    };
    Widget_Config_File page;
    Widget_Config_File::loginDevice = saved;
    auto *types = child<QComboBox>(&page, "RecordTypeCombox");
    auto *sizes = child<QComboBox>(&page, "RecordSizeCombox");
    ASSERT_EQ(types->count(), 3);
    // Changing the type refills the size list: AVI leaves one size, and going back to mp4 gives
    // two with 1G selected again.
    types->setCurrentIndex(types->findText(QStringLiteral("AVI")));
    EXPECT_EQ(sizes->count(), 1);
    EXPECT_EQ(page.RecordSize(), 0);
    types->setCurrentIndex(types->findText(QStringLiteral("mp4")));
    EXPECT_EQ(sizes->count(), 2);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("1G"));
}

TEST_F(ConfigPages, EditionTwoInAccountModeOffersNoRecordType)
{
    s->edition[EditionFlag::kTarvo] = true;
    Widget_Config_File page;
    EXPECT_EQ(child<QComboBox>(&page, "RecordTypeCombox")->count(), 0);
    // An empty list has no current row, so the type reads 0, as it does for a stored type that is
    // not offered.
    EXPECT_EQ(page.RecordType(), 0);
}

// Edition 2 in single-device login: the page asks the session for the device logged in to and
// offers the rows and record types of its kind.
TEST_F(ConfigPages, LoginDeviceOfTheSessionDecidesRowsAndRecordTypes)
{
    // The three flags say which sound rows must be visible; types holds the expected record types
    // in list order.
    struct Case
    {
        const char *name;
        int devType;
        int lowType;  // 0x02000000: a wireless camera
        const char *product;
        bool alarmInput, video, person;
        QStringList types;
    };
    const QStringList all{QStringLiteral("TF"), QStringLiteral("AVI"), QStringLiteral("mp4")};
    const QStringList noAvi{QStringLiteral("TF"), QStringLiteral("mp4")};
    // Neighbouring cases differ in one property at a time: "recorder" and "wireless" share DevType
    // 3 and differ in LowType, while "recorder" and "person product" share both and differ in the
    // product name. So the name P735T4 alone hides the alarm input and video rows, shows the
    // person row and drops AVI.
    const Case cases[] = {
        {"recorder", 3, 0x01000000, "N8", true, true, false, all},
        {"IPC", 4, 0x01000000, "C2", true, false, false, all},
        {"wireless", 3, 0x02000000, "W1", true, false, false, noAvi},
        {"person product", 3, 0x01000000, "P735T4", false, false, true, noAvi},
    };
    s->edition[EditionFlag::kTarvo] = true;
    Model_ServiceLocator::bv_nLoginType = 1;
    // A reference, so assigning to it changes the service that the page calls; savedLogin is a
    // copy of the function to put back.
    auto &login = bvtest::nodeServices().loginDeviceFn;
    const auto savedLogin = login;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceIteminfo device(false, nullptr);
        device.DevType = c.devType;
        auto *wrap = new BvDevParamWrap(&device);
        // LowType and ProductName reach the page by way of this reply: init() takes them into the
        // wrap, and the wrap is attached to the device before the page asks for it.
        QJsonObject reply{{"LowType", c.lowType}, {"ProductName", QLatin1String(c.product)}};
        wrap->init(c.devType, reply, 0, true);
        device.m_pParamWrap = wrap;
        login = [&device]() -> DeviceIteminfo * { return &device; };
        Widget_Config_File page;
        // The lambda refers to the local device, which ends with this round, so it must not stay
        // installed after the page is built.
        login = savedLogin;
        EXPECT_EQ(!page.soundBox(Widget_Config_File::AlarmInput)->isHidden(), c.alarmInput);
        EXPECT_EQ(!page.soundBox(Widget_Config_File::VideoException)->isHidden(), c.video);
        EXPECT_EQ(!page.soundBox(Widget_Config_File::Person)->isHidden(), c.person);
        EXPECT_EQ(!page.soundButton(Widget_Config_File::Person)->isHidden(), c.person);
        auto *types = child<QComboBox>(&page, "RecordTypeCombox");
        QStringList shown;
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        EXPECT_EQ(shown, c.types);
    }
    bvtest::resetNodeServices();
}

TEST_F(ConfigPages, ThresholdSwitchAndFolderChoice)
{
    Widget_Config_File page;
    auto *sw = child<QCheckBox>(&page, "m_DiskFreecheckBox");
    auto *field = child<QLineEdit>(&page, "lineEdit");
    field->setText(QStringLiteral("100"));
    sw->setChecked(false);
    // Switching the threshold off puts 500 in place of the typed 100 and locks the field.
    EXPECT_EQ(field->text(), QStringLiteral("500"));
    EXPECT_FALSE(field->isEnabled());

    // Accepting a video folder turns the threshold on again, although it was switched off just
    // before.
    child<BvFileComboBox>(&page, "configfilevideoBox")->acceptChosenPath(pagestest::root());
    EXPECT_TRUE(sw->isChecked());
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(page.videoPath(), pagestest::root());

    field->setText(QStringLiteral("abc"));
    // Text that is no number reads as 0; it does not fall back to the last valid value.
    EXPECT_EQ(page.diskFreeAlarm(), 0);
    // This default is 500, whereas setDefault() of the whole page gives 600, as the next test
    // shows.
    page.setDiskFreeAlarmDefault();
    EXPECT_EQ(field->text(), QStringLiteral("500"));
}

TEST_F(ConfigPages, FileDefaultsKeepTheSounds)
{
    s->languageMask.setValue(1u | 2u);
    s->languageDefault.setValue(8u);
    // 900 and false both differ from the defaults, so the later 600 and true can only come from
    // setDefault().
    s->diskFree.setValue(900);
    s->isSetDiskFree.setValue(false);
    Model_ServiceLocator::bv_nLoginType = 1;
    Widget_Config_File page;
    page.soundBox(Widget_Config_File::Motion)->acceptChosenPath(QStringLiteral("/x/m.wav"));
    auto *lang = child<QComboBox>(&page, "languagecomboBox");
    // Moves away from the first entry, so that index 0 after setDefault() proves a change. The
    // default language 8 is not in the mask 1 | 2, hence the first entry.
    lang->setCurrentIndex(1);
    page.setDefault();
    EXPECT_EQ(page.diskFreeAlarm(), 600);
    EXPECT_TRUE(page.isSetDiskFreeAlarm());
    EXPECT_EQ(lang->currentIndex(), 0) << "the default language is not in the mask";
    // The sounds are left out of the reset: the path chosen before setDefault() must still be
    // there.
    EXPECT_EQ(page.AlarmMotion(), QStringLiteral("/x/m.wav"));
    EXPECT_EQ(page.CaptureType(), 0);
}

TEST_F(ConfigPages, GeneralLanguageList)
{
    struct Case
    {
        // The mask has one bit for each offered language; current, def and value are single bits
        // from the same set.
        unsigned mask, current, def;
        // The indexes count offered languages, not bit numbers: with the mask 1 | 2 | 8 the
        // default 8 is bit 3 but stands at index 2, because bit 2 is not offered. An empty mask
        // gives an empty list, index -1 and value 0, while the code is still "ENU".
        int count, currentIndex, defaultIndex;
        unsigned value;
        const char *code;
    } cases[] = {
        {1u | 2u | 4096u, 4096u, 1u, 3, 2, 0, 4096u, "TUR"},
        {1u | 2u, 8u, 2u, 2, 0, 1, 1u, "ENU"},        // current not offered: the first item
        {1u | 2u | 8u, 1u, 8u, 3, 0, 2, 1u, "ENU"},
        {1024u | 1u, 1024u, 1u, 2, 1, 0, 1024u, "ENU"},  // bit 10 reports English
        {1048576u, 1048576u, 1u, 1, 0, 0, 1048576u, "ARA"},
        {0u, 1u, 1u, 0, -1, -1, 0u, "ENU"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        s->languageMask.setValue(c.mask);
        s->languageCurrent.setValue(c.current);
        s->languageDefault.setValue(c.def);
        Widget_Config_General page;
        auto *list = child<QComboBox>(&page, "languagecomboBox");
        EXPECT_EQ(list->count(), c.count);
        EXPECT_EQ(list->currentIndex(), c.currentIndex);
        QString code;
        // Must run before setDefault(), which moves the selection. The return value is the
        // language bit, and the text code comes back through the argument.
        EXPECT_EQ(page.language(code), c.value);
        EXPECT_EQ(code, QLatin1String(c.code));
        page.setDefault();
        EXPECT_EQ(list->currentIndex(), c.defaultIndex);
    }
    // Same rule as the 1024 row above: bit 10 keeps its own value but shares its code with bit 7.
    EXPECT_EQ(Widget_Config_General::InitLanguage(10), Widget_Config_General::InitLanguage(7));
}

TEST_F(ConfigPages, GeneralSwitchesByEdition)
{
    s->logKeepingTime.setValue(2);
    // The stored 0 must not show without the edition flag: the page then reports 1. Once
    // kSecondGrey is set, the same stored 0 is reported as it is.
    s->liveDefaultStream.setValue(0);
    {
        // This page lives in its own block, so it is gone before the flags change; the flags take
        // effect on the page built after them.
        Widget_Config_General page;
        EXPECT_EQ(page.LogKTime(), 2);
        EXPECT_EQ(page.liveDefaultStream(), 1) << "no stream choice in this edition";
        EXPECT_TRUE(child<QRadioButton>(&page, "m_pRadioBtnMain")->isHidden());
        EXPECT_FALSE(page.autologin()) << "no user logged in";
        EXPECT_TRUE(page.liveViewStatus());
    }
    s->edition[EditionFlag::kSecondGrey] = true;
    s->edition[EditionFlag::kLiveViewStatusOff] = true;
    Widget_Config_General page;
    EXPECT_EQ(page.liveDefaultStream(), 0);
    EXPECT_TRUE(child<QCheckBox>(&page, "statuecheckBox")->isHidden());
    page.setDefault();
    // With kLiveViewStatusOff the default is off and the check box is hidden, so the user cannot
    // turn it on here.
    EXPECT_FALSE(page.liveViewStatus());
    EXPECT_EQ(page.liveDefaultStream(), 1);
    EXPECT_EQ(page.LogKTime(), 0);

    // 5 matches none of the offered keeping times, so nothing is selected and the getter gives -1
    // rather than a nearby choice.
    s->logKeepingTime.setValue(5);
    Widget_Config_General odd;
    EXPECT_EQ(odd.LogKTime(), -1);
}
