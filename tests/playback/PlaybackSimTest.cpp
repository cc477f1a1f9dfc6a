// The remote playback page against the simulator's recordings: month marks, the day search's
// rows in type colours and its messages, play control of a window (pause, speeds, reverse,
// seek by a click on the bar), play all, synchronised playback, and late answers.
#include "LiveSimFixture.h"
#include "common/NodeTestServices.h"
#include "common/DeviceTestServices.h"

#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "net/DevSim.h"
#include "videowindow/PlaybackEnv.h"
#include "users/BvSession.h"
#include "database/BvUser.h"
#include "playback/Widget_Playback.h"
#include "playback/Widget_Playback_Optionl.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/volume/BvVolumeWidget.h"
#include "widgets/datetime/periodDateTimeEdit.h"
#include "widgets/datetime/periodDateTimePopup.h"
#include <QTimeEdit>
#include "videowindow/Widget_Playback_Controlbar.h"
#include "videowindow/Widget_Video_Controlbar.h"
#include "widgets/buttons/SSToolButton.h"
#include "users/bvAccountTableModel.h"
#include "users/BvSession.h"
#include "videowindow/BvModifyDownloadTime.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/Widget_Playback_Video.h"
#include "videowindow/Widget_Video.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/filters/bvRecordTYpeWidget.h"
#include "common/BarClick.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QMouseEvent>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

namespace {

const QDate kDay(2024, 5, 3);

}  // namespace


class PlaybackSimTest : public LiveSimFixture
{
protected:
    void SetUp() override
    {
        // Device times must not move with the machine's zone: every case runs in one far from UTC.
        zone = std::make_unique<bvtest::ScopedZone>("Asia/Kolkata");
        LiveSimFixture::SetUp();
        PlaybackEnv::Seams &s = PlaybackEnv::seams();
        s.toast = [this](int id) { toasts << id; };
        s.toastText = [this](const QString &t) { texts << t; };
        s.playbackRight = [](bvChannelData *) { return true; };
        Widget_Playback::WaitSeam &w = Widget_Playback::waitSeam();
        // The wait runs its own loop to the end of the search, as the modal dialog does.
        w.run = [this](Widget_Playback *p) {
            ++waits;
            bvtest::waitUntil([p] { return !p->isSearching(); }, 20000);
        };
        w.channels = [this] { return checked; };
    }
    void TearDown() override
    {
        LiveSimFixture::TearDown();
        PlaybackEnv::seams() = PlaybackEnv::Seams();
        Widget_Playback::waitSeam() = Widget_Playback::WaitSeam();
        zone.reset();
    }
    void endCase() override
    {
        page.reset();
        checked.clear();
        toasts.clear();
        texts.clear();
        LiveSimFixture::endCase();
    }
    // A simulator recording three days up to kDay, `n` channels of it checked, the page on kDay.
    void recordingDevice(int channels, int checkedCount, QStringList extra = {})
    {
        QStringList args{"--channels", QString::number(channels), "--record-dates",
                         "2024-05-01,2024-05-02,2024-05-03", "--record-spans",
                         "08:00:00+600,12:30:00+600,23:59:00+120"};
        args << extra;
        ASSERT_TRUE(newSim().start(args));
        loginDevice(channels);
        for (int i = 0; i < checkedCount; ++i)
            checked << ch(i);
        page = std::make_unique<Widget_Playback>();
        page->resize(1280, 800);
        page->show();
        // Choosing the day runs its month's search and then the day's.
        page->calendar()->setSelectDate(kDay);
        ASSERT_TRUE(waitEnded());
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitEnded());
        toasts.clear();
        texts.clear();
    }
    bool waitEnded() { return bvtest::waitUntil([&] { return !page->isSearching(); }, 15000); }
    void monthSearch()
    {
        page->searchCalendarRecFilesByMonth();
        ASSERT_TRUE(waitEnded());
    }
    void daySearch()
    {
        monthSearch();
        page->searchButton()->click();
        ASSERT_TRUE(waitEnded());
    }
    Widget_Playback_Video *playing(int i)
    {
        Widget_Playback_Video *w = page->window(i);
        w->setSelected(true);
        page->playVideo();
        EXPECT_TRUE(bvtest::waitUntil([&] { return w->isPlaying() && w->surface()->hasPicture(); }, 15000));
        return w;
    }
    void clickBar(int x, int row)
    {
        Widget_Playback_TimeCtrl *bar = page->timeBar();
        bvtest::clickAt(bar, QPoint(x, 30 + 25 * row + 10));
    }

    std::unique_ptr<bvtest::ScopedZone> zone;
    std::unique_ptr<Widget_Playback> page;
    QList<bvChannelData *> checked;
    QList<int> toasts;
    QStringList texts;
    int waits = 0;
};

TEST_F(PlaybackSimTest, MonthMarksAndADaySearchFillingRowsInTypeColours)
{
    recordingDevice(4, 4);
    ASSERT_FALSE(HasFatalFailure());
    // Choosing the day searched every checked channel's month and then its day.
    EXPECT_TRUE(bvtest::waitUntil([&] { return !page->isSearching() && page->timeBar()->getAllRecFilesCount(3) == 4; }, 15000));
    for (int w = 0; w < 4; ++w)
        EXPECT_EQ(page->timeBar()->getAllRecFilesCount(w), 4) << w;
    monthSearch();
    EXPECT_EQ(page->markedDays(), (QList<QDate>{QDate(2024, 5, 1), QDate(2024, 5, 2), QDate(2024, 5, 3)}));
    EXPECT_TRUE(page->calendar()->curMonthHasRecord());
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0);
    Widget_Playback_TimeCtrl *bar = page->timeBar();
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        // The day before's last span reaches into the day: it starts at 00:00:00.
        ASSERT_EQ(bar->getAllRecFilesCount(w), 4);
        const QList<_recfile_info_t> &s = *bar->getAllRecFiles(w);
        EXPECT_EQ(PlaybackRecords::timeOf(s[0].detail.begin), QTime(0, 0, 0));
        EXPECT_EQ(PlaybackRecords::timeOf(s[0].detail.end), QTime(0, 1, 10 * w));
        // Types come in turn 1, 2, 4: Normal, then the default green, then Motion.
        EXPECT_EQ(s[0].colour, QColor(255, 255, 0));
        EXPECT_EQ(s[1].colour, QColor(0, 128, 0));
        EXPECT_EQ(s[2].colour, QColor(0, 255, 0));
        EXPECT_EQ(s[3].colour, QColor(255, 255, 0));
        EXPECT_EQ(PlaybackRecords::timeOf(s[1].detail.begin), QTime(8, 0, 10 * w));
        // The day's last span runs past midnight: it is clipped to the searched end.
        EXPECT_EQ(PlaybackRecords::timeOf(s[3].detail.end), QTime(23, 59, 59));
        EXPECT_EQ(page->window(w)->getChannel(), ch(w));
        EXPECT_FALSE(bar->segmentRects(w).isEmpty());
    }
    EXPECT_EQ(page->openSearches(), 0);
}

