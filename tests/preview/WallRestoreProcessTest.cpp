// The live-view status across a real restart: one process of this executable builds the wall
// over a simulator's device, turns a page, maximises and selects a window, switches its sound
// on, goes full screen and saves the status file as the main window does at its close; fresh
// processes then read the file and bring the wall back. A process that ends while the device is
// still away saves the windows still waiting again (a drop before its end saves only what the
// wall shows), as does one that restored the wall behind another page and never showed it. In
// the restoring process the device is offline until it starts the simulator
// itself: the restore keeps retrying every 600 ms and
// enters full screen only after every window is back. With "gen/liveviewstatus" off nothing
// comes back; a drop during the restore ends it. A custom layout with a merged window, saved
// in "screen.xml", brings the wall back on that layout with the same windows. A wall closed
// while its device refuses the login (a disabled user) keeps the windows the refusal emptied,
// but not those the user closed or whose channel was deleted, and comes back whole.
//
// The parent test runs the phases as child processes (WallRestoreChild.*, skipped unless the
// parent names a status file); each child seeds its own "base" with bv-devseed for the same
// port, so the channels have the same IDs in every process.
#include "BuildPaths.h"
#include "TreeFixture.h"
#include "WallStatusFile.h"
#include "TreeNodeDrop.h"
#include "LivePageTestServices.h"

#include "common/DeviceTestServices.h"
#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/MainViewStatus.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "preview/BvPreview.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/BvVideoScreenLayoutMenu.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"
#include "videowindow/bvCustomScreen.h"
#include "videowindow/bvcustomcutwidget.h"
#include "shell/window/Widget_Status.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace wall_restore_test {

constexpr int kRestoreChannels = 8;
constexpr int kSavedLayout = 1;  // four windows: six channels make two pages

QString restoreEnv(const char *name) { return qEnvironmentVariable(name); }

// What the saving process left: the saved status and the channels it showed.
struct SavedWall
{
    MainViewStatus status;
    bool ok = false;
};

SavedWall readSaved(const QString &file)
{
    SavedWall out;
    out.ok = bvtest::readWallStatus(file, &out.status);
    return out;
}

class WallRestoreChild : public TreeSimDbTest
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override
    {
        if (restoreEnv("BV_WALL_RESTORE_FILE").isEmpty())
            GTEST_SKIP() << "a phase of WallRestoreAcrossRestart, run by it";
        TreeSimDbTest::SetUp();
        file = restoreEnv("BV_WALL_RESTORE_FILE");
        port = quint16(restoreEnv("BV_WALL_RESTORE_PORT").toUInt());
        BvSession::loginType = 0;
        bvTreeServices::setTreeModel(model.get());
        BvVideoScreen::toastSink() = [](const QString &) {};
        BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
        BvPreview::toastSink() = [](int) {};
        ASSERT_TRUE(seedChannels());
    }
    void TearDown() override
    {
        page.reset();
        bvcustomcutwidget::clearStoredLayouts();
        BvVideoScreen::toastSink() = nullptr;
        BvVideoScreen::liveViewRight() = nullptr;
        BvVideoScreen::restoreEnabled() = nullptr;
        bvTreeServices::setTreeModel(nullptr);
        if (!file.isEmpty())
            TreeSimDbTest::TearDown();
        sim.reset();
    }
    // The device of `port` with its channel rows, as after a first login.
    bool seedChannels()
    {
        QProcess p;
        p.start(QStringLiteral(BV_TOOLS_DIR "/bv-devseed"),
                {"--run-folder", bvtest::runDir(), "--data-folder", dir.path() + "/data", "--db-folder",
                 dir.path() + "/sqldatabase", "--name", "gate", "--port", QString::number(port), "--channels",
                 QString::number(kRestoreChannels)});
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }
    void startSim()
    {
        sim = std::make_unique<bvtest::DevSim>();
        ASSERT_TRUE(sim->start({"--channels", QString::number(kRestoreChannels), "--port", QString::number(port)}));
    }
    // The seeded channels in their device order.
    QList<bvChannelData *> deviceChannels() const
    {
        QList<bvChannelData *> out;
        for (bvChannelData *c : model->getmChannel())
            if (c->getDevice())
                out << c;
        std::sort(out.begin(), out.end(), [](bvChannelData *a, bvChannelData *b) { return a->m_chNo < b->m_chNo; });
        return out;
    }
    // The channels come online with their device's login (the simulator's device reports no
    // channel states of its own here, so the tree's connect update is what moves them).
    bool channelsOnline(const QList<bvChannelData *> &chs) const
    {
        for (bvChannelData *c : chs) {
            DeviceIteminfo *d = c->getDevice();
            if (d && d->isOnlineDev() && !PreviewVideoFrame::isStartable(c))
                c->syncStatusWithDevice(0);
            if (!PreviewVideoFrame::isStartable(c))
                return false;
        }
        return true;
    }
    BvPreview &makePage()
    {
        page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
        page->resize(1200, 800);
        page->show();
        return *page;
    }
    BvVideoScreen &wall() { return *page->videoScreen(); }
    // The device logged in, the page made, its first six channels opened in the saved layout.
    void openSixOfTheSavedLayout()
    {
        startSim();
        ASSERT_NO_FATAL_FAILURE(startUp());
        const QList<bvChannelData *> chs = deviceChannels();
        ASSERT_EQ(chs.size(), kRestoreChannels);
        ASSERT_TRUE(bvtest::waitUntil([&] { return channelsOnline(chs); }, 20000)) << "the device logs in";
        BvPreview &p = makePage();
        wall().openChannels(chs.mid(0, 6), -1, true);
        p.switchScreenLayout(kSavedLayout);
        ASSERT_EQ(wall().frames().size(), 6);
    }
    // The saved status, read as the main window reads it at start-up.
    MainViewStatus saved()
    {
        const SavedWall s = readSaved(file);
        EXPECT_TRUE(s.ok) << "no status in " << file.toStdString();
        return s.status;
    }
    // Saves the page's status as the main window does at its close.
    void saveStatus(BvPreview &p)
    {
        MainViewStatus status;
        p.getLastStatus(status);
        bvtest::saveWallStatus(file, status);
    }
    // The page's Stop All button, as the user clicks it.
    void clickStopAll()
    {
        auto *button = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnStopAll"));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    // Saves to a file of its own beside the status file and reads it back.
    MainViewStatus saveAside(BvPreview &p, const char *name)
    {
        const QString keep = file;
        file = QFileInfo(keep).dir().filePath(QLatin1String(name));
        saveStatus(p);
        const MainViewStatus back = saved();
        file = keep;
        return back;
    }
    // The device texts in words, as the client loads them.
    void useLanguage()
    {
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        bvtest::deviceServices().loadStringFn = [](int id) { return LoadStringFromID(id); };
    }
    // The custom layouts' "screen.xml" of the run, beside the status file as beside the executable.
    QString screenFile() const { return QFileInfo(file).dir().filePath(QStringLiteral("screen.xml")); }
    // Runs the restore until it ends; false when it never did. Full screen must wait for it.
    bool restoreEnds(int timeoutMs, bool *fullScreenEarly)
    {
        const QList<bvChannelData *> chs = deviceChannels();
        return bvtest::waitUntil([&] {
            channelsOnline(chs);
            if (wall().isRestoring() && wall().isFullScreenWall())
                *fullScreenEarly = true;
            return !wall().isRestoring();
        }, timeoutMs);
    }

    QString file;
    quint16 port = 0;
    std::unique_ptr<bvtest::DevSim> sim;
    std::unique_ptr<BvPreview> page;
};

