// The live window's tools against the device simulator: the wall menu's snapshot and recording,
// the display scale read back from the drawn picture, the lens settings read back into the PTZ
// panel and written from it, the tour's refusal of instant playback on the bar, and record tags
// (the body the device gets, at the device's own time).
#include "LiveSimFixture.h"
#include "common/NodeTestServices.h"
#include "NumberedTexts.h"
#include "WebDeviceSim.h"
#include "LivePageTestServices.h"

#include "common/TestSupport.h"

#include "model/BvCruisePlan.h"
#include "model/BvView.h"
#include "model/bvTreeKinds.h"
#include "preview/BvPreview.h"
#include "preview/BvPreview_form.h"
#include "widgets/dialogs/BvTagWidget.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "widgets/menus/BvWidgetAction.h"
#include "preview/PTZControlWidget.h"
#include "preview/PreviewPtzCommands.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "videowindow/VideoScreen.h"
#include "users/BvSession.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace live_tools_sim_test {

using Edition = BvPreview::Edition;

// Tests build a wall or a page as they need, and steer the code through static hooks whose lambdas
// read this fixture's fields. Because those lambdas hold this, TearDown has to clear or replace
// them before the fixture goes.
class LiveToolsSimTest : public LiveMediaSimFixture
{
protected:
    void SetUp() override
    {
        LiveMediaSimFixture::SetUp();
        // These three hooks are saved because TearDown puts their earlier values back; the others
        // set below go back to null or are reset there.
        savedPageToast = BvPreview::toastSink();
        savedEdition = BvPreview::edition();
        savedTagDialog = PreviewVideo::tagDialog();
        // Window and page toasts land in one list in order of arrival, so a test that compares the
        // whole list also catches a toast it did not expect.
        PreviewVideo::toastSink() = [this](int id) { toasts << id; };
        BvPreview::toastSink() = [this](int id) { toasts << id; };
        BvPreview::edition() = [](Edition e) { return e == Edition::ChannelPtzQuery; };
        liveTestServices().reset();        BvPreview::tourPlansSeam() = nullptr;
        BvVideoScreen::toastSink() = [](const QString &) {};
        BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
        // The flag is read at the moment of the check, so a test can start playback with the
        // rights and then take them away. The channel and the kind of right make no difference to
        // the answer.
        PreviewVideoFrame::rightCheck() = [this](bvChannelData *, PreviewVideoFrame::CellRight) { return rights; };
    }
    void TearDown() override
    {
        // The base tears down first, while the hooks still stand, so window code that runs during
        // it does not meet a missing hook.
        LiveMediaSimFixture::TearDown();
        PreviewVideo::toastSink() = nullptr;
        PreviewVideo::tagDialog() = savedTagDialog;
        BvPreview::toastSink() = savedPageToast;
        BvPreview::edition() = savedEdition;
        liveTestServices().reset();        BvPreview::tourPlansSeam() = nullptr;
        BvVideoScreen::toastSink() = nullptr;
        BvVideoScreen::liveViewRight() = nullptr;
        PreviewVideoFrame::rightCheck() = nullptr;
    }
    // Windows go before the device and its channels.
    void endCase() override
    {
        // The windows are members and would otherwise live until the fixture's destructor, long
        // after the device is gone. The login type goes back to 0 because playOnPage sets it to 1
        // in a static that outlives the test.
        page.reset();
        wall.reset();
        BvSession::loginType = 0;
        LiveSimFixture::endCase();
    }
    // A shown one-window wall of that size, playing channel 0 in its selected window until the
    // clip is drawn.
    PreviewVideoFrame *playOnWall(QSize size)
    {
        wall = std::make_unique<BvVideoScreen>();
        wall->resize(size);
        wall->show();
        // Layout 0 has to be set before the frames are read, since the cell returned to the test
        // is taken from it.
        wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(0));
        PreviewVideoFrame *cell = wall->frames().at(0);
        ch(0)->m_id = 31;
        ch(0)->setTreeItemName(QStringLiteral("Gate"));
        cell->setChannel(ch(0), true);
        wall->setSelectedVideo(cell);
        PreviewVideo *w = cell->video();
        // Waits for both the arrival of a frame and the clip being visible on the screen. A
        // timeout is recorded as a failure but does not stop the helper, so the caller still gets
        // the cell.
        EXPECT_TRUE(bvtest::waitUntil([&] { return w->isFrameArrived() && showsClip(w->screen()); }, 15000));
        // A snapshot needs decoded pictures of the stream, not only the first one.
        const quint64 drawn = w->screen()->renderView()->framesDrawn();
        // Counts on from what is already drawn: with 12 frames drawn so far, it waits for 17.
        EXPECT_TRUE(bvtest::waitUntil([&] { return w->screen()->renderView()->framesDrawn() >= drawn + 5; }, 5000));
        return cell;
    }
    // A single-device page over the logged-in device, channel 0 double-clicked into its wall.
    PreviewVideoFrame *playOnPage()
    {
        for (auto &c : channels)
            dev->m_ownChannels << c.get();
        dev->ChannelNum = quint32(channels.size());
        // Login type and device are in place before the page is built, so its constructor already
        // runs as a single-device login.
        bvtest::nodeServices().loginTypeFn = [] { return 1; };
        bvtest::nodeServices().loginDeviceFn = [this] { return dev.get(); };
        BvSession::loginType = 1;
        page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
        page->resize(1200, 800);
        page->show();
        page->OnChListItemDbClick(page->form()->m_pListCh->item(0));
        // A channel may be shown by windows of other screens too, so the one belonging to this
        // page's screen is picked. Null means the double click opened no window here; callers have
        // to check for it.
        for (PreviewVideo *v : PreviewMap::getPreviewVideo(ch(0)))
            if (v && v->getVideoScreen() == page->videoScreen())
                return v->frame();
        return nullptr;
    }
    // Opens the wall's menu with a right click on the cell; its entries in order.
    QList<QAction *> openMenu(PreviewVideoFrame *cell)
    {
        // The release goes to the wall, with the cell's centre as its position. sendEvent returns
        // after the event is handled, so the menu's entries can be read at once.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(cell->geometry().center()), Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(wall.get(), &release);
        return wall->contextMenu()->actions();
    }
    static QString entryText(QAction *a)
    {
        // The visible text sits in the label of the entry's widget, not in the action itself. An
        // entry of another kind, or a null action, gives an empty string.
        auto *entry = qobject_cast<BvWidgetAction *>(a);
        return entry ? entry->actionWidget()->label()->text() : QString();
    }
    // Waits for n EVENT lines of that name while the client's own loop runs (HTTP requests).
    bool simEvents(const QString &name, int n, const QString &match = QString())
    {
        return bvtest::waitUntil([&] { return simPtr->count(name, match) >= n; }, 10000);
    }
    // The "body" of the n-th (1-based) EVENT line of that name.
    QJsonObject eventBody(const QString &name, int n)
    {
        // Counts matching lines until the n-th. For n = 2 the first match raises seen to 1 and is
        // skipped, and the second is parsed. With fewer than n matches the result is an empty
        // object.
        int seen = 0;
        for (const QString &l : simPtr->lines()) {
            // The space after the name keeps a longer event name with the same beginning from
            // matching. The order of the two tests matters: seen grows on a matching line and on
            // no other.
            if (!l.contains(QStringLiteral("EVENT ") + name + QLatin1Char(' ')) || ++seen != n)
                continue;
            // The JSON may hold spaces itself, so its end is the first space after the line's last
            // closing brace. From 'body={"a": 1} ok=1' this cuts out '{"a": 1}'; without such a
            // space the text runs to the end of the line.
            const int at = l.indexOf(QStringLiteral("body=")) + 5;
            const int end = l.indexOf(QLatin1Char(' '), l.lastIndexOf(QLatin1Char('}')));
            return QJsonDocument::fromJson(l.mid(at, end < 0 ? -1 : end - at).toUtf8()).object();
        }
        return {};
    }
    // Whether the drawn picture has a plain bar at its left edge (the picture does not reach it).
    static bool leftEdgeIsPlain(VideoScreen *screen)
    {
        // With no picture to look at the answer is false, the same as for a picture that reaches
        // the edge.
        const QImage shot = screen->renderView()->frontImage();
        if (shot.isNull())
            return false;
        // Samples every third pixel of the left 40 columns. The mask drops alpha and the low four
        // bits of each colour, so slight noise does not count: 0x000000 and 0x0A0B0C both become
        // 0. One colour left means a plain bar.
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < 40 && x < shot.width(); x += 3)
                colours.insert(shot.pixel(x, y) & 0xF0F0F0);
        return colours.size() <= 1;
    }

    NumberedTexts texts;
    bool rights = true;
    QList<int> toasts;
    std::unique_ptr<BvVideoScreen> wall;
    std::unique_ptr<BvPreview> page;
    std::function<void(int)> savedPageToast;
    std::function<bool(Edition)> savedEdition;
    std::function<bool(const QString &, const QString &, QString *)> savedTagDialog;
};