TEST_F(PlaybackSimTest, ThePeriodEditorsTimesBoundTheDaySearch)
{
    recordingDevice(1, 1);
    ASSERT_FALSE(HasFatalFailure());
    periodDateTimePopup *popup = page->periodEdit()->popup();
    popup->startEdit()->setTime(QTime(8, 0, 0));
    popup->endEdit()->setTime(QTime(12, 0, 0));
    EXPECT_EQ(page->periodEdit()->getStartTime(), "08:00:00");
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    Widget_Playback_TimeCtrl *bar = page->timeBar();
    ASSERT_EQ(bar->getAllRecFilesCount(0), 1);
    EXPECT_EQ(PlaybackRecords::timeOf((*bar->getAllRecFiles(0))[0].detail.begin), QTime(8, 0, 0));
}

TEST_F(PlaybackSimTest, ADroppedChannelWithRecordsEntersItsWindow)
{
    recordingDevice(2, 0);
    ASSERT_FALSE(HasFatalFailure());
    Widget_Playback_Video *w = page->window(2);
    ASSERT_NE(w->controlBar()->row()->parentWidget(), w);
    page->searchResponseByDrag(ch(0), w);
    ASSERT_TRUE(waitEnded());
    ASSERT_GT(page->timeBar()->getAllRecFilesCount(2), 0);
    // The posted entry places the floating bar on the window.
    EXPECT_TRUE(bvtest::waitUntil([&] { return w->controlBar()->row()->parentWidget() == w; }, 5000));
}

TEST_F(PlaybackSimTest, TheSoundButtonsVolumePopupOverAPlayingWindow)
{
    recordingDevice(2, 2);
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    BvVolumeWidget *vol = page->volumePopup();
    page->window(0)->setSelected(true);
    // Not playing yet: the popup stays hidden.
    page->soundButton()->click();
    EXPECT_TRUE(vol->isHidden());
    Widget_Playback_Video *w = playing(0);
    ASSERT_TRUE(w->isPlaying());
    page->soundButton()->click();
    EXPECT_FALSE(vol->isHidden());
    vol->openOrCloseSound();
    EXPECT_TRUE(vol->isOn());
    EXPECT_TRUE(w->isSoundOn());
    page->soundButton()->click();
    EXPECT_TRUE(vol->isHidden());
    vol->openOrCloseSound();
    EXPECT_FALSE(w->isSoundOn());
    // Nothing plays any more: the switch is reset and the popup stays hidden.
    page->soundButton()->click();
    ASSERT_FALSE(vol->isHidden());
    page->stopAll();
    EXPECT_TRUE(bvtest::waitUntil([&] { return vol->isHidden(); }, 5000));
    EXPECT_FALSE(vol->isOn());
    EXPECT_EQ(vol->volume(), 25);
}

TEST_F(PlaybackSimTest, SearchRefusalsAndResultMessages)
{
    struct Case
    {
        const char *what;
        int channels, checkedCount;
        QStringList extra;
        int toast;      // 0: none expected
        bool monthFirst = true;
    };
    const Case cases[] = {
        {"no channel", 2, 0, {}, 1225},
        {"the shown month has no mark", 2, 1, {}, 825, false},
        {"more channels than windows", 17, 17, {}, 285},
        {"two channels, one beyond the device's: some found nothing", 2, 2, {"--record-channels", "1"}, 156},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recordingDevice(c.channels, c.checkedCount, c.extra);
        ASSERT_FALSE(HasFatalFailure());
        if (c.monthFirst)
            monthSearch();
        else
            page->calendar()->clearAllRecordFlag();
        if (c.checkedCount > 16) {
            // The month search itself is skipped for too many channels: mark a day by hand.
            page->calendar()->setRecordFlag(kDay);
        }
        toasts.clear();
        page->searchButton()->click();
        ASSERT_TRUE(waitEnded()) << toasts.value(0) << " " << page->openSearches();
        EXPECT_EQ(toasts.value(0), c.toast);
        EXPECT_TRUE(page->searchButton()->isEnabled());
        endCase();
    }
}

TEST_F(PlaybackSimTest, RefusedSearchesListTheirChannels)
{
    recordingDevice(2, 2, {"--record-refuse"});
    ASSERT_FALSE(HasFatalFailure());
    page->searchCalendarRecFilesByMonth();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(toasts.value(0), 183) << "a refused month search says so at once";
    page->calendar()->setRecordFlag(kDay);
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    ASSERT_EQ(texts.size(), 1) << toasts.value(0);
    EXPECT_TRUE(texts[0].startsWith("CH1,CH2,")) << texts[0].toStdString();
    EXPECT_EQ(page->timeBar()->getAllRecFilesCount(0), 0);
}

