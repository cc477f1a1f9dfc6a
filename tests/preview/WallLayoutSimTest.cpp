// The saved wall is the user's layout, whatever its devices do. A table of the user's roads
// (close a window, Close All from the page's bar, from the tree's device menu and from its group
// menu) taken while one, two or three devices play, are away, refuse the login, refuse every
// stream, have locked the client out, or are logged in with their channels offline, the user's
// selected window where the restore or the row puts it: each row starts from the wall the last
// run saved (its restore under way), takes its road, lets the channels come online, and writes
// the status file as the main window does at its close. The file holds the layout the user
// left, and the windows the road closed stay closed and say nothing.
// Beside the table: a wall of two recorders, one refusing every stream and one away then back,
// comes back whole; a lock-out that emptied a playing wall gives it back after a manual login,
// in that run.
#include "TreeFixture.h"
#include "WallStatusFile.h"
#include "LivePageTestServices.h"

#include "common/DeviceTestServices.h"
#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "devices/DeviceIteminfo.h"
#include "model/MainViewStatus.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "preview/BvPreview.h"
#include "preview/PreviewTree.h"
#include "shell/window/Widget_Status.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "widgets/menus/BvWidgetAction.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMap>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace wall_layout_test {

enum class State { Playing, Away, RefusingLogin, RefusingStreams, LockedOut, ChannelsOffline };
enum class Road { CloseWindow, BarCloseAll, DeviceMenu, GroupMenu };

struct Row
{
    const char *name;
    QVector<State> devices;
    Road road;
    int device;  // whose window the close takes, whose node the device menu is opened on
    int selected = -1;  // the window the user selected before the road; -1: the restore's choice
};

void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

constexpr int kChannels = 4;
constexpr int kFourWindows = 1;  // the layout index of the saved wall
constexpr int kRefusedText = 135;

// (window, channel ID) of a saved or expected wall.
using Layout = QMap<int, qint64>;

