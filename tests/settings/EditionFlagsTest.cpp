/*
 * Checks the table that ties company words to edition flags, and what InitCampany does once a word
 * has matched. A match sets flags on that one BvAppSettings object, but it may also write to the
 * settings store and to the playback window limit, which the whole process shares. The fixture
 * therefore resets both before each test, and several tests use a new object per edition so that
 * flags from one do not mix with another.
 */
#include "SettingsTestSupport.h"

#include "common/TestSupport.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

class Edition : public ::testing::Test
{
protected:
    // The playback limit lives in a process-wide value that one edition lowers to 4. Without the
    // reset to 16, the result of the default edition test would depend on the order of the tests.
    void SetUp() override
    {
        settingstest::freshSettings();
        *GlobalArg::supportPlayBackWnd() = 16;
    }

    // Walks the range upwards with both ends included, so the expected lists in the tests have to
    // be written in ascending order.
    QList<int> setFlags(const BvAppSettings &s)
    {
        QList<int> flags;
        for (int f = EditionFlag::kFirst; f <= EditionFlag::kLast; ++f) {
            if (s.isEdition(f))
                flags << f;
        }
        return flags;
    }

    bvtest::TempHome home;
};

TEST_F(Edition, TableHasOneEntryPerEditionAndUniqueNames)
{
    int count = 0;
    const EditionEntry *table = Editions::table(&count);
    EXPECT_EQ(count, 93);
    QSet<QString> names;
    QSet<int> flags;
    int fishEye = 0;
    int withoutFlag = 0;
    for (int i = 0; i < count; ++i) {
        names.insert(QString::fromLatin1(table[i].name));
        // Flag 0 means the entry binds no flag. It is left out of the duplicate check, and the
        // count below allows it exactly once.
        if (table[i].flag == 0)
            ++withoutFlag;
        else
            EXPECT_FALSE(flags.contains(table[i].flag)) << "flag " << table[i].flag << " bound twice";
        flags.insert(table[i].flag);
        fishEye += table[i].fishEye ? 1 : 0;
    }
    EXPECT_EQ(names.size(), count);
    EXPECT_EQ(withoutFlag, 1);
    EXPECT_EQ(fishEye, 31);
    // 101 is bound by no entry, yet InitCampany sets it for some editions, as the tests for 36 and
    // 54 show.
    for (int none : {4, 8, 64, 74, 75, 76, 100, 101})
        EXPECT_FALSE(flags.contains(none)) << none;
}

TEST_F(Edition, DefaultEditionSetsNothing)
{
    BvAppSettings s;
    s.InitCampany(QStringLiteral("brevanto"), QStringLiteral("1.0.0"), false, false);
    EXPECT_TRUE(setFlags(s).isEmpty());
    EXPECT_EQ(*GlobalArg::supportPlayBackWnd(), 16);
    EXPECT_EQ(s.companyName, QStringLiteral("brevanto"));
}

TEST_F(Edition, ComparisonIsExactAndCaseSensitive)
{
    BvAppSettings s;
    s.InitCampany(QStringLiteral("tarvo"), QString(), false, false);
    EXPECT_TRUE(setFlags(s).isEmpty());
    // A second object, because flags belong to the object they were set on. The two words differ
    // in case alone.
    BvAppSettings t;
    t.InitCampany(QStringLiteral("TARVO"), QString(), false, false);
    EXPECT_EQ(setFlags(t), QList<int>{EditionFlag::kTarvo});
}

TEST_F(Edition, TwoFlagEditionAlsoSetsFishEye)
{
    BvAppSettings s;
    // wordForFlag looks up the company word for a flag, which keeps the test free of the word
    // itself.
    s.InitCampany(Editions::wordForFlag(36), QString(), false, false);
    EXPECT_EQ(setFlags(s), (QList<int>{36, 40, 101}));
}

TEST_F(Edition, PlaybackWindowLimitForFlag54)
{
    BvAppSettings s;
    s.InitCampany(Editions::wordForFlag(EditionFlag::kVintor), QString(), false, false);
    EXPECT_EQ(setFlags(s), (QList<int>{54, 101}));
    EXPECT_EQ(*GlobalArg::supportPlayBackWnd(), 4);
}

TEST_F(Edition, ForcedKeysAreRewrittenAtEveryStart)
{
    BvAppSettings s;
    // Both keys are first stored with the opposite of what the editions force. The later objects
    // read the same store, so a changed value can only come from InitCampany.
    s.enableMultiSound.setValue(false);
    s.liveViewStatus.setValue(true);
    BvAppSettings multi;
    multi.InitCampany(Editions::wordForFlag(10), QString(), false, false);
    EXPECT_TRUE(multi.enableMultiSound.value());
    BvAppSettings live;
    live.InitCampany(Editions::wordForFlag(23), QString(), false, false);
    EXPECT_FALSE(live.liveViewStatus.value());
    BvAppSettings turkish;
    turkish.InitCampany(Editions::wordForFlag(81), QString(), false, false);
    // Flag 81 changes the item's default in memory and also writes the key, so both are checked.
    EXPECT_EQ(turkish.languageDefault.defaultValue, 4096u);
    QSettings reader(settingstest::settingsFile(), QSettings::IniFormat);
    BvAppSettingItemBase::settings()->sync();
    EXPECT_EQ(QSettings(settingstest::settingsFile(), QSettings::IniFormat)
                  .value(QStringLiteral("function-customize/LanguageDefault"))
                  .toUInt(),
              4096u);
}

TEST_F(Edition, CaptureDefaultChangesButAStoredValueWins)
{
    BvAppSettings s;
    s.InitCampany(Editions::wordForFlag(82), QString(), false, false);
    // The edition moves the default from 2 to 0. Nothing is stored yet, so the new default is what
    // value() returns.
    EXPECT_EQ(s.captureType.value(), 0);
    s.captureType.setValue(1);
    EXPECT_EQ(s.captureType.value(), 1);
}

TEST_F(Edition, AlarmSoundIsWrittenBackAndStartValuesKept)
{
    BvAppSettings s;
    // Makes sure the key is absent beforehand; otherwise finding it after InitCampany would prove
    // nothing.
    ASSERT_FALSE(BvAppSettingItemBase::settings()->contains(QStringLiteral("function-customize/AlarmSound")));
    s.InitCampany(QStringLiteral("brevanto"), QStringLiteral("2.3.4"), false, true);
    EXPECT_TRUE(BvAppSettingItemBase::settings()->contains(QStringLiteral("function-customize/AlarmSound")));
    EXPECT_FALSE(s.alarmSound.value());
    EXPECT_EQ(s.version, QStringLiteral("2.3.4"));
    EXPECT_TRUE(s.completeVersion);
}

}  // namespace
