// The remote playback page without a device: its windows in the page's layouts, the swap of
// two windows by a drag, the one-window toggle, full screen with Escape, and the drag payload
// that only the same page takes.
#include "videowindow/PlaybackEnv.h"
#include "playback/Widget_Playback.h"
#include "widgets/menus/BvWidgetAction.h"
#include "widgets/filters/bvRecordTYpeWidget.h"
#include "videowindow/Widget_Playback_Controlbar.h"
#include "playback/Widget_Playback_Option.h"
#include "playback/Widget_Playback_Optionl.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "settings/BvAppSettings.h"
#include "settings/GlobalArg.h"
#include "settings/EditionFlags.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/filters/CheckComboBox.h"
#include <QToolButton>
#include <QComboBox>
#include <QJsonObject>
#include "playback/BvPlayBackModelDelege.h"
#include "model/bvTreeKinds.h"
#include <QStandardItemModel>
#include <QStyle>
#include "widgets/datetime/periodDateTimeEdit.h"
#include "widgets/datetime/periodDateTimePopup.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"
#include "widgets/switches/BvSwitchControl.h"
#include <QCheckBox>
#include <QRadioButton>
#include <QTimeEdit>
#include "videowindow/Widget_Video_Controlbar.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/Widget_Playback_Video.h"
#include "videowindow/Widget_Playback_PlayControl.h"
#include "videowindow/BvVideoScreenLayoutMenu.h"
#include "widgets/buttons/SSToolButton.h"
#include "base/XmlLanguage.h"
#include "common/NodeTestServices.h"
#include "common/ThemeStyleSheet.h"
#include "users/BvSession.h"
#include "widgets/calendar/BvCalendar.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <memory>

// Checks the playback page through its own accessors, real button clicks and signal spies, with no
// device behind it. Each fixture test gets a new page of 1280 by 800, and the page's messages are
// collected as ids instead of being displayed. Tests that depend on a login device, an edition
// flag or a login type change process-wide hooks first, build their own page or panel after that,
// and put the old hooks back at the end. The tests without the fixture create just the widget they
// examine.
struct PlaybackPageTest : ::testing::Test
{
    // The toast hook goes in before the page is built, so that a message raised during
    // construction is recorded as well. The lambda holds a pointer to this fixture, so it has to
    // be taken out again before the fixture goes away.
    void SetUp() override
    {
        PlaybackEnv::seams().toast = [this](int id) { toasts << id; };
        page = std::make_unique<Widget_Playback>();
        page->resize(1280, 800);
        page->show();
    }
    // The page goes first, while the hooks it may call during destruction are still installed.
    // Assigning a default Seams then drops every hook at once, including the ones a single test
    // added, so the next test starts from the defaults.
    void TearDown() override
    {
        page.reset();
        PlaybackEnv::seams() = PlaybackEnv::Seams();
    }
    // Counts the windows that the current layout has switched on. A window adds at most one,
    // because the two visibility checks are joined before the choice of 1 or 0 is made.
    int shown() const
    {
        int n = 0;
        // isVisibleTo asks whether the window would show if the page did, so the count follows the
        // layout even when the page itself is not on screen.
        for (Widget_Playback_Video *w : page->windows())
            n += w->isVisibleTo(page.get()) || w->isVisible() ? 1 : 0;
        return n;
    }
    std::unique_ptr<Widget_Playback> page;
    // Message ids in the order they arrived. Reading them with value(0) gives 0 on an empty list,
    // so a missing message fails a comparison instead of stopping the run.
    QList<int> toasts;
};

// The narrow button beside the left panel folds the panel away and brings it back, its
// picture saying which it will do.
TEST_F(PlaybackPageTest, TheShowButtonFoldsTheLeftPanel)
{
    page->resize(1200, 700);
    page->show();
    QToolButton *fold = page->showButton();
    ASSERT_NE(fold, nullptr);
    EXPECT_EQ(fold->objectName(), QStringLiteral("showorhide"));
    EXPECT_LE(fold->maximumWidth(), 10);
    EXPECT_FALSE(fold->icon().isNull());
    // The panel must start unfolded, or the two clicks below would run in the opposite sense.
    // isHidden reads the panel's own hidden state and does not depend on its parents being
    // visible.
    ASSERT_FALSE(page->leftPanel()->isHidden());
    fold->click();
    EXPECT_TRUE(page->leftPanel()->isHidden());
    fold->click();
    EXPECT_FALSE(page->leftPanel()->isHidden());
}

// A layout is addressed by its position in the count list, not by its number of windows. The
// counts 10 and 13 each appear twice, so a count alone does not identify a layout: index 4 means
// nine windows, while 5 and 6 both mean ten.
TEST_F(PlaybackPageTest, LayoutsShowTheirWindowCountAndTheBarItsRows)
{
    EXPECT_EQ(page->windows().size(), 16);
    const QVector<int> counts = Widget_Playback::layoutCounts();
    ASSERT_EQ(counts, (QVector<int>{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16}));
    // Going from sixteen windows down to one makes the layouts hide windows that the previous one
    // had shown. A layout that only showed its own windows and forgot to hide the others would
    // fail here.
    for (int i = counts.size() - 1; i >= 0; --i) {
        page->SetScreenLayout(i);
        EXPECT_EQ(shown(), counts[i]) << i;
        // The time bar has one row for the single window and four rows for the other layouts, so
        // even sixteen windows do not get sixteen rows.
        EXPECT_EQ(page->timeBar()->rowsSetting(), i == 0 ? 1 : 4) << i;
    }
}

TEST_F(PlaybackPageTest, TheStartUpsWindowCountHoldsForThePage)
{
    // This is a pointer to the process-wide count itself. The old value is kept and written back,
    // since pages built by later tests would otherwise get four windows too.
    int *count = GlobalArg::supportPlayBackWnd();
    const int saved = *count;
    *count = 4;
    {
        // The count is changed before this page is constructed, and the inner block destroys the
        // page before the count is put back. Both the windows and the time bar have to follow the
        // four.
        Widget_Playback four;
        EXPECT_EQ(four.windows().size(), 4);
        EXPECT_EQ(four.timeBar()->windowCount(), 4);
        EXPECT_TRUE(four.findChild<SSToolButton *>("m_pBtnLayoutMenu")->isHidden());
    }
    *count = saved;
    // The fixture's page was built before the count changed, so it must still have its sixteen
    // windows.
    EXPECT_EQ(page->windows().size(), 16) << "16 without a count from start-up";
}