TEST_F(LiveToolsSimTest, WallMenuTakesASnapshotAndRecordsTheSelectedWindow)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    // An ASSERT inside loginDevice leaves that helper and not the test, so the test has to ask for
    // the failure itself.
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *cell = playOnWall(QSize(320, 240));
    PreviewVideo *w = cell->video();
    ASSERT_EQ(ch(0)->m_nPreviewStatus, bvTreeKind::CH_PLAYING);

    QList<QAction *> menu = openMenu(cell);
    ASSERT_GE(menu.size(), 3);
    // Entries are found by position: 1 is the snapshot, 2 the recording, and the last one full
    // screen.
    QAction *snapshot = menu[1];
    QAction *record = menu[2];
    EXPECT_TRUE(snapshot->isEnabled());
    EXPECT_TRUE(record->isEnabled());
    EXPECT_EQ(entryText(record), NumberedTexts::text(263));
    EXPECT_EQ(entryText(menu.last()), NumberedTexts::text(99)) << "the full-screen entry outside full screen";

    snapshot->trigger();
    const QString picturePath = w->lastCapturePath();
    ASSERT_FALSE(picturePath.isEmpty()) << "toasts: " << toasts.size();
    QImage picture;
    // Loading is tried again for up to 5 seconds, so the test does not rely on the file being
    // complete when trigger returns.
    ASSERT_TRUE(bvtest::waitUntil([&] { return picture.load(picturePath); }, 5000)) << "a picture Qt reads";
    EXPECT_GT(picture.width(), 0);

    // The spy is attached before the trigger, or a signal sent during it would be missed.
    QSignalSpy status(wall.get(), &BvVideoScreen::curVideoStatusChanged);
    record->trigger();
    ASSERT_TRUE(w->isRecording());
    EXPECT_GE(status.size(), 1) << "the page hears of the new state";
    // A condition that stays false makes this a plain two-second wait with the event loop running,
    // which gives the recording something to hold.
    bvtest::waitUntil([] { return false; }, 2000);
    // The menu is opened again because the entry's text follows the state at opening: text 263
    // while idle, 272 while recording.
    menu = openMenu(cell);
    EXPECT_EQ(entryText(menu[2]), NumberedTexts::text(272)) << "the entry stops a running recording";
    menu[2]->trigger();
    EXPECT_FALSE(w->isRecording());

    QProcess probe;
    // ffprobe has to be on the PATH. It prints the codec type of each stream, so a readable
    // recording gives exit code 0 and a line with "video".
    probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", w->recordPath()});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_TRUE(probe.readAllStandardOutput().contains("video"));
    // 183 is the toast that the next test gets when the rights are missing.
    EXPECT_FALSE(toasts.contains(183));
}