class WallSimBase : public TreeSimDbTest
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override
    {
        TreeSimDbTest::SetUp();
        file = dir.path() + QStringLiteral("/statusConfig.ini");
        BvSession::loginType = 0;
        bvTreeServices::setTreeModel(model.get());
        BvVideoScreen::toastSink() = [](const QString &) {};
        BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
        BvVideoScreen::restoreEnabled() = [] { return true; };
        BvPreview::toastSink() = [](int) {};
    }
    void TearDown() override
    {
        page.reset();
        BvVideoScreen::toastSink() = nullptr;
        BvVideoScreen::liveViewRight() = nullptr;
        BvVideoScreen::restoreEnabled() = nullptr;
        BvPreview::toastSink() = nullptr;
        bvTreeServices::setTreeModel(nullptr);
        TreeSimDbTest::TearDown();
        sims.clear();
    }

    static QStringList stateOptions(State s)
    {
        switch (s) {
        case State::RefusingLogin:
            return {"--refuse-login", "14"};  // the user disabled
        case State::RefusingStreams:
            return {"--refuse-stream", "65"};
        case State::LockedOut:
            return {"--refuse-login", "18", "--lock-login", "3,5"};
        case State::ChannelsOffline:
            return {"--control"};
        default:
            return {};
        }
    }
    bool startSim(int device, const QStringList &extra)
    {
        auto sim = std::make_unique<bvtest::DevSim>();
        bool ok = sim->start(QStringList{"--channels", QString::number(channels), "--port",
                                               QString::number(ports[device])} + extra);
        // A recorder logged in whose cameras are not connected: its channel report says offline.
        for (int k = 0; ok && extra.contains(QStringLiteral("--control")) && k < channels; ++k)
            ok = sim->control(QStringLiteral("channel %1 online=0").arg(k));
        sims[size_t(device)] = std::move(sim);
        return ok;
    }
    // One device per state, seeded with `n` channels each, a custom group holding copies of each
    // one's first two channels; the simulators started as the states want, then the start-up.
    void startDevices(const QVector<State> &devices, int n)
    {
        states = devices;
        channels = n;
        while (ports.size() < devices.size()) {
            const quint16 p = bvtest::reservedLoopbackPort();
            ASSERT_NE(p, 0);
            if (!ports.contains(p))
                ports << p;
        }
        ASSERT_TRUE(seed(ports, QStringLiteral("gate"), {"--channels", QString::number(n)}));
        customGroup = insertGroup(QStringLiteral("mine"), 2, 2);
        for (int d = 0; d < devices.size(); ++d) {
            const int id = rows(QStringLiteral("SELECT ID FROM TDevice ORDER BY ID LIMIT 1 OFFSET %1").arg(d));
            const int first = rows(QStringLiteral("SELECT MIN(NO) FROM TGroupChannel WHERE DeviceID = %1").arg(id));
            ASSERT_GT(id, 0);
            deviceIds << quint64(id);
            for (int k = 0; k < 2; ++k)
                insertChannel(QStringLiteral("copy%1_%2").arg(k).arg(d), customGroup, quint64(id), quint64(first + k));
        }
        sims.resize(size_t(devices.size()));
        for (int d = 0; d < devices.size(); ++d)
            if (devices[d] != State::Away) {
                ASSERT_TRUE(startSim(d, stateOptions(devices[d])));
            }
        ASSERT_NO_FATAL_FAILURE(startUp(devices.size()));
    }
    // The device's own channels (copies: those of the custom group) in their device order.
    QList<bvChannelData *> channelsOf(int device, bool copies = false) const
    {
        QList<bvChannelData *> out;
        for (bvChannelData *c : model->getmChannel())
            if (c->getDevice() && quint64(c->getDevice()->ID) == deviceIds[device] &&
                (c->m_groupID == customGroup) == copies)
                out << c;
        std::sort(out.begin(), out.end(), [](bvChannelData *a, bvChannelData *b) { return a->m_chNo < b->m_chNo; });
        return out;
    }
    DeviceIteminfo *deviceOf(int device) const { return channelsOf(device).first()->getDevice(); }
    // The channels of logged-in devices come online as the tree's connect update moves them (the
    // simulator reports no channel states of its own); a device whose channels stay offline
    // meanwhile is left out.
    void channelsOnline(bool offlineToo)
    {
        for (int d = 0; d < states.size(); ++d) {
            if (states[d] == State::ChannelsOffline && !offlineToo)
                continue;
            for (bool copies : {false, true})
                for (bvChannelData *c : channelsOf(d, copies))
                    if (c->getDevice()->isOnlineDev() && !PreviewVideoFrame::isStartable(c))
                        c->syncStatusWithDevice(0);
        }
    }
    BvPreview &makePage()
    {
        page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
        page->resize(1200, 800);
        page->show();
        return *page;
    }
    BvVideoScreen &wall() { return *page->videoScreen(); }
    // The last run's wall: device d's channels in windows 4d..4d+3; with `copies` its first two
    // windows hold the custom group's copies instead.
    Layout lastRun(bool copies) const
    {
        Layout out;
        for (int d = 0; d < states.size(); ++d) {
            const QList<bvChannelData *> own = channelsOf(d);
            const QList<bvChannelData *> copy = channelsOf(d, true);
            for (int k = 0; k < kChannels; ++k)
                out.insert(kChannels * d + k, qint64((copies && k < 2 ? copy[k] : own[k])->m_id));
        }
        return out;
    }
    void restore(const Layout &layout)
    {
        MainViewStatus status;
        status.screenIndex = kFourWindows;
        for (auto it = layout.cbegin(); it != layout.cend(); ++it) {
            StreamStatus s;
            s.groupChannelID = it.value();
            s.videoIndex = it.key();
            status.streams << s;
        }
        makePage().restoreLastStatus(status);
    }
    // Each device's windows show what its state makes of them.
    bool settled(const Layout &layout)
    {
        channelsOnline(false);
        BvVideoScreen &w = wall();
        for (auto it = layout.cbegin(); it != layout.cend(); ++it) {
            if (w.frames().size() <= it.key())
                return false;
            const PreviewVideoFrame *f = w.frames()[it.key()];
            const int d = it.key() / kChannels;
            DeviceIteminfo *dev = deviceOf(d);
            switch (states[d]) {
            case State::Playing:
                if (!f->channel() || !f->video()->isPlaying())
                    return false;
                break;
            case State::RefusingStreams:
                if (f->channel() || f->video()->noticeText() != kRefusedText)
                    return false;
                break;
            case State::Away:
                if (f->video()->noticeText() != PreviewVideo::kNoticeDeviceOffline)
                    return false;
                break;
            case State::RefusingLogin:
                if (dev->m_nLoginStatus != 9 || f->video()->noticeText() == 0)
                    return false;
                break;
            case State::LockedOut:
                if (!dev->isLoginLocked() || f->video()->noticeText() == 0)
                    return false;
                break;
            case State::ChannelsOffline:
                if (!dev->isOnlineDev() || f->channel() || f->video()->noticeText() == 0)
                    return false;
                break;
            }
        }
        return true;
    }
    void clickStopAll()
    {
        auto *button = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnStopAll"));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    // The tree's menu entry "Close All" on a custom group's node (it opens no menu of its own:
    // the entry is taken with the node current, as the page's menu slots read it then).
    void closeAllFromTree(bvItemData *node)
    {
        auto *tree = page->findChild<PreviewTree *>();
        ASSERT_NE(tree, nullptr);
        auto *proxy = qobject_cast<bvTreeModelProxy *>(tree->model());
        ASSERT_NE(proxy, nullptr);
        const QModelIndex at = proxy->mapFromSource(idx(node));
        ASSERT_TRUE(at.isValid());
        tree->setCurrentIndex(at);
        tree->m_pCloseAll->trigger();
    }
    // The device's node in the tree, right-clicked as the user does: the menu it opens.
    bool openDeviceMenu(int device)
    {
        auto *tree = page->findChild<PreviewTree *>();
        auto *proxy = tree ? qobject_cast<bvTreeModelProxy *>(tree->model()) : nullptr;
        if (!proxy)
            return false;
        const QModelIndex at = proxy->mapFromSource(idx(grp(deviceOf(device)->GroupID)));
        if (!at.isValid())
            return false;
        tree->scrollTo(at);
        const QPoint pos = tree->visualRect(at).center();
        QTest::mousePress(tree->viewport(), Qt::RightButton, {}, pos);
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, pos);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(tree->viewport(), &menu);
        return tree->groupMenu()->isVisible();
    }
    // A right click on the window: its menu as it is built for it.
    void rightClick(PreviewVideoFrame *frame)
    {
        const QPoint pos = frame->rect().center();
        QTest::mousePress(frame, Qt::RightButton, {}, pos);
        QTest::mouseRelease(frame, Qt::RightButton, {}, pos);
    }
    // The status file as the main window writes it at its close, read back as the next start does.
    Layout saved()
    {
        MainViewStatus status;
        page->getLastStatus(status);
        bvtest::saveWallStatus(file, status);
        Layout out;
        MainViewStatus back;
        if (!bvtest::readWallStatus(file, &back))
            return out;
        for (const StreamStatus &s : back.streams)
            out.insert(s.videoIndex, s.groupChannelID);
        return out;
    }
    static std::string text(const Layout &layout)
    {
        QStringList out;
        for (auto it = layout.cbegin(); it != layout.cend(); ++it)
            out << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
        return out.join(QLatin1Char(' ')).toStdString();
    }

    QString file;
    QList<quint16> ports;
    QList<quint64> deviceIds;
    quint64 customGroup = 0;
    QVector<State> states;
    int channels = kChannels;
    std::vector<std::unique_ptr<bvtest::DevSim>> sims;
    std::unique_ptr<BvPreview> page;
};

