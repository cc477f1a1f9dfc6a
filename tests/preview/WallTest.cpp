// The video wall over a tree of stored devices that are not logged in: refusals of a dropped
// group in one toast, the root drop, the window limits, the single-device opening's layout
// request, and a saved view opened in batches behind a timer.
#include "TreeFixture.h"
#include "common/DeviceTestServices.h"

#include "NumberedTexts.h"
#include "TreeNodeDrop.h"

#include "base/MimeData.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/GroupTreeDrag.h"
#include "model/MainViewStatus.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"
#include "settings/EditionFlags.h"
#include "users/BvSession.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QMouseEvent>

#include "widgets/menus/bvPopMenuWidget.h"
#include <QLayout>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace wall_test {

// Drives the video wall through its own calls and through Qt events sent to it, then checks its
// windows, toasts and layout requests. The fixture's static hooks for toasts, the live right and
// the edition flag read fixture members, so a test changes noRight or tarvo and the next query
// sees it. Usually a test sets the channel states, builds a wall with makeWall and opens or drops
// channels on it. Windows hold plain pointers to channels that the fixture keeps, so a wall has to
// go before its channels. What the wall does on timers is awaited with waitUntil or a signal spy.
class WallTest : public TreeTest
{
protected:
    // The hooks are static and outlive a test, and the lambdas capture this fixture, so everything
    // set here is undone in TearDown. The edition function is saved before anything below replaces
    // it.
    void SetUp() override
    {
        TreeTest::SetUp();
        BvVideoScreen::toastSink() = [this](const QString &t) { wallToasts << t; };
        BvVideoScreen::liveViewRight() = [this](bvChannelData *c) { return !noRight.contains(c); };
        savedEdition = bvtest::deviceServices().editionFlagFn;
        bvtest::deviceServices().useSettings();
        bvtest::deviceServices().editionFlagFn = [this](int flag) { return flag == EditionFlag::kTarvo && tarvo; };
        BvSession::loginType = 0;
    }
    // The wall goes first, while the channels its windows point at and the hooks it calls still
    // exist. Plain member destruction would run the other way, because standalone is declared
    // after wall and would be destroyed before it.
    void TearDown() override
    {
        wall.reset();
        standalone.clear();
        BvVideoScreen::toastSink() = nullptr;
        BvVideoScreen::liveViewRight() = nullptr;
        bvtest::deviceServices().editionFlagFn = savedEdition;
        BvSession::loginType = 0;
        TreeTest::TearDown();
    }
    // Builds a shown wall of 800 by 600 and returns a reference that is valid until wall is reset
    // or replaced. Layout index 1 gives four windows. Activating the layout places the windows at
    // once, so dropNode can take the centre of the first one without running the event loop first.
    BvVideoScreen &makeWall(int layoutIndex = 1)
    {
        wall = std::make_unique<BvVideoScreen>();
        wall->setTreeModel(model.get());
        wall->resize(800, 600);
        wall->show();
        wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(layoutIndex));
        wall->layout()->activate();
        return *wall;
    }
    // A wall beside one device of four channels in group 10: those in `offline` are offline, those
    // in `withoutRight` lack the live right, the others may open. No toast yet.
    BvVideoScreen &wallBesideGroup(const QList<int> &offline, const QList<int> &withoutRight)
    {
        // noRight holds channel pointers, so it is emptied after the build and filled again below
        // with this case's channels only. Toasts of an earlier case go too.
        buildOneDevice(4);
        noRight.clear();
        wallToasts.clear();
        // Sleeping counts as online for opening; the device is not logged in, so no stream.
        for (int k = 0; k < 4; ++k)
            ch(1000 + k)->m_nPreviewStatus = offline.contains(k) ? bvTreeKind::CH_OFFLINE : bvTreeKind::CH_SLEEP;
        for (int k : withoutRight)
            noRight.insert(ch(1000 + k));
        return makeWall();
    }
    // Drops at the centre of the first window. A true result does not mean that something opened:
    // an unknown group 999 also gives true and leaves every window empty. Needs a wall made by
    // makeWall.
    bool dropNode(int kind, quint64 id)
    {
        return bvtest::dropTreeNode(wall.get(), kind, id, wall->frames().first()->geometry().center());
    }
    // Channels of no device, never startable: they fill windows without any stream.
    QList<bvChannelData *> idleChannels(int n)
    {
        // The returned pointers stay valid when standalone grows, since the vector moves only the
        // owning pointers and not the channels. IDs start again at 90000 on each call, so two
        // calls without a clear between them give channels with equal IDs.
        QList<bvChannelData *> out;
        for (int i = 0; i < n; ++i) {
            standalone.push_back(std::make_unique<bvChannelData>());
            standalone.back()->m_id = quint64(90000 + i);
            standalone.back()->m_nPreviewStatus = bvTreeKind::CH_OFFLINE;
            out << standalone.back().get();
        }
        return out;
    }
    // Counts windows that have a channel assigned, whether or not a stream plays; no channel in
    // these tests needs a logged-in device to be counted.
    int windowsInUse() const
    {
        int n = 0;
        for (PreviewVideoFrame *f : wall->frames())
            n += f->channel() ? 1 : 0;
        return n;
    }
    // Device 100's group 10 with channels 1000 … 1000 + n - 1, all offline unless set.
    void buildOneDevice(int n)
    {
        addDevice(100, 10, "dvr-a", 3, n);
        QVector<bvChannelRow> chs;
        for (int k = 0; k < n; ++k)
            chs << channel(1000 + k, 10, 100, k, QString("a%1").arg(k));
        build({group(1, "root", 0), group(2, "customgroup", 0, 2), group(10, "dvr-a", 1)}, chs);
    }

    // With these texts in place a string shows as T and its number, so an expected toast such as
    // "T282a1 T37" reads as text 282, the channel name a1, a blank and text 37.
    NumberedTexts texts;
    std::unique_ptr<BvVideoScreen> wall;
    std::vector<std::unique_ptr<bvChannelData>> standalone;
    QSet<bvChannelData *> noRight;
    QStringList wallToasts;
    // Read by the edition lambda at each query, so a test may switch it after SetUp.
    bool tarvo = false;
    std::function<bool(int)> savedEdition;
};

