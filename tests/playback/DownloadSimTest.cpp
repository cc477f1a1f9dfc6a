// Download by file from the remote playback page against the simulator: checked rows fetched
// one after another in the order they were checked, into the record folder's download folder or
// a chosen folder, each file under its own name only once the device reports it whole; a
// refused download fails its row and the run goes on; a stop or a close mid-file removes the
// partial file and drops what the device still sends.
#include "LiveSimFixture.h"
#include "model/bvTreeKinds.h"
#include "net/SimPorts.h"

#include "common/TestSupport.h"

#include "videowindow/PlaybackEnv.h"
#include "playback/Widget_Playback.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "playback/download/BvPBDownloadFileModel.h"
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
#include "settings/BvAppSettings.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/messages/FileReveal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

const QDate kDownloadDay(2024, 5, 3);

}  // namespace

class DownloadSimTest : public LiveMediaSimFixture
{
protected:
    void SetUp() override
    {
        zone = std::make_unique<bvtest::ScopedZone>("Asia/Kolkata");
        LiveMediaSimFixture::SetUp();
        PlaybackEnv::Seams &s = PlaybackEnv::seams();
        s.toast = [this](int id) { toasts << id; };
        s.playbackRight = [](bvChannelData *) { return true; };
        s.downloadRight = [this](bvChannelData *) { return mayDownload; };
        Widget_Playback::WaitSeam &w = Widget_Playback::waitSeam();
        w.run = [](Widget_Playback *p) { bvtest::waitUntil([p] { return !p->isSearching(); }, 20000); };
        w.channels = [this] {
            QList<bvChannelData *> out;
            for (int i = 0; i < channelCount; ++i)
                out << ch(i);
            return out;
        };
        savedFormat = BvAppSettings::instance()->recordType.value();
    }
    void TearDown() override
    {
        BvAppSettings::instance()->recordType.setValue(savedFormat);
        Widget_Playback::downloadDialogSeam() = nullptr;
        FileReveal::setHandler(nullptr);
        LiveMediaSimFixture::TearDown();
        PlaybackEnv::seams() = PlaybackEnv::Seams();
        Widget_Playback::waitSeam() = Widget_Playback::WaitSeam();
        zone.reset();
    }
    void endCase() override
    {
        page.reset();
        LiveSimFixture::endCase();
    }
    // Three records of four seconds on the day, found by the page's day search.
    // With `httpApi` the device is logged in on its HTTP API, whose streams report their opening.
    void searchedDevice(QStringList extra = {}, int channels = 1, bool httpApi = false)
    {
        channelCount = channels;
        QStringList args{"--channels", QString::number(channels), "--record-dates", "2024-05-03", "--record-spans",
                         "10:00:00+4,10:01:00+4,10:02:00+4", "--control"};
        if (httpApi)
            args << "--http-api" << "on" << "--http-port" << "0";
        ASSERT_TRUE(newSim().start(args + extra));
        if (httpApi)
            loginOverHttpApi(channels);
        else
            loginDevice(channels);
        ASSERT_FALSE(HasFatalFailure());
        // The record folder exists from start-up on.
        ASSERT_TRUE(QDir().mkpath(BvAppSettings::instance()->video.value()));
        page = std::make_unique<Widget_Playback>();
        page->resize(1280, 800);
        page->show();
        page->calendar()->setSelectDate(kDownloadDay);
        // The date starts the month search, whose end posts the day search: wait for the day's
        // records, not for the first quiet moment between the two.
        ASSERT_TRUE(bvtest::waitUntil(
            [&] { return !page->isSearching() && page->timeBar()->getAllRecFilesCount(0) == 3; }, 15000));
        ASSERT_EQ(page->timeBar()->getAllRecFilesCount(0), 3);
        page->window(0)->setSelected(true);
        toasts.clear();
    }
    void loginOverHttpApi(int count)
    {
        const int port = bvtest::simSidePort(*simPtr, "http");
        ASSERT_GT(port, 0);
        dev = std::make_unique<DeviceIteminfo>(true, nullptr);
        dev->ID = 7;
        dev->GroupID = 70;
        dev->Name = QStringLiteral("gate");
        dev->Address = QStringLiteral("127.000.000.001");
        dev->Port = port;
        dev->User = QStringLiteral("admin");
        dev->Password = QStringLiteral("123456");
        dev->login(false, true);
        ASSERT_TRUE(bvtest::waitUntil([&] { return dev->isOnlineDev() && dev->conn(); }, 20000));
        for (int i = 0; i < count; ++i) {
            channels.push_back(std::make_unique<bvChannelData>());
            bvChannelData *c = channels.back().get();
            c->m_deviceID = 7;
            c->m_chNo = quint64(i);
            c->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
        }
    }
    // Opens the dialog from the page's button and runs `drive` on it while it is open.
    void withDialog(const std::function<void(Widget_Playback_DownloadRecord_File *)> &drive)
    {
        bool ran = false;
        Widget_Playback::downloadDialogSeam() = [&](QWidget *content) {
            ran = true;
            auto *d = qobject_cast<Widget_Playback_DownloadRecord_File *>(content);
            ASSERT_NE(d, nullptr);
            d->show();
            drive(d);
        };
        page->downloadButton()->click();
        EXPECT_TRUE(ran);
    }
    // Clips window 0 from 09:59:00 with the page's clip button, downloads the clip in the dialog
    // the second press opens, and runs `ended` on the dialog once its download has ended whole.
    void withClipDownloaded(const std::function<void(Widget_Playback_DownloadRecord_Cut *)> &ended)
    {
        page->timeBar()->SetPointerPos(0, 9, 59, 0, false);
        page->clipButton()->click();
        ASSERT_TRUE(page->isClipMode());
        bool ran = false;
        Widget_Playback::downloadDialogSeam() = [&](QWidget *content) {
            auto *d = qobject_cast<Widget_Playback_DownloadRecord_Cut *>(content);
            ASSERT_NE(d, nullptr);
            ran = true;
            d->downloadButton()->click();
            ASSERT_TRUE(bvtest::waitUntil([&] { return !d->isRunning(); }, 30000));
            EXPECT_EQ(d->bar(0)->value(), 100);
            ended(d);
        };
        page->clipButton()->click();
        EXPECT_TRUE(ran);
    }
    static void check(Widget_Playback_DownloadRecord_File *d, int row)
    {
        d->model()->setData(d->model()->index(row, 0), 2, PbDownload::CheckRole);
    }
    // Checks both rows in `order`, downloads them and expects each file whole (100 frames).
    static void downloadBothRowsWhole(Widget_Playback_DownloadRecord_File *d, std::initializer_list<int> order)
    {
        for (int row : order)
            check(d, row);
        d->downloadButton()->click();
        ASSERT_TRUE(bvtest::waitUntil([&] { return idle(d); }, 30000));
        for (int row : {0, 1}) {
            SCOPED_TRACE(row);
            EXPECT_EQ(state(d, row), PbDownload::Finished) << d->model()->index(row, 4).data(Qt::ToolTipRole).toString().toStdString();
            EXPECT_EQ(bvtest::probeVideoFrames(path(d, row)), 100);
        }
    }
    static int state(Widget_Playback_DownloadRecord_File *d, int row) { return d->records()[row].downloadState; }
    static QString path(Widget_Playback_DownloadRecord_File *d, int row)
    {
        return d->model()->index(row, 5).data(PbDownload::PathRole).toString();
    }
    static bool idle(Widget_Playback_DownloadRecord_File *d) { return !d->isRunning(); }

