/*
 * Checks the locator's static helpers: the video size limit, version comparison, date conversion,
 * picture paths, the type read from a file name, default channel names and status icon names. They
 * are called on the class without making a locator. The size limit depends on the process's
 * settings and the channel names on the loaded language texts, so those tests prepare that state
 * first. Many cases sit at the edge of a range, where a helper gives a default or an empty answer.
 */
#include "ShellTestSupport.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(LocatorHelpers, VideoMaxSizeSteps)
{
    bvtest::TempHome home;
    // Comes before the settings object is first used here, so the values set below go to the
    // test's own settings file.
    shelltest::useTemporarySettings();
    BvAppSettings *s = BvAppSettings::instance();
    // Values 0 to 3 give (value + 1) * 1024, so 2 gives 3072. The value 4 and the tested values
    // outside the range, 7 and -1, give 512.
    const std::pair<int, qint64> cases[] = {{0, 1024}, {1, 2048}, {2, 3072}, {3, 4096}, {4, 512}, {7, 512}, {-1, 512}};
    for (const auto &c : cases) {
        s->maxSize.setValue(c.first);
        EXPECT_EQ(Model_ServiceLocator::getVideoMaxSize(), c.second) << c.first;
    }
}

TEST(LocatorHelpers, CompareSoftVer)
{
    struct Case
    {
        const char *a, *b;
        bool newer;
    };
    const Case cases[] = {{"V2.1", "V2.0", true},   {"V2.0", "V2.0", false}, {"V1.0.1", "V1.0", true},
                          {"V1.9", "V2.0", true},   {"V2.0", "V1.9", true},  {"V1.10", "V1.9", true},
                          {"V1.0", "V1.0.1", false}, {"Vx", "V1", false}};
    for (const Case &c : cases)
        EXPECT_EQ(Model_ServiceLocator::compareSoftVer(QLatin1String(c.a), QLatin1String(c.b)), c.newer)
            << c.a << " vs " << c.b;
}

// Every field of the record, with the text it came from in the failure message.
void expectDateTime(const char *from, const DateTime &t, int year, int month, int day, int hour, int minute,
                    int second)
{
    // The casts make the fields compare and print as plain numbers, whatever narrow type the
    // record uses.
    EXPECT_EQ(int(t.year), year) << from;
    EXPECT_EQ(int(t.month), month) << from;
    EXPECT_EQ(int(t.day), day) << from;
    EXPECT_EQ(int(t.hour), hour) << from;
    EXPECT_EQ(int(t.minute), minute) << from;
    EXPECT_EQ(int(t.second), second) << from;
}

TEST(LocatorHelpers, DateTimeConversions)
{
    // 29 February exists only in leap years such as 2024, so the way there and back also covers
    // that date.
    const DateTime t = Model_ServiceLocator::getDateTime(QStringLiteral("2024-02-29 23:59:58"));
    expectDateTime("2024-02-29 23:59:58", t, 2024, 2, 29, 23, 59, 58);
    EXPECT_EQ(t.spare, 0);
    EXPECT_EQ(Model_ServiceLocator::getQDateTime(t), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));

    // Text in another format gives zeros for the date and 255 for the time. This matches Qt's
    // answers for an invalid date and time, 0 and -1, with -1 stored in an unsigned byte.
    const DateTime bad = Model_ServiceLocator::getDateTime(QStringLiteral("29.02.2024"));
    expectDateTime("29.02.2024", bad, 0, 0, 0, 255, 255, 255);

    // Nothing but the month differs from the good record, so the invalid result must come from it.
    DateTime month13 = t;
    month13.month = 13;
    EXPECT_FALSE(Model_ServiceLocator::getQDateTime(month13).isValid());
}

