// The recorder's decisions on a device stand-in (its own sessions and recordings counted), over a
// fresh "Local" database: the status of each case, the row inserted before a file is begun and
// removed when the start is refused, a failed write ending the file, and the batched stop.
#include "database/DatabaseFixture.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "common/TestSupport.h"
#include "localrecord/BvAlarmRecordRequests.h"
#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "model/bvChannelData.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"
#include "base/XmlLanguage.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

class FakeDev : public devBase
{
public:
    FakeDev() : devBase(VendorBrevanto, nullptr) {}
    int startConnect(const _Connect_Params_ &) override { return 0; }
    int stopConnect() override { return 0; }
    void *startPreview(const _Stream_Params_ &p) override
    {
        ++previews;
        lastJson = QByteArray(p.json);
        return refusePreview ? nullptr : reinterpret_cast<void *>(quintptr(0x1000 + previews));
    }
    void stopPreview(void *) override { ++stops; }
    int startRecord(void *, const char *json) override
    {
        const QString file = QJsonDocument::fromJson(json).object().value("file name").toString();
        if (refuseRecord)
            return -1;
        if (openLater) {
            recording = file;  // the writer opens it later (and may be refused then)
            return 0;
        }
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("frames");
        recording = file;
        return 0;
    }
    int switchRecord(void *session, const char *json) override
    {
        // The next file is opened only at the next key frame: the test writes it then.
        if (!canSwitch)
            return -1;
        switchedTo = QJsonDocument::fromJson(json).object().value("file name").toString();
        switchedBySession[session] = switchedTo;
        return 0;
    }
    int stopRecordEx(void *, BvRecordParam &t) override
    {
        // A stop of many channels stops their recordings from several threads at once: with
        // waitForStops, each stop waits (at most 2 s) until that many have begun.
        std::unique_lock<std::mutex> lock(stopMutex);
        ++recordStops;
        maxStopsAtOnce = std::max(maxStopsAtOnce, ++stopsAtOnce);
        allStopsBegun = allStopsBegun || stopsAtOnce >= waitForStops;
        stopBegun.notify_all();
        stopBegun.wait_for(lock, std::chrono::seconds(2), [this] { return allStopsBegun; });
        --stopsAtOnce;
        // The file's frames: 08:00:00 to 08:00:09 in wall-clock terms, or none at all.
        t.startTime = giveTimes ? 1797753600ull * 1000000ull : 0;
        t.endTime = giveTimes ? t.startTime + 9000000ull : 0;
        recording.clear();
        return 0;
    }
    int switchStreamType(void *, const char *) override { return 0; }
    int soundControl(void *, int) override { return 0; }
    int setVolume(void *, int) override { return 0; }
    int getVolume(void *) override { return 0; }
    bool getchNums(int &, int &) override { return false; }
    int getDevType() override { return 0; }
    bool getDevRsp(QJsonObject &) override { return false; }
    int drawRect(void *, bv_color, const bv_rect *, int) override { return 0; }
    int drawLine(void *, bv_color, const bv_rect *, int) override { return 0; }
    int drawSolidRect(void *, bv_color, const bv_rect *, int, float) override { return 0; }
    int drawHollowCircle(void *, bv_color, const bv_rect *, int) override { return 0; }
    int drawText(void *, bv_color, const char *, const bv_rect *) override { return 0; }
    void sendSimpleCmd(unsigned, unsigned, const void *, int) override {}
    int setViewArea(void *, const bv_rect *) override { return 0; }

    int previews = 0, stops = 0, recordStops = 0;
    int waitForStops = 0, stopsAtOnce = 0, maxStopsAtOnce = 0;
    bool allStopsBegun = false;
    std::mutex stopMutex;
    std::condition_variable stopBegun;
    bool refusePreview = false, refuseRecord = false, giveTimes = true, canSwitch = false, openLater = false;
    QString recording, switchedTo;
    std::map<void *, QString> switchedBySession;
    QByteArray lastJson;
};

struct FakeSource : LocalRecDeviceSource
{
    devBase *device(quint64) override { return loggedIn ? &dev : nullptr; }
    int chState(quint64, int) override { return online ? 2 : 0; }
    bool isRelay(quint64) override { return relay; }
    bool isWireless(quint64) override { return wireless; }
    bool autoConnect(quint64, int) override { return false; }
    FakeDev dev;
    bool loggedIn = true, online = true, relay = false, wireless = false;
};