    std::unique_ptr<bvtest::ScopedZone> zone;
    std::unique_ptr<Widget_Playback> page;
    QList<int> toasts;
    int savedFormat = 2;
    int channelCount = 1;
    bool mayDownload = true;
};

TEST_F(DownloadSimTest, CheckedRowsDownloadInCheckOrderIntoTheDownloadFolderOrAChosenOne)
{
    BvAppSettings::instance()->recordType.setValue(2);
    searchedDevice();
    ASSERT_FALSE(HasFatalFailure());
    const QString records = BvAppSettings::instance()->video.value();
    QStringList revealed;
    FileReveal::setHandler([&](int kind, const QString &p) { if (kind == 0) revealed << p; });
    // Without the download right no dialog opens.
    mayDownload = false;
    QStringList refusals;
    PlaybackEnv::seams().toastText = [&](const QString &t) { refusals << t; };
    bool opened = false;
    Widget_Playback::downloadDialogSeam() = [&](QWidget *) { opened = true; };
    page->downloadButton()->click();
    EXPECT_FALSE(opened);
    EXPECT_EQ(refusals.size(), 1);
    mayDownload = true;
    withDialog([&](Widget_Playback_DownloadRecord_File *d) {
        EXPECT_EQ(d->model()->rowCount(), 3);
        d->downloadButton()->click();
        EXPECT_EQ(toasts, QList<int>{994});
        for (int row : {2, 0, 1})
            check(d, row);
        EXPECT_EQ(d->headerBox()->checkState(), Qt::Checked);
        // The next row starts once the device layer has every byte of a file, while that file is
        // finished: the first row is finished only at its own close, under its own name (whole:
        // see below), with the second already started (on a loaded machine the second, a short
        // record, may be through before the first file's close, and the third started).
        const QString downloads = records + "/Download Record/20240503";
        int currentAtFirstFinish = -2;
        QStringList filesAtFirstFinish;
        const QMetaObject::Connection watch = QObject::connect(d->model(), &QAbstractItemModel::modelReset, [&] {
            if (currentAtFirstFinish != -2 || state(d, 2) != PbDownload::Finished)
                return;
            currentAtFirstFinish = d->currentRow();
            filesAtFirstFinish = QDir(downloads).entryList({"*_20240503100200*"}, QDir::Files);
        });
        d->downloadButton()->click();
        EXPECT_EQ(toasts, QList<int>{994});
        EXPECT_TRUE(d->isRunning());
        EXPECT_FALSE(d->downloadButton()->isEnabled());
        EXPECT_TRUE(d->stopButton()->isEnabled());
        ASSERT_TRUE(bvtest::waitUntil([&] { return idle(d); }, 30000));
        QObject::disconnect(watch);
        EXPECT_TRUE(currentAtFirstFinish == 0 || currentAtFirstFinish == 1) << currentAtFirstFinish;
        ASSERT_EQ(filesAtFirstFinish.size(), 1);
        EXPECT_FALSE(filesAtFirstFinish[0].contains(".part")) << filesAtFirstFinish[0].toStdString();
        // The device opened the three records in the order they were checked.
        const QStringList opens = simPtr->lines().filter(QStringLiteral("EVENT download-open"));
        ASSERT_EQ(opens.size(), 3);
        EXPECT_TRUE(opens[0].contains("10:02:00")) << opens[0].toStdString();
        EXPECT_TRUE(opens[1].contains("10:00:00")) << opens[1].toStdString();
        EXPECT_TRUE(opens[2].contains("10:01:00")) << opens[2].toStdString();
        const QString folder = records + "/Download Record/20240503";
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(state(d, row), PbDownload::Finished);
            const QString file = path(d, row);
            EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder).absolutePath());
            EXPECT_TRUE(file.endsWith(QString("/%1_8_%2").arg(ch(0)->m_id).arg(ch(0)->itemName()) +
                                      QString::asprintf("_2024050310%02d00.mp4", row)))
                << file.toStdString();
            EXPECT_EQ(bvtest::probeVideoFrames(file), 100);
        }
        // No temporary file stays beside them.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
        // The link shows the file.
        QTableView *t = d->table();
        const QRect cell = t->visualRect(d->model()->index(0, 5));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        EXPECT_EQ(revealed, QStringList{path(d, 0)});

        // Everything finished: a second press has nothing to do; check-all sets them waiting
        // again, and a chosen folder receives the files directly, here as AVI.
        d->downloadButton()->click();
        EXPECT_EQ(toasts.last(), 995);
        BvAppSettings::instance()->recordType.setValue(1);
        const QString chosen = records + "/chosen";
        ASSERT_TRUE(QDir().mkpath(chosen));
        d->setTargetFolder(chosen);
        d->headerBox()->click();
        d->headerBox()->click();
        EXPECT_EQ(d->headerBox()->checkState(), Qt::Checked);
        EXPECT_EQ(state(d, 1), PbDownload::Waiting);
        d->downloadButton()->click();
        ASSERT_TRUE(bvtest::waitUntil([&] { return idle(d); }, 30000));
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(QFileInfo(path(d, row)).absolutePath(), QDir(chosen).absolutePath()) << row;
            EXPECT_TRUE(path(d, row).endsWith(".avi"));
        }
        EXPECT_EQ(bvtest::probeVideoFrames(path(d, 2)), 100);

        // Downloaded again, a record keeps its earlier file: the new one is named a second later.
        const QString earlier = path(d, 0);
        d->headerBox()->click();
        d->headerBox()->click();
        d->downloadButton()->click();
        ASSERT_TRUE(bvtest::waitUntil([&] { return idle(d); }, 30000));
        EXPECT_TRUE(QFileInfo::exists(earlier));
        EXPECT_TRUE(path(d, 0).endsWith("_20240503100001.avi")) << path(d, 0).toStdString();
        EXPECT_EQ(QDir(chosen).entryList(QDir::Files).size(), 6);
        EXPECT_EQ(bvtest::probeVideoFrames(path(d, 0)), 100);
    });
    // Closing the dialog put the window's records back as they were.
    for (const _recfile_info_t &r : *page->timeBar()->getAllRecFiles(0))
        EXPECT_EQ(r.downloadState, 0);
}

