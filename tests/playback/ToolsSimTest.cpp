// A playing remote-playback window's tools against the simulator: a clip recorded into the
// manual-record index that bv-devctl plays, a refused clip start and a stop whose session is
// gone, instant and rectangle snapshots cut from the surface's picture, digital zoom with its
// selection drawn by the draw callback, quick and named tags, and the tag list's search,
// rename and delete (with a device that refuses every change).
#include "LiveSimFixture.h"
#include "WebDeviceSim.h"

#include "common/TestSupport.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "videowindow/PlaybackEnv.h"
#include "playback/Widget_Playback.h"
#include "videowindow/Widget_Playback_Controlbar.h"
#include "videowindow/Widget_Video_Controlbar.h"
#include "widgets/buttons/SSToolButton.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/Widget_Playback_Video.h"
#include "videowindow/PlaybackRecords.h"
#include "videowindow/widget_playback_SmartRect.h"
#include "playback/tags/BvPlaybackTagList.h"
#include "playback/tags/BvTagPlayBackWidget.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/buttons/SSPushButton.h"
#include <QApplication>
#include <QTableView>
#include "faceui/BvExportFacePicDlg.h"
#include "playback/pictures/BvPicPlayBackWidget.h"
#include "playback/pictures/BvPlayBackImageWidget.h"
#include "playback/pictures/BvPlaybackPictureMode.h"
#include "playback/pictures/bvOpenPlayBackPic.h"
#include "videowindow/tagInfoModel.h"
#include "sdkwrapper/devBase.h"
#include "settings/BvAppSettings.h"
#include "users/BvSession.h"
#include "videowindow/Widget_Video.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/delegates/BvTagdelegate.h"

#include <QCoreApplication>
#include <QRadioButton>
#include <QMenu>
#include "base/XmlLanguage.h"
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QImage>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QSqlQuery>
#include <QSignalSpy>

namespace {

// The same day is spelled out as text in the simulator arguments, the expected folder and file
// names and the tag and picture checks, so a change here has to be made in those strings too.
const QDate kToolDay(2024, 5, 3);

}  // namespace

