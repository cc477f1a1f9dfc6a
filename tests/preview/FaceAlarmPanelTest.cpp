// The wall's face-alarm panel: pinning and its signals, the hide timer, its placement in the
// wall (pinned in the row, floating over the right edge), the right-edge band in full screen,
// and the live page's face button.
#include "database/DatabaseFixture.h"
#include "LivePageTestServices.h"

#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "common/NodeTestServices.h"
#include "common/ShowsPicture.h"
#include "common/ThemeStyleSheet.h"
#include "face/BvFaceAlarmReport.h"
#include "face/PreViewFaceList.h"
#include "preview/BvPreview.h"
#include "preview/BvPreview_form.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayoutManager.h"

#include <QLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace face_panel_test {

// The feed every panel of these tests listens to, writing into a folder of its own.
class QuietFeed
{
public:
    QuietFeed() : feed(dir.path()) {}
    // Has to stay declared ahead of feed: members are built in this order and destroyed in
    // reverse, so the folder outlives the feed that writes into it.
    QTemporaryDir dir;
    FaceOperateObj feed;
};

QList<int> statuses(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}

TEST(FaceAlarmPanel, PinButtonTogglesAndEveryPinningReportsItsState)
{
    QuietFeed q;
    BvFaceAlarmReport panel(nullptr, &q.feed);
    EXPECT_FALSE(panel.isPinned());
    EXPECT_TRUE(panel.pinButton()->isHidden());
    EXPECT_EQ(panel.width(), 266);
    EXPECT_EQ(panel.listWidget()->width(), 262);
    QSignalSpy adjust(&panel, &BvFaceAlarmReport::Adjustlayout);

    panel.SetSolidOrDynamic();
    panel.SetSolidOrDynamic();
    EXPECT_FALSE(panel.isPinned());
    EXPECT_EQ(statuses(adjust), (QList<int>{1, 0}));

    // Unlike the toggle, this call sets a state: the second one finds the panel pinned already,
    // keeps it pinned and still reports 1, which makes the list 1, 0, 1, 1.
    panel.setSolideWidget();
    panel.setSolideWidget();
    EXPECT_TRUE(panel.isPinned());
    EXPECT_EQ(statuses(adjust), (QList<int>{1, 0, 1, 1}));
    panel.SetSolidOrDynamic();
    EXPECT_EQ(statuses(adjust).last(), 0);
}

TEST(FaceAlarmPanel, AsksToBeHiddenOnceThreeSecondsAfterTheMouseLeft)
{
    QuietFeed q;
    BvFaceAlarmReport panel(nullptr, &q.feed);
    QSignalSpy hide(&panel, &BvFaceAlarmReport::HideFaceReport);
    QEvent leave(QEvent::Leave), enter(QEvent::Enter);

    // Events are handed to the panel directly, so the timer's state can be checked on the next
    // line with no real mouse or event loop.
    QCoreApplication::sendEvent(&panel, &leave);
    ASSERT_TRUE(panel.hideTimer()->isActive());
    EXPECT_EQ(panel.hideTimer()->interval(), BvFaceAlarmReport::kHideDelayMs);
    EXPECT_TRUE(panel.hideTimer()->isSingleShot());
    // Coming back before the delay keeps the panel.
    QCoreApplication::sendEvent(&panel, &enter);
    EXPECT_FALSE(panel.hideTimer()->isActive());

    QCoreApplication::sendEvent(&panel, &leave);
    QTest::qWait(BvFaceAlarmReport::kHideDelayMs / 2);
    EXPECT_EQ(hide.count(), 0);
    // Returns as soon as the signal comes, so the threefold limit costs time only when the test
    // fails.
    ASSERT_TRUE(hide.wait(BvFaceAlarmReport::kHideDelayMs * 3));
    QTest::qWait(100);
    EXPECT_EQ(hide.count(), 1);
}

