// The recorder against the device simulator over loopback: switched-on channels give day folders
// of files, each indexed before it is begun and measured when it ends; full disks stop or make
// room by the overwrite policy and recording resumes by itself; the start-up repair gives times
// to rows a crash left, alarm recordings' too.
#include "LiveSimFixture.h"

#include "common/SettingsFileSupport.h"
#include "common/TestSupport.h"

#include "Common/RecordFile/DiskBudget.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecord/LocalRecDevices.h"
#include "localrecord/LocalRecordSql.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/bvLocalDiskMng.h"
#include "localrecord/bvLocalRecDiskModel.h"
#include "settings/BvAppSettings.h"
#include "localrecord/repairRecFile.h"
#include "localrecordpage/LocalRecOperatModel.h"
#include "localrecordpage/bvLocalRecordSchedule.h"
#include "localrecordpage/bvLocalSetRecPath.h"
#include "base/BvPageDescriptor.h"
#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <limits>
#include <random>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

BvPageList bvPages_localrecordpage();

namespace {

class LocalRecordSimTest : public LiveSimFixture
{
protected:
    // The save paths and the policy of a client's start are read from this process's own
    // settings file.
    static void SetUpTestSuite()
    {
        bvtest::processSettingsFolder();
        LiveSimFixture::SetUpTestSuite();
    }
    void SetUp() override
    {
        LiveSimFixture::SetUp();
        QString error;
        ASSERT_TRUE(bvDatabaseSetup::openLocal(paths(), &error)) << error.toStdString();
        BvLocalRecordFileInfoTable::resetRememberedTable();
        BvLocalRecordStrategy s;
        s.ID = 1;
        s.cells.fill(1);
        s.switchFileTime = 5;
        strategies.set({s});
        clockOffsetSecs = 0;
    }
    void endCase() override
    {
        recorder.reset();
        LiveSimFixture::endCase();
    }
    // A logged-in device of 16 channels whose streams take some 100 KB/s each, as the small-disk
    // tests record them.
    void startSixteenSmallDiskStreams(int kbits = 800, bool login = true)
    {
        ASSERT_TRUE(QDir().mkpath(BV_LOCALREC_MEDIA_DIR));
        ASSERT_TRUE(newSim().start({"--channels", "16", "--clip", "", "--clip-dir", BV_LOCALREC_MEDIA_DIR, "--clip-size",
                                    "640x360", "--clip-size-sub", "640x360", "--bitrate", QString::number(kbits), "--gop",
                                    "25"}));
        if (login)
            loginDevice(16);
    }
    // A child process's client start from stored plans: the shared "Local" database reopened,
    // the simulator's device logged in with `channels` channels online, and a strategy recording
    // all week with those channels' plans switched on under it. Returns the channels.
    QList<LocalRecChannel> childStartFromStoredPlans(const QString &dbFolder, quint16 port, int channels)
    {
        QList<LocalRecChannel> source;
        QString error;
        EXPECT_TRUE(reopenLocalIn(dbFolder, &error)) << error.toStdString();
        BvLocalRecordFileInfoTable::resetRememberedTable();
        dev = std::make_unique<DeviceIteminfo>(true, nullptr);
        dev->ID = 7;
        dev->GroupID = 70;
        dev->Name = QStringLiteral("gate");
        dev->Address = QStringLiteral("127.000.000.001");
        dev->Port = port;
        dev->User = QStringLiteral("admin");
        dev->Password = QStringLiteral("123456");
        dev->EnableHttpCheck = false;
        dev->login(false, true);
        const bool online = bvtest::waitUntil([&] {
            for (int i = 0; i < channels; ++i)
                if (!dev->isOnlineDev() || dev->getChState(i) != 2)
                    return false;
            return true;
        }, 20000);
        EXPECT_TRUE(online);
        BvLocalRecordService *service = BvLocalRecordService::instance();
        if (!online || !service)
            return source;
        BvLocalRecordStrategy strategy;
        strategy.Name = QStringLiteral("all week");
        strategy.cells.fill(1);
        EXPECT_TRUE(BvLocalRecordStrategyTable::addRecordStrategy(strategy));
        QList<BvLocalRecordPlan> plans;
        for (int i = 0; i < channels; ++i) {
            source.append({31 + quint64(i), 7, i, QStringLiteral("Gate %1").arg(i), 0, quint64(-1), false, "gate"});
            plans.append({31 + quint64(i), strategy.ID, true, true});
        }
        EXPECT_TRUE(service->scheduleTable()->saveLocalRecordSchedule(plans));
        return source;
    }
    // Channels 31.. of the logged-in device, switched on under strategy 1.
    void makeRecorder(int count, const QString &dir)
    {
        recorder = std::make_unique<BvLocalRecordOperator>(&devices, &strategies);
        recorder->setClock([this] { return QDateTime::currentDateTime().addSecs(clockOffsetSecs); });
        recorder->setSaveDir(dir);
        QList<quint64> ids;
        for (int i = 0; i < count; ++i) {
            LocalRecChannel c;
            c.id = 31 + quint64(i);
            c.devId = 7;
            c.no = i;
            c.name = QStringLiteral("Gate:%1").arg(i);
            c.strategyId = 1;
            recorder->setChannel(c);
            chans << c;
            ids << c.id;
        }
        recorder->startChannels(ids);
    }
    // Ends the recording of every channel that makeRecorder switched on.
    void stopAllChannels()
    {
        QList<quint64> ids;
        for (const LocalRecChannel &ch : chans)
            ids << ch.id;
        recorder->stopChannels(ids);
    }
    // The disk check's and the recorder's workers end, then every channel, as the service ends them.
    void endWorkersAndChannels(bvLocalDiskMng &disks)
    {
        disks.stopWork();
        recorder->stopWorker();
        stopAllChannels();
        recorder->runPending();
    }
    // One pass over the devices as they are now (the application copies them every second).
    void pass()
    {
        devices.refresh(chans);
        recorder->RecordScheManger();
    }
    // Waits until the channel's file holds some key frames' worth of data.
    bool waitForData(quint64 ch, qint64 bytes = 20000)
    {
        return bvtest::waitUntil([&] {
            const QString f = recorder->currentFile(ch);
            return !f.isEmpty() && QFileInfo(f).size() >= bytes;
        }, 15000);
    }
    static QList<BvLocalRecordFileInfo> allRows()
    {
        QList<BvLocalRecordFileInfo> rows;
        for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
            rows += BvLocalRecordFileInfoTable::getAllRecordFiles(t);
        return rows;
    }
    static bool plays(const QString &file)
    {
        QDateTime a, b;
        return localrec::measureFile(0, file, a, b);
    }

    LocalRecDevices devices;
    QList<LocalRecChannel> chans;
    localrecordscheduleModelMng strategies;
    std::unique_ptr<BvLocalRecordOperator> recorder;
    std::atomic<qint64> clockOffsetSecs{0};
};

TEST_F(LocalRecordSimTest, ScheduledAndAlarmRecordingsGiveIndexedFilesThatPlay)
{
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    const QString dir = m_dir.filePath("rec");
    makeRecorder(2, dir);
    QSignalSpy statuses(recorder.get(), &BvLocalRecordOperator::localRecordStatusChanegeReq);

    pass();
    for (quint64 ch : {31u, 32u}) {
        EXPECT_EQ(recorder->status(ch), LocalRecStatus::Recording);
        const QString f = recorder->currentFile(ch);
        const QString day = QDate::currentDate().toString("yyyyMMdd");
        EXPECT_TRUE(f.startsWith(dir + "/" + day + "/" + QString::number(ch) + "_Gate_" )) << f.toStdString();
        EXPECT_TRUE(f.endsWith(".mp4"));
    }
    // Rows exist while the files are written, without times yet.
    EXPECT_EQ(allRows().size(), 2);
    ASSERT_TRUE(waitForData(31));
    ASSERT_TRUE(waitForData(32));

    // Past the strategy's five minutes: each channel switches to a new file.
    const QString first = recorder->currentFile(31);
    clockOffsetSecs = 6 * 60;
    pass();
    EXPECT_NE(recorder->currentFile(31), first);
    ASSERT_TRUE(waitForData(31));
    ASSERT_TRUE(waitForData(32));
    recorder->stopChannels({31, 32});
    pass();
    EXPECT_EQ(recorder->status(31), LocalRecStatus::Stopped);
    EXPECT_TRUE(recorder->openFiles().isEmpty());

    const QList<BvLocalRecordFileInfo> rows = allRows();
    ASSERT_EQ(rows.size(), 4);
    for (const BvLocalRecordFileInfo &r : rows) {
        EXPECT_TRUE(r.TimeValid) << r.filePath.toStdString();
        EXPECT_TRUE(r.SaveTime.isValid());
        EXPECT_LE(r.StartTime, r.EndTime);
        EXPECT_TRUE(plays(r.filePath)) << r.filePath.toStdString();
    }
    EXPECT_GE(statuses.size(), 4);
    // The slice changed at a key frame on the running stream: the second file begins where the
    // first one ended.
    QList<BvLocalRecordFileInfo> gate;
    for (const BvLocalRecordFileInfo &r : rows)
        if (r.ChannelId == 31)
            gate << r;
    ASSERT_EQ(gate.size(), 2);
    if (gate[1].StartTime < gate[0].StartTime)
        std::swap(gate[0], gate[1]);
    const qint64 gap = gate[0].EndTime.secsTo(gate[1].StartTime);
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, 1);

    // A row left without times, as after a crash, gets them from the repair.
    const BvLocalRecordFileInfo victim = rows.first();
    RecFileInfo blank{BvLocalRecordFileInfoTable::getTableName(victim.filePath), victim.ID, {}, {}, {}};
    ASSERT_TRUE(BvLocalRecordFileInfoTable::updateRecordFile(blank));
    ASSERT_EQ(BvLocalRecordFileInfoTable::searchAllNullRecFile().size(), 1);
    repairRecFile repair;
    // Queued to this thread: the repair signals from its worker.
    bool done = false;
    QObject context;
    QObject::connect(&repair, &repairRecFile::sendRepairFishToUI, &context, [&] { done = true; }, Qt::QueuedConnection);
    repair.repairLocalRecFiles();
    ASSERT_TRUE(bvtest::waitUntil([&] { return done; }, 10000));
    EXPECT_EQ(repair.repaired(), 1);
    EXPECT_TRUE(BvLocalRecordFileInfoTable::searchAllNullRecFile().isEmpty());

    // An alarm recording of the same channel: its own stream and file, its row in the alarm
    // index with its times; a row a crash left without an end is completed by the repair.
    BvLocalAlarmRecordFileInfoTable::resetRememberedTable();
    QSignalSpy begun(recorder.get(), &BvLocalRecordOperator::alarmRecordBegun);
    recorder->startAlarmRecord(chans[0], 3, 60000);
    recorder->runPending();
    ASSERT_EQ(begun.size(), 1);
    const QString alarmFile = begun.at(0).at(1).toString();
    ASSERT_TRUE(bvtest::waitUntil([&] { return QFileInfo(alarmFile).size() >= 20000; }, 15000));
    recorder->stopAlarmRecord(chans[0].id);
    recorder->runPending();
    EXPECT_TRUE(plays(alarmFile));
    const QString alarmTable = BvLocalAlarmRecordFileInfoTable::getTableName(alarmFile);
    QList<BvLocalRecordFileInfo> alarmRows = BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(alarmTable);
    ASSERT_EQ(alarmRows.size(), 1);
    EXPECT_TRUE(alarmRows[0].TimeValid);
    EXPECT_EQ(alarmRows[0].AlarmType, 3);
    DataBaseWrap::getSqlDB("Local")->sendSqlexec([&](bvDataBase *db) { db->execSql("UPDATE " + alarmTable + " SET EndTime = ''"); });
    ASSERT_EQ(BvLocalAlarmRecordFileInfoTable::searchRowsWithoutEnd().size(), 1);
    done = false;
    repair.repairLocalRecFiles();
    ASSERT_TRUE(bvtest::waitUntil([&] { return done; }, 10000));
    EXPECT_TRUE(BvLocalAlarmRecordFileInfoTable::searchRowsWithoutEnd().isEmpty());
    alarmRows = BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(alarmTable);
    ASSERT_EQ(alarmRows.size(), 1);
    EXPECT_TRUE(alarmRows[0].TimeValid);
}

// The record format names the files: the private format ".bf", or ".tf" in the edition of edition
// flag 2 (the same writer: the file plays either way), AVI and MP4 by their own names.
TEST_F(LocalRecordSimTest, TheRecordFormatAndTheEditionNameTheFiles)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    const bool savedEdition = settings->edition[EditionFlag::kTarvo];
    struct Case
    {
        int type;
        bool tarvo;
        const char *suffix;
    };
    const Case cases[] = {{0, false, ".bf"}, {0, true, ".tf"}, {1, true, ".avi"}, {2, true, ".mp4"}};
    makeRecorder(1, m_dir.filePath("rec"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suffix);
        settings->edition[EditionFlag::kTarvo] = c.tarvo;
        recorder->setRecordType(c.type);
        recorder->startChannels({31});
        pass();
        ASSERT_EQ(recorder->status(31), LocalRecStatus::Recording);
        const QString file = recorder->currentFile(31);
        EXPECT_TRUE(file.endsWith(c.suffix)) << file.toStdString();
        ASSERT_TRUE(waitForData(31));
        recorder->stopChannels({31});
        recorder->runPending();
        EXPECT_TRUE(plays(file)) << file.toStdString();
    }
    settings->edition[EditionFlag::kTarvo] = savedEdition;
    QStringList indexed;
    for (const BvLocalRecordFileInfo &r : allRows())
        indexed << QFileInfo(r.filePath).suffix();
    std::sort(indexed.begin(), indexed.end());
    EXPECT_EQ(indexed, (QStringList{"avi", "bf", "mp4", "tf"}));
}

namespace {

struct PageHostNone : BvPageHost
{
    QWidget *openPage(int) override { return nullptr; }
    BvEquipmentModel *deviceRegistry() const override { return nullptr; }
    QWidget *pageStackOf(QWidget *parent) const override { return parent; }
};

// Where the disk check counts a path full (MiB): its reserve and a lead of writing at the rate it
// measured.
qint64 fullLine(const bvLocalDiskMng &d, qint64 reserveMiB)
{
    return reserveMiB + (qint64(d.writeRate() * double(bvLocalDiskMng::kLeadMs) / 1000.0) >> 20);
}

// What a save folder holds after a fault run, against its rows: every row's file read by the play
// library and by ffprobe with its span equal to the row's, a channel's files one after another,
// and nothing beside them that no recording owns.
struct FolderAudit
{
    int files = 0, rows = 0, frames = 0, unreadable = 0, wrongSpans = 0, overlaps = 0, orphans = 0, foreign = 0;
};

FolderAudit auditFolder(const QString &dir, const QList<BvLocalRecordFileInfo> &rows)
{
    FolderAudit a;
    QSet<QString> named;
    std::map<quint64, QList<BvLocalRecordFileInfo>> byChannel;
    for (const BvLocalRecordFileInfo &r : rows) {
        ++a.rows;
        named << r.filePath;
        if (!QFileInfo::exists(r.filePath)) {
            ++a.foreign;  // a row that names no file of ours
            continue;
        }
        QDateTime start, end;
        const int frames = bvtest::probeVideoFrames(r.filePath);
        if (!localrec::measureFile(0, r.filePath, start, end) || frames <= 0) {
            ++a.unreadable;
            continue;
        }
        a.frames += frames;
        if (!r.TimeValid || r.StartTime != start || r.EndTime != end) {
            ++a.wrongSpans;
            std::printf("wrong span: %s row %s - %s (valid %d), file %s - %s\n", qPrintable(r.filePath),
                        qPrintable(r.StartTime.toString("hh:mm:ss.zzz")), qPrintable(r.EndTime.toString("hh:mm:ss.zzz")),
                        int(r.TimeValid), qPrintable(start.toString("hh:mm:ss.zzz")), qPrintable(end.toString("hh:mm:ss.zzz")));
        }
        byChannel[r.ChannelId] << r;
    }
    for (auto &kv : byChannel) {
        std::sort(kv.second.begin(), kv.second.end(),
                  [](const BvLocalRecordFileInfo &x, const BvLocalRecordFileInfo &y) { return x.StartTime < y.StartTime; });
        for (int i = 1; i < kv.second.size(); ++i)
            if (kv.second[i].StartTime < kv.second[i - 1].EndTime) {
                ++a.overlaps;  // a file that claims an older start than its predecessor's end
                std::printf("overlap: %s ends %s, %s begins %s\n", qPrintable(kv.second[i - 1].filePath),
                            qPrintable(kv.second[i - 1].EndTime.toString(Qt::ISODate)), qPrintable(kv.second[i].filePath),
                            qPrintable(kv.second[i].StartTime.toString(Qt::ISODate)));
            }
    }
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(".mp4"))
            ++a.files;
        if (f.endsWith(".mp4") ? !named.contains(f) : !f.endsWith(".png"))
            ++a.orphans;
    }
    return a;
}

