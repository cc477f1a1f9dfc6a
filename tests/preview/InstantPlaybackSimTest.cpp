// Instant playback against the simulator's recordings: the span's records and the slider
// arithmetic over them, when playing starts (the 3-s tick or at once), the give-up after 30 s
// without records, and a recording that plays to its end handing the cell back to live view.
// The wall clock and the steady clock are seams: the recordings lie on a fixed day.
#include "LiveSimFixture.h"

#include "alarm/DevMsgDistributor.h"

#include "common/TestSupport.h"

#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "videowindow/VideoScreen.h"
#include "videowindow/Widget_Video.h"
#include "videowindow/simpPlayback.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/inputs/bvSlider.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

namespace {
const char *const kInstantDay = "2024-05-01";
const QDateTime kInstantNow = simpPlayback::deviceTime(QStringLiteral("2024-05-01 10:10:00"));

QDateTime instantAt(const char *hms, const char *day = kInstantDay)
{
    return simpPlayback::deviceTime(QLatin1String(day) + QLatin1Char(' ') + QLatin1String(hms));
}

}  // namespace

class InstantPlaybackSimTest : public LiveSimFixture
{
protected:
    void SetUp() override
    {
        LiveSimFixture::SetUp();
        simpPlayback::Seams &s = simpPlayback::seams();
        s.now = [this] { return now; };
        s.steadyMs = [this] { return steady; };
        s.toast = [this](int id) { toasts << id; };
        s.playbackRight = [this](bvChannelData *) { return playbackAllowed; };
        BvVideoScreen::toastSink() = [](const QString &) {};
        BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
    }
    void TearDown() override
    {
        LiveSimFixture::TearDown();
        simpPlayback::seams() = simpPlayback::Seams();
        BvVideoScreen::toastSink() = nullptr;
        BvVideoScreen::liveViewRight() = nullptr;
    }
    // Players and the wall go before the device.
    void endCase() override
    {
        now = kInstantNow;
        player.reset();
        wall.reset();
        toasts.clear();
        steady = 0;
        LiveSimFixture::endCase();
    }
    // A simulator whose channel 0 records `spans` on the fixed day, logged in.
    void deviceRecording(const char *spans, QStringList extra = {}, const char *day = kInstantDay)
    {
        QStringList args{"--channels", "2", "--record-dates", QLatin1String(day), "--record-spans", QLatin1String(spans)};
        args << extra;
        ASSERT_TRUE(newSim().start(args));
        loginDevice(2);
    }
    // A player searching channel 0 over the ten minutes before `now` (10:00–10:10).
    simpPlayback &searchSpan()
    {
        player = std::make_unique<simpPlayback>();
        player->resize(400, 300);
        player->show();
        player->startSearch(nullptr, ch(0), now.addMSecs(-PreviewVideoFrame::kInstantSpanMs), now);
        return *player;
    }
    // The search has ended (its end text arrived).
    bool searchEnded() { return bvtest::waitUntil([&] { return !player->hasSearch(); }, 15000); }
    // A wall of four cells with channel 0 live in the first.
    PreviewVideoFrame *liveCell()
    {
        wall = std::make_unique<BvVideoScreen>();
        wall->resize(800, 600);
        wall->show();
        wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));
        wall->openChannels({ch(0)}, -1, true);
        return wall->frames().at(0);
    }

    QDateTime now = kInstantNow;
    qint64 steady = 0;
    bool playbackAllowed = true;
    QList<int> toasts;
    std::unique_ptr<simpPlayback> player;
    std::unique_ptr<BvVideoScreen> wall;
};