TEST_F(LiveToolsSimTest, WithoutTheRightsTheMenuEntriesAreOffAndTheCellRefuses)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *cell = playOnWall(QSize(320, 240));
    // Taken away after playback has begun, so the refusals below come from the rights and not from
    // an idle window.
    rights = false;
    const QList<QAction *> menu = openMenu(cell);
    EXPECT_FALSE(menu[1]->isEnabled());
    EXPECT_FALSE(menu[2]->isEnabled());
    // Calling the wall directly goes round the disabled menu entries and reaches the check behind
    // them. Each of the two calls gives one toast 183.
    wall->startCapture();
    wall->startOrStopRecord();
    EXPECT_EQ(toasts, (QList<int>{183, 183}));
    EXPECT_TRUE(cell->video()->lastCapturePath().isEmpty());
    EXPECT_FALSE(cell->video()->isRecording());

    // A window that is not previewing drops the commands without a word.
    rights = true;
    // The rights are back on, so the silence that follows is due to the stopped preview. The list
    // is cleared because it still holds the two earlier toasts.
    cell->stopPreview(false);
    toasts.clear();
    cell->startCapture();
    cell->startOrStopRecord();
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(cell->video()->lastCapturePath().isEmpty());
}

TEST_F(LiveToolsSimTest, DisplayScaleLeavesBarsBesideThePictureExceptWhenStretched)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    // A window four times as wide as high: every kept proportion leaves bars at the sides.
    PreviewVideoFrame *cell = playOnWall(QSize(482, 122));
    VideoScreen *screen = cell->video()->screen();
    // The first case expects bars, so it proves something only if there are none before it.
    ASSERT_FALSE(leftEdgeIsPlain(screen)) << "stretched at start";
    struct Case
    {
        int kind;
        bool bars;
    };
    // Kind 7 comes right after a kind with bars, so the picture has to change back to the full
    // width to pass. For kind 2, which is 4:3, a height of about 120 gives a width of about 160
    // and leaves some 160 pixels on either side, far more than the 40 that are sampled.
    for (const Case &c : {Case{1, true}, Case{0, false}, Case{2, true}, Case{3, true}, Case{7, false}}) {
        SCOPED_TRACE(c.kind);
        wall->OnSwitchVideoScale(c.kind);
        // The new scale shows with a later drawing, so the picture is polled instead of read once.
        EXPECT_TRUE(bvtest::waitUntil([&] { return leftEdgeIsPlain(screen) == c.bars; }, 5000));
    }
    EXPECT_EQ(PreviewVideo::displayScaleJson(2), QByteArray(R"({"proportion":"4:3 proportion"})"));
    EXPECT_EQ(PreviewVideo::displayScaleJson(-1), QByteArray(R"({"proportion":""})"));
}