// `count` older recordings of 1 MiB each (channel 31, 1 January 2020, an hour apart), on disk
// under `dir` and in the index.
void addOldRecordings(const QString &dir, int count, QStringList *paths)
{
    constexpr qint64 MiB = 1 << 20;
    ASSERT_TRUE(QDir().mkpath(dir + "/20200101"));
    for (int i = 0; i < count; ++i) {
        BvLocalRecordFileInfo r;
        r.ChannelId = 31;
        r.filePath = QString("%1/20200101/31_old_20200101%2.mp4").arg(dir).arg(i, 2, 10, QChar('0'));
        r.SaveStartTime = r.StartTime = QDateTime(QDate(2020, 1, 1), QTime(i, 0));
        r.SaveTime = r.EndTime = QDateTime(QDate(2020, 1, 1), QTime(i, 59));
        QFile out(r.filePath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(QByteArray(int(MiB), 'o')), MiB);
        out.close();
        ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(r));
        *paths << r.filePath;
    }
}

// Another program's file at `path` that leaves `leave` bytes free on the disk.
void fillDiskLeaving(const bvtest::SmallDisk &disk, const QString &path, qint64 leave)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const qint64 fill = disk.freeBytes() - leave;
    ASSERT_GT(fill, 0);
    ASSERT_EQ(f.write(QByteArray(int(fill), 'f')), fill);
}

// A small disk as the overwrite tests start it: an empty day index, `count` older recordings of
// 1 MiB under `disk`/rec (given in `dir` and `old`) and another program's file, `disk`/filler,
// that leaves `leave` bytes free.
void prepareSmallDisk(const bvtest::SmallDisk &disk, int count, qint64 leave, QString *dir, QStringList *old)
{
    for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
        BvLocalRecordFileInfoTable::delTableByName(t);
    *dir = disk.path() + "/rec";
    ASSERT_NO_FATAL_FAILURE(addOldRecordings(*dir, count, old));
    ASSERT_NO_FATAL_FAILURE(fillDiskLeaving(disk, disk.path() + "/filler", leave));
}

}  // namespace

// Four channels fill a small file system of their own with no disk check to save them: each file
// ends readable where the disk filled, the channels' next files find no room and leave nothing,
// and after room is back and the start-up repair every row tells the truth about its own file.
TEST_F(LocalRecordSimTest, AFullDiskEndsEveryFileReadableAndEveryRowTrue)
{
    bvtest::SmallDisk disk(1024);
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.reason().toStdString();
    ASSERT_TRUE(newSim().start({"--channels", "4"}));
    loginDevice(4);
    ASSERT_FALSE(HasFatalFailure());
    // What is deleted when room comes back.
    const QString filler = disk.path() + "/filler";
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(256 << 10, 'x')), 256 << 10);
    }
    const QString dir = disk.path() + "/rec";
    ASSERT_TRUE(QDir().mkpath(dir));
    makeRecorder(4, dir);
    QSignalSpy failed(recorder.get(), &BvLocalRecordOperator::recordFileFailed);
    pass();
    // A pass every half second begins the ended channels again, into a disk without room.
    ASSERT_TRUE(bvtest::waitUntil([&] {
        pass();
        return failed.size() >= 6;
    }, 60000, 500)) << failed.size() << " failures, free " << disk.freeBytes();
    recorder->stopChannels({31, 32, 33, 34});
    pass();
    ASSERT_TRUE(recorder->openFiles().isEmpty());
    const FolderAudit full = auditFolder(dir, allRows());
    EXPECT_EQ(full.unreadable, 0);
    EXPECT_EQ(full.foreign, 0);
    EXPECT_EQ(full.files, full.rows);

    // Room again, and the next start.
    ASSERT_TRUE(QFile::remove(filler));
    repairRecFile repair;
    repair.saveFolders = [dir] { return QStringList{dir}; };
    bool done = false;
    QObject context;
    QObject::connect(&repair, &repairRecFile::sendRepairFishToUI, &context, [&] { done = true; }, Qt::QueuedConnection);
    repair.repairLocalRecFiles();
    ASSERT_TRUE(bvtest::waitUntil([&] { return done; }, 30000));
    const FolderAudit after = auditFolder(dir, allRows());
    std::printf("full disk, 4 channels: %d files, %d rows, %d frames, unreadable %d, wrong spans %d, overlaps %d, "
                "orphans %d, foreign rows %d\n",
                after.files, after.rows, after.frames, after.unreadable, after.wrongSpans, after.overlaps, after.orphans,
                after.foreign);
    EXPECT_GE(after.files, 4);
    EXPECT_EQ(after.files, after.rows);
    EXPECT_EQ(after.unreadable, 0);
    EXPECT_EQ(after.wrongSpans, 0);
    EXPECT_EQ(after.overlaps, 0);
    EXPECT_EQ(after.orphans, 0);
    EXPECT_EQ(after.foreign, 0);
}

// Overwrite with a reserve of 0 on a small file system of its own: the margin of the recorder's
// writing makes the disk check delete the oldest recordings, with their recovery indexes and
// cover pictures, before the disk is full, so no write fails and every cycle leaves no orphan.
TEST_F(LocalRecordSimTest, OverwriteWithReserveZeroActsBeforeTheDiskIsFull)
{
    const qint64 floorBytes = qint64(1) << 20;
    bvtest::SmallDisk disk(int((floorBytes >> 10) + 4096));
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.reason().toStdString();
    ASSERT_TRUE(newSim().start({"--channels", "4"}));
    loginDevice(4);
    ASSERT_FALSE(HasFatalFailure());
    const QString dir = disk.path() + "/rec";
    // Older recordings, each with the companions a recording has.
    QStringList old;
    for (int i = 0; i < 12; ++i) {
        BvLocalRecordFileInfo r;
        r.ChannelId = 31;
        r.filePath = QString("%1/20200101/31_old_2020010108%2.mp4").arg(dir).arg(i, 2, 10, QChar('0'));
        r.SaveStartTime = r.StartTime = QDateTime(QDate(2020, 1, 1), QTime(8, i));
        r.SaveTime = r.EndTime = QDateTime(QDate(2020, 1, 1), QTime(8, i, 59));
        ASSERT_TRUE(QDir().mkpath(dir + "/20200101"));
        for (const QString &f : {r.filePath, r.filePath + ".rix", r.filePath.left(r.filePath.size() - 4) + ".png"}) {
            QFile out(f);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(f == r.filePath ? 160 << 10 : 4 << 10, 'o'));
        }
        ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(r));
        old << r.filePath;
    }
    // Leave some 300 KiB above the floor (free counts in whole MiB: full below floor + 1 MiB).
    {
        QFile f(disk.path() + "/filler");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const qint64 fill = disk.freeBytes() - floorBytes - (1 << 20) - (300 << 10);
        ASSERT_GT(fill, 0);
        ASSERT_EQ(f.write(QByteArray(int(fill), 'f')), fill);
    }
    bvLocalDiskMng disks;
    disks.freeMiB = [&](const QString &) { return disk.freeBytes() >> 20; };
    disks.volumeOf = [&](const QString &) { return disk.path(); };
    const auto savedVolumeOf = BvLocalRecordFileInfoTable::volumeOf();
    BvLocalRecordFileInfoTable::volumeOf() = disks.volumeOf;
    disks.setSavePaths({{dir, 2, 0, 0}});
    disks.setPolicy(0);
    makeRecorder(4, dir);
    disks.heldFiles = [&] { return recorder->openFiles(); };
    QSignalSpy failed(recorder.get(), &BvLocalRecordOperator::recordFileFailed);
    const auto gone = [&] {
        int n = 0;
        for (const QString &f : old)
            n += !QFileInfo::exists(f);
        return n;
    };
    pass();
    int checks = 0;
    ASSERT_TRUE(bvtest::waitUntil([&] {
        disks.scanDisk();
        if (++checks % 3 == 0)
            pass();
        // Some seconds of recording with the deletions it caused.
        return (gone() >= 3 && checks >= 12) || gone() >= 10 || !failed.isEmpty();
    }, 40000, 300)) << gone() << " deleted, free " << disk.freeBytes();
    EXPECT_TRUE(failed.isEmpty()) << "a write met the full disk";
    EXPECT_FALSE(disks.getRecrodDir().isEmpty());
    recorder->stopChannels({31, 32, 33, 34});
    pass();
    BvLocalRecordFileInfoTable::volumeOf() = savedVolumeOf;
    // What the deletions left: the remaining old files (not recordings of ours to read) aside.
    QList<BvLocalRecordFileInfo> rows;
    for (const BvLocalRecordFileInfo &r : allRows())
        if (!r.filePath.contains("/20200101/"))
            rows << r;
    const FolderAudit a = auditFolder(dir, rows);
    int oldLeft = 0;
    for (const QString &f : old)
        oldLeft += QFileInfo::exists(f) ? 2 : 0;  // the file and its index, whose rows are left out
    std::printf("overwrite, reserve 0: %d old recordings deleted, %d files, %d rows, %d frames, unreadable %d, "
                "wrong spans %d, orphans %d\n",
                gone(), a.files, a.rows, a.frames, a.unreadable, a.wrongSpans, a.orphans - oldLeft);
    EXPECT_EQ(a.unreadable, 0);
    EXPECT_EQ(a.wrongSpans, 0);
    EXPECT_EQ(a.orphans - oldLeft, 0) << "companions of a deleted recording left behind";
    EXPECT_EQ(a.files - (old.size() - gone()), a.rows);
}

// A device back online is recorded again at once: the device copy tells when a channel came
// online, and the recorder's worker (here with a period of a minute) makes a pass for it, so the
// gap is the outage and one key-frame interval, not the wait for the next periodic pass.
TEST_F(LocalRecordSimTest, AChannelBackOnlineIsRecordedAgainAtOnce)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    makeRecorder(1, m_dir.filePath("rec"));
    EXPECT_TRUE(devices.refresh(chans)) << "first seen online";
    EXPECT_FALSE(devices.refresh(chans)) << "no change";
    recorder->markRepairDone();
    recorder->RecordScheRun(60000);
    ASSERT_TRUE(waitForData(31));
    const QString first = recorder->currentFile(31);

    // The outage: the device's logout ends the file, the device copy loses the device.
    recorder->recvDevLogout(7);
    devices.refresh({});
    ASSERT_TRUE(bvtest::waitUntil([&] { return recorder->status(31) == LocalRecStatus::Offline; }));
    // Back: the copy says so and the recorder passes now.
    if (devices.refresh(chans))
        recorder->passSoon();
    ASSERT_TRUE(bvtest::waitUntil([&] {
        const QString f = recorder->currentFile(31);
        return !f.isEmpty() && f != first && QFileInfo(f).size() > 20000;
    }, 8000)) << "not recorded again before the next periodic pass";
    recorder->stopWorker();
    recorder->stopChannels({31});
    recorder->runPending();
    QList<BvLocalRecordFileInfo> rows = allRows();
    ASSERT_EQ(rows.size(), 2);
    std::sort(rows.begin(), rows.end(),
              [](const BvLocalRecordFileInfo &x, const BvLocalRecordFileInfo &y) { return x.StartTime < y.StartTime; });
    // One key-frame interval (a second) and the rounding of both times to the second.
    EXPECT_LE(rows[0].EndTime.secsTo(rows[1].StartTime), 2);
    EXPECT_GE(rows[0].EndTime.secsTo(rows[1].StartTime), 0);
}

TEST_F(LocalRecordSimTest, FullDisksStopOrMakeRoomAndRecordingResumes)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    const QString a = m_dir.filePath("a"), b = m_dir.filePath("b");
    QDir().mkpath(a);
    QDir().mkpath(b);
    // A fake disk per save path.
    // The writers' budget measures them too, from their threads: the figures are atomic, and the
    // recording whose deletion gives room is named under a lock.
    std::map<QString, std::atomic<qint64>> freeOf;
    freeOf[a] = 5000;
    freeOf[b] = 5000;
    QString roomOnceGone;  // a recording whose deletion gives its disk room again
    std::mutex goneLock;
    bvLocalDiskMng disks;
    disks.freeMiB = [&](const QString &p) {
        {
            std::lock_guard<std::mutex> lock(goneLock);
            if (!roomOnceGone.isEmpty() && !QFileInfo::exists(roomOnceGone))
                return qint64(5000);
        }
        for (const auto &kv : freeOf)
            if (p.startsWith(kv.first))
                return qint64(kv.second);
        return qint64(0);
    };
    disks.setBudgetFreeBytes([&](const QString &p) { return disks.freeMiB(p) << 20; });
    disks.volumeOf = [&](const QString &p) { return p.startsWith(a) ? a : b; };
    const auto savedVolumeOf = BvLocalRecordFileInfoTable::volumeOf();
    BvLocalRecordFileInfoTable::volumeOf() = disks.volumeOf;
    disks.setSavePaths({{a, 2, 1000, 0}, {b, 1, 1000, 0}});
    disks.setPolicy(-1);
    makeRecorder(1, disks.getRecrodDir());
    disks.heldFiles = [&] { return recorder->openFiles(); };
    QObject::connect(&disks, &bvLocalDiskMng::diskPathChange, recorder.get(), &BvLocalRecordOperator::setSaveDir);
    QSignalSpy full(&disks, &bvLocalDiskMng::allSavePathsFull);

    pass();
    ASSERT_TRUE(waitForData(31));
    EXPECT_TRUE(recorder->currentFile(31).startsWith(a));

    // Failover: the first path fills, recording moves to the second at once.
    freeOf[a] = 900;
    disks.scanDisk();
    EXPECT_EQ(disks.getRecrodDir(), b);
    pass();
    EXPECT_EQ(recorder->status(31), LocalRecStatus::Recording);
    EXPECT_TRUE(recorder->currentFile(31).startsWith(b));
    ASSERT_TRUE(waitForData(31));

    // Never overwrite: every path full, the file ends and the channel waits with status 5.
    freeOf[b] = 900;
    disks.scanDisk();
    disks.scanDisk();
    EXPECT_EQ(full.size(), 1);
    EXPECT_TRUE(disks.getRecrodDir().isEmpty());
    pass();
    EXPECT_EQ(recorder->status(31), LocalRecStatus::NoSaveDir);
    EXPECT_TRUE(recorder->openFiles().isEmpty());
    for (const BvLocalRecordFileInfo &r : allRows())
        EXPECT_TRUE(r.TimeValid) << r.filePath.toStdString();

    // Room again: announced, and the next pass records there.
    freeOf[a] = 5000;
    disks.scanDisk();
    EXPECT_EQ(disks.getRecrodDir(), a);
    pass();
    EXPECT_EQ(recorder->status(31), LocalRecStatus::Recording);
    EXPECT_TRUE(recorder->currentFile(31).startsWith(a));
    ASSERT_TRUE(waitForData(31));

    // Overwrite: the oldest closed file on the full volumes goes, the open one stays, and
    // recording goes on where that made room.
    const QList<BvLocalRecordFileInfo> before = allRows();
    QDateTime oldest;
    for (const BvLocalRecordFileInfo &r : before)
        if (r.filePath != recorder->currentFile(31) && (oldest.isNull() || r.StartTime < oldest)) {
            oldest = r.StartTime;
            std::lock_guard<std::mutex> lock(goneLock);
            roomOnceGone = r.filePath;
        }
    disks.setPolicy(0);
    freeOf[a] = 900;
    freeOf[b] = 900;
    disks.scanDisk();
    const QList<BvLocalRecordFileInfo> after = allRows();
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_FALSE(QFileInfo::exists(roomOnceGone));
    EXPECT_TRUE(QFileInfo::exists(recorder->currentFile(31)));
    EXPECT_EQ(disks.getRecrodDir(), a);
    roomOnceGone.clear();

    // Recording goes on while the checks delete what does not make room yet; the check that
    // deletes the last closed recording stops it (the next one would come after a check's
    // writing), and what the open file wrote stays.
    const int closed = after.size() - 1;
    ASSERT_GT(closed, 0) << "no closed recording left to delete";
    int checks = 0;
    for (; checks < 8 && !disks.getRecrodDir().isEmpty(); ++checks)
        disks.scanDisk();
    EXPECT_EQ(checks, closed);
    EXPECT_TRUE(disks.getRecrodDir().isEmpty());
    pass();
    EXPECT_EQ(recorder->status(31), LocalRecStatus::NoSaveDir);
    const int kept = allRows().size();
    EXPECT_GE(kept, 1);
    disks.scanDisk();
    disks.scanDisk();
    EXPECT_EQ(allRows().size(), kept);
    for (const BvLocalRecordFileInfo &r : allRows())
        EXPECT_TRUE(QFileInfo::exists(r.filePath)) << r.filePath.toStdString();

    // Stopped, then overwrite chosen again: nothing goes while deleting cannot make room ...
    freeOf[a] = 999;
    disks.setPolicy(-1);
    disks.scanDisk();
    disks.setPolicy(0);
    disks.scanDisk();
    EXPECT_EQ(allRows().size(), kept);
    // ... but an older recording whose deletion makes room does, and recording resumes.
    BvLocalRecordFileInfo old;
    old.ChannelId = 31;
    old.filePath = a + "/20200101/31_old.mp4";
    old.SaveStartTime = old.StartTime = QDateTime(QDate(2020, 1, 1), QTime(8, 0));
    old.SaveTime = old.EndTime = QDateTime(QDate(2020, 1, 1), QTime(8, 30));
    ASSERT_TRUE(QDir().mkpath(a + "/20200101"));
    {
        QFile f(old.filePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(8 << 20));
    }
    ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(old));
    disks.setPolicy(-1);
    disks.setPolicy(0);
    disks.scanDisk();
    EXPECT_FALSE(QFileInfo::exists(old.filePath));
    EXPECT_EQ(allRows().size(), kept);
    freeOf[a] = 5000;
    disks.scanDisk();
    EXPECT_EQ(disks.getRecrodDir(), a);
    pass();
    EXPECT_EQ(recorder->status(31), LocalRecStatus::Recording);
    recorder->stopChannels({31});
    pass();
    BvLocalRecordFileInfoTable::volumeOf() = savedVolumeOf;
}