TEST_F(WallRestoreChild, Save)
{
    ASSERT_NO_FATAL_FAILURE(openSixOfTheSavedLayout());
    const QList<bvChannelData *> chs = deviceChannels();
    BvPreview &p = *page;
    BvVideoScreen &w = wall();
    w.turnToPage(1);
    ASSERT_EQ(w.beginIndex(), 4);
    PreviewVideoFrame *chosen = w.frames().at(5);
    w.setSelectedVideo(chosen);
    w.maxmizeOrRestoreVideo();
    ASSERT_TRUE(w.isMaximised());
    chosen->openOrCloseSound(true);
    w.dofullOrRestoreScreen();
    ASSERT_TRUE(w.isFullScreenWall());

    saveStatus(p);
    const MainViewStatus back = saved();
    EXPECT_EQ(back.screenIndex, kSavedLayout);
    EXPECT_EQ(back.screenBeginIndex, 5) << "a maximised window is the shown page";
    EXPECT_EQ(back.isScreenEnlarge, 1);
    EXPECT_TRUE(back.isFullScreen);
    ASSERT_EQ(back.streams.size(), 6);
    EXPECT_EQ(back.streams[5].isCurSelected, 1);
    EXPECT_EQ(back.streams[5].isSoundOn, chosen->video()->isSoundOn() ? 1 : 0);
    w.dofullOrRestoreScreen();
}

// A start while the device is away, ended before it came back: the status written at that
// close still holds every window, its page, maximised window, sound, selection and full screen,
// so the start after it (Restore) brings the wall back once the device is there.
TEST_F(WallRestoreChild, CloseWhileTheDeviceIsAway)
{
    const MainViewStatus status = saved();
    ASSERT_EQ(status.streams.size(), 6);
    ASSERT_NO_FATAL_FAILURE(startUp());  // nothing listens on the device's port
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    BvVideoScreen &w = wall();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w.frames().size() >= 6; }, 5000)) << "a tick made the windows";
    ASSERT_TRUE(w.isRestoring());
    for (PreviewVideoFrame *f : w.frames())
        ASSERT_EQ(f->channel(), nullptr) << "the device is away";
    // Each waiting window says so, as one that lost its device does; the others say nothing.
    for (const StreamStatus &s : status.streams)
        EXPECT_TRUE(bvtest::waitUntil(
            [&] { return w.frames()[s.videoIndex]->video()->noticeText() == PreviewVideo::kNoticeDeviceOffline; }, 3000))
            << "window " << s.videoIndex;
    for (int i = 0; i < w.frames().size(); ++i) {
        if (std::none_of(status.streams.cbegin(), status.streams.cend(), [i](const StreamStatus &s) { return s.videoIndex == i; })) {
            EXPECT_EQ(w.frames()[i]->video()->noticeText(), 0) << "window " << i;
        }
    }

    saveStatus(p);
    const MainViewStatus back = saved();
    EXPECT_EQ(back.screenIndex, status.screenIndex);
    EXPECT_EQ(back.screenBeginIndex, status.screenBeginIndex);
    EXPECT_EQ(back.isScreenEnlarge, status.isScreenEnlarge);
    EXPECT_EQ(back.isFullScreen, status.isFullScreen) << "full screen was still to come";
    ASSERT_EQ(back.streams.size(), status.streams.size()) << "the windows still waiting are kept";
    for (int i = 0; i < status.streams.size(); ++i) {
        EXPECT_EQ(back.streams[i].groupChannelID, status.streams[i].groupChannelID) << i;
        EXPECT_EQ(back.streams[i].videoIndex, status.streams[i].videoIndex) << i;
        EXPECT_EQ(back.streams[i].isCurSelected, status.streams[i].isCurSelected) << i;
        EXPECT_EQ(back.streams[i].isSoundOn, status.streams[i].isSoundOn) << i;
    }
}