// Under the theme's dark background for every widget, each window of the layout still shows:
// its frame in the wall's colour around its dark idle surface, empty windows included.
TEST_F(WallTest, EveryWindowOfTheLayoutShowsItsFrameAndItsEmptySurface)
{
    // The style sheet belongs to the whole application, so the old one is kept and put back at the
    // end for the tests that follow.
    const QString savedSheet = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #121b23; }"));
    BvVideoScreen &w = makeWall(1);
    QTest::qWait(50);
    const QImage shot = w.grab().toImage();
    ASSERT_EQ(w.frames().size(), 4);
    // The selected window's frame is yellow, the others' the wall's colour.
    const QSet<QRgb> frameColours{BvVideoScreen::kWallColour & 0xffffff, 0xffd237};
    for (PreviewVideoFrame *f : w.frames()) {
        SCOPED_TRACE(w.frames().indexOf(f));
        const QRect g = f->geometry();
        EXPECT_EQ(shot.pixel(g.center()), VideoScreen::kIdleColour) << "the empty surface";
        // A pixel read from the image carries an alpha byte, while the yellow 0xffd237 has none,
        // so both sides are compared by their lower 24 bits.
        EXPECT_TRUE(frameColours.contains(shot.pixel(g.left(), g.center().y()) & 0xffffff)) << "the left edge";
        EXPECT_TRUE(frameColours.contains(shot.pixel(g.center().x(), g.bottom()) & 0xffffff)) << "the bottom edge";
    }
    // Stricter than the loop, which accepts yellow as well: the second window is not the selected
    // one, so its edge must have the wall's colour. The height 300 is half of the wall's 600.
    EXPECT_EQ(shot.pixel(w.frames().at(1)->geometry().left(), 300) & 0xffffff, BvVideoScreen::kWallColour & 0xffffff);
    qApp->setStyleSheet(savedSheet);
}

