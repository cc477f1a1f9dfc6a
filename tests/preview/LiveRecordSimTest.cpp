// A live window's snapshots and local manual recordings against the device simulator: the
// snapshot is a real picture, the recording a file ffprobe reads, a folder that cannot be made
// fails with its toast, and the recording's row in the manual-record index carries the device's
// clock (the HTTP reply in each date format, or the local time when the device gives none).
// Under the client's start-up umask the pictures, recordings and their folders are their
// user's alone.
#include "LiveSimFixture.h"
#include "WebDeviceSim.h"

#include "alarm/DevMsgDistributor.h"
#include "common/SettingsFileSupport.h"
#include "common/TestSupport.h"

#include "database/BvLocalManualRecordFileInfoTable.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "localrecord/LocalRecordSql.h"
#include "localrecord/repairRecFile.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "videowindow/VideoScreen.h"
#include "widgets/buttons/SSToolButton.h"
#include "settings/BvAppSettings.h"
#include "users/BvSession.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTime>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace live_record_sim_test {

// No group or other bits on the file and on each folder from it up to `top`.
void expectPrivate(const QString &path, const QString &top)
{
    for (QString p = path; p.size() > top.size(); p = QFileInfo(p).absolutePath()) {
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0) << p.toStdString();
        EXPECT_EQ(st.st_mode & 077, 0u) << p.toStdString();
    }
}

struct ManualRecordRow
{
    QString path, start, end;
};

class LiveRecordSimTest : public LiveMediaSimFixture
{
protected:
    void SetUp() override
    {
        // As the client's start-up sets it for every writer.
        ::umask(S_IRWXG | S_IRWXO);
        LiveMediaSimFixture::SetUp();
        PreviewVideo::toastSink() = [this](int id) { toasts << id; };
        PreviewVideo::popupSink() = [this](const QString &path, bool ok) { popups << qMakePair(path, ok); };
    }
    void TearDown() override
    {
        LiveMediaSimFixture::TearDown();
        PreviewVideo::toastSink() = nullptr;
        PreviewVideo::popupSink() = nullptr;
    }
    void endCase() override
    {
        delete cell;
        cell = nullptr;
        LiveMediaSimFixture::endCase();
    }
    // Plays channel 0 of the logged-in device in a cell until a picture is shown.
    PreviewVideo *play(QWidget *wall = nullptr)
    {
        cell = new PreviewVideoFrame(wall);
        cell->resize(320, 240);
        cell->show();
        ch(0)->m_id = 31;
        ch(0)->setTreeItemName(QStringLiteral("Gate"));
        cell->setChannel(ch(0), true);
        PreviewVideo *w = cell->video();
        // A snapshot needs a decoded picture of the stream, not the placeholder.
        EXPECT_TRUE(bvtest::waitUntil([&] { return w->isFrameArrived() && showsClip(w->screen()); }, 15000));
        const quint64 drawn = w->screen()->renderView()->framesDrawn();
        EXPECT_TRUE(bvtest::waitUntil([&] { return w->screen()->renderView()->framesDrawn() >= drawn + 5; }, 5000));
        return w;
    }
    // Records about two seconds of the live stream.
    void recordTwoSeconds(PreviewVideo *w)
    {
        w->record();
        ASSERT_TRUE(w->isRecording());
        bvtest::waitUntil([] { return false; }, 2000);
        w->record();
        EXPECT_FALSE(w->isRecording());
    }
    static QList<ManualRecordRow> manualRows()
    {
        QList<ManualRecordRow> rows;
        DataBaseWrap::getSqlDB(QStringLiteral("Local"))->sendSqlexec([&](bvDataBase *db) {
            if (!db || !db->execSql(QStringLiteral("SELECT filePath, StartTime, EndTime FROM TLocalManualRecordFileInfo")))
                return;
            QSqlQuery *q = db->getQuery();
            while (q->next())
                rows.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString()});
            q->finish();
        });
        return rows;
    }
    // The rows once n of them are finished: a recording's row is there from its start, and gets
    // its end when the recording stops and the clock answers have come.
    static QList<ManualRecordRow> waitForRows(int n)
    {
        QList<ManualRecordRow> rows;
        bvtest::waitUntil([&] {
            rows = manualRows();
            return std::count_if(rows.begin(), rows.end(), [](const ManualRecordRow &r) { return !r.end.isEmpty(); }) >= n;
        }, 10000);
        return rows;
    }

    PreviewVideoFrame *cell = nullptr;
    QList<int> toasts;
    QList<QPair<QString, bool>> popups;
};