TEST_F(PlaybackPageTest, TheLayoutButtonOpensTheScreenLayoutMenuBesideIt)
{
    auto *button = page->findChild<SSToolButton *>("m_pBtnLayoutMenu");
    ASSERT_TRUE(button && button->isVisible());
    BvVideoScreenLayoutMenu *menu = page->layoutMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_FALSE(menu->parent()) << "a pop-up of its own";
    // Limited to the 16 windows: the eleven layouts up to 16, nothing beyond.
    const QVector<int> counts = Widget_Playback::layoutCounts();
    // The button number is the layout index. With eleven layouts, buttons 0 to 10 are offered and
    // those from 11 on stay hidden.
    for (int i = 0; i < BvVideoScreenLayoutMenu::kStandardButtons; ++i)
        EXPECT_EQ(!menu->standardButton(i)->isHidden(), i < counts.size()) << i;
    EXPECT_TRUE(menu->editButton()->isHidden());
    for (int k = 0; k < BvVideoScreenLayoutMenu::kCustomButtons; ++k)
        EXPECT_TRUE(menu->customButton(k)->isHidden()) << k;
    struct Case { int button; int windows; };
    // The choices jump both down and up through the layouts, starting from the largest. Each row
    // pairs a menu button with the windows it must show, so button 7 gives 13 windows and button 4
    // gives 9.
    for (const Case c : {Case{10, 16}, Case{4, 9}, Case{7, 13}, Case{0, 1}, Case{1, 4}}) {
        button->click();
        ASSERT_TRUE(menu->isVisible()) << c.button;
        // The menu is a window of its own and is positioned in screen coordinates, so the button's
        // corner is converted to the screen before the two are compared.
        const QPoint at = button->mapToGlobal(QPoint(0, 0));
        // Left of the button, 150 pixels above its top (the offscreen platform adds a 2-pixel frame).
        EXPECT_NEAR(menu->x(), at.x() - menu->width(), 2) << c.button;
        EXPECT_NEAR(menu->y(), at.y() - 150, 2) << c.button;
        menu->standardButton(c.button)->click();
        EXPECT_EQ(page->currentLayout(), c.button);
        EXPECT_EQ(shown(), c.windows) << c.button;
        EXPECT_TRUE(menu->isHidden()) << "a choice closes the menu";
    }
}

TEST_F(PlaybackPageTest, TheControlBarsButtonsTheirOrderTipsAndSize)
{
    auto *bar = page->findChild<QFrame *>("m_pControlBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 60);
    struct Row { const char *name; int tip; };
    // The rows stand in the order the buttons must have in the bar. A tip of -1 means that the
    // button must have no tip at all.
    const Row rows[] = {{"m_pBtnDownload", 73}, {"m_pBtnPlaySmart", 842}, {"m_pBtnClipVideo", -1},
                        {"m_pBtnPlay", 193}, {"m_pBtnStop", 269}, {"m_pBtnPlayControl", 1056},
                        {"m_pBtnReverse", 1132}, {"m_pBtnSlower", 1131}, {"m_pBtnFaster", 1130},
                        {"m_pBtnPlaySingle", 1057}, {"m_pBtnSound", 256}, {"m_pBtnSmartSearch", 1382},
                        {"m_pBtnPlayAll", 1049}, {"m_pBtnStopAll", 1050}, {"m_pBtnFisheye", 88},
                        {"m_pBtnLayoutMenu", 119}, {"m_pBtnFullScreen", 99}};
    // Starting at -1 lets the first button sit at index 0. A button missing from the layout is
    // also caught, because indexOf then returns -1, which is not greater than any earlier index.
    int lastIndex = -1;
    for (const Row &r : rows) {
        auto *b = bar->findChild<SSToolButton *>(r.name);
        ASSERT_TRUE(b) << r.name;
        EXPECT_EQ(b->size(), QSize(48, 48)) << r.name;
        EXPECT_EQ(b->toolTip(), r.tip < 0 ? QString() : LoadStringFromID(r.tip)) << r.name;
        const int at = bar->layout()->indexOf(b);
        EXPECT_GT(at, lastIndex) << r.name << " in the bar's order";
        lastIndex = at;
    }
    // The ordinary layout steps speeds with its two buttons; the time bar stands under the bar.
    EXPECT_TRUE(bar->findChild<SSToolButton *>("m_pBtnPlayControl")->isHidden());
    EXPECT_FALSE(bar->findChild<SSToolButton *>("m_pBtnSlower")->isHidden());
    // Both positions are converted to the page's coordinates, since y values relative to different
    // parents could not be compared.
    EXPECT_GT(page->timeBar()->mapTo(page.get(), QPoint(0, 0)).y(), bar->mapTo(page.get(), QPoint(0, 0)).y());
    EXPECT_EQ(page->searchButton()->text(), LoadStringFromID(764));
}

TEST_F(PlaybackPageTest, SmartSearchHidesTheWallToolsAndGivesThemBack)
{
    // A copy of the hook, put back after the loop. The loop runs once without and once with the
    // fish-eye edition, building a new page each time after the hook is set.
    const auto savedFlag = bvtest::nodeServices().editionFlagFn;
    for (bool fishEye : {false, true}) {
        SCOPED_TRACE(fishEye);
        bvtest::nodeServices().editionFlagFn = [fishEye](int flag) { return fishEye && flag == EditionFlag::kFishEye; };
        Widget_Playback p;
        p.resize(1280, 800);
        p.show();
        const char *tools[] = {"m_pBtnPlayAll", "m_pBtnStopAll", "m_pBtnDownload", "m_pBtnClipVideo",
                               "m_pBtnFullScreen", "m_pBtnLayoutMenu"};
        // Looks the button up by its object name on each call, so the same check serves before,
        // during and after smart search.
        auto hidden = [&p](const char *name) { return p.findChild<SSToolButton *>(name)->isHidden(); };
        EXPECT_EQ(hidden("m_pBtnFisheye"), !fishEye);
        p.OnSmartSearch();
        ASSERT_TRUE(p.isSmartSearchMode());
        for (const char *name : tools)
            EXPECT_TRUE(hidden(name)) << name;
        // During smart search the fish-eye button is hidden in both editions. On leaving, it may
        // come back only where the edition has it, so showing every tool again without asking the
        // edition would be wrong.
        EXPECT_TRUE(hidden("m_pBtnFisheye"));
        p.OnSmartSearch();
        ASSERT_FALSE(p.isSmartSearchMode());
        for (const char *name : tools)
            EXPECT_FALSE(hidden(name)) << name;
        EXPECT_EQ(hidden("m_pBtnFisheye"), !fishEye) << "only an edition with the player has the button";
    }
    bvtest::nodeServices().editionFlagFn = savedFlag;
}

TEST_F(PlaybackPageTest, AWirelessLoginDeviceHasNoFisheyeButton)
{
    const int saved = BvSession::loginType;
    const auto savedFlag = bvtest::nodeServices().editionFlagFn;
    // A reference to the hook, not a copy: assigning to login replaces what the page will call.
    // The copy made next is what restores it.
    auto &login = bvtest::nodeServices().loginDeviceFn;
    const auto savedLogin = login;
    BvSession::loginType = 1;
    bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == EditionFlag::kFishEye; };
    for (bool wireless : {false, true}) {
        SCOPED_TRACE(wireless);
        DeviceIteminfo device(false, nullptr);
        device.DevType = 3;
        auto *wrap = new BvDevParamWrap(&device);
        QJsonObject reply{{"LowType", wireless ? 0x02000000 : 0x01000000}};
        wrap->init(3, reply, 0, true);
        device.m_pParamWrap = wrap;
        // Confirms that the wrapper itself tells the two devices apart. Without this the button
        // check below could pass or fail for a reason that has nothing to do with the page.
        ASSERT_EQ(wrap->isWirelessDev(), wireless);
        login = [&device]() -> DeviceIteminfo * { return &device; };
        {
            // The page lives in an inner block so that it is gone before the hook is put back and
            // before the device, a local of this loop round, is destroyed.
            Widget_Playback single;
            EXPECT_EQ(single.fisheyeButton()->isHidden(), wireless);
        }
        login = savedLogin;
    }
    BvSession::loginType = saved;
    bvtest::nodeServices().editionFlagFn = savedFlag;
}