// A 64 MiB disk of its own, 16 channels, both overwrite modes, reserves 0 and 16 MiB: no
// recording is deleted while free space is above the line (the reserve and one check interval of
// the recorder's writing), never-overwrite stops at that line and not before, and once room is
// back the next check resumes recording and says so.
TEST_F(LocalRecordSimTest, ASmallDiskKeepsItsRecordingsUntilTheLineAndResumesWhenRoomIsBack)
{
    constexpr qint64 MiB = 1 << 20;
    // Streams of some 100 KB/s: the room is used to its end before a stop, so a slower stream
    // only makes the test longer.
    ASSERT_NO_FATAL_FAILURE(startSixteenSmallDiskStreams());
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        int policy;
        qint64 reserve;
    } cases[] = {{0, 0}, {0, 16}, {-1, 0}, {-1, 16}};
    const auto savedVolumeOf = BvLocalRecordFileInfoTable::volumeOf();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << c.policy << ", reserve " << c.reserve << " MiB");
        bvtest::SmallDisk disk(64 * 1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        // Older recordings of 1 MiB each; what another program holds leaves some 16 MiB above the
        // reserve: room for the 16 channels to begin (before they are measured the line holds
        // some 0.8 MiB of each, so never-overwrite may stop at the first check after they began).
        QString dir;
        QStringList old;
        ASSERT_NO_FATAL_FAILURE(prepareSmallDisk(disk, 24, (c.reserve + 16) * MiB, &dir, &old));
        const QString filler = disk.path() + "/filler";
        bvLocalDiskMng disks;
        disks.freeMiB = [&](const QString &) { return disk.freeBytes() >> 20; };
        disks.volumeOf = [&](const QString &) { return disk.path(); };
        BvLocalRecordFileInfoTable::volumeOf() = disks.volumeOf;
        disks.setSavePaths({{dir, 2, c.reserve, 0}});
        disks.setPolicy(c.policy);
        makeRecorder(16, dir);
        disks.heldFiles = [&] { return recorder->openFiles(); };
        QObject::connect(&disks, &bvLocalDiskMng::diskPathChange, recorder.get(), &BvLocalRecordOperator::setSaveDir,
                         Qt::DirectConnection);
        QSignalSpy failed(recorder.get(), &BvLocalRecordOperator::recordFileFailed);
        QSignalSpy resumed(&disks, &bvLocalDiskMng::recordingResumed);
        const auto gone = [&] {
            int n = 0;
            for (const QString &f : old)
                n += !QFileInfo::exists(f);
            return n;
        };
        pass();
        int early = 0, checks = 0;
        qint64 freeAtStop = -1, lowest = disk.freeBytes() >> 20;
        QElapsedTimer paced;
        paced.start();
        const bool ended = bvtest::waitUntil([&] {
            // A check every half second, a pass every second and a half.
            if (paced.elapsed() < 500)
                return false;
            paced.restart();
            const qint64 before = disk.freeBytes() >> 20;
            lowest = std::min(lowest, before);
            const int goneBefore = gone();
            disks.scanDisk();
            // Free space is measured a moment before the check: one MiB of slack.
            if (gone() > goneBefore && before > fullLine(disks, c.reserve) + 1)
                early += gone() - goneBefore;
            if (++checks % 3 == 0)
                pass();
            if (c.policy == -1 && disks.getRecrodDir().isEmpty()) {
                freeAtStop = before;
                return true;
            }
            return c.policy == 0 && gone() >= 3;
        }, 120000, 300);
        ASSERT_TRUE(ended) << gone() << " deleted, free " << (disk.freeBytes() >> 20) << " MiB, line "
                           << fullLine(disks, c.reserve);
        EXPECT_EQ(early, 0) << "deleted while free space was above the line";
        EXPECT_TRUE(failed.isEmpty()) << "a write met the full disk";
        int resumedAfter = -1;
        if (c.policy == 0) {
            EXPECT_FALSE(disks.getRecrodDir().isEmpty());
            EXPECT_GE(lowest, c.reserve) << "the reserve was used";
        } else {
            EXPECT_EQ(gone(), 0);
            EXPECT_GE(freeAtStop, c.reserve);
            EXPECT_LE(freeAtStop, fullLine(disks, c.reserve) + 1) << "stopped before the line";
            pass();
            EXPECT_EQ(recorder->status(31), LocalRecStatus::NoSaveDir);
            // Room again: the next check resumes recording and says so.
            ASSERT_TRUE(QFile::remove(filler));
            disks.scanDisk();
            resumedAfter = 1;
            EXPECT_EQ(disks.getRecrodDir(), dir);
            EXPECT_EQ(resumed.size(), 1);
            pass();
            EXPECT_EQ(recorder->status(31), LocalRecStatus::Recording);
            EXPECT_TRUE(waitForData(31, 1));
        }
        std::printf("small disk, 16 channels, policy %d, reserve %lld MiB: %d checks, deleted %d (early %d), lowest free "
                    "%lld MiB, line %lld MiB, stopped at %lld MiB free, resumed after %d check(s), write failures %d\n",
                    c.policy, c.reserve, checks, gone(), early, lowest, fullLine(disks, c.reserve), freeAtStop,
                    resumedAfter, int(failed.size()));
        stopAllChannels();
        pass();
        recorder.reset();
        chans.clear();
        BvLocalRecordFileInfoTable::volumeOf() = savedVolumeOf;
    }
}