TEST_F(LiveRecordSimTest, SnapshotIsARealPictureInTheCaptureFolder)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideo *w = play();
    ASSERT_TRUE(w->hasSession());

    w->capture();
    const QString path = w->lastCapturePath();
    ASSERT_FALSE(path.isEmpty()) << "toasts: " << toasts.size();
    EXPECT_TRUE(path.startsWith(m_dir.filePath("pictures") + "/Manual Capture/" + QDate::currentDate().toString("yyyyMMdd") + "/31_0_Gate_"))
        << path.toStdString();
    EXPECT_TRUE(path.endsWith(".png"));
    QImage picture;
    ASSERT_TRUE(bvtest::waitUntil([&] { return picture.load(path); }, 5000)) << "a picture Qt reads";
    EXPECT_GT(picture.width(), 0);
    expectPrivate(path, m_dir.path());
    EXPECT_TRUE(toasts.isEmpty());
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups.first(), qMakePair(path, true));

    // Names go by the second: snapshots taken one after another, from the start of a second,
    // each keep a file of their own.
    bvtest::waitUntil([] { return QTime::currentTime().msec() < 100; }, 2000);
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        const int shown = popups.size();
        w->capture();
        // Each snapshot taken shows its path.
        ASSERT_EQ(popups.size(), shown + 1) << "snapshot " << i << " not taken; toasts " << toasts.size()
                                            << ", session " << w->hasSession();
        const QString p = w->lastCapturePath();
        ASSERT_TRUE(bvtest::waitUntil([&] { return QImage(p).width() > 0; }, 5000)) << p.toStdString();
        paths << p;
    }
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), paths.size()) << paths.join(' ').toStdString();
    for (const QString &p : qAsConst(paths))
        EXPECT_GT(QImage(p).width(), 0) << p.toStdString();
}

// The window's audio goes through the alarm centre's distributor, which can ask for it back:
// the window gives up the routing and keeps the user's choice, and takes it again later.
TEST_F(LiveRecordSimTest, SoundIsRoutedThroughTheDistributorThatCanAskForItBack)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideo *w = play();
    ASSERT_TRUE(w->hasSession());
    DevMsgDistributor dist;
    DevMsgDistributor::setServiceInstance(&dist);
    w->openSound();
    EXPECT_TRUE(w->isSoundOn() && w->isSoundRouted());
    dist.closeSound();
    EXPECT_TRUE(w->isSoundOn()) << "the user's choice stays";
    EXPECT_FALSE(w->isSoundRouted());
    w->openSoundSwitchVideo();
    EXPECT_TRUE(w->isSoundRouted());
    w->closeSound();
    EXPECT_FALSE(w->isSoundOn() || w->isSoundRouted());
    w->openSoundSwitchVideo();  // the sound is off: nothing to route
    dist.closeSound();
    EXPECT_FALSE(w->isSoundRouted());
    DevMsgDistributor::setServiceInstance(nullptr);
}

TEST_F(LiveRecordSimTest, RecordingIsAFileFfprobeReadsWithItsRowStamped)
{
    // The SDK clock query (524) stamps the start and the stop with the device's running clock.
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideo *w = play();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    recordTwoSeconds(w);
    ASSERT_FALSE(HasFatalFailure());
    const QString path = w->recordPath();
    EXPECT_TRUE(path.startsWith(m_dir.filePath("videos") + "/Manual Record/")) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".mp4"));
    EXPECT_EQ(toasts, QList<int>{265});

    const QList<ManualRecordRow> rows = waitForRows(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].path, path);
    const QDateTime start = QDateTime::fromString(rows[0].start, "yyyyMMdd hh:mm:ss");
    const QDateTime end = QDateTime::fromString(rows[0].end, "yyyyMMdd hh:mm:ss");
    EXPECT_TRUE(start >= before && start <= end) << rows[0].start.toStdString() << " " << rows[0].end.toStdString();
    EXPECT_GE(start.secsTo(end), 1) << "the row spans the two seconds recorded: " << rows[0].start.toStdString()
                                    << " " << rows[0].end.toStdString();
    EXPECT_TRUE(ch(0)->m_bHasRecord);

    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", path});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_TRUE(probe.readAllStandardOutput().contains("video"));
    expectPrivate(path, m_dir.path());
}