// Prepares the process-wide face settings for a wall and puts them back afterwards. The tests
// change faceOn and b_supportFaceAlarm to choose whether face alarms count as in use.
class FaceWallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSupport = DeviceIteminfo::b_supportFaceAlarm;
        savedFaceOn = bvtest::deviceServices().faceFunctionOnFn;
        DeviceIteminfo::b_supportFaceAlarm = true;
        // Reads faceOn at each call, so a test can switch the function by assigning the member. It
        // captures the fixture, so TearDown must replace it before the fixture is gone.
        bvtest::deviceServices().faceFunctionOnFn = [this] { return faceOn; };
        bvtest::deviceServices().useFaces();
    }
    void TearDown() override
    {
        // Full screen is left while the wall still exists: window.reset() below deletes the wall
        // along with its parents, and the wall pointer must not be used after that.
        if (wall && wall->isFullScreenWall())
            wall->dofullOrRestoreScreen();
        window.reset();
        DeviceIteminfo::b_supportFaceAlarm = savedSupport;
        bvtest::deviceServices().faceFunctionOnFn = savedFaceOn;
    }
    // A wall of four windows in a stacked widget, as the live page holds it.
    BvVideoScreen &makeWall(QSize size)
    {
        // A second call replaces the window and thereby deletes the previous wall, so references
        // from an earlier call must not be used again.
        window = std::make_unique<QWidget>();
        auto *box = new QVBoxLayout(window.get());
        box->setContentsMargins(0, 0, 0, 0);
        auto *stacked = new QStackedWidget(window.get());
        box->addWidget(stacked);
        wall = new BvVideoScreen;
        stacked->addWidget(wall);
        window->resize(size);
        window->show();
        wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));
        settle();
        return *wall;
    }
    // Applies pending layout work at once and then handles posted events, so geometry read
    // afterwards is final. Call it after anything that moves or resizes the panel.
    void settle()
    {
        if (wall->layout())
            wall->layout()->activate();
        QCoreApplication::processEvents();
    }
    BvFaceAlarmReport *panel() const { return wall->faceAlarmReport(); }
    // A wall without a layout counts as not holding the panel; indexOf gives -1 for a widget that
    // is not in the row.
    bool inRow() const { return wall->layout() && wall->layout()->indexOf(panel()) >= 0; }
    void moveTo(QPoint wallPos)
    {
        QMouseEvent move(QEvent::MouseMove, wallPos, wall->mapToGlobal(wallPos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(wall, &move);
    }

    std::unique_ptr<QWidget> window;
    BvVideoScreen *wall = nullptr;
    bool faceOn = true;
    bool savedSupport = false;
    std::function<bool()> savedFaceOn;
};

TEST_F(FaceWallTest, ShownPanelIsPinnedInTheRowAndUnpinnedFloatsOverTheRightEdge)
{
    for (const QSize size : {QSize(800, 600), QSize(1100, 450)}) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        makeWall(size);
        EXPECT_TRUE(panel()->isHidden());
        EXPECT_EQ(wall->getFaceAlarmWidgetxPos(), 0);

        wall->ShowOrHideFaceWidget(true);
        settle();
        EXPECT_TRUE(panel()->isVisible());
        EXPECT_TRUE(panel()->isPinned());
        EXPECT_TRUE(inRow());
        // Beside the windows: the row's last widget ends at the wall's 1-pixel margin.
        EXPECT_EQ(panel()->geometry().right(), wall->width() - 2);
        for (QWidget *f : wall->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (f != panel() && f->isVisible() && f->inherits("PreviewVideoFrame")) {
                EXPECT_LE(f->geometry().right(), panel()->geometry().left());
            }
        EXPECT_EQ(wall->getFaceAlarmWidgetxPos(), panel()->mapToGlobal(QPoint(0, 0)).x());

        panel()->SetSolidOrDynamic();
        settle();
        EXPECT_FALSE(inRow());
        // Floating, the panel is 256 wide and reaches the very edge: in a wall 800 by 600 it
        // covers x 544 to 799 and y 1 to 598. Pinned, it stopped one pixel short of the edge.
        EXPECT_EQ(panel()->geometry(), QRect(wall->width() - 256, 1, 256, wall->height() - 2));
        // A point 100 pixels from the right edge lies inside the 256-pixel strip. childAt returns
        // the topmost child there, so the checks show that the panel is stacked above the video
        // windows and still belongs to the same top-level window.
        EXPECT_EQ(wall->childAt(wall->width() - 100, wall->height() / 2)->window(), window.get());
        EXPECT_TRUE(panel()->isAncestorOf(wall->childAt(wall->width() - 100, wall->height() / 2))
                    || wall->childAt(wall->width() - 100, wall->height() / 2) == panel());

        // A floating panel follows the wall's size.
        window->resize(size + QSize(40, 30));
        settle();
        EXPECT_EQ(panel()->geometry(), QRect(wall->width() - 256, 1, 256, wall->height() - 2));

        wall->ShowOrHideFaceWidget(false);
        EXPECT_TRUE(panel()->isHidden());
        EXPECT_EQ(wall->getFaceAlarmWidgetxPos(), 0);
    }
}

TEST_F(FaceWallTest, RightEdgeBandShowsThePanelOnlyInFullScreenWithFaceAlarmsInUse)
{
    makeWall(QSize(800, 600));
    moveTo(QPoint(wall->width() - 1, 10));
    EXPECT_TRUE(panel()->isHidden()) << "not full screen";

    wall->dofullOrRestoreScreen();
    ASSERT_TRUE(wall->isFullScreenWall());
    settle();
    struct Case
    {
        const char *name;
        // Subtracted from the width, so 1 is the last pixel and 10 the first of the band. With 11
        // just outside, the band is ten pixels wide.
        int fromRight;  // pixels left of the wall's right edge
        bool faceOn;
        bool support;
        bool shown;
    };
    const Case cases[] = {
        {"outside the band", 11, true, true, false},
        {"band's left pixel", 10, true, true, true},
        {"last pixel", 1, true, true, true},
        {"face function off", 1, false, true, false},
        {"no face-alarm device", 1, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a hidden panel; otherwise one shown by the case before would pass
        // for a result of this move.
        wall->ShowOrHideFaceWidget(false);
        faceOn = c.faceOn;
        DeviceIteminfo::b_supportFaceAlarm = c.support;
        moveTo(QPoint(wall->width() - c.fromRight, wall->height() / 2));
        EXPECT_EQ(panel()->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_TRUE(panel()->isPinned());
        }
    }

    // In full screen the panel's hide request is obeyed.
    wall->ShowOrHideFaceWidget(true);
    // Emitted directly, which spares the wait for the hide timer and tests just the wall's answer.
    emit panel()->HideFaceReport();
    EXPECT_TRUE(panel()->isHidden());
}

TEST_F(FaceWallTest, HideRequestOutsideFullScreenKeepsThePanel)
{
    makeWall(QSize(800, 600));
    wall->ShowOrHideFaceWidget(true);
    emit panel()->HideFaceReport();
    EXPECT_TRUE(panel()->isVisible());
}

// Sets up a test database and replaced services for the live page. Each test makes the page
// itself, after SetUp has put the replacements in place.
class FacePageTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(openMain());
        savedEnv = bvtest::nodeServices();
        savedEdition = BvPreview::edition();
        BvPreview::edition() = [](BvPreview::Edition e) { return e == BvPreview::Edition::AIFunctionSwitch; };
        liveTestServices().reset();        BvPreview::tourPlansSeam() = nullptr;
        bvtest::nodeServices().loginTypeFn = [] { return 0; };
        bvtest::nodeServices().loginDeviceFn = [] { return nullptr; };
    }
    void TearDown() override
    {
        // The page goes first, while the replaced services and the database it was built on still
        // exist; restoring them earlier would leave it working with others during its destruction.
        page.reset();
        liveTestServices().reset();        BvPreview::tourPlansSeam() = nullptr;
        BvPreview::edition() = savedEdition;
        bvtest::nodeServices() = savedEnv;
        DatabaseTest::TearDown();
    }
    bvtest::NodeTestServices savedEnv;
    std::function<bool(BvPreview::Edition)> savedEdition;
    std::unique_ptr<BvPreview> page;
};