namespace {

// Counts the disk check's stop and resume lines, whatever thread says them, and passes every
// message on.
class DiskLineCount
{
public:
    DiskLineCount()
    {
        s_self = this;
        s_previous = qInstallMessageHandler(&handle);
    }
    ~DiskLineCount()
    {
        qInstallMessageHandler(s_previous);
        s_self = nullptr;
    }
    std::atomic<int> stops{0}, resumes{0};

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (DiskLineCount *self = s_self) {
            if (text.contains(QLatin1String("every save path is full; stopped")))
                ++self->stops;
            if (text.contains(QLatin1String("recording resumes")))
                ++self->resumes;
        }
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline std::atomic<DiskLineCount *> s_self{nullptr};
    static inline QtMessageHandler s_previous = nullptr;
};

// Counts a signal that another thread emits: a QSignalSpy would be filled on that thread and
// read here. The count outlives the connection, since a slot running at the disconnect ends
// after it.
class SignalCount
{
public:
    template <typename Sender, typename Signal>
    SignalCount(Sender *sender, Signal signal) : m_count(std::make_shared<std::atomic<int>>(0))
    {
        m_connection = QObject::connect(sender, signal, sender, [count = m_count] { ++*count; }, Qt::DirectConnection);
    }
    ~SignalCount() { QObject::disconnect(m_connection); }
    SignalCount(const SignalCount &) = delete;
    SignalCount &operator=(const SignalCount &) = delete;
    int count() const { return *m_count; }

private:
    std::shared_ptr<std::atomic<int>> m_count;
    QMetaObject::Connection m_connection;
};

// The lowest free space of a disk, read every few milliseconds on a thread of its own while it
// lives: the bursts of a resume last long enough to be seen.
class LowestFree
{
public:
    explicit LowestFree(const bvtest::SmallDisk &disk) : m_disk(disk), m_lowest(disk.freeBytes())
    {
        m_thread = std::thread([this] {
            while (!m_end) {
                const qint64 f = m_disk.freeBytes();
                if (f >= 0 && f < m_lowest)
                    m_lowest = f;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~LowestFree()
    {
        m_end = true;
        m_thread.join();
    }
    qint64 bytes() const { return m_lowest; }

private:
    const bvtest::SmallDisk &m_disk;
    std::atomic<qint64> m_lowest;
    std::atomic<bool> m_end{false};
    std::thread m_thread;
};

}  // namespace

namespace {

// What the client finds stored for sixteen channels of the simulated recorder "gate" (31..46): a
// strategy recording all week with 5-minute files and the channels' plans switched on. As it goes
// it puts back the disk check's seams as they were when it came, leaves the recorder without save
// paths or channels, and removes the plans and the strategy.
class SixteenStoredPlans
{
public:
    explicit SixteenStoredPlans(BvLocalRecordService *service)
        : m_service(service),
          m_volumeOf(BvLocalRecordFileInfoTable::volumeOf()),
          m_free(service->disks()->freeMiB),
          m_volume(service->disks()->volumeOf)
    {
    }
    ~SixteenStoredPlans()
    {
        m_service->disks()->freeMiB = m_free;
        m_service->disks()->volumeOf = m_volume;
        BvLocalRecordFileInfoTable::volumeOf() = m_volumeOf;
        bvLocalRecDiskModel::WriteSaveVideoPath({});
        m_service->applySavePaths({}, 0);
        m_service->setChannelSource(nullptr);
        if (!ids.isEmpty()) {
            EXPECT_TRUE(BvLocalRecordScheduleTable::delPartLocalRecodSchedules(ids));
        }
        if (m_strategy.ID != 0) {
            EXPECT_TRUE(BvLocalRecordStrategyTable::delRecordStrategy(m_strategy.ID));
        }
    }
    bool store()
    {
        m_strategy.Name = QStringLiteral("all week");
        m_strategy.cells.fill(1);
        m_strategy.switchFileTime = 5;
        if (!BvLocalRecordStrategyTable::addRecordStrategy(m_strategy))
            return false;
        QList<BvLocalRecordPlan> plans;
        for (int i = 0; i < 16; ++i) {
            source.append({31 + quint64(i), 7, i, QStringLiteral("Gate %1").arg(i), 0, quint64(-1), false, "gate"});
            plans.append({31 + quint64(i), m_strategy.ID, true, true});
        }
        if (!m_service->scheduleTable()->saveLocalRecordSchedule(plans))
            return false;
        for (const LocalRecChannel &c : qAsConst(source))
            ids << c.id;
        return true;
    }

    QList<LocalRecChannel> source;
    QList<quint64> ids;

private:
    BvLocalRecordService *m_service;
    BvLocalRecordStrategy m_strategy;
    const std::function<QString(const QString &)> m_volumeOf;
    const std::function<qint64(const QString &)> m_free;
    const std::function<QString(const QString &)> m_volume;
};

// What the files under `dir` take of the disk (their allocated blocks), but those of `except`.
qint64 takenUnder(const QString &dir, const QSet<QString> &except)
{
    qint64 bytes = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        struct stat st {};
        if (!except.contains(f) && ::stat(QFile::encodeName(f).constData(), &st) == 0)
            bytes += qint64(st.st_blocks) * 512;
    }
    return bytes;
}

}  // namespace

// Streams of some 100 KB/s on 16 channels, a 96 MiB disk of its own, overwrite, reserves 0 and
// 16 MiB, a check every 3 s: the oldest recordings go only once free space is within one check
// of the recorder's own writing of the reserve (the most its files took of the disk in one check
// interval, once they had begun), and free space never falls under the reserve.
TEST_F(LocalRecordSimTest, OverwriteKeepsTheReservePlusOneCheckOfWritingFree)
{
    constexpr qint64 MiB = 1 << 20;
    constexpr qint64 kCheckMs = 3000;
    startSixteenSmallDiskStreams();
    ASSERT_FALSE(HasFatalFailure());
    const auto savedVolumeOf = BvLocalRecordFileInfoTable::volumeOf();
    for (const qint64 reserve : {qint64(0), qint64(16)}) {
        SCOPED_TRACE(testing::Message() << "reserve " << reserve << " MiB");
        bvtest::SmallDisk disk(96 * 1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        // Another program's file leaves some 25 s of recording above the reserve, so that the
        // files have begun and the rate has settled when the first deletions come (until it is
        // measured, the line holds some 0.8 MiB of each channel as assumed, 13 MiB here).
        QString dir;
        QStringList old;
        ASSERT_NO_FATAL_FAILURE(prepareSmallDisk(disk, 16, (reserve + 40) * MiB, &dir, &old));
        const QSet<QString> oldSet(old.begin(), old.end());
        LowestFree lowest(disk);
        bvLocalDiskMng disks;
        disks.freeMiB = [&](const QString &) { return disk.freeBytes() >> 20; };
        disks.volumeOf = [&](const QString &) { return disk.path(); };
        BvLocalRecordFileInfoTable::volumeOf() = disks.volumeOf;
        disks.setSavePaths({{dir, 2, reserve, 0}});
        disks.setPolicy(0);
        makeRecorder(16, dir);
        devices.refresh(chans);
        BvLocalRecordService::wireDiskCheck(disks, *recorder);
        QSignalSpy failed(recorder.get(), &BvLocalRecordOperator::recordFileFailed);
        recorder->markRepairDone();
        recorder->RecordScheRun(10000);
        const auto gone = [&] {
            int n = 0;
            for (const QString &f : old)
                n += !QFileInfo::exists(f);
            return n;
        };
        // Free MiB just after each check that deleted; the recorder's own files at every check.
        QList<qint64> freeAfterDeletion, taken;
        QElapsedTimer paced;
        paced.start();
        const bool ended = bvtest::waitUntil([&] {
            if (paced.elapsed() < kCheckMs)
                return false;
            paced.restart();
            taken << takenUnder(dir, oldSet);
            const int goneBefore = gone();
            disks.scanDisk();
            if (gone() > goneBefore)
                freeAfterDeletion << (disk.freeBytes() >> 20);
            return gone() >= 12;
        }, 120000, 50);
        endWorkersAndChannels(disks);
        ASSERT_TRUE(ended) << gone() << " deleted, free " << (disk.freeBytes() >> 20) << " MiB";
        // One check of writing: the most between two checks, after the two in which the files began.
        qint64 oneCheck = 0;
        for (int i = 3; i < taken.size(); ++i)
            oneCheck = std::max(oneCheck, taken[i] - taken[i - 1]);
        const qint64 bound = reserve + ((oneCheck + MiB - 1) >> 20);
        QStringList shown;
        for (const qint64 f : freeAfterDeletion)
            shown << QString::number(f);
        std::printf("small disk, 16 channels of 100 KB/s, overwrite, reserve %lld MiB: one check of writing %lld KiB, "
                    "free after each deleting check %s MiB, lowest free %lld KiB\n",
                    reserve, oneCheck >> 10, qPrintable(shown.join(' ')), lowest.bytes() >> 10);
        ASSERT_GT(taken.size(), 5);
        ASSERT_FALSE(freeAfterDeletion.isEmpty());
        EXPECT_LT(oneCheck, 12 * MiB) << "the streams are not what the test expects";
        for (const qint64 f : freeAfterDeletion)
            // The last recording a check deleted (1 MiB) went while free space was at most the
            // bound; one MiB of slack for what was written meanwhile and whole MiB, and one for
            // the line's rate, the most of its last windows a second: on two loaded CPUs a
            // writer's catch-up lifts one window above what this test sees between its checks.
            EXPECT_LE(f - 1, bound + 2) << "deleted while more than one check of writing above the reserve was free";
        EXPECT_GE(lowest.bytes(), reserve * MiB + 1) << "the recorder wrote into the reserve";
        EXPECT_TRUE(failed.isEmpty()) << "a write met the full disk";
        recorder.reset();
        chans.clear();
        BvLocalRecordFileInfoTable::volumeOf() = savedVolumeOf;
    }
}

// The same small disk with the check and the recorder on their own workers, wired as the
// service wires them, and streams of some 100 KB/s a channel: across every stop for want of room
// and every resume (whatever waited in the streams meanwhile) free space never falls under the
// reserve, and never-overwrite says one stop and, only once room is really back, one resume.
TEST_F(LocalRecordSimTest, ASmallDiskNeverWritesIntoItsReserveAcrossStopsAndResumes)
{
    constexpr qint64 MiB = 1 << 20;
    startSixteenSmallDiskStreams();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        int policy;
        qint64 reserve;
    } cases[] = {{-1, 0}, {0, 0}, {0, 16}, {-1, 16}};
    const auto savedVolumeOf = BvLocalRecordFileInfoTable::volumeOf();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << c.policy << ", reserve " << c.reserve << " MiB");
        bvtest::SmallDisk disk(64 * 1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        // Eight older recordings of 1 MiB: overwrite soon has only the recorder's own to delete.
        // Another program's file leaves some seconds of recording above the reserve.
        QString dir;
        QStringList old;
        ASSERT_NO_FATAL_FAILURE(prepareSmallDisk(disk, 8, (c.reserve + (c.policy == 0 ? 24 : 16)) * MiB, &dir, &old));
        const QString filler = disk.path() + "/filler";
        LowestFree lowest(disk);
        DiskLineCount lines;
        bvLocalDiskMng disks;
        disks.freeMiB = [&](const QString &) { return disk.freeBytes() >> 20; };
        disks.volumeOf = [&](const QString &) { return disk.path(); };
        BvLocalRecordFileInfoTable::volumeOf() = disks.volumeOf;
        disks.setSavePaths({{dir, 2, c.reserve, 0}});
        disks.setPolicy(c.policy);
        makeRecorder(16, dir);
        devices.refresh(chans);
        BvLocalRecordService::wireDiskCheck(disks, *recorder);
        QSignalSpy failed(recorder.get(), &BvLocalRecordOperator::recordFileFailed);
        const auto gone = [&] {
            int n = 0;
            for (const QString &f : old)
                n += !QFileInfo::exists(f);
            return n;
        };
        const auto filesOf = [&](quint64 ch) {
            int n = 0;
            for (const BvLocalRecordFileInfo &r : allRows())
                n += r.ChannelId == ch && !r.filePath.contains("/20200101/");
            return n;
        };
        recorder->markRepairDone();
        recorder->RecordScheRun(10000);
        disks.initDiskMng(3000);
        int stopsBeforeRoom = -1, resumesBeforeRoom = -1, filesBeforeRoom = -1, deleted = 0;
        if (c.policy == 0) {
            // The old recordings go, then the recorder's own: stops and resumes follow the
            // deletions.
            bvtest::runFor(40000);
        } else {
            ASSERT_TRUE(bvtest::waitUntil([&] { return lines.stops > 0; }, 60000))
                << "free " << (disk.freeBytes() >> 20) << " MiB, line " << fullLine(disks, c.reserve);
            // Nothing is freed: no resume, however long the recorder waits.
            bvtest::runFor(15000);
            stopsBeforeRoom = lines.stops;
            resumesBeforeRoom = lines.resumes;
            filesBeforeRoom = filesOf(31);
            EXPECT_EQ(stopsBeforeRoom, 1);
            EXPECT_EQ(resumesBeforeRoom, 0);
            EXPECT_EQ(filesBeforeRoom, 1) << "a channel's recording was cut while nothing was freed";
            deleted = gone();
            EXPECT_EQ(deleted, 0);
            // Room is back (the other program's file and the old recordings go): one resume,
            // which writes what waited; a disk this small may fill again, and then only a stop
            // follows.
            ASSERT_TRUE(QFile::remove(filler));
            for (const QString &f : old)
                ASSERT_TRUE(QFile::remove(f));
            EXPECT_TRUE(bvtest::waitUntil([&] { return lines.resumes > 0; }, 15000))
                << "free " << (disk.freeBytes() >> 20) << " MiB, line " << fullLine(disks, c.reserve);
            EXPECT_TRUE(waitForData(31, 1));
            bvtest::runFor(6000);
            EXPECT_EQ(lines.resumes, 1);
            EXPECT_LE(lines.stops, 2);
        }
        if (c.policy == 0)
            deleted = gone();
        endWorkersAndChannels(disks);
        std::printf("small disk, 16 channels of 100 KB/s, policy %d, reserve %lld MiB: lowest free %lld KiB, stops %d, "
                    "resumes %d (before room came back: %d stops, %d resumes, %d files of a channel), %d old deleted, "
                    "%lld files, write failures %d\n",
                    c.policy, c.reserve, lowest.bytes() >> 10, int(lines.stops), int(lines.resumes), stopsBeforeRoom,
                    resumesBeforeRoom, filesBeforeRoom, deleted, qint64(allRows().size()), int(failed.size()));
        EXPECT_GE(lowest.bytes(), c.reserve * MiB + 1) << "the recorder wrote into the reserve";
        EXPECT_TRUE(failed.isEmpty()) << "a write met the full disk";
        if (c.policy == 0) {
            // Each resume follows a stop, after deletions made the room.
            EXPECT_LE(lines.resumes, lines.stops);
            EXPECT_GE(lines.resumes, lines.stops - 1);
        }
        QList<BvLocalRecordFileInfo> rows;
        for (const BvLocalRecordFileInfo &r : allRows())
            if (!r.filePath.contains("/20200101/"))
                rows << r;
        const FolderAudit a = auditFolder(dir, rows);
        EXPECT_EQ(a.unreadable, 0);
        EXPECT_EQ(a.wrongSpans, 0);
        recorder.reset();
        chans.clear();
        BvLocalRecordFileInfoTable::volumeOf() = savedVolumeOf;
    }
}

// A start with free space just above the reserve, or at it, on the same small disk, the check and
// the recorder wired as the service wires them and the recorder's first pass before the first
// check: before anything of the channels is measured the line holds what they take as they begin
// and in their first interval, so free space never falls under the reserve from the first second.
// Never-overwrite stays stopped with nothing written (no stop, resume and stop again), overwrite
// deletes older recordings first, and with room for all of it the same start records at once.
TEST_F(LocalRecordSimTest, AStartJustAboveTheReserveNeverWritesIntoIt)
{
    constexpr qint64 MiB = 1 << 20;
    constexpr qint64 kReserve = 16;
    startSixteenSmallDiskStreams();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        int policy;
        qint64 aboveKiB;  // free space above the reserve at the start
        bool records;     // room for the start: every channel records at once
    } cases[] = {{-1, 1536, false}, {-1, 512, false}, {0, 1536, true}, {-1, 40 * 1024, true}};
    const auto savedVolumeOf = BvLocalRecordFileInfoTable::volumeOf();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << c.policy << ", " << c.aboveKiB << " KiB above the reserve");
        bvtest::SmallDisk disk(64 * 1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        QString dir;
        QStringList old;
        ASSERT_NO_FATAL_FAILURE(
            prepareSmallDisk(disk, c.policy == 0 ? 36 : 0, kReserve * MiB + (c.aboveKiB << 10), &dir, &old));
        ASSERT_TRUE(QDir().mkpath(dir));
        LowestFree lowest(disk);
        DiskLineCount lines;
        bvLocalDiskMng disks;
        disks.freeMiB = [&](const QString &) { return disk.freeBytes() >> 20; };
        disks.volumeOf = [&](const QString &) { return disk.path(); };
        BvLocalRecordFileInfoTable::volumeOf() = disks.volumeOf;
        disks.setSavePaths({{dir, 2, kReserve, 0}});
        disks.setPolicy(c.policy);
        makeRecorder(16, dir);
        devices.refresh(chans);
        BvLocalRecordService::wireDiskCheck(disks, *recorder);
        QSignalSpy failed(recorder.get(), &BvLocalRecordOperator::recordFileFailed);
        const auto recordingChannels = [&] {
            int n = 0;
            for (const LocalRecChannel &ch : chans)
                n += recorder->status(ch.id) == LocalRecStatus::Recording && QFileInfo(recorder->currentFile(ch.id)).size() > 0;
            return n;
        };
        recorder->markRepairDone();
        recorder->RecordScheRun(10000);
        disks.initDiskMng(3000);
        if (c.records) {
            EXPECT_TRUE(bvtest::waitUntil([&] { return recordingChannels() == 16; }, 30000))
                << recordingChannels() << " channels record, free " << (disk.freeBytes() >> 10) << " KiB";
            // The first two checks after the files began, with their beginning and first writing.
            bvtest::runFor(7000);
            EXPECT_EQ(lines.stops, 0) << "stopped with room for the line";
        } else {
            ASSERT_TRUE(bvtest::waitUntil([&] { return lines.stops > 0; }, 30000))
                << "free " << (disk.freeBytes() >> 10) << " KiB, line " << fullLine(disks, kReserve) << " MiB";
            EXPECT_TRUE(bvtest::waitUntil([&] { return recorder->status(31) == LocalRecStatus::NoSaveDir; }, 15000));
            // Nothing is freed: it stays stopped.
            bvtest::runFor(9000);
            EXPECT_EQ(lines.stops, 1);
            EXPECT_EQ(lines.resumes, 0) << "resumed with nothing freed";
            EXPECT_EQ(recordingChannels(), 0);
        }
        const int stops = lines.stops, resumes = lines.resumes;
        endWorkersAndChannels(disks);
        int gone = 0;
        for (const QString &f : old)
            gone += !QFileInfo::exists(f);
        std::printf("start %lld KiB above a reserve of %lld MiB, 16 channels of 100 KB/s, policy %d: lowest free %lld KiB, "
                    "stops %d, resumes %d, %d old deleted, %lld files, write failures %d\n",
                    qint64(c.aboveKiB), kReserve, c.policy, lowest.bytes() >> 10, stops, resumes, gone,
                    qint64(allRows().size()) - (old.size() - gone), int(failed.size()));
        EXPECT_GE(lowest.bytes(), kReserve * MiB + 1) << "the start wrote into the reserve";
        EXPECT_TRUE(failed.isEmpty()) << "a write met the full disk";
        if (c.policy == 0) {
            EXPECT_GT(gone, 0) << "overwrite recorded without making room first";
        }
        recorder.reset();
        chans.clear();
        BvLocalRecordFileInfoTable::volumeOf() = savedVolumeOf;
    }
}