// The fixture swaps process-wide seams for lambdas that record what the tools ask for, so no real
// popup or modal wait gets in the way. Seams live from SetUp to TearDown. The widgets and recorded
// lists live for one case, and endCase clears them, which lets a single test run several
// simulators in turn.
class PlaybackToolsSimTest : public LiveMediaSimFixture
{
protected:
    // The time zone is pinned before the base class sets anything up, so whatever the base creates
    // already sees it. The expected play times are compared as text and would otherwise depend on
    // the machine's own zone.
    void SetUp() override
    {
        zone = std::make_unique<bvtest::ScopedZone>("Asia/Kolkata");
        LiveMediaSimFixture::SetUp();
        // seams() hands back a reference to shared state, and the lambdas below capture this
        // fixture. They must not outlive it, which is why TearDown replaces the whole struct.
        PlaybackEnv::Seams &s = PlaybackEnv::seams();
        // Message ids are collected instead of shown. Tests compare the whole list, so an extra,
        // repeated or reordered message fails them just as an absent one does.
        s.toast = [this](int id) { toasts << id; };
        s.playbackRight = [](bvChannelData *) { return true; };
        s.captureRight = [](bvChannelData *) { return true; };
        s.recordRight = [](bvChannelData *) { return true; };
        Widget_Playback::WaitSeam &w = Widget_Playback::waitSeam();
        // The page's wait is replaced by a bounded one that ends when the search does. A click on
        // the search button therefore returns with the search finished, or after 20 seconds at the
        // latest, and the checks can follow directly.
        w.run = [](Widget_Playback *p) { bvtest::waitUntil([p] { return !p->isSearching(); }, 20000); };
        // The list is read when the page asks, not copied at this point, so a test can tick or
        // untick channels after the page has been built.
        w.channels = [this] { return checked; };
        savedTools = Widget_Playback_Video::toolSeams();
        Widget_Playback_Video::ToolSeams &t = Widget_Playback_Video::toolSeams();
        t.popup = [this](const QString &path, int kind) { popups << qMakePair(path, kind); };
        t.shotDelayMs = 0;
        // All three structs are saved here, although SetUp itself changes just the tag list's.
        // Single tests install waits and hooks in the other two, and TearDown then puts them back
        // without the test's help.
        savedTagList = BvPlaybackTagList::seams();
        savedTagPlayer = BvTagPlayBackWidget::seams();
        savedPictureMode = BvPlaybackPictureMode::seams();
        BvPlaybackTagList::seams().runWait = [](BvPlaybackTagList *l) {
            bvtest::waitUntil([l] { return !l->isWaiting(); }, 20000);
        };
    }
    // The base is torn down first, while the seams are still installed, so whatever it closes
    // still meets the test's lambdas. The seams follow, and the zone is released last.
    void TearDown() override
    {
        LiveMediaSimFixture::TearDown();
        // The two seams in this pair go back to default-constructed values, unlike the ones below,
        // which get the copies saved in SetUp.
        PlaybackEnv::seams() = PlaybackEnv::Seams();
        Widget_Playback::waitSeam() = Widget_Playback::WaitSeam();
        Widget_Playback_Video::toolSeams() = savedTools;
        BvPlaybackTagList::seams() = savedTagList;
        BvTagPlayBackWidget::seams() = savedTagPlayer;
        BvPlaybackPictureMode::seams() = savedPictureMode;
        zone.reset();
    }
    // The widgets are destroyed before the channel list is cleared and before the base ends the
    // case, because they work with the device and channels that the base provides. Tests also call
    // this directly between two simulators.
    void endCase() override
    {
        tagList.reset();
        page.reset();
        checked.clear();
        toasts.clear();
        popups.clear();
        LiveMediaSimFixture::endCase();
    }
    // One HTTP-API channel started with `extra`, logged in and its web session attached.
    void loginHttpDevice(const QStringList &extra)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so callers check
        // HasFatalFailure() right afterwards. The extra options come after the fixed ones.
        ASSERT_TRUE(newSim().start(QStringList{"--channels", "1", "--http-api", "on", "--http-port", "0"} + extra));
        loginDevice(1);
        // loginDevice can fail fatally in the same way. Without this check the web session would
        // be attached to a device that is not logged in.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(bvtest::attachWebSession(*simPtr, *dev));
    }
    // A simulator recording kDay with one channel, searched, and window 0 playing it.
    Widget_Playback_Video *playingWindow(QStringList extra = {})
    {
        // The recording starts at 08:00:00, and the tests look for the prefix "08:0" in play
        // times. That prefix fits 08:00:00 to 08:09:59, so a slow start of a few seconds does not
        // upset them.
        QStringList args{"--channels", "1", "--record-dates", "2024-05-03", "--record-spans", "08:00:00+600"};
        args << extra;
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer. The checks are EXPECTs, so the helper runs on after one of them fails.
        EXPECT_TRUE(newSim().start(args));
        loginDevice(1);
        // The id 31 and the name "Gate" turn up again in the expected clip and snapshot names,
        // such as "31_3_Gate_".
        ch(0)->m_id = 31;
        ch(0)->setTreeItemName(QStringLiteral("Gate"));
        checked << ch(0);
        page = std::make_unique<Widget_Playback>();
        page->resize(1280, 800);
        page->show();
        // Choosing a date can start a search of its own. The first wait lets it end, processEvents
        // delivers what is still queued, and the second wait covers a search begun by one of those
        // queued events.
        page->calendar()->setSelectDate(kToolDay);
        EXPECT_TRUE(waitEnded());
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitEnded());
        page->searchCalendarRecFilesByMonth();
        EXPECT_TRUE(waitEnded());
        page->searchButton()->click();
        EXPECT_TRUE(waitEnded());
        Widget_Playback_Video *w = page->window(0);
        // playVideo() takes no window argument, so window 0 is selected beforehand.
        w->setSelected(true);
        page->playVideo();
        // Playing alone is not enough for the tests that follow: snapshots, the rectangle and the
        // zoom frame all need a decoded picture on the surface.
        EXPECT_TRUE(bvtest::waitUntil([&] { return w->isPlaying() && w->surface()->hasPicture(); }, 15000));
        // The title and the bar's pointer show the play time from the clock's first tick.
        EXPECT_TRUE(bvtest::waitUntil([&] { return w->timeText().startsWith("2024-05-03 08:"); }, 5000));
        // Messages from the login and the searches are dropped, so a test can compare the list
        // with exactly the ids that its own steps cause.
        toasts.clear();
        return w;
    }
    // The page must already exist, since the lambda reads it without a check.
    bool waitEnded() { return bvtest::waitUntil([&] { return !page->isSearching(); }, 15000); }
    // Follows Qt's rules for mouse events: a move names no button but reports the left one as
    // held, and a release names the left button but reports none held. The point is in the
    // target's own coordinates. sendEvent is synchronous, so the handler has run when this
    // returns.
    static void mouse(QWidget *target, QEvent::Type type, QPoint at)
    {
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, target->mapToGlobal(at), b, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    // The pointer jumps from start to end in one move. With release set to false the button stays
    // down, which lets a test look at a selection in mid-drag; that test then has to send the
    // release itself.
    static void drag(QWidget *target, QPoint from, QPoint to, bool release = true)
    {
        mouse(target, QEvent::MouseButtonPress, from);
        mouse(target, QEvent::MouseMove, to);
        if (release)
            mouse(target, QEvent::MouseButtonRelease, to);
    }
    // Each row comes back as "path|start|end" for the callers to split. A database that cannot be
    // opened or a failed query gives an empty list, which looks the same as an empty table.
    static QStringList clipRows()
    {
        QStringList rows;
        // The lambda fills a local list by reference, so this relies on sendSqlexec having run it
        // before returning.
        DataBaseWrap::getSqlDB(QStringLiteral("Local"))->sendSqlexec([&](bvDataBase *db) {
            if (!db || !db->execSql(QStringLiteral("SELECT filePath, StartTime, EndTime FROM TLocalManualRecordFileInfo")))
                return;
            QSqlQuery *q = db->getQuery();
            while (q->next())
                rows << q->value(0).toString() + '|' + q->value(1).toString() + '|' + q->value(2).toString();
            // The query object belongs to the database wrapper, so its result set is closed here
            // and not left active after the read.
            q->finish();
        });
        return rows;
    }
    // Whether the surface's finished picture has a red line along column x between y0 and y1.
    static bool redColumn(Widget_Video *surface, int x, int y0, int y1)
    {
        // The picture must have exactly the surface's size. Then a widget coordinate can be used
        // as a pixel coordinate without scaling. No picture, or one of another size, counts as no
        // red line.
        const QImage img = surface->renderView()->frontImage();
        if (img.isNull() || img.size() != surface->size())
            return false;
        int red = 0;
        for (int y = y0; y <= y1; ++y) {
            const QColor c = img.pixelColor(x, y);
            // The comparison adds 0 or 1 for each pixel. The limits leave room for a red that is
            // not quite pure.
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
        // More than three quarters of the height must be red, so a few stray pixels do not decide
        // the result. For rows 40 to 100, 61 pixels are looked at and the limit is 60 * 3 / 4 =
        // 45, so 46 red ones are enough.
        return red > (y1 - y0) * 3 / 4;
    }
    // With BV_SHOTS_DIR set (a run under Xvfb), the widget's picture is kept there for a look.
    static void shot(QWidget *w, const QString &name)
    {
        // With the variable unset this does nothing. Otherwise the whole top-level window is
        // grabbed, not just the widget passed in.
        const QString dir = qEnvironmentVariable("BV_SHOTS_DIR");
        if (!dir.isEmpty())
            w->window()->grab().save(dir + '/' + name + ".png");
    }
    // The simulator's answers reach the client while the event loop runs.
    bool simEvents(const QString &name, int n, const QString &match = QString())
    {
        // Waits for at least n matching events, so it can't show that there were no more. Tests
        // that need an exact number compare count() afterwards.
        return bvtest::waitUntil([&] { return simPtr->count(name, match) >= n; }, 10000);
    }
    // Returns the JSON body of the n-th tag-set event, counted from 1, or an empty object when
    // fewer were logged. A check on an absent event therefore fails on its values and does not
    // crash.
    QJsonObject tagEventBody(int n)
    {
        int seen = 0;
        for (const QString &l : simPtr->lines()) {
            // The order of the two conditions matters: the counter goes up just for lines that are
            // tag-set events, because the right-hand side is skipped for the others.
            if (!l.contains(QStringLiteral("EVENT tag-set ")) || ++seen != n)
                continue;
            // The body starts 5 characters after the position found, the length of "body=". Its
            // end is the last " ok=" in the line, so the same text inside a tag name does not cut
            // the JSON short.
            const int at = l.indexOf(QStringLiteral("body=")) + 5;
            return QJsonDocument::fromJson(l.mid(at, l.lastIndexOf(QStringLiteral(" ok=")) - at).toUtf8()).object();
        }
        return {};
    }

    std::unique_ptr<bvtest::ScopedZone> zone;
    std::unique_ptr<Widget_Playback> page;
    std::unique_ptr<BvPlaybackTagList> tagList;
    // The pointers are borrowed from the base fixture's device. The page reads this list through
    // the channels seam.
    QList<bvChannelData *> checked;
    QList<int> toasts;
    // Each entry is the path and kind of one popup. The tests expect kind 1 for a snapshot and
    // kind 2 for a clip.
    QList<QPair<QString, int>> popups;
    Widget_Playback_Video::ToolSeams savedTools;
    BvPlaybackTagList::Seams savedTagList;
    BvTagPlayBackWidget::Seams savedTagPlayer;
    BvPlaybackPictureMode::Seams savedPictureMode;
};

TEST_F(PlaybackToolsSimTest, AClipGoesIntoTheIndexAndPlays)
{
    BvAppSettings *s = BvAppSettings::instance();
    // The settings object is shared by the whole process, so the old record type is kept and
    // written back at the end of the test.
    const int savedType = s->recordType.value();
    // The family's own format, which bv-devctl's local player reads.
    s->recordType.setValue(0);
    Widget_Playback_Video *w = playingWindow();
    ASSERT_FALSE(HasFatalFailure());
    // Created before the first record() call, so it sees both changes: one signal for the start
    // and one for the stop, hence the count of 2 below.
    QSignalSpy recordState(w, &Widget_Playback_Video::updateVideoRecord);
    w->record();
    ASSERT_TRUE(w->isRecording()) << toasts.value(0);
    // 265 is the one message expected for a successful start. The refused start at the end of this
    // test gives 264 instead.
    EXPECT_EQ(toasts, QList<int>{265});
    const QString clip = w->clipPath();
    EXPECT_TRUE(clip.startsWith(m_dir.filePath("videos") + "/Manual Record/20240503/31_3_Gate_20240503")) << clip.toStdString();
    EXPECT_TRUE(clip.endsWith(".bf"));
    EXPECT_EQ(w->clipPicturePath(), clip.left(clip.lastIndexOf('.')) + ".png");
    // Two seconds of the recording reach the file.
    const QDateTime begun = w->getCurRemoteTime();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->getCurRemoteTime() >= begun.addSecs(2); }, 15000));
    w->record();
    EXPECT_FALSE(w->isRecording());
    EXPECT_EQ(recordState.count(), 2);
    EXPECT_EQ(popups.value(0), qMakePair(clip, 2));
    EXPECT_TRUE(ch(0)->m_bHasRecord);
    QStringList rows;
    // The index row is written some time after the stop, so the table is polled. The lambda keeps
    // the rows it read last for the checks below.
    ASSERT_TRUE(bvtest::waitUntil([&] { return !(rows = clipRows()).isEmpty(); }, 10000));
    const QStringList row = rows.first().split('|');
    EXPECT_EQ(row[0], clip);
    // Stamped with the device's play time, on the recorded day.
    EXPECT_TRUE(row[1].startsWith("20240503 08:0")) << row[1].toStdString();
    EXPECT_TRUE(row[2].startsWith("20240503 08:0")) << row[2].toStdString();
    // Comparing text is enough here, because the stamps run from year to second with fixed widths
    // and so sort in order of time.
    EXPECT_LT(row[1], row[2]);

    QProcess p;
    // Both output channels are merged, so a failed check prints everything the player wrote, in
    // one text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(bvtest::toolsDir() + "/bv-devctl", {"local", clip});
    const bool finished = p.waitForFinished(bvtest::scaledMs(60000));
    const QString out = QString::fromUtf8(p.readAll());
    // What it printed says whether the play or the exit did not end.
    if (!finished)
        p.kill();
    ASSERT_TRUE(finished) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // The exit code alone would not show that the clip was played to its end; this line in the
    // output does.
    EXPECT_TRUE(out.contains("status file play end")) << out.toStdString();

    // A stop whose session went meanwhile: both files go, no row is written.
    w->record();
    ASSERT_TRUE(w->isRecording());
    const QString second = w->clipPath();
    // The second file must exist first, or the later check that it is gone would pass without
    // proving that anything was removed.
    ASSERT_TRUE(bvtest::waitUntil([&] { return QFileInfo::exists(second); }, 10000));
    toasts.clear();
    // The session is stopped through the device, behind the window's back. The window still counts
    // itself as recording, and its next record() call is a stop with nothing left to record from.
    w->device()->stopRemotePlay(w->playHandle());
    w->record();
    EXPECT_FALSE(w->isRecording());
    EXPECT_EQ(toasts, QList<int>{850});
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(w->clipPicturePath()));
    w->stop();
    // Queued events get their turn before the rows are counted, so a late row for the second clip
    // would be noticed. The one row left is the first clip's.
    QCoreApplication::processEvents();
    EXPECT_EQ(clipRows().size(), 1);

    // No record folder can be made: the start is refused.
    s->video.setValue("/dev/null/videos");
    // /dev/null is a device and not a directory, so no folder can be created below it, whatever
    // rights the test runs with.
    page->playVideo();
    // The window was stopped above and has to play again, because the refusal under test is about
    // the folder and not about an idle window.
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isPlaying(); }, 15000));
    toasts.clear();
    w->record();
    EXPECT_FALSE(w->isRecording());
    EXPECT_EQ(toasts, QList<int>{264});
    s->recordType.setValue(savedType);
}