TEST_F(DownloadSimTest, ARefusedFileFailsItsRowAStopOrACloseMidFileLeavesNoPartialFile)
{
    BvAppSettings::instance()->recordType.setValue(2);
    searchedDevice({"--download-speed", "1"});
    ASSERT_FALSE(HasFatalFailure());
    const QString folder = BvAppSettings::instance()->video.value() + "/Download Record/20240503";
    withDialog([&](Widget_Playback_DownloadRecord_File *d) {
        ASSERT_TRUE(simPtr->control("reply 50 main=131"));
        check(d, 0);
        check(d, 1);
        d->downloadButton()->click();
        // The first is refused and fails; the second is under way at real time.
        ASSERT_TRUE(bvtest::waitUntil([&] { return state(d, 0) == PbDownload::Failed; }, 15000));
        EXPECT_FALSE(d->model()->index(0, 4).data(Qt::ToolTipRole).toString().isEmpty());
        ASSERT_TRUE(bvtest::waitUntil([&] { return state(d, 1) == PbDownload::Downloading; }, 15000));
        EXPECT_EQ(d->currentRow(), 1);
        d->stopButton()->click();
        EXPECT_TRUE(idle(d));
        EXPECT_EQ(state(d, 1), PbDownload::Waiting);
        EXPECT_TRUE(path(d, 1).isEmpty());
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
        // Started again, and the dialog closes in the middle of it.
        d->downloadButton()->click();
        ASSERT_TRUE(bvtest::waitUntil([&] { return state(d, 1) == PbDownload::Downloading; }, 15000));
    });
    // What the device still sends reaches no dialog, and nothing is left behind.
    QCoreApplication::processEvents();
    EXPECT_EQ(simPtr->count("download-refused"), 1);
    EXPECT_EQ(simPtr->count("download-open"), 2);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// Clips of windows 0 and 2 run at once and report to the first and third bars; a bandwidth
// refusal stops every session and leaves no partial file; a close mid-run does the same.
TEST_F(DownloadSimTest, ClipsOfTwoWindowsAtOnceAndABandwidthRefusalStopsAll)
{
    BvAppSettings::instance()->recordType.setValue(2);
    searchedDevice({}, 2);
    ASSERT_FALSE(HasFatalFailure());
    // Files are named after their channels.
    ch(0)->setTreeItemName("front");
    ch(1)->setTreeItemName("back");
    QStringList texts;
    PlaybackEnv::seams().toastText = [&](const QString &t) { texts << t; };
    auto clip = [&](int window, int row) {
        BvDownload_Cut c;
        c.windowIndex = window;
        c.begin = DateTime{2024, 5, 3, 10, 0, 1, 0};
        c.end = DateTime{2024, 5, 3, 10, 0, 3, 0};
        c.channel = ch(row);
        c.records = *page->timeBar()->getAllRecFiles(row);
        return c;
    };
    const QString folder = BvAppSettings::instance()->video.value() + "/Download Record/20240503";
    {
        Widget_Playback_DownloadRecord_Cut d;
        d.SetCutInfo(clip(0, 0));
        d.SetCutInfo(clip(2, 1));
        d.InitDownloadWnd();
        d.show();
        d.downloadButton()->click();
        EXPECT_EQ(d.runningSessions(), 2);
        ASSERT_TRUE(bvtest::waitUntil([&] { return !d.isRunning(); }, 30000));
        EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0);
        EXPECT_EQ(d.bar(0)->value(), 100);
        EXPECT_EQ(d.bar(1)->value(), 0);
        EXPECT_EQ(d.bar(2)->value(), 100);
        for (int w : {0, 2}) {
            SCOPED_TRACE(w);
            const QString file = d.startedFile(w);
            EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder).absolutePath());
            EXPECT_GT(bvtest::probeVideoFrames(file), 0);
        }
        EXPECT_TRUE(d.openButton(0)->isEnabled());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

        // The device refuses the next download for bandwidth: every session stops.
        ASSERT_TRUE(simPtr->control("reply 68 main=131"));
        d.downloadButton()->click();
        ASSERT_TRUE(bvtest::waitUntil([&] { return !d.isRunning(); }, 15000));
        EXPECT_EQ(texts, QStringList{"Bandwidth not enough, please reduce channels!"});
        EXPECT_EQ(d.runningSessions(), 0);
        EXPECT_TRUE(d.downloadButton()->isEnabled());
        EXPECT_FALSE(d.box(0)->isEnabled());
    }
    // Only the two whole files of the first run stay; nothing half written.
    for (const QString &f : QDir(folder).entryList(QDir::Files))
        EXPECT_FALSE(f.contains(".part")) << f.toStdString();
}