// The client's own start on the same small disk: a strategy and sixteen switched-on channel plans
// stored in "Local", the save path and the policy in the settings file, the service started and
// its repair done, so the plans reach the recorder as the stored channels they are. Streams of 0.6
// and 3.6 Mbit/s a channel, starts 32 KiB, 0.5, 1.5 and 8.7 MiB above the reserve, both policies, over the
// roads a user's start takes: the device logging in only after the recorder's first pass (every
// channel offline then, all beginning at once when it comes), a stop for want of room whose
// streams close until room is made, and room made 16 MiB at a time. On each road free
// space, sampled from the file system, never falls under the reserve, no file fails to be written
// or begun, every file ends readable, never-overwrite records once room is made, and overwrite
// records again once room is made, having deleted the oldest recordings first.
TEST_F(LocalRecordSimTest, AStartFromStoredPlansNeverWritesIntoTheReserve)
{
    constexpr qint64 MiB = 1 << 20;
    constexpr qint64 kReserve = 16;
    enum class Road { BeforeLogin, RoomInSteps };
    const struct
    {
        int kbits;         // a channel's stream
        int policy;
        qint64 aboveKiB;   // free space above the reserve at the start
        Road road;
    } cases[] = {{600, 0, 32, Road::BeforeLogin},     {600, 0, 1536, Road::BeforeLogin},
                 {3600, 0, 512, Road::BeforeLogin},
                 {3600, -1, 1536, Road::BeforeLogin}, {600, -1, 1536, Road::RoomInSteps},
                 {600, -1, 8909, Road::RoomInSteps},  {600, 0, 1536, Road::RoomInSteps},
                 {600, 0, 8909, Road::RoomInSteps},   {3600, -1, 1536, Road::RoomInSteps},
                 {3600, -1, 8909, Road::RoomInSteps}, {3600, 0, 1536, Road::RoomInSteps},
                 {3600, 0, 8909, Road::RoomInSteps}};
    const char *const roadNames[] = {"a start before the device logs in", "room made in steps"};
    BvLocalRecordService *service = BvLocalRecordService::instance();
    ASSERT_NE(service, nullptr);
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    int kbits = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kbits << " kbit/s, policy " << c.policy << ", " << c.aboveKiB
                                        << " KiB above the reserve, " << roadNames[int(c.road)]);
        if (c.kbits != kbits || c.road == Road::BeforeLogin || !dev) {
            LiveSimFixture::endCase();
            startSixteenSmallDiskStreams(c.kbits, c.road != Road::BeforeLogin);
            ASSERT_FALSE(HasFatalFailure());
            kbits = c.kbits;
        }
        bvtest::SmallDisk disk(64 * 1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        QString dir;
        QStringList old;
        // Overwrite finds older recordings to delete (the oldest first); the steps of room come from
        // another program's file.
        ASSERT_NO_FATAL_FAILURE(prepareSmallDisk(disk, c.policy == 0 ? (c.road == Road::RoomInSteps ? 4 : 24) : 0,
                                                 kReserve * MiB + (c.aboveKiB << 10), &dir, &old));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString filler = disk.path() + "/filler";
        // What the client finds stored: a strategy recording all week, the channels' plans
        // switched on, the save path with its reserve and the policy.
        SixteenStoredPlans stored16(service);
        ASSERT_TRUE(stored16.store());
        const QList<LocalRecChannel> &source = stored16.source;
        const QList<quint64> &ids = stored16.ids;
        bvLocalRecDiskModel::WriteSaveVideoPath({{dir, 2, kReserve, 0}});
        settings->localRecordOverwriteIndex.setValue(c.policy);
        settings->recordType.setValue(2);
        service->setChannelSource([&source] { return source; });
        service->disks()->freeMiB = [&](const QString &) { return disk.freeBytes() >> 20; };
        service->disks()->volumeOf = [&](const QString &) { return disk.path(); };
        BvLocalRecordFileInfoTable::volumeOf() = service->disks()->volumeOf;

        LowestFree lowest(disk);
        DiskLineCount lines;
        SignalCount failed(service->recorder(), &BvLocalRecordOperator::recordFileFailed);
        const auto recording = [&] {
            int n = 0;
            for (quint64 id : ids)
                n += QFileInfo(service->recorder()->currentFile(id)).size() > 0;
            return n;
        };
        // What this start's recordings hold: it grows while the channels record.
        QSet<QString> oldSet(old.begin(), old.end());
        oldSet << filler;
        const auto written = [&] { return takenUnder(dir, oldSet); };
        const auto shrinkFiller = [&](qint64 bytes) {
            const qint64 size = QFileInfo(filler).size();
            return !QFileInfo::exists(filler) || (size > bytes ? QFile::resize(filler, size - bytes) : QFile::remove(filler));
        };
        // Room made: every channel records again (its files grow by a second of all streams).
        const auto recordsAgain = [&](int timeoutMs) {
            const qint64 from = written();
            const qint64 second = qint64(c.kbits) * 1000 / 8 * 16;
            return bvtest::waitUntil([&] { return recording() == 16 && written() - from >= second; }, timeoutMs);
        };
        // Every recording of this start at its largest, also those overwrite deleted again: what
        // was recorded, and room made when it went.
        std::map<QString, qint64> largest;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            QDirIterator files(dir, {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString f = files.next();
                if (!oldSet.contains(f))
                    largest[f] = std::max(largest[f], QFileInfo(f).size());
            }
        });
        sampler.start(50);
        // As at the client's start, the disk check runs while the repair does: the first check
        // has seen no channel yet.
        bool checkedOnce = false;
        {
            SignalCount checks(service->disks(), &bvLocalDiskMng::UpdataFreesize);
            service->start();
            checkedOnce = bvtest::waitUntil([&] { return checks.count() > 0; }, 10000);
        }
        ASSERT_TRUE(checkedOnce);
        service->repairDone();
        int most = 0, resumesBefore = 0;
        qint64 madeBytes = c.aboveKiB << 10, firstMs = 0;
        bool again = true;
        if (c.road == Road::BeforeLogin) {
            // The recorder's passes find every channel offline; the login brings all 16 at once.
            bvtest::runFor(1500);
            EXPECT_EQ(recording(), 0);
            loginDevice(16);
            ASSERT_FALSE(HasFatalFailure());
            if (c.policy == 0) {
                // Overwrite makes room by deleting the oldest recordings: the channels write within
                // 2 s of the first deletion.
                QElapsedTimer sinceGone;
                qint64 from = 0;
                bvtest::waitUntil([&] {
                    if (!sinceGone.isValid() && std::any_of(old.begin(), old.end(), [](const QString &f) {
                            return !QFileInfo::exists(f);
                        })) {
                        sinceGone.start();
                        from = written();
                    }
                    return sinceGone.isValid() && written() > from;
                }, 20000);
                firstMs = sinceGone.isValid() ? sinceGone.elapsed() : 20000;
                again = recordsAgain(20000);
                most = recording();
            } else {
                bvtest::waitUntil([&] {
                    most = std::max(most, recording());
                    return lines.stops > 0;
                }, 20000);
            }
            bvtest::runFor(3000);
        } else {
            // Stopped for want of room (overwrite: once its older recordings are gone), then room
            // made a few seconds of writing at a time by another program, each step once recording has stopped
            // again: each resume writes within 2 s and goes on until the room is used, and the
            // Local Recording page opens while stopped, showing the channels waiting for room.
            for (int step = 0; step < 2; ++step) {
                const int stopsBefore = lines.stops;
                const bool stopped = bvtest::waitUntil([&] {
                    most = std::max(most, recording());
                    return lines.stops > stopsBefore;
                }, 30000);
                ASSERT_TRUE(stopped) << "step " << step << ": no stop, free " << (disk.freeBytes() >> 10) << " KiB";
                bvtest::runFor(600);
                if (step == 0) {
                    bool dialog = false;
                    QTimer::singleShot(0, [&] {
                        QWidget *modal = QApplication::activeModalWidget();
                        if (bvLocalSetRecPath *d = modal ? modal->findChild<bvLocalSetRecPath *>() : nullptr) {
                            dialog = true;
                            emit d->doneRequest(-1, nullptr);
                        }
                    });
                    // The page as the main window opens it: built, then shown. Neither asks
                    // for a folder.
                    int folderAsked = 0;
                    const auto prompt = bvLocalRecordSchedule::pathPrompt();
                    bvLocalRecordSchedule::pathPrompt() = [&folderAsked](QWidget *) {
                        ++folderAsked;
                        return QString();
                    };
                    const BvPageList pages = bvPages_localrecordpage();
                    QWidget parent;
                    PageHostNone host;
                    std::unique_ptr<QWidget> page(pages.at(0).factory(&parent, host));
                    service->setChannelSource([&source] { return source; });
                    EXPECT_FALSE(dialog) << "the Select Path dialog, not the page, while stopped for room";
                    ASSERT_NE(page, nullptr);
                    parent.resize(1000, 700);
                    parent.show();
                    page->show();
                    QApplication::processEvents();
                    EXPECT_EQ(folderAsked, 0) << "the folder chooser, not the page, while stopped for room";
                    bvLocalRecordSchedule::pathPrompt() = prompt;
                    // Never-overwrite waits for room; overwrite may have made its own already,
                    // deleting the files the stop closed.
                    if (c.policy != 0) {
                        EXPECT_TRUE(service->disks()->stoppedForRoom());
                    }
                    if (service->disks()->stoppedForRoom()) {
                        EXPECT_EQ(service->recorder()->status(31), LocalRecStatus::NoSaveDir);
                        // Start Recording says why nothing starts.
                        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
                        const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
                        ASSERT_FALSE(LoadStringFromID(1125).isEmpty());
                        auto *schedule = qobject_cast<bvLocalRecordSchedule *>(page.get());
                        ASSERT_NE(schedule, nullptr);
                        if (Widget_Popup *p = Msg().toastPopup())
                            if (p->textLabel())
                                p->textLabel()->clear();
                        schedule->manager()->startButton()->click();
                        Widget_Popup *toast = Msg().toastPopup();
                        EXPECT_EQ((toast && toast->textLabel() ? toast->textLabel()->text() : QString()).toStdString(),
                                  LoadStringFromID(1125).toStdString());
                    }
                }
                // Some 5 s of writing a step.
                const qint64 stepBytes = (c.kbits == 600 ? 6 : 16) * MiB;
                const qint64 from = written();
                ASSERT_TRUE(shrinkFiller(stepBytes));
                madeBytes += stepBytes;
                QElapsedTimer sinceRoom;
                sinceRoom.start();
                EXPECT_TRUE(bvtest::waitUntil([&] { return written() > from; }, 10000));
                firstMs = std::max(firstMs, sinceRoom.elapsed());
            }
            // The last room is used up: recording stops again.
            const int stopsBefore = lines.stops;
            bvtest::waitUntil([&] { return lines.stops > stopsBefore; }, 30000);
            bvtest::runFor(1000);
            resumesBefore = lines.resumes;
        }
        const int stops = lines.stops, resumes = lines.resumes;
        sampler.stop();
        // Overwrite keeps room ahead for the writing until its next check: room made, not yet used.
        const qint64 leftAhead = c.policy == 0 ? std::max<qint64>(0, disk.freeBytes() - kReserve * MiB) : 0;
        service->shutdown();
        qint64 recorded = 0;
        for (const auto &kv : largest) {
            recorded += kv.second;
            if (!QFileInfo::exists(kv.first))
                madeBytes += kv.second;
        }
        madeBytes -= leftAhead;
        int gone = 0, keptAfterGone = 0, unreadable = 0, files = 0, leftIndexes = 0;
        for (const QString &f : old)
            gone += !QFileInfo::exists(f);
        madeBytes += qint64(gone) * MiB;
        // Deleted oldest first: no older recording is kept while a newer one went.
        for (int i = 0; i + 1 < old.size(); ++i)
            keptAfterGone += QFileInfo::exists(old[i]) && !QFileInfo::exists(old[i + 1]);
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.endsWith(".rix"))
                ++leftIndexes;
            if (!f.endsWith(".mp4") || oldSet.contains(f))
                continue;
            ++files;
            // A file stopped for want of room ends whole: it reads, or it never got a frame.
            unreadable += QFileInfo(f).size() > 4096 && !plays(f);
        }
        std::printf("start from stored plans %lld KiB above a reserve of %lld MiB, 16 channels of %d kbit/s, policy %d, "
                    "%s: lowest free %lld KiB, stops %d, resumes %d, most channels recording %d, recorded again %d, "
                    "%d old deleted, write failures %d, files %d, unreadable %d, recovery indexes left %d, recorded %lld of "
                    "%lld KiB of room made, first write %lld ms after room\n",
                    qint64(c.aboveKiB), kReserve, c.kbits, c.policy, roadNames[int(c.road)], lowest.bytes() >> 10, stops,
                    resumes, most, int(again), gone, failed.count(), files, unreadable, leftIndexes, recorded >> 10,
                    madeBytes >> 10, firstMs);
        EXPECT_GE(lowest.bytes(), kReserve * MiB + 1) << "the recording wrote into the reserve";
        EXPECT_EQ(failed.count(), 0) << "a file failed to be written or begun";
        EXPECT_TRUE(again) << "no recording once room was made";
        EXPECT_EQ(unreadable, 0);
        EXPECT_EQ(leftIndexes, 0) << "a file did not end whole";
        if (c.road != Road::BeforeLogin) {
            EXPECT_GE(resumesBefore, 2);
            EXPECT_GE(recorded * 10, madeBytes * 7) << "the room made was not recorded into";
        }
        EXPECT_LE(firstMs, 2000) << "recording resumed late after room was made";
        if (c.policy == 0) {
            EXPECT_GT(gone, 0) << "overwrite recorded without making room first";
            EXPECT_EQ(keptAfterGone, 0) << "a newer recording went before an older one";
        }

    }
}
// Recording stopped for want of room closes its streams, and a resume records live video: each
// resumed file begins at a key frame of the moment of the resume, not with the seconds that
// arrived while it was stopped (they would spend the room made before anything live was
// written), also at the second stop.
TEST_F(LocalRecordSimTest, AResumeAfterAStopForWantOfRoomRecordsLiveVideo)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    const QString dir = m_dir.filePath("rec");
    makeRecorder(1, dir);
    pass();
    ASSERT_TRUE(waitForData(31));
    constexpr int kStops = 2;
    QList<QDateTime> resumedAt;
    for (int i = 0; i < kStops; ++i) {
        const QString before = recorder->currentFile(31);
        recorder->setSaveDir(QString());
        pass();
        ASSERT_TRUE(recorder->currentFile(31).isEmpty());
        // 8 s of 25 frames a second, which a kept stream would hold in its live cache (10 s).
        bvtest::runFor(8000);
        resumedAt << QDateTime::currentDateTime();
        recorder->setSaveDir(dir);
        pass();
        ASSERT_TRUE(bvtest::waitUntil([&] {
            const QString f = recorder->currentFile(31);
            return !f.isEmpty() && f != before && QFileInfo(f).size() > 20000;
        }, 15000));
        bvtest::runFor(2000);
    }
    recorder->stopChannels({31});
    pass();
    QList<BvLocalRecordFileInfo> rows = allRows();
    ASSERT_EQ(rows.size(), kStops + 1);
    std::sort(rows.begin(), rows.end(),
              [](const BvLocalRecordFileInfo &x, const BvLocalRecordFileInfo &y) { return x.StartTime < y.StartTime; });
    QStringList leads;
    for (int i = 1; i < rows.size(); ++i) {
        QDateTime s1, e1, s2, e2;
        ASSERT_TRUE(localrec::measureFile(0, rows[i - 1].filePath, s1, e1));
        ASSERT_TRUE(localrec::measureFile(0, rows[i].filePath, s2, e2));
        // The frame times are the device's (the simulator's clock is this machine's): the
        // resumed file begins within a key-frame interval of the resume, never 8 s before it.
        const qint64 leadMs = s2.msecsTo(resumedAt[i - 1]);
        leads << QString::number(leadMs);
        EXPECT_LE(leadMs, 1500) << "stop " << i << ": the resumed file begins with frames from the stop";
        EXPECT_GE(e1.msecsTo(s2), 7000) << "stop " << i << ": nothing of the stop should be written";
    }
    std::printf("stop and resume, 8 s each: resumed files begin %s ms before the resume\n", qPrintable(leads.join(", ")));
}

// Two clients on one save folder, alarmed on the same channel in the same second, begin their
// alarm recordings at the same moment: each keeps its own file and row, neither removes the other's.
TEST_F(LocalRecordSimTest, TwoClientsAlarmedInTheSameSecondEachKeepTheirRecording)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    BvLocalAlarmRecordFileInfoTable::resetRememberedTable();
    LocalRecChannel c;
    c.id = 31;
    c.devId = 7;
    c.name = QStringLiteral("Gate:0");
    c.strategyId = 1;
    devices.refresh({c});
    const QString dir = m_dir.filePath("shared");
    const QDateTime base = QDateTime::currentDateTime();
    constexpr int kRounds = 5;
    int lost = 0;
    QSet<QString> files;
    for (int round = 0; round < kRounds; ++round) {
        BvLocalRecordOperator first(&devices, &strategies), second(&devices, &strategies);
        const QDateTime at = base.addSecs(round * 10);
        for (BvLocalRecordOperator *r : {&first, &second}) {
            r->setClock([at] { return at; });
            r->setSaveDir(dir);
            r->runPending();
        }
        QSignalSpy begun1(&first, &BvLocalRecordOperator::alarmRecordBegun);
        QSignalSpy begun2(&second, &BvLocalRecordOperator::alarmRecordBegun);
        QSignalSpy ended1(&first, &BvLocalRecordOperator::alarmRecordEnded);
        QSignalSpy ended2(&second, &BvLocalRecordOperator::alarmRecordEnded);
        first.startAlarmRecord(c, 3, 60000);
        second.startAlarmRecord(c, 3, 60000);
        // Both begin at once, as two processes would.
        std::thread other([&] { second.runPending(); });
        first.runPending();
        other.join();
        ASSERT_EQ(begun1.size(), 1);
        ASSERT_EQ(begun2.size(), 1);
        const QString f1 = begun1.at(0).at(1).toString(), f2 = begun2.at(0).at(1).toString();
        EXPECT_NE(f1, f2);
        ASSERT_TRUE(bvtest::waitUntil([&] { return QFileInfo(f1).size() >= 20000 && QFileInfo(f2).size() >= 20000; },
                                      15000));
        first.stopAlarmRecord(c.id);
        second.stopAlarmRecord(c.id);
        first.runPending();
        second.runPending();
        for (QSignalSpy *ended : {&ended1, &ended2}) {
            ASSERT_EQ(ended->size(), 1);
            const QString file = ended->at(0).at(1).toString();
            const bool kept = !file.isEmpty() && ended->at(0).at(3).toBool() && QFileInfo(file).size() > 0;
            lost += kept ? 0 : 1;
            files << file;
        }
    }
    int rows = 0;
    for (const QString &file : qAsConst(files)) {
        const QList<BvLocalRecordFileInfo> inTable = BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(
            BvLocalAlarmRecordFileInfoTable::getTableName(file));
        for (const BvLocalRecordFileInfo &r : inTable)
            rows += r.filePath == file && r.TimeValid ? 1 : 0;
    }
    std::printf("two clients, %d simultaneous alarms each: %d recordings lost, %d files, %d rows\n", kRounds, lost,
                int(files.size()), rows);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(files.size(), 2 * kRounds);
    EXPECT_EQ(rows, 2 * kRounds);
}

}  // namespace

namespace {

// The recording process of the kill test: started by the test below with BV_LOCALREC_CHILD set to
// "<shared folder>|<simulator port>|<record format>", it records channel 0 into the shared folder
// and its "Local" database until it is killed.
class LocalRecordKilledChild : public LocalRecordSimTest
{
};

TEST_F(LocalRecordKilledChild, RecordsUntilKilled)
{
    const QStringList args = qEnvironmentVariable("BV_LOCALREC_CHILD").split('|');
    if (args.size() != 3)
        GTEST_SKIP() << "run by KilledMidFileEveryRowGetsItsTimes";
    QString error;
    ASSERT_TRUE(reopenLocalIn(args[0] + "/db", &error)) << error.toStdString();
    dev = std::make_unique<DeviceIteminfo>(true, nullptr);
    dev->ID = 7;
    dev->GroupID = 70;
    dev->Name = QStringLiteral("gate");
    dev->Address = QStringLiteral("127.000.000.001");
    dev->Port = args[1].toUShort();
    dev->User = QStringLiteral("admin");
    dev->Password = QStringLiteral("123456");
    dev->EnableHttpCheck = false;
    dev->login(false, true);
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->isOnlineDev() && dev->getChState(0) == 2; }, 20000));
    makeRecorder(1, args[0] + "/rec");
    recorder->setRecordType(args[2].toInt());
    pass();
    ASSERT_TRUE(waitForData(31, 30000));
    printf("BV-RECORDING %s\n", qPrintable(recorder->currentFile(31)));
    fflush(stdout);
    bvtest::waitUntil([] { return false; }, 60000);  // killed long before
}

TEST_F(LocalRecordSimTest, KilledMidFileEveryRowGetsItsTimes)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    for (int format : {1, 2}) {
        const QString shared = m_dir.filePath(QString("kill%1").arg(format));
        QDir().mkpath(shared + "/db");
        const bvtest::KilledRecording killed = bvtest::recordInChildThenKill(
            "BV_LOCALREC_CHILD", QString("%1|%2|%3").arg(shared).arg(simPtr->port()).arg(format),
            "LocalRecordKilledChild.*");
        ASSERT_FALSE(killed.file.isEmpty()) << killed.error.toStdString();
        const QString file = killed.file;
        const QDateTime killedAt = killed.killedAt;

        // The next start: the repair gives the row its times from what the file holds.
        QString error;
        ASSERT_TRUE(reopenLocalIn(shared + "/db", &error)) << error.toStdString();
        ASSERT_EQ(BvLocalRecordFileInfoTable::searchAllNullRecFile().size(), 1) << format;
        repairRecFile repair;
        bool done = false;
        QObject context;
        QObject::connect(&repair, &repairRecFile::sendRepairFishToUI, &context, [&] { done = true; }, Qt::QueuedConnection);
        repair.repairLocalRecFiles();
        ASSERT_TRUE(bvtest::waitUntil([&] { return done; }, 15000));
        const QList<BvLocalRecordFileInfo> rows = allRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows[0].TimeValid) << "format " << format;
        EXPECT_EQ(rows[0].filePath, file);
        EXPECT_TRUE(plays(file)) << file.toStdString();
        // The frames carry the device's wall clock, which the simulator keeps in UTC: they reach to
        // within a few seconds of the kill, whatever this machine's zone.
        const QDateTime utc = killedAt.toUTC();
        const QDateTime killedOnDeviceClock(utc.date(), utc.time());
        EXPECT_LE(qAbs(rows[0].EndTime.secsTo(killedOnDeviceClock)), 15) << rows[0].EndTime.toString().toStdString();
        EXPECT_GE(rows[0].EndTime, rows[0].StartTime);
    }
}

