#include "PagesTestSupport.h"

#include "settings/BvAppSettings.h"
#include "settingspages/Widget_About.h"
#include "shell/Model_ServiceLocator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

TEST(AboutBox, ProgramNameIsTheFileNameWithoutExe)
{
    EXPECT_EQ(Widget_About::programName(QStringLiteral("/opt/vms/Client")), QStringLiteral("Client"));
    EXPECT_EQ(Widget_About::programName(QStringLiteral("C:/vms/Client.exe")), QStringLiteral("Client"));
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
    EXPECT_TRUE(about.emailValue()->isHidden());
    EXPECT_FALSE(about.iconBytes().isEmpty()) << "the theme's app.png";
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
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    EXPECT_TRUE(Widget_About::encodedPicture(dir.path() + QStringLiteral("/missing.png")).isEmpty());
}