// A clip whose file the recorder cannot create, or stops writing because the disk filled, ends
// there as a failure: no success popup. A file that holds nothing goes with its row; one cut
// short keeps what it holds, readable, with its row.
TEST_F(PlaybackToolsSimTest, AClipThatMeetsAFullDiskEndsAsAFailure)
{
    // The first case leaves nothing for the file to hold. The second leaves 192 KiB, enough for a
    // beginning that can be read, and that difference decides whether the file and its row are
    // kept.
    const struct
    {
        const char *name;
        qint64 roomKiB;  // left free when the clip starts
        bool kept;
    } cases[] = {
        {"no room at all", 0, false},
        {"the disk fills while it records", 192, true},
    };
    BvAppSettings *s = BvAppSettings::instance();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::SmallDisk disk(1024);
        // Where the small disk cannot be provided, the test is skipped with the reason given and
        // does not fail.
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        s->video.setValue(disk.path() + "/videos");
        // The day's folder is made while there is still room. On a full disk its creation could
        // fail, and the start would then be refused, which is a different path from a recording
        // that breaks off.
        ASSERT_TRUE(QDir().mkpath(disk.path() + "/videos/Manual Record/20240503"));
        {
            // The inner block closes the filler before the playback starts. Blocks of 4096 bytes
            // are added until the free space is down to the target, 192 * 1024 = 196608 bytes in
            // the second case, or until a write fails. The flush after each block hands it to the
            // file system, so freeBytes() sees it.
            QFile filler(disk.path() + "/filler");
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (disk.freeBytes() > c.roomKiB * 1024 && filler.write(block) == block.size() && filler.flush()) {
            }
        }
        Widget_Playback_Video *w = playingWindow();
        ASSERT_FALSE(HasFatalFailure());
        // The index is not assumed to be empty, so both outcomes are judged against this number
        // and not against zero.
        const int rowsBefore = clipRows().size();
        w->record();
        // Even with no room the start itself succeeds; the failure shows up afterwards, while data
        // is being written.
        ASSERT_TRUE(w->isRecording());
        const QString clip = w->clipPath();
        // Nobody calls record() a second time here. The window has to leave the recording state by
        // itself when the writer reports the failure.
        EXPECT_TRUE(bvtest::waitUntil([&] { return !w->isRecording(); }, 30000)) << "free " << disk.freeBytes();
        EXPECT_TRUE(toasts.contains(850)) << toasts.size();
        EXPECT_FALSE(popups.contains(qMakePair(clip, 2))) << "no success is shown";
        if (c.kept) {
            QStringList rows;
            EXPECT_TRUE(bvtest::waitUntil([&] { return (rows = clipRows()).size() > rowsBefore; }, 10000));
            // The separator is part of the comparison, so a longer path that merely begins with
            // this clip's name does not match.
            EXPECT_TRUE(rows.value(rows.size() - 1).startsWith(clip + '|'));
            ASSERT_GT(QFileInfo(clip).size(), 0);
            QProcess probe;
            // ffprobe reads through the first video stream and prints just the number of packets
            // it found. Text that is not a number converts to 0 and fails the last check.
            probe.start("ffprobe", {"-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                                    "stream=nb_read_packets", "-of", "csv=p=0", clip});
            ASSERT_TRUE(probe.waitForFinished(30000));
            EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
            EXPECT_GT(probe.readAllStandardOutput().trimmed().toInt(), 0);
        } else {
            EXPECT_FALSE(QFileInfo::exists(clip));
            EXPECT_FALSE(QFileInfo::exists(w->clipPicturePath()));
            EXPECT_EQ(clipRows().size(), rowsBefore);
        }
        w->stop();
        // The page and the simulator are closed here, before the small disk goes out of scope at
        // the end of the loop body, so nothing is still using files on it.
        endCase();
    }
}

TEST_F(PlaybackToolsSimTest, SnapshotsAndZoom)
{
    Widget_Playback_Video *w = playingWindow();
    ASSERT_FALSE(HasFatalFailure());
    Widget_Video *surface = w->surface();
    // The drags below reach as far as (140, 110), so a surface of at least 200 x 150 keeps each of
    // their points inside it.
    ASSERT_GE(surface->width(), 200);
    ASSERT_GE(surface->height(), 150);

    // Instant: the session's picture, named after the play time.
    w->capture();
    const QString instant = w->lastCapturePath();
    EXPECT_TRUE(instant.startsWith(m_dir.filePath("pictures") + "/Manual Capture/20240503/31_2_Gate_20240503"))
        << instant.toStdString();
    QImage picture;
    // The picture is saved apart from the capture() call, so loading is retried until it succeeds.
    // Checking that the file exists could catch it half written.
    ASSERT_TRUE(bvtest::waitUntil([&] { return picture.load(instant); }, 5000));
    EXPECT_GT(picture.width(), 0);
    EXPECT_EQ(popups.value(0), qMakePair(instant, 1));

    // Paused, every snapshot is of the same second: each gets a name of its own, none replaces
    // the one before.
    w->pause(QStringLiteral("pause"));
    QStringList sameSecond;
    for (int i = 0; i < 3; ++i) {
        w->capture();
        sameSecond << w->lastCapturePath();
        ASSERT_TRUE(bvtest::waitUntil([&] { return QFileInfo::exists(sameSecond.last()); }, 5000));
    }
    sameSecond.prepend(instant);
    // A set drops repeated names, so four entries mean that the first snapshot and the three
    // paused ones all have different paths.
    EXPECT_EQ(QSet<QString>(sameSecond.begin(), sameSecond.end()).size(), 4) << sameSecond.join(' ').toStdString();
    for (const QString &path : sameSecond)
        EXPECT_TRUE(QImage(path).width() > 0) << "overwritten or empty: " << path.toStdString();
    // The later ones are "<first of that second>_<n>".
    const QRegularExpression suffixed(QStringLiteral("_[1-9][0-9]*\\.[a-z]+$"));
    // The last one is checked because the play clock may have moved on between the first snapshot
    // and the pause. The first paused one may then open a new second without a suffix, but the
    // third has two before it in the same second.
    EXPECT_TRUE(sameSecond[3].contains(suffixed)) << sameSecond[3].toStdString();
    w->pause(QStringLiteral("normal"));
    // The popups of the paused snapshots are dropped and the first is kept, so the rectangle's
    // popup is found at index 1.
    popups.erase(popups.begin() + 1, popups.end());

    // Rectangle: the playback pauses, the part inside the red frame is previewed and saved.
    QList<QSize> previews;
    // The dialog lambda holds this by reference. Changing it later turns the answer from Save to
    // Exit without installing the hook again.
    bool save = true;
    Widget_Playback_Video::toolSeams().shotDialog = [&](const QPixmap &p) {
        previews << p.size();
        return save;
    };
    w->videoScreenShot();
    ASSERT_TRUE(w->isShotMode());
    EXPECT_TRUE(w->isPaused());
    EXPECT_EQ(page->playButtonState(), 1);
    drag(surface, QPoint(20, 20), QPoint(120, 90));
    ASSERT_TRUE(bvtest::waitUntil([&] { return !previews.isEmpty(); }, 5000));
    // The drag covers 100 x 70, and the cut leaves out 2 pixels on each side: 100 - 4 = 96 and 70
    // - 4 = 66. The frame itself therefore stays out of the picture.
    EXPECT_EQ(previews[0], QSize(96, 66));
    ASSERT_EQ(popups.size(), 2);
    EXPECT_TRUE(QImage(popups[1].first).size() == QSize(96, 66)) << popups[1].first.toStdString();
    EXPECT_EQ(w->shotRect(), QRect());
    // 9 x 50 is dropped without a preview; an Exit saves nothing.
    drag(surface, QPoint(20, 20), QPoint(29, 70));
    save = false;
    // At 10 x 10 this drag is just large enough. The same margin leaves 10 - 4 = 6 pixels each
    // way. Waiting for exactly two previews also shows that the narrower drag before it produced
    // none.
    drag(surface, QPoint(20, 20), QPoint(30, 30));
    ASSERT_TRUE(bvtest::waitUntil([&] { return previews.size() == 2; }, 5000));
    EXPECT_EQ(previews[1], QSize(6, 6));
    // The refused save adds no popup, so the count is still the first snapshot and the first
    // rectangle.
    EXPECT_EQ(popups.size(), 2);
    // Zoom mode ends snapshot mode and resumes the playback.
    w->videoZoom();
    EXPECT_FALSE(w->isShotMode());
    EXPECT_TRUE(w->isZoomMode());
    EXPECT_FALSE(w->isPaused());

    // The selection being dragged is drawn into the pictures by the draw callback.
    drag(surface, QPoint(40, 30), QPoint(140, 110), false);
    // Column 40 is the selection's left edge. Rows 40 to 100 lie inside its height of 30 to 110,
    // which keeps the corners out of the measurement.
    EXPECT_TRUE(bvtest::waitUntil([&] { return redColumn(surface, 40, 40, 100); }, 10000));
    mouse(surface, QEvent::MouseButtonRelease, QPoint(140, 110));
    // The view runs from (40, 30) to (140, 110), so it is 140 - 40 = 100 wide and 110 - 30 = 80
    // high. The selection is empty again once the button is up.
    EXPECT_EQ(w->zoomView(), QRect(40, 30, 100, 80));
    EXPECT_EQ(w->zoomSelection(), QRect());
    // The line is part of the drawn picture, so it disappears with a later frame and not at the
    // release; hence the wait.
    EXPECT_TRUE(bvtest::waitUntil([&] { return !redColumn(surface, 40, 40, 100); }, 10000)) << "no frame after the release";
    // Further in by a scaled 4 pixels is refused; a click shows the whole picture again.
    drag(surface, QPoint(0, 0), QPoint(10, 10));
    EXPECT_EQ(w->zoomView(), QRect(40, 30, 100, 80));
    // A press and release on one point, with no move between them, is a click and not a selection.
    mouse(surface, QEvent::MouseButtonPress, QPoint(50, 50));
    mouse(surface, QEvent::MouseButtonRelease, QPoint(50, 50));
    EXPECT_EQ(w->zoomView(), QRect());
    w->videoZoom();
    EXPECT_FALSE(w->isZoomMode());
    // Not playing: neither mode starts.
    w->stop();
    toasts.clear();
    w->videoZoom();
    w->videoScreenShot();
    // One message 852 for each of the two refused calls.
    EXPECT_EQ(toasts, (QList<int>{852, 852}));
    EXPECT_FALSE(w->isZoomMode() || w->isShotMode());
}

TEST_F(PlaybackToolsSimTest, TagsAddedFromAWindowAreSearchedRenamedAndDeleted)
{
    Widget_Playback_Video *w = playingWindow({"--http-api", "on", "--http-port", "0"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(bvtest::attachWebSession(*simPtr, *dev));
    // The flag is set by hand, because without it the list refuses to search, as the refusals
    // further down show.
    dev->m_bSupportRecordTag = true;
    const QString board = dev->getBoardChName(0);

    // Quick, then named in the dialog (after AddTagSig); a cancelled dialog sends nothing.
    QSignalSpy asked(w, &Widget_Playback_Video::AddTagSig);
    QStringList shown;
    // An empty answer stands for a cancelled dialog: the hook then returns false and leaves the
    // name untouched.
    QString answer = "Front gate";
    Widget_Playback_Video::toolSeams().tagDialog = [&](const QString &c, const QString &t, QString *name) {
        shown << c + '|' + t;
        if (answer.isEmpty())
            return false;
        *name = answer;
        return true;
    };
    w->AddTagPlayRecord(true);
    // The device's answer is awaited before the next tag is added. That fixes the order of the
    // events, so number 1 is the quick tag and number 2 the named one.
    ASSERT_TRUE(simEvents("tag-set", 1, "ok=1"));
    w->AddTagPlayRecord(false);
    ASSERT_TRUE(simEvents("tag-set", 2, "ok=1"));
    answer.clear();
    w->AddTagPlayRecord(false);
    // The signal goes out for the two calls that ask for a name, the cancelled one included, but
    // not for the quick tag.
    EXPECT_EQ(asked.count(), 2);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(board + "|2024/05/03 08:0")) << shown[0].toStdString();
    const QJsonObject quick = tagEventBody(1);
    EXPECT_EQ(quick.value("Tag_name").toString(), "Tag");
    // The device gets month, day and year, while the dialog above was shown year, month and day
    // for the same moment.
    EXPECT_EQ(quick.value("Tag_date").toString(), "05/03/2024");
    EXPECT_TRUE(quick.value("Tag_time").toString().startsWith("08:0")) << quick.value("Tag_time").toString().toStdString();
    // A field that is absent or not a number reads as -1, so the comparison with 0 also proves
    // that it was sent.
    EXPECT_EQ(quick.value("label_id").toInt(-1), 0);
    EXPECT_EQ(quick.value("record_id").toInt(-1), 0);
    EXPECT_EQ(quick.value("operate").toInt(-1), 0);
    EXPECT_EQ(tagEventBody(2).value("Tag_name").toString(), "Front gate");
    EXPECT_EQ(simPtr->count("tag-set"), 2);

    tagList = std::make_unique<BvPlaybackTagList>();
    tagList->startEdit()->setDateTime(QDateTime(kToolDay, QTime(0, 0, 0)));
    tagList->endEdit()->setDateTime(QDateTime(kToolDay, QTime(23, 59, 59)));
    // Refusals: nothing is sent.
    struct Refusal
    {
        const char *what;
        DeviceIteminfo *device;
        QList<int> channels;
        int toast;
    };
    // Each row lacks one thing that a search needs and has its own message, so the two refusals
    // can't be mistaken for each other.
    for (const Refusal &r : {Refusal{"no device", nullptr, {0}, 1225}, Refusal{"no channel", dev.get(), {}, 626}}) {
        SCOPED_TRACE(r.what);
        toasts.clear();
        tagList->searchTags(r.device, r.channels);
        EXPECT_EQ(toasts, QList<int>{r.toast});
    }
    dev->m_bSupportRecordTag = false;
    toasts.clear();
    tagList->searchTags(dev.get(), {0});
    EXPECT_EQ(toasts, QList<int>{1837});
    dev->m_bSupportRecordTag = true;
    // The end now lies before the start, which gives message 1349. The end is put back after the
    // check that the device was asked nothing in any of these refusals.
    tagList->endEdit()->setDateTime(QDateTime(kToolDay.addDays(-1), QTime(0, 0, 0)));
    toasts.clear();
    tagList->searchTags(dev.get(), {0});
    EXPECT_EQ(toasts, QList<int>{1349});
    EXPECT_EQ(simPtr->count("tag-get"), 0);
    tagList->endEdit()->setDateTime(QDateTime(kToolDay, QTime(23, 59, 59)));

    // The runWait seam from SetUp holds this call until the answer is in, so the model can be read
    // on the next line.
    tagList->searchTags(dev.get(), {0});
    EXPECT_FALSE(tagList->isWaiting());
    tagInfoModel *model = tagList->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->getCurRowInfo(0).tagName, "Tag");
    EXPECT_EQ(model->getCurRowInfo(1).tagName, "Front gate");
    EXPECT_EQ(model->getCurRowInfo(1).deviceId, 7u);

    // Delete the first row: the second tag moves up and is still renamed by its key.
    BvPlaybackTagList::seams().confirmDelete = [] { return true; };
    BvPlaybackTagList::seams().rename = [](const QString &, const QString &, const QString &, QString *out) {
        *out = "Back gate";
        return true;
    };
    // Row numbers shift after a delete. What was row 1 is row 0 for the rename below, which must
    // still reach "Front gate" on the device.
    tagList->OperateRes(0, BvTagdelegate::DeleteColumn);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->getCurRowInfo(0).tagName, "Front gate");
    tagList->OperateRes(0, BvTagdelegate::EditColumn);
    EXPECT_EQ(model->getCurRowInfo(0).tagName, "Back gate");
    // What the device keeps: the keyword finds the renamed tag only. The box's label is the
    // text table's.
    const QLabel *keywordLabel = tagList->findChild<QLabel *>("label_3");
    ASSERT_NE(keywordLabel, nullptr);
    EXPECT_EQ(keywordLabel->text(), LoadStringFromID(1870));
    EXPECT_EQ(keywordLabel->buddy(), tagList->keywordEdit());
    tagList->keywordEdit()->setText("gate");
    // This asks the device again, so the result shows what it stored and not what the list changed
    // locally. The keyword "gate" fits the old name as well as the new one, so the name check is
    // what proves the rename.
    tagList->searchTags(dev.get(), {0});
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->getCurRowInfo(0).tagName, "Back gate");
    EXPECT_TRUE(simPtr->count("tag-get", "keyword=gate found=1") == 1);
}