// The client's own recorder started from stored plans, recording MP4: the format saved as AVI
// (the setting System Settings' Save writes) takes the next file named, on each road that names
// one (a switch of the running recording, a stop and a start, an alarm recording), and cuts no
// running file: the MP4 goes on until its switch and plays, with its times.
TEST_F(LocalRecordSimTest, AFormatSavedInSystemSettingsNamesTheNextFileWithoutARestart)
{
    constexpr qint64 kSwitchBytes = 256 << 10;
    ASSERT_TRUE(QDir().mkpath(BV_LOCALREC_MEDIA_DIR));
    ASSERT_TRUE(newSim().start({"--channels", "1", "--clip", "", "--clip-dir", BV_LOCALREC_MEDIA_DIR, "--clip-size",
                                "640x360", "--clip-size-sub", "640x360", "--bitrate", "800", "--gop", "25"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    BvLocalRecordService *service = BvLocalRecordService::instance();
    ASSERT_NE(service, nullptr);
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    BvLocalRecordOperator *rec = service->recorder();
    BvLocalRecordStrategy strategy;
    strategy.Name = QStringLiteral("all week");
    strategy.cells.fill(1);
    ASSERT_TRUE(BvLocalRecordStrategyTable::addRecordStrategy(strategy));
    const LocalRecChannel channel{31, 7, 0, QStringLiteral("Gate"), 0, quint64(-1), false, "gate"};
    ASSERT_TRUE(service->scheduleTable()->saveLocalRecordSchedule({{31, strategy.ID, true, true}}));
    const QString dir = m_dir.filePath("formats");
    ASSERT_TRUE(QDir().mkpath(dir));
    bvLocalRecDiskModel::WriteSaveVideoPath({{dir, 2, 0, 0}});
    settings->localRecordOverwriteIndex.setValue(-1);
    settings->recordType.setValue(2);
    service->setChannelSource([channel] { return QList<LocalRecChannel>{channel}; });
    rec->setSwitchBytes(kSwitchBytes);
    // The process's service goes back to how the next test finds it, also after a failure.
    const auto restore = qScopeGuard([&] {
        service->shutdown();
        rec->setSwitchBytes(BvLocalRecordOperator::kSwitchBytes);
        settings->recordType.setValue(2);
        bvLocalRecDiskModel::WriteSaveVideoPath({});
        service->applySavePaths({}, 0);
        service->setChannelSource(nullptr);
        BvLocalRecordScheduleTable::delPartLocalRecodSchedules({31});
        BvLocalRecordStrategyTable::delRecordStrategy(strategy.ID);
    });
    service->start();
    service->repairDone();
    QTimer passes;
    QObject::connect(&passes, &QTimer::timeout, [rec] { rec->passSoon(); });
    passes.start(200);
    // A file of that format other than `before`, holding frames.
    const auto recordingWith = [&](const char *suffix, const QString &before) {
        return bvtest::waitUntil([&] {
            const QString f = rec->currentFile(31);
            return f != before && f.endsWith(suffix) && QFileInfo(f).size() > 0;
        }, 20000);
    };
    // The end is emitted on the recorder's thread: it is taken on this one, queued.
    const auto alarmFile = [&](QString *file) {
        QObject receiver;
        QString ended;
        QObject::connect(
            rec, &BvLocalRecordOperator::alarmRecordEnded, &receiver,
            [&ended](quint64, const QString &f) { ended = f; }, Qt::QueuedConnection);
        rec->startAlarmRecord(channel, 1, 2500);
        if (!bvtest::waitUntil([&] { return !ended.isEmpty(); }, 15000))
            return false;
        *file = ended;
        return true;
    };
    ASSERT_TRUE(recordingWith(".mp4", QString()));
    const QString mp4 = rec->currentFile(31);
    QString alarm;
    ASSERT_TRUE(alarmFile(&alarm));
    EXPECT_TRUE(alarm.endsWith(".mp4")) << alarm.toStdString();

    const struct
    {
        const char *road;
        int format;
        const char *suffix;
    } cases[] = {{"a switch of the running recording", 1, ".avi"}, {"a stop and a start", 2, ".mp4"},
                 {"a switch of the running recording", 1, ".avi"}};
    QString running = mp4;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.road << ", format " << c.format);
        settings->recordType.setValue(c.format);
        if (QString(c.road) == "a stop and a start") {
            rec->stopChannels({31});
            rec->startChannels({31});
        }
        ASSERT_TRUE(recordingWith(c.suffix, running)) << rec->currentFile(31).toStdString();
        if (QString(c.road) != "a stop and a start") {
            // The running file was not cut: it switched at its size.
            EXPECT_GE(QFileInfo(running).size(), kSwitchBytes) << running.toStdString();
        }
        running = rec->currentFile(31);
        ASSERT_TRUE(alarmFile(&alarm));
        EXPECT_TRUE(alarm.endsWith(c.suffix)) << alarm.toStdString();
        EXPECT_TRUE(plays(alarm)) << alarm.toStdString();
    }
    passes.stop();
    service->shutdown();
    QMap<QString, int> timed;
    for (const BvLocalRecordFileInfo &r : allRows()) {
        EXPECT_TRUE(r.TimeValid) << r.filePath.toStdString();
        EXPECT_TRUE(plays(r.filePath)) << r.filePath.toStdString();
        timed[QFileInfo(r.filePath).suffix()] += r.TimeValid;
    }
    EXPECT_GE(timed.value("mp4"), 2);
    EXPECT_GE(timed.value("avi"), 2);
}

namespace {

constexpr qint64 kSwitchChildBytes = 256 << 10;
constexpr int kSwitchChildChannels = 4;

// The recording process of the switch kill test: started with BV_LOCALREC_SWITCH_CHILD set to
// "<shared folder>|<simulator port>|<record format>", it is a client's start from stored plans
// (a strategy, four switched-on channel plans, the save path in its settings file) whose files
// switch at 256 KiB, the recorder passing every 200 ms; it says the folder once every channel
// records, and records until it is killed.
class LocalRecordSwitchKilledChild : public LocalRecordSimTest
{
};

TEST_F(LocalRecordSwitchKilledChild, RecordsFromStoredPlansUntilKilled)
{
    const QStringList args = qEnvironmentVariable("BV_LOCALREC_SWITCH_CHILD").split('|');
    if (args.size() != 3)
        GTEST_SKIP() << "run by KilledAtASwitchLeavesNoEmptyFileNorRowWithoutTimes";
    const QList<LocalRecChannel> source = childStartFromStoredPlans(args[0] + "/db", args[1].toUShort(), kSwitchChildChannels);
    ASSERT_FALSE(HasFailure());
    BvLocalRecordService *service = BvLocalRecordService::instance();
    ASSERT_NE(service, nullptr);
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    const QString dir = args[0] + "/rec";
    ASSERT_TRUE(QDir().mkpath(dir));
    bvLocalRecDiskModel::WriteSaveVideoPath({{dir, 2, 0, 0}});
    settings->localRecordOverwriteIndex.setValue(-1);
    settings->recordType.setValue(args[2].toInt());
    service->setChannelSource([source] { return source; });
    service->recorder()->setSwitchBytes(kSwitchChildBytes);
    service->start();
    service->repairDone();
    QTimer passes;
    QObject::connect(&passes, &QTimer::timeout, [service] { service->recorder()->passSoon(); });
    passes.start(200);
    ASSERT_TRUE(bvtest::waitUntil([&] {
        for (const LocalRecChannel &c : source)
            if (QFileInfo(service->recorder()->currentFile(c.id)).size() == 0)
                return false;
        return true;
    }, 30000));
    printf("BV-RECORDING %s\n", qPrintable(dir));
    fflush(stdout);
    bvtest::waitUntil([] { return false; }, 60000);  // killed long before
}

// Every recording file under a folder (recovery indexes aside).
QStringList recordingsUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (!f.endsWith(QLatin1String(".rix")))
            out << f;
    }
    out.sort();
    return out;
}

}  // namespace

// A client recording from its stored plans is killed at a file switch (the next file's row stored
// and its file made before the switch lands at the next key frame, three seconds apart here):
// before the switch lands, just after its first bytes, and a second after it was asked for. The
// next start's repair leaves no empty file and no row without times: every file left plays and
// has its row, and every row has its times.
TEST_F(LocalRecordSimTest, KilledAtASwitchLeavesNoEmptyFileNorRowWithoutTimes)
{
    ASSERT_TRUE(QDir().mkpath(BV_LOCALREC_MEDIA_DIR));
    ASSERT_TRUE(newSim().start({"--channels", QString::number(kSwitchChildChannels), "--clip", "", "--clip-dir",
                                BV_LOCALREC_MEDIA_DIR, "--clip-size", "640x360", "--clip-size-sub", "640x360",
                                "--bitrate", "800", "--gop", "75"}));
    enum Moment { BeforeItLands, JustAfter, ASecondAfter };
    const struct
    {
        const char *name;
        Moment moment;
        int format;
    } cases[] = {{"before the switch lands", BeforeItLands, 2},
                 {"just after it landed", JustAfter, 1},
                 {"a second after it was asked for", ASecondAfter, 2},
                 {"before the switch lands", BeforeItLands, 1}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", format " << c.format);
        const QString shared = m_dir.filePath(QString("switch%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(shared + "/db"));
        QTemporaryDir childTemp;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BV_LOCALREC_SWITCH_CHILD", QString("%1|%2|%3").arg(shared).arg(simPtr->port()).arg(c.format));
        env.insert("TMPDIR", childTemp.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=LocalRecordSwitchKilledChild.RecordsFromStoredPlansUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QString dir;
        bvtest::waitUntil([&] {
            for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
                if (line.startsWith("BV-RECORDING "))
                    dir = QString::fromUtf8(line.mid(13)).trimmed();
            return !dir.isEmpty() || child.state() == QProcess::NotRunning;
        }, 60000);
        if (dir.isEmpty()) {
            child.kill();
            child.waitForFinished(10000);
            FAIL() << "the child did not record: " << child.readAllStandardError().right(2000).toStdString();
        }
        // The first files of the channels; the next one to appear is a switch's.
        const QStringList first = recordingsUnder(dir);
        QString next;
        QElapsedTimer since;
        qint64 sizeAtKill = -1;
        const bool killed = bvtest::waitUntil([&] {
            if (next.isEmpty()) {
                for (const QString &f : recordingsUnder(dir))
                    if (!first.contains(f)) {
                        next = f;
                        since.start();
                    }
                return false;
            }
            const qint64 size = QFileInfo(next).size();
            const bool now = (c.moment == BeforeItLands && since.elapsed() >= 100) ||
                             (c.moment == JustAfter && size > 0) || (c.moment == ASecondAfter && since.elapsed() >= 1000);
            if (now) {
                ::kill(pid_t(child.processId()), SIGKILL);
                sizeAtKill = size;
            }
            return now;
        }, 30000, 2);
        if (!killed)
            child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_TRUE(killed) << "no switch seen";
        std::printf("killed %s (format %d): the next file held %lld bytes\n", c.name, c.format, sizeAtKill);

        // The next start: its repair, over the save folder.
        QString error;
        ASSERT_TRUE(reopenLocalIn(shared + "/db", &error)) << error.toStdString();
        BvLocalRecordFileInfoTable::resetRememberedTable();
        repairRecFile repair;
        repair.saveFolders = [dir] { return QStringList{dir}; };
        bool done = false;
        QObject context;
        QObject::connect(&repair, &repairRecFile::sendRepairFishToUI, &context, [&] { done = true; }, Qt::QueuedConnection);
        repair.repairLocalRecFiles();
        ASSERT_TRUE(bvtest::waitUntil([&] { return done; }, 20000));
        repair.stopRepairFile();

        const QStringList files = recordingsUnder(dir);
        QSet<QString> rowFiles;
        int withoutTimes = 0;
        for (const BvLocalRecordFileInfo &r : allRows()) {
            rowFiles << r.filePath;
            withoutTimes += !r.TimeValid;
            EXPECT_TRUE(r.TimeValid) << "a row without times: " << r.filePath.toStdString() << ", "
                                     << QFileInfo(r.filePath).size() << " bytes";
            EXPECT_TRUE(QFileInfo::exists(r.filePath)) << r.filePath.toStdString();
        }
        int readable = 0;
        for (const QString &f : files) {
            readable += plays(f);
            EXPECT_TRUE(plays(f)) << "unreadable: " << f.toStdString() << ", " << QFileInfo(f).size() << " bytes";
            EXPECT_TRUE(rowFiles.contains(f)) << "no row: " << f.toStdString();
        }
        std::printf("  %d of %d files readable, %d rows without times\n", readable, int(files.size()), withoutTimes);
        EXPECT_GE(files.size(), kSwitchChildChannels);
    }
}

// The record manager page over the process's service: a checked row started from the page
// records the simulator's channel, its status row follows the recorder, and Stop ends the file.
// The page's Start and the recorder's pass record the channel; the first file marks the channel
// as having recordings, in its tree node and its stored row.
TEST_F(LocalRecordSimTest, ThePageStartsAndStopsRecordingOfACheckedChannel)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    BvLocalRecordService *service = BvLocalRecordService::instance();
    ASSERT_NE(service, nullptr);
    const QString dir = m_dir.filePath("rec");
    QDir().mkpath(dir);
    service->strategies()->set(strategies.all());
    service->applySavePaths({{dir, 2, 0, 0}}, -1);
    const QList<LocalRecChannel> source = {{41, 7, 0, "Gate", 0, quint64(-1), false, "gate"}};
    service->setChannelSource([&] { return source; });
    LocalRecChannel planned = source[0];
    planned.strategyId = 1;
    service->setChannelPlan(planned, false);
    service->loadChannels();
    service->recorder()->runPending();
    if (LocalRecOperatModel *m = LocalRecOperatModel::getLocalReModel())
        m->setChannelRight(nullptr);

    // The channel's node in the tree, with its row in TGroupChannel not yet marked.
    bvChannelData node;
    node.m_id = 41;
    node.m_groupID = 70;
    node.m_deviceID = 7;
    node.m_itemName = QStringLiteral("Gate");
    DataBaseWrap::getSqlDB("base")->sendSqlexec([](bvDataBase *db) {
        db->execSql("INSERT INTO TGroupChannel (ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2, HasRecord) "
                    "VALUES (41, 'Gate', 70, 7, 0, 0, 0, 0)");
    });
    ASSERT_EQ(baseScalar("SELECT HasRecord FROM TGroupChannel WHERE ID = 41"), "0");
    struct NodeTree : QuietTree
    {
        bvChannelData *node = nullptr;
        void getChsForDev(quint64 devId, QList<bvChannelData *> &out, int, int) override
        {
            if (devId == node->m_deviceID)
                out << node;
        }
    } nodes;
    nodes.node = &node;
    DeviceTreePort::setInstance(&nodes);
    struct PortBack
    {
        DeviceTreePort *port;
        ~PortBack() { DeviceTreePort::setInstance(port); }
    } portBack{&tree};

    bvLocalRecordSchedule page(service, [&] { return source; });
    LocalRecOperatModel *model = page.manager()->recordModel();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), 0);
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    page.manager()->startButton()->click();
    service->recorder()->RecordScheManger();
    EXPECT_EQ(service->recorder()->status(41), LocalRecStatus::Recording);
    EXPECT_TRUE(bvtest::waitUntil([&] {
        return model->index(0, 5).data().toString() == LocalRecOperatModel::statusText(LocalRecStatus::Recording);
    }, 5000));
    const QString file = service->recorder()->currentFile(41);
    EXPECT_TRUE(file.startsWith(dir + "/")) << file.toStdString();
    // The channel now has local recordings: its node is marked and its row stored so.
    EXPECT_TRUE(bvtest::waitUntil([&] { return node.m_bHasRecord; }, 5000));
    EXPECT_EQ(baseScalar("SELECT HasRecord FROM TGroupChannel WHERE ID = 41"), "1");
    EXPECT_TRUE(bvtest::waitUntil([&] { return QFileInfo(file).size() >= 20000; }, 15000));

    QPushButton *stop = page.manager()->stopButton();
    stop->click();
    service->recorder()->runPending();
    EXPECT_TRUE(bvtest::waitUntil([&] { return stop->isEnabled(); }, 5000));
    EXPECT_EQ(service->recorder()->status(41), LocalRecStatus::Stopped);
    EXPECT_TRUE(service->recorder()->openFiles().isEmpty());
    EXPECT_EQ(model->index(0, 5).data().toString(), LocalRecOperatModel::statusText(LocalRecStatus::Stopped));
    EXPECT_EQ(model->getRecordChs(), 0);

    service->recorder()->stopRecordForDelChannel(41);
    service->applySavePaths({}, 0);
    service->recorder()->runPending();
}