TEST(LocatorHelpers, LayoutPicturePaths)
{
    // The argument is a position in a list and not a number of views: 16 gives layout48. Positions
    // 19 and -1 lie outside and give an empty path, not a default picture.
    EXPECT_EQ(Model_ServiceLocator::getViewPicPath(16), ResFun::GetPngResUrlByName(QStringLiteral("view/layout48"), true));
    EXPECT_EQ(Model_ServiceLocator::getViewPicPath(0), ResFun::GetPngResUrlByName(QStringLiteral("view/layout1_2"), true));
    EXPECT_TRUE(Model_ServiceLocator::getViewPicPath(19).isEmpty());
    EXPECT_TRUE(Model_ServiceLocator::getViewPicPath(-1).isEmpty());
    EXPECT_EQ(Model_ServiceLocator::getViewPicPathEx(18),
              ResFun::GetPngResUrlByName(QStringLiteral("cruise/Cruise_128"), true));
    EXPECT_EQ(Model_ServiceLocator::getViewPicPathEx(6),
              ResFun::GetPngResUrlByName(QStringLiteral("cruise/Cruise_10-1"), true));
}

TEST(LocatorHelpers, FileFactoryType)
{
    QTemporaryDir dir;
    // Creates an empty file and returns its path, so the types expected below can come only from
    // the name.
    auto touch = [&dir](const char *name) {
        const QString path = dir.path() + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    };
    // The name ends in _hik, yet the answer is 4 and not 1: a missing file is recognised whatever
    // it is called.
    EXPECT_EQ(Model_ServiceLocator::getFileFactoryType(dir.path() + QStringLiteral("/missing_hik.mp4")), 4);
    EXPECT_EQ(Model_ServiceLocator::getFileFactoryType(touch("ch1_20240101_hik.mp4")), 1);
    EXPECT_EQ(Model_ServiceLocator::getFileFactoryType(touch("ch1_20240101_dh.mp4")), 2);
    EXPECT_EQ(Model_ServiceLocator::getFileFactoryType(touch("ch1_20240101.mp4")), 0);
    EXPECT_EQ(Model_ServiceLocator::getFileFactoryType(touch("ch1_HIK.mp4")), 0) << "case-sensitive";
}

// A channel's default name: its place among the analog channels, or among the IP channels after
// them, counted from 1, after the kind's text.
TEST(LocatorHelpers, DefaultChannelNames)
{
    // The names are built from language texts, so these must be loaded before the lookups below.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const QString analog = LoadStringFromID(1161);
    const QString ip = LoadStringFromID(1162);
    ASSERT_FALSE(analog.isEmpty());
    ASSERT_NE(analog, ip);
    // The first argument is the channel's index from 0, the second the number of analog channels.
    // Index 4 with 4 analog channels is the first IP channel, 4 - 4 + 1 = 1; with no analog
    // channels index 0 is already an IP channel.
    EXPECT_EQ(Model_ServiceLocator::getChName(0, 4), analog + QStringLiteral("1"));
    EXPECT_EQ(Model_ServiceLocator::getChName(3, 4), analog + QStringLiteral("4"));
    EXPECT_EQ(Model_ServiceLocator::getChName(4, 4), ip + QStringLiteral("1"));
    EXPECT_EQ(Model_ServiceLocator::getChName(0, 0), ip + QStringLiteral("1"));
    UnInitXmlLanguage();
}

TEST(LocatorHelpers, StatusIconsOutOfRangeGiveAlarmAndPlay)
{
    const QStringList plain = Model_ServiceLocator::channelIconNames(false);
    const QStringList dome = Model_ServiceLocator::channelIconNames(true);
    // Eleven names cover the statuses 0 to 10. Entry 5 is the one that statuses outside this range
    // fall back to.
    ASSERT_EQ(plain.size(), 11);
    EXPECT_EQ(plain.at(5), QStringLiteral("model/ch_alarm+play"));
    EXPECT_EQ(dome.at(5), QStringLiteral("model/Ball_machine/ch_alarm+play"));
    EXPECT_EQ(plain.at(10), QStringLiteral("model/ch_offline+map"));
}

}  // namespace