// The marks button: hiding walks the windows one by one and ends with sendHideFinished;
// showing gives every window its marks back at once.
TEST_F(WallTest, HidingTheMarksWalksEveryWindowAndShowingBringsThemBack)
{
    BvVideoScreen &w = makeWall(1);
    QSignalSpy finished(&w, &BvVideoScreen::sendHideFinished);
    w.setHideOrShowRecordLogo(true);
    EXPECT_FALSE(w.frames().first()->video()->isLogoHidden()) << "the first shot comes after its pause";
    // Waiting runs the event loop in which the walk goes on. The single signal counted afterwards
    // stands for the whole walk over four windows, not for one window.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.count(), 1);
    for (PreviewVideoFrame *f : w.frames())
        EXPECT_TRUE(f->video()->isLogoHidden());
    w.setHideOrShowRecordLogo(false);
    for (PreviewVideoFrame *f : w.frames())
        EXPECT_FALSE(f->video()->isLogoHidden());
}

// One refused channel is named in the toast, two or more share a general text, and a mix of
// offline and missing right has a closing text of its own. So offline {1} names a1 with T37, {1,
// 2} gives T254 with T37, and {1} offline with {2} lacking the right gives T254 with T182.
TEST_F(WallTest, RefusalsOfADroppedGroupComeInOneToast)
{
    struct Case
    {
        QList<int> offline;
        QList<int> withoutRight;
        QString toast;
    };
    const Case cases[] = {
        {{1}, {}, QStringLiteral("T282a1 T37")},
        {{}, {2}, QStringLiteral("T282a2 T183")},
        {{1, 2}, {}, QStringLiteral("T254T37")},
        {{}, {1, 2}, QStringLiteral("T254T183")},
        {{1}, {2}, QStringLiteral("T254T182")},
    };
    for (const Case &c : cases) {
        BvVideoScreen &w = wallBesideGroup(c.offline, c.withoutRight);
        QSignalSpy asked(&w, &BvVideoScreen::ChangeScreenLayoutRequest);
        ASSERT_TRUE(dropNode(bvTreeKind::Group, 10));
        EXPECT_EQ(wallToasts, QStringList{c.toast}) << c.toast.toStdString();
        // Of four channels, one offline and one without the right leave 4 - 1 - 1 = 2. The two
        // lists of a case must not share a channel, or it would be subtracted twice.
        const int opened = 4 - c.offline.size() - c.withoutRight.size();
        EXPECT_EQ(windowsInUse(), opened) << c.toast.toStdString();
        // The wall asks for a layout once per drop, with the number of channels opened and not the
        // size of the group.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.at(0).at(0).toInt(), opened);
        EXPECT_EQ(w.selectedFrame(), nullptr);
        // The next round builds the tree anew, so the wall that points into the present one has to
        // go first.
        wall.reset();
    }
}

// The same refusals in the shipped English texts: the pieces of the toast are words of one
// sentence, with the blanks between them.
TEST_F(WallTest, RefusalsOfADroppedGroupReadAsEnglishSentences)
{
    // Loads real wording over the numbered texts, so this test sees the blanks and word order that
    // the T numbers cannot show.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    struct Case
    {
        QList<int> offline;
        QList<int> withoutRight;
        QString toast;
    };
    const Case cases[] = {
        {{1}, {}, QStringLiteral("Channel a1 is offline.")},
        {{1, 2}, {}, QStringLiteral("Some channels is offline.")},
        {{1}, {2}, QStringLiteral("Some channels has no permission or is offline.")},
    };
    for (const Case &c : cases) {
        wallBesideGroup(c.offline, c.withoutRight);
        ASSERT_TRUE(dropNode(bvTreeKind::Group, 10));
        // Joining with a bar also checks the count: a second toast would show up as "first|second"
        // and fail the comparison.
        EXPECT_EQ(wallToasts.join(QLatin1Char('|')).toStdString(), c.toast.toStdString());
        wall.reset();
    }
}

