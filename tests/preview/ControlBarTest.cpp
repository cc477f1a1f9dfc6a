// The floating control bar: fitting the buttons into the row and the overflow menu, the menu
// closing the bar, the stay-on-top hint; the manager's hover rules and button states.
#include "NumberedTexts.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "common/NodeTestServices.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/BvVideoControlBar.h"
#include "videowindow/VideoControlBarManager.h"
#include "videowindow/Widget_Video_Controlbar.h"
#include "videowindow/Widget_Video_Controlbar_Menu.h"
#include "users/BvSession.h"
#include "widgets/buttons/SSToolButton.h"
#include "common/ShowsPicture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace control_bar_test {

// A parent with a bar of n buttons; the owner's status handler hides the buttons listed.
struct BarOfButtons
{
    // Takes n buttons made without a parent and hands them to the bar. A test fills hiddenByOwner
    // before showAt, because the handler reads that list when the bar asks for button states.
    explicit BarOfButtons(int n = 7)
    {
        for (int i = 0; i < n; ++i)
            buttons.append(new SSToolButton(nullptr));
        bar = new Widget_Video_Controlbar(&parent, buttons, true);
        // The lambda keeps this, so the object has to stay where it was built; its QWidget member
        // already rules out copying.
        QObject::connect(bar, &Widget_Video_Controlbar::updateBtnStatus, [this] {
            for (int i = 0; i < buttons.size(); ++i)
                buttons.at(i)->setVisible(!hiddenByOwner.contains(i));
        });
        // Qt shows a child together with its parent unless the child was hidden explicitly.
        // Without this call the bar would appear with parent.show(), before a test has chosen a
        // width.
        bar->hide();
        parent.resize(400, 300);
        parent.show();
    }
    // Hides the bar first because show() on a visible widget does nothing. The new width is thus
    // laid out by a real show, and the owner's handler has run by the time the tests look.
    void showAt(int width)
    {
        bar->hide();
        bar->setFixedWidth(width);
        bar->show();
    }
    // A button counts as in the row when the bar is its parent, the bar's layout holds it and it
    // is not hidden itself. Overflow buttons fail the first condition, as they are moved into the
    // menu.
    QList<SSToolButton *> inRow() const
    {
        QList<SSToolButton *> row;
        for (SSToolButton *b : buttons) {
            if (b->parentWidget() == bar && bar->layout()->indexOf(b) >= 0 && !b->isHidden())
                row.append(b);
        }
        return row;
    }

    QWidget parent;
    QList<SSToolButton *> buttons;
    Widget_Video_Controlbar *bar = nullptr;
    // Indexes into buttons, counted from 0.
    QList<int> hiddenByOwner;
};

TEST(ControlBarTest, FittingTheRowToTheWidth)
{
    struct Case
    {
        int width;
        int inRow;
        int overflow;
        bool menuButton;
    };
    // Ten pixels go to the margins before the division: 150 - 10 = 140, 140 / 28 = 5 places, less
    // one for the menu button leaves 4, so 3 of the 7 overflow. 206 is the least width with 7
    // places, and 37 is one pixel short of the first.
    const Case cases[] = {
        {206, 7, 0, false},  // 196 / 28 = 7 places, all fit
        {150, 4, 3, true},   // 5 places, one given up for the menu button
        {37, 0, 7, true},    // under 28 pixels available: nothing in the row
    };
    for (const Case &c : cases) {
        // A fresh bar for each width, so no button is still in the menu from the case before.
        BarOfButtons b;
        b.showAt(c.width);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(b.inRow().size(), c.inRow);
        EXPECT_EQ(b.bar->overflow().size(), c.overflow);
        EXPECT_EQ(!b.bar->menuButton()->isHidden(), c.menuButton);
        if (c.overflow > 0) {
            // Compares the lists themselves, so the menu has to hold the same buttons in the same
            // order as the overflow.
            EXPECT_EQ(b.bar->menu()->firstRow(), b.bar->overflow());
            // The split keeps the order: the row takes the leading buttons and the overflow starts
            // right behind them, with button 4 at width 150.
            EXPECT_EQ(b.bar->overflow().first(), b.buttons.at(c.inRow));
        }
    }
}