TEST_F(PlaybackPageTest, ADoubleClickTogglesOneWindowAndBack)
{
    // Nine windows, so that the way back has to return to a remembered layout and not simply to
    // the first or the largest one.
    page->SetScreenLayout(4);
    Widget_Playback_Video *third = page->window(2);
    // The toggle acts on the selected window, so the selection comes first. Window 2 is used
    // because window 0 already sits in the first cell and would not prove that anything moved.
    third->setSelected(true);
    page->mouseDoubleRes();
    EXPECT_EQ(page->currentLayout(), 0);
    EXPECT_EQ(third->getWndIndex(), 0) << "the chosen window takes the one cell";
    EXPECT_TRUE(third->isVisible());
    page->mouseDoubleRes();
    EXPECT_EQ(page->currentLayout(), 4);
    EXPECT_EQ(shown(), 9);
}

TEST_F(PlaybackPageTest, ADragSwapsTwoWindowsOfThisPageOnly)
{
    Widget_Playback_Video *a = page->window(0);
    Widget_Playback_Video *b = page->window(3);
    // One segment from 01:00 to 02:00 is put on row 0 of the time bar. It marks the row, so that
    // the test can see whether the records travel with the window from row 0 to row 3.
    _recfile_info_t s;
    s.detail.begin = PlaybackRecords::toDateTime(QDateTime(QDate(2024, 5, 3), QTime(1, 0), Qt::UTC));
    s.detail.end = PlaybackRecords::toDateTime(QDateTime(QDate(2024, 5, 3), QTime(2, 0), Qt::UTC));
    page->timeBar()->AddWndRecTime(0, s, 1);
    // The payload describes the window being dragged, and the drop is also told its source widget.
    // Both have to agree, which the refused drops further down take apart one by one.
    std::unique_ptr<QMimeData> mime(a->swapDragData());
    ASSERT_TRUE(b->takeSwapDrop(mime.get(), a));
    EXPECT_EQ(a->getWndIndex(), 3);
    EXPECT_EQ(b->getWndIndex(), 0);
    EXPECT_EQ(page->window(3), a);
    EXPECT_EQ(page->timeBar()->getAllRecFilesCount(3), 1) << "the row moves with its window";
    EXPECT_EQ(page->timeBar()->getAllRecFilesCount(0), 0);

    // Another page's window, a payload naming another window, or no source: refused.
    Widget_Playback other;
    // A well-formed payload with its matching source, but from another page, so belonging to the
    // same page is the one condition that is not met.
    std::unique_ptr<QMimeData> foreign(other.window(1)->swapDragData());
    EXPECT_FALSE(b->takeSwapDrop(foreign.get(), other.window(1)));
    // The payload comes from window 1 while the source is given as window 2, and then as no
    // window. Either mismatch has to be refused.
    std::unique_ptr<QMimeData> stale(page->window(1)->swapDragData());
    EXPECT_FALSE(b->takeSwapDrop(stale.get(), page->window(2)));
    EXPECT_FALSE(b->takeSwapDrop(stale.get(), nullptr));
    // The format is the accepted one and the source is a window of this page, so only the
    // unreadable content is left as the reason to refuse.
    QMimeData junk;
    junk.setData(Widget_Playback_Video::kDragFormat, "x:y");
    EXPECT_FALSE(b->takeSwapDrop(&junk, a));
    // After the one accepted swap b sits at index 0, and the refused drops must have left it
    // there.
    EXPECT_EQ(b->getWndIndex(), 0);
}