class WallLayoutSimTest : public WallSimBase, public ::testing::WithParamInterface<Row>
{
};

TEST_P(WallLayoutSimTest, TheSavedWallIsTheUsersLayout)
{
    const Row &row = GetParam();
    // The live tree shows custom groups in the edition that has them.
    customEdition = row.road == Road::GroupMenu;
    ASSERT_NO_FATAL_FAILURE(startDevices(row.devices, kChannels));
    const Layout before = lastRun(row.road == Road::GroupMenu);
    restore(before);
    ASSERT_TRUE(bvtest::waitUntil([&] { return settled(before); }, 30000)) << "the devices' states show";
    BvVideoScreen &w = wall();

    if (row.selected >= 0)
        w.setSelectedVideo(w.frames()[row.selected]);
    Layout expected = before;
    switch (row.road) {
    case Road::CloseWindow: {
        const int window = kChannels * row.device + 1;
        // The window's page, turned to as the user does.
        auto *next = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnNext"));
        ASSERT_NE(next, nullptr);
        for (int p = w.beginIndex() / kChannels; p < window / kChannels; ++p)
            next->click();
        ASSERT_EQ(w.beginIndex(), window / kChannels * kChannels);
        rightClick(w.frames()[window]);
        auto *stop = w.contextMenu()->findChild<QAction *>(QStringLiteral("stop"));
        ASSERT_NE(stop, nullptr);
        ASSERT_TRUE(w.contextMenu()->isVisible()) << "the window's menu opens";
        EXPECT_TRUE(stop->isEnabled()) << "its Stop is enabled";
        stop->trigger();
        QCoreApplication::processEvents();
        w.contextMenu()->hide();
        expected.remove(window);
        break;
    }
    case Road::BarCloseAll:
        ASSERT_NO_FATAL_FAILURE(clickStopAll());
        expected.clear();
        break;
    case Road::DeviceMenu: {
        ASSERT_TRUE(openDeviceMenu(row.device)) << "the device's menu opens";
        auto *tree = page->findChild<PreviewTree *>();
        tree->m_pCloseAll->trigger();
        tree->groupMenu()->hide();
        for (int k = 0; k < kChannels; ++k)
            expected.remove(kChannels * row.device + k);
        break;
    }
    case Road::GroupMenu:
        ASSERT_NO_FATAL_FAILURE(closeAllFromTree(grp(customGroup)));
        for (int d = 0; d < row.devices.size(); ++d)
            for (int k = 0; k < 2; ++k)
                expected.remove(kChannels * d + k);
        break;
    }
    // The channels that were offline come online: what the road closed stays closed.
    bvtest::waitUntil([&] {
        channelsOnline(true);
        return false;
    }, 2000);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (expected.contains(it.key()))
            continue;
        const PreviewVideoFrame *f = w.frames()[it.key()];
        EXPECT_EQ(f->channel(), nullptr) << "window " << it.key();
        EXPECT_EQ(f->video()->noticeText(), 0) << "window " << it.key();
    }
    const Layout back = saved();
    EXPECT_EQ(back, expected) << "saved " << text(back) << "\nlayout " << text(expected);
}