TEST_F(PlaybackToolsSimTest, ARefusedRenameOrDeleteKeepsTheRow)
{
    loginHttpDevice({"--tag-set-fail", "--tag-seed", "2"});
    ASSERT_FALSE(HasFatalFailure());
    dev->m_bSupportRecordTag = true;
    tagList = std::make_unique<BvPlaybackTagList>();
    tagList->startEdit()->setDateTime(QDateTime(kToolDay, QTime(0, 0, 0)));
    tagList->endEdit()->setDateTime(QDateTime(kToolDay, QTime(23, 59, 59)));
    tagList->searchTags(dev.get(), {0});
    tagInfoModel *model = tagList->model();
    ASSERT_EQ(model->rowCount(), 2);
    BvPlaybackTagList::seams().confirmDelete = [] { return true; };
    BvPlaybackTagList::seams().rename = [](const QString &, const QString &, const QString &, QString *out) {
        *out = "Other";
        return true;
    };
    // Created after the search, so that its wait is not counted and the two signals belong to the
    // rename and the delete.
    QSignalSpy ended(tagList.get(), &BvPlaybackTagList::waitEnded);
    tagList->OperateRes(1, BvTagdelegate::EditColumn);
    tagList->OperateRes(0, BvTagdelegate::DeleteColumn);
    EXPECT_EQ(ended.count(), 2) << "the wait ends whatever the answer";
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->getCurRowInfo(0).tagName, "Seed0");
    EXPECT_EQ(model->getCurRowInfo(1).tagName, "Seed1");
    // Two refused answers prove that both requests really went out. Without this, rows kept
    // because nothing was sent would pass too.
    EXPECT_EQ(simPtr->count("tag-set", "ok=0"), 2);
}