class LocalRecorderFakeTest : public DatabaseTest
{
public:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        QString error;
        ASSERT_TRUE(bvDatabaseSetup::openLocal(paths(), &error)) << error.toStdString();
        BvLocalRecordFileInfoTable::resetRememberedTable();
        recorder.reset();
        source.loggedIn = source.online = true;
        source.relay = source.wireless = false;
        source.dev.refusePreview = source.dev.refuseRecord = source.dev.canSwitch = source.dev.openLater = false;
        BvLocalRecordStrategy s;
        s.ID = 1;
        s.cells.fill(1);
        strategies.set({s});
        recorder = std::make_unique<BvLocalRecordOperator>(&source, &strategies);
        now = QDateTime(QDate(2026, 12, 19), QTime(8, 0, 0));
        recorder->setClock([this] { return now; });
        recorder->setSaveDir(m_dir.filePath("rec"));
        recorder->setChannel({12, 7, 0, "Gate/1", 0, 1, true, "front"});
    }
public:
    int pass()
    {
        recorder->RecordScheManger();
        return recorder->status(12);
    }
    static int rows()
    {
        int n = 0;
        for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
            n += BvLocalRecordFileInfoTable::getAllRecordFiles(t).size();
        return n;
    }

    FakeSource source;
    localrecordscheduleModelMng strategies;
    std::unique_ptr<BvLocalRecordOperator> recorder;
    QDateTime now;
};

TEST_F(LocalRecorderFakeTest, StatusesOfEachCase)
{
    const struct { const char *name; std::function<void(LocalRecorderFakeTest &)> setup; int status; } cases[] = {
        {"relay", [](LocalRecorderFakeTest &t) { t.source.relay = true; }, LocalRecStatus::Relay},
        {"wireless", [](LocalRecorderFakeTest &t) { t.source.wireless = true; }, LocalRecStatus::Wireless},
        {"offline", [](LocalRecorderFakeTest &t) { t.source.online = false; }, LocalRecStatus::Offline},
        {"no session", [](LocalRecorderFakeTest &t) { t.source.loggedIn = false; }, LocalRecStatus::Added},
        {"no stream", [](LocalRecorderFakeTest &t) { t.source.dev.refusePreview = true; }, LocalRecStatus::NoStream},
        {"no save dir", [](LocalRecorderFakeTest &t) { t.recorder->setSaveDir(QString()); }, LocalRecStatus::NoSaveDir},
        {"bad format", [](LocalRecorderFakeTest &t) { t.recorder->setRecordType(7); }, LocalRecStatus::NoFileName},
        {"outside", [](LocalRecorderFakeTest &t) { t.strategies.set({}); }, LocalRecStatus::OutOfSchedule},
        {"recording", [](LocalRecorderFakeTest &) {}, LocalRecStatus::Recording},
    };
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        c.setup(*this);
        EXPECT_EQ(pass(), c.status) << c.name;
    }
}

// A switched-on channel whose device has no session (not logged in yet, its login refused) keeps
// the status it has and stays counted among the channels about to begin; one that its logged-in
// device reports offline, or whose device went while it recorded, is offline and not counted.
TEST_F(LocalRecorderFakeTest, AChannelWhoseDeviceHasNoSessionKeepsItsStatus)
{
    using T = LocalRecorderFakeTest;
    const struct
    {
        const char *road;
        std::function<void(T &)> act;
        int status;
        int switchedOn;
    } cases[] = {
        {"a start before the device logs in", [](T &t) { t.source.loggedIn = false; t.pass(); }, LocalRecStatus::Added, 1},
        {"switched on by the user, no session",
         [](T &t) {
             t.source.loggedIn = false;
             t.recorder->startChannels({12});
             t.pass();
         },
         LocalRecStatus::Waiting, 1},
        {"the device logs in later",
         [](T &t) {
             t.source.loggedIn = false;
             t.pass();
             t.source.loggedIn = true;
             t.pass();
         },
         LocalRecStatus::Recording, 1},
        {"logged in, the channel offline", [](T &t) { t.source.online = false; t.pass(); }, LocalRecStatus::Offline, 0},
        {"a logout while recording",
         [](T &t) {
             t.pass();
             t.recorder->recvDevLogout(7);
             t.recorder->runPending();
             EXPECT_EQ(t.source.dev.previews, t.source.dev.stops) << "a session left open";
             t.source.loggedIn = false;
             t.pass();
         },
         LocalRecStatus::Offline, 0},
        {"the device gone while recording, no logout said",
         [](T &t) {
             t.pass();
             t.source.loggedIn = false;
             t.pass();
         },
         LocalRecStatus::Offline, 0},
    };
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        source.dev.previews = source.dev.stops = 0;
        c.act(*this);
        recorder->runPending();
        EXPECT_EQ(recorder->status(12), c.status) << c.road;
        EXPECT_EQ(recorder->switchedOnChannels(), c.switchedOn) << c.road;
        if (c.status != LocalRecStatus::Recording) {
            EXPECT_TRUE(recorder->currentFile(12).isEmpty()) << c.road;
        }
    }
}