// The channel's stored row is marked as having records once the recording's row is written, so
// that the trees still show the mark after a restart.
TEST_F(LiveRecordSimTest, ARecordingMarksTheChannelsStoredRow)
{
    QString error;
    ASSERT_TRUE(openMain(&error)) << error.toStdString();
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    baseScalar(QStringLiteral("INSERT INTO TGroupChannel (ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2, "
                              "HasRecord) VALUES (31, 'Gate', 1, 7, 0, 1, 0, 0)"));
    ASSERT_EQ(baseScalar(QStringLiteral("SELECT HasRecord FROM TGroupChannel WHERE ID = 31")), QStringLiteral("0"));
    PreviewVideo *w = play();
    recordTwoSeconds(w);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(waitForRows(1).size(), 1);
    EXPECT_TRUE(ch(0)->m_bHasRecord);
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT HasRecord FROM TGroupChannel WHERE ID = 31")), QStringLiteral("1"));
}

TEST_F(LiveRecordSimTest, HttpDeviceStampsTheRecordingFromItsClockInEachDateFormat)
{
    // The device clock runs 400 days ahead, so its date is told apart from the local one.
    const qint64 ahead = 400 * 86400;
    struct Case
    {
        const char *format;
        bool fails;
    };
    for (const Case &c : {Case{"YYYY-MM-DD", false}, Case{"MM/DD/YYYY", false}, Case{"DD/MM/YYYY", false},
                          Case{"YYYY-MM-DD", true}}) {
        SCOPED_TRACE(std::string(c.format) + (c.fails ? " (clock query fails)" : ""));
        QStringList options{"--channels", "1", "--http-api", "on", "--http-port", "0", "--date-format", c.format,
                            "--date-offset", QString::number(ahead)};
        if (c.fails)
            options << "--date-fail";
        ASSERT_TRUE(newSim().start(options));
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(bvtest::attachWebSession(*simPtr, *dev));
        PreviewVideo *w = play();
        const int before = manualRows().size();
        recordTwoSeconds(w);
        ASSERT_FALSE(HasFatalFailure());
        const QList<ManualRecordRow> rows = waitForRows(before + 1);
        ASSERT_EQ(rows.size(), before + 1);
        const ManualRecordRow &row = rows.last();
        EXPECT_EQ(row.path, w->recordPath());
        const QDate expected = QDate::currentDate().addDays(c.fails ? 0 : 400);
        const QDateTime start = QDateTime::fromString(row.start, "yyyyMMdd hh:mm:ss");
        const QDateTime end = QDateTime::fromString(row.end, "yyyyMMdd hh:mm:ss");
        EXPECT_TRUE(start.isValid() && end.isValid() && start <= end);
        EXPECT_LE(std::abs(start.date().daysTo(expected)), 1) << row.start.toStdString();
        EXPECT_TRUE(popups.contains(qMakePair(w->recordPath(), true))) << "the path shown once the row is stored";
        endCase();
        popups.clear();
        toasts.clear();
    }
}