TEST_F(InstantPlaybackSimTest, SpanArithmeticOverTheFoundRecords)
{
    struct Case
    {
        const char *spans;
        qint64 total;
        const char *playTime;
        int slider;
        int position;
        const char *seekTo;  // empty: no target
        const char *day = kInstantDay;
        const char *now = "10:10:00";
    };
    const Case cases[] = {
        // One record reaching out on both sides counts the span only.
        {"09:55:00+1500", 600, "10:05:00", 50, 10, "10:01:00"},
        // 120 + 480 s: 30 s into the second is (120 + 30) / 600; 50 seeks 180 s into the second.
        {"10:00:00+120,10:02:00+480", 600, "10:02:30", 25, 50, "10:05:00"},
        // At the very start: 0, shown as 1. Position 100 finds nothing to seek to.
        {"10:00:00+120,10:02:00+480", 600, "10:00:00", 1, 100, ""},
        // A time in no record sums them all; records outside the span count nothing.
        {"08:00:00+60,10:04:00+60,10:08:00+60", 120, "10:06:00", 100, 75, "10:08:30"},
        // The hours a summer-time change skips or repeats in the machine's zone are plain device
        // hours: the span holds ten minutes and nothing is dropped or counted twice.
        {"02:20:00+1500", 600, "02:35:00", 50, 10, "02:31:00", "2024-03-31", "02:40:00"},
        {"01:55:00+240,01:59:00+600", 600, "02:02:00", 70, 50, "02:00:00", "2024-03-31", "02:05:00"},
        {"02:50:00+1200", 600, "03:00:00", 50, 50, "03:00:00", "2024-10-27", "03:05:00"},
    };
    // Kolkata has no summer time; Berlin skips 02:00–03:00 on 31 March and repeats it on 27 October.
    for (const char *tz : {"Asia/Kolkata", "Europe/Berlin"}) {
        const bvtest::ScopedZone zone(tz);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(tz) + " " + c.day + " " + c.spans);
            deviceRecording(c.spans, {}, c.day);
            ASSERT_FALSE(HasFatalFailure());
            now = instantAt(c.now, c.day);
            simpPlayback &p = searchSpan();
            ASSERT_TRUE(p.hasSearch());
            ASSERT_TRUE(searchEnded());
            p.OnTimer();  // the first tick plays what was found
            ASSERT_TRUE(p.hasSession());
            EXPECT_EQ(p.total(), c.total);
            EXPECT_EQ(p.sliderValueAt(instantAt(c.playTime, c.day)), c.slider);
            p.updatePlaySlider(QLatin1String(c.day) + QLatin1Char(' ') + QLatin1String(c.playTime));
            EXPECT_EQ(p.slider()->value(), c.slider);
            if (&c == &cases[0]) {
                p.playButton()->click();
                EXPECT_EQ(p.playState(), simpPlayback::Paused);
                p.playButton()->click();
                EXPECT_EQ(p.playState(), simpPlayback::Playing);
                EXPECT_FALSE(p.isSoundOn());
                p.soundButton()->click();
                EXPECT_TRUE(p.isSoundOn()) << "the first press switches sound on";
                // Through the alarm centre's distributor, which takes the audio back for another
                // window.
                DevMsgDistributor d;
                DevMsgDistributor::setServiceInstance(&d);
                p.soundButton()->click();
                p.soundButton()->click();
                EXPECT_TRUE(p.isSoundOn());
                d.closeSound();
                EXPECT_FALSE(p.isSoundOn()) << "another window took the audio";
                DevMsgDistributor::setServiceInstance(nullptr);
            }
            const QDateTime target = p.seekTarget(c.position);
            EXPECT_EQ(target, *c.seekTo ? instantAt(c.seekTo, c.day) : QDateTime());
            if (*c.seekTo) {
                // A click on the slider seeks the device's playback there.
                // Opens at the target are counted by themselves: the first tick's open may or may
                // not have been seen yet.
                const QString begin = "begin=" + target.toString(QStringLiteral("yyyy-MM-dd_hh:mm:ss"));
                const int opened = simPtr->count("playback-open", begin);
                p.Onclicked(c.position);
                EXPECT_TRUE(simPtr->waitFor("playback-open", opened + 1, 10000, begin));
                EXPECT_TRUE(p.timer()->isActive()) << "progress goes on after the seek";
            }
            endCase();
        }
    }
}