TEST(ControlBarTest, MenuButtonOnlyForAVisibleOverflowButton)
{
    BarOfButtons b;
    // At width 150 the row takes buttons 0 to 3, so these three are exactly the overflow. With all
    // of them hidden by the owner, a menu would open empty.
    b.hiddenByOwner = {4, 5, 6};
    b.showAt(150);
    EXPECT_TRUE(b.bar->menuButton()->isHidden());
    EXPECT_TRUE(b.bar->menu()->firstRow().isEmpty()) << "the menu is not refilled";

    // Now button 5 is the one overflow button left to show, which is enough to bring the menu
    // button back.
    b.hiddenByOwner = {4, 6};
    b.showAt(150);
    EXPECT_FALSE(b.bar->menuButton()->isHidden());
    // Hidden buttons keep their place: button 5 does not move into the row.
    EXPECT_EQ(b.inRow().size(), 4);
    EXPECT_EQ(b.buttons.at(5)->parentWidget(), b.bar->menu());
    // Asks isHidden() and not isVisible(): the menu is not open, and a child of a closed window is
    // not visible even when it is meant to be shown.
    EXPECT_FALSE(b.buttons.at(5)->isHidden());
    EXPECT_TRUE(b.buttons.at(4)->isHidden());
}

TEST(ControlBarTest, OverflowMenuIsAPopupAndClosingItHidesTheBar)
{
    BarOfButtons b;
    b.showAt(150);
    EXPECT_EQ(b.bar->menu()->windowType(), Qt::Popup);
    // Created after showAt, so the hide inside that helper cannot add to the count.
    QSignalSpy hidden(b.bar, &Widget_Video_Controlbar::controlBarWasHiden);
    b.bar->showMenu();
    EXPECT_TRUE(b.bar->isShowMenu());
    // Below the menu button, right-aligned with it.
    const QPoint corner = b.bar->menuButton()->mapToGlobal(QPoint(0, 0));
    const QPoint menu = b.bar->menu()->pos();
    // The menu is a window of its own, so its pos() is in screen coordinates and can be compared
    // with the mapped corner. Equal right edges mean equal sums of x and width.
    EXPECT_EQ(menu.x() + b.bar->menu()->width(), corner.x() + b.bar->menuButton()->width());
    EXPECT_EQ(menu.y(), corner.y() + b.bar->menuButton()->height());
    // Closing starts at the menu here: the bar follows it and reports this once through the
    // signal, so an owner learns of a hide it did not ask for.
    b.bar->menu()->close();
    EXPECT_FALSE(b.bar->isShowMenu());
    EXPECT_FALSE(b.bar->isVisible());
    EXPECT_EQ(hidden.count(), 1);
    // The same menu object survives for the next opening.
    b.showAt(150);
    // Buttons 4, 5 and 6 are back in the menu once each; a refill that added to the old row would
    // give more than 3.
    EXPECT_EQ(b.bar->menu()->firstRow().size(), 3);
}

// The opposite direction to closing the menu: the owner hides the bar, the menu goes with it, and
// no signal comes back for something the owner did itself.
TEST(ControlBarTest, HidingTheBarHidesItsMenuWithoutTheHiddenSignal)
{
    BarOfButtons b;
    b.showAt(150);
    b.bar->showMenu();
    QSignalSpy hidden(b.bar, &Widget_Video_Controlbar::controlBarWasHiden);
    b.bar->hide();
    EXPECT_FALSE(b.bar->isShowMenu());
    EXPECT_EQ(hidden.count(), 0);
}