TEST_F(PlaybackSimTest, PlayPauseSpeedsReverseAndSeekByAClick)
{
    for (bool reverseCapable : {false, true}) {
        SCOPED_TRACE(reverseCapable);
        recordingDevice(2, 1, reverseCapable ? QStringList{"--reverse-play"} : QStringList{});
        ASSERT_FALSE(HasFatalFailure());
        daySearch();
        ASSERT_FALSE(HasFatalFailure());
        Widget_Playback_Video *w = playing(0);
        ASSERT_TRUE(w->isPlaying());
        EXPECT_EQ(page->playButtonState(), 2);
        EXPECT_FALSE(page->calendar()->isEnabled()) << "the calendar waits while a window plays";
        // A second search while playing is refused.
        toasts.clear();
        page->searchButton()->click();
        EXPECT_EQ(toasts.value(0), 826);
        page->playOrPause();
        EXPECT_TRUE(w->isPaused());
        EXPECT_EQ(page->playButtonState(), 1);
        page->playOrPause();
        EXPECT_FALSE(w->isPaused());
        EXPECT_EQ(page->playButtonState(), 2);
        // A click on the row at 12:35 seeks the window there.
        const int opened = simPtr->count("playback-open") + simPtr->count("playback-repos") + simPtr->count("playback-control");
        const int x = 120 + page->timeBar()->positionOf(QTime(12, 35, 0));
        QSignalSpy asked(page->timeBar(), &Widget_Playback_TimeCtrl::SendChangePos);
        clickBar(x, 0);
        ASSERT_EQ(asked.count(), 1);
        EXPECT_EQ(asked[0][1].toInt(), 0);
        EXPECT_TRUE(bvtest::waitUntil([&] {
            return simPtr->count("playback-open") + simPtr->count("playback-repos") + simPtr->count("playback-control") > opened;
        }, 10000)) << simPtr->lines().mid(simPtr->lines().size() - 12).join("\n").toStdString();
        // A seek of a paused window leaves it paused, and the button offers play.
        page->playOrPause();
        ASSERT_TRUE(w->isPaused());
        clickBar(120 + page->timeBar()->positionOf(QTime(12, 35, 30)), 0);
        EXPECT_TRUE(w->isPaused());
        EXPECT_EQ(page->playButtonState(), 1);
        page->playOrPause();
        EXPECT_FALSE(w->isPaused());
        EXPECT_EQ(page->playButtonState(), 2);
        // Faster three times from normal: 2x, 4x, 8x; slower then starts again at 1/2.
        const char *fast[] = {">>2x", ">>4x", ">>8x"};
        for (const char *f : fast) {
            page->fasterVideo();
            EXPECT_EQ(w->speedText(), QLatin1String(f));
            // Playing at a speed is playing: the button offers pause.
            EXPECT_EQ(page->playButtonState(), 3);
        }
        page->slowerVideo();
        EXPECT_EQ(w->speedText(), ">>1/2");
        // The speed popup sets a window's speed at once.
        page->setVideoWndSpeed(9);
        EXPECT_EQ(w->speedText(), ">>16x");
        EXPECT_EQ(page->speedIconCode(), 9);
        page->setVideoWndSpeed(4);
        EXPECT_EQ(w->speedText(), ">>1/2");
        EXPECT_EQ(page->playButtonState(), 3);
        // A press pauses the window at its speed; the next one plays at normal speed.
        page->playOrPause();
        EXPECT_TRUE(w->isPaused());
        EXPECT_EQ(page->playButtonState(), 1);
        page->playOrPause();
        EXPECT_EQ(page->playButtonState(), 2);
        EXPECT_FALSE(w->isPaused());
        page->setVideoWndSpeed(4);
        toasts.clear();
        const int r = w->reverse();
        if (reverseCapable) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(w->speedText(), "<<2x");
            EXPECT_EQ(w->reverseStep(), 2);
        } else {
            EXPECT_EQ(r, -1);
            EXPECT_EQ(toasts.value(0), 1147);
        }
        // The wall's right-click menu: a playing window can be stopped, not played again.
        {
            QMenu menu;
            page->fillContextMenu(menu);
            const QList<QAction *> a = menu.actions();
            ASSERT_EQ(a.size(), 6);
            EXPECT_FALSE(a[0]->isEnabled());
            EXPECT_TRUE(a[1]->isEnabled());
            // Snapshot and local record follow the user's rights on the channel.
            EXPECT_EQ(a[2]->isEnabled(), PlaybackEnv::mayCapture(w->getChannel()));
            EXPECT_EQ(a[3]->isEnabled(), PlaybackEnv::mayRecord(w->getChannel()));
            EXPECT_TRUE(a[5]->isEnabled());
        }
        page->stopVideo();
        EXPECT_FALSE(w->isPlaying());
        EXPECT_EQ(page->playButtonState(), 0);
        {
            QMenu menu;
            page->fillContextMenu(menu);
            EXPECT_TRUE(menu.actions()[0]->isEnabled()) << "a stopped window with records can play";
            EXPECT_FALSE(menu.actions()[1]->isEnabled());
            menu.actions()[0]->trigger();
            EXPECT_TRUE(w->isPlaying());
            EXPECT_FALSE(page->calendar()->isEnabled());
            page->stopVideo();
        }
        EXPECT_TRUE(page->calendar()->isEnabled());
        endCase();
    }
}

// A snapshot selection pauses its window: a speed step ends it and plays at the new speed (the
// reverse step too, which leaving the selection afterwards would have undone), and the stop of
// the last playing window resets the sound switch.
TEST_F(PlaybackSimTest, SpeedStepsEndASnapshotSelectionAndTheLastStopResetsTheSound)
{
    recordingDevice(2, 1, {"--reverse-play"});
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    Widget_Playback_Video *w = playing(0);
    ASSERT_TRUE(w->isPlaying());
    w->videoScreenShot();
    ASSERT_TRUE(w->isShotMode());
    ASSERT_TRUE(w->isPaused());
    page->fasterVideo();
    EXPECT_FALSE(w->isShotMode());
    EXPECT_FALSE(w->isPaused());
    EXPECT_EQ(w->speedText(), ">>2x");
    w->videoScreenShot();
    ASSERT_TRUE(w->isShotMode());
    page->reverseVideo();
    EXPECT_FALSE(w->isShotMode());
    EXPECT_TRUE(w->speedText().startsWith("<<")) << w->speedText().toStdString();
    EXPECT_EQ(page->playButtonState(), 3);

    BvVolumeWidget *vol = page->volumePopup();
    page->soundButton()->click();
    ASSERT_FALSE(vol->isHidden());
    vol->openOrCloseSound();
    ASSERT_TRUE(vol->isOn());
    page->stopVideo();
    EXPECT_FALSE(w->isPlaying());
    EXPECT_FALSE(vol->isOn());
    EXPECT_TRUE(vol->isHidden());
}