TEST_F(LocalRecorderFakeTest, TheScheduleCheckReadsTheHalfHourCellOfANormalStrategy)
{
    BvLocalRecordStrategy sunday;  // Sunday 13:00-13:29 only
    sunday.ID = 2;
    sunday.cells[26] = 1;
    BvLocalRecordStrategy alarm = sunday;
    alarm.ID = 3;
    alarm.RecordType = 1;
    strategies.set({sunday, alarm});
    const QDate day(2026, 12, 20);  // a Sunday
    const struct { quint64 strategy; QTime time; int answer; } cases[] = {
        {2, QTime(13, 29, 59), 0}, {2, QTime(13, 30, 0), -1}, {2, QTime(12, 59, 59), -1},
        {3, QTime(13, 10, 0), -1}, {99, QTime(13, 10, 0), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recorder->checkChannelNeedStartOrStopRecord(c.strategy, QDateTime(day, c.time)), c.answer)
            << c.strategy << " " << c.time.toString().toStdString();
}

// A channel made known to the recorder, its device logging out, and its removal.
TEST_F(LocalRecorderFakeTest, NewRowsLogoutAndRemovalOfAChannel)
{
    recorder->runPending();
    QSignalSpy statuses(recorder.get(), &BvLocalRecordOperator::localRecordStatusChanegeReq);
    QSignalSpy inserted(recorder.get(), &BvLocalRecordOperator::InsertChannelInfo);
    const struct { quint64 id; bool reported; } cases[] = {{12, false}, {13, true}, {13, false}};
    for (const auto &c : cases) {
        statuses.clear();
        recorder->InsertNewRow({c.id, 7, 1, "Yard", 0, 1, false, ""}, LocalRecStatus::Added);
        EXPECT_EQ(statuses.size(), c.reported ? 1 : 0) << c.id;
        EXPECT_EQ(inserted.takeFirst().at(0).value<LocalRecChannel>().id, c.id);
        EXPECT_EQ(recorder->status(c.id), LocalRecStatus::Added);
    }

    EXPECT_EQ(pass(), LocalRecStatus::Recording);
    EXPECT_EQ(recorder->status(13), LocalRecStatus::Added);  // not switched on
    recorder->recvDevLogout(7);
    recorder->runPending();
    EXPECT_EQ(recorder->status(12), LocalRecStatus::Offline);
    EXPECT_TRUE(recorder->currentFile(12).isEmpty());
    EXPECT_EQ(source.dev.stops, 1);

    EXPECT_EQ(pass(), LocalRecStatus::Recording);
    statuses.clear();
    recorder->stopRecordForDelChannel(12);
    recorder->runPending();
    EXPECT_EQ(recorder->status(12), -1);
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(source.dev.stops, 2);
    // Both files were written at once, with their times.
    int timed = 0;
    for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
        for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(t))
            timed += r.TimeValid && r.SaveTime.isValid();
    EXPECT_EQ(timed, 2);
    EXPECT_EQ(recorder->getLocalRecFiles()->stoppedCount(), 0);

    // Removed and added again before the worker ran the removal: the channel is added again.
    recorder->stopRecordForDelChannel(13);
    recorder->InsertNewRow({13, 7, 1, "Yard", 0, 1, false, ""}, LocalRecStatus::Added);
    recorder->runPending();
    EXPECT_EQ(recorder->status(13), LocalRecStatus::Added);
}

TEST_F(LocalRecorderFakeTest, RowFirstAndRefusedStartsLeaveNothing)
{
    source.dev.refuseRecord = true;
    pass();
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(recorder->currentFile(12).isEmpty());

    source.dev.refuseRecord = false;
    EXPECT_EQ(pass(), LocalRecStatus::Recording);
    const QString file = recorder->currentFile(12);
    EXPECT_EQ(file, m_dir.filePath("rec") + "/20261219/12_Gate_1_20261219080000.mp4");
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(source.dev.lastJson).object().value("stream type").toString(), QString("sub stream"));

    // A day whose row cannot be stored (its name taken by a view) gives status 6 and begins nothing.
    recorder->stopChannels({12});
    recorder->RecordScheManger();
    ASSERT_TRUE(DataBaseWrap::getSqlDB("Local")->sendSqlexec([](bvDataBase *db) {
        db->execSql("CREATE VIEW TLocalRecordFileInfo_20261220 AS SELECT 1");
    }));
    now = QDateTime(QDate(2026, 12, 20), QTime(8, 0, 0));
    recorder->startChannels({12});
    EXPECT_EQ(pass(), LocalRecStatus::NoFileName);
    EXPECT_TRUE(source.dev.recording.isEmpty());
    EXPECT_TRUE(QDir(m_dir.filePath("rec/20261220")).entryList(QDir::Files).isEmpty());
}