TEST_F(WallTest, UnknownNodesAndForeignPayloadsOpenNothing)
{
    buildOneDevice(2);
    // Channel 1000 could be opened, so the empty wall at the end is due to the refused nodes and
    // not to an offline channel.
    ch(1000)->m_nPreviewStatus = bvTreeKind::CH_SLEEP;
    BvVideoScreen &w = makeWall();
    QSignalSpy asked(&w, &BvVideoScreen::ChangeScreenLayoutRequest);
    EXPECT_TRUE(dropNode(bvTreeKind::Group, 999));
    EXPECT_TRUE(dropNode(bvTreeKind::Channel, 999));
    // The ID exists and only the kind is unknown, which shows that the wall does not fall back to
    // looking up the ID alone.
    EXPECT_TRUE(dropNode(bvTreeKind::Channel + 40, 1000));
    QMimeData foreign;
    // The format name is the right one, but the object is a plain QMimeData, so a matching name
    // alone must not get the drag accepted.
    foreign.setData(QLatin1String(GroupTreeDrag::kFormat), QByteArray(24, '\0'));
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(windowsInUse(), 0);
    EXPECT_EQ(asked.size(), 0);
    EXPECT_TRUE(wallToasts.isEmpty());
}

TEST_F(WallTest, ARootDropStopsEveryWindowThenOpensEachGroup)
{
    buildStandard();
    for (quint64 id : {1000, 1001, 2000, 2001})
        ch(id)->m_nPreviewStatus = bvTreeKind::CH_SLEEP;
    BvVideoScreen &w = makeWall();
    const QList<bvChannelData *> idle = idleChannels(1);
    // Occupies the first window beforehand. If the drop did not stop it, channel 1000 would land
    // in a later window and the check on the first one would fail.
    w.openChannels(idle, -1, false);
    ASSERT_EQ(w.frames().first()->channel(), idle.first());
    ASSERT_TRUE(dropNode(bvTreeKind::DeviceRoot, 1));
    EXPECT_EQ(w.frames().first()->channel(), ch(1000)) << "the stopped window is filled first";
    QSet<bvChannelData *> shown;
    for (PreviewVideoFrame *f : w.frames())
        if (f->channel())
            shown.insert(f->channel());
    EXPECT_EQ(shown, (QSet<bvChannelData *>{ch(1000), ch(1001), ch(2000), ch(2001)}));
    EXPECT_EQ(wallToasts.size(), 2) << "one toast per group for its offline channels";
}

TEST_F(WallTest, WindowLimitsOfTheLoginModeAndEdition)
{
    struct Case
    {
        int loginType;
        bool tarvoEdition;
        int limit;
    };
    for (const Case &c : {Case{0, false, 128}, Case{1, false, 64}, Case{0, true, 64}}) {
        BvSession::loginType = c.loginType;
        tarvo = c.tarvoEdition;
        BvVideoScreen &w = makeWall(18);
        QSignalSpy asked(&w, &BvVideoScreen::ChangeScreenLayoutRequest);
        // 140 channels exceed the highest limit of 128, so in each case it is the limit that ends
        // the opening. The layout request must then name the limit and not 140.
        w.openChannels(idleChannels(140), -1, true);
        EXPECT_EQ(windowsInUse(), c.limit) << c.loginType << c.tarvoEdition;
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.at(0).at(0).toInt(), c.limit);
        // The wall goes before the idle channels, as its windows still point at them.
        wall.reset();
        standalone.clear();
    }
}

