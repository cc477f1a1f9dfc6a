#include "shell/window/BvHomepage.h"

#include "base/XmlLanguage.h"
#include "common/ThemeStyleSheet.h"
#include "widgets/chrome/HomeToolButton.h"

#include <QApplication>
#include <QImage>

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(Homepage, ButtonTableAndInformationTexts)
{
    BvHomepage home;
    ASSERT_EQ(home.buttons().size(), 20);
    EXPECT_EQ(home.button(QStringLiteral("m_pBtnEmap"))->id(), 13);
    EXPECT_EQ(home.button(QStringLiteral("m_pBtnSystemConfig"))->id(), 11);
    EXPECT_TRUE(home.button(QStringLiteral("m_pBtnFaceID"))->isHidden());
    EXPECT_TRUE(home.button(QStringLiteral("m_pBtnIntelligentSearch"))->isHidden());
    EXPECT_FALSE(home.button(QStringLiteral("m_pBtnPreview"))->isHidden());

    EXPECT_EQ(BvHomepage::infoText(14), LoadStringFromID(1239));
    EXPECT_EQ(BvHomepage::infoText(17), LoadStringFromID(1276));
    EXPECT_EQ(BvHomepage::infoText(22), QString());
    EXPECT_EQ(BvHomepage::infoText(-1), QString());
    home.showInfo(22);
    EXPECT_FALSE(home.infoButton()->isHidden());  // the button still shows
    home.clearInfo(0);
    EXPECT_TRUE(home.infoLabel()->isHidden());
}

TEST(Homepage, ButtonSizesFollowTheWindowHeight)
{
    BvHomepage home;
    home.resizeBtnsRsp(1080);
    EXPECT_EQ(home.buttons().first()->size(), QSize(196, 196));
    home.resizeBtnsRsp(500);
    EXPECT_EQ(home.buttons().last()->size(), QSize(91, 91));
}

TEST(Homepage, ClicksAskForThePage)
{
    BvHomepage home;
    QSignalSpy spy(&home, &BvHomepage::openPageRequest);
    emit home.button(QStringLiteral("m_pBtnLocalRecord"))->mouseClicked(10);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 10);
}

// Under the client's theme the information line's button shows its whole picture, not a dot.
TEST(Homepage, InformationButtonShowsItsPictureUnderTheTheme)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    BvHomepage home;
    home.resize(1600, 900);
    home.show();
    home.showInfo(0);
    QApplication::processEvents();
    QToolButton *info = home.infoButton();
    ASSERT_FALSE(info->icon().isNull());
    EXPECT_EQ(info->size(), QSize(27, 27));
    // Count the pixels of the picture's green glyph (the theme's background is dark grey).
    const QImage shot = info->grab().toImage();
    int green = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.green() > 120 && c.green() > c.red() + 60)
                ++green;
        }
    }
    EXPECT_GE(green, 60) << "the picture is squeezed to " << green << " pixels";
}