// Snapshot, clip recording and download follow the logged-in user's own rights (no seam): the
// super user has snapshot and clip, an operator without channel rights has none of them, on the
// wall's menu, the floating bar and the page's bar alike.
TEST_F(PlaybackSimTest, TheToolsFollowTheLoggedInUsersRights)
{
    recordingDevice(1, 1);
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    Widget_Playback_Video *w = playing(0);
    ASSERT_TRUE(w->isPlaying());
    static BvUser super, plain;
    super.Type = 0;
    super.ID = 1;
    plain.Type = 1;
    plain.ID = 4242;
    // The operator comes last: like no user at all, he leaves the other cases without rights.
    const struct { BvUser *user; bool allowed; } users[] = {{&super, true}, {&plain, false}};
    for (const auto &u : users) {
        SCOPED_TRACE(u.allowed);
        BvSession::setCurUser(u.user);
        w->setSelected(true);
        QMenu menu;
        page->fillContextMenu(menu);
        EXPECT_EQ(menu.findChild<QAction *>("snapshot")->isEnabled(), u.allowed);
        EXPECT_EQ(menu.findChild<QAction *>("localrecord")->isEnabled(), u.allowed);
        w->controlBar()->updateControlBar(w);
        EXPECT_EQ(w->controlBar()->button(Widget_Playback_Controlbar::Capture)->isEnabled(), u.allowed);
        EXPECT_EQ(w->controlBar()->button(Widget_Playback_Controlbar::Record)->isEnabled(), u.allowed);
        // The super user's download also needs the device's own backup right, which the shell's
        // channel environment reads: here only its refusal to a user without rights is seen.
        if (!u.allowed) {
            EXPECT_FALSE(page->downloadButton()->isEnabled());
            EXPECT_FALSE(page->clipButton()->isEnabled());
        }
    }
    // A paused window resumes from the play button, not from the menu's play entry.
    page->pauseVideo(QStringLiteral("pause"));
    ASSERT_TRUE(w->isPaused());
    QMenu menu;
    page->fillContextMenu(menu);
    EXPECT_FALSE(menu.findChild<QAction *>("play")->isEnabled());
    EXPECT_TRUE(menu.findChild<QAction *>("stop")->isEnabled());
}

TEST_F(PlaybackSimTest, TheFloatingBarComesUpOverAPlayingWindowWithRecords)
{
    recordingDevice(2, 1);
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    QList<QPair<bvChannelData *, bool>> logged;
    PlaybackEnv::seams().playbackOperation = [&](bvChannelData *c, bool start) { logged << qMakePair(c, start); };
    Widget_Playback_Video *w = playing(0);
    ASSERT_TRUE(w->isPlaying());
    EXPECT_EQ(logged, (QList<QPair<bvChannelData *, bool>>{{ch(0), true}})) << "the operation log has the start";
    Widget_Playback_Controlbar *bar = w->controlBar();
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &enter);
    ASSERT_EQ(bar->row()->parentWidget(), w);
    EXPECT_TRUE(bar->row()->isVisible());
    EXPECT_TRUE(w->isControlBarShown());
    EXPECT_EQ(w->controlBarHeight(), bar->row()->height());
    EXPECT_EQ(bar->row()->width(), w->width() - 2);
    EXPECT_EQ(bar->row()->y(), w->height() - bar->row()->height() - 1);
    EXPECT_FALSE(bar->button(Widget_Playback_Controlbar::Record)->isEnabled()) << "no record right";
    PlaybackEnv::seams().recordRight = [](bvChannelData *) { return true; };
    PlaybackEnv::seams().captureRight = [](bvChannelData *) { return true; };
    bar->updateButtonStatus();
    EXPECT_TRUE(bar->button(Widget_Playback_Controlbar::Record)->isEnabled());
    EXPECT_TRUE(bar->button(Widget_Playback_Controlbar::Capture)->isEnabled());
    // A paused window may not start a clip recording.
    page->playOrPause();
    ASSERT_TRUE(w->isPaused());
    bar->updateButtonStatus();
    EXPECT_FALSE(bar->button(Widget_Playback_Controlbar::Record)->isEnabled());
    EXPECT_TRUE(bar->button(Widget_Playback_Controlbar::Zoom)->isEnabled());
    EXPECT_TRUE(bar->button(Widget_Playback_Controlbar::Capture)->isEnabled());
    QCoreApplication::sendEvent(w, &leave);
    EXPECT_FALSE(bar->row()->isVisible());
    EXPECT_FALSE(w->isControlBarShown());
    // A bar that is hidden already tells nothing; a concealed one is not told either.
    w->controlBarEnter(true, 7);
    QCoreApplication::sendEvent(w, &leave);
    EXPECT_TRUE(w->isControlBarShown());
    QCoreApplication::sendEvent(w, &enter);
    bar->concealControlbar();
    EXPECT_FALSE(bar->row()->isVisible());
    EXPECT_TRUE(w->isControlBarShown());
    // A window whose bar is switched off never shows it.
    w->hideTitleBar();
    QCoreApplication::sendEvent(w, &enter);
    EXPECT_FALSE(bar->row()->isVisible());
    w->stop();
    w->stop();
    EXPECT_EQ(logged, (QList<QPair<bvChannelData *, bool>>{{ch(0), true}, {ch(0), false}}));
}