TEST_F(LocalRecorderFakeTest, SwitchesMidnightFailedWritesAndTheBatchedStop)
{
    EXPECT_EQ(pass(), LocalRecStatus::Recording);
    // 29 minutes: the same file; 30: the next one.
    now = now.addSecs(29 * 60);
    pass();
    EXPECT_EQ(rows(), 1);
    now = now.addSecs(60);
    pass();
    EXPECT_EQ(rows(), 2);
    // Midnight switches at once, into the new day's folder and table.
    now = QDateTime(QDate(2026, 12, 20), QTime(0, 0, 5));
    pass();
    EXPECT_TRUE(recorder->currentFile(12).contains("/20261220/"));
    EXPECT_EQ(BvLocalRecordFileInfoTable::dayTables().size(), 2);

    // A failed write on the recorder's stream ends the file at once; the next pass begins another.
    const QByteArray status = QJsonDocument(QJsonObject{{"status", "file write failed"}}).toJson();
    QDevDataEvent failed(1003, status.constData(), reinterpret_cast<void *>(quintptr(12)));
    QCoreApplication::sendEvent(recorder.get(), &failed);
    recorder->runPending();
    EXPECT_TRUE(recorder->currentFile(12).isEmpty());
    EXPECT_EQ(recorder->status(12), LocalRecStatus::NoFileName);
    now = now.addSecs(10);
    EXPECT_EQ(pass(), LocalRecStatus::Recording);

    // A file without frame times is measured, and one that cannot be keeps its row for the repair.
    source.dev.giveTimes = false;
    recorder->stopChannels({12});
    recorder->runPending();
    EXPECT_EQ(recorder->status(12), LocalRecStatus::Stopped);
    EXPECT_EQ(source.dev.stops, 1);
    int timed = 0, untimed = 0;
    for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
        for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(t)) {
            EXPECT_TRUE(r.SaveTime.isValid()) << r.filePath.toStdString();
            (r.TimeValid ? timed : untimed) += 1;
            if (r.TimeValid) {
                EXPECT_EQ(r.StartTime.time(), QTime(8, 0, 0));
            }
        }
    EXPECT_EQ(timed, 3);
    EXPECT_EQ(untimed, 1);
    EXPECT_EQ(BvLocalRecordFileInfoTable::searchAllNullRecFile().size(), 1);
}

// A stop of several channels ends their recordings together (each stop waits for its writer to
// close the file), and every file still gets its times and every channel its status.
TEST_F(LocalRecorderFakeTest, AStopOfManyChannelsEndsTheirRecordingsTogether)
{
    const QList<quint64> ids = {12, 13, 14, 15};
    for (quint64 id : ids.mid(1))
        recorder->setChannel({id, 7, int(id - 12), QString("Gate/%1").arg(id), 0, 1, true, "side"});
    pass();
    ASSERT_EQ(recorder->openFiles().size(), ids.size());
    source.dev.waitForStops = ids.size();
    recorder->stopChannels(ids + QList<quint64>{13});  // a channel named twice is stopped once
    recorder->runPending();
    EXPECT_EQ(source.dev.maxStopsAtOnce, ids.size());
    EXPECT_EQ(source.dev.recordStops, ids.size());
    EXPECT_TRUE(recorder->openFiles().isEmpty());
    for (quint64 id : ids)
        EXPECT_EQ(recorder->status(id), LocalRecStatus::Stopped) << id;
    int timed = 0;
    for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
        for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(t)) {
            EXPECT_EQ(r.StartTime.time(), QTime(8, 0, 0)) << r.filePath.toStdString();
            EXPECT_EQ(r.EndTime.time(), QTime(8, 0, 9)) << r.filePath.toStdString();
            timed += r.TimeValid ? 1 : 0;
        }
    EXPECT_EQ(timed, ids.size());
}