TEST_F(FacePageTest, FaceButtonShowsAndHidesTheWallsPanelAndTheControlBarLimitFollows)
{
    page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
    page->resize(1474, 754);
    page->show();
    QCoreApplication::processEvents();
    BvFaceAlarmReport *panel = page->videoScreen()->faceAlarmReport();
    QToolButton *button = page->form()->m_pShowFace;
    EXPECT_EQ(page->getFaceWidgetXPos(), 0);

    button->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isPinned());
    // Without this check the comparison below would also hold if both positions were 0.
    EXPECT_GT(page->getFaceWidgetXPos(), 0);
    EXPECT_EQ(page->getFaceWidgetXPos(), panel->mapToGlobal(QPoint(0, 0)).x());

    button->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(page->getFaceWidgetXPos(), 0);
}

TEST_F(FacePageTest, FaceButtonAppearsWhenADeviceReportsFaceAlarms)
{
    page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
    page->show();
    QToolButton *button = page->form()->m_pShowFace;
    // Hidden by hand, so that the button can become visible later through the device's signal
    // alone.
    button->setVisible(false);
    // Made after the page and not passed to it, yet its signal has to reach the page's button.
    DeviceIteminfo device(true, nullptr);
    emit device.supportFaceAlarm();
    EXPECT_TRUE(button->isVisible());
}

} // namespace face_panel_test

// Under the application's theme, whose buttons are padded for text, the 24 x 24 pin button
// still shows its picture, pinned and not.
TEST(FaceAlarmPanel, PinButtonShowsItsPictureUnderTheTheme)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    face_panel_test::QuietFeed q;
    BvFaceAlarmReport panel(nullptr, &q.feed);
    panel.show();
    // The pin button starts hidden, so showing the panel alone would leave nothing to draw.
    panel.pinButton()->show();
    QApplication::processEvents();
    ASSERT_TRUE(bvtest::showsPicture(panel.pinButton()));
    EXPECT_TRUE(bvtest::drawsIcon(panel.pinButton()));
    panel.SetSolidOrDynamic();
    EXPECT_TRUE(bvtest::drawsIcon(panel.pinButton()));
}