TEST_F(PlaybackSimTest, PlayAllAndSynchronisedSpeedSteps)
{
    recordingDevice(4, 4);
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    page->playAll();
    EXPECT_TRUE(bvtest::waitUntil([&] {
        for (int i = 0; i < 4; ++i)
            if (!page->window(i)->isPlaying())
                return false;
        return true;
    }, 15000));
    // The mode does not change while windows play.
    page->setSyncMode(true);
    EXPECT_FALSE(page->isSyncMode());
    EXPECT_EQ(toasts.value(0), 823);
    page->stopAll();
    EXPECT_FALSE(page->anyPlaying());
    page->setSyncMode(true);
    EXPECT_TRUE(page->isSyncMode());
    // Single-window tools wait while the mode is on; the play controls follow the records.
    for (const char *name : {"m_pBtnSmartSearch", "m_pBtnPlayAll", "m_pBtnStopAll", "m_pBtnFisheye"})
        if (auto *b = page->findChild<SSToolButton *>(name)) {
            EXPECT_FALSE(b->isEnabled()) << name;
        }
    page->setSyncMode(false);
    for (const char *name : {"m_pBtnSmartSearch", "m_pBtnPlayAll", "m_pBtnStopAll"})
        EXPECT_TRUE(page->findChild<SSToolButton *>(name)->isEnabled()) << name;
    page->setSyncMode(true);
    page->window(0)->setSelected(true);
    page->playVideo();
    ASSERT_NE(page->syncSession(), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(page->window(i)->isPlaying()) << i;
    page->normalPlayVideo();
    const char *texts[] = {">>2x", ">>4x", ">>8x"};
    for (const char *t : texts) {
        page->fasterVideo();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(page->window(i)->speedText(), QLatin1String(t)) << i;
    }
    EXPECT_EQ(page->syncFasterStep(), 9);
    page->slowerVideo();
    EXPECT_EQ(page->window(0)->speedText(), ">>1/2");
    EXPECT_EQ(page->syncFasterStep(), 6);
    // The speed popup: code 8 sends "8 times faster", code 0 the current faster step.
    page->setVideoWndSpeed(8);
    EXPECT_EQ(page->window(3)->speedText(), ">>8x");
    EXPECT_EQ(page->speedIconCode(), 8);
    page->setVideoWndSpeed(0);
    EXPECT_EQ(page->window(3)->speedText(), ">>8x");
    // No channel opens into a running synchronised playback.
    toasts.clear();
    page->searchResponseByDrag(ch(1), page->window(1));
    EXPECT_EQ(toasts, (QList<int>{1299}));
    EXPECT_EQ(page->window(1)->getChannel(), ch(1));
    page->stopVideo();
    EXPECT_EQ(page->syncSession(), nullptr);
    EXPECT_FALSE(page->anyPlaying());
}

TEST_F(PlaybackSimTest, ADayRecordAfterItsWaitIsDropped)
{
    recordingDevice(2, 1);
    ASSERT_FALSE(HasFatalFailure());
    monthSearch();
    // The day search's token is caught from the wait seam's start.
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    const int before = page->timeBar()->getAllRecFilesCount(0);
    ASSERT_GT(before, 0);
    // Tokens of finished searches (and made-up ones) are in no list of open searches.
    for (quintptr token : {quintptr(1), quintptr(2), quintptr(3), quintptr(1000)}) {
        QCoreApplication::postEvent(page.get(), new QDevDataEvent(DevEvent::RecordByDay,
            "{\"time\":\"2024-05-03 01:00:00 - 2024-05-03 02:00:00\",\"type\":1,\"size\":1,\"index\":9}",
            reinterpret_cast<void *>(token)));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(page->timeBar()->getAllRecFilesCount(0), before);
}

TEST(PlaybackLayoutTest, TheFirstLayoutWithEnoughWindows)
{
    struct Case
    {
        int needed, layout;
    };
    for (const Case &c : {Case{0, 1}, Case{1, 0}, Case{4, 1}, Case{5, 2}, Case{7, 3}, Case{9, 4}, Case{10, 5},
                          Case{11, 7}, Case{14, 9}, Case{16, 10}, Case{20, 10}})
        EXPECT_EQ(Widget_Playback::layoutFor(c.needed), c.layout) << c.needed;
}

TEST_F(PlaybackSimTest, TheDeviceGoneMidPlayStopsTheWindowsAndClearsTheirRows)
{
    recordingDevice(2, 2);
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    page->playAll();
    ASSERT_TRUE(bvtest::waitUntil([&] { return page->window(0)->isPlaying() && page->window(1)->isPlaying(); }, 15000));
    simPtr->stop();
    EXPECT_TRUE(bvtest::waitUntil([&] { return !page->anyPlaying(); }, 30000));
    EXPECT_TRUE(bvtest::waitUntil([&] {
        return page->timeBar()->getAllRecFilesCount(0) == 0 && page->timeBar()->getAllRecFilesCount(1) == 0;
    }, 60000));
    EXPECT_TRUE(page->calendar()->isEnabled());
}

TEST_F(PlaybackSimTest, TheBarOffersSpeedsAndSoundOnlyOverAPlayingWindow)
{
    recordingDevice(1, 1);
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    page->window(0)->setSelected(true);
    const char *playingOnly[] = {"m_pBtnSlower", "m_pBtnFaster", "m_pBtnPlaySingle", "m_pBtnReverse", "m_pBtnSound"};
    auto enabled = [&](const char *name) { return page->findChild<SSToolButton *>(name)->isEnabled(); };
    EXPECT_TRUE(enabled("m_pBtnPlay"));
    EXPECT_TRUE(enabled("m_pBtnStop"));
    for (const char *name : playingOnly)
        EXPECT_FALSE(enabled(name)) << name << " before play";
    playing(0);
    for (const char *name : playingOnly)
        EXPECT_TRUE(enabled(name)) << name << " while playing";
    page->stopVideo();
    ASSERT_FALSE(page->window(0)->isPlaying());
    for (const char *name : playingOnly)
        EXPECT_FALSE(enabled(name)) << name << " after stop";
    EXPECT_TRUE(enabled("m_pBtnPlay")) << "the records are still there";
}

TEST_F(PlaybackSimTest, AModeSwitchLeavesTheWallPlaying)
{
    recordingDevice(1, 1);
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    Widget_Playback_Video *w = playing(0);
    ASSERT_TRUE(w->isPlaying());
    for (int mode : {int(Widget_Playback::PictureMode), int(Widget_Playback::TagMode), int(Widget_Playback::VideoMode)}) {
        page->setMode(mode);
        EXPECT_TRUE(w->isPlaying()) << mode;
    }
}

TEST_F(PlaybackSimTest, AnotherUsersLoginStopsEveryPlayback)
{
    bvAccountTableModel users;
    BvSession::setUsers(&users);
    recordingDevice(2, 2);
    BvSession::setUsers(nullptr);
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    page->playAll();
    ASSERT_TRUE(bvtest::waitUntil([&] { return page->window(0)->isPlaying() && page->window(1)->isPlaying(); }, 15000));
    emit users.curUserChangeSingal();
    EXPECT_FALSE(page->anyPlaying());
    EXPECT_TRUE(page->calendar()->isEnabled());
}

// The device gone in a synchronised playback: the session ends with its last window, so that
// the device's login again does not bring back streams that no window shows.
TEST_F(PlaybackSimTest, TheDeviceGoneMidSynchronisedPlayEndsTheSession)
{
    recordingDevice(2, 2);
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    page->setSyncMode(true);
    ASSERT_TRUE(page->isSyncMode());
    page->window(0)->setSelected(true);
    page->playVideo();
    ASSERT_NE(page->syncSession(), nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return page->window(0)->isPlaying() && page->window(1)->isPlaying(); }, 15000));
    simPtr->stop();
    EXPECT_TRUE(bvtest::waitUntil([&] { return !page->anyPlaying(); }, 30000));
    EXPECT_EQ(page->syncSession(), nullptr);
    EXPECT_TRUE(page->calendar()->isEnabled());
}