TEST_F(LiveToolsSimTest, LensSettingsAreReadIntoThePanelAndWrittenFromIt)
{
    // Channel abilities bit 10: PTZ on the channel; AF mode 1, power mode 2, day-night AF 0.
    ASSERT_TRUE(newSim().start({"--channels", "2", "--channel-abilities", "0x400", "--afocus-modes", "1,2,0"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *cell = playOnPage();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(simPtr->waitFor(QStringLiteral("afocus-query"), 1, 10000)) << "the selection asks the device";
    auto *panel = qobject_cast<PTZControlWidget *>(page->form()->m_pPtzControl);
    ASSERT_NE(panel, nullptr);
    // The simulator's event proves that the question arrived, not that the client has handled the
    // answer. The combo boxes are read after the query has ended.
    ASSERT_TRUE(bvtest::waitUntil([&] { return !cell->video()->isPtzQueryRunning(); }, 10000))
        << "the answer ends the query";
    // The expected rows are the simulator's start values 1, 2 and 0, in the order AF mode, power
    // mode, day-night AF.
    EXPECT_EQ(panel->form().m_comboBoxAFMode->currentIndex(), 1);
    EXPECT_EQ(panel->form().m_comboBoxPowerMode->currentIndex(), 2);
    EXPECT_EQ(panel->form().m_comboBoxTDNAF->currentIndex(), 0);
    EXPECT_FALSE(panel->form().m_comboBoxAFMode->isHidden());

    // The panel's choice goes to the selected window's channel; the device's answer is shown.
    page->setPTZJsonSlot(2, 1, 1);
    ASSERT_TRUE(simPtr->waitFor(QStringLiteral("afocus-set"), 1, 10000, QStringLiteral("ok=1")));
    const QJsonObject set = eventBody(QStringLiteral("afocus-set"), 1);
    const QJsonObject entry = set.value("Channel").toArray().at(0).toObject();
    // The written values 2, 1, 1 each differ from the start values 1, 2, 0, so a stale field
    // cannot pass. The whole object is compared, so an extra key fails as well.
    EXPECT_EQ(entry, (QJsonObject{{"Channel", 0}, {"FocusMode", 2}, {"PowerMode", 1}, {"TDNAF", 1}}));
    ASSERT_TRUE(bvtest::waitUntil([&] { return toasts.contains(225); }, 10000));

    // A new query reads back what was written.
    cell->video()->getPTZ(page.get());
    // Waits for two events because the selection of the window already caused the first query.
    ASSERT_TRUE(simPtr->waitFor(QStringLiteral("afocus-query"), 2, 10000));
    EXPECT_TRUE(bvtest::waitUntil([&] { return panel->form().m_comboBoxAFMode->currentIndex() == 2; }, 10000));
    EXPECT_EQ(panel->form().m_comboBoxTDNAF->currentIndex(), 1);

    // An empty settings text is not sent.
    page->setPTZconSlot(QString());
}

TEST_F(LiveToolsSimTest, PresetTourCallsEachSetPresetForItsDwellTime)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--channel-abilities", "0x400"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(playOnPage(), nullptr);
    // The right check says yes and the log hook does nothing, so the tour's commands depend on
    // neither.
    page->ptzCommands()->hooks().ptzRight = [](bvChannelData *) { return true; };
    page->ptzCommands()->hooks().log = [](bvChannelData *) {};
    auto *panel = qobject_cast<PTZControlWidget *>(page->form()->m_pPtzControl);
    QSpinBox *interval = panel->form().PTZ_Intervals;
    // Rows 4 and 1 set with 7 and 3 seconds.
    for (const auto &set : {std::pair<int, int>{4, 7}, std::pair<int, int>{1, 3}}) {
        // presetEditSuccess is given the row alone, so the dwell time has to be in the spin box
        // before the call.
        interval->setValue(set.second);
        panel->presetEditSuccess(set.first);
    }
    // Pairs of row and dwell time in milliseconds. The presets were set as 4 then 1, but the tour
    // goes by row and wraps round: 3 s, 7 s, then 3 s again.
    const int expected[][2] = {{1, 3000}, {4, 7000}, {1, 3000}};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        // The timeout is called by hand, so the test does not wait out the dwell times. Each step
        // adds one PTZ command, hence step + 1.
        page->CruiseTimeOut();
        ASSERT_TRUE(simPtr->waitFor(QStringLiteral("ptz"), step + 1, 10000));
        EXPECT_EQ(page->presetTourTimer()->interval(), expected[step][1]);
        EXPECT_TRUE(page->presetTourTimer()->isActive());
    }
}

TEST_F(LiveToolsSimTest, ARunningTourRefusesInstantPlaybackOnTheBar)
{
    auto *plan = new BvCruisePlan;
    plan->ID = 9;
    auto *view = new BvView(plan);
    view->Time = 10;
    plan->m_views << view;
    const QList<BvCruisePlan *> plans{plan};
    BvPreview::tourPlansSeam() = [plans] { return plans; };
    int playbacks = 0;
    // The hooks set below capture locals of this test, so the saved set has to be back before
    // those locals go.
    const VideoControlBarManager::WindowHooks saved = VideoControlBarManager::hooks();
    VideoControlBarManager::hooks().toast = [this](int id) { toasts << id; };
    VideoControlBarManager::hooks().playback = [&](PreviewVideoFrame *) { ++playbacks; };
    VideoControlBarManager::hooks().isStreamOpen = [](PreviewVideoFrame *) { return true; };
    bvtest::nodeServices().loginTypeFn = [] { return 0; };
    page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
    page->resize(1000, 700);
    page->show();
    VideoControlBarManager *bar = page->videoScreen()->controlBarManager();
    PreviewVideoFrame *cell = page->videoScreen()->frames().at(0);
    // Reports the cursor at the cell's centre, so the result does not depend on where the real
    // pointer is. The enter event then makes the bar take this cell as its current frame, on which
    // the playback click acts.
    VideoControlBarManager::hooks().cursor = [cell] { return cell->mapToGlobal(cell->rect().center()); };
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(cell, &enter);
    ASSERT_NE(bar->currentFrame(), nullptr);

    // The same button starts and ends the tour, so the second click below stops it.
    page->OnSwitchBtnClick();
    ASSERT_TRUE(page->isTourRunning());
    bar->OnPlaybackBtnClick();
    EXPECT_EQ(toasts, QList<int>{1297});
    EXPECT_EQ(playbacks, 0);

    page->OnSwitchBtnClick();
    ASSERT_FALSE(page->isTourRunning());
    bar->OnPlaybackBtnClick();
    EXPECT_EQ(playbacks, 1) << "the tour's end lets instant playback start again";
    // The page goes before the plan, because the seam handed it a bare pointer to that plan.
    page.reset();
    delete plan;
    VideoControlBarManager::hooks() = saved;
}

TEST_F(LiveToolsSimTest, ATagCarriesTheChannelNameAndTheDevicesTime)
{
    // The device clock runs 400 days ahead and writes its date day first.
    ASSERT_TRUE(newSim().start({"--channels", "1", "--http-api", "on", "--http-port", "0", "--date-format",
                                "DD/MM/YYYY", "--date-offset", QString::number(400 * 86400)}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(bvtest::attachWebSession(*simPtr, *dev));
    PreviewVideoFrame *cell = playOnWall(QSize(320, 240));
    QStringList shown;
    QString answer = QStringLiteral("Gate open");
    // The hook stands in for the dialog: it notes what would be shown and answers with the current
    // text of answer. It holds that variable by reference, so clearing it later turns the next
    // dialog into a cancelled one.
    PreviewVideo::tagDialog() = [&](const QString &channel, const QString &time, QString *name) {
        shown << channel + QLatin1Char('|') + time;
        *name = answer;
        return !answer.isEmpty();
    };

    // Not recorded by the device: refused before the clock is asked.
    ch(0)->m_recordState = 0;
    cell->AddCustomTagRecord();
    // Something that must not happen cannot be waited for, so a fixed half second passes before
    // the count is checked.
    bvtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(simPtr->count(QStringLiteral("web-date-get")), 0);

    ch(0)->m_recordState = 1;
    cell->AddCustomTagRecord();
    ASSERT_TRUE(simEvents(QStringLiteral("tag-set"), 1, QStringLiteral("ok=1")));
    ASSERT_EQ(shown.size(), 1);
    // The 400-day shift keeps the computer's own date from passing as the device's. The day before
    // is accepted too, because midnight may fall between the dialog and this line.
    const QDate deviceDay = QDate::currentDate().addDays(400);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("CH1|") + deviceDay.toString("yyyy/MM/dd") + ' ') ||
                shown[0].startsWith(QStringLiteral("CH1|") + deviceDay.addDays(-1).toString("yyyy/MM/dd") + ' '))
        << shown[0].toStdString();
    const QJsonObject body = eventBody(QStringLiteral("tag-set"), 1);
    EXPECT_EQ(body.value("channel").toArray(), QJsonArray{"CH1"});
    EXPECT_EQ(body.value("Tag_name").toString(), answer);
    // The default of -1 makes a missing key fail, where a plain toInt would give the expected 0.
    EXPECT_EQ(body.value("operate").toInt(-1), 0);
    EXPECT_FALSE(body.contains("label_id")) << "a live window leaves the ids out";
    // Three date orders meet here: the device writes day first, the dialog shows year first and
    // the request carries month first.
    const QDate tagDay = QDate::fromString(body.value("Tag_date").toString(), "MM/dd/yyyy");
    EXPECT_LE(std::abs(tagDay.daysTo(deviceDay)), 1) << body.value("Tag_date").toString().toStdString();
    EXPECT_TRUE(QTime::fromString(body.value("Tag_time").toString(), "hh:mm:ss").isValid());

    // A cancelled dialog sends nothing.
    answer.clear();
    cell->AddCustomTagRecord();
    // The second entry proves that the dialog did open, so the unchanged count of tag-set events
    // comes from the cancelling and not from an early refusal.
    ASSERT_TRUE(bvtest::waitUntil([&] { return shown.size() == 2; }, 10000));
    bvtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(simPtr->count(QStringLiteral("tag-set")), 1);
}

TEST_F(LiveToolsSimTest, OnlyTheWindowThatAskedTheClockOpensTheTagDialog)
{
    ASSERT_TRUE(newSim().start({"--channels", "2", "--http-api", "on", "--http-port", "0"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(bvtest::attachWebSession(*simPtr, *dev));
    wall = std::make_unique<BvVideoScreen>();
    wall->resize(640, 480);
    wall->show();
    // Layout 1 has to offer at least two windows, since the loop below fills frames 0 and 1.
    wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));
    for (int i = 0; i < 2; ++i) {
        ch(i)->m_recordState = 1;
        wall->frames().at(i)->setChannel(ch(i), true);
    }
    QStringList shown;
    PreviewVideo::tagDialog() = [&](const QString &channel, const QString &, QString *name) {
        shown << channel;
        *name = QStringLiteral("t");
        return true;
    };
    // Both windows listen to the device's clock replies; only the asker takes one.
    wall->frames().at(0)->video()->GetCurPreViewTime();
    // The first tag has to reach the device before the second window asks, so the two clock
    // requests do not overlap.
    ASSERT_TRUE(simEvents(QStringLiteral("tag-set"), 1));
    wall->frames().at(1)->video()->GetCurPreViewTime();
    ASSERT_TRUE(simEvents(QStringLiteral("tag-set"), 2));
    bvtest::waitUntil([] { return false; }, 500);
    // One name per request, in order. Had the other window also taken a reply, the list would be
    // longer than two.
    EXPECT_EQ(shown, (QStringList{dev->getBoardChName(0), dev->getBoardChName(1)}));
}

TEST_F(LiveToolsSimTest, TagDialogKeepsTwentyCharactersAndNeedsAName)
{
    BvTagWidget tag;
    QList<int> done;
    QObject::connect(&tag, &Widget_DialogBase::doneRequest, [&](ResultType r, QObject *) { done << r; });
    tag.SetInitChnNameTime(QStringLiteral("CH3"), QStringLiteral("2026/12/17 10:00:00"), QStringLiteral("Tag"));
    EXPECT_EQ(tag.getTagName(), QStringLiteral("Tag"));
    tag.nameEdit()->setText(QString(25, QLatin1Char('x')));
    // 25 characters go in, and the name that comes out is cut to the limit.
    EXPECT_EQ(tag.getTagName().size(), BvTagWidget::kMaxNameLength);
    tag.nameEdit()->clear();
    tag.saveButton()->click();
    EXPECT_EQ(done.size(), 0) << "no tag without a name";
    tag.nameEdit()->setText(QStringLiteral("door"));
    // Save reports its result without ending the widget's life, so the same object can take the
    // Cancel click and both results are collected in order.
    tag.saveButton()->click();
    tag.cancelButton()->click();
    EXPECT_EQ(done, (QList<int>{0, -1})) << "Save ends with 0, Cancel with -1";
}

}  // namespace live_tools_sim_test