// Names have whole seconds: a file begun in the second the channel's last one ended (stopped and
// started again, or ended by a failed write) must not be opened over it.
TEST_F(LocalRecorderFakeTest, AFileBegunInTheSecondTheLastEndedTakesTheNextFreeName)
{
    const QByteArray failedStatus = QJsonDocument(QJsonObject{{"status", "file write failed"}}).toJson();
    const struct { const char *name; std::function<void(LocalRecorderFakeTest &)> end; } cases[] = {
        {"stop and start", [](LocalRecorderFakeTest &t) {
             t.recorder->stopChannels({12});
             t.recorder->startChannels({12});
         }},
        {"failed write", [&](LocalRecorderFakeTest &t) {
             QDevDataEvent failed(1003, failedStatus.constData(), reinterpret_cast<void *>(quintptr(12)));
             QCoreApplication::sendEvent(t.recorder.get(), &failed);
         }},
    };
    int day = 19;
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        // A day of its own: the folder outlives the fixture's reset.
        now = QDateTime(QDate(2026, 12, day++), QTime(8, 0, 0));
        const QString dayText = now.toString("yyyyMMdd");
        EXPECT_EQ(pass(), LocalRecStatus::Recording) << c.name;
        const QString first = recorder->currentFile(12);
        // The file as the stream left it.
        QFile f(first);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(" and more frames");
        f.close();
        c.end(*this);
        EXPECT_EQ(pass(), LocalRecStatus::Recording) << c.name;
        const QString second = recorder->currentFile(12);
        EXPECT_EQ(second.toStdString(), (m_dir.filePath("rec") + "/" + dayText + "/12_Gate_1_" + dayText + "080001.mp4").toStdString())
            << c.name;
        QFile kept(first);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("frames and more frames")) << c.name;
        QStringList paths;
        for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
            for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(t))
                if (r.filePath.contains("/" + dayText + "/"))
                    paths << r.filePath;
        paths.sort();
        EXPECT_EQ(paths.join(' ').toStdString(), (first + ' ' + second).toStdString()) << c.name;
    }
}

TEST_F(LocalRecorderFakeTest, SlicesSwitchOnTheStreamAndTheClosedFileIsMeasuredAfter)
{
    source.dev.canSwitch = true;
    EXPECT_EQ(pass(), LocalRecStatus::Recording);
    const QString first = recorder->currentFile(12);
    now = now.addSecs(30 * 60);
    pass();
    const QString second = recorder->currentFile(12);
    // One stream, no stop: the next file's row exists before the switch is asked for.
    EXPECT_EQ(source.dev.switchedTo, second);
    EXPECT_NE(second, first);
    EXPECT_EQ(source.dev.recordStops, 0);
    EXPECT_EQ(source.dev.previews, 1);
    EXPECT_EQ(rows(), 2);
    // Until the next file holds frames the first is still written: spared and not yet closed.
    now = now.addSecs(10);
    pass();
    EXPECT_TRUE(recorder->openFiles().contains(first));
    auto savedOf = [](const QString &file) {
        for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
            for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(t))
                if (r.filePath == file)
                    return r.SaveTime.isValid();
        return false;
    };
    EXPECT_FALSE(savedOf(first));
    {
        QFile f(second);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("key frame");
    }
    now = now.addSecs(10);
    pass();
    EXPECT_FALSE(recorder->openFiles().contains(first));
    EXPECT_TRUE(savedOf(first));
    EXPECT_EQ(recorder->openFiles(), QStringList{second});

    // A switch whose file is never opened (message 31 meanwhile): its row goes, the earlier
    // file keeps its times.
    now = now.addSecs(30 * 60);
    pass();
    const QString third = recorder->currentFile(12);
    ASSERT_NE(third, second);
    const QByteArray status = QJsonDocument(QJsonObject{{"status", "file create failed"}}).toJson();
    QDevDataEvent failed(1003, status.constData(), reinterpret_cast<void *>(quintptr(12)));
    QCoreApplication::sendEvent(recorder.get(), &failed);
    recorder->runPending();
    EXPECT_TRUE(recorder->openFiles().isEmpty());
    EXPECT_TRUE(savedOf(second));
    EXPECT_FALSE(QFileInfo::exists(third));
    EXPECT_EQ(rows(), 2);

    // A stream that cannot switch ends the file and begins the next.
    source.dev.canSwitch = false;
    now = now.addSecs(10);
    EXPECT_EQ(pass(), LocalRecStatus::Recording);
    const int stopsBefore = source.dev.recordStops;
    now = now.addSecs(30 * 60);
    pass();
    EXPECT_EQ(source.dev.recordStops, stopsBefore + 1);
    EXPECT_EQ(rows(), 4);
}