TEST_F(WallTest, OpeningTheLoginDeviceAsksForItsChannelCount)
{
    buildOneDevice(8);
    BvSession::loginType = 1;
    QList<bvChannelData *> chs;
    for (int k = 0; k < 8; ++k) {
        // Channels 1000 and 1001 are offline and the other six sleep. Without the edition 8 - 2 =
        // 6 windows fill; with it the two offline ones are taken as well, which makes 8.
        ch(1000 + k)->m_nPreviewStatus = k < 2 ? bvTreeKind::CH_OFFLINE : bvTreeKind::CH_SLEEP;
        chs << ch(1000 + k);
    }
    for (bool tarvoEdition : {false, true}) {
        tarvo = tarvoEdition;
        BvVideoScreen &w = makeWall(0);
        w.setLoginDeviceChannels([chs] { return chs; });
        QSignalSpy asked(&w, &BvVideoScreen::ChangeScreenLayoutRequest);
        w.openDevAllPreview(false, true);
        ASSERT_EQ(asked.size(), 1);
        // The request does not follow the number of windows filled: it is 8 while six fill, and 9
        // while eight fill.
        EXPECT_EQ(asked.at(0).at(0).toInt(), tarvoEdition ? 9 : 8);
        // Offline channels stay out unless the edition takes every channel.
        EXPECT_EQ(windowsInUse(), tarvoEdition ? 8 : 6);
        // This opening selects the first window, whereas a group drop leaves none selected.
        EXPECT_EQ(w.selectedFrame(), w.frames().first());
        wall.reset();
    }
}

TEST_F(WallTest, ASavedViewPausesBeforeItsEighthChannel)
{
    BvVideoScreen &w = makeWall(10); // sixteen windows
    const QList<bvChannelData *> chs = idleChannels(10);
    // The map is sorted by channel address and not by window index, so the test checks at the
    // pause how many windows are filled and not which ones.
    QMap<bvChannelData *, qint64> view;
    for (int i = 0; i < chs.size(); ++i)
        view.insert(chs[i], i);
    w.openChannelsForView(view);
    EXPECT_EQ(windowsInUse(), 7) << "seven open at once, the eighth waits for the pause";
    EXPECT_TRUE(w.isViewOpening());
    // The remaining three channels open once the pause is over, and only then does the wall stop
    // reporting an opening.
    ASSERT_TRUE(bvtest::waitUntil([&] { return windowsInUse() == 10; }, 10000));
    EXPECT_FALSE(w.isViewOpening());

    // What the page stores as a saved view: window index to channel ID and stream.
    chs[3]->m_streamType = 1;
    QMap<qint64, ViewChInfo> stored;
    w.getOpenChAndVideoIndex(stored);
    // Ten entries for sixteen windows: empty windows are left out of what is stored.
    ASSERT_EQ(stored.size(), 10);
    EXPECT_EQ(stored.value(3).ChID, chs[3]->m_id);
    EXPECT_EQ(stored.value(3).ViewChStream, 1u);
    EXPECT_EQ(stored.value(9).ChID, chs[9]->m_id);

    // A stop-all drops what a view still had to open.
    w.stopAllPreview();
    w.openChannelsForView(view);
    EXPECT_EQ(windowsInUse(), 7);
    w.stopAllPreview();
    EXPECT_FALSE(w.isViewOpening());
    // The condition can't come true, so this runs the event loop for the full 4.5 seconds. Had
    // stop-all left the batch timer with work, the three remaining channels would open in that
    // time.
    bvtest::waitUntil([] { return false; }, 4500);
    EXPECT_EQ(windowsInUse(), 0);
}