const Row kRows[] = {
    {"CloseAPlayingWindow", {State::Playing}, Road::CloseWindow, 0},
    {"CloseAWindowWaitingForItsAwayDevice", {State::Away}, Road::CloseWindow, 0},
    {"CloseARefusedWindow", {State::RefusingStreams}, Road::CloseWindow, 0},
    {"CloseAWaitingWindowBesideARefusingRecorder", {State::RefusingStreams, State::Away}, Road::CloseWindow, 1},
    {"CloseAWindowWithItsChannelOfflineBesideALockOut", {State::LockedOut, State::ChannelsOffline}, Road::CloseWindow, 1},
    {"BarCloseAllDuringARefusedLogin", {State::RefusingLogin}, Road::BarCloseAll, 0},
    {"BarCloseAllDuringALockOutBesideAPlayingRecorder", {State::LockedOut, State::Playing}, Road::BarCloseAll, 0},
    {"DeviceMenuCloseAllWithTheChannelsOffline", {State::ChannelsOffline}, Road::DeviceMenu, 0},
    {"DeviceMenuCloseAllOfChannelsOfflineBesideAPlayingRecorder", {State::Playing, State::ChannelsOffline}, Road::DeviceMenu, 1},
    {"DeviceMenuCloseAllOfARefusingRecorderBesideARefusedLogin", {State::RefusingStreams, State::RefusingLogin}, Road::DeviceMenu, 0},
    // The other recorder's window is selected: each window the menu stops selects its channel's
    // tree row again, which must not turn the menu's node into that row.
    {"DeviceMenuCloseAllOfAPlayingRecorderBesideAnotherOnesSelectedWindow", {State::Playing, State::Playing}, Road::DeviceMenu, 1, 0},
    {"DeviceMenuCloseAllOfAPlayingRecorderBesideAnotherOnesSelectedWindowDuringARestore", {State::Playing, State::Playing, State::Away}, Road::DeviceMenu, 1, 0},
    {"GroupMenuCloseAllOverARefusingAndAnAwayRecorder", {State::RefusingStreams, State::Away}, Road::GroupMenu, 0},
    {"GroupMenuCloseAllDuringALockOut", {State::LockedOut}, Road::GroupMenu, 0},
};

INSTANTIATE_TEST_SUITE_P(Roads, WallLayoutSimTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

// Two recorders of sixteen channels: the first refuses every stream, the second is away at the
// start and comes up a few seconds later. The refusals take nothing from the second: its
// windows open as it comes, the first's stay in the layout, and the save holds all 32.
TEST_F(WallLayoutSimTest, TwoRecordersOneRefusingOneAwayThenBackComeBackWhole)
{
    constexpr int n = 16;
    ASSERT_NO_FATAL_FAILURE(startDevices({State::RefusingStreams, State::Away}, n));
    Layout before;
    for (int d = 0; d < 2; ++d) {
        const QList<bvChannelData *> own = channelsOf(d);
        ASSERT_EQ(own.size(), n);
        for (int k = 0; k < n; ++k)
            before.insert(n * d + k, qint64(own[k]->m_id));
    }
    restore(before);
    BvVideoScreen &w = wall();
    const auto emptiedByRefusal = [&] {
        channelsOnline(false);
        for (int k = 0; k < n; ++k) {
            if (w.frames().size() <= k || w.frames()[k]->channel() || w.frames()[k]->video()->noticeText() != kRefusedText)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(bvtest::waitUntil(emptiedByRefusal, 30000)) << "the first recorder refuses its 16 streams";
    EXPECT_TRUE(w.isRestoring()) << "the second recorder's windows still wait";
    const int refusals = sims[0]->count("open-stream");

    ASSERT_TRUE(startSim(1, {}));
    const auto playing = [&] {
        channelsOnline(false);
        int k = n;
        while (k < 2 * n && w.frames()[k]->channel() && w.frames()[k]->video()->isPlaying())
            ++k;
        return k - n;
    };
    EXPECT_TRUE(bvtest::waitUntil([&] { return playing() == n; }, 40000))
        << "the second recorder's windows open as it comes: " << playing() << " of " << n;
    EXPECT_TRUE(sims[1]->waitFor("open-stream", n, 15000));
    EXPECT_LE(sims[0]->count("open-stream"), refusals + 1) << "the refused streams are not asked again";
    const Layout back = saved();
    EXPECT_EQ(back.size(), 2 * n) << text(back);
    EXPECT_EQ(back, before);
}

// A lock-out empties a playing wall; once it is over the user logs the device in again by hand
// (the edit dialog's Modify): the windows open again in this run, and the save holds them.
TEST_F(WallLayoutSimTest, AManualLoginAfterALockOutOpensTheWallAgain)
{
    ASSERT_NO_FATAL_FAILURE(startDevices({State::Playing}, kChannels));
    const QList<bvChannelData *> chs = channelsOf(0);
    ASSERT_TRUE(bvtest::waitUntil([&] {
        channelsOnline(false);
        return std::all_of(chs.cbegin(), chs.cend(), [](bvChannelData *c) { return PreviewVideoFrame::isStartable(c); });
    }, 20000));
    BvPreview &p = makePage();
    BvVideoScreen &w = wall();
    w.openChannels(chs, -1, true);
    p.switchScreenLayout(kFourWindows);
    const auto allPlay = [&] {
        channelsOnline(false);
        for (int k = 0; k < kChannels; ++k)
            if (!w.frames()[k]->channel() || !w.frames()[k]->video()->isPlaying())
                return false;
        return true;
    };
    ASSERT_TRUE(bvtest::waitUntil(allPlay, 20000));
    Layout layout;
    for (int k = 0; k < kChannels; ++k)
        layout.insert(k, qint64(chs[k]->m_id));

    DeviceIteminfo *dev = deviceOf(0);
    sims[0]->stop();
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nConnectFlag != 0; }, 30000));
    ASSERT_TRUE(startSim(0, stateOptions(State::LockedOut)));
    ASSERT_TRUE(bvtest::waitUntil([&] {
        return dev->isLoginLockOver() &&
               std::none_of(w.frames().cbegin(), w.frames().cend(), [](PreviewVideoFrame *f) { return f->channel(); });
    }, 60000)) << "the lock-out empties the wall and ends";
    EXPECT_EQ(saved(), layout) << "the emptied wall is still the user's";

    sims[0]->stop();
    ASSERT_TRUE(startSim(0, {}));
    dev->logout(true);
    dev->login(true, true, QString());
    EXPECT_TRUE(bvtest::waitUntil(allPlay, 30000)) << "the wall opens again after the login";
    EXPECT_EQ(saved(), layout);
}