// The tag player of tag mode: shown only once its recording is found (a tag without one is
// dropped unseen), it plays around the tag by the pre- and post-play choices, and a delete
// in it removes the page's row by the tag's key.
TEST_F(PlaybackToolsSimTest, TheTagPlayerPlaysAroundATagOnceItsRecordingIsFound)
{
    // The device needs both seeded tags and a recording, since the player looks for the recording
    // around the tag's time.
    loginHttpDevice({"--tag-seed", "2", "--record-dates", "2024-05-03", "--record-spans", "08:00:00+600"});
    ASSERT_FALSE(HasFatalFailure());
    dev->m_bSupportRecordTag = true;
    // The tree's own channels of the tag's device.
    struct ChannelTree : QuietTree
    {
        bvChannelData *channel = nullptr;
        // Answers for kind 2 and for the one channel whose device id and number both match; other
        // requests leave the output list as it was.
        void getChsForDev(quint64 id, QList<bvChannelData *> &out, int no, int kind) override
        {
            if (kind == 2 && id == channel->m_deviceID && quint64(no) == channel->m_chNo)
                out << channel;
        }
    } channelTree;
    channelTree.channel = ch(0);
    // The port keeps a pointer to a local object, so the fixture's own tree is set again on the
    // last line, before this one goes out of scope.
    DeviceTreePort::setInstance(&channelTree);
    tagList = std::make_unique<BvPlaybackTagList>();
    tagList->startEdit()->setDateTime(QDateTime(kToolDay, QTime(0, 0, 0)));
    tagList->endEdit()->setDateTime(QDateTime(kToolDay, QTime(23, 59, 59)));
    tagList->searchTags(dev.get(), {0});
    tagInfoModel *model = tagList->model();
    ASSERT_EQ(model->rowCount(), 2);
    // A third row at a moment without recording.
    QList<tagDevInfo_> tags = model->tags();
    // The copy keeps the first tag's device and channel and gets its own name, time and key. It
    // exists in the model alone; the device knows nothing of it.
    tagDevInfo_ empty = tags[0];
    empty.tagName = "Nothing";
    empty.time = "11:00:00";
    empty.key = 2;
    tags << empty;
    model->setTagInfo(tags);

    // The players handed to the hook are owned here, so they live until the vector is cleared near
    // the end.
    std::vector<std::unique_ptr<BvTagPlayBackWidget>> shown;
    BvPlaybackTagList::seams().showTagPlayer = [&](BvTagPlayBackWidget *p) { shown.emplace_back(p); };
    // Returns the first tag player found among the top-level windows, which is enough while there
    // is one. The guarded pointer turns null when the player is deleted, and the test relies on
    // that.
    auto newestPlayer = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<BvTagPlayBackWidget *>(w))
                return QPointer<BvTagPlayBackWidget>(p);
        return QPointer<BvTagPlayBackWidget>();
    };
    tagList->OperateRes(2, BvTagdelegate::PlayColumn);
    // The player already exists while it is still searching, before the show hook has been called,
    // so it has to be found among the windows.
    QPointer<BvTagPlayBackWidget> dropped = newestPlayer();
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(bvtest::waitUntil([&] { return toasts.contains(154); }, 15000));
    bvtest::waitUntil([&] {
        // processEvents may leave a deleteLater() pending, depending on the loop level it was
        // called from. Sending the deferred deletes explicitly makes sure that the player really
        // goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dropped.isNull();
    }, 5000);
    EXPECT_TRUE(dropped.isNull()) << "a tag without recording shows no player";
    EXPECT_TRUE(shown.empty());

    tagList->OperateRes(0, BvTagdelegate::PlayColumn);
    ASSERT_TRUE(bvtest::waitUntil([&] { return !shown.empty(); }, 15000));
    BvTagPlayBackWidget *pop = shown[0].get();
    Widget_Playback_Fisheye *player = pop->player();
    EXPECT_EQ(pop->size(), QSize(1280, 768));
    EXPECT_TRUE(player->video()->isPlaying());
    // The tag is at 08:00:00 and both choices start at 30 seconds, so the range is 07:59:30 to
    // 08:00:30.
    EXPECT_EQ(player->searchBegin().time(), QTime(7, 59, 30));
    EXPECT_EQ(player->searchEnd().time(), QTime(8, 0, 30));
    EXPECT_TRUE(player->sidePanel()->isHidden());
    EXPECT_EQ(pop->preCombo()->currentText(), "30s");
    EXPECT_EQ(pop->postCombo()->count(), 7);

    // The second row again, 5 s before and a minute after.
    pop->preCombo()->setCurrentIndex(0);
    pop->postCombo()->setCurrentIndex(3);
    pop->tableView()->setCurrentIndex(model->index(1, 0));
    // Created just before the click, so the search that opened the player is not mistaken for this
    // one.
    QSignalSpy found(player, &Widget_Playback_Fisheye::getRecSuccess);
    pop->playButton()->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return found.count() > 0; }, 15000));
    EXPECT_TRUE(found[0][0].toBool());
    // The second tag is at 08:00:01. Five seconds earlier is 07:59:56, and a minute later is
    // 08:01:01.
    EXPECT_EQ(player->searchBegin().time(), QTime(7, 59, 56));
    EXPECT_EQ(player->searchEnd().time(), QTime(8, 1, 1));
    EXPECT_TRUE(player->video()->isPlaying());

    // A delete in the player: the page's list drops that tag by its key; the player stops.
    BvPlaybackTagList::seams().confirmDelete = [] { return true; };
    // The tag player has a wait of its own, separate from the list's, and it is needed once the
    // delete is sent from inside the player.
    BvTagPlayBackWidget::seams().runWait = [](BvTagPlayBackWidget *p) {
        bvtest::waitUntil([p] { return !p->isWaiting(); }, 20000);
    };
    // Row 0 is deleted although the player was showing row 1's tag, and the player stops all the
    // same. Three rows become two, with the made-up one still last.
    pop->OperateResult(0, BvTagdelegate::DeleteColumn);
    EXPECT_FALSE(pop->isWaiting());
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->getCurRowInfo(0).tagName, "Seed1");
    EXPECT_EQ(model->getCurRowInfo(1).tagName, "Nothing");
    EXPECT_FALSE(player->video()->isPlaying());
    // A tag player still searching goes with the list.
    tagList->OperateRes(0, BvTagdelegate::PlayColumn);
    QPointer<BvTagPlayBackWidget> pending;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<BvTagPlayBackWidget *>(w))
            if (p != pop)
                pending = p;
    ASSERT_TRUE(pending);
    // The pending player belongs to the list and dies with it. The shown one is held by the vector
    // and is released separately.
    tagList.reset();
    EXPECT_TRUE(pending.isNull());
    shown.clear();
    DeviceTreePort::setInstance(&tree);
}

