/*
 * Checks the about dialog from two sides: static helpers that work on paths and pictures, and the
 * labels and icon bytes of a dialog that was built but never shown. The dialog tests take fresh
 * settings, set a version, an edition flag or a skin picture, and then construct Widget_About, so
 * the order matters: the state must be ready before the constructor runs.
 */
#include "PagesTestSupport.h"

#include "settings/BvAppSettings.h"
#include "settingspages/Widget_About.h"
#include "shell/Model_ServiceLocator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

TEST(AboutBox, ProgramNameIsTheFileNameWithoutExe)
{
    EXPECT_EQ(Widget_About::programName(QStringLiteral("/opt/vms/Client")), QStringLiteral("Client"));
    EXPECT_EQ(Widget_About::programName(QStringLiteral("C:/vms/Client.exe")), QStringLiteral("Client"));
    // The suffix is compared case-sensitively, so "Client.EXE" keeps its ending while "Client.exe"
    // loses it.
    EXPECT_EQ(Widget_About::programName(QStringLiteral("Client.EXE")), QStringLiteral("Client.EXE"));
}

TEST(AboutBox, ShowsIconNameAndVersionOnly)
{
    pagestest::freshSettings();
    BvAppSettings *s = Model_ServiceLocator::getSettings();
    s->version = QStringLiteral("2.3.4");
    Widget_About about;
    EXPECT_EQ(about.objectName(), QStringLiteral("Mydialogwidget"));
    EXPECT_EQ(about.versionValue()->text(), QStringLiteral(":  2.3.4"));
    EXPECT_EQ(about.nameValue()->text(),
              QStringLiteral(":  ") + Widget_About::programName(QCoreApplication::applicationFilePath()));
    // The dialog is never shown, so isVisible() would be false for every row; isHidden() still
    // tells which rows were hidden on their own.
    EXPECT_TRUE(about.emailValue()->isHidden());
    EXPECT_EQ(QImage::fromData(about.iconBytes()).size(), QSize(48, 48)) << "the theme's app.png";
    EXPECT_EQ(about.iconLabel()->size(), QSize(48, 48));
}

// Which rows an edition shows: the contact with flag 6, the toolkit lines with flag 7, the
// edition's own product name (without the colon) with flag 42.
TEST(AboutBox, EditionsShowTheirRows)
{
    struct Case
    {
        int flag;
        bool contact, toolkit, productName;
    };
    const Case cases[] = {{0, false, false, false}, {6, true, false, false}, {7, false, true, false},
                          {42, false, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag);
        // Without new settings in each round, flag 6 would still be set when the case for flag 7
        // expects no contact.
        pagestest::freshSettings();
        BvAppSettings *s = Model_ServiceLocator::getSettings();
        if (c.flag)
            s->edition[c.flag] = true;
        Widget_About about;
        EXPECT_EQ(!about.emailValue()->isHidden(), c.contact);
        EXPECT_EQ(!about.findChild<QLabel *>(QStringLiteral("m_EmailLab"))->isHidden(), c.contact);
        EXPECT_EQ(about.emailValue()->text().startsWith(QStringLiteral(":  ")), c.contact);
        for (const char *line : {"label", "label_2"}) {
            const QLabel *l = about.findChild<QLabel *>(QLatin1String(line));
            EXPECT_EQ(!l->isHidden(), c.toolkit) << line;
            EXPECT_EQ(!l->text().isEmpty(), c.toolkit) << line;
        }
        EXPECT_EQ(!about.nameValue()->text().startsWith(QStringLiteral(":  ")), c.productName);
    }
    pagestest::freshSettings();
}

// A picture "app.png" in the "skin" folder beside the executable replaces the theme's icon.
TEST(AboutBox, SkinPictureReplacesTheIcon)
{
    pagestest::freshSettings();
    const QString skinDir = QCoreApplication::applicationDirPath() + QStringLiteral("/skin");
    const QString skin = skinDir + QStringLiteral("/app.png");
    ASSERT_TRUE(QDir().mkpath(skinDir));
    // 6 by 5 differs from the theme's 48 by 48, so the size alone tells which picture was taken.
    QImage img(6, 5, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(skin, "PNG"));
    Widget_About about;
    // Removed before the checks so that no other test finds it; the bytes held by the dialog must
    // outlive the file.
    QFile::remove(skin);
    EXPECT_EQ(QImage::fromData(about.iconBytes()).size(), QSize(6, 5));
    EXPECT_EQ(about.iconLabel()->size(), QSize(48, 48));
}

TEST(AboutBox, PictureIsReEncodedInTheFormatOfItsName)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/app.png");
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path, "PNG"));
    const QByteArray bytes = Widget_About::encodedPicture(path);
    // A PNG file begins with the byte 0x89 and the letters PNG. The hex escape ends at "P", which
    // is no hex digit.
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    EXPECT_TRUE(Widget_About::encodedPicture(dir.path() + QStringLiteral("/missing.png")).isEmpty());
}
