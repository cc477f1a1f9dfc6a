/*
 * Checks the home page's buttons, its information line and its layout, mostly without showing the
 * page. Which buttons are hidden depends on two pieces of global state, the edition flags in
 * BvAppSettings and the current user in Model_ServiceLocator; the HomepageRights tests set both
 * before they build a page and put fixed values back afterwards. A page that already exists
 * follows a change of user through the account table's signal. Clicks leave the page as
 * openPageRequest with the button's id, unless SetBtnDisable has locked the buttons.
 */
#include "shell/window/BvHomepage.h"

#include "base/XmlLanguage.h"
#include "common/ThemeStyleSheet.h"
#include "database/BvUser.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "users/BvSession.h"
#include "users/bvAccountTableModel.h"
#include "widgets/chrome/HomeToolButton.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStringList>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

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
    // The id differs from the one given to showInfo above; the label must be hidden all the same.
    home.clearInfo(0);
    EXPECT_TRUE(home.infoLabel()->isHidden());
}

TEST(Homepage, ButtonSizesFollowTheWindowHeight)
{
    BvHomepage home;
    // The height is passed in directly, so no window needs that size. The side keeps to about 0.18
    // of the height: 196 of 1080, 91 of 500.
    home.resizeBtnsRsp(1080);
    EXPECT_EQ(home.buttons().first()->size(), QSize(196, 196));
    home.resizeBtnsRsp(500);
    EXPECT_EQ(home.buttons().last()->size(), QSize(91, 91));
}

// The operation frame starts at the top margin, the information frame ends at the bottom one;
// the spare height lies between the frames.
TEST(Homepage, FramesStackFromTheTopWithSpaceBetweenThem)
{
    BvHomepage home;
    home.resize(1600, 1000);
    home.show();
    // The geometry read below is settled only after the show and layout events have run.
    QApplication::processEvents();
    QList<QFrame *> rows = home.findChildren<QFrame *>(QStringLiteral("HomepageOperationFrame"));
    ASSERT_EQ(rows.size(), 2);
    // Both rows carry the same object name and findChildren does not order by position, so sorting
    // by y makes rows[0] the upper one.
    std::sort(rows.begin(), rows.end(), [](QFrame *a, QFrame *b) { return a->y() < b->y(); });
    auto *info = home.findChild<QFrame *>(QStringLiteral("HomepageBottomFrame"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(rows[0]->y(), 10);
    // QRect::bottom() is the last pixel row inside the rectangle, hence the extra 1: in a page
    // 1000 high the frame ends at 1000 - 1 - 10 = 989.
    EXPECT_EQ(info->geometry().bottom(), home.height() - 1 - 10);
    EXPECT_GT(rows[1]->y(), rows[0]->geometry().bottom() + 20) << "a spacer between the rows";
    EXPECT_GT(info->y(), rows[1]->geometry().bottom() + 20) << "a spacer above the information line";
}

TEST(Homepage, ClicksAskForThePage)
{
    BvHomepage home;
    QSignalSpy spy(&home, &BvHomepage::openPageRequest);
    // Emitting the button's own signal tests the page's connection alone, without mouse handling.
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
            // Grey has equal channels and cannot pass the second test, however bright: 130 > 130 +
            // 60 is false. A pixel with green 160 and red 40 passes both.
            if (c.green() > 120 && c.green() > c.red() + 60)
                ++green;
        }
    }
    EXPECT_GE(green, 60) << "the picture is squeezed to " << green << " pixels";
}

namespace homepagetest {

const char *const kFace = "m_pBtnFaceID";
const char *const kIntelligent = "m_pBtnIntelligentSearch";
const char *const kTopology = "m_pBtnTopology";
const char *const kEmap = "m_pBtnEmap";
const char *const kAiSearch = "m_pBtnAISearch";
const char *const kDevice = "m_pBtnDeviceManege";
const char *const kAlarmConfig = "m_pBtnAlarmConfig";

// The users outlive every rights object made for them.
BvUser &superUser()
{
    static BvUser u;
    u.Type = 0;
    return u;
}

// Each call rewrites and returns the same object, so two plain users with different rights cannot
// be held at once; the later call would change the earlier one too.
BvUser &plainUser(bool device, bool alarmConfig)
{
    static BvUser u;
    u.Type = 1;
    u.DeviceOP = device;
    u.AlarmConfig = alarmConfig;
    return u;
}

class HomepageRights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A table is made just when none is registered, and m_users then marks it as this
        // fixture's own for TearDown.
        if (!Model_ServiceLocator::getUsers()) {
            m_users = std::make_unique<bvAccountTableModel>();
            BvSession::setUsers(m_users.get());
        }
    }
    void TearDown() override
    {
        setEdition({}, true);
        Model_ServiceLocator::setCurUser(&superUser());
        // The session must drop its pointer here, because m_users frees the model when the fixture
        // is destroyed, right after TearDown.
        if (m_users)
            BvSession::setUsers(nullptr);
    }
    // The flags given are the complete set, since the others are cleared first. Each number
    // indexes the edition array directly and must lie within it.
    static void setEdition(const std::vector<int> &flags, bool faceAndAi)
    {
        BvAppSettings *s = BvAppSettings::instance();
        for (bool &flag : s->edition)
            flag = false;
        for (int f : flags)
            s->edition[f] = true;
        s->faceAndAi = faceAndAi;
    }
    static QStringList hidden(const BvHomepage &home)
    {
        QStringList out;
        // isHidden tells a button's own state. isVisible would be false for all of them, because
        // these pages are never shown.
        for (HomeToolButton *b : home.buttons())
            if (b->isHidden())
                out << b->objectName();
        // This list and the one from names() are both sorted, so the comparison does not depend on
        // the order of the button table.
        out.sort();
        return out;
    }
    static QStringList names(const std::vector<const char *> &list)
    {
        QStringList out;
        for (const char *n : list)
            out << QLatin1String(n);
        out.sort();
        return out;
    }

    std::unique_ptr<bvAccountTableModel> m_users;
};