// The clip button: the first press shows a 30-minute range on the bar, a drag of its end
// handle takes in the second row, the second press downloads both windows' clips at once.
// A device of the HTTP API reports its download streams opening ("start open stream", "open
// stream success", "network frame arrieved") before their frames: neither fails a row or a clip.
TEST_F(DownloadSimTest, AnHttpApiDeviceDownloadsByFileAndByTime)
{
    BvAppSettings::instance()->recordType.setValue(2);
    searchedDevice({}, 1, true);
    ASSERT_FALSE(HasFatalFailure());
    withDialog([&](Widget_Playback_DownloadRecord_File *d) { downloadBothRowsWhole(d, {1, 0}); });
    withClipDownloaded([](Widget_Playback_DownloadRecord_Cut *d) { EXPECT_GT(bvtest::probeVideoFrames(d->startedFile(0)), 0); });
}

// The download connection of a device of the HTTP API breaks mid-file ("network closed"): the device
// layer opens the stream again where it broke off, so neither a row nor a clip fails; each file
// ends whole, every frame once. Every connection closes after 60 frames, five times: each record
// of 100 frames breaks twice, the clip once.
TEST_F(DownloadSimTest, AnHttpApiDownloadBrokenMidFileGoesOnWhereItBrokeOff)
{
    BvAppSettings::instance()->recordType.setValue(2);
    searchedDevice({"--span-drop-after", "60", "--stream-drop-count", "5"}, 1, true);
    ASSERT_FALSE(HasFatalFailure());
    withDialog([&](Widget_Playback_DownloadRecord_File *d) { downloadBothRowsWhole(d, {0, 1}); });
    EXPECT_EQ(simPtr->count("mptg-drop"), 4);
    EXPECT_EQ(simPtr->count("mptg-request", QStringLiteral("type=3")), 6);
    withClipDownloaded([](Widget_Playback_DownloadRecord_Cut *d) {
        EXPECT_TRUE(QFileInfo::exists(d->startedFile(0)));
        // The clip is asked for from the first record's start to the last one's end (10:00:00 to
        // 10:02:04), which this device fills at 25 frames a second.
        EXPECT_EQ(bvtest::probeVideoFrames(d->startedFile(0)), 124 * 25);
    });
    EXPECT_EQ(simPtr->count("mptg-drop"), 5);
    EXPECT_EQ(simPtr->count("mptg-request", QStringLiteral("type=3")), 8);
}