TEST_F(InstantPlaybackSimTest, PlayingStartsAtTheFirstTickOrAtOnceWhenTheSearchEndsLate)
{
    struct Case
    {
        qint64 elapsedAtEnd;
        bool playsAtEnd;
    };
    for (const Case c : {Case{0, false}, Case{2999, false}, Case{3000, true}, Case{4500, true}}) {
        SCOPED_TRACE(c.elapsedAtEnd);
        deviceRecording("10:00:00+120,10:02:00+480");
        ASSERT_FALSE(HasFatalFailure());
        simpPlayback &p = searchSpan();
        EXPECT_EQ(p.pages()->currentIndex(), 0) << "the waiting picture";
        EXPECT_FALSE(p.slider()->isVisible());
        EXPECT_EQ(p.timer()->interval(), simpPlayback::kSearchTickMs);
        steady = c.elapsedAtEnd;  // the answers are taken only once the event loop runs
        ASSERT_TRUE(searchEnded());
        EXPECT_EQ(p.records().size(), 2);
        EXPECT_EQ(p.hasSession(), c.playsAtEnd);
        if (!c.playsAtEnd) {
            p.OnTimer();
            EXPECT_TRUE(p.hasSession()) << "the tick plays what was found";
        }
        EXPECT_TRUE(simPtr->waitFor("playback-open", 1, 10000, "begin=2024-05-01_10:00:00"));
        EXPECT_EQ(p.pages()->currentIndex(), 1);
        EXPECT_TRUE(p.slider()->isVisible());
        EXPECT_EQ(p.timer()->interval(), simpPlayback::kProgressTickMs);
        // The device's play time moves the slider on the progress ticks.
        ASSERT_TRUE(bvtest::waitUntil([&] { return p.slider()->value() >= 1; }, 10000));
        endCase();
    }
}

TEST_F(InstantPlaybackSimTest, NoRecordWithinThirtySecondsToastsAndGoesBackToLive)
{
    deviceRecording("08:00:00+60");
    ASSERT_FALSE(HasFatalFailure());
    simpPlayback &p = searchSpan();
    QSignalSpy restore(&p, &simpPlayback::restorePreviewSig);
    ASSERT_TRUE(searchEnded());
    EXPECT_TRUE(p.records().isEmpty());
    steady = simpPlayback::kGiveUpAfterMs - 1;
    p.OnTimer();
    EXPECT_EQ(restore.count(), 0);
    EXPECT_TRUE(toasts.isEmpty());
    steady = simpPlayback::kGiveUpAfterMs;
    p.OnTimer();
    EXPECT_EQ(restore.count(), 1);
    EXPECT_EQ(toasts, QList<int>{155});
    EXPECT_FALSE(p.timer()->isActive());
    EXPECT_EQ(p.pages()->currentIndex(), 1);
    EXPECT_FALSE(p.hasSession());
}

