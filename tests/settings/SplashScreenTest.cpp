/*
 * Drives the splash screen with a made-up text table and checks its repair progress line and the
 * picture and logos chosen by edition flags. Texts and flags both live in process-wide state:
 * SetUp loads the table and clears the flags, TearDown unloads the table. A test has to set its
 * flags before it constructs the splash it wants to examine.
 */
#include "SettingsTestSupport.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "settings/BvAppSettings.h"
#include "settings/BvSplashScreen.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class Splash : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settingstest::freshSettings();
        QFile f(dir.path() + QStringLiteral("/texts.xml"));
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without
        // its text table.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only text 1163 matters here; the table is positional.
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>";
        // Ids count from 0, so 1163 fillers take the ids 0 to 1162 and the next string gets 1163.
        for (int i = 0; i < 1163; ++i)
            xml += "<string>x</string>";
        xml += "<string>Repairing %1 of %2</string></root>";
        f.write(xml);
        // Closed first so that the buffered text is on disk before the table is loaded by file
        // name.
        f.close();
        InitXmlLanguage(f.fileName());
        // The settings instance is shared by the process, and flags set by one test would
        // otherwise still be set in the next.
        for (bool &flag : BvAppSettings::instance()->edition)
            flag = false;
    }
    void TearDown() override { UnInitXmlLanguage(); }

    bvtest::TempHome home;
    QTemporaryDir dir;
};

TEST_F(Splash, ProgressLineFollowsTheRepairTotal)
{
    ASSERT_EQ(LoadStringFromID(1163), QStringLiteral("Repairing %1 of %2"));
    BvSplashScreen splash;
    splash.updateCurRepairLocalRecFile(3);
    EXPECT_FALSE(splash.isProgressVisible()) << "a number before any total is ignored";
    // A total of 0 means nothing to repair and keeps the line hidden, whatever number follows.
    splash.updateRepairLocalRecFiles(0);
    EXPECT_FALSE(splash.isProgressVisible());
    splash.updateCurRepairLocalRecFile(5);
    EXPECT_FALSE(splash.isProgressVisible());
    splash.updateRepairLocalRecFiles(12);
    EXPECT_TRUE(splash.isProgressVisible());
    // The line starts at 1 as soon as a total is known. The 5 sent while the total was 0 was not
    // remembered, or this would read 5 of 12.
    EXPECT_EQ(splash.progressText(), QStringLiteral("Repairing 1 of 12"));
    splash.updateCurRepairLocalRecFile(5);
    EXPECT_EQ(splash.progressText(), QStringLiteral("Repairing 5 of 12"));
}

TEST_F(Splash, EditionChoosesPictureAndLogos)
{
    {
        // Built while the flags are still cleared by SetUp, so this is the default look.
        BvSplashScreen plain;
        EXPECT_TRUE(plain.picturePath().endsWith(QStringLiteral("splash/splash.png")));
        EXPECT_FALSE(plain.hasVectorLogo());
        EXPECT_FALSE(plain.hasPictureLogo());
        EXPECT_FALSE(plain.pixmap().isNull()) << "the splash always has a size";
    }
    // The three flags are set together and the results checked together; the test does not tell
    // which flag brings which logo.
    BvAppSettings::instance()->edition[EditionFlag::kTarvo] = true;
    BvAppSettings::instance()->edition[19] = true;
    BvAppSettings::instance()->edition[7] = true;
    BvSplashScreen edition;
    EXPECT_TRUE(edition.picturePath().endsWith(QStringLiteral("splash/splash_tarvo.png")));
    EXPECT_TRUE(edition.hasVectorLogo());
    EXPECT_TRUE(edition.hasPictureLogo());
}

}  // namespace