TEST_F(PlaybackSimTest, SingleDeviceLoginSearchesTheTickedChannelBoxes)
{
    // Logged in straight to one device: its own channels, one box each, instead of the tree.
    Widget_Playback::waitSeam().channels = nullptr;
    bvtest::deviceServices().loginTypeFn = [] { return 1; };
    bvtest::deviceServices().useSettings();
    const int savedLogin = BvSession::loginType;
    BvSession::loginType = 1;
    ASSERT_TRUE(newSim().start({"--channels", "4", "--record-dates", "2024-05-01,2024-05-03"}));
    loginDevice(4);
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->getDevRemoteChannel(3) != nullptr; }, 10000));
    bvtest::nodeServices().loginDeviceFn = [this] { return dev.get(); };
    page = std::make_unique<Widget_Playback>();
    page->resize(1280, 800);
    page->show();
    EXPECT_EQ(page->tree(), nullptr);
    EXPECT_EQ(page->pictureTree(), nullptr);
    EXPECT_EQ(page->tagTree(), nullptr);
    EXPECT_EQ(page->treeStack(), nullptr);
    ASSERT_EQ(page->channelBoxes().size(), 4);
    page->calendar()->setSelectDate(kDay);
    ASSERT_TRUE(waitEnded());
    QCoreApplication::processEvents();
    page->channelBoxes()[1]->click();
    ASSERT_TRUE(waitEnded());
    page->channelBoxes()[2]->click();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(page->checkedChannels(), (QList<bvChannelData *>{dev->getDevRemoteChannel(1), dev->getDevRemoteChannel(2)}));
    EXPECT_EQ(page->markedDays(), (QList<QDate>{QDate(2024, 5, 1), QDate(2024, 5, 3)}));
    toasts.clear();
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0);
    EXPECT_GT(page->timeBar()->getAllRecFilesCount(0), 0);
    EXPECT_GT(page->timeBar()->getAllRecFilesCount(1), 0);
    EXPECT_EQ(page->window(0)->getChannel(), dev->getDevRemoteChannel(1));
    // A box unticked takes off only the marks no other ticked channel shares.
    page->channelBoxes()[2]->click();
    EXPECT_EQ(page->markedDays(), (QList<QDate>{QDate(2024, 5, 1), QDate(2024, 5, 3)}));
    page->channelBoxes()[1]->click();
    EXPECT_TRUE(page->markedDays().isEmpty());
    EXPECT_FALSE(page->calendar()->curMonthHasRecord());
    page->channelBoxes()[2]->click();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(page->markedDays(), (QList<QDate>{QDate(2024, 5, 1), QDate(2024, 5, 3)}));
    EXPECT_EQ(dev->getDevRemoteChannel(2)->checkState(PlaybackCheckRole), Qt::Checked);
    // Smart search takes one channel: a second box is refused.
    page->OnSmartSearch();
    ASSERT_TRUE(page->isSmartSearchMode());
    page->channelBoxes()[0]->click();
    ASSERT_TRUE(waitEnded());
    toasts.clear();
    page->channelBoxes()[3]->click();
    EXPECT_FALSE(page->channelBoxes()[3]->isChecked());
    EXPECT_EQ(toasts, QList<int>{1381});
    EXPECT_NE(dev->getDevRemoteChannel(3)->checkState(PlaybackCheckRole), Qt::Checked);
    page.reset();
    BvSession::loginType = savedLogin;
}

TEST_F(PlaybackSimTest, TheCompactLayoutSearchesWithItsSingleChoicePanel)
{
    // Single-device login with edition flag 2 to a device of the third UI type: its own
    // calendar, the channel boxes and the single-choice panel give the search.
    Widget_Playback::waitSeam().channels = nullptr;
    bvtest::deviceServices().loginTypeFn = [] { return 1; };
    bvtest::deviceServices().useSettings();
    const int savedLogin = BvSession::loginType;
    BvSession::loginType = 1;
    const auto savedFlag = bvtest::nodeServices().editionFlagFn;
    ASSERT_TRUE(newSim().start({"--channels", "2", "--record-dates", "2024-05-01,2024-05-03", "--record-spans",
                                "08:00:00+600,12:30:00+600,23:59:00+120", "--ui-type", "3"}));
    loginDevice(2);
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->getDevRemoteChannel(1) != nullptr; }, 10000));
    bvtest::nodeServices().loginDeviceFn = [this] { return dev.get(); };
    bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == 2; };
    page = std::make_unique<Widget_Playback>();
    page->resize(1280, 800);
    page->show();
    ASSERT_TRUE(page->isCompactLayout());
    auto *panel = qobject_cast<Widget_Playback_Optionl *>(page->optionsPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(page->periodEdit(), nullptr);
    // The alarm entry (index 2: a recorder's 0x2) from noon on.
    const int alarm = panel->recordCombo()->findData(2);
    ASSERT_GE(alarm, 0);
    panel->recordCombo()->setCurrentIndex(alarm);
    panel->beginEdit()->setTime(QTime(12, 0, 0));
    page->channelBoxes()[0]->click();
    ASSERT_TRUE(waitEnded());
    page->calendar()->setSelectDate(kDay);
    ASSERT_TRUE(waitEnded());
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(page->markedDays(), (QList<QDate>{QDate(2024, 5, 1), QDate(2024, 5, 3)}));
    toasts.clear();
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0);
    const QList<_recfile_info_t> *segs = page->timeBar()->getAllRecFiles(0);
    ASSERT_TRUE(segs && !segs->isEmpty());
    for (const _recfile_info_t &r : *segs) {
        EXPECT_EQ(r.detail.type, 2);
        EXPECT_GE(r.detail.begin.hour, 12);
    }
    EXPECT_EQ(page->window(0)->recordType(), 0x2u);
    EXPECT_EQ(page->window(0)->streamType(), "main stream");
    page.reset();
    bvtest::nodeServices().editionFlagFn = savedFlag;
    BvSession::loginType = savedLogin;
}