// A user's drop ends the restore: what was still waiting is not saved again, only what the
// wall shows (at most the dropped channel, which an offline device's channel is not let in).
TEST_F(WallRestoreChild, CloseAfterADropWhileTheDeviceIsAway)
{
    const MainViewStatus status = saved();
    ASSERT_EQ(status.streams.size(), 6);
    ASSERT_NO_FATAL_FAILURE(startUp());
    const QList<bvChannelData *> chs = deviceChannels();
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    BvVideoScreen &w = wall();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w.frames().size() >= 6; }, 5000));
    bvChannelData *dropped = chs.last();
    const QPoint at = w.selectedFrame() ? w.selectedFrame()->geometry().center() : w.rect().center();
    ASSERT_TRUE(bvtest::dropTreeNode(&w, bvTreeKind::Channel, dropped->m_id, at));
    ASSERT_FALSE(w.isRestoring());

    const QString keep = file;
    file = QFileInfo(keep).dir().filePath(QStringLiteral("afterDrop.ini"));
    saveStatus(p);
    const MainViewStatus back = saved();
    file = keep;
    for (const StreamStatus &s : back.streams)
        EXPECT_EQ(s.groupChannelID, qint64(dropped->m_id)) << "window " << s.videoIndex;
}

TEST_F(WallRestoreChild, Restore)
{
    const MainViewStatus status = saved();
    ASSERT_EQ(status.streams.size(), 6);
    ASSERT_NO_FATAL_FAILURE(startUp());  // the device is not there yet: its logins retry
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    BvVideoScreen &w = wall();
    EXPECT_EQ(p.curLayoutIndex(), kSavedLayout);
    ASSERT_TRUE(w.isRestoring());
    bvtest::waitUntil([] { return false; }, 1500);  // two retries
    EXPECT_TRUE(w.isRestoring()) << "offline channels keep the restore going";
    EXPECT_GE(w.frames().size(), 6) << "the saved windows are made while their channels wait";
    for (PreviewVideoFrame *f : w.frames())
        EXPECT_EQ(f->channel(), nullptr);
    EXPECT_FALSE(w.isFullScreenWall());

    startSim();
    bool fullScreenEarly = false;
    ASSERT_TRUE(restoreEnds(30000, &fullScreenEarly)) << "the channels come online and are placed";
    EXPECT_FALSE(fullScreenEarly) << "full screen comes last";
    EXPECT_TRUE(w.isFullScreenWall());
    for (const StreamStatus &s : status.streams) {
        PreviewVideoFrame *f = w.frames().at(s.videoIndex);
        ASSERT_NE(f->channel(), nullptr) << s.videoIndex;
        EXPECT_EQ(qint64(f->channel()->m_id), s.groupChannelID) << s.videoIndex;
        EXPECT_TRUE(f->video()->isPlaying()) << s.videoIndex;
        EXPECT_EQ(f->video()->isSoundOn() ? 1 : 0, s.isSoundOn) << s.videoIndex;
        if (s.isCurSelected) {
            EXPECT_EQ(w.selectedFrame(), f);
        }
    }
    EXPECT_TRUE(w.isMaximised());
    EXPECT_EQ(w.beginIndex(), status.screenBeginIndex);
    EXPECT_TRUE(sim->waitFor("open-stream", 6, 15000));
    w.dofullOrRestoreScreen();
}

// The client's own start hands the page its saved status before the tree has loaded the
// channels from the database: the entries are taken into the layout once the tree knows them,
// and the wall comes back whole.
TEST_F(WallRestoreChild, RestoreBeforeTheTreeLoads)
{
    const MainViewStatus status = saved();
    ASSERT_EQ(status.streams.size(), 6);
    startSim();
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    ASSERT_TRUE(deviceChannels().isEmpty()) << "the tree has not loaded yet";
    ASSERT_NO_FATAL_FAILURE(startUp());
    BvVideoScreen &w = wall();
    bool fullScreenEarly = false;
    ASSERT_TRUE(restoreEnds(30000, &fullScreenEarly)) << "the channels come online and are placed";
    for (const StreamStatus &s : status.streams) {
        ASSERT_LT(s.videoIndex, w.frames().size());
        PreviewVideoFrame *f = w.frames().at(s.videoIndex);
        ASSERT_NE(f->channel(), nullptr) << s.videoIndex;
        EXPECT_EQ(qint64(f->channel()->m_id), s.groupChannelID) << s.videoIndex;
        EXPECT_TRUE(bvtest::waitUntil([&] { return f->video()->isPlaying(); }, 10000)) << s.videoIndex;
    }
    if (w.isFullScreenWall())
        w.dofullOrRestoreScreen();
}