TEST_F(WallTest, FullScreenLeavesThePageAndEscapeBringsItBack)
{
    QWidget page;
    auto *stacked = new QStackedWidget(&page);
    auto *w = new BvVideoScreen(stacked);
    stacked->addWidget(w);
    page.resize(800, 600);
    stacked->resize(800, 600);
    page.show();
    w->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));

    // In full screen the wall has no parent, so the page no longer owns it. It has to return to
    // the stacked widget before the page is destroyed, which the Escape below brings about.
    w->dofullOrRestoreScreen();
    EXPECT_TRUE(w->isFullScreenWall());
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->isFullScreen());
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(w->windowFlags() & Qt::BypassWindowManagerHint) << "Escape must reach the wall";

    // Closing the full-screen wall is refused with a toast.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(wallToasts, QStringList{QStringLiteral("T1914")});

    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isFullScreenWall());
    EXPECT_EQ(w->parentWidget(), stacked);
    EXPECT_EQ(stacked->currentWidget(), w);
    EXPECT_TRUE(page.isVisible());

    // Outside a stacked widget there is nothing to leave.
    BvVideoScreen alone;
    alone.dofullOrRestoreScreen();
    EXPECT_FALSE(alone.isFullScreenWall());
}

TEST_F(WallTest, TheRightClickMenuOpensOnlyOverTheSelectedChannelsWindow)
{
    BvVideoScreen &w = makeWall();
    const QList<bvChannelData *> idle = idleChannels(2);
    w.openChannels(idle, -1, false);
    w.setSelectedVideo(w.frames()[1]);
    // Sends just the button release, straight to the wall and in the wall's coordinates, since it
    // is the release that opens the menu.
    auto rightClick = [&](QPoint at) {
        QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &release);
    };
    rightClick(w.frames()[0]->geometry().center());
    EXPECT_FALSE(w.contextMenu()->isVisible()) << "not over a window showing the selected channel";
    rightClick(w.frames()[1]->geometry().center());
    ASSERT_TRUE(w.contextMenu()->isVisible());
    // The checks go by position: 0 is stop, 3 talk, 4 fish-eye and 5 the picture settings. A new
    // entry placed before any of these shifts the indexes here and in the colour test below.
    const QList<QAction *> actions = w.contextMenu()->actions();
    EXPECT_TRUE(actions.first()->isEnabled()) << "stop";
    // Talk names what a click does; fish-eye is not offered for a plain channel, the picture settings are.
    EXPECT_EQ(actions[3]->text(), NumberedTexts::text(266));
    EXPECT_FALSE(actions[4]->isVisible());
    EXPECT_TRUE(actions[5]->isVisible());
    w.contextMenu()->hide();

    // With the selection on an empty window the window entries are off.
    w.setSelectedVideo(w.frames()[2]);
    // An empty window still gets the menu when it is the selected one; only its entries are
    // disabled.
    rightClick(w.frames()[2]->geometry().center());
    ASSERT_TRUE(w.contextMenu()->isVisible());
    EXPECT_FALSE(w.contextMenu()->actions().first()->isEnabled());
    w.contextMenu()->hide();

    // Stop from the menu empties the selected window (queued, like the menu's click).
    w.setSelectedVideo(w.frames()[1]);
    w.contextMenu()->actions().first()->trigger();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !w.frames()[1]->channel(); }, 2000));
    EXPECT_EQ(w.frames()[0]->channel(), idle[0]);
}

// The picture settings are the family's own: a channel of another maker's camera gets the menu
// with its colour entry off, one of the family's devices with it on.
TEST_F(WallTest, TheColourEntryIsOnlyForTheFamilysDevices)
{
    buildOneDevice(1);
    BvVideoScreen &w = makeWall();
    w.openChannels({ch(1000)}, -1, false);
    w.setSelectedVideo(w.frames()[0]);
    // A channel from the tree is used because the idle channels belong to no device, and the entry
    // depends on the device's FactoryType.
    DeviceIteminfo *dev = ch(1000)->getDevice();
    ASSERT_NE(dev, nullptr);
    for (int factory : {0, 3, 1}) {
        SCOPED_TRACE(factory);
        dev->FactoryType = factory;
        const QPoint at = w.frames()[0]->geometry().center();
        QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &release);
        ASSERT_TRUE(w.contextMenu()->isVisible());
        // Only factory 0 counts as the family. The menu is hidden after each round, so its being
        // visible in the next one proves that it opened again with fresh states.
        EXPECT_EQ(w.contextMenu()->actions()[5]->isEnabled(), factory == 0);
        w.contextMenu()->hide();
    }
    dev->FactoryType = 0;
}