// The tree's menus act on the row they were opened on. A restored wall: the first recorder's
// two channels play on the sub stream, the second recorder's channel waits for it; a click on
// the first channel's row selects its window. A right click on another row (the second
// channel's, or the first recorder's own node) opens its menu and makes the row current; while
// it is open the second recorder comes back refusing every stream, and its window's stop gives
// the selected window's row back the tree's current row. The entry chosen in the menu then
// acts on the row the menu was opened on: "Main Stream" asks the first recorder for the second
// channel's main stream and leaves the first channel as it was; "Playback" hands the remote
// playback page the recorder's node.
enum class MenuRoad { ChannelMainStream, DevicePlayback };

struct MenuRow
{
    const char *name;
    MenuRoad road;
};

void PrintTo(const MenuRow &row, std::ostream *os) { *os << row.name; }

class LiveTreeMenuSimTest : public WallSimBase, public ::testing::WithParamInterface<MenuRow>
{
protected:
    void TearDown() override
    {
        liveTestServices().playbackGroupFn = nullptr;
        WallSimBase::TearDown();
    }
    PreviewTree *liveTree() const { return page->findChild<PreviewTree *>(); }
    QPoint rowPos(bvItemData *node) const
    {
        PreviewTree *tree = liveTree();
        auto *proxy = qobject_cast<bvTreeModelProxy *>(tree->model());
        const QModelIndex at = proxy ? proxy->mapFromSource(idx(node)) : QModelIndex();
        tree->scrollTo(at);
        return tree->visualRect(at).center();
    }
};