// The client opened on another page (the live view was not the current page when it closed):
// the main window restores the wall behind that page, before the tree has loaded, and the wall
// is never shown. Nothing opens meanwhile, and its close saves the layout as it was.
TEST_F(WallRestoreChild, CloseWhileAnotherPageShows)
{
    const MainViewStatus status = saved();
    ASSERT_EQ(status.streams.size(), 6);
    startSim();
    page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
    page->resize(1200, 800);
    MainViewStatus copy = status;
    page->restoreLastStatus(copy);
    ASSERT_NO_FATAL_FAILURE(startUp());
    const QList<bvChannelData *> chs = deviceChannels();
    ASSERT_TRUE(bvtest::waitUntil([&] { return channelsOnline(chs); }, 20000)) << "the device logs in";
    bvtest::waitUntil([] { return false; }, 2000);  // a few ticks
    EXPECT_EQ(sim->count("open-stream"), 0) << "a wall not shown opens nothing";

    const MainViewStatus back = saveAside(*page, "behindAnotherPage.ini");
    EXPECT_EQ(back.screenIndex, status.screenIndex);
    EXPECT_EQ(back.screenBeginIndex, status.screenBeginIndex);
    EXPECT_EQ(back.isScreenEnlarge, status.isScreenEnlarge);
    EXPECT_EQ(back.isFullScreen, status.isFullScreen);
    ASSERT_EQ(back.streams.size(), status.streams.size()) << "the layout was lost";
    for (int i = 0; i < status.streams.size(); ++i) {
        EXPECT_EQ(back.streams[i].groupChannelID, status.streams[i].groupChannelID) << i;
        EXPECT_EQ(back.streams[i].videoIndex, status.streams[i].videoIndex) << i;
        EXPECT_EQ(back.streams[i].isCurSelected, status.streams[i].isCurSelected) << i;
        EXPECT_EQ(back.streams[i].isSoundOn, status.streams[i].isSoundOn) << i;
    }
}

TEST_F(WallRestoreChild, SettingOff)
{
    const MainViewStatus status = saved();
    BvVideoScreen::restoreEnabled() = [] { return false; };
    startSim();
    ASSERT_NO_FATAL_FAILURE(startUp());
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    BvVideoScreen &w = wall();
    EXPECT_FALSE(w.isRestoring());
    bvtest::waitUntil([] { return false; }, 2000);
    for (PreviewVideoFrame *f : w.frames())
        EXPECT_EQ(f->channel(), nullptr);
    EXPECT_FALSE(w.isMaximised());
    EXPECT_FALSE(w.isFullScreenWall());
    EXPECT_EQ(sim->count("open-stream"), 0);
}

TEST_F(WallRestoreChild, DropEndsTheRestore)
{
    const MainViewStatus status = saved();
    ASSERT_NO_FATAL_FAILURE(startUp());
    const QList<bvChannelData *> chs = deviceChannels();
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    BvVideoScreen &w = wall();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w.frames().size() >= 6; }, 3000));
    ASSERT_TRUE(w.isRestoring());

    // The user drops the device's last channel, which the status does not hold.
    bvChannelData *dropped = chs.last();
    const QPoint at = w.selectedFrame() ? w.selectedFrame()->geometry().center() : w.rect().center();
    ASSERT_TRUE(bvtest::dropTreeNode(&w, bvTreeKind::Channel, dropped->m_id, at));
    EXPECT_FALSE(w.isRestoring()) << "the drop ends the restore";

    startSim();
    ASSERT_TRUE(bvtest::waitUntil([&] { return channelsOnline(chs); }, 20000));
    bvtest::waitUntil([] { return false; }, 2000);  // three would-be retries
    for (const StreamStatus &s : status.streams) {
        const PreviewVideoFrame *f = w.frames().value(s.videoIndex);
        EXPECT_TRUE(!f || !f->channel() || f->channel() == dropped) << "entry " << s.videoIndex << " stays closed";
    }
    EXPECT_FALSE(w.isFullScreenWall());
}

// The device comes back refusing the login (its user was disabled): the refusal logs it out at
// once and empties its windows, which say why. They are still the wall the user built, and the
// close saves them as it saves windows waiting for their device; the window the user closed
// before and the one whose channel was deleted since are not saved, and after a stop of all
// windows nothing is.
TEST_F(WallRestoreChild, CloseDuringARefusedLogin)
{
    ASSERT_NO_FATAL_FAILURE(openSixOfTheSavedLayout());
    const QList<bvChannelData *> chs = deviceChannels();
    BvPreview &p = *page;
    BvVideoScreen &w = wall();
    ASSERT_TRUE(sim->waitFor("open-stream", 6, 15000));
    // The user closes window 1 (the menu's Stop) before the device goes.
    w.setSelectedVideo(w.frames().at(1));
    w.stopCurPreview();
    ASSERT_EQ(w.frames().at(1)->channel(), nullptr);
    PreviewVideoFrame *chosen = w.frames().at(3);  // on the page shown
    w.setSelectedVideo(chosen);
    chosen->openOrCloseSound(true);

    sim->stop();
    DeviceIteminfo *dev = chs.first()->getDevice();
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nConnectFlag != 0; }, 30000));
    // The sound the window has when the refusal empties it (a pause for the lost device ends it).
    const int soundOn = chosen->video()->isSoundOn() ? 1 : 0;
    sim = std::make_unique<bvtest::DevSim>();
    ASSERT_TRUE(sim->start({"--channels", QString::number(kRestoreChannels), "--port", QString::number(port),
                            "--refuse-login", "14"}));
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nLoginStatus == 9; }, 60000)) << "the user is disabled";
    for (int i : {0, 2, 3, 4, 5}) {
        PreviewVideoFrame *f = w.frames().at(i);
        EXPECT_EQ(f->channel(), nullptr) << "window " << i;
        EXPECT_TRUE(bvtest::waitUntil([&] { return f->video()->noticeText() == 304; }, 3000))
            << "window " << i << " says " << f->video()->noticeText();
    }

    // Window 2's channel is deleted.
    model->delChannel(chs.at(2)->m_id);

    saveStatus(p);
    const MainViewStatus back = saved();
    EXPECT_EQ(back.screenIndex, kSavedLayout);
    ASSERT_EQ(back.streams.size(), 4) << "windows 0, 3, 4 and 5";
    const QList<int> windows{0, 3, 4, 5};
    for (int k = 0; k < windows.size(); ++k) {
        const StreamStatus &s = back.streams[k];
        EXPECT_EQ(s.videoIndex, windows[k]) << k;
        EXPECT_EQ(s.groupChannelID, qint64(chs.at(windows[k])->m_id)) << k;
        EXPECT_EQ(s.isCurSelected, windows[k] == 3 ? 1 : 0) << k;
        EXPECT_EQ(s.isSoundOn, windows[k] == 3 ? soundOn : 0) << k;
    }

    // A stop of all windows is the user's too: nothing of the refused wall is left to save.
    w.stopAllPreview();
    const QString keep = file;
    file = QFileInfo(keep).dir().filePath(QStringLiteral("afterStopAll.ini"));
    saveStatus(p);
    EXPECT_TRUE(saved().streams.isEmpty());
    file = keep;
}