namespace {

constexpr int kRepairChildChannels = 16;

// The disk check reads a small disk's free space and volume as the other small-disk tests have
// it read them: the system's mount list of this process does not show that file system.
void measureSmallDiskAt(bvLocalDiskMng &disks, const QString &dir)
{
    const QString volume = QFileInfo(dir).path();
    disks.freeMiB = [volume](const QString &) {
        struct statvfs st {};
        return ::statvfs(QFile::encodeName(volume).constData(), &st) == 0
                   ? (qint64(st.f_bavail) * qint64(st.f_frsize)) >> 20
                   : qint64(0);
    };
    disks.volumeOf = [volume](const QString &) { return volume; };
    BvLocalRecordFileInfoTable::volumeOf() = disks.volumeOf;
}
constexpr qint64 kRepairReserveMiB = 12;
// What each channel's file holds before the disk is filled: far more than the room left.
constexpr qint64 kRepairChildFileBytes = qint64(1) << 20;

// The recording process of the repair kill test: started with BV_LOCALREC_REPAIR_CHILD set to
// "<shared folder>|<simulator port>|<save folder>|<bytes>", it is a client's start from stored
// plans (sixteen switched-on channels, never overwrite, the save folder with a reserve of
// kRepairReserveMiB in its settings file); once every channel's file holds
// kRepairChildFileBytes, another program's file
// leaves <bytes> free above the reserve; it says so once its writers wait for room (stopped for
// it, or refused by the budget), and records until it is killed.
class LocalRecordRepairKilledChild : public LocalRecordSimTest
{
};

TEST_F(LocalRecordRepairKilledChild, RecordsNearTheReserveUntilKilled)
{
    const QStringList args = qEnvironmentVariable("BV_LOCALREC_REPAIR_CHILD").split('|');
    if (args.size() != 4)
        GTEST_SKIP() << "run by ARestartAfterAKillNearTheReserveRepairsWithoutGoingUnderIt";
    const QList<LocalRecChannel> source = childStartFromStoredPlans(args[0] + "/db", args[1].toUShort(), kRepairChildChannels);
    ASSERT_FALSE(HasFailure());
    BvLocalRecordService *service = BvLocalRecordService::instance();
    ASSERT_NE(service, nullptr);
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    const QString dir = args[2];
    bvLocalRecDiskModel::WriteSaveVideoPath({{dir, 2, kRepairReserveMiB, 0}});
    settings->localRecordOverwriteIndex.setValue(-1);
    settings->recordType.setValue(2);
    service->setChannelSource([source] { return source; });
    measureSmallDiskAt(*service->disks(), dir);
    service->start();
    service->repairDone();
    QTimer passes;
    QObject::connect(&passes, &QTimer::timeout, [service] { service->recorder()->passSoon(); });
    passes.start(200);
    // Once every channel has recorded a while, another program leaves the disk a little above
    // the reserve.
    bool full = false;
    QObject::connect(service, &BvLocalRecordService::allSavePathsFull, [&full] { full = true; });
    QElapsedTimer shown;
    shown.start();
    ASSERT_TRUE(bvtest::waitUntil([&] {
        int recording = 0;
        for (const LocalRecChannel &c : source)
            recording += QFileInfo(service->recorder()->currentFile(c.id)).size() >= kRepairChildFileBytes;
        if (shown.elapsed() > 1000) {
            shown.restart();
            printf("recording %d, full %d, in use '%s'\n", recording, int(full),
                   qPrintable(service->disks()->getRecrodDir()));
            fflush(stdout);
        }
        return recording == int(source.size());
    }, 60000));
    {
        struct statvfs st {};
        ASSERT_EQ(::statvfs(QFile::encodeName(dir).constData(), &st), 0);
        const qint64 fill = qint64(st.f_bavail) * qint64(st.f_frsize) - (kRepairReserveMiB << 20) - args[3].toLongLong();
        QFile f(dir + "/../other");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_GT(fill, 0);
        ASSERT_EQ(f.write(QByteArray(int(fill), 'o')), fill);
    }
    // The writers wait for room: the budget of the save folder refuses them, or the disk check
    // stops them for it. The kill comes at once, from a thread of its own, while files are open.
    const std::shared_ptr<CDiskBudget> budget = CDiskBudget::ForPath(QFile::encodeName(dir + "/x").toStdString());
    ASSERT_TRUE(budget);
    std::atomic<bool> stopped{false};
    QObject::connect(service, &BvLocalRecordService::allSavePathsFull, [&stopped] { stopped = true; });
    std::thread killer([&] {
        while (budget->Refusals() == 0 && !stopped)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        printf("BV-WAITING %s\n", budget->Refusals() > 0 ? "refused" : "stopped");
        fflush(stdout);
        raise(SIGKILL);
    });
    killer.detach();
    bvtest::waitUntil([] { return false; }, 60000);  // killed long before
}

}  // namespace

// A client recording sixteen channels from its stored plans on a small disk is killed with -9
// while its writers wait for room at the reserve, leaving every channel's file unfinished. The
// next start (the save paths, the disk check, then the start-up repair wired as the main window
// wires it) completes every file in place: free space, sampled from the file system throughout,
// never goes under the reserve, and every file reads whole in another player.
TEST_F(LocalRecordSimTest, ARestartAfterAKillNearTheReserveRepairsWithoutGoingUnderIt)
{
    // The process's service may still ask an earlier test's channel source.
    if (BvLocalRecordService *service = BvLocalRecordService::instance())
        service->setChannelSource([] { return QList<LocalRecChannel>(); });
    ASSERT_TRUE(QDir().mkpath(BV_LOCALREC_MEDIA_DIR));
    ASSERT_TRUE(newSim().start({"--channels", QString::number(kRepairChildChannels), "--clip", "", "--clip-dir",
                                BV_LOCALREC_MEDIA_DIR, "--clip-size", "640x360", "--clip-size-sub", "640x360",
                                "--bitrate", "800", "--gop", "25"}));
    constexpr qint64 MiB = qint64(1) << 20;
    const struct
    {
        const char *name;
        qint64 leftKiB;  // free above the reserve once another program has filled the disk
    } cases[] = {{"filled to 256 KiB above the reserve", 256}, {"filled to the reserve", 0}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::SmallDisk disk(64 * 1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        const QString dir = disk.path() + "/rec";
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_NO_FATAL_FAILURE(fillDiskLeaving(disk, disk.path() + "/filler", kRepairReserveMiB * MiB + 40 * MiB));
        const QString shared = m_dir.filePath(QString("repair%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(shared + "/db"));
        QTemporaryDir childTemp;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BV_LOCALREC_REPAIR_CHILD",
                   QString("%1|%2|%3|%4").arg(shared).arg(simPtr->port()).arg(dir).arg(c.leftKiB << 10));
        env.insert("TMPDIR", childTemp.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=LocalRecordRepairKilledChild.RecordsNearTheReserveUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray said;
        bvtest::waitUntil([&] {
            said += child.readAllStandardOutput();
            return child.state() == QProcess::NotRunning;
        }, 90000);
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            ASSERT_TRUE(child.waitForFinished(10000));
        }
        said += child.readAllStandardOutput();
        const bool waiting = said.contains("BV-WAITING ") && child.exitStatus() == QProcess::CrashExit;
        ASSERT_TRUE(waiting) << "the writers never waited for room: "
                             << said.right(3000).toStdString();
        int unfinished = 0;
        for (const QString &f : recordingsUnder(dir))
            unfinished += QFileInfo::exists(f + ".rix");
        ASSERT_GT(unfinished, 0) << "the kill left nothing to repair: " << said.right(3000).toStdString();

        // The next start, as the main window makes it: the service with its save paths from the
        // settings file, then the repair over them.
        QString error;
        ASSERT_TRUE(reopenLocalIn(shared + "/db", &error)) << error.toStdString();
        BvLocalRecordFileInfoTable::resetRememberedTable();
        // (Another program may have filled the disk past the reserve: the start never takes it lower.)
        const qint64 floor = std::min(kRepairReserveMiB * MiB, disk.freeBytes());
        LowestFree lowest(disk);
        BvLocalRecordService *service = BvLocalRecordService::instance();
        ASSERT_NE(service, nullptr);
        BvAppSettings *settings = BvAppSettings::instance();
        ASSERT_NE(settings, nullptr);
        bvLocalRecDiskModel::WriteSaveVideoPath({{dir, 2, kRepairReserveMiB, 0}});
        settings->localRecordOverwriteIndex.setValue(-1);
        const auto savedVolumeOf = BvLocalRecordFileInfoTable::volumeOf();
        const auto savedFreeMiB = service->disks()->freeMiB;
        const auto savedDiskVolumeOf = service->disks()->volumeOf;
        measureSmallDiskAt(*service->disks(), dir);
        const auto restore = qScopeGuard([&] {
            BvLocalRecordFileInfoTable::volumeOf() = savedVolumeOf;
            service->disks()->freeMiB = savedFreeMiB;
            service->disks()->volumeOf = savedDiskVolumeOf;
        });
        service->start();
        repairRecFile repair;
        repair.heldFiles = [service] { return service->recorder()->openFiles(); };
        repair.followSavePaths([service] { return service->disks()->savePaths(); }, [] { return QString(); });
        bool done = false;
        QObject context;
        QObject::connect(&repair, &repairRecFile::sendRepairFishToUI, &context, [&] { done = true; }, Qt::QueuedConnection);
        repair.repairLocalRecFiles();
        ASSERT_TRUE(bvtest::waitUntil([&] { return done; }, 60000));
        repair.stopRepairFile();
        service->shutdown();
        EXPECT_GE(lowest.bytes(), floor) << "free space went " << (floor - lowest.bytes()) / 1024
                                         << " KiB under the reserve";
        int whole = 0;
        const QStringList files = recordingsUnder(dir);
        for (const QString &f : files) {
            EXPECT_FALSE(QFileInfo::exists(f + ".rix")) << "not completed: " << f.toStdString();
            EXPECT_FALSE(QFileInfo::exists(f + ".repair")) << f.toStdString();
            const int frames = bvtest::probeVideoFrames(f);
            whole += frames > 0;
            EXPECT_GT(frames, 0) << "unreadable: " << f.toStdString() << ", " << QFileInfo(f).size() << " bytes";
        }
        std::printf("  %s: %d unfinished, %d of %d files whole after the repair, the lowest free %lld KiB above "
                    "the reserve\n",
                    c.name, unfinished, whole, int(files.size()), (lowest.bytes() - kRepairReserveMiB * MiB) / 1024);
    }
}



// What one or two small disks of a client's own show while it records: sampled from the file
// systems every millisecond or two on a thread of its own. The path in use as the disk check
// announces it (on its own thread), the recordings as they appear and go, the stops and resumes.
class SavePathWatch
{
public:
    SavePathWatch(bvLocalDiskMng *disks, const std::vector<const bvtest::SmallDisk *> &volumes,
                  const QStringList &dirs, const QSet<QString> &old)
        : m_volumes(volumes), m_dirs(dirs), m_old(old), m_last(dirs.first())
    {
        for (const bvtest::SmallDisk *v : m_volumes)
            m_lowest.push_back(v->freeBytes());
        m_clock.start();
        m_connections << QObject::connect(
            disks, &bvLocalDiskMng::diskPathChange, disks,
            [this](const QString &path) {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (path.isEmpty())
                    return;
                if (!m_last.isEmpty() && path != m_last) {
                    const qint64 now = m_clock.elapsed();
                    if (m_lastMoveMs >= 0)
                        m_closestMoves = std::min(m_closestMoves, now - m_lastMoveMs);
                    m_lastMoveMs = now;
                    ++m_moves;
                }
                m_last = path;
            },
            Qt::DirectConnection);
        m_connections << QObject::connect(
            disks, &bvLocalDiskMng::allSavePathsFull, disks, [this] { ++m_stops; }, Qt::DirectConnection);
        m_connections << QObject::connect(
            disks, &bvLocalDiskMng::recordingResumed, disks, [this] { ++m_resumes; }, Qt::DirectConnection);
        m_thread = std::thread([this] {
            int round = 0;
            while (!m_end) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    for (size_t i = 0; i < m_volumes.size(); ++i)
                        if (!m_paused[i])
                            m_lowest[i] = std::min(m_lowest[i], m_volumes[i]->freeBytes());
                }
                if (++round % 10 == 0)
                    listRecordings();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            listRecordings();
        });
    }
    ~SavePathWatch()
    {
        m_end = true;
        m_thread.join();
        for (const auto &c : qAsConst(m_connections))
            QObject::disconnect(c);
    }
    // The lowest free space of volume i, but while another program fills it (it measures that
    // time itself).
    qint64 lowest(size_t i) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lowest[i];
    }
    void pause(size_t i, bool paused)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused[i] = paused;
    }
    int moves() const { return m_moves; }
    qint64 closestMovesMs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closestMoves;
    }
    int stops() const { return m_stops; }
    int resumes() const { return m_resumes; }
    // Recordings of this start seen, and those gone within 2 s of first being seen.
    int begun() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_seen.size());
    }
    QStringList goneEarly() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_goneEarly;
    }

private:
    void listRecordings()
    {
        QSet<QString> now;
        for (const QString &dir : m_dirs) {
            QDirIterator files(dir, {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString f = files.next();
                if (!m_old.contains(f))
                    now << f;
            }
        }
        const qint64 t = m_clock.elapsed();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const QString &f : qAsConst(now))
            if (!m_seen.count(f))
                m_seen[f] = t;
        for (const auto &kv : m_seen)
            if (!now.contains(kv.first) && !m_gone.contains(kv.first)) {
                m_gone << kv.first;
                if (t - kv.second < 2000)
                    m_goneEarly << kv.first;
            }
    }

    std::vector<const bvtest::SmallDisk *> m_volumes;
    QStringList m_dirs;
    QSet<QString> m_old;
    mutable std::mutex m_mutex;
    std::vector<qint64> m_lowest;
    std::vector<bool> m_paused = std::vector<bool>(4, false);
    QElapsedTimer m_clock;
    QString m_last;
    qint64 m_lastMoveMs = -1, m_closestMoves = std::numeric_limits<qint64>::max();
    std::atomic<int> m_moves{0}, m_stops{0}, m_resumes{0};
    std::map<QString, qint64> m_seen;
    QSet<QString> m_gone;
    QStringList m_goneEarly;
    QList<QMetaObject::Connection> m_connections;
    std::atomic<bool> m_end{false};
    std::thread m_thread;
};

// Another program that takes a volume down to `leaveAbove` over `reserve` at moments drawn at
// random, holds it there a little, and gives the room back. What its own fill left is measured
// as it ends; while it holds, the client's writes may add no more than what they had in flight.
struct FillFigures
{
    int fills = 0, crossed = 0;
    qint64 worstBelowReserve = 0;   // the client's writes under the reserve, while not crossed (bytes)
    qint64 worstAfterCrossed = 0;   // what the client added after a fill that itself crossed
};

FillFigures fillAtRandom(const bvtest::SmallDisk &disk, SavePathWatch &watch, size_t volume, qint64 reserve,
                         qint64 leaveAbove, int fills, unsigned seed)
{
    FillFigures out;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(150, 700), hold(100, 400);
    const std::string path = QFile::encodeName(disk.path() + "/other-program").toStdString();
    for (int i = 0; i < fills; ++i) {
        bvtest::runFor(pause(random));
        const qint64 take = disk.freeBytes() - reserve - leaveAbove;
        if (take <= 0)
            continue;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0)
            continue;
        watch.pause(volume, true);
        if (::fallocate(fd, 0, 0, off_t(take)) != 0) {
            ::close(fd);
            ::unlink(path.c_str());
            watch.pause(volume, false);
            continue;
        }
        const qint64 afterFill = disk.freeBytes();
        ++out.fills;
        const bool crossed = afterFill < reserve;
        out.crossed += crossed;
        // While it holds: the client's lowest.
        qint64 lowest = afterFill;
        QElapsedTimer held;
        held.start();
        const int holdMs = hold(random);
        while (held.elapsed() < holdMs) {
            lowest = std::min(lowest, disk.freeBytes());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (crossed)
            out.worstAfterCrossed = std::max(out.worstAfterCrossed, afterFill - lowest);
        else
            out.worstBelowReserve = std::max(out.worstBelowReserve, reserve - lowest);
        ::close(fd);
        ::unlink(path.c_str());
        watch.pause(volume, false);
    }
    return out;
}