TEST_F(PlaybackSimTest, AGroupOfTwentyOpensSixteenWindowsAndPicksTheirLayout)
{
    recordingDevice(20, 0);
    ASSERT_FALSE(HasFatalFailure());
    QList<bvChannelData *> group;
    for (int i = 0; i < 20; ++i)
        group << ch(i);
    page->SetScreenLayout(0);
    // The first channel alone: the one-window layout.
    page->openCurDevChannels(group.mid(0, 1));
    EXPECT_EQ(page->currentLayout(), 0);
    page->stopAllPlayBack(true);
    page->openCurDevChannels(group);
    EXPECT_EQ(page->currentLayout(), 10);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page->window(i)->getChannel(), ch(i));
        EXPECT_GT(page->timeBar()->getAllRecFilesCount(i), 0);
        EXPECT_TRUE(page->window(i)->isPlaying());
    }
    EXPECT_EQ(page->openSearches(), 0);
    EXPECT_FALSE(page->calendar()->isEnabled()) << "windows play";
}

TEST_F(PlaybackSimTest, TheTimeOutEndsASearchStillWaitingForItsDevice)
{
    recordingDevice(2, 2, {"--control"});
    ASSERT_FALSE(HasFatalFailure());
    // Slow from here on only: the set-up's own searches answer at once.
    ASSERT_TRUE(simPtr->control("record-delay 5"));
    page->calendar()->setRecordFlag(kDay);
    // The wait returns at once here; the time-out fires while the device still thinks.
    Widget_Playback::waitSeam().run = [](Widget_Playback *) {};
    toasts.clear();
    page->searchButton()->click();
    ASSERT_TRUE(page->isSearching());
    EXPECT_EQ(page->openSearches(), 2);
    EXPECT_FALSE(page->searchButton()->isEnabled());
    page->searchTimeOut();
    EXPECT_FALSE(page->isSearching());
    EXPECT_EQ(page->openSearches(), 0);
    EXPECT_TRUE(toasts.isEmpty()) << "not \"no record\": the device did not answer";
    EXPECT_EQ(texts, QStringList{QStringLiteral("CH1,CH2,") + LoadStringFromID(13500)});
    EXPECT_TRUE(page->searchButton()->isEnabled());
    EXPECT_EQ(page->timeBar()->getAllRecFilesCount(0), 0);
}

// A device that takes the search and never answers: the wait runs out and the page says the
// device did not answer, for the day (no "no record found") and for the month (no day search
// after it, so no "no records in this month" either).
TEST_F(PlaybackSimTest, ASearchTheDeviceNeverAnswersEndsSayingSo)
{
    recordingDevice(2, 2, {"--control"});
    ASSERT_FALSE(HasFatalFailure());
    page->searchTimer()->setInterval(1500);
    const QString silent = QStringLiteral("CH1,CH2,") + LoadStringFromID(13500);

    ASSERT_TRUE(simPtr->control("record-silent day"));
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(simPtr->count("record-silent", "kind=day"), 2);
    EXPECT_EQ(texts, QStringList{silent});
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0);
    EXPECT_EQ(page->openSearches(), 0);
    EXPECT_TRUE(page->searchButton()->isEnabled());
    for (int w : {0, 1})
        EXPECT_EQ(page->timeBar()->getAllRecFilesCount(w), 0) << w;

    texts.clear();
    ASSERT_TRUE(simPtr->control("record-silent month"));
    page->calendar()->setSelectDate(kDay.addMonths(-1));
    ASSERT_TRUE(waitEnded());
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(texts, QStringList{silent});
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0);
    EXPECT_TRUE(page->markedDays().isEmpty());
    EXPECT_TRUE(page->searchButton()->isEnabled());
}

// Checking more channels than the layout shows: the search opens the first layout that shows
// every window given a channel, and never shrinks a larger one.
TEST_F(PlaybackSimTest, ADaySearchShowsEveryWindowItGaveAChannel)
{
    recordingDevice(6, 6);
    ASSERT_FALSE(HasFatalFailure());
    page->SetScreenLayout(1);
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(page->currentLayout(), 2) << "six windows";
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(page->window(i)->isVisible()) << i;
    page->SetScreenLayout(4);
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(page->currentLayout(), 4) << "nine windows show the six";
}

TEST_F(PlaybackSimTest, TheRecordTypesChosenNarrowTheDaySearch)
{
    recordingDevice(1, 1);
    ASSERT_FALSE(HasFatalFailure());
    monthSearch();
    EXPECT_EQ(page->recordMask(), 0xFFFFFFFFu) << "all types at first";
    // Motion alone (the pop-up's box mirrors into the combo).
    page->recordTypes()->setChkState(0x4, false);
    EXPECT_EQ(page->recordMask(), 0x4u);
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    const QList<_recfile_info_t> *segs = page->timeBar()->getAllRecFiles(0);
    ASSERT_TRUE(segs && !segs->isEmpty());
    for (const _recfile_info_t &s : *segs)
        EXPECT_EQ(s.detail.type, 4);
    EXPECT_EQ(page->window(0)->recordType(), 0x4u) << "the window plays the same types";
}