// The rows of one pass's switches are stored together before any switch: each channel switches
// to the file of its own row, and the files closed in a pass are timed in the same commit.
TEST_F(LocalRecorderFakeTest, ChannelsSwitchingInOnePassEachGetTheirOwnRow)
{
    source.dev.canSwitch = true;
    recorder->setChannel({13, 7, 1, "Gate/2", 0, 1, true, "side"});
    recorder->setChannel({14, 7, 2, "Gate/3", 0, 1, true, "back"});
    EXPECT_EQ(pass(), LocalRecStatus::Recording);
    const QStringList first = recorder->openFiles();
    ASSERT_EQ(first.size(), 3);
    now = now.addSecs(30 * 60);
    pass();
    EXPECT_EQ(rows(), 6);
    EXPECT_EQ(source.dev.switchedBySession.size(), 3u);
    QStringList next;
    for (quint64 id : {12, 13, 14}) {
        const QString file = recorder->currentFile(id);
        EXPECT_FALSE(first.contains(file));
        EXPECT_TRUE(file.contains(QString("/%1_").arg(id))) << file.toStdString();
        next << file;
    }
    QStringList switched;
    for (const auto &kv : source.dev.switchedBySession)
        switched << kv.second;
    switched.sort();
    next.sort();
    EXPECT_EQ(switched, next);
    std::map<QString, quint64> channelOfRow;
    for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
        for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(t))
            channelOfRow[r.filePath] = r.ChannelId;
    for (quint64 id : {12, 13, 14})
        EXPECT_EQ(channelOfRow[recorder->currentFile(id)], id);
    // Every next file takes frames: the next pass closes and times all three earlier ones.
    for (const QString &file : next) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("key frame");
    }
    now = now.addSecs(10);
    pass();
    int saved = 0;
    for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
        for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(t))
            if (first.contains(r.filePath))
                saved += r.SaveTime.isValid() ? 1 : 0;
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(recorder->openFiles().size(), 3);
}

}  // namespace

namespace {

TEST_F(LocalRecorderFakeTest, AlarmRecordingIsIndexedBeforeItBeginsAndTimedWhenItEnds)
{
    BvLocalAlarmRecordFileInfoTable::resetRememberedTable();
    QSignalSpy begun(recorder.get(), &BvLocalRecordOperator::alarmRecordBegun);
    QSignalSpy ended(recorder.get(), &BvLocalRecordOperator::alarmRecordEnded);
    const LocalRecChannel ch{12, 7, 0, "Gate/1", 0, 1, false, "front"};
    recorder->startAlarmRecord(ch, 3, 60000);
    recorder->runPending();
    ASSERT_EQ(begun.size(), 1);
    const QString file = begun.at(0).at(1).toString();
    EXPECT_EQ(file, m_dir.filePath("rec") + "/Alarm Record/20261219/12_6_Gate_1_20261219080000.mp4");
    EXPECT_TRUE(recorder->openFiles().contains(file));
    const QString table = BvLocalAlarmRecordFileInfoTable::getTableName(file);
    EXPECT_EQ(table, QString("TLocalAlarmRecordFileInfo_20261219"));
    QList<BvLocalRecordFileInfo> rows = BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(table);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].AlarmType, 3);
    EXPECT_FALSE(rows[0].EndTime.isValid());
    // The channel is marked as having recordings outside any schedule, in the list and stored.
    ASSERT_EQ(strategies.alarmManualPlans().size(), 1);
    EXPECT_EQ(strategies.alarmManualPlans()[0].ChannelID, 12u);
    {
        localrecordscheduleModelMng reloaded;
        reloaded.init();
        ASSERT_EQ(reloaded.alarmManualPlans().size(), 1);
        EXPECT_EQ(reloaded.alarmManualPlans()[0].ChannelID, 12u);
    }
    // A killed client would leave this row for the start-up repair.
    EXPECT_EQ(BvLocalAlarmRecordFileInfoTable::searchRowsWithoutEnd().size(), 1);

    // A second alarm joins: no second stream, no second file.
    recorder->startAlarmRecord(ch, 3, 60000);
    recorder->runPending();
    EXPECT_EQ(source.dev.previews, 1);
    EXPECT_EQ(begun.size(), 1);

    recorder->stopAlarmRecord(12);
    recorder->runPending();
    ASSERT_EQ(ended.size(), 1);
    EXPECT_TRUE(ended.at(0).at(3).toBool());
    rows = BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(table);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].TimeValid);
    EXPECT_EQ(rows[0].EndTime.time(), QTime(8, 0, 9));
    EXPECT_TRUE(BvLocalAlarmRecordFileInfoTable::searchRowsWithoutEnd().isEmpty());
    EXPECT_FALSE(recorder->openFiles().contains(file));

    // Its time runs out by itself; a device that refuses the recording leaves no row, and the
    // next alarm may try again at once.
    now = now.addSecs(60);
    recorder->startAlarmRecord(ch, 5, 1);
    recorder->runPending();
    ASSERT_EQ(begun.size(), 2);
    ASSERT_TRUE(bvtest::waitUntil([&] {
        recorder->runPending();
        return ended.size() == 2;
    }, 5000));
    source.dev.refuseRecord = true;
    recorder->startAlarmRecord(ch, 5, 60000);
    recorder->runPending();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !recorder->isAlarmRecording(12); }, 5000));
    EXPECT_EQ(BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(table).size(), 2);
}