// The floating bar over a playing window: rights, pause, zoom support, and the tag buttons by
// the device's HTTP API kind, its tag support and the login mode; its buttons drive the tools.
TEST_F(PlaybackToolsSimTest, TheFloatingBarFollowsTheWindowAndDrivesItsTools)
{
    Widget_Playback_Video *w = playingWindow();
    ASSERT_FALSE(HasFatalFailure());
    Widget_Playback_Controlbar *bar = w->controlBar();
    using B = Widget_Playback_Controlbar;
    struct Case
    {
        const char *what;
        bool capture, record, paused;
        int factory, https, login;
        bool tagSupport;
        bool expCapture, expRecord, expZoom, expTags;
    };
    // Compared with the first row, each case shows what one condition does to the bar. A pause
    // disables the clip button even though the right is there, and factory 2 hides zoom but keeps
    // the tag buttons.
    const Case cases[] = {
        {"all rights, HTTP API with tags", true, true, false, 0, 1, 0, true, true, true, true, true},
        {"no snapshot right", false, true, false, 0, 1, 0, true, false, true, true, true},
        {"paused: no clip", true, true, true, 0, 1, 0, true, true, false, true, true},
        {"no digital zoom", true, false, false, 2, 1, 0, true, true, false, false, true},
        {"no HTTP API", true, true, false, 3, 2, 0, true, true, true, true, false},
        {"no tag support", true, true, false, 0, 0, 0, false, true, true, true, false},
        {"single-device login", true, true, false, 0, 1, 1, true, true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // These lambdas refer to the current table row. They are replaced after the loop, before
        // the table goes out of scope.
        PlaybackEnv::seams().captureRight = [&c](bvChannelData *) { return c.capture; };
        PlaybackEnv::seams().recordRight = [&c](bvChannelData *) { return c.record; };
        w->setPaused(c.paused);
        dev->FactoryType = c.factory;
        dev->m_IsHttps = c.https;
        dev->m_bSupportRecordTag = c.tagSupport;
        BvSession::loginType = c.login;
        // The bar is hidden, placed on the window and shown again, so that it takes on the values
        // just set for this case.
        bar->hideControlbar(true);
        bar->locateControlBar(w);
        bar->hideControlbar(false);
        EXPECT_EQ(bar->button(B::Capture)->isEnabled(), c.expCapture);
        EXPECT_EQ(bar->button(B::Record)->isEnabled(), c.expRecord);
        // isVisibleTo asks whether the button itself was hidden within its row, so the answer does
        // not depend on the bar being on screen. Zoom is hidden, not disabled, when the device has
        // none.
        EXPECT_EQ(bar->button(B::Zoom)->isVisibleTo(bar->row()), c.expZoom);
        EXPECT_TRUE(bar->button(B::Zoom)->isEnabled());
        EXPECT_EQ(bar->button(B::DefaultTag)->isVisibleTo(bar->row()), c.expTags);
        EXPECT_EQ(bar->button(B::CustomTag)->isVisibleTo(bar->row()), c.expTags);
    }
    // The login mode is a static value and the table's last row changed it, so it is put back for
    // the rest of this test and for later ones.
    BvSession::loginType = 0;
    w->setPaused(false);
    dev->FactoryType = 0;
    PlaybackEnv::seams().captureRight = [](bvChannelData *) { return true; };
    PlaybackEnv::seams().recordRight = [](bvChannelData *) { return true; };
    bar->hideControlbar(false);

    // Snapshot, clip and zoom from the bar.
    bar->button(B::Capture)->click();
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0].first, w->lastCapturePath());
    bar->button(B::Record)->click();
    EXPECT_TRUE(w->isRecording());
    EXPECT_EQ(bar->recordPicture(), "playback/Controlbar_recording");
    bar->button(B::Record)->click();
    EXPECT_FALSE(w->isRecording());
    EXPECT_EQ(bar->recordPicture(), "playback/Controlbar_record");
    bar->button(B::Zoom)->click();
    EXPECT_TRUE(w->isZoomMode());
    // The button's checked state must follow the window's mode both ways, on and off.
    EXPECT_TRUE(bar->button(B::Zoom)->isChecked());
    bar->button(B::Zoom)->click();
    EXPECT_FALSE(w->isZoomMode());
    EXPECT_FALSE(bar->button(B::Zoom)->isChecked());
}

// Smart search: the search button looks over the whole picture, the cells drawn on the playing
// window's overlay go to the device as its region, and the motion records found play; an IPC,
// a device without smart search and two channels are refused.
TEST_F(PlaybackToolsSimTest, SmartSearchSendsTheDrawnCellsAndPlaysTheMotionFound)
{
    ASSERT_TRUE(newSim().start({"--channels", "2", "--smart-search", "--record-dates", "2024-05-03", "--record-spans",
                                "08:00:00+600,12:30:00+600,20:00:00+600"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    checked << ch(0);
    page = std::make_unique<Widget_Playback>();
    page->resize(1280, 800);
    page->show();
    page->calendar()->setSelectDate(kToolDay);
    ASSERT_TRUE(waitEnded());
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitEnded());
    // Smart search applies to the selected window, so window 0 is chosen before the mode is
    // switched on; window 1 must stay out of it.
    page->window(0)->setSelected(true);
    page->OnSmartSearch();
    ASSERT_TRUE(page->isSmartSearchMode());
    EXPECT_FALSE(page->smartToolButton()->isHidden());
    EXPECT_FALSE(page->clearToolButton()->isHidden());
    Widget_Playback_Video *w = page->window(0);
    EXPECT_TRUE(w->isSmartSearchMode());
    EXPECT_FALSE(page->window(1)->isSmartSearchMode());

    page->searchCalendarRecFilesByMonth();
    ASSERT_TRUE(waitEnded());
    // The region is 18 words of 32 bits in hex, one for each row of cells. All bits set means the
    // whole picture.
    const QString whole = QStringList(QVector<QString>(18, "ffffffff").toList()).join(',');
    page->searchButton()->click();
    ASSERT_TRUE(waitEnded());
    ASSERT_TRUE(simEvents("record-day", 1, "smart=1 region=" + whole));
    // Only the motion span (the second of three), in the smart-search colour.
    Widget_Playback_TimeCtrl *bar = page->timeBar();
    ASSERT_EQ(bar->getAllRecFilesCount(0), 1);
    EXPECT_EQ(PlaybackRecords::timeOf((*bar->getAllRecFiles(0))[0].detail.begin), QTime(12, 30, 0));
    EXPECT_EQ((*bar->getAllRecFiles(0))[0].colour, QColor(0, 85, 255));

    // Not playing yet: no smart search with cells.
    toasts.clear();
    // Cells can be drawn only on a playing window, so this button is refused with message 1390
    // while the search button above still works.
    page->smartToolButton()->click();
    EXPECT_EQ(toasts, QList<int>{1390});
    QSignalSpy smartPlay(page.get(), &Widget_Playback::smartPlayBackSig);
    page->playVideo();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isPlaying(); }, 15000));
    ASSERT_GE(smartPlay.count(), 1);
    EXPECT_TRUE(smartPlay.last()[0].toBool());
    widget_playback_SmartRect *overlay = w->smartOverlay();
    ASSERT_TRUE(overlay->isVisible());
    // The overlay covers the surface exactly, so a cell drawn on it lies over the same part of the
    // picture.
    EXPECT_EQ(overlay->geometry(), w->surface()->geometry());
    toasts.clear();
    page->OnSmartSearch();
    EXPECT_EQ(toasts, QList<int>{823}) << "no switch while a window plays";
    // Cells (0, 0) to (1, 1) through the overlay's own mouse.
    const int cw = overlay->cellWidth(), chh = overlay->cellHeight();
    // A cell wider than 2 pixels keeps the point (1, 1) inside the first cell.
    ASSERT_GT(cw, 2);
    // The drag ends one pixel into the second cell in both directions, so columns 0 and 1 of rows
    // 0 and 1 are marked. Each of these rows gets bits 0 and 1, 1 + 2 = 3, and the device is sent
    // "3,3,0,0," and so on.
    drag(overlay, QPoint(1, 1), QPoint(cw + 1, chh + 1));
    EXPECT_EQ(overlay->region()[0], 3u);
    EXPECT_EQ(overlay->region()[1], 3u);
    if (!qEnvironmentVariableIsEmpty("BV_SHOTS_DIR")) {
        bvtest::waitUntil([&] { return w->surface()->hasPicture() && w->timeText().startsWith("2024"); }, 5000);
        shot(page.get(), "smart-search-cells");
    }
    page->smartToolButton()->click();
    ASSERT_TRUE(waitEnded());
    ASSERT_TRUE(simEvents("record-day", 1, "smart=1 region=3,3,0,0,"));
    EXPECT_TRUE(bvtest::waitUntil([&] { return w->isPlaying() && w->surface()->hasPicture(); }, 15000));
    EXPECT_FALSE(page->calendar()->isEnabled());
    page->clearToolButton()->click();
    EXPECT_EQ(overlay->region()[0], 0u);

    // Two channels are refused; so is a device without smart search.
    page->stopAll();
    // The mode cannot be switched while a window plays, as message 823 showed, so the stop has to
    // be complete before OnSmartSearch() is called below.
    ASSERT_TRUE(bvtest::waitUntil([&] { return !w->isPlaying(); }, 5000));
    checked << ch(1);
    toasts.clear();
    page->searchButton()->click();
    EXPECT_EQ(toasts, QList<int>{1381});
    page->OnSmartSearch();
    EXPECT_FALSE(page->isSmartSearchMode());
    EXPECT_FALSE(w->isSmartSearchMode());
    EXPECT_TRUE(page->smartToolButton()->isHidden());
    // The loop starts a new simulator for each refusal, so the first one and its page are closed
    // here.
    endCase();

    struct Refusal
    {
        const char *what;
        QStringList options;
        int toast;
    };
    // The IPC is started with smart search available, so its refusal comes from the device type
    // and not from an absent feature. The second device differs in the feature alone.
    for (const Refusal &r : {Refusal{"an IPC", {"--dev-type", "4", "--smart-search"}, 1412},
                             Refusal{"no smart search", {}, 1437}}) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(newSim().start(QStringList{"--channels", "1", "--record-dates", "2024-05-03"} + r.options));
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        checked << ch(0);
        page = std::make_unique<Widget_Playback>();
        page->OnSmartSearch();
        toasts.clear();
        page->searchButton()->click();
        EXPECT_EQ(toasts, QList<int>{r.toast});
        EXPECT_TRUE(page->searchButton()->isEnabled());
        // The refusal happens before anything is sent, and the search button stays usable for
        // another try.
        EXPECT_EQ(simPtr->count("record-day"), 0);
        endCase();
    }
}

