#include "base/ResFun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(ResFun, BuildsThemePaths)
{
    struct Case {
        QString got;
        const char *want;
    };
    const Case cases[] = {
        {ResFun::GetPngResUrlByName("home/Header/TabClose", true, "svg"),
         ":/png/res/darkgreen/png/home/Header/TabClose.png"},
        {ResFun::GetPngResUrlByName("home/Header/TabClose", false, "svg"),
         ":/png/res/darkgreen/png/home/Header/TabClose"},
        {ResFun::GetResUrlByName("x", 2, true), ":/qss/res/darkgreen/x.qss"},
        {ResFun::GetResUrlByName("x", 1, true), ":/icon/res/darkgreen/icon/x.icon"},
        {ResFun::GetResUrlByName("x", 6, true), ""},
        {ResFun::GetResUrlByName("x", -1, true), ""},
        {ResFun::GetSvgResUrlByName("common/Add", true), ":/png/res/darkgreen/png/common/Add.svg"},
        {ResFun::GetQrcHtml("help", true), "qrc:/html/html/help.html"},
        {ResFun::GetHtmlImage("logo", false), ":/html/html/image/logo"},
        {ResFun::GetPngResUrlByName("", true), ":/png/res/darkgreen/png/.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString(c.want));
}

TEST(ResFun, SkinFileBesideTheExecutableWins)
{
    const QString skinDir = QCoreApplication::applicationDirPath() + "/skin";
    const QString skin = skinDir + "/skin-test-app.png";
    QFile::remove(skin);
    EXPECT_EQ(ResFun::GetImageFromFile("skin-test-app.png"), ":/png/res/darkgreen/png/skin-test-app.png");
    ASSERT_TRUE(QDir().mkpath(skinDir));
    QFile f(skin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(ResFun::GetImageFromFile("skin-test-app.png"), skin);
    QFile::remove(skin);
}

}  // namespace