// The next start, with the device letting the user in again: the windows saved during the
// refusal come back in their places and play; the closed ones stay empty.
TEST_F(WallRestoreChild, RestoreAfterARefusedLogin)
{
    const MainViewStatus status = saved();
    ASSERT_EQ(status.streams.size(), 4);
    startSim();
    ASSERT_NO_FATAL_FAILURE(startUp());
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    bool fullScreenEarly = false;
    ASSERT_TRUE(restoreEnds(30000, &fullScreenEarly)) << "the channels come online and are placed";
    BvVideoScreen &w = wall();
    EXPECT_EQ(p.curLayoutIndex(), kSavedLayout);
    ASSERT_GE(w.frames().size(), 6);
    for (const StreamStatus &s : status.streams) {
        PreviewVideoFrame *f = w.frames().at(s.videoIndex);
        ASSERT_NE(f->channel(), nullptr) << s.videoIndex;
        EXPECT_EQ(qint64(f->channel()->m_id), s.groupChannelID) << s.videoIndex;
        EXPECT_TRUE(f->video()->isPlaying()) << s.videoIndex;
        if (s.isCurSelected) {
            EXPECT_EQ(w.selectedFrame(), f);
        }
    }
    EXPECT_EQ(w.frames().at(1)->channel(), nullptr);
    EXPECT_EQ(w.frames().at(2)->channel(), nullptr);
    EXPECT_TRUE(sim->waitFor("open-stream", 4, 15000));
}

// The device answers every stream with a refusal (BV_WALL_RESTORE_REFUSAL: the result code,
// BV_WALL_RESTORE_TEXT: the text its windows keep): the refused windows are emptied and say
// why, and are still the wall the user built: the close saves them all. So it does when a
// refused login follows (the user disabled), and after the user's Stop All nothing is left,
// neither to save nor said in the windows.
TEST_F(WallRestoreChild, CloseDuringAStreamRefusal)
{
    const QString refusal = restoreEnv("BV_WALL_RESTORE_REFUSAL");
    const int text = restoreEnv("BV_WALL_RESTORE_TEXT").toInt();
    sim = std::make_unique<bvtest::DevSim>();
    ASSERT_TRUE(sim->start({"--channels", QString::number(kRestoreChannels), "--port", QString::number(port),
                            "--refuse-stream", refusal}));
    ASSERT_NO_FATAL_FAILURE(startUp());
    const QList<bvChannelData *> chs = deviceChannels();
    ASSERT_TRUE(bvtest::waitUntil([&] { return channelsOnline(chs); }, 20000)) << "the device logs in";
    BvPreview &p = makePage();
    BvVideoScreen &w = wall();
    w.openChannels(chs.mid(0, 6), -1, true);
    p.switchScreenLayout(kSavedLayout);
    ASSERT_EQ(w.frames().size(), 6);
    w.setSelectedVideo(w.frames().at(3));
    for (int i = 0; i < 6; ++i) {
        PreviewVideoFrame *f = w.frames().at(i);
        EXPECT_TRUE(bvtest::waitUntil([&] { return !f->channel() && f->video()->noticeText() == text; }, 15000))
            << "window " << i << " says " << f->video()->noticeText();
    }
    const auto expectWhole = [&](const MainViewStatus &back, const char *when) {
        EXPECT_EQ(back.screenIndex, kSavedLayout) << when;
        ASSERT_EQ(back.streams.size(), 6) << when;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(back.streams[i].videoIndex, i) << when;
            EXPECT_EQ(back.streams[i].groupChannelID, qint64(chs.at(i)->m_id)) << when;
            EXPECT_EQ(back.streams[i].isCurSelected, i == 3 ? 1 : 0) << when;
        }
    };
    expectWhole(saveAside(p, "afterStreamRefusal.ini"), "after the stream refusal");

    sim->stop();
    DeviceIteminfo *dev = chs.first()->getDevice();
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nConnectFlag != 0; }, 30000));
    sim = std::make_unique<bvtest::DevSim>();
    ASSERT_TRUE(sim->start({"--channels", QString::number(kRestoreChannels), "--port", QString::number(port),
                            "--refuse-login", "14"}));
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nLoginStatus == 9; }, 60000)) << "the user is disabled";
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(bvtest::waitUntil([&] { return w.frames().at(i)->video()->noticeText() == 304; }, 3000))
            << "window " << i;
    saveStatus(p);
    expectWhole(saved(), "after the refused login that followed");

    ASSERT_NO_FATAL_FAILURE(clickStopAll());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.frames().at(i)->video()->noticeText(), 0) << "window " << i;
    EXPECT_TRUE(saveAside(p, "afterStopAll.ini").streams.isEmpty());
}