TEST_P(LiveTreeMenuSimTest, AMenuActsOnTheRowItWasOpenedOn)
{
    const MenuRow &row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startDevices({State::Playing, State::Away}, 2));
    const QList<bvChannelData *> chs = channelsOf(0);
    ASSERT_EQ(chs.size(), 2);
    restore({{0, qint64(chs[0]->m_id)}, {1, qint64(chs[1]->m_id)}, {2, qint64(channelsOf(1).first()->m_id)}});
    bvtest::DevSim &sim = *sims[0];
    ASSERT_TRUE(bvtest::waitUntil([&] {
        channelsOnline(false);
        return wall().frames().size() >= 3 && wall().frames()[0]->video()->isPlaying() &&
               wall().frames()[1]->video()->isPlaying();
    }, 30000));
    const auto mainOf = [](const bvChannelData *c) { return QStringLiteral("ch=%1 type=0 ").arg(c->m_chNo); };
    ASSERT_EQ(sim.count(QStringLiteral("open-stream"), mainOf(chs[1])), 0) << "restored on the sub stream";
    ASSERT_EQ(chs[1]->m_streamType, 1u);
    QList<bvItemData *> playedBack;
    liveTestServices().playbackGroupFn = [&playedBack](bvItemData *group) { playedBack << group; };

    PreviewTree *tree = liveTree();
    ASSERT_NE(tree, nullptr);
    bvItemData *opened = row.road == MenuRoad::ChannelMainStream ? static_cast<bvItemData *>(chs[1])
                                                                 : grp(deviceOf(0)->GroupID);
    bvPopMenuWidget *menuWidget = row.road == MenuRoad::ChannelMainStream ? tree->channelMenu() : tree->groupMenu();
    BvWidgetAction *entry = row.road == MenuRoad::ChannelMainStream ? tree->m_pMainStream : tree->m_pPlayback;
    const QPoint first = rowPos(chs[0]), at = rowPos(opened);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, first);
    ASSERT_EQ(wall().selectedFrame(), wall().frames()[0]);
    // A right click as X11 gives it: the press, the menu at once, the release to the menu.
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &menu);
    ASSERT_TRUE(menuWidget->isVisible());
    QTest::mouseRelease(menuWidget, Qt::RightButton, {}, menuWidget->mapFromGlobal(tree->viewport()->mapToGlobal(at)));
    ASSERT_EQ(wall().selectedFrame(), wall().frames()[0]) << "the first window stays selected";

    ASSERT_TRUE(startSim(1, stateOptions(State::RefusingStreams)));
    ASSERT_TRUE(bvtest::waitUntil([&] {
        channelsOnline(false);
        return sims[1]->count(QStringLiteral("open-stream")) > 0 && !wall().frames()[2]->channel();
    }, 40000)) << "the second recorder's window gives up its refused channel";
    ASSERT_EQ(tree->currentIndex(), tree->indexAt(first)) << "the stop put the selected window's row current";
    ASSERT_TRUE(menuWidget->isVisible());
    ASSERT_TRUE(entry->isVisible() && entry->isEnabled());
    QTest::mouseClick(entry->actionWidget()->iconButton(), Qt::LeftButton);

    switch (row.road) {
    case MenuRoad::ChannelMainStream:
        EXPECT_TRUE(sim.waitFor(QStringLiteral("open-stream"), 1, 15000, mainOf(chs[1])))
            << sim.lines().filter(QStringLiteral("open-stream")).join('\n').toStdString();
        EXPECT_EQ(chs[1]->m_streamType, 0u);
        EXPECT_EQ(chs[0]->m_streamType, 1u) << "the current row's channel is left as it was";
        EXPECT_EQ(sim.count(QStringLiteral("open-stream"), mainOf(chs[0])), 0);
        break;
    case MenuRoad::DevicePlayback:
        ASSERT_EQ(playedBack.size(), 1);
        EXPECT_EQ(playedBack.first(), opened);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, LiveTreeMenuSimTest,
                         ::testing::Values(MenuRow{"ChannelMainStream", MenuRoad::ChannelMainStream},
                                           MenuRow{"DevicePlayback", MenuRoad::DevicePlayback}),
                         [](const ::testing::TestParamInfo<MenuRow> &info) { return std::string(info.param.name); });

}  // namespace wall_layout_test