TEST_F(InstantPlaybackSimTest, RecordingPlaysInTheCellAndItsEndBringsLiveViewBack)
{
    // Five seconds of recording just before now.
    deviceRecording("10:09:50+5");
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *cell = liveCell();
    ASSERT_TRUE(simPtr->waitFor("open-stream", 1, 10000, "ch=0"));
    VideoControlBarManager::WindowHooks saved = VideoControlBarManager::hooks();
    PreviewVideoFrame::fillPlaybackHooks();

    // The bar's button starts it: the live window stops and hides, the player covers the cell.
    VideoControlBarManager::hooks().playback(cell);
    simpPlayback *p = PreviewVideoFrame::m_simpePlayback;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parentWidget(), cell);
    EXPECT_TRUE(cell->isPlayback(true));
    EXPECT_FALSE(wall->frames().at(1)->isPlayback(true));
    EXPECT_TRUE(wall->frames().at(1)->isPlayback(false));
    EXPECT_TRUE(wall->getCurPreviewFastStatus());
    EXPECT_FALSE(cell->video()->isVisible());
    EXPECT_FALSE(cell->video()->isPlaying());
    EXPECT_EQ(cell->channel(), ch(0)) << "the cell keeps its channel for the way back";
    EXPECT_EQ(p->geometry(), cell->innerRect());
    EXPECT_TRUE(simPtr->waitFor("stream-closed", 1, 5000, "ch=0"));

    QSignalSpy restore(p, &simpPlayback::restorePreviewSig);
    ASSERT_TRUE(simPtr->waitFor("record-day", 1, 10000, "ch=0 count=1"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return !p->hasSearch(); }, 10000));
    p->OnTimer();
    ASSERT_TRUE(simPtr->waitFor("playback-open", 1, 10000, "ch=0 begin=2024-05-01_10:00:00"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return p->surface()->hasPicture() && showsClip(p->surface()); }, 15000))
        << "the recording shows in the player's surface";

    // "file play end": the session stops and the cell is live again, selected.
    ASSERT_TRUE(bvtest::waitUntil([&] { return restore.count() == 1; }, 20000));
    EXPECT_FALSE(p->hasSession());
    EXPECT_EQ(p->playState(), simpPlayback::Stopped);
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(cell->isPlayback(false));
    EXPECT_FALSE(wall->getCurPreviewFastStatus());
    EXPECT_TRUE(cell->video()->isVisible());
    EXPECT_TRUE(cell->video()->isPlaying());
    EXPECT_EQ(wall->selectedFrame(), cell);
    EXPECT_TRUE(simPtr->waitFor("open-stream", 2, 10000, "ch=0"));
    EXPECT_EQ(PreviewVideoFrame::m_simpePlayback, p) << "hidden, not deleted, until the next one";

    // Only the cell it plays in deletes the player: another cell going leaves it alone.
    delete new PreviewVideoFrame(nullptr);
    EXPECT_EQ(PreviewVideoFrame::m_simpePlayback, p);
    wall.reset();
    EXPECT_EQ(PreviewVideoFrame::m_simpePlayback, nullptr) << "its own cell took it along";
    VideoControlBarManager::hooks() = saved;
}

TEST_F(InstantPlaybackSimTest, WithoutThePlaybackRightTheLiveStreamGoesOn)
{
    deviceRecording("10:00:00+600");
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *cell = liveCell();
    playbackAllowed = false;
    cell->startPlayback();
    EXPECT_EQ(toasts, QList<int>{255});
    EXPECT_FALSE(cell->isPlayback(true));
    EXPECT_TRUE(cell->video()->isPlaying());
}

TEST_F(InstantPlaybackSimTest, RecordTextsThatAddNothingAndTextsThatEndTheSearch)
{
    deviceRecording("08:00:00+60");
    ASSERT_FALSE(HasFatalFailure());
    simpPlayback &p = searchSpan();
    ASSERT_TRUE(searchEnded());
    struct Case
    {
        const char *text;
        int records;  // after the text
    };
    const Case cases[] = {
        {R"({"time": "2024-05-01 10:01:00 - 2024-05-01 10:02:00", "type": 1, "size": 9})", 1},
        {R"({"time": "2024-05-01 10:01:00"})", 1},                                              // no " - "
        {R"({"time": "2024-05-01 10:01:00 - 2024-05-01 10:02:00 - 2024-05-01 10:03:00"})", 1},  // two
        {R"({"time": "yesterday - today"})", 1},                                               // no times
        {R"({"status": "no authority"})", 1},
    };
    for (const Case &c : cases) {
        QDevDataEvent record(DevEvent::RecordByDay, c.text, nullptr);
        QCoreApplication::sendEvent(&p, &record);
        EXPECT_EQ(p.records().size(), c.records) << c.text;
    }
    EXPECT_EQ(toasts, QList<int>{183}) << "a refusal shows the no-right text";
    ASSERT_EQ(p.records().size(), 1);
    EXPECT_EQ(p.records()[0].type, 1);
    EXPECT_EQ(p.records()[0].size, 9);
    // A text that is no JSON object ends the search like the empty one: late enough, it plays.
    steady = simpPlayback::kPlayAfterMs;
    QDevDataEvent end(DevEvent::RecordByDay, "not json", nullptr);
    QCoreApplication::sendEvent(&p, &end);
    EXPECT_TRUE(p.hasSession());
    EXPECT_EQ(p.total(), 60);
}