// Download and clip follow the selected window: a channel with records and the right on it.
TEST_F(PlaybackPageTest, DownloadAndClipNeedTheSelectedChannelsRight)
{
    // Captured by reference in the hook, so changing this variable later changes the answer the
    // page gets without installing a new hook.
    bool right = true;
    PlaybackEnv::seams().downloadRight = [&](bvChannelData *) { return right; };
    EXPECT_FALSE(page->downloadButton()->isEnabled());
    EXPECT_FALSE(page->clipButton()->isEnabled());
    bvChannelData channel;
    _recfile_info_t s;
    s.detail.begin = PlaybackRecords::toDateTime(QDateTime(QDate(2024, 5, 3), QTime(1, 0), Qt::UTC));
    s.detail.end = PlaybackRecords::toDateTime(QDateTime(QDate(2024, 5, 3), QTime(2, 0), Qt::UTC));
    // Both windows get a record segment, but only window 0 gets a channel. The missing channel is
    // then what keeps the buttons off for window 1.
    for (int w : {0, 1})
        page->timeBar()->AddWndRecTime(w, s, 1);
    page->window(0)->setChannel(&channel);
    struct Case { int window; bool right, enabled; } cases[] = {{0, true, true}, {1, true, false}, {0, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        right = c.right;
        // Selecting the other window first makes the next call a real change of selection, even if
        // the wanted window was selected already. The right is set before that, so the change is
        // judged with the new answer.
        page->window(1 - c.window)->setSelected(true);
        page->window(c.window)->setSelected(true);
        EXPECT_EQ(page->downloadButton()->isEnabled(), c.enabled);
        EXPECT_EQ(page->clipButton()->isEnabled(), c.enabled);
    }
    // Synchronised play keeps them to the same rule; the fish-eye player waits for single-window play.
    right = true;
    // The last case left the buttons off with window 0 selected. No selection change follows here,
    // so turning the switch on has to bring the buttons up to date by itself.
    page->setSyncMode(true);
    EXPECT_TRUE(page->downloadButton()->isEnabled());
    EXPECT_TRUE(page->clipButton()->isEnabled());
    EXPECT_FALSE(page->fisheyeButton()->isEnabled());
    right = false;
    // The right has just been withdrawn, so the selection goes away from window 0 and back to have
    // the buttons judged again.
    page->window(1)->setSelected(true);
    page->window(0)->setSelected(true);
    EXPECT_FALSE(page->downloadButton()->isEnabled());
    page->setSyncMode(false);
    // The channel is a local of this test, while the page lives on until TearDown. The window must
    // let go of it before it disappears.
    page->window(0)->clearChannel();
}

TEST_F(PlaybackPageTest, TheMenuOfAnEmptyWindowOffersOnlyFullScreen)
{
    page->window(0)->setSelected(true);
    QMenu menu;
    page->fillContextMenu(menu);
    // The actions belong to the first menu, which has to stay alive until the end of the test
    // because their texts and row widgets are read again further down.
    const QList<QAction *> a = menu.actions();
    // Play, stop, snapshot, local record, a separator and full screen.
    ASSERT_EQ(a.size(), 6);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(a[i]->isEnabled()) << i;
    EXPECT_EQ(a[3]->text(), LoadStringFromID(263));
    EXPECT_TRUE(a[4]->isSeparator());
    EXPECT_TRUE(a[5]->isEnabled());
    EXPECT_EQ(a[5]->text(), LoadStringFromID(99));
    // The menu describes the state at the moment it is filled, so a new one is needed after the
    // change. In full screen its last entry changes from text 99 to text 205, and triggering it
    // leads back to the embedded wall.
    page->FullScreen();
    QMenu again;
    page->fillContextMenu(again);
    EXPECT_EQ(again.actions()[5]->text(), LoadStringFromID(205));
    again.actions()[5]->trigger();
    EXPECT_FALSE(page->videos()->isFullScreenMode());
    // The entries are the wall's 240 x 40 rows of icon and text.
    EXPECT_EQ(a[0]->text(), LoadStringFromID(827));
    EXPECT_EQ(a[1]->text(), LoadStringFromID(828));
    auto *row = qobject_cast<BvWidgetAction *>(a[0]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->actionWidget()->size(), QSize(240, 40));
    // Smart search takes full screen away until it ends.
    page->OnSmartSearch();
    ASSERT_TRUE(page->isSmartSearchMode());
    {
        QMenu smart;
        page->fillContextMenu(smart);
        // Here the entry is found by its object name instead of its position, so the check does
        // not depend on which other entries the smart-search menu holds.
        EXPECT_FALSE(smart.findChild<QAction *>("fullscreen")->isEnabled());
    }
    page->OnSmartSearch();
    ASSERT_FALSE(page->isSmartSearchMode());
    QMenu after;
    page->fillContextMenu(after);
    EXPECT_TRUE(after.findChild<QAction *>("fullscreen")->isEnabled());
}

// The synchronised switch, with nothing playing, takes smart search, play all and stop all
// away while it is on, and leaves the play button offering play.
TEST_F(PlaybackPageTest, TheSynchronisedSwitchDisablesTheSingleWindowButtons)
{
    page->setSyncMode(true);
    ASSERT_TRUE(page->isSyncMode());
    EXPECT_FALSE(page->smartSearchButton()->isEnabled());
    EXPECT_EQ(page->playButtonState(), 0);
    // Switching off must give the button back at once, with no click or change of selection in
    // between.
    page->setSyncMode(false);
    EXPECT_TRUE(page->smartSearchButton()->isEnabled());
}

// ">>" opens the record-type pop-up above itself; once the pop-up closed elsewhere the next
// click opens it again.
TEST_F(PlaybackPageTest, TheRecordTypePopupOpensAgainAfterItClosed)
{
    auto *others = page->findChild<QPushButton *>("othersButton");
    ASSERT_NE(others, nullptr);
    bvRecordTYpeWidget *popup = page->recordTypes();
    others->click();
    ASSERT_TRUE(popup->isVisible());
    const QPoint at = others->mapToGlobal(QPoint(0, 0));
    // The pop-up's lower edge touches the button's upper edge. With the button's top at 500 and a
    // pop-up 200 high, its top has to be at 300.
    EXPECT_EQ(popup->pos().y(), at.y() - popup->height());
    // The pointer is moved away from the button before the pop-up closes. With the pointer over
    // the button, this could count as the closing click, and the next click would then not open
    // the pop-up.
    QCursor::setPos(at + QPoint(-200, -200));
    popup->close();
    EXPECT_FALSE(popup->isVisible());
    others->click();
    EXPECT_TRUE(popup->isVisible());
    popup->close();
}

// A click on ">>" while the pop-up is shown closes it (the pop-up takes the press) and opens
// nothing; the next click opens it again, whether the platform then hands the press on to the
// button (which clicks and only clears the flag) or swallows it, as X11 does.
TEST_F(PlaybackPageTest, TheRecordTypePopupClosedOverItsButtonOpensOnTheNextClick)
{
    auto *others = page->findChild<QPushButton *>("othersButton");
    ASSERT_NE(others, nullptr);
    bvRecordTYpeWidget *popup = page->recordTypes();
    // The two rounds cover the two ways a platform can treat the closing press. In both, one click
    // closes, nothing reopens by itself, and the click after that opens.
    for (bool handedOn : {false, true}) {
        SCOPED_TRACE(handedOn ? "press handed on to the button" : "press swallowed");
        others->click();
        ASSERT_TRUE(popup->isVisible());
        const QPoint over = others->mapToGlobal(others->rect().center());
        QCursor::setPos(over);
        // The press is delivered to the pop-up, although the point lies on the button below it,
        // because an open pop-up receives presses outside itself. The point is therefore converted
        // into the pop-up's own coordinates.
        QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, popup->mapFromGlobal(over));
        ASSERT_FALSE(popup->isVisible()) << "a press outside closes the pop-up";
        if (handedOn) {
            // The button gets its own press and release, with pending events run in between as in
            // a real click. This click must not open the pop-up again.
            QTest::mousePress(others, Qt::LeftButton);
            QCoreApplication::processEvents();
            QTest::mouseRelease(others, Qt::LeftButton);
        } else {
            // The button never sees this click, as the release goes to the pop-up as well. Only
            // the events run afterwards can clear what the button remembers about the closing.
            QTest::mouseRelease(popup, Qt::LeftButton, Qt::NoModifier, popup->mapFromGlobal(over));
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(popup->isVisible()) << "the closing click opens nothing";
        others->click();
        EXPECT_TRUE(popup->isVisible()) << "the next click opens it";
        popup->close();
        // Runs what the close has left pending, so that the first click of the next round starts
        // from a clean state.
        QCoreApplication::processEvents();
    }
}

TEST(PlaybackControlbarTest, ThePlacedRowAndAnIdleWindow)
{
    Widget_Playback_Video w(nullptr, nullptr);
    w.resize(400, 300);
    Widget_Playback_Controlbar *bar = w.controlBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->row()->isHidden());
    bar->row()->setFixedHeight(30);
    bar->locateControlBar(&w);
    EXPECT_EQ(bar->row()->parentWidget(), &w);
    // The row lies along the window's lower edge with one pixel free at the sides and below. For a
    // window of 400 by 300 and a row 30 high, x is 1, y is 300 - 30 - 1 = 269 and the width is 400
    // - 2 = 398.
    EXPECT_EQ(bar->row()->geometry(), QRect(1, 269, 398, 30));
    EXPECT_TRUE(bar->row()->isHidden()) << "placing does not show";
    // Placing with no window is ignored, and the row stays with the window it had.
    bar->locateControlBar(nullptr);
    EXPECT_EQ(bar->row()->parentWidget(), &w);
    // An idle window without records keeps the row hidden on entry.
    w.show();
    // The event is sent by hand, so the check does not depend on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(bar->row()->isHidden());
    EXPECT_FALSE(w.isControlBarShown());
    // The record button's picture follows the recording state it is told.
    bar->updateRecordState(true);
    EXPECT_EQ(bar->recordPicture(), "playback/Controlbar_recording");
    bar->updateRecordState(false);
    EXPECT_EQ(bar->recordPicture(), "playback/Controlbar_record");
    // A bar without a window ignores show requests and clicks.
    Widget_Playback_Controlbar lone;
    // Passing false asks for the row to be shown. Without a window there is nothing to show it on,
    // so it must stay hidden, and the click that follows must simply have no effect.
    lone.hideControlbar(false);
    EXPECT_TRUE(lone.row()->isHidden());
    lone.button(Widget_Playback_Controlbar::Capture)->click();
}