// An alarm recording ended and a new one begun within the same second: the new file takes the
// next free second's name, and the closed one keeps its frames and its own row.
TEST_F(LocalRecorderFakeTest, AnAlarmRecordingBegunInTheSecondTheLastEndedTakesTheNextFreeName)
{
    BvLocalAlarmRecordFileInfoTable::resetRememberedTable();
    QSignalSpy begun(recorder.get(), &BvLocalRecordOperator::alarmRecordBegun);
    const LocalRecChannel ch{12, 7, 0, "Gate/1", 0, 1, false, "front"};
    recorder->startAlarmRecord(ch, 3, 60000);
    recorder->runPending();
    ASSERT_EQ(begun.size(), 1);
    const QString first = begun.at(0).at(1).toString();
    {
        QFile f(first);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(" and more frames");
    }
    recorder->stopAlarmRecord(12);
    recorder->startAlarmRecord(ch, 3, 60000);
    recorder->runPending();
    ASSERT_EQ(begun.size(), 2);
    const QString second = begun.at(1).at(1).toString();
    EXPECT_EQ(second.toStdString(), (m_dir.filePath("rec") + "/Alarm Record/20261219/12_6_Gate_1_20261219080001.mp4").toStdString());
    QFile kept(first);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("frames and more frames"));
    QStringList paths;
    for (const BvLocalRecordFileInfo &r :
         BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(BvLocalAlarmRecordFileInfoTable::getTableName(first)))
        paths << r.filePath;
    paths.sort();
    EXPECT_EQ(paths.join(' ').toStdString(), (first + ' ' + second).toStdString());
    recorder->stopAlarmRecord(12);
    recorder->runPending();
}

// The alarm centre's requests: entries that ask while the file is still to begin and after it
// began all get that file; a device's end ends it with its row complete; a refused begin
// answers its entries with a failure.
TEST_F(LocalRecorderFakeTest, AlarmRequestsAreAnsweredByTheRecordersFile)
{
    BvLocalAlarmRecordFileInfoTable::resetRememberedTable();
    BvAlarmRecordRequests requests(recorder.get());
    QMap<quint64, QPair<QString, bool>> answers;
    QObject::connect(&requests, &BvAlarmRecordRequests::recordResult,
                     [&](quint64 entry, const QString &path, bool ok) { answers[entry] = {path, ok}; });
    QSignalSpy ended(&requests, &BvAlarmRecordRequests::recordEnded);
    bvChannelData ch;
    ch.m_id = 12;
    ch.m_deviceID = 7;
    ch.m_chNo = 0;
    ch.setTreeItemName(QStringLiteral("Gate/1"));
    ch.m_streamType = 1;  // the channel's live stream is its sub stream: so is its alarm recording
    requests.record(&ch, 0, 1);
    requests.record(&ch, 0, 2);
    recorder->runPending();
    ASSERT_TRUE(bvtest::waitUntil([&] { return answers.size() == 2; }, 5000));
    EXPECT_EQ(QJsonDocument::fromJson(source.dev.lastJson).object().value("stream type").toString(),
              QStringLiteral("sub stream"));
    const QString file = m_dir.filePath("rec") + "/Alarm Record/20261219/12_6_Gate_1_20261219080000.mp4";
    requests.record(&ch, 0, 3);
    for (quint64 entry : {1, 2, 3})
        EXPECT_EQ(answers.value(entry), qMakePair(file, true)) << entry;
    EXPECT_EQ(source.dev.previews, 1);
    EXPECT_EQ(requests.recordingCount(), 1);
    EXPECT_EQ(requests.currentFile(12), file);

    requests.stopDevice(7);
    recorder->runPending();
    ASSERT_TRUE(bvtest::waitUntil([&] { return ended.size() == 1; }, 5000));
    EXPECT_EQ(requests.recordingCount(), 0);
    const QList<BvLocalRecordFileInfo> rows =
        BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(BvLocalAlarmRecordFileInfoTable::getTableName(file));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].TimeValid);

    // The stream opened but the device refused to record: the entry is told its recording
    // failed (not that none was linked) and the operator sees the failure once.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    QSignalSpy lost(&requests, &BvAlarmRecordRequests::recordLost);
    source.dev.refuseRecord = true;
    now = now.addSecs(60);
    requests.record(&ch, 0, 4);
    recorder->runPending();
    ASSERT_TRUE(bvtest::waitUntil([&] { return lost.size() == 1; }, 5000));
    EXPECT_EQ(lost.at(0).at(0).toULongLong(), 4u);
    EXPECT_FALSE(answers.contains(4));
    ASSERT_NE(Msg().toastPopup(), nullptr);
    EXPECT_EQ(Msg().toastPopup()->textLabel()->text(), LoadStringFromID(7));
    EXPECT_FALSE(requests.isRecording(12));

    // Without a stream nothing was recorded: the entry just has no recording.
    source.dev.refuseRecord = false;
    source.dev.refusePreview = true;
    now = now.addSecs(60);
    requests.record(&ch, 0, 5);
    recorder->runPending();
    ASSERT_TRUE(bvtest::waitUntil([&] { return answers.contains(5); }, 5000));
    EXPECT_EQ(answers.value(5), qMakePair(QString(), false));
    EXPECT_EQ(lost.size(), 1);

    // No save directory: while recording is stopped for want of room the operator reads that the
    // disks are full; with none for another reason, that the start failed.
    source.dev.refusePreview = false;
    recorder->setSaveDir(QString());
    recorder->runPending();
    const struct
    {
        bool full;
        int text;
    } refusals[] = {{true, 1125}, {false, 7}};
    quint64 entry = 6;
    for (const auto &r : refusals) {
        recorder->stoppedForRoom = [full = r.full] { return full; };
        now = now.addSecs(60);
        requests.record(&ch, 0, entry);
        recorder->runPending();
        const int lostBefore = lost.size();
        ASSERT_TRUE(bvtest::waitUntil([&] { return lost.size() > lostBefore; }, 5000)) << r.text;
        ASSERT_NE(Msg().toastPopup(), nullptr);
        EXPECT_EQ(Msg().toastPopup()->textLabel()->text(), LoadStringFromID(r.text)) << "stopped for room: " << r.full;
        ++entry;
    }
    recorder->stoppedForRoom = nullptr;
}