// A channel dropped on a recording window ends the recording; the clock answers that stamp it
// come once the window shows the other channel, and the row is still the recorded channel's,
// written then (not left for the program's end).
TEST_F(LiveRecordSimTest, ARecordingEndedByAnotherChannelKeepsItsRow)
{
    struct Case
    {
        const char *name;
        bool http;
    };
    for (const Case &c : {Case{"clock by the SDK query", false}, Case{"clock by the HTTP API", true}}) {
        SCOPED_TRACE(c.name);
        QStringList options{"--channels", "2"};
        if (c.http)
            options << "--http-api" << "on" << "--http-port" << "0";
        ASSERT_TRUE(newSim().start(options));
        loginDevice(2);
        ASSERT_FALSE(HasFatalFailure());
        if (c.http) {
            ASSERT_TRUE(bvtest::attachWebSession(*simPtr, *dev));
        }
        PreviewVideo *w = play();
        ch(1)->m_id = 32;
        ch(1)->setTreeItemName(QStringLiteral("Yard"));
        const int before = manualRows().size();
        w->record();
        ASSERT_TRUE(w->isRecording());
        const QString path = w->recordPath();
        bvtest::waitUntil([] { return false; }, 2000);
        cell->setChannel(ch(1), true);
        EXPECT_FALSE(w->isRecording());
        const QList<ManualRecordRow> rows = waitForRows(before + 1);
        ASSERT_EQ(rows.size(), before + 1) << "the row was left pending";
        EXPECT_EQ(rows.last().path, path);
        const QDateTime start = QDateTime::fromString(rows.last().start, "yyyyMMdd hh:mm:ss");
        const QDateTime end = QDateTime::fromString(rows.last().end, "yyyyMMdd hh:mm:ss");
        EXPECT_TRUE(start.isValid() && end.isValid() && start <= end)
            << rows.last().start.toStdString() << " " << rows.last().end.toStdString();
        EXPECT_TRUE(ch(0)->m_bHasRecord);
        EXPECT_FALSE(ch(1)->m_bHasRecord);
        EXPECT_TRUE(popups.contains(qMakePair(path, true)));
        endCase();
        popups.clear();
        toasts.clear();
    }
}

TEST_F(LiveRecordSimTest, AFolderThatCannotBeMadeFailsSnapshotAndRecording)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideo *w = play();
    // A plain file where the folders should go.
    QFile blocker(m_dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    BvAppSettings::instance()->picture.setValue(blocker.fileName() + "/pictures");
    BvAppSettings::instance()->video.setValue(blocker.fileName() + "/videos");

    w->capture();
    EXPECT_TRUE(w->lastCapturePath().isEmpty());
    w->record();
    EXPECT_FALSE(w->isRecording());
    EXPECT_EQ(toasts, (QList<int>{855, 264}));
    EXPECT_TRUE(popups.isEmpty()) << "no success is shown";
}