TEST(PlaybackOptionTest, RecordTypesTimesAndStreamOfTheCheckBoxPanel)
{
    using O = Widget_Playback_Option;
    O p;
    // Clicks the inner check box as a user would, so that the panel's own reactions run, such as
    // bringing the all box up to date.
    auto click = [&](O::Box b) { p.box(b)->box()->click(); };
    EXPECT_EQ(p.getRecordType(false), 0xFFFFFFFFull);
    EXPECT_EQ(p.getRecordType(true), 0xFFFFFFFFull);
    EXPECT_EQ(p.getStartTime(), "00:00:00");
    EXPECT_EQ(p.getEndTime(), "23:59:59");
    EXPECT_EQ(p.getStreamType(true), "main stream");
    p.subStream()->setChecked(true);
    // The choice of the sub stream counts only when the argument is true. With false the answer
    // remains the main stream, whatever is selected.
    EXPECT_EQ(p.getStreamType(false), "main stream");
    EXPECT_EQ(p.getStreamType(true), "sub stream");
    EXPECT_FALSE(p.box(O::Sensor)->isVisibleTo(&p));
    EXPECT_TRUE(p.box(O::Person)->isVisibleTo(&p));

    // Normal off: the all box is partial and the hidden boxes keep their bits.
    click(O::Normal);
    EXPECT_EQ(p.box(O::All)->checkState(), Qt::PartiallyChecked);
    // With everything checked the answer was the full 32-bit value. Once one box is off, the value
    // is put together from the bits of the boxes still on, so bit 0x1 must be missing while the
    // others remain.
    const quint64 rec = p.getRecordType(false);
    EXPECT_EQ(rec & 0x1, 0u);
    EXPECT_EQ(rec & (0x100 | 0x10 | 0x20 | 0x40 | 0x7927270), quint64(0x100 | 0x10 | 0x20 | 0x40 | 0x7927270));

    // The all box off unchecks every other box, hidden ones included.
    click(O::All);
    // The all box is partial at this point, and a click may take it to checked first. In that case
    // a second click is needed to switch everything off.
    if (p.box(O::All)->checkState() != Qt::Unchecked)
        click(O::All);
    EXPECT_EQ(p.getRecordType(false), 0u);
    EXPECT_EQ(p.getRecordType(true), 0u);
    struct Case { O::Box box; quint64 recorder, ipc; };
    // With every other box off, each value is the contribution of one box. One box can stand for
    // several bits in the second form: Smart is the single bit 0x80 for the recorder but 0x3E8,
    // which is six bits, for the other.
    for (const Case &c : {Case{O::Alarm, 0x2, 0x1402}, Case{O::Smart, 0x80, 0x3E8}, Case{O::Manual, 0x40000, 0x40000},
                          Case{O::IO, 0x8, 0x4}}) {
        click(c.box);
        EXPECT_EQ(p.getRecordType(false), c.recorder) << c.box;
        EXPECT_EQ(p.getRecordType(true), c.ipc) << c.box;
        EXPECT_EQ(p.box(O::All)->checkState(), Qt::PartiallyChecked) << c.box;
        // The second click takes the box off again, so the next case starts from zero and its bits
        // are not mixed with these.
        click(c.box);
        EXPECT_EQ(p.box(O::All)->checkState(), Qt::Unchecked) << c.box;
    }
    // Checking every deciding box by hand makes the all box whole again.
    for (O::Box b : {O::Normal, O::IO, O::Motion, O::Alarm, O::Smart, O::PIR, O::Manual, O::SD, O::Person})
        click(b);
    EXPECT_EQ(p.box(O::All)->checkState(), Qt::Checked);

    // An edited end time keeps its 59 seconds; a close only hides.
    p.endEdit()->setTime(QTime(18, 30, 59));
    EXPECT_EQ(p.getEndTime(), "18:30:59");
    p.show();
    p.close();
    EXPECT_TRUE(p.isHidden());
    QSignalSpy stream(&p, &Widget_Playback_SearchConfig::SwitchstreamType);
    // The sub stream has been selected since the start of the test, so this click is a real change
    // and must be reported exactly once.
    p.mainStream()->click();
    EXPECT_EQ(stream.count(), 1);
    p.setRemotePlayWay(true);
    EXPECT_TRUE(p.syncSwitch()->isChecked());
}