// A page holding the wall in a stacked widget, as the live-view page does.
struct WallPage
{
    // The members are initialised in this order because each is built on the one before. The page
    // deletes the other two as its children, so a test that enters full screen must leave it
    // before this object goes. This wall is not the fixture's, so dropNode and windowsInUse do not
    // apply to it.
    QWidget page;
    QStackedWidget *stacked = new QStackedWidget(&page);
    BvVideoScreen *wall = new BvVideoScreen(stacked);
    WallPage(bvTreeModel *model, int layoutIndex)
    {
        stacked->addWidget(wall);
        wall->setTreeModel(model);
        page.resize(800, 600);
        stacked->resize(800, 600);
        page.show();
        wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(layoutIndex));
    }
};

// Makes one saved entry. The window index counts from 0 over the whole wall and not from the first
// window shown, so index 5 is valid on a four-window layout.
StreamStatus saved(qint64 channelId, int window, bool selected = false, bool sound = false)
{
    StreamStatus s;
    s.groupChannelID = channelId;
    s.videoIndex = window;
    s.isCurSelected = selected ? 1 : 0;
    s.isSoundOn = sound ? 1 : 0;
    return s;
}

TEST_F(WallTest, RestoreWaitsForAnOfflineChannelAndEntersFullScreenLast)
{
    buildOneDevice(4);
    ch(1000)->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
    ch(1001)->m_nPreviewStatus = bvTreeKind::CH_OFFLINE;
    BvVideoScreen::restoreEnabled() = [] { return true; };
    WallPage p(model.get(), 1);
    MainViewStatus status;
    status.isFullScreen = true;
    // With four windows shown from index 4, the visible ones are 4 to 7. The selected window 5 is
    // among them, while the waiting window 1 is not.
    status.screenBeginIndex = 4;
    status.streams = {saved(1001, 1), saved(1000, 5, true), saved(424242, 2)};
    p.wall->restoreLayoutStatus(status);
    EXPECT_TRUE(p.wall->isRestoring());
    // The size is tested first, because window 5 does not exist until the restore has made it.
    ASSERT_TRUE(bvtest::waitUntil([&] { return p.wall->frames().size() > 5 && p.wall->frames()[5]->channel(); }, 3000));
    EXPECT_EQ(p.wall->frames()[5]->channel(), ch(1000)) << "window 5 made for the saved index";
    EXPECT_EQ(p.wall->selectedFrame(), p.wall->frames()[5]);
    EXPECT_EQ(p.wall->beginIndex(), 4);
    EXPECT_FALSE(p.wall->isFullScreenWall()) << "full screen waits for every entry";
    EXPECT_TRUE(p.wall->isRestoring()) << "the offline channel keeps the retry going";
    // The waiting window says so, as one that lost its device does: its device is not logged in.
    PreviewVideo *waiting = p.wall->frames()[1]->video();
    EXPECT_EQ(waiting->noticeText(), PreviewVideo::kNoticeDeviceOffline);
    EXPECT_EQ(waiting->screen()->notice(), LoadStringFromID(PreviewVideo::kNoticeDeviceOffline));
    EXPECT_EQ(p.wall->frames()[2]->video()->noticeText(), 0) << "a channel that is gone is not waited for";
    // Its device logged in while the channel is still offline: the channel is what it waits for.
    ch(1001)->getDevice()->m_nConnectFlag = 0;
    ASSERT_TRUE(bvtest::waitUntil([&] { return waiting->noticeText() == PreviewVideo::kNoticeChannelOffline; }, 3000));
    // Back to not logged in before the channel comes online. No event runs between the two lines,
    // so the retry sees both at once and places the channel on its online status alone.
    ch(1001)->getDevice()->m_nConnectFlag = 2;

    ch(1001)->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
    ASSERT_TRUE(bvtest::waitUntil([&] { return p.wall->isFullScreenWall(); }, 3000));
    EXPECT_EQ(p.wall->frames()[1]->channel(), ch(1001));
    EXPECT_FALSE(p.wall->isRestoring());
    // Returns the wall to its page, which then deletes it.
    p.wall->dofullOrRestoreScreen();
    BvVideoScreen::restoreEnabled() = nullptr;
}

