// The one-record player against the simulator's recordings: what it finds and plays for a range,
// a replaced search and a device that does not answer in time; and the remote playback page's
// fish-eye hand-over, which plays the current window in the player and comes back at its time.
#include "LiveSimFixture.h"
#include "base/XmlLanguage.h"
#include "common/NodeTestServices.h"

#include "common/TestSupport.h"

#include "videowindow/PlaybackEnv.h"
#include "playback/Widget_Playback.h"
#include "videowindow/Widget_Playback_Video.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "settings/EditionFlags.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/Widget_Video.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/volume/BvVolumeWidget.h"
#include "sdkwrapper/devBase.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Of the two days recording() asks for, this is the later one, so midnight cases find records on
// both sides of 00:00.
const QDate kPlayerDay(2024, 5, 3);

QDateTime at(const QDate &d, int h, int m, int s) { return QDateTime(d, QTime(h, m, s)); }

// Gives a segment's time in the same text form as the expected strings of the cases, so a mismatch
// prints as a readable time.
QString playerText(const DateTime &t) { return PlaybackRecords::fromDateTime(t).toString("yyyy-MM-dd hh:mm:ss"); }

}  // namespace

// Each test starts a simulator with recording(), then drives either a bare player from newPlayer()
// or the whole page from openPage(). The helpers assert inside themselves, which ends only the
// helper, so a test has to check HasFatalFailure() after calling them.
class OneRecordPlayerSimTest : public LiveSimFixture
{
protected:
    void SetUp() override
    {
        // The zone is set before the base fixture starts and released last in TearDown(), so the
        // whole run sees one local time. Kolkata is five and a half hours ahead of UTC without
        // daylight saving, so a mix-up of UTC and local time would shift the compared times.
        zone = std::make_unique<bvtest::ScopedZone>("Asia/Kolkata");
        LiveSimFixture::SetUp();
        // These are references to shared state, and the functions put there capture this fixture;
        // TearDown() has to replace them before the fixture is gone.
        PlaybackEnv::Seams &s = PlaybackEnv::seams();
        s.toast = [this](int id) { toasts << id; };
        s.playbackRight = [](bvChannelData *) { return true; };
        Widget_Playback::WaitSeam &w = Widget_Playback::waitSeam();
        w.run = [](Widget_Playback *p) { bvtest::waitUntil([p] { return !p->isSearching(); }, 20000); };
        // The list is read at each call, so a test may fill it after SetUp(); it takes the place
        // of ticks in the page's tree.
        w.channels = [this] { return checked; };
        // Tests with the fish-eye edition replace this function, so the former one is kept for
        // TearDown() to put back.
        savedFlag = bvtest::nodeServices().editionFlagFn;
    }
    void TearDown() override
    {
        // The base fixture shuts down while the seams and the zone are still in place; they are
        // reset only afterwards.
        LiveSimFixture::TearDown();
        PlaybackEnv::seams() = PlaybackEnv::Seams();
        Widget_Playback::waitSeam() = Widget_Playback::WaitSeam();
        bvtest::nodeServices().editionFlagFn = savedFlag;
        zone.reset();
    }
    // Destroys the widgets before the base class ends its part, and empties the lists so that a
    // second recording() in the same test starts with no old toasts. A pointer got from
    // newPlayer() is dead after this call.
    void endCase() override
    {
        player.reset();
        page.reset();
        checked.clear();
        toasts.clear();
        LiveSimFixture::endCase();
    }
    void recording(QStringList extra = {})
    {
        // A span is a start time plus seconds, laid on each of the dates: 08:00:00+600 runs to
        // 08:10:00 and 12:30:00+600 to 12:40:00. 23:59:00+120 crosses midnight, so the record of 2
        // May also covers the first minute of 3 May.
        QStringList args{"--channels", "1", "--record-dates", "2024-05-02,2024-05-03", "--record-spans",
                         "08:00:00+600,12:30:00+600,23:59:00+120"};
        args << extra;
        ASSERT_TRUE(newSim().start(args));
        loginDevice(1);
    }
    // The fixture keeps ownership and a further call destroys the earlier player, so the returned
    // pointer is good only until then or until endCase().
    Widget_Playback_Fisheye *newPlayer()
    {
        player = std::make_unique<Widget_Playback_Fisheye>(nullptr, 0);
        player->resize(861, 606);
        player->show();
        return player.get();
    }