TEST_F(HomepageRights, ButtonsFollowTheUsersRightsAndTheEdition)
{
    struct Case
    {
        const char *what;
        std::vector<int> flags;
        bool faceAndAi;
        BvUser *user;
        std::vector<const char *> hidden;
    };
    // Neighbouring rows show what each setting does: flag 7 brings the topology button back, and
    // flag 83 added to 7 takes the e-map button away. All users are evaluated while the array is
    // built, so a second plainUser row with other rights would overwrite the first.
    const Case cases[] = {
        {"super user, no topology edition", {}, true, &superUser(), {kFace, kIntelligent, kTopology}},
        {"super user, topology edition", {7}, true, &superUser(), {kFace, kIntelligent}},
        {"super user, e-map left out, no face and AI", {7, 67}, false, &superUser(),
         {kFace, kIntelligent, kEmap, kAiSearch}},
        {"super user, edition 83", {7, 83}, true, &superUser(), {kFace, kIntelligent, kEmap}},
        {"user without device and alarm configuration rights", {7}, true, &plainUser(false, false),
         {kFace, kIntelligent, kDevice, kAlarmConfig}},
    };
    for (const Case &c : cases) {
        setEdition(c.flags, c.faceAndAi);
        // No change signal is sent here, so the page must pick up the user and the edition while
        // it is built.
        Model_ServiceLocator::setCurUser(c.user);
        BvHomepage home;
        EXPECT_EQ(hidden(home), names(c.hidden)) << c.what;
    }
}

TEST_F(HomepageRights, AChangeOfUserShowsAndHidesButtonsAtOnce)
{
    setEdition({7}, true);
    Model_ServiceLocator::setCurUser(&plainUser(false, false));
    BvHomepage home;
    EXPECT_EQ(hidden(home), names({kFace, kIntelligent, kDevice, kAlarmConfig}));
    Model_ServiceLocator::setCurUser(&superUser());
    // The existing page learns of the new user from this signal. No events are processed before
    // the check, so the buttons must change during the emit itself.
    emit Model_ServiceLocator::getUsers()->curUserChangeSingal();
    EXPECT_EQ(hidden(home), names({kFace, kIntelligent}));
    // The device right stays off and the alarm configuration right is now on, so of those two
    // buttons just the device one remains hidden.
    Model_ServiceLocator::setCurUser(&plainUser(false, true));
    emit Model_ServiceLocator::getUsers()->curUserChangeSingal();
    EXPECT_EQ(hidden(home), names({kFace, kIntelligent, kDevice}));
}

// While the client is locked the buttons open nothing and describe nothing; unlocked, both work.
TEST(Homepage, LockedButtonsOpenAndShowNothing)
{
    BvHomepage home;
    HomeToolButton *record = home.button(QStringLiteral("m_pBtnLocalRecord"));
    QSignalSpy opens(&home, &BvHomepage::openPageRequest);
    // sendEvent delivers at once, so the results can be read straight after the call. There is no
    // release event: the press alone must open the page.
    const auto hoverAndClick = [record] {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(record, &enter);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(record, &press);
    };
    home.SetBtnDisable(true);
    hoverAndClick();
    EXPECT_EQ(opens.count(), 0);
    EXPECT_TRUE(home.infoLabel()->isHidden());
    EXPECT_FALSE(record->isHidden()) << "a locked button still shows";

    home.SetBtnDisable(false);
    hoverAndClick();
    ASSERT_EQ(opens.count(), 1);
    EXPECT_EQ(opens.at(0).at(0).toInt(), 10);
    EXPECT_FALSE(home.infoLabel()->isHidden());
    EXPECT_EQ(home.infoLabel()->text(), LoadStringFromID(667));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(record, &leave);
    EXPECT_TRUE(home.infoLabel()->isHidden());
    EXPECT_TRUE(home.infoButton()->isHidden());
}

}  // namespace homepagetest