// Picture mode on an HTTP-API device: 65 pictures make three pages; the pager's buttons and the
// typed number fetch pages; one failing image still shows the page's other 29; a tile is
// downloaded and two are exported; the calendar marks the day with pictures.
TEST_F(PlaybackToolsSimTest, PicturePagesDownloadAndExport)
{
    // With 30 pictures to a page, 65 give pages of 30, 30 and 5. Picture 35 falls on the second
    // page, so the first page loads without a failure.
    loginHttpDevice({"--pictures", "65", "--picture-fail", "35", "--record-dates", "2024-05-03"});
    ASSERT_FALSE(HasFatalFailure());
    dev->m_bPicPlayBack = true;
    BvPlaybackPictureMode::seams().runWait = [](BvPlaybackPictureMode *m) {
        bvtest::waitUntil([m] { return !m->isWaiting(); }, 20000);
    };
    auto mode = std::make_unique<BvPlaybackPictureMode>();
    mode->resize(1200, 800);
    mode->show();
    BvCalendar calendar;
    calendar.setSelectDate(kToolDay);
    mode->setCalendar(&calendar);
    mode->searchImagePlayBackbyMonth(dev.get(), {0}, true);
    ASSERT_TRUE(bvtest::waitUntil([&] { return calendar.curMonthHasRecord(); }, 10000));
    EXPECT_TRUE(simPtr->count("picture-month", "days=3") == 1);

    toasts.clear();
    // The type mask passed in is 0x2 | 0x8 = 10, while the request logged by the device carries 9.
    // The two use different numberings, so they must not be compared directly.
    mode->searchPictures(dev.get(), {0}, kToolDay, "00:00:00", "23:59:59", 0x2 | 0x8);
    EXPECT_FALSE(mode->isWaiting());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0);
    EXPECT_EQ(simPtr->count("picture-search", "record_type=9 found=65"), 1);
    EXPECT_EQ(mode->pageLabel()->text(), "/3");
    EXPECT_EQ(mode->pageCount(), 3);
    EXPECT_EQ(simPtr->count("picture-image"), 30);
    ASSERT_EQ(mode->grid()->tileCount(), 30);
    EXPECT_EQ(mode->grid()->tile(0)->channelText(), "[CH1]");
    // The images answer in any order; the tiles go in the order of their times.
    EXPECT_TRUE(mode->grid()->tile(0)->timeLabelText().startsWith("05/03/2024 08:00:00"));
    // The pictures are 5 seconds apart: tile 29 is 29 * 5 = 145 seconds after 08:00:00, which is
    // 08:02:25.
    EXPECT_TRUE(mode->grid()->tile(29)->timeLabelText().startsWith("05/03/2024 08:02:25"));
    for (int i = 1; i < 30; ++i)
        EXPECT_LT(mode->grid()->tile(i - 1)->timeLabelText(), mode->grid()->tile(i)->timeLabelText()) << i;
    // A tile exists before its image is decoded, so the decoded count is awaited separately.
    EXPECT_TRUE(bvtest::waitUntil([&] { return mode->grid()->decodedCount() == 30; }, 10000));
    EXPECT_EQ(mode->grid()->tile(0)->shownImage().isNull(), false);
    shot(mode.get(), "picture-grid-page-1");

    // Next: page 2, whose picture 35 fails; the other 29 show.
    mode->nextButton()->click();
    EXPECT_EQ(mode->pageEdit()->text(), "2");
    // Picture ids count from 0, so the second page ends with pic-59. Seeing it answered shows that
    // the page was asked for to its end despite the failure.
    EXPECT_EQ(simPtr->count("picture-image", "id=pic-59 ok=1"), 1);
    EXPECT_EQ(simPtr->count("picture-image", "ok=0"), 1);
    EXPECT_EQ(mode->grid()->tileCount(), 29);
    // Last, then Next on the last page asks nothing; typed 0 says so, beyond the last is ignored.
    mode->lastButton()->click();
    EXPECT_EQ(mode->grid()->tileCount(), 5);
    // The number of image requests so far. It must not change through Next on the last page, the
    // typed 0 or the typed 9.
    const int asked = simPtr->count("picture-image");
    mode->nextButton()->click();
    toasts.clear();
    mode->pageEdit()->setText("0");
    // Setting the text from code does not send the signals of a finished entry, so the handler is
    // called directly.
    mode->pageTyped();
    EXPECT_EQ(toasts, QList<int>{195});
    mode->pageEdit()->setText("9");
    mode->pageTyped();
    EXPECT_EQ(simPtr->count("picture-image"), asked);
    mode->pageEdit()->setText("1");
    mode->pageTyped();
    // The page number is counted from 0 inside and shown from 1, so a typed 1 is page 0.
    EXPECT_EQ(mode->currentPage(), 0);
    ASSERT_EQ(mode->grid()->tileCount(), 30);

    // A double click shows the tile's picture at its own size, titled with its time.
    QList<QPair<QSize, QString>> enlarged;
    const auto savedEnlarge = BvPlayBackImageWidget::enlarge();
    // The hook builds the real viewer and measures the picture in it, without opening a dialog
    // that would hold up the test. It refers to a local list and is put back right after the
    // double click.
    BvPlayBackImageWidget::enlarge() = [&](const QByteArray &picture, const QString &title) {
        bvOpenPlayBackPic view;
        view.showPic(picture);
        enlarged << qMakePair(view.imageLabel()->pixmap(Qt::ReturnByValue).size(), title);
    };
    BvPlayBackImageWidget *first = mode->grid()->tile(0);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPoint(20, 40), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(first, &dbl);
    BvPlayBackImageWidget::enlarge() = savedEnlarge;
    ASSERT_EQ(enlarged.size(), 1);
    EXPECT_EQ(enlarged[0].first, QSize(320, 240));
    EXPECT_EQ(enlarged[0].second, first->timeLabelText());

    // Download of one tile, export of two.
    QStringList saved;
    // This hook is static and refers to a local list. It is cleared at the end of the test,
    // because TearDown does not touch it.
    BvPlayBackImageWidget::savedPopup() = [&](const QString &path) { saved << path; };
    mode->grid()->tile(3)->downloadButton()->click();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].startsWith(m_dir.filePath("pictures") + "/Download Capture/05_03_2024_08_0")) << saved[0].toStdString();
    EXPECT_EQ(QImage(saved[0]).size(), QSize(320, 240));
    EXPECT_EQ(BvPlayBackImageWidget::selectedTile(), mode->grid()->tile(3));
    // Export: nothing checked says so and opens nothing; two checked open the export dialog over
    // their records, which writes them under the one chosen name with its outcome.
    QList<BvExportFacePicDlg *> exports;
    const auto savedRunExport = BvPlaybackPictureMode::seams().runExport;
    BvPlaybackPictureMode::seams().runExport = [&exports](BvExportFacePicDlg *dlg) { exports << dlg; };
    toasts.clear();
    mode->exportButton()->click();
    EXPECT_EQ(toasts, QList<int>{1232});
    EXPECT_TRUE(exports.isEmpty());
    mode->grid()->tile(1)->setChkState(true);
    EXPECT_EQ(mode->selectAllBox()->checkState(), Qt::PartiallyChecked) << "the box follows the tiles";
    mode->grid()->tile(2)->setChkState(true);
    mode->exportButton()->click();
    ASSERT_EQ(exports.size(), 1);
    // The dialog is handed over through the hook, and the test takes ownership of it here.
    std::unique_ptr<BvExportFacePicDlg> dlg(exports.first());
    const QString out = m_dir.filePath("export");
    QDir().mkpath(out);
    const auto savedChooser = BvExportFacePicDlg::saveNameHook();
    BvExportFacePicDlg::saveNameHook() = [&out](QWidget *) { return out + "/pic.png"; };
    QList<QPair<int, QString>> outcome;
    BvExportFacePicDlg::toastHook() = [&outcome](int id, const QString &path) { outcome << qMakePair(id, path); };
    // The spy is in place before the start button is clicked, so the end of the export is recorded
    // however quickly it comes.
    QSignalSpy done(dlg.get(), &BvExportFacePicDlg::exportDone);
    dlg->choosePathButton()->click();
    dlg->startButton()->click();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(outcome, (QList<QPair<int, QString>>{{0, out + "/pic.png"}})) << "all written, the path shown";
    // Two records are written under one chosen name: the first keeps it and the second gets "_1"
    // before the extension.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"pic.png", "pic_1.png"}));
    EXPECT_EQ(QImage(out + "/pic_1.png").size(), QSize(320, 240));
    BvExportFacePicDlg::saveNameHook() = savedChooser;
    BvExportFacePicDlg::toastHook() = nullptr;
    BvPlaybackPictureMode::seams().runExport = savedRunExport;

    // Select all from partly checked checks every tile; one taken out again leaves it partly.
    mode->selectAllBox()->click();
    EXPECT_EQ(mode->selectAllBox()->checkState(), Qt::Checked);
    QList<QJsonObject> all;
    mode->grid()->getSelPlayBackImage(all);
    EXPECT_EQ(all.size(), 30);
    mode->grid()->tile(0)->setChkState(false);
    EXPECT_EQ(mode->selectAllBox()->checkState(), Qt::PartiallyChecked);
    mode->selectAllBox()->click();
    EXPECT_EQ(mode->selectAllBox()->checkState(), Qt::Checked);
    // From fully checked, the same click clears every tile. Together with the clicks above this
    // covers the whole cycle of the box.
    mode->selectAllBox()->click();
    EXPECT_EQ(mode->grid()->checkedTiles().size(), 0);
    EXPECT_EQ(mode->selectAllBox()->checkState(), Qt::Unchecked);
    BvPlayBackImageWidget::savedPopup() = nullptr;
    // The calendar is a local declared after the mode and would be destroyed first. Resetting the
    // mode here lets it go while its calendar still exists.
    mode.reset();
}