    std::unique_ptr<bvtest::ScopedZone> zone;
    std::unique_ptr<Widget_Playback_Fisheye> player;
    // The page on the recorded day, its month marked.
    void openPage()
    {
        page = std::make_unique<Widget_Playback>();
        page->resize(1280, 800);
        page->show();
        page->calendar()->setSelectDate(kPlayerDay);
        // The wait follows the date selection, so that a search of the page's own is over before
        // the test starts its next step.
        ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isSearching(); }, 15000));
        QCoreApplication::processEvents();
    }
    std::unique_ptr<Widget_Playback> page;
    QList<bvChannelData *> checked;
    QList<int> toasts;
    std::function<bool(int)> savedFlag;
};

// One player runs the cases in turn. A search first adjusts the end it asks for, then the segments
// it finds are cut to that range: the record 08:00:00 to 08:10:00, searched from 08:05:00 to
// 08:05:10, is asked for up to 08:05:30 and gives the segment 08:05:00 to 08:05:30.
TEST_F(OneRecordPlayerSimTest, PlaysWhatItFindsClippedToTheRange)
{
    recording();
    ASSERT_FALSE(HasFatalFailure());
    Widget_Playback_Fisheye *p = newPlayer();
    const QDate before = kPlayerDay.addDays(-1);
    struct Case
    {
        const char *what;
        QDateTime begin, end;
        const char *sentEnd;   // the end the search asked for
        const char *segBegin;  // the first segment (empty: nothing found)
        const char *segEnd;
    } cases[] = {
        {"a 10-s range is searched for 30 s", at(kPlayerDay, 8, 5, 0), at(kPlayerDay, 8, 5, 10), "2024-05-03 08:05:30",
         "2024-05-03 08:05:00", "2024-05-03 08:05:30"},
        {"a 30-s range as it is", at(kPlayerDay, 8, 5, 0), at(kPlayerDay, 8, 5, 30), "2024-05-03 08:05:30", "2024-05-03 08:05:00",
         "2024-05-03 08:05:30"},
        {"a record from the day before", at(kPlayerDay, 0, 0, 0), at(kPlayerDay, 0, 0, 40), "2024-05-03 00:00:40",
         "2024-05-03 00:00:00", "2024-05-03 00:00:40"},
        {"a record into the next day", at(before, 23, 59, 10), at(before, 23, 59, 50), "2024-05-02 23:59:50",
         "2024-05-02 23:59:10", "2024-05-02 23:59:50"},
        {"a range across midnight ends with its first day", at(before, 23, 59, 30), at(kPlayerDay, 0, 30, 0),
         "2024-05-02 23:59:59", "2024-05-02 23:59:30", "2024-05-02 23:59:59"},
        {"nothing recorded", at(kPlayerDay, 10, 0, 0), at(kPlayerDay, 10, 1, 0), "2024-05-03 10:01:00", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The player is shared by the cases, so it is reset and the toasts cleared; the checks
        // below must see this case's results alone.
        p->ResetAllRocord();
        toasts.clear();
        QSignalSpy found(p, &Widget_Playback_Fisheye::getRecSuccess);
        p->searchRecFile(ch(0), 0, c.begin, c.end);
        // The search is still running when searchRecFile() returns; its outcome comes later
        // through getRecSuccess, whose first argument says whether a record was found.
        ASSERT_TRUE(p->isSearching());
        EXPECT_EQ(p->searchEnd().toString("yyyy-MM-dd hh:mm:ss"), c.sentEnd);
        ASSERT_TRUE(bvtest::waitUntil([&] { return found.count() > 0; }, 15000));
        // Looks at the first character: an empty segBegin means that the case expects no record.
        const bool expected = *c.segBegin != 0;
        EXPECT_EQ(found[0][0].toBool(), expected);
        EXPECT_FALSE(p->isSearching());
        if (!expected) {
            EXPECT_EQ(toasts, QList<int>{154});
            EXPECT_FALSE(p->video()->isPlaying());
            continue;
        }
        EXPECT_TRUE(toasts.isEmpty());
        const QList<_recfile_info_t> *segs = p->timeCtrl()->getAllRecFiles(0);
        // Both the pointer and the list are checked here because first() must not be called on an
        // empty list.
        ASSERT_TRUE(segs && !segs->isEmpty());
        EXPECT_EQ(playerText(segs->first().detail.begin), c.segBegin);
        EXPECT_EQ(playerText(segs->first().detail.end), c.segEnd);
        EXPECT_TRUE(p->video()->isPlaying());
        EXPECT_EQ(p->playPicture(), "playback/Pause");
    }

    // Play control of what plays: pause, resume, a slower step, stop.
    p->searchRecFile(ch(0), 0, at(kPlayerDay, 8, 1, 0), at(kPlayerDay, 8, 4, 0));
    QSignalSpy found(p, &Widget_Playback_Fisheye::getRecSuccess);
    ASSERT_TRUE(bvtest::waitUntil([&] { return found.count() > 0; }, 15000));
    // Playing begins before a picture has arrived; waiting for one makes the pause below act on a
    // stream that is really delivering.
    ASSERT_TRUE(bvtest::waitUntil([&] { return p->video()->surface()->hasPicture(); }, 15000));
    p->playOrPause();
    EXPECT_TRUE(p->video()->isPaused());
    // The button's picture names what a click would do, not the present state: Play while paused,
    // Pause while playing.
    EXPECT_EQ(p->playPicture(), "playback/Play");
    p->playOrPause();
    EXPECT_FALSE(p->video()->isPaused());
    EXPECT_EQ(p->playPicture(), "playback/Pause");
    p->button("slowBtn")->click();
    EXPECT_EQ(p->speedPicture(), "playback/slower_2");
    // At a slowed speed the play button offers Play again, as it does in a pause.
    EXPECT_EQ(p->playPicture(), "playback/Play");
    // A speed the window takes by other means than the player's buttons reaches its picture too,
    // and the stop puts it back to normal speed.
    p->video()->setVideoSpeed(7);
    EXPECT_EQ(p->speedPicture(), "playback/faster_4");
    p->button("stopBtn")->click();
    EXPECT_FALSE(p->video()->isPlaying());
    EXPECT_EQ(p->speedPicture(), "playback/faster_nor");
    endCase();
}

TEST_F(OneRecordPlayerSimTest, AReplacedSearchIsDroppedAndASilentOneEndsInTime)
{
    recording();
    ASSERT_FALSE(HasFatalFailure());
    Widget_Playback_Fisheye *p = newPlayer();
    QSignalSpy found(p, &Widget_Playback_Fisheye::getRecSuccess);
    p->searchRecFile(ch(0), 0, at(kPlayerDay, 8, 0, 0), at(kPlayerDay, 8, 10, 0));
    // No events are processed between the two calls, so the second search replaces the first while
    // that one is still open.
    p->searchRecFile(ch(0), 0, at(kPlayerDay, 12, 31, 0), at(kPlayerDay, 12, 33, 0));
    ASSERT_TRUE(bvtest::waitUntil([&] { return found.count() > 0; }, 15000));
    // The first search's answers, if any still come, find no search of theirs.
    QCoreApplication::processEvents();
    // Exactly one signal: the replaced search reports neither success nor failure. The single
    // segment starting at 12:31:00, not 08:00:00, shows that the result belongs to the second
    // search.
    EXPECT_EQ(found.count(), 1);
    EXPECT_TRUE(found[0][0].toBool());
    const QList<_recfile_info_t> *segs = p->timeCtrl()->getAllRecFiles(0);
    ASSERT_EQ(segs->size(), 1);
    EXPECT_EQ(playerText(segs->first().detail.begin), "2024-05-03 12:31:00");
    endCase();

    // A device that takes 5 s to list its records: the search ends as "nothing found" first.
    recording({"--record-delay", "5"});
    ASSERT_FALSE(HasFatalFailure());
    // endCase() destroyed the first player, so a new one is needed, and a new spy with it.
    p = newPlayer();
    QSignalSpy late(p, &Widget_Playback_Fisheye::getRecSuccess);
    p->searchRecFile(ch(0), 0, at(kPlayerDay, 8, 0, 0), at(kPlayerDay, 8, 10, 0));
    ASSERT_TRUE(p->isSearching());
    // Set after the search has begun, so the shorter limit has to take hold of a search already
    // running.
    p->setSearchTimeout(50);
    ASSERT_TRUE(bvtest::waitUntil([&] { return late.count() > 0; }, 5000));
    EXPECT_FALSE(late[0][0].toBool());
    // A timed-out search ends for the user just as an empty one does: the same toast, once, and
    // nothing plays.
    EXPECT_EQ(toasts, QList<int>{154});
    EXPECT_FALSE(p->isSearching());
    EXPECT_FALSE(p->video()->isPlaying());
}

TEST_F(OneRecordPlayerSimTest, TheFisheyeHandOverPlaysTheWindowAndComesBackAtThePlayersTime)
{
    // Without the edition's flag the page has neither the button nor the player.
    {
        Widget_Playback plain;
        EXPECT_TRUE(plain.fisheyeButton()->isHidden());
        EXPECT_EQ(plain.fisheyePlayer(), nullptr);
    }
    // Replaced before openPage(), so that the page is built with the fish-eye flag on; other flags
    // read as off.
    bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == EditionFlag::kFishEye; };
    recording();
    ASSERT_FALSE(HasFatalFailure());
    checked << ch(0);
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    page->searchCalendarRecFilesByMonth();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isSearching(); }, 15000));
    page->searchButton()->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isSearching(); }, 15000));
    Widget_Playback_Video *w = page->window(0);
    w->setSelected(true);
    page->playVideo();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isPlaying() && w->surface()->hasPicture(); }, 15000));
    // 12:35:00 lies in the middle of the record from 12:30:00 to 12:40:00, well away from its
    // begin, so a player that started at the begin would be noticed.
    page->changePlayPos(QTime(12, 35, 0), 0);
    Widget_Playback_TimeCtrl *bar = page->timeBar();
    ASSERT_TRUE(bvtest::waitUntil([&] { return bar->getCurPlayTime(0) >= QTime(12, 35, 0); }, 15000));

    // The window plays with sound, at the popup's first level.
    BvVolumeWidget *vol = page->volumePopup();
    page->soundButton()->click();
    vol->openOrCloseSound();
    ASSERT_TRUE(w->isSoundOn());
    ASSERT_EQ(vol->volume(), 25);

    Widget_Playback_Fisheye *p = page->fisheyePlayer();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(page->fisheyeButton()->isHidden());
    // The wall's menu offers it too, between local record and full screen.
    QMenu menu;
    page->fillContextMenu(menu);
    QAction *entry = menu.findChild<QAction *>("fisheye");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    // The index counts from 0 and separators count as actions too, so an entry added above this
    // one changes the number.
    EXPECT_EQ(menu.actions().indexOf(entry), 4);
    // Read before the hand-over, while the window still plays; it is the lower bound for the
    // player's time below.
    const QTime handed = bar->getCurPlayTime(0);
    entry->trigger();
    QStackedWidget *stack = page->findChild<QStackedWidget *>("m_pVideosStackedWidget");
    EXPECT_EQ(stack->currentWidget(), p);
    EXPECT_FALSE(w->isPlaying());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(p->pageWindowIndex(), 0);
    // The player's own time bar has to take over the window's records, or it could not seek among
    // them.
    EXPECT_EQ(p->timeCtrl()->getAllRecFilesCount(0), bar->getAllRecFilesCount(0));
    ASSERT_TRUE(p->video()->isPlaying());
    // It plays from the window's pointer, not from the range's begin.
    ASSERT_TRUE(bvtest::waitUntil([&] { return p->video()->surface()->hasPicture(); }, 15000))
        << simPtr->lines().mid(simPtr->lines().size() - 25).join("\n").toStdString();
    // Both the bar and the time of the stream itself must have reached the handed time. With a
    // hand-over at 12:35:02 the bar may show 12:35:02 up to just before 12:35:32; a start at
    // 12:30:00 would fail at first.
    ASSERT_TRUE(bvtest::waitUntil([&] {
        const QTime t = p->timeCtrl()->getCurPlayTime(0);
        return t >= handed && t < handed.addSecs(30) && p->video()->getCurRemoteTime().time() >= handed;
    }, 15000)) << p->timeCtrl()->getCurPlayTime(0).toString().toStdString();

    // The player moves on and is turned up; the way back resumes the window at the player's
    // time, with sound at the player's volume.
    EXPECT_TRUE(p->getPreSound());
    p->volumePopup()->slider()->setValue(70);
    // Three minutes past the first position and two before the record's end, so the time brought
    // back cannot be mistaken for the one handed over.
    p->setCurPlayTime(QTime(12, 38, 0));
    ASSERT_TRUE(bvtest::waitUntil([&] { return p->timeCtrl()->getCurPlayTime(0) >= QTime(12, 38, 0); }, 15000));
    QSignalSpy back(p, &Widget_Playback_Fisheye::restoreRequest);
    p->button("fisheyeBtn")->click();
    EXPECT_EQ(back.count(), 1);
    // Read after the click, since the player goes on playing until then; the window is measured
    // against this value, not against 12:38:00.
    const QTime restored = p->m_restorePlayTime;
    EXPECT_GE(restored, QTime(12, 38, 0));
    EXPECT_FALSE(p->video()->isPlaying());
    EXPECT_NE(stack->currentWidget(), p);
    EXPECT_FALSE(bar->isHidden());
    // Not waited for: the window has to be playing again by the time the click returns. Only its
    // stream time needs the wait that follows.
    ASSERT_TRUE(w->isPlaying());
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->getCurRemoteTime().time() >= restored; }, 15000))
        << w->getCurRemoteTime().toString().toStdString() << simPtr->lines().mid(simPtr->lines().size() - 25).join("\n").toStdString();
    // Together with the wait above this puts the resumed time within 30 s after the player's, so a
    // jump too far ahead fails as well.
    EXPECT_LT(w->getCurRemoteTime().time(), restored.addSecs(30));
    EXPECT_EQ(page->playButtonState(), 2);
    EXPECT_TRUE(w->isSoundOn());
    EXPECT_TRUE(vol->isOn());
    EXPECT_EQ(vol->volume(), 70) << "the player's volume comes back";
    EXPECT_EQ(vol->slider()->value(), 70);
    EXPECT_EQ(vol->valueLabel()->text(), QStringLiteral("70"));
    EXPECT_EQ(dev->conn()->getVolume(w->playHandle()), 70) << "and reaches the window's stream";
    endCase();
}

