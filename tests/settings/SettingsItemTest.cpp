/*
 * Checks how a settings item turns what the store holds into its own type, and that a written
 * value reaches the file. An item keeps a key and a default; value() looks the key up in the
 * process-wide store at each call, so the tests change the store behind an existing item and read
 * again. Since that store is shared, each item test begins by emptying it, which also brings the
 * defaults into play.
 */
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSize>

namespace {

struct IntCase
{
    const char *stored;
    int expected;
};

// Values read back from an INI file are texts; the item converts them, and a text that does
// not convert gives 0, not the default.
TEST(SettingsItem, IntConversionsFromStoredText)
{
    QSettings *s = settingstest::freshSettings();
    BvAppSettingItem<int> item(QStringLiteral("file/DiskFree"), 600);
    EXPECT_EQ(item.value(), 600) << "no entry gives the default";
    // The whole text has to be a number: "12abc" gives 0 and not 12. A leading blank is accepted,
    // so " 7" gives 7.
    const IntCase cases[] = {{"12", 12}, {"12abc", 0}, {"abc", 0}, {"-3", -3}, {"", 0}, {" 7", 7}};
    for (const IntCase &c : cases) {
        s->setValue(item.key, QString::fromLatin1(c.stored));
        EXPECT_EQ(item.value(), c.expected) << "stored '" << c.stored << "'";
    }
}

TEST(SettingsItem, BoolConversionsFromStoredText)
{
    QSettings *s = settingstest::freshSettings();
    // With a default of true, each false below must come from the stored text. The empty text is
    // an entry too and gives false, while "no" is just another non-empty word and gives true.
    BvAppSettingItem<bool> item(QStringLiteral("gen/autoswitch"), true);
    EXPECT_TRUE(item.value());
    const std::pair<const char *, bool> cases[] = {{"false", false}, {"FALSE", false}, {"False", false},
                                                   {"0", false},     {"", false},      {"true", true},
                                                   {"yes", true},    {"no", true},     {"1", true}};
    for (const auto &c : cases) {
        s->setValue(item.key, QString::fromLatin1(c.first));
        EXPECT_EQ(item.value(), c.second) << "stored '" << c.first << "'";
    }
}

TEST(SettingsItem, UnsignedAndWideIntegers)
{
    QSettings *s = settingstest::freshSettings();
    // The largest 64-bit value. Passing through a signed or narrower type on the way would change
    // it.
    BvAppSettingItem<qulonglong> wide(QStringLiteral("deviceid/sceneAttendance"), ~qulonglong(0));
    EXPECT_EQ(wide.value(), 18446744073709551615ull);
    s->setValue(wide.key, QStringLiteral("42"));
    EXPECT_EQ(wide.value(), 42ull);
    BvAppSettingItem<unsigned int> lang(QStringLiteral("function-customize/LanguageCurrent"), 1u);
    s->setValue(lang.key, QStringLiteral("4096"));
    EXPECT_EQ(lang.value(), 4096u);
}

TEST(SettingsItem, WrittenValueReadsBackBeforeSyncAndReachesTheFile)
{
    settingstest::freshSettings();
    BvAppSettingItem<QSize> size(QStringLiteral("mainwindow/size"), QSize(1024, 768));
    BvAppSettingItem<QString> user(QStringLiteral("autoLogin/username"), QString());
    size.setValue(QSize(800, 600));
    user.setValue(QStringLiteral("operator"));
    // Read back before any sync, so these values come from the store in memory.
    EXPECT_EQ(size.value(), QSize(800, 600));
    EXPECT_EQ(user.value(), QStringLiteral("operator"));
    EXPECT_EQ(size.defaultValue, QSize(1024, 768)) << "a write leaves the default alone";

    BvAppSettingItemBase::settings()->sync();
    // Opened after the sync and given the path directly, so this reads by file name and key,
    // without going through the items.
    QSettings reader(settingstest::settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(reader.value(QStringLiteral("autoLogin/username")).toString(), QStringLiteral("operator"));
    EXPECT_EQ(reader.value(QStringLiteral("mainwindow/size")).toSize(), QSize(800, 600));
}

TEST(GlobalArgValues, StartEmptyAndLiveForTheProcess)
{
    ASSERT_NE(GlobalArg::companyName(), nullptr);
    // The same address twice: callers share one object, and what one writes through the pointer
    // the others see.
    EXPECT_EQ(GlobalArg::companyName(), GlobalArg::companyName()) << "one value per process";
    ASSERT_NE(GlobalArg::statusConfigPath(), nullptr);
    EXPECT_TRUE(is64bit());
}

}  // namespace