namespace wall_layout_test {

// The user's commands during a restore (a second recorder away) and after it, on a window whose
// recorder plays, refuses its streams, has locked the client out or is away: each taken as the
// user takes it (the tree's menu opened by a right click, the window's own menu with its Stop
// enabled, a click, the sound button, the next-page button), then a few of the restore's ticks
// pass. The save at the exit holds what the user left: the windows, the selection, the sound and
// the page.
enum class Command { DeviceMenuCloseAll, WindowStop, ClickSelect, Mute, NextPage };

struct CommandRow
{
    const char *name;
    State state;      // the first recorder's, windows 0-3
    bool restoring;   // the second recorder (windows 4-7) away: the restore still runs
    Command command;
};

void PrintTo(const CommandRow &row, std::ostream *os) { *os << row.name; }

struct SavedWall
{
    Layout layout;
    int selected = -1;
    QList<int> sound;
    int begin = 0;
    bool operator==(const SavedWall &o) const
    {
        return layout == o.layout && selected == o.selected && sound == o.sound && begin == o.begin;
    }
};

class WallCommandSimTest : public WallSimBase, public ::testing::WithParamInterface<CommandRow>
{
protected:
    // The last run's wall: window 1 selected, the sound on in windows 1 and 4, page 0.
    void restoreWall(const Layout &layout)
    {
        MainViewStatus status;
        status.screenIndex = kFourWindows;
        for (auto it = layout.cbegin(); it != layout.cend(); ++it) {
            StreamStatus s;
            s.groupChannelID = it.value();
            s.videoIndex = it.key();
            s.isCurSelected = it.key() == 1 ? 1 : 0;
            s.isSoundOn = it.key() == 1 || it.key() == 4 ? 1 : 0;
            status.streams << s;
        }
        makePage().restoreLastStatus(status);
    }
    SavedWall savedWall()
    {
        MainViewStatus status;
        page->getLastStatus(status);
        bvtest::saveWallStatus(file, status);
        SavedWall out;
        MainViewStatus back;
        if (!bvtest::readWallStatus(file, &back))
            return out;
        out.begin = back.screenBeginIndex;
        for (const StreamStatus &s : back.streams) {
            out.layout.insert(s.videoIndex, s.groupChannelID);
            if (s.isCurSelected)
                out.selected = s.videoIndex;
            if (s.isSoundOn)
                out.sound << s.videoIndex;
        }
        std::sort(out.sound.begin(), out.sound.end());
        return out;
    }
    static std::string text(const SavedWall &w)
    {
        QStringList sound;
        for (int i : w.sound)
            sound << QString::number(i);
        return WallSimBase::text(w.layout) + " selected " + std::to_string(w.selected) + " sound [" +
               sound.join(QLatin1Char(',')).toStdString() + "] begin " + std::to_string(w.begin);
    }
    // A while of ticks, the devices' channels kept as their states make them.
    void letTicksPass()
    {
        bvtest::waitUntil([&] {
            channelsOnline(false);
            return false;
        }, 4 * BvVideoScreen::kRestorePeriodMs);
    }
};

TEST_P(WallCommandSimTest, TheUsersCommandHolds)
{
    const CommandRow &row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startDevices({row.state, row.restoring ? State::Away : State::Playing}, kChannels));
    const Layout before = lastRun(false);
    restoreWall(before);
    ASSERT_TRUE(bvtest::waitUntil([&] { return settled(before); }, 30000)) << "the devices' states show";
    BvVideoScreen &w = wall();
    if (!row.restoring) {
        ASSERT_TRUE(bvtest::waitUntil([&] { return settled(before) && !w.isRestoring(); }, 30000)) << "the restore ends";
    }
    EXPECT_EQ(w.isRestoring(), row.restoring);
    const SavedWall start = savedWall();
    SavedWall expected = start;
    const QList<PreviewVideoFrame *> &frames = w.frames();
    // A selection that moves switches the sound of the window it leaves off, if that one plays.
    const bool movesSelection = row.command != Command::Mute || !row.restoring;
    if (movesSelection && start.selected >= 0 && frames[start.selected]->channel())
        expected.sound.removeAll(start.selected);

    switch (row.command) {
    case Command::DeviceMenuCloseAll: {
        ASSERT_TRUE(openDeviceMenu(0)) << "the device's menu opens";
        // The tree's current row moves before the user chooses (the selected window's channel
        // is selected in the tree again, as a window stopped by its device does); selecting
        // window 5 shows its page.
        w.setSelectedVideo(frames[5]);
        expected.begin = kChannels;
        auto *tree = page->findChild<PreviewTree *>();
        tree->m_pCloseAll->trigger();
        tree->groupMenu()->hide();
        for (int k = 0; k < kChannels; ++k)
            expected.layout.remove(k);
        expected.sound.removeAll(1);
        expected.selected = 5;
        break;
    }
    case Command::WindowStop: {
        rightClick(frames[2]);
        auto *stop = w.contextMenu()->findChild<QAction *>(QStringLiteral("stop"));
        ASSERT_NE(stop, nullptr);
        ASSERT_TRUE(w.contextMenu()->isVisible()) << "the window's menu opens";
        EXPECT_TRUE(stop->isEnabled()) << "its Stop is enabled";
        letTicksPass();  // the user reads the menu
        stop->trigger();
        QCoreApplication::processEvents();
        w.contextMenu()->hide();
        expected.layout.remove(2);
        expected.selected = -1;  // the window the user selected, now closed
        break;
    }
    case Command::ClickSelect:
        QTest::mouseClick(frames[3], Qt::LeftButton, {}, frames[3]->rect().center());
        expected.selected = 3;
        break;
    case Command::Mute: {
        const int window = row.restoring ? 1 : kChannels;
        ASSERT_TRUE(start.sound.contains(window)) << "the restore turned its sound on";
        if (window == kChannels) {
            auto *next = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnNext"));
            ASSERT_NE(next, nullptr);
            next->click();
            expected.begin = kChannels;
        }
        QTest::mouseClick(frames[window], Qt::LeftButton, {}, frames[window]->rect().center());
        auto *volume = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnVolume"));
        auto *panel = page->findChild<QWidget *>(QStringLiteral("m_volWid"));
        ASSERT_TRUE(volume && panel);
        ASSERT_TRUE(volume->isEnabled());
        volume->click();
        auto *soundButton = panel->findChild<QAbstractButton *>();
        ASSERT_NE(soundButton, nullptr);
        // The button shows what the page last set: the user clicks it until the window is silent.
        for (int i = 0; i < 2 && frames[window]->video()->isSoundOn(); ++i)
            soundButton->click();
        ASSERT_FALSE(frames[window]->video()->isSoundOn());
        expected.sound.removeAll(window);
        expected.selected = window;
        break;
    }
    case Command::NextPage: {
        auto *next = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnNext"));
        ASSERT_NE(next, nullptr);
        next->click();
        ASSERT_EQ(w.beginIndex(), kChannels);
        expected.begin = kChannels;
        expected.selected = kChannels;
        break;
    }
    }
    letTicksPass();
    const SavedWall back = savedWall();
    EXPECT_EQ(back, expected) << "saved  " << text(back) << "\nleft   " << text(expected) << "\nbefore "
                              << text(start);
}