// The next start, with the device serving its streams again: the whole wall comes back.
TEST_F(WallRestoreChild, RestoreAfterAStreamRefusal)
{
    const MainViewStatus status = saved();
    ASSERT_EQ(status.streams.size(), 6);
    startSim();
    ASSERT_NO_FATAL_FAILURE(startUp());
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    bool fullScreenEarly = false;
    ASSERT_TRUE(restoreEnds(30000, &fullScreenEarly)) << "the channels come online and are placed";
    BvVideoScreen &w = wall();
    EXPECT_EQ(p.curLayoutIndex(), kSavedLayout);
    for (const StreamStatus &s : status.streams) {
        PreviewVideoFrame *f = w.frames().at(s.videoIndex);
        ASSERT_NE(f->channel(), nullptr) << s.videoIndex;
        EXPECT_EQ(qint64(f->channel()->m_id), s.groupChannelID) << s.videoIndex;
        EXPECT_TRUE(bvtest::waitUntil([&] { return f->video()->isPlaying() && f->video()->isFrameArrived(); }, 15000))
            << s.videoIndex;
    }
    EXPECT_TRUE(sim->waitFor("open-stream", 6, 15000));
}

// A start whose device is away (BV_WALL_RESTORE_DEVICE "away") or refuses the login
// ("refusing": the user disabled): the restore has placed nothing, its windows say why they
// wait. The user's Stop All empties the wall all the same: the restore ends, the windows say
// nothing any more, and the close saves nothing.
TEST_F(WallRestoreChild, CloseAllDuringTheRestore)
{
    const bool refusing = restoreEnv("BV_WALL_RESTORE_DEVICE") == QLatin1String("refusing");
    const MainViewStatus status = saved();
    ASSERT_EQ(status.streams.size(), 6);
    if (refusing) {
        sim = std::make_unique<bvtest::DevSim>();
        ASSERT_TRUE(sim->start({"--channels", QString::number(kRestoreChannels), "--port", QString::number(port),
                                "--refuse-login", "14"}));
    }
    ASSERT_NO_FATAL_FAILURE(startUp());
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    BvVideoScreen &w = wall();
    const int waiting = refusing ? 304 : PreviewVideo::kNoticeDeviceOffline;
    ASSERT_TRUE(bvtest::waitUntil([&] { return w.frames().size() >= 6; }, 5000)) << "a tick made the windows";
    for (const StreamStatus &s : status.streams)
        ASSERT_TRUE(bvtest::waitUntil([&] { return w.frames()[s.videoIndex]->video()->noticeText() == waiting; }, 30000))
            << "window " << s.videoIndex << " says " << w.frames()[s.videoIndex]->video()->noticeText();
    ASSERT_TRUE(w.isRestoring());

    ASSERT_NO_FATAL_FAILURE(clickStopAll());
    EXPECT_FALSE(w.isRestoring()) << "Stop All ends the restore";
    bvtest::waitUntil([] { return false; }, 2000);  // three would-be ticks
    for (int i = 0; i < w.frames().size(); ++i) {
        EXPECT_EQ(w.frames()[i]->channel(), nullptr) << "window " << i;
        EXPECT_EQ(w.frames()[i]->video()->noticeText(), 0) << "window " << i;
    }
    saveStatus(p);
    EXPECT_TRUE(saved().streams.isEmpty()) << "the wall the user emptied";
}

// The start after: the device is back and serves, and nothing opens.
TEST_F(WallRestoreChild, RestoreAfterCloseAll)
{
    const MainViewStatus status = saved();
    ASSERT_TRUE(status.streams.isEmpty());
    startSim();
    ASSERT_NO_FATAL_FAILURE(startUp());
    const QList<bvChannelData *> chs = deviceChannels();
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    ASSERT_TRUE(bvtest::waitUntil([&] { return channelsOnline(chs); }, 20000));
    bvtest::waitUntil([] { return false; }, 2000);
    for (PreviewVideoFrame *f : wall().frames())
        EXPECT_EQ(f->channel(), nullptr);
    EXPECT_EQ(sim->count("open-stream"), 0);
}