// Two clients on one save folder with clashing names (the same channel IDs and names): each
// recorder claims its name by creating the file, so the second one's file takes the next second
// and neither ever writes or indexes the other's. A start the writer refused (the name was taken
// by a writer that does not claim) drops its row whatever the file on disk holds, and leaves that
// file alone; a start that never wrote removes its own empty claim.
TEST_F(LocalRecorderFakeTest, AnIndexRowNamesOnlyAFileItsRecorderCreated)
{
    FakeSource otherSource;
    BvLocalRecordOperator other(&otherSource, &strategies);
    other.setClock([this] { return now; });
    other.setSaveDir(m_dir.filePath("rec"));
    other.setChannel({12, 7, 0, "Gate/1", 0, 1, true, "front"});
    // Both writers open their files a moment after the start: only the claims are on disk.
    source.dev.openLater = otherSource.dev.openLater = true;
    EXPECT_EQ(pass(), LocalRecStatus::Recording);
    other.RecordScheManger();
    const QString mine = recorder->currentFile(12), theirs = other.currentFile(12);
    EXPECT_TRUE(mine.endsWith("_20261219080000.mp4")) << mine.toStdString();
    EXPECT_TRUE(theirs.endsWith("_20261219080001.mp4")) << theirs.toStdString();
    for (const QString &file : {mine, theirs}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("frames");
    }
    other.stopAll(false);
    other.runPending();
    recorder->stopChannels({12});
    recorder->runPending();

    const auto rowsNaming = [](const QString &file) {
        int n = 0;
        for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
            for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(t))
                n += r.filePath == file;
        return n;
    };
    const QByteArray createFailed = QJsonDocument(QJsonObject{{"status", "file create failed"}}).toJson();
    for (const bool foreignWrote : {true, false}) {
        now = now.addSecs(60);
        source.dev.openLater = true;
        recorder->startChannels({12});
        EXPECT_EQ(pass(), LocalRecStatus::Recording);
        const QString refused = recorder->currentFile(12);
        ASSERT_FALSE(refused.isEmpty());
        ASSERT_EQ(rowsNaming(refused), 1);
        if (foreignWrote) {
            QFile f(refused);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("another client's frames");
        }
        QDevDataEvent failed(1003, createFailed.constData(), reinterpret_cast<void *>(quintptr(12)));
        QCoreApplication::sendEvent(recorder.get(), &failed);
        recorder->runPending();
        EXPECT_TRUE(recorder->currentFile(12).isEmpty());
        EXPECT_EQ(rowsNaming(refused), 0) << foreignWrote;
        EXPECT_EQ(QFileInfo::exists(refused), foreignWrote);
        if (foreignWrote) {
            QFile f(refused);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("another client's frames"));
        }
        recorder->stopChannels({12});
        recorder->runPending();
    }
    EXPECT_EQ(rowsNaming(mine), 1);
    EXPECT_EQ(rowsNaming(theirs), 1);
}

}  // namespace