// A fish-eye channel handed to the player: its window reports the turn to fish-eye frames once,
// and any stop of it (here the relay limit of a relayed P2P login) shows the player's play button.
TEST_F(OneRecordPlayerSimTest, TheHandedOverWindowReportsFisheyeFramesAndEveryStop)
{
    bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == EditionFlag::kFishEye; };
    // A relayed login (state 14) of a device whose P2P ID carries the relay's limit.
    recording({"--fisheye", "1", "--p2p-uid", "BVV0123456789ABCD"});
    ASSERT_FALSE(HasFatalFailure());
    // The ID is waited for after the login, and the login state is overwritten by hand only once
    // it is there.
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->P2PID == QLatin1String("BVV0123456789ABCD"); }, 10000));
    dev->m_nLoginStatus = 14;
    checked << ch(0);
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    page->searchButton()->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isSearching(); }, 15000));
    Widget_Playback_Video *w = page->window(0);
    w->setSelected(true);
    page->playVideo();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isPlaying() && w->surface()->hasPicture(); }, 15000));
    EXPECT_FALSE(w->isInPlayer());
    // The state set by hand must have outlived the search and the start of playing, as the relay
    // timer checks depend on it.
    EXPECT_EQ(dev->m_nLoginStatus, 14);
    EXPECT_TRUE(w->relayLimitTimer()->isActive());
    Widget_Playback_Fisheye *p = page->fisheyePlayer();
    ASSERT_NE(p, nullptr);
    // Connected before the hand-over, so that the first change to fish-eye frames is counted.
    QSignalSpy turned(p->video(), &Widget_Playback_Video::fisheyeModeFrameChanged);
    page->onBtnFisheyeClicked();
    ASSERT_TRUE(p->video()->isPlaying());
    EXPECT_TRUE(p->video()->isInPlayer());
    ASSERT_TRUE(bvtest::waitUntil([&] { return turned.count() > 0; }, 15000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return p->video()->surface()->hasPicture(); }, 15000));
    // Checked once a picture is shown: frames after the first do not report the change again.
    EXPECT_EQ(turned.count(), 1);

    EXPECT_EQ(p->button("playBtn")->toolTip(), LoadStringFromID(178));
    QTimer *limit = p->video()->relayLimitTimer();
    ASSERT_TRUE(limit->isActive());
    // The interval must be read before start(1) below, which replaces it with 1 ms to make the
    // limit run out at once.
    EXPECT_EQ(limit->interval(), Widget_Playback_Video::kRelayLimitMs);
    toasts.clear();
    limit->start(1);
    ASSERT_TRUE(bvtest::waitUntil([&] { return !p->video()->isPlaying(); }, 5000));
    EXPECT_EQ(toasts, QList<int>{996});
    // The stop came from the timer and not from the player's button, yet the button's tooltip has
    // changed from the one it had while playing.
    EXPECT_EQ(p->button("playBtn")->toolTip(), LoadStringFromID(193));
    // The limit holds for IDs that begin with "BVV", as written, of at most 19 characters.
    const struct { const char *id; bool limited; } ids[] = {
        {"BVV0123456789ABCDEF", true}, {"BVV0123456789ABCDEFG", false}, {"bvv0123456789ABCD", false}};
    for (const auto &c : ids) {
        SCOPED_TRACE(c.id);
        dev->P2PID = QLatin1String(c.id);
        // Stopped first, so that an active timer after play() can only have been started by that
        // play().
        limit->stop();
        ASSERT_TRUE(p->video()->play());
        EXPECT_EQ(limit->isActive(), c.limited);
        p->video()->stop();
    }
    endCase();
}