// setStayOnTop records the wish, and the tests see the window flag follow at the next resize. A
// bar inside a parent has to leave its flags alone, since changing them in Qt hides the widget.
TEST(ControlBarTest, StayOnTopOnlyOnATopLevelBarAndOnlyWhenItChanges)
{
    BarOfButtons child;
    child.showAt(200);
    child.bar->setStayOnTop(true);
    // A new fixed width gives the child bar a real resize, the moment at which a top-level bar
    // takes over the flag.
    child.bar->setFixedWidth(220);
    EXPECT_FALSE(child.bar->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(child.bar->isVisible()) << "a child bar is never hidden by window flags";

    QList<SSToolButton *> none;
    // Without a parent the bar is a window of its own, so the hint can apply. The flag does not
    // depend on buttons, and an empty list will do.
    Widget_Video_Controlbar top(nullptr, none, true);
    top.setStayOnTop(true);
    top.resize(200, 30);
    top.show();
    // Sends the event straight to the bar, so its handler has finished when the call returns. The
    // widget's real size stays as it was.
    const auto resize = [&top](int w) {
        QResizeEvent e(QSize(w, 30), top.size());
        QApplication::sendEvent(&top, &e);
    };
    resize(210);
    EXPECT_TRUE(top.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a visible widget when its window flags change, so the bar must have shown itself
    // again.
    EXPECT_TRUE(top.isVisible());
    // Clearing the wish takes the same path: the flag goes with the following resize.
    top.setStayOnTop(false);
    resize(220);
    EXPECT_FALSE(top.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The one-camera window's bar (e-map, topology, alarm popup) shows each button's picture as its
// state frame, not the whole strip squeezed into an icon.
TEST(ControlBarTest, TheOneCameraBarShowsEachButtonsFrame)
{
    BvVideoControlBar bar(nullptr, nullptr);
    for (QToolButton *b : {bar.captureButton(), bar.recordButton(), bar.zoomButton()}) {
        SCOPED_TRACE(b->toolTip().toStdString());
        // A null icon shows that the picture does not come from the tool button's icon;
        // showsPicture then checks that there is one after all.
        EXPECT_TRUE(b->icon().isNull());
        EXPECT_TRUE(bvtest::showsPicture(b));
        // The accessors return QToolButton, so the cast is what proves the real class of the
        // button.
        EXPECT_TRUE(qobject_cast<SSToolButton *>(b));
    }
}

TEST(ControlBarTest, EscapeReachesAFullScreenParent)
{
    struct Parent : QWidget
    {
        int escapes = 0;
        // The comparison adds 1 for Escape and 0 for other keys.
        void keyPressEvent(QKeyEvent *e) override { escapes += e->key() == Qt::Key_Escape; }
    } parent;
    QList<SSToolButton *> none;
    auto *bar = new Widget_Video_Controlbar(&parent, none, true);
    parent.showFullScreen();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(bar, &esc);
    // A lower bound, not an exact count: Qt itself passes an unaccepted key press on to the parent
    // widget, so the parent may see Escape more than once.
    EXPECT_GE(parent.escapes, 1);
}

// A wall of two frames with the manager as their filter, a device and its channel.
class ControlBarManagerTest : public ::testing::Test
{
protected:
    // Login type, window hooks and node services are global, so they are saved before anything is
    // replaced and put back in TearDown. The manager is created after the hooks are in place.
    void SetUp() override
    {
        savedEnv = bvtest::nodeServices();
        savedHooks = VideoControlBarManager::hooks();
        savedLogin = BvSession::loginType;
        BvSession::loginType = 0;
        device = std::make_unique<DeviceIteminfo>(false);
        device->ID = 77;
        // Knows one device, number 77. Both channels carry that ID, so a change to device affects
        // the buttons of either window.
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) { return id == 77 ? device.get() : nullptr; };
        for (auto &c : channels) {
            c = std::make_unique<bvChannelData>();
            c->m_deviceID = 77;
        }
        channels[1]->m_chNo = 1;
        auto &h = VideoControlBarManager::hooks();
        // Starts from empty hooks, so nothing set elsewhere takes part. isPlayback stays null,
        // which the manager treats as no instant playback.
        h = VideoControlBarManager::WindowHooks();
        // The first window has a stream throughout; the second follows secondOpen, which a test
        // can switch while the bar is up.
        h.isStreamOpen = [this](PreviewVideoFrame *f) { return f != frames[1] || secondOpen; };
        // The manager reads this position in place of the real mouse, so the hover tests do not
        // depend on where the pointer is.
        h.cursor = [this] { return cursor; };
        h.right = [this](bvChannelData *, VideoControlBarManager::Button b) { return rights.contains(b); };
        h.toast = [this](int id) { toasts.append(id); };
        h.playback = [this](PreviewVideoFrame *) { ++playbacks; };
        // These do nothing but must be set: a button whose hook is null stays hidden even with the
        // right granted.
        h.capture = h.record = h.talk = h.addTag = [](PreviewVideoFrame *) {};
        wall.resize(400, 200);
        manager = new VideoControlBarManager(&wall);
        // Two windows side by side: the first covers x 0 to 199 of the wall, the second 200 to
        // 399.
        for (int i = 0; i < 2; ++i) {
            frames[i] = new PreviewVideoFrame(&wall);
            frames[i]->setGeometry(i * 200, 0, 200, 200);
            frames[i]->setChannel(channels[i].get(), false);
            // Enter and Leave sent to a frame pass through the manager's event filter first;
            // without this line the hover tests would not reach the manager.
            frames[i]->installEventFilter(manager);
        }
        wall.show();
    }
    // The manager and the frames go while the test hooks are still in place. The hooks are
    // replaced afterwards because their lambdas point into this fixture.
    void TearDown() override
    {
        delete manager;
        // An entry may be null when a test has deleted its frame, and deleting null does nothing.
        for (PreviewVideoFrame *f : frames)
            delete f;
        VideoControlBarManager::hooks() = savedHooks;
        bvtest::nodeServices() = savedEnv;
        BvSession::loginType = savedLogin;
    }
    // Takes wall coordinates and stores a screen position. It sends no event, so a test follows it
    // with enter, leave or checkHide.
    void moveTo(int x, int y) { cursor = wall.mapToGlobal(QPoint(x, y)); }
    void enter(PreviewVideoFrame *f)
    {
        QEvent e(QEvent::Enter);
        QApplication::sendEvent(f, &e);
    }
    void leave(PreviewVideoFrame *f)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(f, &e);
    }
    Widget_Video_Controlbar *bar() const { return manager->bar(); }
    // Reads the button's own hidden flag, so the answer also holds for a button standing in the
    // closed overflow menu.
    bool shown(VideoControlBarManager::Button b) const { return !manager->button(b)->isHidden(); }

    NumberedTexts texts;
    bvtest::NodeTestServices savedEnv;
    VideoControlBarManager::WindowHooks savedHooks;
    int savedLogin = 0;
    std::unique_ptr<DeviceIteminfo> device;
    std::unique_ptr<bvChannelData> channels[2];
    QWidget wall;
    VideoControlBarManager *manager = nullptr;
    PreviewVideoFrame *frames[2] = {};
    QPoint cursor;
    bool secondOpen = true;
    QList<VideoControlBarManager::Button> rights;
    QList<int> toasts;
    int playbacks = 0;
};

TEST_F(ControlBarManagerTest, EnterPlacesTheBarAtTheBottomOfTheWindow)
{
    moveTo(50, 50);
    enter(frames[0]);
    EXPECT_EQ(manager->currentFrame(), frames[0]);
    EXPECT_TRUE(bar()->isVisible());
    // One pixel is left free at the sides and below: x = 1, width 200 - 2 = 198, y = 200 - 30 - 1
    // = 169.
    EXPECT_EQ(bar()->geometry(), QRect(1, 200 - 30 - 1, 198, 30));
    moveTo(250, 50);
    enter(frames[1]);
    EXPECT_EQ(manager->currentFrame(), frames[1]);
    EXPECT_TRUE(bar()->isVisible());
    // x = 201 is counted from the wall, not from the second frame. The bar is therefore not placed
    // inside the frame, which is why it can outlive it below.
    EXPECT_EQ(bar()->geometry(), QRect(201, 200 - 30 - 1, 198, 30));
    // Deleting the window the bar stands over leaves the bar whole.
    delete frames[1];
    // Cleared so that TearDown does not delete the frame a second time.
    frames[1] = nullptr;
    manager->hideControlBar();
    EXPECT_FALSE(bar()->isVisible());
}

TEST_F(ControlBarManagerTest, EnteringAWindowWithoutStreamHidesTheBar)
{
    moveTo(50, 50);
    enter(frames[0]);
    secondOpen = false;
    moveTo(250, 50);
    enter(frames[1]);
    EXPECT_FALSE(bar()->isVisible());
    // The bar goes, but the window without a stream does not become the current one; the manager
    // still names the first.
    EXPECT_EQ(manager->currentFrame(), frames[0]);
}

TEST_F(ControlBarManagerTest, LeaveKeepsTheBarOnlyInsideTheShrunkRectangle)
{
    struct Case
    {
        QPoint at;
        bool kept;
    };
    // The limits differ by side: x = 1 is still inside and x = 0 is not, while on the far side x =
    // 198 is already outside although y = 198 is kept.
    const Case cases[] = {
        {{100, 100}, true}, {{1, 198}, true},   {{0, 100}, false},
        {{199, 100}, false}, {{198, 100}, false}, {{100, 199}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        // Enters again for each point, because a case that hid the bar would leave nothing for the
        // next one to check.
        moveTo(50, 50);
        enter(frames[0]);
        ASSERT_TRUE(bar()->isVisible());
        moveTo(c.at.x(), c.at.y());
        leave(frames[0]);
        EXPECT_EQ(bar()->isVisible(), c.kept);
    }
}

TEST_F(ControlBarManagerTest, HideCheckKeepsTheBarWhileTheCursorIsOnTheMenu)
{
    // At 150 pixels the bar is 148 wide: 138 / 28 = 4 places, one of them for the menu button, so
    // the later buttons overflow.
    wall.resize(150, 200);
    frames[0]->setGeometry(0, 0, 150, 200);
    frames[1]->hide();
    rights = {VideoControlBarManager::Playback};  // instant playback stands in the menu
    moveTo(50, 50);
    enter(frames[0]);
    ASSERT_FALSE(bar()->menuButton()->isHidden());
    bar()->showMenu();
    // menuRect() is used as it comes, so it has to be in screen coordinates like the cursor.
    cursor = bar()->menuRect().center();
    manager->checkHide();
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(manager->currentFrame(), frames[0]);
    // Far outside the wall and the menu. This time the check hides both and also forgets the
    // current window.
    cursor = wall.mapToGlobal(QPoint(500, 500));
    manager->checkHide();
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_FALSE(bar()->isShowMenu());
    EXPECT_EQ(manager->currentFrame(), nullptr);
}

TEST_F(ControlBarManagerTest, ButtonsFollowRightsDeviceAndLoginMode)
{
    using B = VideoControlBarManager;
    moveTo(50, 50);
    enter(frames[0]);
    // No rights are granted yet, so the three buttons that need one are hidden, while zoom depends
    // on the device and shows without a right.
    EXPECT_FALSE(shown(B::Capture));
    EXPECT_FALSE(shown(B::Record));
    EXPECT_FALSE(shown(B::Playback)) << "no playback right";
    EXPECT_FALSE(shown(B::Fisheye));
    EXPECT_TRUE(shown(B::Zoom)) << "factory type 0";

    rights = {B::Capture, B::Record, B::Playback};
    // Called by hand after each change, since setting a field of the fixture or the device tells
    // the manager nothing.
    manager->updateButtonStatus();
    EXPECT_TRUE(shown(B::Capture));
    EXPECT_TRUE(shown(B::Record));
    EXPECT_TRUE(shown(B::Playback));

    device->FactoryType = 3;  // ONVIF: zoom, never instant playback
    manager->updateButtonStatus();
    EXPECT_TRUE(shown(B::Zoom));
    EXPECT_FALSE(shown(B::Playback));
    for (int factory : {1, 2}) {
        device->FactoryType = factory;
        manager->updateButtonStatus();
        EXPECT_FALSE(shown(B::Zoom));
    }

    // The tag button needs several things at once. This block meets them, and the steps below take
    // away one at a time: first the login reply, then the login type.
    device->FactoryType = 0;
    device->m_IsHttps = 0;
    device->m_bSupportRecordTag = true;
    manager->updateButtonStatus();
    EXPECT_TRUE(shown(B::AddTag));
    EXPECT_TRUE(shown(B::Playback));
    device->m_IsHttps = 2;  // no login reply read
    manager->updateButtonStatus();
    EXPECT_FALSE(shown(B::AddTag));

    device->m_IsHttps = 0;
    BvSession::loginType = 1;
    manager->updateButtonStatus();
    EXPECT_FALSE(shown(B::AddTag));
    EXPECT_FALSE(shown(B::Playback));

    BvSession::loginType = 0;
    // Answers false for this window and true for the others, so the button goes although the
    // right, device and login type still allow it.
    VideoControlBarManager::hooks().isPlayback = [](PreviewVideoFrame *, bool here) { return !here; };
    manager->updateButtonStatus();
    EXPECT_FALSE(shown(B::Playback)) << "instant playback runs in another window";

    // Back to no playback, so that the missing capture hook is the one reason left for a hidden
    // button; record keeps its hook and stays.
    VideoControlBarManager::hooks().isPlayback = nullptr;
    VideoControlBarManager::hooks().capture = nullptr;
    manager->updateButtonStatus();
    EXPECT_FALSE(shown(B::Capture)) << "no capture the window could carry out";
    EXPECT_TRUE(shown(B::Record));
}

TEST_F(ControlBarManagerTest, DetachedPageHidesTheBarUntilTheMouseEntersAgain)
{
    moveTo(50, 50);
    enter(frames[0]);
    manager->VideoControlbarUp(true);
    EXPECT_TRUE(bar()->stayOnTop());
    // qWait runs the event loop, which the hide timer needs to fire; the extra 150 ms allow for a
    // late timer.
    QTest::qWait(VideoControlBarManager::kDelayedHideMs + 150);
    EXPECT_FALSE(bar()->isVisible());
    enter(frames[0]);
    EXPECT_TRUE(bar()->isVisible());
    // Waits out another full delay with the bar up, so a hide still pending would show.
    QTest::qWait(VideoControlBarManager::kDelayedHideMs + 150);
    EXPECT_TRUE(bar()->isVisible()) << "the Enter stopped the delayed hide";
}

TEST_F(ControlBarManagerTest, InstantPlaybackDuringATourShowsTheRefusalAndKeepsTheBar)
{
    moveTo(50, 50);
    enter(frames[0]);
    // While the tour runs, a click ends in the toast: no playback starts and the bar stays. The
    // same click after the tour starts playback and hides the bar.
    manager->setCruiseRunning(true);
    manager->OnPlaybackBtnClick();
    EXPECT_EQ(toasts, QList<int>{1297});
    EXPECT_EQ(playbacks, 0);
    EXPECT_TRUE(bar()->isVisible());
    manager->setCruiseRunning(false);
    manager->OnPlaybackBtnClick();
    EXPECT_EQ(playbacks, 1);
    EXPECT_FALSE(bar()->isVisible());
}

TEST_F(ControlBarManagerTest, WindowsInInstantPlaybackAreIgnored)
{
    VideoControlBarManager::hooks().isPlayback = [this](PreviewVideoFrame *f, bool here) {
        return here && f == frames[1];
    };
    moveTo(250, 50);
    enter(frames[1]);
    EXPECT_FALSE(bar()->isVisible());
    // The window is not even taken as current, so the manager holds no frame at all after this
    // Enter.
    EXPECT_EQ(manager->currentFrame(), nullptr);
}

}  // namespace control_bar_test