// A client's start from stored plans and its settings file (16 channels, one or two save paths
// on small disks of their own, 16 MiB reserves) on the roads that had broken the save paths:
// two paths that both fill in overwrite, the same in never-overwrite, another program taking the
// volume down to 256 KiB above the reserve at moments drawn at random. On each: free space on
// every enabled path never under its reserve (a fill that itself crossed it: the client adds no
// more than it had in flight), no two moves of the path in use within 2 s, no recording gone
// within 2 s of appearing, and files begun only where recording began, moved or resumed.
// BV_LOCALREC_SETTLE_SECS lengthens the two-full-paths rows (a longer run by hand).
TEST_F(LocalRecordSimTest, SavePathsSettleAndEveryPathKeepsItsReserve)
{
    constexpr qint64 MiB = 1 << 20;
    constexpr qint64 kReserve = 16;
    enum class Road { TwoFull, Filler };
    const int longSecs = qEnvironmentVariableIntValue("BV_LOCALREC_SETTLE_SECS");
    const int fillsByHand = qEnvironmentVariableIntValue("BV_LOCALREC_SETTLE_FILLS");
    const struct
    {
        int paths, policy, kbits;
        Road road;
        int secs;   // two full paths: how long they record
        int fills;  // the other program's fills
        int diskMiB, roomMiB;  // path 1's volume, and its room above the reserve at the start
    } cases[] = {
        {2, 0, 3600, Road::TwoFull, 20, 0, 64, 0},
        {2, -1, 3600, Road::TwoFull, 12, 0, 64, 0},
        {1, -1, 3600, Road::Filler, 0, 12, 320, 256},
        {2, 0, 600, Road::Filler, 0, 8, 64, 24},
    };
    const char *const roadNames[] = {"two full paths", "another program fills the volume"};
    BvLocalRecordService *service = BvLocalRecordService::instance();
    ASSERT_NE(service, nullptr);
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    int kbits = 0;
    unsigned seed = 166;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.paths << " path(s), policy " << c.policy << ", " << c.kbits << " kbit/s, "
                                        << roadNames[int(c.road)]);
        if (c.kbits != kbits || !dev) {
            LiveSimFixture::endCase();
            startSixteenSmallDiskStreams(c.kbits);
            ASSERT_FALSE(HasFatalFailure());
            kbits = c.kbits;
        }
        std::vector<std::unique_ptr<bvtest::SmallDisk>> disks;
        for (int i = 0; i < c.paths; ++i) {
            disks.push_back(std::make_unique<bvtest::SmallDisk>((i == 0 ? c.diskMiB : 64) * 1024));
            if (disks.back()->path().isEmpty())
                GTEST_SKIP() << disks.back()->reason().toStdString();
        }
        // Path 1 in use with older recordings; path 2 an empty volume. Two full paths: path 1 at
        // the reserve and 1.5 MiB; another program's fills: room to record between them.
        QString dir;
        QStringList old;
        ASSERT_NO_FATAL_FAILURE(prepareSmallDisk(*disks[0], c.policy == 0 ? (c.road == Road::TwoFull ? 24 : 12) : 0,
                                                 kReserve * MiB + (c.road == Road::TwoFull ? 1536 << 10 : c.roomMiB * MiB),
                                                 &dir, &old));
        QStringList dirs{dir};
        if (c.paths == 2) {
            dirs << disks[1]->path() + "/rec";
            ASSERT_TRUE(QDir().mkpath(dirs[1]));
        }
        ASSERT_TRUE(QDir().mkpath(dir));
        SixteenStoredPlans stored16(service);
        ASSERT_TRUE(stored16.store());
        const QList<LocalRecChannel> &source = stored16.source;
        const QList<quint64> &ids = stored16.ids;
        QVector<LocalSavePath> stored{{dirs[0], 2, kReserve, 0}};
        if (c.paths == 2)
            stored.append({dirs[1], 1, kReserve, 0});
        bvLocalRecDiskModel::WriteSaveVideoPath(stored);
        settings->localRecordOverwriteIndex.setValue(c.policy);
        settings->recordType.setValue(2);
        service->setChannelSource([&source] { return source; });
        const auto diskOf = [&](const QString &p) -> const bvtest::SmallDisk * {
            for (size_t i = 0; i < disks.size(); ++i)
                if (p.startsWith(disks[i]->path()))
                    return disks[i].get();
            return nullptr;
        };
        service->disks()->freeMiB = [diskOf](const QString &p) {
            const bvtest::SmallDisk *d = diskOf(p);
            return d ? d->freeBytes() >> 20 : qint64(0);
        };
        service->disks()->volumeOf = [diskOf](const QString &p) {
            const bvtest::SmallDisk *d = diskOf(p);
            return d ? d->path() : QString();
        };
        BvLocalRecordFileInfoTable::volumeOf() = service->disks()->volumeOf;
        QSet<QString> oldSet(old.begin(), old.end());
        std::vector<const bvtest::SmallDisk *> volumes;
        for (const auto &d : disks)
            volumes.push_back(d.get());
        FillFigures fill;
        SignalCount failed(service->recorder(), &BvLocalRecordOperator::recordFileFailed);
        {
            SavePathWatch watch(service->disks(), volumes, dirs, oldSet);
            service->start();
            service->repairDone();
            const auto recording = [&] {
                int n = 0;
                for (quint64 id : ids)
                    n += QFileInfo(service->recorder()->currentFile(id)).size() > 0;
                return n;
            };
            ASSERT_TRUE(bvtest::waitUntil([&] { return recording() == 16; }, 20000)) << "the channels did not begin";
            if (c.road == Road::TwoFull) {
                const int secs = longSecs > 0 ? longSecs : c.secs;
                if (c.policy == 0) {
                    bvtest::runFor(secs * 1000);
                } else {
                    // Never-overwrite: path 1 fills, recording moves to path 2 once; when that fills
                    // recording stops.
                    EXPECT_TRUE(bvtest::waitUntil([&] { return watch.stops() > 0; }, secs * 1000));
                    bvtest::runFor(1500);
                }
            } else {
                // Some seconds of recording first: the files' reservations ahead grow with them
                // (an eighth of what a young file holds), beyond the room the fills leave.
                bvtest::runFor(c.kbits > 1000 ? 8000 : 0);
                // On the volume of the path in use when each fill comes.
                const int fills = fillsByHand > 0 ? fillsByHand : c.fills;
                fill = fillAtRandom(*disks[0], watch, 0, kReserve * MiB, 256 << 10, fills, seed++);
            }
            const bool stoppedAtEnd = service->disks()->stoppedForRoom();
            // What went while recording ran. The stop below closes files a move began too short a
            // while ago to hold their first key frame; such an empty claim is removed, rightly, and
            // is no recording gone.
            const QStringList early = watch.goneEarly();
            service->shutdown();
            const int moves = watch.moves(), stops = watch.stops(), resumes = watch.resumes(), begun = watch.begun();
            std::printf("save paths: %d path(s), policy %d, %d kbit/s, %s: moves %d (closest %lld ms), stops %d, resumes %d, "
                        "recordings %d, gone within 2 s %d, lowest free over the reserve %lld / %lld KiB, fills %d "
                        "(crossed by the fill %d, client under the reserve by %lld KiB, added after a crossed fill %lld KiB), "
                        "write failures %d\n",
                        c.paths, c.policy, c.kbits, roadNames[int(c.road)], moves,
                        moves > 1 ? watch.closestMovesMs() : -1LL, stops, resumes, begun, int(early.size()),
                        (watch.lowest(0) - kReserve * MiB) >> 10,
                        c.paths == 2 ? (watch.lowest(1) - kReserve * MiB) >> 10 : 0LL, fill.fills, fill.crossed,
                        fill.worstBelowReserve >> 10, fill.worstAfterCrossed >> 10, failed.count());
            for (size_t i = 0; i < disks.size(); ++i)
                EXPECT_GE(watch.lowest(i), kReserve * MiB) << "path " << i + 1 << " went under its reserve";
            if (moves > 1) {
                EXPECT_GE(watch.closestMovesMs(), 2000) << "the path in use moved twice within 2 s";
            }
            if (c.paths == 2 && c.road == Road::TwoFull) {
                EXPECT_GE(moves, 1) << "recording never moved to the second path";
            }
            if (c.paths == 2 && c.road == Road::TwoFull && c.policy != 0) {
                EXPECT_EQ(moves, 1) << "never-overwrite moves once";
            }
            EXPECT_TRUE(early.isEmpty()) << "a recording went within 2 s of appearing: "
                                         << (early.isEmpty() ? QString() : early.first()).toStdString();
            EXPECT_LE(begun, 16 * (1 + moves + resumes)) << "files begun beside the start, moves and resumes";
            EXPECT_EQ(stops, resumes + (stoppedAtEnd ? 1 : 0)) << "stops and resumes unpaired";
            if (c.road == Road::Filler) {
                EXPECT_GT(fill.fills, 0);
                EXPECT_EQ(fill.worstBelowReserve, 0) << "the client's writes took the volume under the reserve";
                // A fill that crossed: at most what was in flight, a reservation of a few files.
                EXPECT_LE(fill.worstAfterCrossed, 1 * MiB) << "the client wrote on after a fill that crossed the reserve";
            }
            EXPECT_EQ(failed.count(), 0) << "a file failed to be written or begun";
        }
    }
}


// One path on a small disk of its own, 16 channels of 3.6 Mbit/s from stored plans. Overwrite
// cycles (the files a stop closed are deleted at the next check and recording resumes): each stop
// is said, and the resume after it no sooner than the stop's toast has shown. A restart while the
// disk is still full (never-overwrite): no file is begun, the stop is said again, and room made
// resumes recording.
TEST_F(LocalRecordSimTest, EveryStopForRoomIsSaidAndARestartOnAFullDiskBeginsNoFile)
{
    constexpr qint64 MiB = 1 << 20;
    constexpr qint64 kReserve = 16;
    startSixteenSmallDiskStreams(3600);
    ASSERT_FALSE(HasFatalFailure());
    BvLocalRecordService *service = BvLocalRecordService::instance();
    ASSERT_NE(service, nullptr);
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    for (const int policy : {0, -1}) {
        SCOPED_TRACE(policy == 0 ? "overwrite cycles" : "a restart while the disk is full");
        bvtest::SmallDisk disk((policy == 0 ? 64 : 128) * 1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        QString dir;
        QStringList old;
        ASSERT_NO_FATAL_FAILURE(prepareSmallDisk(disk, 0, kReserve * MiB + (policy == 0 ? 40 : 24) * MiB, &dir, &old));
        ASSERT_TRUE(QDir().mkpath(dir));
        SixteenStoredPlans stored16(service);
        ASSERT_TRUE(stored16.store());
        const QList<LocalRecChannel> &source = stored16.source;
        bvLocalRecDiskModel::WriteSaveVideoPath({{dir, 2, kReserve, 0}});
        settings->localRecordOverwriteIndex.setValue(policy);
        settings->recordType.setValue(2);
        service->setChannelSource([&source] { return source; });
        service->disks()->freeMiB = [&](const QString &) { return disk.freeBytes() >> 20; };
        service->disks()->volumeOf = [&](const QString &) { return disk.path(); };
        BvLocalRecordFileInfoTable::volumeOf() = service->disks()->volumeOf;
        // The notices as the main window toasts them, with the time each came.
        QElapsedTimer clock;
        clock.start();
        QList<QPair<bool, qint64>> notices;
        const auto c1 = QObject::connect(service, &BvLocalRecordService::allSavePathsFull, service,
                                         [&] { notices.append({true, clock.elapsed()}); });
        const auto c2 = QObject::connect(service, &BvLocalRecordService::recordingResumed, service,
                                         [&] { notices.append({false, clock.elapsed()}); });
        // What the disk check says, as it says it.
        QList<QPair<bool, qint64>> checked;
        const auto c3 = QObject::connect(service->disks(), &bvLocalDiskMng::allSavePathsFull, service,
                                         [&] { checked.append({true, clock.elapsed()}); }, Qt::QueuedConnection);
        const auto c4 = QObject::connect(service->disks(), &bvLocalDiskMng::recordingResumed, service,
                                         [&] { checked.append({false, clock.elapsed()}); }, Qt::QueuedConnection);
        const auto stops = [&] {
            return int(std::count_if(notices.begin(), notices.end(), [](const QPair<bool, qint64> &n) { return n.first; }));
        };
        const auto files = [&] { return recordingsUnder(dir).size(); };
        LowestFree lowest(disk);
        service->start();
        service->repairDone();
        if (policy == 0) {
            // Cycles of stop, deletion of what it closed, resume, a pair every few seconds: faster
            // than a pair of toasts. The toasts keep up with the check.
            const auto checkedStops = [&] {
                return std::count_if(checked.begin(), checked.end(), [](const QPair<bool, qint64> &n) { return n.first; });
            };
            EXPECT_TRUE(bvtest::waitUntil([&] { return checkedStops() >= 8 && !checked.back().first; }, 90000))
                << checkedStops() << " stops";
            service->shutdown();
            ASSERT_FALSE(checked.isEmpty());
            const QPair<bool, qint64> last = checked.back();
            EXPECT_TRUE(bvtest::waitUntil([&] { return notices.back().first == last.first && notices.back().second >= last.second; },
                                          20000));
            // Nothing more to say after the check's last word but what waited for it.
            bvtest::runFor(2 * BvLocalRecordService::kNoticeMs + 500);
            const auto late = std::count_if(notices.begin(), notices.end(),
                                            [&](const QPair<bool, qint64> &n) { return n.second > last.second; });
            QString check;
            for (const auto &n : checked)
                check += QString("%1 %2; ").arg(n.first ? "stopped" : "resumes").arg(n.second);
            EXPECT_LE(late, 2) << "the toasts fell behind the disk check: " << check.toStdString();
        } else {
            ASSERT_TRUE(bvtest::waitUntil([&] { return stops() >= 1; }, 20000)) << "no stop for room";
            ASSERT_TRUE(bvtest::waitUntil([&] { return service->recorder()->openFiles().isEmpty(); }, 10000));
            const int before = files();
            // The client starts again on the disk it left full.
            service->shutdown();
            bvtest::runFor(500);
            service->start();
            service->repairDone();
            EXPECT_TRUE(bvtest::waitUntil([&] { return stops() >= 2; }, 10000)) << "the restart did not say it is full";
            bvtest::runFor(1500);
            EXPECT_EQ(files(), before) << "the restart on a full disk began files";
            // Room made: recording resumes, and says so.
            QFile::remove(disk.path() + "/filler");
            EXPECT_TRUE(bvtest::waitUntil([&] { return notices.size() >= 3 && files() > before; }, 15000));
        }
        service->shutdown();
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        QObject::disconnect(c3);
        QObject::disconnect(c4);
        QString said;
        for (const auto &n : notices)
            said += QString("%1 at %2 ms; ").arg(n.first ? "stopped" : "resumes").arg(n.second);
        std::printf("notices, policy %d: %s lowest free over the reserve %lld KiB\n", policy, qPrintable(said),
                    (lowest.bytes() - kReserve * MiB) >> 10);
        // Stop, resume, stop, ... each said, a resume only after its stop's toast; the restart
        // says its own stop.
        if (policy != 0) {
            ASSERT_EQ(notices.size(), 3) << said.toStdString();
            EXPECT_TRUE(notices[0].first && notices[1].first && !notices[2].first) << said.toStdString();
        }
        for (int i = 0; i < notices.size(); ++i) {
            if (policy == 0) {
                EXPECT_EQ(notices[i].first, i % 2 == 0) << "notice " << i << ": " << said.toStdString();
            }
            if (i > 0 && !notices[i].first) {
                EXPECT_GE(notices[i].second - notices[i - 1].second, BvLocalRecordService::kNoticeMs - 50)
                    << "a resume replaced its stop's toast: " << said.toStdString();
            }
        }
        EXPECT_GE(lowest.bytes(), kReserve * MiB);
    }
}

}  // namespace