TEST_F(DownloadSimTest, TheClipButtonDownloadsTwoWindowsClipsAtOnce)
{
    BvAppSettings::instance()->recordType.setValue(2);
    searchedDevice({}, 2);
    ASSERT_FALSE(HasFatalFailure());
    ch(0)->setTreeItemName("front");
    ch(1)->setTreeItemName("back");
    Widget_Playback_TimeCtrl *bar = page->timeBar();
    bar->SetPointerPos(0, 9, 59, 0, false);
    page->clipButton()->click();
    ASSERT_TRUE(page->isClipMode());
    EXPECT_EQ(bar->getCutStartTime(), QTime(9, 59, 0));
    EXPECT_EQ(bar->getCutEndTime(), QTime(10, 29, 0));
    const QPoint from = bar->clipEndHandle().topLeft() + QPoint(4, 10);
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPoint(from.x(), 60), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(from.x(), 60), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QCoreApplication::sendEvent(bar, &move);
    QCoreApplication::sendEvent(bar, &release);
    EXPECT_EQ(bar->GetCutCheckCount(), 3);
    // The stream chosen after the search is not the one the rows were found in: each window's
    // clip comes from its own records' stream.
    page->streamCombo()->setCurrentIndex(1);
    bool ran = false;
    Widget_Playback::downloadDialogSeam() = [&](QWidget *content) {
        auto *d = qobject_cast<Widget_Playback_DownloadRecord_Cut *>(content);
        ASSERT_NE(d, nullptr);
        ran = true;
        d->show();
        EXPECT_FALSE(d->box(1)->isHidden());
        d->downloadButton()->click();
        EXPECT_EQ(d->runningSessions(), 2);
        ASSERT_TRUE(bvtest::waitUntil([&] { return !d->isRunning(); }, 30000));
        EXPECT_EQ(d->bar(0)->value(), 100);
        EXPECT_EQ(d->bar(1)->value(), 100);
        EXPECT_GT(bvtest::probeVideoFrames(d->startedFile(1)), 0);
    };
    page->clipButton()->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(simPtr->count("download-open", QStringLiteral("stream=0")), 2);
    EXPECT_EQ(simPtr->count("download-open", QStringLiteral("stream=1")), 0);
    EXPECT_FALSE(page->isClipMode());
    EXPECT_FALSE(bar->isClipMode());

    // With one row for the selected window, the clip is that window's alone, in the first box.
    bar->setSearchChlNum(1);
    page->window(1)->setSelected(true);
    bar->setCurSelWnd(1);
    bar->SetPointerPos(1, 9, 59, 0, false);
    page->clipButton()->click();
    ASSERT_TRUE(page->isClipMode());
    QString title;
    int sessions = -1;
    Widget_Playback::downloadDialogSeam() = [&](QWidget *content) {
        auto *d = qobject_cast<Widget_Playback_DownloadRecord_Cut *>(content);
        ASSERT_NE(d, nullptr);
        title = d->box(0)->title();
        EXPECT_TRUE(d->box(1)->isHidden());
        d->downloadButton()->click();
        sessions = d->runningSessions();
        d->stopButton()->click();
    };
    page->clipButton()->click();
    EXPECT_TRUE(title.endsWith(" 2")) << title.toStdString();
    EXPECT_EQ(sessions, 1);
}