const CommandRow kCommandRows[] = {
    {"DeviceMenuCloseAllOfAPlayingRecorderDuringARestore", State::Playing, true, Command::DeviceMenuCloseAll},
    {"DeviceMenuCloseAllOfARefusingRecorderDuringARestore", State::RefusingStreams, true, Command::DeviceMenuCloseAll},
    {"DeviceMenuCloseAllOfAPlayingRecorder", State::Playing, false, Command::DeviceMenuCloseAll},
    {"DeviceMenuCloseAllOfARefusingRecorder", State::RefusingStreams, false, Command::DeviceMenuCloseAll},
    {"StopAPlayingWindowDuringARestore", State::Playing, true, Command::WindowStop},
    {"StopARefusedWindowDuringARestore", State::RefusingStreams, true, Command::WindowStop},
    {"StopALockedOutWindowDuringARestore", State::LockedOut, true, Command::WindowStop},
    {"StopAnAwayWindowDuringARestore", State::Away, true, Command::WindowStop},
    {"StopAPlayingWindow", State::Playing, false, Command::WindowStop},
    {"StopARefusedWindow", State::RefusingStreams, false, Command::WindowStop},
    {"SelectAPlayingWindowDuringARestore", State::Playing, true, Command::ClickSelect},
    {"SelectARefusedWindowDuringARestore", State::RefusingStreams, true, Command::ClickSelect},
    {"SelectALockedOutWindowDuringARestore", State::LockedOut, true, Command::ClickSelect},
    {"SelectAnAwayWindowDuringARestore", State::Away, true, Command::ClickSelect},
    {"SelectAPlayingWindow", State::Playing, false, Command::ClickSelect},
    {"SelectARefusedWindow", State::RefusingStreams, false, Command::ClickSelect},
    {"MuteAPlayingWindowDuringARestore", State::Playing, true, Command::Mute},
    {"MuteAPlayingWindow", State::Playing, false, Command::Mute},
    {"MuteAPlayingWindowBesideARefusingRecorder", State::RefusingStreams, false, Command::Mute},
    {"NextPageBesideAPlayingRecorderDuringARestore", State::Playing, true, Command::NextPage},
    {"NextPageBesideARefusingRecorderDuringARestore", State::RefusingStreams, true, Command::NextPage},
    {"NextPageBesideALockOutDuringARestore", State::LockedOut, true, Command::NextPage},
    {"NextPageOfAwayRecordersDuringARestore", State::Away, true, Command::NextPage},
    {"NextPageBesideAPlayingRecorder", State::Playing, false, Command::NextPage},
    {"NextPageBesideARefusingRecorder", State::RefusingStreams, false, Command::NextPage},
};

INSTANTIATE_TEST_SUITE_P(Commands, WallCommandSimTest, ::testing::ValuesIn(kCommandRows),
                         [](const ::testing::TestParamInfo<CommandRow> &info) { return std::string(info.param.name); });

// Two recorders seeded with the default stream setting (the sub stream), one away at the start:
// every restored window asks its recorder for the sub stream, none for the main one.
TEST_F(WallCommandSimTest, ARestoredWallOpensOnTheSubStream)
{
    constexpr int n = 8;
    ASSERT_NO_FATAL_FAILURE(startDevices({State::Playing, State::Away}, n));
    Layout before;
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < n; ++k)
            before.insert(n * d + k, qint64(channelsOf(d)[k]->m_id));
    restore(before);
    ASSERT_TRUE(startSim(1, {}));
    for (int d = 0; d < 2; ++d) {
        EXPECT_TRUE(bvtest::waitUntil([&] {
            channelsOnline(false);
            return sims[size_t(d)]->count(QStringLiteral("open-stream")) >= n;
        }, 40000)) << "recorder " << d << " opens its " << n << " windows";
        EXPECT_EQ(sims[size_t(d)]->count(QStringLiteral("open-stream"), QStringLiteral("type=0 ")), 0)
            << "recorder " << d << ": " << sims[size_t(d)]->lines().filter(QStringLiteral("open-stream")).join('\n').toStdString();
    }
}

}  // namespace wall_layout_test