TEST_F(WallTest, RestoreBringsAMaximisedWindowBackAndSavesWhatItShows)
{
    buildOneDevice(4);
    ch(1002)->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
    BvVideoScreen::restoreEnabled() = [] { return true; };
    WallPage p(model.get(), 1);
    MainViewStatus status;
    status.isScreenEnlarge = 1;
    status.screenBeginIndex = 2;
    // The only entry is online, so the restore can finish by itself instead of retrying.
    status.streams = {saved(1002, 2, true)};
    p.wall->restoreLayoutStatus(status);
    ASSERT_TRUE(bvtest::waitUntil([&] { return !p.wall->isRestoring(); }, 3000));
    EXPECT_TRUE(p.wall->isMaximised());
    EXPECT_EQ(p.wall->selectedFrame(), p.wall->frames()[2]);

    // Saving what was restored must give the same values back. One stream is expected although the
    // layout has four windows, because empty windows are not saved.
    MainViewStatus again;
    p.wall->getLastStatus(again);
    EXPECT_EQ(again.isScreenEnlarge, 1);
    EXPECT_EQ(again.screenBeginIndex, 2);
    ASSERT_EQ(again.streams.size(), 1);
    EXPECT_EQ(again.streams[0].groupChannelID, 1002);
    EXPECT_EQ(again.streams[0].videoIndex, 2);
    EXPECT_EQ(again.streams[0].isCurSelected, 1);
    BvVideoScreen::restoreEnabled() = nullptr;
}

TEST_F(WallTest, RestoreIsOffWithTheSettingAndEndsWithADrop)
{
    buildOneDevice(4);
    ch(1001)->m_nPreviewStatus = bvTreeKind::CH_OFFLINE;
    ch(1002)->m_nPreviewStatus = bvTreeKind::CH_SLEEP;
    MainViewStatus status;
    status.streams = {saved(1001, 1)};

    BvVideoScreen::restoreEnabled() = [] { return false; };
    BvVideoScreen &w = makeWall();
    // With the setting off the call does not even begin a restore. The same status is used again
    // below with the setting on, so the setting alone makes the difference.
    w.restoreLayoutStatus(status);
    EXPECT_FALSE(w.isRestoring());

    BvVideoScreen::restoreEnabled() = [] { return true; };
    w.restoreLayoutStatus(status);
    EXPECT_TRUE(w.isRestoring());
    ASSERT_TRUE(bvtest::waitUntil(
        [&] { return w.frames().size() > 1 && w.frames()[1]->video()->noticeText() == PreviewVideo::kNoticeDeviceOffline; },
        3000));
    // The drop lands on window 0, so window 1, which the saved entry waits for, stays free and can
    // show whether the restore still goes on.
    ASSERT_TRUE(dropNode(bvTreeKind::Channel, 1002));
    EXPECT_FALSE(w.isRestoring()) << "a user's drop ends the restore";
    ch(1001)->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
    // Waits the full 1.5 seconds with the channel now online, the state in which a restore still
    // running would place it in window 1.
    bvtest::waitUntil([] { return false; }, 1500);
    EXPECT_EQ(w.frames()[1]->channel(), nullptr) << "the entry not yet placed stays closed";
    EXPECT_TRUE(bvtest::waitUntil([&] { return w.frames()[1]->video()->noticeText() == 0; },
                                  3 * BvVideoScreen::kRestorePeriodMs + 1000))
        << "and blank: nothing waits any more";
    BvVideoScreen::restoreEnabled() = nullptr;
}

} // namespace wall_test