// The wall's menu: snapshot and local record act on the current playing window.
TEST_F(PlaybackToolsSimTest, TheWallMenuTakesASnapshotAndRecords)
{
    Widget_Playback_Video *w = playingWindow();
    ASSERT_FALSE(HasFatalFailure());
    QMenu menu;
    page->fillContextMenu(menu);
    // The actions are found by object name, which does not change with the language of the menu's
    // texts.
    QAction *snap = menu.findChild<QAction *>("snapshot");
    QAction *rec = menu.findChild<QAction *>("localrecord");
    ASSERT_TRUE(snap && rec);
    ASSERT_TRUE(snap->isEnabled() && rec->isEnabled());
    snap->trigger();
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0].first, w->lastCapturePath());
    rec->trigger();
    EXPECT_TRUE(w->isRecording());
    // The menu's entries reflect the state at the time they are filled in, so a new menu is built
    // after each change instead of reading the old one again.
    QMenu again;
    page->fillContextMenu(again);
    QAction *stopRec = again.findChild<QAction *>("localrecord");
    // While a clip is running the same action carries another text, and triggering it stops the
    // clip.
    EXPECT_EQ(stopRec->text(), LoadStringFromID(272));
    stopRec->trigger();
    EXPECT_FALSE(w->isRecording());
    // Pausing the page's window ends its clip; paused, the menu offers none.
    w->record();
    ASSERT_TRUE(w->isRecording());
    // The pause goes through the page and not the window, so the page's play button must change
    // along with it.
    page->pauseVideo("pause");
    EXPECT_TRUE(w->isPaused());
    EXPECT_FALSE(w->isRecording());
    EXPECT_EQ(page->playButtonState(), 1);
    QMenu paused;
    page->fillContextMenu(paused);
    EXPECT_FALSE(paused.findChild<QAction *>("localrecord")->isEnabled());
    EXPECT_TRUE(paused.findChild<QAction *>("snapshot")->isEnabled());
}

// The page's picture and tag modes: the search button asks the checked channel's device for its
// pictures or its tags, and the widgets take the wall's place.
TEST_F(PlaybackToolsSimTest, ThePagesPictureAndTagModes)
{
    // One picture more than a page holds, so the pager has to show two pages.
    loginHttpDevice({"--pictures", "31", "--tag-seed", "3", "--record-dates", "2024-05-03"});
    ASSERT_FALSE(HasFatalFailure());
    dev->m_bPicPlayBack = true;
    dev->m_bSupportRecordTag = true;
    BvPlaybackPictureMode::seams().runWait = [](BvPlaybackPictureMode *m) {
        bvtest::waitUntil([m] { return !m->isWaiting(); }, 20000);
    };
    // Each mode searches the channels ticked in its own tree.
    checked << ch(0);
    QList<bvChannelData *> pictureTicks, tagTicks;
    // The hooks refer to local lists that are still empty, so the first search in each mode is
    // refused although the video tree has a ticked channel.
    Widget_Playback::waitSeam().pictureChannels = [&] { return pictureTicks; };
    Widget_Playback::waitSeam().tagChannels = [&] { return tagTicks; };
    page = std::make_unique<Widget_Playback>();
    page->resize(1280, 800);
    page->show();
    page->calendar()->setSelectDate(kToolDay);
    ASSERT_TRUE(waitEnded());
    page->modeButton(Widget_Playback::PictureMode)->click();
    EXPECT_EQ(page->mode(), int(Widget_Playback::PictureMode));
    EXPECT_TRUE(page->pictureMode()->isVisible());
    EXPECT_FALSE(page->timeBar()->isVisible());
    toasts.clear();
    page->searchButton()->click();
    EXPECT_EQ(toasts, QList<int>{1225}) << "the video tree's channel is not the picture tree's";
    EXPECT_EQ(simPtr->count("picture-month"), 0);
    pictureTicks << ch(0);
    // Picking a date in the picture calendar is enough to ask for the month's days. Nothing was
    // asked before, because no channel was ticked in the picture tree.
    page->pictureCalendar()->setSelectDate(kToolDay);
    ASSERT_TRUE(bvtest::waitUntil([&] { return simPtr->count("picture-month", "days=3") >= 1; }, 10000));
    page->searchButton()->click();
    EXPECT_EQ(page->pictureMode()->pageLabel()->text(), "/2");
    EXPECT_EQ(page->pictureMode()->grid()->tileCount(), 30);
    if (!qEnvironmentVariableIsEmpty("BV_SHOTS_DIR")) {
        bvtest::waitUntil([&] { return page->pictureMode()->grid()->decodedCount() == 30; }, 5000);
        shot(page.get(), "page-picture-mode");
    }

    page->modeButton(Widget_Playback::TagMode)->click();
    EXPECT_TRUE(page->tagList()->isVisible());
    page->tagList()->startEdit()->setDateTime(QDateTime(kToolDay, QTime(0, 0, 0)));
    page->tagList()->endEdit()->setDateTime(QDateTime(kToolDay, QTime(23, 59, 59)));
    toasts.clear();
    page->searchButton()->click();
    EXPECT_EQ(toasts, QList<int>{1225});
    // The refused tag search must not reach the device. After the channel is ticked in the tag
    // tree, the same button finds the three seeded tags.
    EXPECT_EQ(simPtr->count("tag-get"), 0);
    tagTicks << ch(0);
    page->searchButton()->click();
    EXPECT_EQ(page->tagList()->model()->rowCount(), 3);

    page->modeButton(Widget_Playback::VideoMode)->click();
    EXPECT_TRUE(page->timeBar()->isVisible());
    EXPECT_FALSE(page->tagList()->isVisible());
    // The page goes first, because it may still read the channel hooks. They are cleared
    // afterwards, before the local lists they refer to disappear.
    page.reset();
    Widget_Playback::waitSeam().pictureChannels = nullptr;
    Widget_Playback::waitSeam().tagChannels = nullptr;
}