// A recording whose file the recorder cannot create, or stops writing because the disk filled,
// ends there: the window no longer says it records, and no success is shown. A file that holds
// nothing goes with its row; one cut short keeps what it holds, readable, with its row.
TEST_F(LiveRecordSimTest, ARecordingThatMeetsAFullDiskEndsAsAFailure)
{
    const struct
    {
        const char *name;
        qint64 roomKiB;  // left free when the recording starts
        bool kept;
    } cases[] = {
        {"no room at all", 0, false},
        {"the disk fills while it records", 192, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::SmallDisk disk(1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        ASSERT_TRUE(newSim().start({"--channels", "1"}));
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        BvAppSettings::instance()->video.setValue(disk.path() + "/videos");
        ASSERT_TRUE(QDir().mkpath(disk.path() + "/videos/Manual Record/" + QDate::currentDate().toString("yyyyMMdd")));
        {
            QFile filler(disk.path() + "/filler");
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (disk.freeBytes() > c.roomKiB * 1024 && filler.write(block) == block.size() && filler.flush()) {
            }
        }
        PreviewVideo *w = play();
        const int rowsBefore = manualRows().size();
        popups.clear();
        w->record();
        ASSERT_TRUE(w->isRecording());
        const QString path = w->recordPath();
        EXPECT_TRUE(bvtest::waitUntil([&] { return !w->isRecording(); }, 30000)) << "free " << disk.freeBytes();
        if (c.kept) {
            const QList<ManualRecordRow> rows = waitForRows(rowsBefore + 1);
            ASSERT_EQ(rows.size(), rowsBefore + 1);
            EXPECT_EQ(rows.last().path, path);
            ASSERT_GT(QFileInfo(path).size(), 0);
            QProcess probe;
            probe.start("ffprobe", {"-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                                    "stream=nb_read_packets", "-of", "csv=p=0", path});
            ASSERT_TRUE(probe.waitForFinished(30000));
            EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
            EXPECT_GT(probe.readAllStandardOutput().trimmed().toInt(), 0);
        } else {
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_EQ(manualRows().size(), rowsBefore);
        }
        EXPECT_TRUE(bvtest::waitUntil([&] { return popups.contains(qMakePair(path, false)); }, 10000));
        EXPECT_FALSE(popups.contains(qMakePair(path, true))) << "no success is shown";
        endCase();
    }
}

TEST_F(LiveRecordSimTest, TheBarShowsCaptureAndRecordOnceTheHooksAreFilled)
{
    const VideoControlBarManager::WindowHooks saved = VideoControlBarManager::hooks();
    VideoControlBarManager::hooks() = VideoControlBarManager::WindowHooks();
    VideoControlBarManager::hooks().right = [](bvChannelData *, VideoControlBarManager::Button) { return true; };
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    QWidget wall;
    wall.resize(320, 240);
    auto *manager = new VideoControlBarManager(&wall);
    wall.show();
    PreviewVideo *w = play(&wall);
    cell->move(0, 0);
    cell->installEventFilter(manager);
    VideoControlBarManager::hooks().cursor = [&] { return wall.mapToGlobal(QPoint(50, 50)); };
    const auto shown = [&](VideoControlBarManager::Button b) { return !manager->button(b)->isHidden(); };
    const auto enter = [&] {
        QEvent e(QEvent::Enter);
        QApplication::sendEvent(cell, &e);
    };

    enter();
    ASSERT_EQ(manager->currentFrame(), cell);
    EXPECT_FALSE(shown(VideoControlBarManager::Capture));
    EXPECT_FALSE(shown(VideoControlBarManager::Record));

    const auto cursor = VideoControlBarManager::hooks().cursor;
    PreviewVideo::fillControlBarHooks();
    VideoControlBarManager::hooks().right = [](bvChannelData *, VideoControlBarManager::Button) { return true; };
    VideoControlBarManager::hooks().cursor = cursor;
    manager->updateButtonStatus();
    EXPECT_TRUE(shown(VideoControlBarManager::Capture));
    EXPECT_TRUE(shown(VideoControlBarManager::Record));
    EXPECT_FALSE(shown(VideoControlBarManager::Talk)) << "the channel cannot talk";

    manager->OnCaptureBtnClick();
    EXPECT_FALSE(w->lastCapturePath().isEmpty()) << "toasts: " << toasts.size();
    manager->OnRecordBtnClick();
    EXPECT_TRUE(w->isRecording());
    manager->OnRecordBtnClick();
    EXPECT_FALSE(w->isRecording());
    delete manager;
    delete cell;
    cell = nullptr;
    VideoControlBarManager::hooks() = saved;
}

TEST_F(LiveRecordSimTest, AnIndexRowIsWrittenOnceBothTimesAreKnown)
{
    BvLocalManualRecordFileInfoTable *index = BvLocalManualRecordFileInfoTable::instance();
    const QDateTime t0(QDate(2026, 3, 5), QTime(14, 7, 9));
    EXPECT_FALSE(index->setWebportDevtimeToDb(900, t0)) << "no pending row";

    const auto pending = [](quint64 ch, const QString &path, const QDateTime &end) {
        auto *row = new BvLocalRecordFileInfo;
        row->ChannelId = ch;
        row->GroupDevId = 7;
        row->filePath = path;
        row->EndTime = end;
        return row;
    };
    index->AddLocalManualRecordToList(pending(900, "/a.mp4", QDateTime()));
    EXPECT_FALSE(index->setWebportDevtimeToDb(900, t0)) << "the start alone";
    EXPECT_TRUE(index->setWebportDevtimeToDb(900, t0.addSecs(60)));
    EXPECT_FALSE(index->hasPending(900));

    // An end set before the stop stays; a stop without a pending row writes nothing.
    index->AddLocalManualRecordToList(pending(901, "/b.mp4", t0.addSecs(5)));
    index->getChannelToDb(901, t0.addSecs(500));
    index->getChannelToDb(902, t0);
    // A dropped row is never written.
    index->AddLocalManualRecordToList(pending(903, "/c.mp4", QDateTime()));
    index->dropPending(903);
    EXPECT_FALSE(index->setWebportDevtimeToDb(903, t0));

    const QList<ManualRecordRow> rows = waitForRows(2);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].path, "/a.mp4");
    EXPECT_EQ(rows[0].start, "20260305 14:07:09");
    EXPECT_EQ(rows[0].end, "20260305 14:08:09");
    EXPECT_EQ(rows[1].path, "/b.mp4");
    EXPECT_EQ(rows[1].start, "");
    EXPECT_EQ(rows[1].end, "20260305 14:07:14");
    bvtest::waitUntil([] { return false; }, 300);
    EXPECT_EQ(manualRows().size(), 2);
}

// The recording process of the kill test below: started with BV_LIVEREC_CHILD set to
// "<shared folder>|<simulator port>", it records the simulator's channel 0 by hand into the
// shared folder and its "Local" database until it is killed.
class LiveRecordKilledChild : public LiveRecordSimTest
{
};

TEST_F(LiveRecordKilledChild, RecordsByHandUntilKilled)
{
    const QStringList args = qEnvironmentVariable("BV_LIVEREC_CHILD").split('|');
    if (args.size() != 2)
        GTEST_SKIP() << "run by AKilledRecordingKeepsItsRowAndGetsTheTimesItHolds";
    QString error;
    ASSERT_TRUE(reopenLocalIn(args[0] + "/db", &error)) << error.toStdString();
    BvAppSettings::instance()->video.setValue(args[0] + "/videos");
    loginDevice(1, 0, args[1].toUShort());
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideo *w = play();
    w->record();
    ASSERT_TRUE(w->isRecording());
    const QString path = w->recordPath();
    ASSERT_TRUE(bvtest::waitUntil([&] { return QFileInfo(path).size() > 30000; }, 15000));
    printf("BV-RECORDING %s\n", qPrintable(path));
    fflush(stdout);
    bvtest::waitUntil([] { return false; }, 60000);  // killed long before
}

TEST_F(LiveRecordSimTest, AKilledRecordingKeepsItsRowAndGetsTheTimesItHolds)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    const QString shared = m_dir.filePath("kill");
    QDir().mkpath(shared + "/db");
    const bvtest::KilledRecording killed = bvtest::recordInChildThenKill(
        "BV_LIVEREC_CHILD", QString("%1|%2").arg(shared).arg(simPtr->port()), "LiveRecordKilledChild.*");
    ASSERT_FALSE(killed.file.isEmpty()) << killed.error.toStdString();
    const QString file = killed.file;
    const QDateTime killedAt = killed.killedAt;

    // The next start: the recording is in the index, still without an end.
    QString error;
    ASSERT_TRUE(reopenLocalIn(shared + "/db", &error)) << error.toStdString();
    QList<ManualRecordRow> rows = manualRows();
    ASSERT_EQ(rows.size(), 1) << "the recording left no row";
    EXPECT_EQ(rows[0].path, file);
    EXPECT_EQ(rows[0].end, "");

    // The start-up repair completes the file and gives the row the times of what it holds.
    repairRecFile repair;
    repair.saveFolders = [&] { return repairRecFile::searchedFolders({}, shared + "/videos"); };
    bool done = false;
    QObject context;
    QObject::connect(&repair, &repairRecFile::sendRepairFishToUI, &context, [&] { done = true; }, Qt::QueuedConnection);
    repair.repairLocalRecFiles();
    ASSERT_TRUE(bvtest::waitUntil([&] { return done; }, 15000));
    EXPECT_FALSE(QFileInfo::exists(file + ".rix"));
    QDateTime first, last;
    EXPECT_TRUE(localrec::measureFile(0, file, first, last)) << file.toStdString();

    const QList<BvLocalRecordFileInfo> found =
        BvLocalManualRecordFileInfoTable::GetManualRecordbyChid(31, first.date(), last.date());
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found[0].TimeValid);
    EXPECT_EQ(found[0].filePath, file);
    EXPECT_EQ(found[0].StartTime, first);
    EXPECT_EQ(found[0].EndTime, last);
    EXPECT_GE(found[0].StartTime.secsTo(found[0].EndTime), 2);
    // The frames carry the device's wall clock, which the simulator keeps in UTC: they reach to
    // within a few seconds of the kill, whatever this machine's zone.
    const QDateTime utc = killedAt.toUTC();
    const QDateTime killedOnDeviceClock(utc.date(), utc.time());
    EXPECT_LE(qAbs(found[0].EndTime.secsTo(killedOnDeviceClock)), 15) << found[0].EndTime.toString().toStdString();
}

}  // namespace live_record_sim_test