// Clip mode starts at the window's pointer. Before anything played the pointer is at midnight,
// where this day has no record: the button says the window is not playing back and stays out of
// clip mode. With the pointer on a record it starts; a new search ends it, page and bar alike.
TEST_F(PlaybackSimTest, ClipModeNeedsARecordInItsRangeAndANewSearchEndsIt)
{
    PlaybackEnv::seams().downloadRight = [](bvChannelData *) { return true; };
    recordingDevice(1, 1);
    ASSERT_FALSE(HasFatalFailure());
    periodDateTimePopup *popup = page->periodEdit()->popup();
    popup->startEdit()->setTime(QTime(8, 0, 0));
    popup->endEdit()->setTime(QTime(12, 0, 0));
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    Widget_Playback_TimeCtrl *bar = page->timeBar();
    ASSERT_EQ(bar->getAllRecFilesCount(0), 1);
    page->window(0)->setSelected(true);
    ASSERT_TRUE(page->clipButton()->isEnabled());
    toasts.clear();
    for (int press = 0; press < 2; ++press) {
        page->clipButton()->click();
        EXPECT_FALSE(page->isClipMode()) << press;
        EXPECT_FALSE(bar->isClipMode()) << press;
    }
    EXPECT_EQ(toasts, (QList<int>{1390, 1390}));

    // A range narrowed to no record answers so, and the press still ends clip mode.
    toasts.clear();
    bar->SetPointerPos(0, 7, 50, 0, false);
    page->clipButton()->click();
    ASSERT_TRUE(page->isClipMode());
    Widget_Playback_TimeCtrl::clipTimeDialogSeam() = [](QWidget *w, int) {
        static_cast<BvModifyDownloadTime *>(w)->SetTime(QTime(7, 55, 0));
        return true;
    };
    const QPoint at = bar->clipEndHandle().center();
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &twice);
    Widget_Playback_TimeCtrl::clipTimeDialogSeam() = nullptr;
    ASSERT_EQ(bar->getCutEndTime(), QTime(7, 55, 0));
    page->clipButton()->click();
    EXPECT_EQ(toasts, QList<int>{824});
    EXPECT_FALSE(page->isClipMode());
    EXPECT_FALSE(bar->isClipMode());

    toasts.clear();
    bar->SetPointerPos(0, 8, 0, 0, false);
    page->clipButton()->click();
    ASSERT_TRUE(page->isClipMode());
    EXPECT_TRUE(bar->isClipMode());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0);
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    EXPECT_FALSE(page->isClipMode());
    EXPECT_FALSE(bar->isClipMode());
    EXPECT_EQ(bar->getAllRecFilesCount(0), 1);
}

// A month search ends with the control buttons disabled: a clip range left open then could
// never be finished, so clip mode ends with it.
TEST_F(PlaybackSimTest, AMonthSearchEndingWithTheButtonsDisabledLeavesClipMode)
{
    PlaybackEnv::seams().downloadRight = [](bvChannelData *) { return true; };
    recordingDevice(1, 1);
    ASSERT_FALSE(HasFatalFailure());
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    Widget_Playback_TimeCtrl *bar = page->timeBar();
    ASSERT_GT(bar->getAllRecFilesCount(0), 0);
    page->window(0)->setSelected(true);
    bar->SetPointerPos(0, 8, 0, 0, false);
    page->clipButton()->click();
    ASSERT_TRUE(page->isClipMode());
    monthSearch();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(page->clipButton()->isEnabled());
    EXPECT_FALSE(page->isClipMode());
    EXPECT_FALSE(bar->isClipMode());
}

namespace {

// A text table whose entry n reads "T<n> %1", so a message shows its text and argument.
class ArgumentTexts
{
public:
    ArgumentTexts()
    {
        QFile f(m_dir.filePath(QStringLiteral("texts.xml")));
        if (!f.open(QIODevice::WriteOnly))
            return;
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>";
        for (int i = 0; i < 12700; ++i)
            xml += "<string>T" + QByteArray::number(i) + " %1</string>";
        f.write(xml + "</root>");
        f.close();
        InitXmlLanguage(f.fileName());
    }
    ~ArgumentTexts() { UnInitXmlLanguage(); }

private:
    QTemporaryDir m_dir;
};

}  // namespace

// Two recorders in step: the second one's only record starts hours after the first one's, so it
// has no picture of the common time. Its window says so instead of sitting still without a word.
TEST_F(PlaybackSimTest, AWindowWithoutAPictureOfTheCommonTimeSaysItHasNotJoined)
{
    ArgumentTexts words;
    recordingDevice(1, 1);
    ASSERT_FALSE(HasFatalFailure());
    bvtest::DevSim yardSim;
    ASSERT_TRUE(yardSim.start({"--channels", "1", "--record-dates", "2024-05-03", "--record-spans", "20:00:00+600"}));
    DeviceIteminfo yard(true, nullptr);
    yard.ID = 8;
    yard.GroupID = 80;
    yard.Name = QStringLiteral("yard");
    yard.Address = QStringLiteral("127.000.000.001");
    yard.Port = yardSim.port();
    yard.User = QStringLiteral("admin");
    yard.Password = QStringLiteral("123456");
    yard.login(false, true);
    ASSERT_TRUE(bvtest::waitUntil([&] { return yard.isOnlineDev() && yard.conn(); }, 20000));
    bvtest::nodeServices().deviceByIdFn = [this, &yard](quint64 id) -> DeviceIteminfo * {
        return id == 8 ? &yard : dev && quint64(dev->ID) == id ? dev.get() : nullptr;
    };
    bvChannelData yardCh;
    yardCh.m_deviceID = 8;
    yardCh.m_chNo = 0;
    yardCh.m_streamType = 0;
    yardCh.m_nPreviewStatus = bvTreeKind::CH_ONLINE;
    checked << &yardCh;
    daySearch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(page->timeBar()->getAllRecFilesCount(1), 0);
    page->setSyncMode(true);
    page->window(0)->setSelected(true);
    texts.clear();
    page->playVideo();
    ASSERT_NE(page->syncSession(), nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return !texts.isEmpty(); }, 10000));
    EXPECT_EQ(texts, QStringList{"T12664 2"});
    EXPECT_TRUE(page->window(0)->surface()->hasPicture());
    page->stopVideo();
    page.reset();
    checked.clear();
    yard.logout(false);
}