TEST(PlaybackOptionlTest, RecordEntriesFollowTheLoginDevice)
{
    using O = Widget_Playback_Optionl;
    using E = O::Entries;
    struct Case
    {
        const char *what;
        O::DeviceTraits t;
        // Pairs of a text id and a record-type index, compared as a whole list, so their order
        // counts too. The index is what the combo box stores with each entry and what the two
        // conversion functions take.
        E entries;
    };
    auto traits = [](bool edition2, int devType) {
        O::DeviceTraits t;
        t.edition2 = edition2;
        t.devType = devType;
        return t;
    };
    // Each of the three features adds one entry to the plain recorder's list: index 18 for pir, 9
    // for intelAnalysis and 21 for person. The first two go in before index 20 and the last one
    // after it.
    O::DeviceTraits rich = traits(false, 3);
    rich.pir = rich.intelAnalysis = rich.person = true;
    // In edition 2 the texts 1 and 847 exchange their indexes: text 1 carries 4 instead of 2, and
    // text 847 carries 2 instead of 4. Reading the text alone would give the wrong record type.
    O::DeviceTraits nvrPir = traits(true, 3);
    nvrPir.pir = true;
    // The wireless model shortens the list even for an edition 2 recorder. Only the entry for pir
    // is still added to the short list.
    O::DeviceTraits nvrWireless = traits(true, 3);
    nvrWireless.wirelessModel1 = true;
    nvrWireless.pir = true;
    O::DeviceTraits plainAlarms = traits(false, 0);
    plainAlarms.alarmInputs = plainAlarms.intelAnalysis = true;
    O::DeviceTraits second = traits(false, 3);
    second.wirelessModel2 = true;
    O::DeviceTraits wireless = traits(false, 4);
    wireless.wireless = wireless.person = true;
    wireless.model = "W9163";
    // A copy of the wireless camera with nothing changed but the model name, so the different list
    // can only come from that name.
    O::DeviceTraits special = wireless;
    special.model = "P735T4";
    const Case cases[] = {
        {"plain recorder", traits(false, 3), E{{14, 0}, {49, 1}, {1, 2}, {146, 3}, {847, 4}, {1301, 20}}},
        {"every feature",
         rich,
         E{{14, 0}, {49, 1}, {1, 2}, {146, 3}, {847, 4}, {189, 18}, {846, 9}, {1301, 20}, {1434, 21}}},
        {"edition 2 NVR", nvrPir, E{{14, 0}, {49, 1}, {1, 4}, {146, 3}, {847, 2}, {189, 18}}},
        {"edition 2 wireless NVR", nvrWireless, E{{14, 0}, {146, 3}, {189, 18}}},
        {"edition 2 kind 6 without alarm inputs", traits(true, 6), E{{14, 0}, {49, 1}, {146, 3}}},
        {"kind 0 with alarm inputs", plainAlarms, E{{14, 0}, {49, 1}, {1, 2}, {146, 3}, {847, 4}, {846, 9}, {1301, 20}}},
        {"second wireless line", second, E{{14, 0}, {49, 1}, {146, 3}}},
        {"wireless camera", wireless, E{{133, 1}, {146, 3}, {1434, 21}}},
        {"special model", special, E{{1432, 1}, {1433, 3}, {1434, 21}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(O::recordEntries(c.t), c.entries) << c.what;
}

TEST(PlaybackOptionlTest, RecordTypeIndexesAsRecorderAndIpcBits)
{
    using O = Widget_Playback_Optionl;
    struct Case { unsigned index; quint64 recorder, ipc; };
    // Index and bit do not run in step. Indexes 5 and 6 both give the recorder bit 0x10, so from 6
    // to 18 the bit in these rows is 1 shifted by the index minus 2: index 9 gives 1 << 7 = 0x80.
    // The second form follows its own table, and an index without a meaning, such as 22 or 4096,
    // gives 0 in both.
    const Case cases[] = {
        {0, 0xFFFFFFFF, 0xFFFFFFFF}, {1, 0x1, 0x1},       {2, 0x2, 0xFFFFFFFF},      {3, 0x4, 0x2},
        {4, 0x8, 0x4},               {5, 0x10, 0x10},     {6, 0x10, 0x8},            {7, 0x20, 0x10},
        {8, 0x40, 0x20},             {9, 0x80, 0x80},     {10, 0x100, 0x100},        {11, 0x200, 0x40},
        {14, 0x1000, 0x80},          {17, 0x8000, 0},     {18, 0x10000, 0x400},      {19, 0x7FFFFFFF, 0},
        {20, 0x20000, 0x1000},       {21, 0x200000, 0},   {22, 0, 0},                {4096, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(O::GetRightRecordType(c.index), c.recorder) << c.index;
        EXPECT_EQ(O::GetNewRightRecordType(c.index), c.ipc) << c.index;
    }
}

TEST(PlaybackOptionlTest, ThePanelOfALoginDeviceGivesItsChoice)
{
    using O = Widget_Playback_Optionl;
    DeviceIteminfo device(false, nullptr);
    device.DevType = 3;
    auto *wrap = new BvDevParamWrap(&device);
    QJsonObject reply{{"support_pir_record", true}, {"UiType", 3}};
    wrap->init(3, reply, 0, true);
    device.m_pParamWrap = wrap;
    auto &login = bvtest::nodeServices().loginDeviceFn;
    const auto savedLogin = login;
    const auto savedFlag = bvtest::nodeServices().editionFlagFn;
    login = [&device] { return &device; };
    // Reads the index stored with each entry. The position in the list is a different number as
    // soon as the device leaves out or reorders entries.
    auto indexes = [](const O &p) {
        QList<int> out;
        for (int i = 0; i < p.recordCombo()->count(); ++i)
            out << p.recordCombo()->itemData(i).toInt();
        return out;
    };
    {
        O p;
        // The same list as the recorder with every feature in the table test, reached this time
        // through a login device instead of hand-set traits.
        EXPECT_EQ(indexes(p), (QList<int>{0, 1, 2, 3, 4, 18, 9, 20, 21}));
        EXPECT_EQ(p.recordCombo()->currentIndex(), 0);
        EXPECT_EQ(p.getRecordType(false), 0xFFFFFFFFull);
        p.recordCombo()->setCurrentIndex(3);
        EXPECT_EQ(p.getRecordType(false), 0x4u);
        EXPECT_EQ(p.getRecordType(true), 0x2u);
        EXPECT_EQ(p.getStartTime(), "00:00:00");
        EXPECT_EQ(p.getEndTime(), "23:59:59");
        EXPECT_EQ(p.streamCombo()->count(), 1);
        EXPECT_EQ(p.getStreamType(true), "main stream");
        EXPECT_TRUE(p.syncSwitch()->isHidden());
        p.show();
        p.close();
        EXPECT_TRUE(p.isHidden());
        // The sub stream joins once when the settings allow it.
        BvAppSettings *s = BvAppSettings::instance();
        ASSERT_NE(s, nullptr);
        // Only the default is changed here. The effective value may still differ from it, which is
        // why the sub-stream checks run only if value() really answers true.
        const bool savedDefault = s->subStream.defaultValue;
        s->subStream.defaultValue = true;
        if (s->subStream.value()) {
            // Called twice on purpose: the second call must find the entry already there and not
            // add another, so the count stays at 2.
            p.updateStreamRadio();
            p.updateStreamRadio();
            EXPECT_EQ(p.streamCombo()->count(), 2);
            p.streamCombo()->setCurrentIndex(1);
            EXPECT_EQ(p.getStreamType(true), "sub stream");
            EXPECT_EQ(p.getStreamType(false), "main stream");
        }
        s->subStream.defaultValue = savedDefault;
    }
    {
        // Edition 2's recorder list: the alarm text carries the I/O index.
        bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == 2; };
        O p;
        // The order differs from the first panel, and index 20 is missing. Indexes 2 and 4 have
        // changed places.
        EXPECT_EQ(indexes(p), (QList<int>{0, 1, 4, 3, 2, 18, 9, 21}));
        p.recordCombo()->setCurrentIndex(2);
        EXPECT_EQ(p.recordCombo()->currentText(), LoadStringFromID(1));
        // Position 2 now holds index 4, which converts to 0x8. In the first panel the same
        // position held index 2, which would give 0x2.
        EXPECT_EQ(p.getRecordType(false), 0x8u);
    }
    bvtest::nodeServices().editionFlagFn = savedFlag;
    login = savedLogin;
    device.m_pParamWrap = nullptr;
}

TEST(PlaybackTreeDelegateTest, ChannelRowsOnlyAndAPressInTheBoxToggles)
{
    // Makes the protected style-option step reachable, so that the test sees the same check
    // indicator and rectangle that painting and mouse handling work with.
    struct Exposed : BvPlayBackModelDelege
    {
        using BvPlayBackModelDelege::BvPlayBackModelDelege;
        QStyleOptionViewItem optionFor(const QModelIndex &i) const
        {
            QStyleOptionViewItem o;
            o.rect = QRect(0, 0, 200, 20);
            initStyleOption(&o, i);
            return o;
        }
    };
    const int roles[] = {369, 359, 378};
    for (int kind : {0, 1, 2})
        EXPECT_EQ(BvPlayBackModelDelege(kind).role(), roles[kind]) << kind;
    QStandardItemModel model;
    auto *device = new QStandardItem(QStringLiteral("dev"));
    // Text in place of a check state marks a row without a box. Both rows carry the same item
    // flags, so this value alone makes the difference.
    device->setData(QStringLiteral("UnShowCheckBox"), PlaybackCheckRole);
    device->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    auto *channel = new QStandardItem(QStringLiteral("ch"));
    channel->setData(int(Qt::Unchecked), PlaybackCheckRole);
    channel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    model.appendRow(device);
    model.appendRow(channel);
    Exposed d(1);
    const QModelIndex dev = device->index(), ch = channel->index();
    EXPECT_FALSE(d.optionFor(dev).features & QStyleOptionViewItem::HasCheckIndicator);
    const QStyleOptionViewItem o = d.optionFor(ch);
    ASSERT_TRUE(o.features & QStyleOptionViewItem::HasCheckIndicator);
    // The style decides where the box lies in the row, so the point is asked from the style
    // instead of being a fixed number.
    const QPoint in = QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, nullptr).center();
    // Sends the event with the channel row's option, also for the device row. The press on the
    // device row therefore lands exactly where a box would be, and is still not taken.
    auto send = [&](QEvent::Type t, Qt::MouseButton b, const QModelIndex &i, QPoint at) {
        QMouseEvent e(t, at, b, b, Qt::NoModifier);
        return d.editorEvent(&e, &model, o, i);
    };
    EXPECT_FALSE(send(QEvent::MouseButtonPress, Qt::LeftButton, dev, in));
    // A press toggles at once; the release changes nothing.
    EXPECT_TRUE(send(QEvent::MouseButtonPress, Qt::LeftButton, ch, in));
    EXPECT_EQ(ch.data(PlaybackCheckRole).toInt(), int(Qt::Checked));
    EXPECT_TRUE(send(QEvent::MouseButtonRelease, Qt::LeftButton, ch, in));
    EXPECT_EQ(ch.data(PlaybackCheckRole).toInt(), int(Qt::Checked));
    // A double click toggles on its press and on the double-click event: back where it was.
    send(QEvent::MouseButtonPress, Qt::LeftButton, ch, in);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, ch, in);
    EXPECT_EQ(ch.data(PlaybackCheckRole).toInt(), int(Qt::Checked));
    // A right press or a press beside the box is taken but changes nothing.
    EXPECT_TRUE(send(QEvent::MouseButtonPress, Qt::RightButton, ch, in));
    // x = 190 lies near the right end of the 200-pixel row, away from the box. The true result
    // means only that the event was used up, not that the state changed.
    EXPECT_TRUE(send(QEvent::MouseButtonPress, Qt::LeftButton, ch, QPoint(190, 10)));
    EXPECT_EQ(ch.data(PlaybackCheckRole).toInt(), int(Qt::Checked));
}

TEST_F(PlaybackPageTest, FullScreenAndEscape)
{
    Widget_Playback_Videos *wall = page->videos();
    page->FullScreen();
    EXPECT_TRUE(wall->isFullScreenMode());
    // In full screen the wall is taken out of the page and has no parent, which makes it a window
    // that the user could try to close by itself.
    EXPECT_EQ(wall->parentWidget(), nullptr);
    EXPECT_TRUE(wall->isWindow());
    // Closing it alone is refused with a message.
    EXPECT_FALSE(wall->close());
    EXPECT_EQ(toasts.value(0), 1914);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(wall, &esc);
    EXPECT_FALSE(wall->isFullScreenMode());
    EXPECT_NE(wall->parentWidget(), nullptr);
    EXPECT_FALSE(wall->isWindow());
    // Escape toggles: on the embedded wall it enters full screen.
    QKeyEvent esc2(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent works at once and does not take the event over, so the same object can be sent a
    // second time. The first sending enters full screen and the second leaves it.
    QApplication::sendEvent(wall, &esc2);
    EXPECT_TRUE(wall->isFullScreenMode());
    QApplication::sendEvent(wall, &esc2);
    EXPECT_FALSE(wall->isFullScreenMode());
    // The main window's closing brings a full-screen wall home first.
    page->FullScreen();
    page->closeVideos();
    EXPECT_FALSE(wall->isFullScreenMode());
    EXPECT_FALSE(wall->isWindow());
}

TEST_F(PlaybackPageTest, TheCompactLayoutOfASingleDeviceLogin)
{
    const int saved = BvSession::loginType;
    const auto savedFlag = bvtest::nodeServices().editionFlagFn;
    auto &login = bvtest::nodeServices().loginDeviceFn;
    const auto savedLogin = login;
    BvSession::loginType = 1;
    // A login device of the third UI type takes the single-choice panel.
    DeviceIteminfo device(false, nullptr);
    device.DevType = 3;
    auto *wrap = new BvDevParamWrap(&device);
    QJsonObject reply{{"UiType", 3}};
    wrap->init(3, reply, 0, true);
    device.m_pParamWrap = wrap;
    // A button that a layout does not create is found as null and counts as not shown, so the
    // checks below hold whether it is absent or merely hidden.
    auto shownIn = [](QWidget *w, Widget_Playback &p) { return w && w->isVisibleTo(&p); };
    for (bool edition2 : {false, true}) {
        for (bool uiType3 : {false, true}) {
            SCOPED_TRACE(testing::Message() << "edition 2 " << edition2 << ", UI type 3 " << uiType3);
            bvtest::nodeServices().editionFlagFn = [edition2](int flag) { return edition2 && flag == 2; };
            // Without the third UI type there is no login device at all, so the page also has to
            // cope with a null answer while the login type stays 1.
            login = [&device, uiType3]() -> DeviceIteminfo * { return uiType3 ? &device : nullptr; };
            Widget_Playback single;
            single.resize(1280, 800);
            single.show();
            EXPECT_EQ(single.tree(), nullptr);
            // The compact layout depends on the edition alone, and the kind of options panel on
            // the device alone. The four rounds check that neither influences the other.
            EXPECT_EQ(single.isCompactLayout(), edition2);
            EXPECT_EQ(qobject_cast<Widget_Playback_Optionl *>(single.optionsPanel()) != nullptr, uiType3);
            // The speed pop-up instead of the slower, faster and reverse buttons.
            EXPECT_TRUE(shownIn(single.speedButton(), single));
            EXPECT_FALSE(shownIn(single.findChild<SSToolButton *>("m_pBtnSlower"), single));
            EXPECT_FALSE(shownIn(single.findChild<SSToolButton *>("m_pBtnFaster"), single));
            EXPECT_FALSE(shownIn(single.findChild<SSToolButton *>("m_pBtnReverse"), single));
            if (!edition2) {
                // The period editor holds the day and the times.
                ASSERT_NE(single.periodEdit(), nullptr);
                EXPECT_EQ(single.periodEdit()->objectName(), "periodLineEdit");
                // The page's calendar must be the very one inside the period editor's pop-up. A
                // second calendar would let the two disagree about the chosen day.
                EXPECT_EQ(single.calendar(), single.periodEdit()->popup()->calendar());
                EXPECT_TRUE(single.optionsPanel()->isHidden());
                EXPECT_FALSE(shownIn(single.searchConfigButton(), single));
                // The checks below apply to edition 2 only, whose page has no period editor.
                continue;
            }
            // The channel boxes, then its own calendar; stream, record types and period are gone.
            EXPECT_EQ(single.periodEdit(), nullptr);
            EXPECT_FALSE(shownIn(single.streamCombo(), single));
            EXPECT_FALSE(shownIn(single.recordCombo(), single));
            QWidget *column = single.calendar()->parentWidget();
            ASSERT_NE(column, nullptr);
            // The positions are checked one after the other: channel boxes at 0, calendar at 1
            // and, for the third UI type, the options panel at 2. A widget missing from the column
            // would give -1.
            EXPECT_EQ(column->layout()->indexOf(single.findChild<QWidget *>("m_pChannelBoxes")), 0);
            EXPECT_EQ(column->layout()->indexOf(single.calendar()), 1);
            EXPECT_TRUE(shownIn(single.calendar(), single));
            if (uiType3) {
                // Embedded below the calendar, always shown; no search-config button.
                EXPECT_EQ(column->layout()->indexOf(single.optionsPanel()), 2);
                EXPECT_TRUE(shownIn(single.optionsPanel(), single));
                EXPECT_FALSE(shownIn(single.searchConfigButton(), single));
                EXPECT_FALSE(shownIn(single.searchConfigLabel(), single));
                continue;
            }
            // The check-box panel opens and closes from its button, bottom edges aligned.
            EXPECT_TRUE(shownIn(single.searchConfigButton(), single));
            EXPECT_TRUE(shownIn(single.searchConfigLabel(), single));
            EXPECT_TRUE(single.optionsPanel()->isHidden());
            single.searchConfigButton()->click();
            EXPECT_TRUE(single.optionsPanel()->isVisible());
            QPushButton *b = single.searchConfigButton();
            // The panel's own y is compared directly with a screen position, which works because
            // the panel is a separate window here and not a child placed inside the page.
            EXPECT_EQ(single.optionsPanel()->y() + single.optionsPanel()->height(), b->mapToGlobal(QPoint(0, b->height())).y());
            single.searchConfigButton()->click();
            EXPECT_TRUE(single.optionsPanel()->isHidden());
        }
    }
    // The hooks and the login type are process-wide, so they go back to their saved values here,
    // and the lambda that refers to the local device does not outlive it.
    device.m_pParamWrap = nullptr;
    login = savedLogin;
    bvtest::nodeServices().editionFlagFn = savedFlag;
    BvSession::loginType = saved;
}

TEST(PlaybackSpeedPopupTest, ButtonsReportTheirCodeAndMarksAreSilent)
{
    Widget_Playback_PlayControl popup;
    QSignalSpy spy(&popup, &Widget_Playback_PlayControl::updatePlaySpeed);
    EXPECT_EQ(popup.currentSpeed(), 5);
    for (uchar code = 1; code <= 9; ++code) {
        popup.button(code)->click();
        ASSERT_EQ(spy.count(), 1);
        // Taking the signal out of the spy empties it, so a count of 1 in each round means exactly
        // one report for each click.
        EXPECT_EQ(spy.takeFirst()[0].value<uchar>(), code);
        EXPECT_EQ(popup.currentSpeed(), code);
    }
    // Code 9 is still checked from the last round of the loop, so this click changes nothing in
    // the pop-up and yet has to be reported.
    popup.button(9)->click();
    EXPECT_EQ(spy.count(), 1) << "the checked button reports again";
    spy.clear();
    // Codes outside 1 to 9 fall back to the normal speed 5: both 0 and 10 give 5, while 3 is taken
    // as it is. Setting a speed this way must send no signal, unlike a click, or the caller would
    // get its own change back.
    for (uchar code : {uchar(0), uchar(10), uchar(3)}) {
        popup.SetCurPlaySpeed(code);
        EXPECT_EQ(popup.currentSpeed(), code == 3 ? 3 : 5);
    }
    EXPECT_EQ(spy.count(), 0);
    popup.show();
    // The false result says that the close was refused, yet the pop-up disappears: it hides itself
    // instead of closing.
    EXPECT_FALSE(popup.close());
    EXPECT_FALSE(popup.isVisible());
}

// Under the client's theme the ">>" button beside the record-type combo shows its whole text.
TEST(PlaybackPageThemeTest, TheRecordTypeButtonShowsItsWholeText)
{
    // The theme has to be in place before the page is built and stay until the page is gone, so it
    // is declared first and is therefore destroyed last.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    Widget_Playback page;
    page.resize(1280, 720);
    page.show();
    QApplication::processEvents();
    auto *others = page.findChild<QPushButton *>(QStringLiteral("othersButton"));
    ASSERT_NE(others, nullptr);
    // Makes sure that the style sheet's font and padding have been applied to the button before
    // anything is measured.
    others->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(others);
    // initFrom copies the general widget state such as the rectangle and the font metrics but not
    // the button's text, so the text is set separately.
    option.text = others->text();
    // The part of the button left for its contents once the style has taken off border and
    // padding. A button 40 wide with 12 of padding on each side leaves 16, and text wider than
    // that would be cut.
    const QRect room = others->style()->subElementRect(QStyle::SE_PushButtonContents, &option, others);
    EXPECT_GE(room.width(), others->fontMetrics().horizontalAdvance(others->text()));
}