// A start while the device has locked the client's address out: the restored windows say the
// lock with its seconds as the device counts them down; at the end they say that the lock ended
// the automatic login, so no retry follows, and how the user logs the device in.
TEST_F(WallRestoreChild, RestoreDuringALockOut)
{
    useLanguage();
    const MainViewStatus status = saved();
    ASSERT_EQ(status.streams.size(), 6);
    sim = std::make_unique<bvtest::DevSim>();
    ASSERT_TRUE(sim->start({"--channels", QString::number(kRestoreChannels), "--port", QString::number(port),
                            "--refuse-login", "18", "--lock-login", "3,5"}));
    ASSERT_NO_FATAL_FAILURE(startUp());
    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    BvVideoScreen &w = wall();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w.frames().size() >= 6; }, 5000)) << "a tick made the windows";
    const auto lockText = [](int seconds) { return LoadStringFromID(1302).arg(QStringLiteral("5")).arg(seconds); };
    QList<QStringList> shown;
    for (int i = 0; i < 6; ++i)
        shown << QStringList();
    const auto settled = [&] {
        bool all = true;
        for (int i = 0; i < 6; ++i) {
            const QString now = w.frames()[i]->video()->screen()->notice();
            if (shown[i].isEmpty() || shown[i].last() != now)
                shown[i] << now;
            all = all && w.frames()[i]->video()->noticeText() == DeviceIteminfo::kLockOverText &&
                  shown[i].contains(lockText(1));
        }
        return all;
    };
    EXPECT_TRUE(bvtest::waitUntil(settled, 30000));
    for (int i = 0; i < 6; ++i) {
        const std::string seen = shown[i].join(QLatin1String(" | ")).toStdString();
        EXPECT_TRUE(shown[i].contains(lockText(2)) && shown[i].contains(lockText(1))) << i << ": " << seen;
        EXPECT_FALSE(shown[i].contains(lockText(0))) << i << ": " << seen;
        EXPECT_EQ(w.frames()[i]->video()->screen()->notice().toStdString(),
                  LoadStringFromID(DeviceIteminfo::kLockOverText).arg(QStringLiteral("5")).toStdString());
    }
    const int logins = sim->count("login");
    bvtest::waitUntil([] { return false; }, 2500);
    EXPECT_EQ(sim->count("login"), logins) << "no retry";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.frames()[i]->video()->noticeText(), DeviceIteminfo::kLockOverText) << i;
    UnInitXmlLanguage();
}

// A custom 3 x 3 layout whose first window covers four cells, merged on the editor's grid and
// written as the editor's close writes it; the menu's first custom button puts it on the wall
// and six channels fill its windows.
TEST_F(WallRestoreChild, CustomLayoutSave)
{
    startSim();
    ASSERT_NO_FATAL_FAILURE(startUp());
    bvcustomcutwidget::setFilePath(screenFile());
    const QList<bvChannelData *> chs = deviceChannels();
    ASSERT_TRUE(bvtest::waitUntil([&] { return channelsOnline(chs); }, 20000)) << "the device logs in";

    auto *grid = new bvCustomScreen;
    bvcustomcutwidget::m_CustomWidgets << grid;  // the list owns it
    grid->resize(670, 450);
    grid->initLayout();
    grid->setLayout(0);
    grid->m_name = QStringLiteral("ab");
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, grid->m_cells[0].rect.center());
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, grid->m_cells[4].rect.center());
    grid->mergeLayout();
    ASSERT_EQ(grid->windowCount(), 6);
    ASSERT_TRUE(bvcustomcutwidget::ExportInfo());

    BvPreview &p = makePage();
    BvVideoScreenLayoutMenu menu;
    QObject::connect(&menu, &BvVideoScreenLayoutMenu::currentIndexChanged, &p, &BvPreview::switchScreenLayout);
    menu.CustombtnResponse(0);
    ASSERT_EQ(p.curLayoutIndex(), BvVideoScreenLayoutManager::kFirstCustomSlot);
    BvVideoScreen &w = wall();
    w.openChannels(chs.mid(0, 6), -1, false);
    ASSERT_TRUE(sim->waitFor("open-stream", 6, 15000));
    saveStatus(p);
    const MainViewStatus back = saved();
    EXPECT_EQ(back.screenIndex, BvVideoScreenLayoutManager::kFirstCustomSlot);
    ASSERT_EQ(back.streams.size(), 6);
}

// The next start reads "screen.xml" as the main window does, then the status: the wall comes
// back on the custom layout with the merged window and every channel in its window.
TEST_F(WallRestoreChild, CustomLayoutRestore)
{
    const MainViewStatus status = saved();
    ASSERT_EQ(status.streams.size(), 6);
    startSim();
    ASSERT_NO_FATAL_FAILURE(startUp());
    bvcustomcutwidget::setFilePath(screenFile());
    ASSERT_TRUE(bvcustomcutwidget::m_CustomWidgets.isEmpty()) << "a fresh process";
    bvcustomcutwidget::ImportInfo();
    ASSERT_EQ(bvcustomcutwidget::m_CustomWidgets.size(), 1);
    const bvCustomScreen *stored = bvcustomcutwidget::m_CustomWidgets[0];
    EXPECT_EQ(stored->m_name, QStringLiteral("ab"));
    ASSERT_EQ(stored->m_windows.size(), 1);
    EXPECT_EQ(stored->m_windows[0].cells, (QVector<int>{0, 1, 3, 4}));

    BvPreview &p = makePage();
    MainViewStatus copy = status;
    p.restoreLastStatus(copy);
    bool fullScreenEarly = false;
    ASSERT_TRUE(restoreEnds(30000, &fullScreenEarly));
    BvVideoScreen &w = wall();
    EXPECT_EQ(p.curLayoutIndex(), BvVideoScreenLayoutManager::kFirstCustomSlot);
    const BvVideoScreenLayout *slot = BvVideoScreenLayoutManager::instance()->getLayout(p.curLayoutIndex());
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->m_bCustom);
    EXPECT_EQ(slot->count(), 6);
    ASSERT_GE(w.frames().size(), 6);
    for (const StreamStatus &s : status.streams) {
        PreviewVideoFrame *f = w.frames().at(s.videoIndex);
        ASSERT_NE(f->channel(), nullptr) << s.videoIndex;
        EXPECT_EQ(qint64(f->channel()->m_id), s.groupChannelID) << s.videoIndex;
        EXPECT_TRUE(f->video()->isPlaying()) << s.videoIndex;
    }
    w.layout()->activate();
    const QSize merged = w.frames().at(0)->size(), single = w.frames().at(1)->size();
    EXPECT_GT(merged.width(), single.width() * 3 / 2) << "the first window spans two columns";
    EXPECT_GT(merged.height(), single.height() * 3 / 2) << "and two rows";
    EXPECT_TRUE(sim->waitFor("open-stream", 6, 15000));
}

// ---- the parent: one process per phase --------------------------------------------------------

class WallRestoreAcrossRestart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!restoreEnv("BV_WALL_RESTORE_FILE").isEmpty())
            GTEST_SKIP() << "inside a phase";
        ASSERT_TRUE(dir.isValid());
        // The device is away between the phases and at the start of the restore: its port must
        // not be one a simulator of a test beside can be given meanwhile.
        port = bvtest::reservedLoopbackPort();
        ASSERT_NE(port, 0);
    }
    // Runs one phase in a process of its own; its output is shown when it fails.
    bool phase(const char *name, const QList<QPair<QString, QString>> &extra = {})
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto &e : extra)
            env.insert(e.first, e.second);
        env.insert(QStringLiteral("BV_WALL_RESTORE_FILE"), dir.path() + QStringLiteral("/statusConfig.ini"));
        env.insert(QStringLiteral("BV_WALL_RESTORE_PORT"), QString::number(port));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WallRestoreChild.") + QLatin1String(name)});
        const bool ended = child.waitForFinished(120000);
        const QByteArray out = child.readAll();
        const bool passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                            out.contains("[  PASSED  ] 1 test");
        if (!passed) {
            ADD_FAILURE() << "phase " << name << " failed";
            for (const auto &e : extra)
                ADD_FAILURE() << "  with " << e.first.toStdString() << "=" << e.second.toStdString();
            std::fprintf(stderr, "%s\n", out.right(20000).constData());
            if (child.state() != QProcess::NotRunning) {
                child.kill();
                child.waitForFinished(5000);
            }
        }
        return passed;
    }

    QTemporaryDir dir;
    quint16 port = 0;
};

TEST_F(WallRestoreAcrossRestart, TheWallComesBackInTheNextProcess)
{
    ASSERT_TRUE(phase("Save"));
    EXPECT_TRUE(phase("CloseWhileTheDeviceIsAway"));
    EXPECT_TRUE(phase("CloseAfterADropWhileTheDeviceIsAway"));
    EXPECT_TRUE(phase("CloseWhileAnotherPageShows"));
    EXPECT_TRUE(phase("Restore"));
    EXPECT_TRUE(phase("RestoreBeforeTheTreeLoads"));
    EXPECT_TRUE(phase("SettingOff"));
    EXPECT_TRUE(phase("DropEndsTheRestore"));
}

TEST_F(WallRestoreAcrossRestart, AWallClosedDuringARefusedLoginComesBackWhole)
{
    ASSERT_TRUE(phase("CloseDuringARefusedLogin"));
    EXPECT_TRUE(phase("RestoreAfterARefusedLogin"));
}

TEST_F(WallRestoreAcrossRestart, AWallClosedDuringAStreamRefusalComesBackWhole)
{
    const struct
    {
        const char *refusal;  // the device's answer to every stream
        const char *text;     // what the emptied windows say
    } cases[] = {{"65", "135"}, {"68", "220"}, {"50", "184"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal);
        const QList<QPair<QString, QString>> env{{"BV_WALL_RESTORE_REFUSAL", c.refusal}, {"BV_WALL_RESTORE_TEXT", c.text}};
        if (phase("CloseDuringAStreamRefusal", env)) {
            EXPECT_TRUE(phase("RestoreAfterAStreamRefusal"));
        }
    }
}

TEST_F(WallRestoreAcrossRestart, CloseAllDuringARestoreSavesNothing)
{
    ASSERT_TRUE(phase("Save"));
    const QString status = dir.path() + QStringLiteral("/statusConfig.ini");
    const QString kept = dir.path() + QStringLiteral("/saved.ini");
    ASSERT_TRUE(QFile::copy(status, kept));
    for (const char *device : {"away", "refusing"}) {
        SCOPED_TRACE(device);
        QFile::remove(status);
        ASSERT_TRUE(QFile::copy(kept, status));
        if (phase("CloseAllDuringTheRestore", {{"BV_WALL_RESTORE_DEVICE", device}})) {
            EXPECT_TRUE(phase("RestoreAfterCloseAll"));
        }
    }
}

TEST_F(WallRestoreAcrossRestart, ALockOutAtTheStartCountsDownInTheRestoredWindowsAndPromisesNoRetry)
{
    ASSERT_TRUE(phase("Save"));
    EXPECT_TRUE(phase("RestoreDuringALockOut"));
}

TEST_F(WallRestoreAcrossRestart, ACustomLayoutWithAMergedWindowComesBackInTheNextProcess)
{
    ASSERT_TRUE(phase("CustomLayoutSave"));
    EXPECT_TRUE(phase("CustomLayoutRestore"));
}

}  // namespace wall_restore_test
