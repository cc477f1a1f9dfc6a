// Alarm reports of a device logged in to the simulator, through the device object, both
// distributors and the list, to rows, log rows and the urgent popup.
#include "DeviceObjectFixture.h"
#include "AlarmTreeHooks.h"
#include "common/DeviceTestServices.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/AlarmDeviceHooks.h"
#include "alarm/DevMsgDistributor.h"
#include "alarm/alarm_modelitem.h"
#include "alarm/alarm_tablemodel.h"
#include "base/XmlLanguage.h"
#include "database/DataBaseWrap.h"
#include "database/bvDatabaseSetup.h"
#include "localrecord/BvAlarmRecordRequests.h"
#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/FileSearch.h"
#include "localrecord/LocalRecordSql.h"
#include "localrecord/alarmDownloadRec.h"
#include "common/TestMedia.h"
#include "common/TestSupport.h"
#include "onvif/OnvifSim.h"
#include "BvOnvif/BvOnvif.h"
#include "sdkwrapper/OnvifAdapter.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"
#include "settings/BvAppSettings.h"
#include "database/bvChannelAlarm.h"
#include "common/NodeTestServices.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/devBase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardItemModel>

#include <algorithm>
#include <memory>

namespace alarm_sim_test {

using DownloadResults = QMap<quint64, QPair<QString, bool>>;

// An alarm download engine writing where the client writes its downloads; the results it reports
// go into `results` by entry, when given.
void writeAsTheClient(alarmDownloadRec &engine, DownloadResults *results = nullptr)
{
    engine.setFileName([](const bvChannelData *c, const QDateTime &t) {
        return FileSearch::getRecordFileName(t, c, FileSearch::DownloadRecord, false);
    });
    if (results)
        QObject::connect(&engine, &alarmDownloadRec::downloadResult,
                         [results](quint64 entry, const QString &path, bool ok) { (*results)[entry] = {path, ok}; });
}

// The local recorder with its alarm requests, recording the simulator's device 7 into a save
// directory; its worker runs commands only (no schedule passes).
struct AlarmRecording
{
    struct Device7 : LocalRecDeviceSource
    {
        devBase *handle = nullptr;
        devBase *device(quint64 id) override { return id == 7 ? handle : nullptr; }
        int chState(quint64, int) override { return 2; }
        bool isRelay(quint64) override { return false; }
        bool isWireless(quint64) override { return false; }
        bool autoConnect(quint64, int) override { return true; }
    };
    AlarmRecording(devBase *dev, const QString &saveDir, int recordMs) : recorder(&source, &strategies), requests(&recorder)
    {
        source.handle = dev;
        recorder.setSaveDir(saveDir);
        recorder.RecordScheRun(3600000);
        requests.setRecordMs(recordMs);
    }
    ~AlarmRecording() { recorder.stopWorker(); }
    Device7 source;
    localrecordscheduleModelMng strategies;
    BvLocalRecordOperator recorder;
    BvAlarmRecordRequests requests;
};

class AlarmSimTest : public device_object_test::DeviceObjectTest
{
protected:
    // The main window's databases and the local recording one.
    void openMainAndLocal()
    {
        ASSERT_TRUE(openMain());
        QString error;
        ASSERT_TRUE(bvDatabaseSetup::openLocal(paths(), &error)) << error.toStdString();
    }
    // Starts an onvifsim camera for each entry (its snapshot authentication `auth(c)`), logs them
    // in and gives each one's channel a motion alarm, its snapshot linked when `linked(c)`.
    template <typename Cameras, typename Auth, typename Linked>
    void logInOnvifCameras(Cameras &cams, Auth auth, Linked linked)
    {
        for (auto &c : cams) {
            ASSERT_TRUE(c.sim.start({"--control", "--snapshot-auth", auth(c)}));
            c.dev = simDevice(c.sim.port(), c.id, QString::fromLatin1(c.name), 0, QStringLiteral("admin123"));
            c.dev->FactoryType = 3;
            c.dev->Address = QStringLiteral("127.0.0.1");
            devices.append(c.dev);
            c.dev->login(false, true);
        }
        for (auto &c : cams) {
            ASSERT_TRUE(waitFor([&] { return c.dev->m_nLoginStatus == 1 && tree.byDevice.value(quint64(c.id)).size() == 1; }))
                << c.name;
            ASSERT_TRUE(c.sim.waitFor("sync", 1, bvtest::scaledMs(10000))) << c.name;
            c.ch = tree.byDevice.value(quint64(c.id)).value(0);
            c.ch->m_id = quint64(c.id) * 100;
            BvChannelAlarmConfig row(c.ch->m_id, ALARM_MOTION);
            row.m_triggerCapture = linked(c);
            bvChannelAlarm::addAlarmConfigs(row);
        }
    }
    // The ONVIF library started, with its cameras' snapshots written into the test's folder;
    // all of it undone when the returned guard goes.
    auto onvifSnapshotsIntoTheTestFolder()
    {
        BvAppSettings *settings = BvAppSettings::instance();
        const QString oldPicture = settings->picture.value();
        settings->picture.setValue(m_dir.filePath(QStringLiteral("picture")));
        BvOnvifInit();
        EXPECT_TRUE(registerOnvifEntries(onvifSupportEntries()));
        return qScopeGuard([settings, oldPicture] {
            settings->picture.setValue(oldPicture);
            registerOnvifEntries(onvifNotSupportedEntries());
            BvOnvifRelease();
        });
    }
    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        bvChannelAlarm::clear();
        AlarmCentreHooks &h = alarm_tree_hooks::install(tree);
        h.liveVideoLoss = [this](bvChannelData *c, bool lost) {
            if (videoLoss.isEmpty())
                videoLossRowsThen = rowsOfKind(LoadStringFromID(308));
            videoLoss.append(qMakePair(int(c->m_chNo), lost));
        };
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
            for (DeviceIteminfo *d : qAsConst(devices))
                if (quint64(d->ID) == id)
                    return d;
            return nullptr;
        };
        list = std::make_unique<alarm_tablemodel>();
        service = std::make_unique<DevMsgDistributor>();
        DevMsgDistributor::setServiceInstance(service.get());
        AlarmDeviceHooks::install([this](const EagerAlarm &a) {
            urgent.append(a);
            return true;
        });
    }
    // The registry's order for a device that goes: the list's work for it stops, both alarm
    // caches forget it, it logs out and is deleted.
    void dropDevice(DeviceIteminfo *d)
    {
        list->processDelRealDev(d, false);
        DevMsgDistributor::removeAlarmDevEverywhere(d);
        d->logout(false);
        devices.removeAll(d);
        delete d;
    }
    // Linked snapshots are named as the client names alarm captures.
    static void captureAsTheClientNamesThem()
    {
        AlarmCentreHooks::get().alarmCaptureFile = [](bvChannelData *c) {
            return FileSearch::getCaptureFileName(QDateTime::currentDateTime(), c, FileSearch::AlarmCapture, true, false);
        };
    }
    // Recordings go into the test's folder until the returned guard goes.
    auto videoFolderInTestDir()
    {
        BvAppSettings *settings = BvAppSettings::instance();
        const QString old = settings->video.value();
        settings->video.setValue(m_dir.filePath(QStringLiteral("video")));
        return qScopeGuard([settings, old] { settings->video.setValue(old); });
    }

    void TearDown() override
    {
        DeviceObjectTest::TearDown();
        DevMsgDistributor::setServiceInstance(nullptr);
        service.reset();
        list.reset();
        AlarmCentreHooks::get() = AlarmCentreHooks();
        bvtest::nodeServices().deviceByIdFn = nullptr;
        bvtest::nodeServices().distributeAlarmFn = nullptr;
        bvChannelAlarm::clear();
    }
    // The first channel of device 7 (ID 700) records on motion.
    void recordOnMotion()
    {
        bvChannelData *c = tree.byDevice.value(7).value(0);
        c->m_id = 700;
        BvChannelAlarmConfig row(c->m_id, ALARM_MOTION);
        row.m_triggerRecord = true;
        bvChannelAlarm::addAlarmConfigs(row);
    }
    // The alarm centre records through `recorder`, whose results and losses the list shows.
    void recordThrough(BvAlarmRecordRequests &recorder)
    {
        QObject::connect(&recorder, &BvAlarmRecordRequests::recordResult, list.get(), &alarm_tablemodel::setRecordResult);
        QObject::connect(&recorder, &BvAlarmRecordRequests::recordLost, list.get(), &alarm_tablemodel::setRecordLost);
        AlarmCentreHooks::get().alarmRecord = [&recorder](bvChannelData *c, int kind, quint64 entryId) {
            recorder.record(c, kind, entryId);
        };
    }
    // A device logged in for the first time: its channels are made and handed to the tree.
    DeviceIteminfo *firstLogin(bvtest::DevSim &sim, QStringList args, int channels)
    {
        if (!sim.start(args << QStringLiteral("--channels") << QString::number(channels)))
            return nullptr;
        DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"));
        d->login(false, true);
        const bool ok = waitFor([&] { return d->m_nLoginStatus == 1 && tree.byDevice.value(7).size() == channels; });
        return ok ? d : nullptr;
    }
    int rowsOfKind(const QString &kindText) const
    {
        int n = 0;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            n += list->model()->item(r, 2)->text() == kindText ? 1 : 0;
        return n;
    }
    QStringList rows() const
    {
        QStringList out;
        for (int r = list->model()->rowCount() - 1; r >= 0; --r)
            out << list->model()->item(r, 1)->text() + QLatin1Char('|') + list->model()->item(r, 3)->text();
        return out;
    }
    static QString alarmDb(const QString &sql)
    {
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
        return dbScalar(QStringLiteral("Alarm"), sql);
    }

    std::unique_ptr<alarm_tablemodel> list;
    std::unique_ptr<DevMsgDistributor> service;
    QList<QPair<int, bool>> videoLoss;
    int videoLossRowsThen = -1;
    QList<EagerAlarm> urgent;
};

TEST_F(AlarmSimTest, ReportsBecomeRowsAndLogRowsAndVideoLossIsToldAtOnce)
{
    ASSERT_TRUE(openMain());
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control", "--alarm-chns"}, 64);
    ASSERT_NE(d, nullptr);
    // Motion on channels 0 and 33, input on 1, video loss on 2, PIR on 3.
    ASSERT_TRUE(sim.control("report 191 mask=0x200000001 state=0x200000001"));
    ASSERT_TRUE(sim.control("report 192 mask=0x2 state=0x2"));
    ASSERT_TRUE(sim.control("report 189 mask=0x4 state=0x4"));
    ASSERT_TRUE(sim.control("report 187 mask=0x8 state=0x8"));
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() >= 5; })) << rows().join('\n').toStdString();
    // (The device's channel status may tell of the video coming back later.)
    ASSERT_FALSE(videoLoss.isEmpty());
    EXPECT_EQ(videoLoss.first(), qMakePair(2, true));
    EXPECT_EQ(videoLossRowsThen, 0) << "the live window hears of it before the alarm is listed";
    QStringList got = rows();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (QStringList{"front IP_CH1_front|Motion detection alarm started",
                                "front IP_CH2_front|I/O alarm started", "front IP_CH34_front|Motion detection alarm started",
                                "front IP_CH3_front|" + LoadStringFromID(308), "front IP_CH4_front|PIR alarm started"}))
        << got.join('\n').toStdString();
    EXPECT_EQ(alarmDb("SELECT COUNT(*) FROM TAlarmLog WHERE LogType IN (3, 4, 5, 11) AND UserID IS NOT NULL"),
              QStringLiteral("5"));

    // The motion of channel 0 ends: one end row.
    ASSERT_TRUE(sim.control("report 191 mask=0x200000001 state=0x200000000"));
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 6; })) << rows().join('\n').toStdString();
    EXPECT_EQ(list->activeCount(), 4);
    EXPECT_EQ(list->model()->item(0, 3)->text(), LoadStringFromID(149));

    // The device goes away: its offline alarm is an entry on its channel 0 (no filter box
    // stands for the kind, so it is not shown at first).
    sim.stop();
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 2; }, 30000)) << d->m_nLoginStatus;
    ASSERT_TRUE(waitFor([&] { return list->countOfKind(ALARM_OFFLINE) == 1; }));
    list->setShowAlarmType({ALARM_OFFLINE});
    EXPECT_TRUE(rows().contains(QStringLiteral("front IP_CH1_front|") + LoadStringFromID(1901)))
        << rows().join('\n').toStdString();
}

// An HTTP-API device: the alarm its event check returns becomes a row.
TEST_F(AlarmSimTest, AnHttpEventBecomesARow)
{
    ASSERT_TRUE(openMain());
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--http-api", "on", "--http-port", "0", "--http-event-hold", "12", "--channels",
                           "2"}));
    DeviceIteminfo *d = device(httpPort(sim), QStringLiteral("123456"));
    d->EnableHttpCheck = true;
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1 && tree.byDevice.value(7).size() == 2; }))
        << d->m_nLoginStatus << " " << tree.byDevice.value(7).size();
    ASSERT_TRUE(sim.control("http-event ch=1 flags=m"));
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() >= 1; })) << rows().join('\n').toStdString();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("front IP_CH2_front|Motion detection alarm started")});
}

TEST_F(AlarmSimTest, ADiskStatusOpensTheUrgentPopupWithItsLogRow)
{
    ASSERT_TRUE(openMain());
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control"}, 2);
    ASSERT_NE(d, nullptr);
    // The edition with the device-exception sound.
    QStringList played;
    bvtest::deviceServices().editionFlagFn = [](int flag) { return flag == 33; };
    bvtest::deviceServices().useSettings();
    AlarmCentreHooks::get().soundFile = [](const QString &key) { return key; };
    AlarmCentreHooks::get().playSound = [&played](const QString &file) -> std::function<bool()> {
        played << file;
        return [] { return true; };
    };
    ASSERT_TRUE(sim.control("hdd-status status=2 sn=WX123 t=1700000000"));
    ASSERT_TRUE(waitFor([&] { return !urgent.isEmpty(); }));
    EXPECT_EQ(played, QStringList{QStringLiteral("sound/deviceexception")});
    EXPECT_EQ(urgent.first().deviceName, QStringLiteral("front"));
    EXPECT_EQ(urgent.first().type, LoadStringFromID(71));
    EXPECT_TRUE(urgent.first().content.startsWith(QStringLiteral("HddSN: WX123 "))) << urgent.first().content.toStdString();
    EXPECT_EQ(alarmDb("SELECT LogType || '/' || GroupID || '/' || Comment FROM TAlarmLog"),
              QStringLiteral("21/70/") + urgent.first().content);
    // The log row keeps the time the device reported, not the time it was read.
    EXPECT_EQ(alarmDb("SELECT HappenTime FROM TAlarmLog"),
              QDateTime::fromSecsSinceEpoch(1700000000).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// A disk state in the device's status answer (610) without a time of its own: the popup row and
// the log row carry the same time, the one the row shows, whatever the alarm centre's clock says.
TEST_F(AlarmSimTest, ADiskStateOfTheStatusAnswerLogsTheTimeItsRowShows)
{
    ASSERT_TRUE(openMain());
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control"}, 2);
    ASSERT_NE(d, nullptr);
    // A clock far from the row's, so that a log row stamped by it would show.
    AlarmCentreHooks::get().clock = [] { return QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)); };
    QByteArray status(2220, '\0');
    status[36] = 3;  // the first disk's state
    ASSERT_TRUE(sim.control("report 610 hex=" + QString::fromLatin1(status.toHex())));
    ASSERT_TRUE(waitFor([&] { return !urgent.isEmpty(); }));
    EXPECT_EQ(urgent.first().content, QStringLiteral("HddSN: front ") + LoadStringFromID(412));
    EXPECT_EQ(urgent.first().type, LoadStringFromID(71));
    EXPECT_EQ(alarmDb("SELECT HappenTime FROM TAlarmLog WHERE LogType = 21").toStdString(),
              urgent.first().time.toStdString());
}

// Several reports of one channel in one cycle: each is listed, in the order it came, with the
// record of either form. A second flood goes on from the states the first left the channels in
// (21 reports a channel leave each of them started).
TEST_F(AlarmSimTest, EveryReportOfAFloodIsListedAndLogged)
{
    ASSERT_TRUE(openMain());
    const QStringList forms[] = {{"--alarm-chns"}, {}};
    for (const QStringList &form : forms) {
        SCOPED_TRACE(form.isEmpty() ? "36-byte records" : "616-byte records");
        bvtest::DevSim sim;
        DeviceIteminfo *d = firstLogin(sim, QStringList{"--control"} + form, 16);
        ASSERT_NE(d, nullptr);
        const QString logged = QStringLiteral("SELECT COUNT(*) FROM TAlarmLog WHERE LogType = 3");
        const int before = alarmDb(logged).toInt();
        const int rowsBefore = rows().size();
        ASSERT_TRUE(sim.control("flood 191 chans=16 rate=336 seconds=1", 20000));
        ASSERT_TRUE(sim.control("flood 191 chans=16 rate=336 seconds=1", 20000));
        const QStringList acks = sim.lines().filter(QStringLiteral("cmd=flood"));
        ASSERT_EQ(acks.size(), 2);
        EXPECT_TRUE(acks[0].contains("reports=336 starts=176 ends=160 sent=336")) << acks[0].toStdString();
        EXPECT_TRUE(acks[1].contains("reports=336 starts=160 ends=176 sent=336")) << acks[1].toStdString();
        EXPECT_TRUE(waitFor([&] { return alarmDb(logged).toInt() - before == 672; })) << alarmDb(logged).toStdString();
        EXPECT_EQ(list->activeCount(), 0);
        EXPECT_EQ(list->entryCount(), qMin(500, rowsBefore + 672));
        // Each channel's reports reached its own channel: 42 log rows each.
        EXPECT_EQ(alarmDb(QStringLiteral("SELECT COUNT(*) FROM (SELECT GroupChannelID, COUNT(*) AS n FROM TAlarmLog "
                                         "WHERE LogType = 3 AND ID > %1 GROUP BY GroupChannelID) WHERE n = 42")
                              .arg(before)),
                  QStringLiteral("16"));
        list->processDelRealDev(d, false);
        DevMsgDistributor::removeAlarmDevEverywhere(d);
        d->logout(false);
        devices.removeAll(d);
        for (bvChannelData *c : tree.byDevice.value(7))
            list->processDelGroupChannel(c);
        delete d;
        tree.byDevice.remove(7);
    }
}

// The same flood while live streams of the device play: none of its reports is lost.
TEST_F(AlarmSimTest, EveryReportOfAFloodIsLoggedWhileLiveStreamsPlay)
{
    constexpr int kChannels = 16;
    constexpr int kReports = 2048;  // 128 a channel: each ends as it began
    ASSERT_TRUE(openMain());
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control", "--alarm-chns", "--device-kind", "3"}, kChannels);
    ASSERT_NE(d, nullptr);
    QObject owner;
    QVector<void *> sessions;
    for (int ch = 0; ch < kChannels; ++ch) {
        const QByteArray json = QStringLiteral(R"({"channel": %1, "stream type": "%2", "auto connect": true})")
                                    .arg(ch)
                                    .arg(ch < kChannels / 2 ? "main stream" : "sub stream")
                                    .toUtf8();
        _Stream_Params_ sp;
        sp.owner = &owner;
        sp.json = json.constData();
        sessions.append(d->conn()->startPreview(sp));
        ASSERT_NE(sessions.back(), nullptr);
    }
    ASSERT_TRUE(sim.waitFor("open-stream", kChannels, 20000));
    ASSERT_TRUE(sim.control(QStringLiteral("flood 191 chans=%1 rate=1024 seconds=%2").arg(kChannels).arg(kReports / 1024),
                            60000));
    ASSERT_EQ(sim.count("control", QStringLiteral("cmd=flood kind=191 reports=%1 ").arg(kReports)), 1)
        << sim.lines().filter("cmd=flood").join('\n').toStdString();
    ASSERT_EQ(sim.count("control", QStringLiteral(" sent=%1 ").arg(kReports)), 1)
        << sim.lines().filter("cmd=flood").join('\n').toStdString();
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM TAlarmLog WHERE LogType = 3");
    waitFor([&] { return alarmDb(rows).toInt() >= kReports; }, 30000);
    EXPECT_EQ(alarmDb(rows).toInt(), kReports);
    EXPECT_EQ(list->activeCount(), 0);
    EXPECT_EQ(sim.count("stream-closed"), 0) << "the streams played throughout";
    for (void *s : qAsConst(sessions))
        d->conn()->stopPreview(s);
}

TEST_F(AlarmSimTest, ADeviceDeletedDuringAFloodLeavesNothing)
{
    ASSERT_TRUE(openMain());
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control", "--alarm-chns"}, 8);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(sim.control("report 191 mask=0xff state=0xff count=20"));
    ASSERT_TRUE(waitFor([&] { return list->entryCount() > 0 || service->cachedCount() > 0; }));
    // The registry's order: stop the list's work for it, purge both caches, log out, delete.
    list->processDelRealDev(d, false);
    DevMsgDistributor::removeAlarmDevEverywhere(d);
    d->logout(false);
    devices.removeAll(d);
    for (bvChannelData *c : tree.byDevice.value(7))
        list->processDelGroupChannel(c);
    delete d;
    tree.byDevice.remove(7);
    const int entries = list->entryCount();
    // Whatever was still on its way is delivered, and a cycle runs: nothing of the device
    // reaches the list any more.
    QCoreApplication::processEvents();
    service->processAlarmCache();
    EXPECT_EQ(list->entryCount(), entries);
    EXPECT_EQ(list->activeCount(), 0);
    EXPECT_EQ(service->cachedCount(), 0);
}

// Motion linked to snapshot and recording on four channels: each start has the device take a
// JPEG and the local recorder an indexed alarm file; a start while the file runs joins it; the
// files end on their timer or with their device, their rows complete, and they play.
TEST_F(AlarmSimTest, LinkedMotionTakesSnapshotsAndRecordsIndexedFiles)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    BvAppSettings *settings = BvAppSettings::instance();
    const QString oldVideo = settings->video.value(), oldPicture = settings->picture.value();
    settings->video.setValue(m_dir.filePath(QStringLiteral("video")));
    settings->picture.setValue(m_dir.filePath(QStringLiteral("picture")));
    const auto restore = qScopeGuard([&] {
        settings->video.setValue(oldVideo);
        settings->picture.setValue(oldPicture);
    });
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control", "--alarm-chns"}, 4);
    ASSERT_NE(d, nullptr);
    const QList<bvChannelData *> chs = tree.byDevice.value(7).values();
    for (bvChannelData *c : chs) {
        c->m_id = 700 + c->m_chNo;  // the tree's database IDs
        BvChannelAlarmConfig row(c->m_id, ALARM_MOTION);
        row.m_triggerCapture = row.m_triggerRecord = true;
        bvChannelAlarm::addAlarmConfigs(row);
    }
    // Long enough that the join below comes while the file runs, even on a loaded machine.
    AlarmRecording recording(d->conn(), m_dir.filePath(QStringLiteral("video")), 5000);
    BvAlarmRecordRequests &recorder = recording.requests;
    QObject::connect(&recorder, &BvAlarmRecordRequests::recordResult, list.get(), &alarm_tablemodel::setRecordResult);
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h.alarmRecord = [&recorder](bvChannelData *c, int kind, quint64 entryId) { recorder.record(c, kind, entryId); };
    // Names by the second, and every snapshot in the same second: a channel's second snapshot
    // must not replace the first one's picture.
    const QDateTime named = QDateTime::currentDateTime();
    h.alarmCaptureFile = [named](bvChannelData *c) {
        return FileSearch::getCaptureFileName(named, c, FileSearch::AlarmCapture, true, false);
    };
    const auto entriesOf = [&](int chNo) {
        QList<const alarm_modelitem *> out;
        for (int r = list->model()->rowCount() - 1; r >= 0; --r)
            if (const alarm_modelitem *e = list->entryAtRow(r))
                if (e->pChannel && int(e->pChannel->m_chNo) == chNo && e->isStart == 1)
                    out.append(e);
        return out;
    };

    ASSERT_TRUE(sim.control("report 191 mask=0xf state=0xf"));
    ASSERT_TRUE(waitFor([&] {
        // The picture and the file begin apart: under load either may come first.
        for (int ch = 0; ch < 4; ++ch)
            if (entriesOf(ch).size() != 1 || !entriesOf(ch).first()->captureDone || !entriesOf(ch).first()->recordFlag)
                return false;
        return recorder.recordingCount() == 4;
    })) << rows().join('\n').toStdString() << " captures " << sim.count("capture") << " pending "
        << list->pendingCaptures() << " recording " << recorder.recordingCount();
    EXPECT_EQ(sim.count("capture"), 4);
    EXPECT_EQ(list->pendingCaptures(), 0);
    EXPECT_EQ(recorder.recordingCount(), 4);
    QStringList files;
    for (int ch = 0; ch < 4; ++ch) {
        const alarm_modelitem *e = entriesOf(ch).first();
        QFile pic(e->capturePath);
        ASSERT_TRUE(pic.open(QIODevice::ReadOnly)) << e->capturePath.toStdString();
        EXPECT_TRUE(pic.read(2) == QByteArray("\xff\xd8", 2)) << "a JPEG from the device";
        EXPECT_TRUE(e->capturePath.contains(QStringLiteral("/Alarm Capture/"))) << e->capturePath.toStdString();
        EXPECT_TRUE(e->capturePath.endsWith(QStringLiteral(".jpg")));
        EXPECT_TRUE(e->recordFlag);
        EXPECT_EQ(e->recordPath, recorder.currentFile(e->pChannel->m_id));
        EXPECT_TRUE(e->recordPath.contains(QStringLiteral("/Alarm Record/"))) << e->recordPath.toStdString();
        files << e->recordPath;
    }
    // Channel 1's alarm ends and starts again while its file runs: the new start joins it.
    ASSERT_TRUE(sim.control("report 191 mask=0x1 state=0x0"));
    ASSERT_TRUE(waitFor([&] { return list->activeCount() == 3; }));
    ASSERT_TRUE(sim.control("report 191 mask=0x1 state=0x1"));
    ASSERT_TRUE(waitFor([&] { return entriesOf(0).size() == 2; }));
    EXPECT_EQ(entriesOf(0).last()->recordPath, files[0]);
    EXPECT_EQ(recorder.recordingCount(), 4);
    // Its snapshot has a file of its own; the first start's picture stays.
    ASSERT_TRUE(waitFor([&] { return entriesOf(0).last()->captureDone; }));
    const QString firstPicture = entriesOf(0).first()->capturePath, secondPicture = entriesOf(0).last()->capturePath;
    EXPECT_NE(secondPicture.toStdString(), firstPicture.toStdString());
    EXPECT_GT(QFileInfo(secondPicture).size(), 0) << secondPicture.toStdString();
    EXPECT_GT(QFileInfo(firstPicture).size(), 0) << firstPicture.toStdString();
    EXPECT_EQ(sim.count("capture"), 5);

    const QString table = BvLocalAlarmRecordFileInfoTable::getTableName(files[0]);
    const auto rowsWhere = [&](const QString &cond) {
        return dbScalar(QStringLiteral("Local"), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, cond)).toInt();
    };
    // The rows exist while the files are written.
    EXPECT_EQ(rowsWhere(QStringLiteral("AlarmType = 0 AND StartTime != '' AND EndTime = ''")), 4);
    ASSERT_TRUE(waitFor([&] { return recorder.recordingCount() == 0; }, 20000));
    EXPECT_EQ(rowsWhere(QStringLiteral("AlarmType = 0 AND StartTime != '' AND EndTime != ''")), 4);
    for (const QString &f : qAsConst(files)) {
        QDateTime a, b;
        EXPECT_TRUE(localrec::measureFile(0, f, a, b)) << f.toStdString();
    }

    // A new alarm records again; its device is deleted while it records: the file ends there.
    ASSERT_TRUE(sim.control("report 191 mask=0x2 state=0x0"));
    ASSERT_TRUE(sim.control("report 191 mask=0x2 state=0x2"));
    ASSERT_TRUE(waitFor([&] { return recorder.recordingCount() == 1; }));
    const QString last = recorder.currentFile(chs[1]->m_id);
    EXPECT_FALSE(files.contains(last));
    waitFor([&] { return QFileInfo(last).size() > 20000; }, 5000);
    recorder.stopDevice(7);
    list->processDelRealDev(d, false);
    DevMsgDistributor::removeAlarmDevEverywhere(d);
    ASSERT_TRUE(waitFor([&] { return recorder.recordingCount() == 0; }));
    EXPECT_EQ(rowsWhere(QStringLiteral("EndTime != ''")), 5);
    EXPECT_EQ(rowsWhere(QStringLiteral("EndTime = ''")), 0);
}

// A device that refuses the channel's stream: the linked recording begins (its rows name the
// file) but no picture ever comes; when it ends, the empty file and its index row go, and the
// rows of the start and of a start that joined it say the recording failed instead of naming a
// file that is not there.
TEST_F(AlarmSimTest, ARecordingOfARefusedStreamEndsAsFailedOnItsRows)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    const auto restore = videoFolderInTestDir();
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control", "--alarm-chns", "--refuse-stream", "50"}, 1);
    ASSERT_NE(d, nullptr);
    recordOnMotion();
    AlarmRecording recording(d->conn(), m_dir.filePath(QStringLiteral("video")), 3000);
    BvAlarmRecordRequests &recorder = recording.requests;
    recordThrough(recorder);
    const auto starts = [&] {
        QList<int> out;
        for (int r = list->model()->rowCount() - 1; r >= 0; --r)
            if (const alarm_modelitem *e = list->entryAtRow(r))
                if (e->isStart == 1)
                    out << r;
        return out;
    };
    const int kRecordColumn = 5;

    ASSERT_TRUE(sim.control("report 191 mask=0x1 state=0x1"));
    ASSERT_TRUE(waitFor([&] { return starts().size() == 1 && !list->entryAtRow(starts()[0])->recordPath.isEmpty(); }));
    const QString file = list->entryAtRow(starts()[0])->recordPath;
    ASSERT_TRUE(sim.control("report 191 mask=0x1 state=0x0"));
    ASSERT_TRUE(sim.control("report 191 mask=0x1 state=0x1"));
    ASSERT_TRUE(waitFor([&] { return starts().size() == 2; }));
    EXPECT_EQ(list->entryAtRow(starts()[1])->recordPath, file) << "the second start joins the file";
    EXPECT_TRUE(sim.waitFor("open-stream", 2, 10000, "ch=0 type=0")) << "the device keeps refusing";

    ASSERT_TRUE(waitFor([&] { return recorder.recordingCount() == 0; }, 20000));
    ASSERT_TRUE(waitFor([&] {
        for (int r : starts())
            if (!list->entryAtRow(r)->recordPath.isEmpty())
                return false;
        return true;
    }));
    for (int r : starts()) {
        EXPECT_EQ(list->model()->item(r, kRecordColumn)->text(), LoadStringFromID(1267));
        EXPECT_TRUE(list->entryAtRow(r)->recordLinked);
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    const QString table = BvLocalAlarmRecordFileInfoTable::getTableName(file);
    EXPECT_EQ(dbScalar(QStringLiteral("Local"), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0);
}

// A linked recording the recorder cannot begin because it has no save path: while recording is
// stopped for want of room the alarm's row says the save paths are full, as the operator's
// notice does; with no save path for another reason it says the recording failed.
TEST_F(AlarmSimTest, ARecordingRefusedForWantOfRoomSaysTheDisksAreFullOnItsRow)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control", "--alarm-chns"}, 1);
    ASSERT_NE(d, nullptr);
    recordOnMotion();
    // The recorder as the disk manager leaves it when no save path is left: no save directory.
    AlarmRecording recording(d->conn(), QString(), 3000);
    BvAlarmRecordRequests &recorder = recording.requests;
    recordThrough(recorder);
    const int kRecordColumn = 5;
    // Rows of alarm starts, the newest first.
    const auto starts = [&] {
        QList<int> out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (const alarm_modelitem *e = list->entryAtRow(r))
                if (e->isStart == 1)
                    out << r;
        return out;
    };
    const struct
    {
        bool stoppedForRoom;
        int text;
    } cases[] = {{true, 1125}, {false, 1267}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.stoppedForRoom ? "stopped for want of room" : "no save path");
        recording.recorder.stoppedForRoom = [full = k.stoppedForRoom] { return full; };
        const int startsBefore = starts().size();
        ASSERT_TRUE(sim.control("report 191 mask=0x1 state=0x1"));
        // Answered once the recorder has refused the file.
        ASSERT_TRUE(waitFor([&] {
            return starts().size() > startsBefore && list->entryAtRow(starts().first())->recordFlag;
        }));
        const int r = starts().first();
        EXPECT_EQ(list->model()->item(r, kRecordColumn)->text().toStdString(), LoadStringFromID(k.text).toStdString());
        EXPECT_TRUE(list->entryAtRow(r)->recordPath.isEmpty());
        EXPECT_EQ(recorder.recordingCount(), 0);
        ASSERT_TRUE(sim.control("report 191 mask=0x1 state=0x0"));
    }
    recording.recorder.stoppedForRoom = nullptr;
}

// The device's own recording of ended alarms: one request per channel whose windows merge, one
// download at a time, each whole file indexed with its own times; a deleted channel's request
// goes; a download that stays silent fails and leaves no file.
TEST_F(AlarmSimTest, EndedAlarmsDownloadTheDevicesRecordingOnePerChannel)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    const auto restore = videoFolderInTestDir();
    // The device records from two minutes ago for four minutes.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime from = now.addSecs(-120);
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control", "--alarm-chns", "--record-dates", from.toString("yyyy-MM-dd"),
                                         "--record-spans", from.toString("hh:mm:ss") + "+240"}, 2);
    ASSERT_NE(d, nullptr);
    const QList<bvChannelData *> chs = tree.byDevice.value(7).values();
    for (bvChannelData *c : chs)
        c->m_id = 700 + c->m_chNo;
    bool online = true;
    alarmDownloadRec engine([&](quint64 id) { return id == 7 && online ? d->conn() : nullptr; });
    DownloadResults results;
    writeAsTheClient(engine, &results);
    const QDateTime t0 = now.addSecs(-60);
    engine.startDownload(chs[0], t0, t0.addSecs(8), 1, 0);  // runs at once
    ASSERT_TRUE(engine.isRunning()) << results.contains(1) << " "
                                    << sim.lines().filter("download").join('\n').toStdString();
    engine.startDownload(chs[0], t0.addSecs(10), t0.addSecs(16), 2, 0);
    engine.startDownload(chs[0], t0.addSecs(14), t0.addSecs(20), 3, 0);  // overlaps 2: one request
    engine.startDownload(chs[1], t0, t0.addSecs(5), 4, 0);
    EXPECT_EQ(engine.windowsOf(700), (QList<QPair<QDateTime, QDateTime>>{{t0.addSecs(10), t0.addSecs(20)}}));
    EXPECT_EQ(engine.queuedCount(), 2);
    engine.StopAlarmRecordForDelChannel(701);
    EXPECT_EQ(engine.queuedCount(), 1);
    ASSERT_TRUE(waitFor([&] { return results.size() == 3; }, 60000)) << results.size();
    EXPECT_FALSE(results.contains(4)) << "the deleted channel's request went";
    EXPECT_TRUE(results[1].second);
    EXPECT_TRUE(results[2].second);
    EXPECT_EQ(results[2], results[3]) << "one file for the merged windows";
    EXPECT_NE(results[1].first, results[2].first);
    for (quint64 e : {1u, 2u}) {
        const QString f = results[e].first;
        EXPECT_TRUE(f.contains("/Download Record/")) << f.toStdString();
        EXPECT_FALSE(QFileInfo::exists(FileSearch::partFileName(f)));
        QProcess probe;
        probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", f});
        ASSERT_TRUE(probe.waitForFinished(20000));
        EXPECT_EQ(probe.exitCode(), 0) << f.toStdString();
        EXPECT_GT(probe.readAllStandardOutput().trimmed().toDouble(), 1.0) << f.toStdString();
    }
    const QString table = BvLocalAlarmRecordFileInfoTable::getTableName(results[1].first);
    EXPECT_EQ(dbScalar("Local", QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ChannelId = 700 AND StartTime != '' "
                                               "AND EndTime != '' AND StartTime <= EndTime").arg(table)),
              "2");

    // A logged-out device's request waits, and goes once the device is back.
    online = false;
    engine.startDownload(chs[0], t0.addSecs(30), t0.addSecs(36), 5, 0);
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(engine.queuedCount(), 1);
    online = true;
    ASSERT_TRUE(waitFor([&] { return results.contains(5); }, 60000));
    EXPECT_TRUE(results[5].second);
}

// An HTTP-API device's recording of an ended alarm: its stream reports its opening and, when
// its connection breaks mid-file, "network closed" before the device layer opens it again where
// it broke off; the download goes on and ends whole, every frame once.
TEST_F(AlarmSimTest, AnHttpDevicesAlarmDownloadGoesOnOverABrokenConnection)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    const auto restore = videoFolderInTestDir();
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime from = now.addSecs(-120);
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--http-api", "on", "--http-port", "0", "--http-event-hold", "1", "--channels", "1", "--record-dates",
                           from.toString("yyyy-MM-dd"), "--record-spans", from.toString("hh:mm:ss") + "+240",
                           "--span-drop-after", "60"}));
    DeviceIteminfo *d = device(httpPort(sim), QStringLiteral("123456"));
    d->EnableHttpCheck = true;
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1 && tree.byDevice.value(7).size() == 1; }))
        << d->m_nLoginStatus << " " << tree.byDevice.value(7).size();
    bvChannelData *ch = tree.byDevice.value(7).value(0);
    ch->m_id = 700;
    alarmDownloadRec engine([&](quint64 id) { return id == 7 ? d->conn() : nullptr; });
    DownloadResults results;
    writeAsTheClient(engine, &results);
    const QDateTime t0 = now.addSecs(-60);
    engine.startDownload(ch, t0, t0.addSecs(8), 1, 0);
    ASSERT_TRUE(waitFor([&] { return results.contains(1); }, 60000));
    EXPECT_TRUE(results[1].second) << sim.lines().filter("mptg").join('\n').toStdString();
    EXPECT_EQ(sim.count("mptg-drop"), 1);
    EXPECT_EQ(sim.count("mptg-request", "type=3"), 2);
    const QString f = results[1].first;
    EXPECT_FALSE(QFileInfo::exists(FileSearch::partFileName(f)));
    // The device fills the 8-s window at 25 frames a second.
    EXPECT_EQ(bvtest::probeVideoFrames(f), 8 * 25) << f.toStdString();
}

// A download that goes silent fails at the silence's end: its entries hear of it, it leaves no
// file and no index row, and the request behind it runs (the silence is shortened here; the
// device sends a frame every two seconds).
TEST_F(AlarmSimTest, ASilentDownloadFailsAndTheNextRequestRuns)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    const auto restore = videoFolderInTestDir();
    const QDateTime now = QDateTime::currentDateTime();
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--record-dates", now.addSecs(-120).toString("yyyy-MM-dd"), "--record-spans",
                                         now.addSecs(-120).toString("hh:mm:ss") + "+240", "--download-speed", "0.02"},
                                   2);
    ASSERT_NE(d, nullptr);
    const QList<bvChannelData *> chs = tree.byDevice.value(7).values();
    for (bvChannelData *c : chs)
        c->m_id = 700 + c->m_chNo;
    alarmDownloadRec engine([&](quint64 id) { return id == 7 ? d->conn() : nullptr; });
    engine.setSilenceMs(1500);
    DownloadResults results;
    writeAsTheClient(engine, &results);
    const QDateTime t0 = now.addSecs(-60);
    engine.startDownload(chs[0], t0, t0.addSecs(8), 1, 0);
    engine.startDownload(chs[1], t0, t0.addSecs(8), 2, 0);
    ASSERT_TRUE(waitFor([&] { return results.contains(1); }, 30000));
    EXPECT_EQ(results[1], qMakePair(QString(), false));
    EXPECT_TRUE(sim.waitFor("download-open", 1, 10000)) << "it was silent while downloading, not before";
    ASSERT_TRUE(waitFor([&] { return results.contains(2); }, 30000)) << "the next request ran";
    EXPECT_FALSE(results[2].second);
    EXPECT_FALSE(engine.isRunning());
    QDirIterator it(m_dir.filePath("video"), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext()) << "no file, whole or part: " << it.next().toStdString();
    EXPECT_EQ(dbScalar("Local", QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'TLocalAlarmRecordFileInfo_%'")),
              "0")
        << "no index row";
}

// A logout in the middle of a download stops it: no file stays, whole or part, no entry hears
// of a result, and the request waits for the next login, which downloads it whole. An engine
// deleted in the middle of a download leaves nothing behind either, and no late event of its
// session reaches it.
TEST_F(AlarmSimTest, ALogoutInTheMiddleOfADownloadStopsItAndTheNextLoginResumesIt)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    const auto restore = videoFolderInTestDir();
    const QDateTime now = QDateTime::currentDateTime();
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control", "--alarm-chns", "--device-records", "1", "--record-dates",
                                         now.addSecs(-120).toString("yyyy-MM-dd"), "--record-spans",
                                         now.addSecs(-120).toString("hh:mm:ss") + "+240"},
                                   1);
    ASSERT_NE(d, nullptr);
    bvChannelData *ch = tree.byDevice.value(7).value(0);
    ch->m_id = 700;
    auto engine = std::make_unique<alarmDownloadRec>([&](quint64 id) {
        return id == 7 && d->m_nConnectFlag == 0 ? d->conn() : nullptr;
    });
    DownloadResults results;
    writeAsTheClient(*engine, &results);
    auto &services = bvtest::deviceServices();
    const auto unhook = qScopeGuard([&] { services.stopAlarmRecordForLogoutFn = nullptr; });
    services.stopAlarmRecordForLogoutFn = [&](DeviceIteminfo *dev) {
        if (engine)
            engine->StopAlarmRecordForLogout(quint64(dev->ID));
    };
    services.useShell();
    const auto files = [&] {
        QStringList out;
        QDirIterator it(m_dir.filePath("video"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    };
    // The files but the recovery index an MP4 being written keeps beside it.
    const auto media = [&] {
        QStringList out = files();
        out.erase(std::remove_if(out.begin(), out.end(), [](const QString &f) { return f.endsWith(".rix"); }), out.end());
        return out;
    };
    // A download's writes are batched: its part file has its first bytes at a megabyte, or at
    // its close, which the hold keeps off. It is open once the first frame came.
    const auto partOpen = [&] {
        const QStringList f = media();
        return f.size() == 1 && f[0].contains(".part.");
    };

    // The device holds the download two seconds into the 6-s window (of 25 frames a second): the
    // logout comes in the middle of the file.
    ASSERT_TRUE(sim.control("download-hold frames=50"));
    const QDateTime t0 = now.addSecs(-60);
    engine->startDownload(ch, t0, t0.addSecs(6), 1, 0);
    ASSERT_TRUE(waitFor([&] { return sim.count("download-held") == 1; }, 20000));
    ASSERT_TRUE(waitFor(partOpen, 20000)) << files().join(' ').toStdString();
    d->logout(false);
    EXPECT_FALSE(engine->isRunning());
    EXPECT_EQ(engine->queuedCount(), 1) << "it waits for the next login";
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(waitFor([&] { return sim.count("download-closed") == 1; }, 20000)) << "the logout closed the download's connection";

    ASSERT_TRUE(sim.control("download-release"));
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return results.contains(1); }, 30000));
    EXPECT_TRUE(results[1].second);
    EXPECT_EQ(files(), QStringList{results[1].first});
    EXPECT_EQ(sim.count("download-open"), 2);

    // The engine goes in the middle of a download (held as above); the device's session ends after it.
    ASSERT_TRUE(sim.control("download-hold frames=50"));
    engine->startDownload(ch, t0.addSecs(20), t0.addSecs(26), 2, 0);
    ASSERT_TRUE(waitFor([&] { return sim.count("download-held") == 2; }, 20000));
    ASSERT_TRUE(waitFor([&] { return media().size() == 2; }, 20000));
    engine.reset();
    EXPECT_TRUE(waitFor([&] { return sim.count("download-closed") == 2; }, 20000)) << "the engine closed the download's connection";
    EXPECT_EQ(files(), QStringList{results[1].first});
    d->logout(false);
    QCoreApplication::processEvents();
}

// The device records channel 0 itself (its status report after the login says so): a linked
// motion alarm of channel 0 records nothing locally and its end downloads [start - 10 s, end];
// channel 1, which the device does not record, records locally; a channel without a status is
// "no status".
TEST_F(AlarmSimTest, AChannelTheDeviceRecordsDownloadsItsAlarmInsteadOfRecordingIt)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    const auto restore = videoFolderInTestDir();
    const QDateTime from = QDateTime::currentDateTime().addSecs(-120);
    bvtest::DevSim sim;
    DeviceIteminfo *d = firstLogin(sim, {"--control", "--alarm-chns", "--device-records", "1", "--record-dates",
                                         from.toString("yyyy-MM-dd"), "--record-spans", from.toString("hh:mm:ss") + "+300"},
                                   2);
    ASSERT_NE(d, nullptr);
    const QList<bvChannelData *> chs = tree.byDevice.value(7).values();
    for (bvChannelData *c : chs) {
        c->m_id = 700 + c->m_chNo;
        BvChannelAlarmConfig row(c->m_id, ALARM_MOTION);
        row.m_triggerRecord = true;
        bvChannelAlarm::addAlarmConfigs(row);
    }
    ASSERT_TRUE(waitFor([&] { return alarmDownloadRec::deviceRecords(chs[0]); }));
    EXPECT_FALSE(alarmDownloadRec::deviceRecords(chs[1]));
    bvChannelData beyond;
    beyond.m_deviceID = 7;
    beyond.m_chNo = 5;
    EXPECT_FALSE(alarmDownloadRec::deviceRecords(&beyond)) << "no status (-1) is no recording";

    alarmDownloadRec engine([d](quint64 id) { return id == 7 ? d->conn() : nullptr; });
    writeAsTheClient(engine);
    QObject::connect(&engine, &alarmDownloadRec::downloadResult, list.get(), &alarm_tablemodel::setRecordResult);
    QList<QPair<QDateTime, QDateTime>> windows;
    QList<int> recorded;
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h.alarmRecord = [&recorded](bvChannelData *c, int, quint64) { recorded << int(c->m_chNo); };
    h.deviceRecordsChannel = [](bvChannelData *c) { return alarmDownloadRec::deviceRecords(c); };
    h.alarmDownload = [&](bvChannelData *c, const QDateTime &b, const QDateTime &e, quint64 id) {
        windows.append({b, e});
        engine.startDownload(c, b, e, id, ALARM_MOTION);
    };
    ASSERT_TRUE(sim.control("report 191 mask=0x3 state=0x3"));
    ASSERT_TRUE(waitFor([&] { return list->activeCount() == 2; }));
    EXPECT_EQ(recorded, QList<int>{1}) << "only the channel the device does not record";
    ASSERT_TRUE(sim.control("report 191 mask=0x3 state=0x0"));
    ASSERT_TRUE(waitFor([&] { return list->activeCount() == 0; }));
    ASSERT_EQ(windows.size(), 1);
    // From 10 s before the start (the device's alarm times are whole seconds) to the end.
    EXPECT_GE(windows[0].first.secsTo(windows[0].second), 10);
    EXPECT_LE(windows[0].first.secsTo(windows[0].second), 12);
    ASSERT_TRUE(waitFor([&] {
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (const alarm_modelitem *e = list->entryAtRow(r))
                if (e->pChannel == chs[0] && e->isStart == 0 && e->recordFlag)
                    return true;
        return false;
    }, 60000)) << "the end's row names the downloaded file";
}

// An HTTP-API device an hour ahead, its dates day first: its alarm recording's row holds the
// device's clock at the file's start and end, read in the device's date format.
TEST_F(AlarmSimTest, AnHttpDevicesAlarmRecordingIsIndexedInTheDevicesTime)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    const auto restore = videoFolderInTestDir();
    bvtest::DevSim sim;
    // The event check holds its request for a second at most: the clock queries queue behind it.
    ASSERT_TRUE(sim.start({"--control", "--http-api", "on", "--http-port", "0", "--http-event-hold", "1", "--channels",
                           "1", "--date-format", "DD/MM/YYYY", "--date-offset", "3600"}));
    DeviceIteminfo *d = device(httpPort(sim), QStringLiteral("123456"));
    d->EnableHttpCheck = true;
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1 && tree.byDevice.value(7).size() == 1; }));
    recordOnMotion();
    AlarmRecording recording(d->conn(), m_dir.filePath(QStringLiteral("video")), 2000);
    BvAlarmRecordRequests &recorder = recording.requests;
    recorder.setDeviceTime([d](quint64, BvAlarmRecordRequests::TimeAnswer answer) {
        BvAlarmRecordRequests::askHttpDeviceTime(d, std::move(answer));
    });
    AlarmCentreHooks::get().alarmRecord = [&recorder](bvChannelData *c, int kind, quint64 id) { recorder.record(c, kind, id); };
    const QDateTime before = QDateTime::currentDateTime().addSecs(3600);
    ASSERT_TRUE(sim.control("http-event ch=0 flags=m"));
    ASSERT_TRUE(waitFor([&] { return recorder.recordingCount() == 1; }));
    const QString table = BvLocalAlarmRecordFileInfoTable::getTableName(recorder.currentFile(700));
    ASSERT_TRUE(waitFor([&] { return recorder.recordingCount() == 0; }));
    ASSERT_TRUE(waitFor([&] { return sim.count("web-date-get") >= 2; })) << sim.count("web-date-get");
    EXPECT_EQ(sim.count("web-date-get", "format=DD/MM/YYYY"), 2);
    const auto timeOf = [&](const char *column) {
        return BvLocalRecordFileInfoTable::parseTime(dbScalar("Local", QStringLiteral("SELECT %1 FROM %2").arg(column, table)));
    };
    // The end's answer comes after the file has closed.
    ASSERT_TRUE(waitFor([&] { return timeOf("EndTime").isValid() && qAbs(timeOf("EndTime").secsTo(before)) < 60; }))
        << timeOf("EndTime").toString().toStdString();
    EXPECT_LE(qAbs(before.secsTo(timeOf("StartTime"))), 10) << timeOf("StartTime").toString().toStdString();
    EXPECT_LE(qAbs(before.secsTo(timeOf("EndTime"))), 15) << timeOf("EndTime").toString().toStdString();
    EXPECT_LE(timeOf("StartTime"), timeOf("EndTime"));
}

// An ONVIF camera's motion event acts through the linkage as a family device's report does:
// one listed start, a JPEG from the camera and an indexed alarm file recorded from its RTSP
// stream, which plays; the event's end ends the row.
TEST_F(AlarmSimTest, AnOnvifCamerasMotionTakesASnapshotAndRecordsItsStream)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    BvAppSettings *settings = BvAppSettings::instance();
    const QString oldVideo = settings->video.value(), oldPicture = settings->picture.value();
    settings->video.setValue(m_dir.filePath(QStringLiteral("video")));
    settings->picture.setValue(m_dir.filePath(QStringLiteral("picture")));
    BvOnvifInit();
    ASSERT_TRUE(registerOnvifEntries(onvifSupportEntries()));
    const auto restore = qScopeGuard([&] {
        settings->video.setValue(oldVideo);
        settings->picture.setValue(oldPicture);
    });
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--control", "--rtsp", "--snapshot-auth", "digest"}));
    DeviceIteminfo *d = device(sim.port(), QStringLiteral("admin123"));
    d->FactoryType = 3;
    d->Address = QStringLiteral("127.0.0.1");
    const auto logout = qScopeGuard([&] {
        dropDevice(d);
        registerOnvifEntries(onvifNotSupportedEntries());
        BvOnvifRelease();
    });
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1 && tree.byDevice.value(7).size() == 1; }));
    ASSERT_TRUE(sim.waitFor("sync", 1, bvtest::scaledMs(10000)));
    bvChannelData *ch = tree.byDevice.value(7).value(0);
    ASSERT_NE(ch, nullptr);
    ch->m_id = 700;
    BvChannelAlarmConfig row(ch->m_id, ALARM_MOTION);
    row.m_triggerCapture = row.m_triggerRecord = true;
    bvChannelAlarm::addAlarmConfigs(row);
    AlarmRecording recording(d->conn(), m_dir.filePath(QStringLiteral("video")), 2500);
    BvAlarmRecordRequests &recorder = recording.requests;
    QObject::connect(&recorder, &BvAlarmRecordRequests::recordResult, list.get(), &alarm_tablemodel::setRecordResult);
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h.alarmRecord = [&recorder](bvChannelData *c, int kind, quint64 entryId) { recorder.record(c, kind, entryId); };
    captureAsTheClientNamesThem();
    const auto starts = [&] {
        QList<const alarm_modelitem *> out;
        for (int r = list->model()->rowCount() - 1; r >= 0; --r)
            if (const alarm_modelitem *e = list->entryAtRow(r))
                if (e->pChannel == ch && e->isStart == 1)
                    out.append(e);
        return out;
    };

    ASSERT_TRUE(sim.control("event motion ch=1 on"));
    ASSERT_TRUE(waitFor([&] { return starts().size() == 1 && starts().first()->captureDone; }))
        << rows().join('\n').toStdString() << " recording " << recorder.recordingCount();
    const alarm_modelitem *e = starts().first();
    // The camera's snapshot is fetched by the ONVIF library and written after its call returns.
    EXPECT_TRUE(sim.waitFor("snapshot", 1, bvtest::scaledMs(10000), "status=200"));
    EXPECT_TRUE(waitFor([&] { return QFileInfo(e->capturePath).size() > 0; }, 10000)) << e->capturePath.toStdString();
    QFile pic(e->capturePath);
    ASSERT_TRUE(pic.open(QIODevice::ReadOnly)) << e->capturePath.toStdString();
    EXPECT_TRUE(pic.read(2) == QByteArray("\xff\xd8", 2)) << "the camera's JPEG";
    // The recorder opens the camera's stream before its file begins.
    ASSERT_TRUE(waitFor([&] { return starts().first()->recordFlag && !starts().first()->recordPath.isEmpty(); }))
        << rows().join('\n').toStdString();
    e = starts().first();
    const QString file = e->recordPath;
    EXPECT_TRUE(file.contains(QStringLiteral("/Alarm Record/"))) << file.toStdString();
    EXPECT_EQ(recorder.recordingCount(), 1);

    ASSERT_TRUE(sim.control("event motion ch=1 off"));
    ASSERT_TRUE(waitFor([&] { return list->activeCount() == 0; })) << rows().join('\n').toStdString();
    EXPECT_EQ(starts().size(), 1);
    ASSERT_TRUE(waitFor([&] { return recorder.recordingCount() == 0; }, 15000));
    const QString table = BvLocalAlarmRecordFileInfoTable::getTableName(file);
    EXPECT_EQ(dbScalar(QStringLiteral("Local"),
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AlarmType = 0 AND EndTime != ''").arg(table))
                  .toInt(),
              1);
    QDateTime a, b;
    EXPECT_TRUE(localrec::measureFile(0, file, a, b)) << file.toStdString();
    EXPECT_GE(a.secsTo(b), 1) << "pictures of the camera's stream";
}

// A camera's snapshots go on for as long as its login does: twenty motion alarms in a row, each
// with its snapshot linked, give twenty entries with pictures of their own, each asked of the
// camera.
TEST_F(AlarmSimTest, TwentyOnvifSnapshotsInOneLogin)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    BvAppSettings *settings = BvAppSettings::instance();
    const QString oldPicture = settings->picture.value();
    settings->picture.setValue(m_dir.filePath(QStringLiteral("picture")));
    BvOnvifInit();
    ASSERT_TRUE(registerOnvifEntries(onvifSupportEntries()));
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--control", "--snapshot-auth", "digest"}));
    DeviceIteminfo *d = device(sim.port(), QStringLiteral("admin123"));
    d->FactoryType = 3;
    d->Address = QStringLiteral("127.0.0.1");
    const auto logout = qScopeGuard([&] {
        dropDevice(d);
        settings->picture.setValue(oldPicture);
        registerOnvifEntries(onvifNotSupportedEntries());
        BvOnvifRelease();
    });
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1 && tree.byDevice.value(7).size() == 1; }));
    ASSERT_TRUE(sim.waitFor("sync", 1, bvtest::scaledMs(10000)));
    bvChannelData *ch = tree.byDevice.value(7).value(0);
    ch->m_id = 700;
    BvChannelAlarmConfig row(ch->m_id, ALARM_MOTION);
    row.m_triggerCapture = true;
    bvChannelAlarm::addAlarmConfigs(row);
    captureAsTheClientNamesThem();
    const auto starts = [&] {
        QList<const alarm_modelitem *> out;
        for (int r = list->model()->rowCount() - 1; r >= 0; --r)
            if (const alarm_modelitem *e = list->entryAtRow(r))
                if (e->isStart == 1)
                    out.append(e);
        return out;
    };
    QSet<QString> pictures;
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(sim.control("event motion ch=1 on"));
        ASSERT_TRUE(waitFor([&] { return starts().size() == i && starts().last()->captureDone; }))
            << rows().join('\n').toStdString();
        const alarm_modelitem *e = starts().last();
        QFile pic(e->capturePath);
        ASSERT_TRUE(pic.open(QIODevice::ReadOnly)) << "entry " << i << " says " << e->capturePath.toStdString();
        EXPECT_TRUE(pic.read(2) == QByteArray("\xff\xd8", 2));
        pictures.insert(e->capturePath);
        EXPECT_EQ(sim.count("snapshot", "status=200"), i);
        ASSERT_TRUE(sim.control("event motion ch=1 off"));
        ASSERT_TRUE(waitFor([&] { return list->activeCount() == 0; })) << rows().join('\n').toStdString();
    }
    EXPECT_EQ(pictures.size(), 20);
    EXPECT_EQ(d->m_nLoginStatus, 1);
}

// A camera that never sends its snapshot holds back only its own entries: beside it, a camera
// that answers gets its picture into its entry while the stalled camera's entry says that its
// snapshot is being taken; that entry says the snapshot failed once its camera is logged out.
TEST_F(AlarmSimTest, AStalledCamerasSnapshotHoldsBackOnlyItsOwnEntries)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    const auto restore = onvifSnapshotsIntoTheTestFolder();
    ASSERT_FALSE(HasFailure());
    struct Camera
    {
        const char *name;
        qint64 id;
        const char *snapshots;
        bvtest::OnvifSim sim;
        DeviceIteminfo *dev = nullptr;
        bvChannelData *ch = nullptr;
    } cams[] = {{"stalled", 7, "stall", {}, nullptr, nullptr}, {"working", 8, "digest", {}, nullptr, nullptr}};
    const auto logout = [&](Camera &c) {
        if (!c.dev)
            return;
        dropDevice(c.dev);
        c.dev = nullptr;
    };
    const auto logoutAll = qScopeGuard([&] {
        for (Camera &c : cams)
            logout(c);
    });
    ASSERT_NO_FATAL_FAILURE(logInOnvifCameras(
        cams, [](const Camera &c) { return c.snapshots; }, [](const Camera &) { return true; }));
    captureAsTheClientNamesThem();
    const auto startOf = [&](const Camera &c) -> const alarm_modelitem * {
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (const alarm_modelitem *e = list->entryAtRow(r))
                if (e->pChannel == c.ch && e->isStart == 1)
                    return e;
        return nullptr;
    };
    const auto snapshotCell = [&](const alarm_modelitem *e) {
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->entryAtRow(r) == e)
                return list->model()->item(r, 4)->text().toStdString();
        return std::string();
    };
    Camera &stalled = cams[0], &working = cams[1];

    // The stalled camera's snapshot is asked for first and never comes.
    ASSERT_TRUE(stalled.sim.control("event motion ch=1 on"));
    // (The list's own wait turns the event loop, which brings the camera's alarm in.)
    ASSERT_TRUE(waitFor([&] { return stalled.sim.count("snapshot", "status=stalled") == 1; }))
        << rows().join('\n').toStdString() << " pending " << list->pendingCaptures();
    ASSERT_NE(startOf(stalled), nullptr);
    EXPECT_EQ(snapshotCell(startOf(stalled)), LoadStringFromID(alarm_modelitem::kCapturePendingText).toStdString());
    ASSERT_TRUE(working.sim.control("event motion ch=1 on"));
    ASSERT_TRUE(waitFor([&] { return startOf(working) && startOf(working)->captureDone; }))
        << rows().join('\n').toStdString() << " pending " << list->pendingCaptures();
    const alarm_modelitem *picture = startOf(working);
    QFile pic(picture->capturePath);
    ASSERT_TRUE(pic.open(QIODevice::ReadOnly)) << picture->capturePath.toStdString();
    EXPECT_TRUE(pic.read(2) == QByteArray("\xff\xd8", 2)) << "the working camera's JPEG";
    EXPECT_EQ(snapshotCell(picture), QFileInfo(picture->capturePath).fileName().toStdString());
    const alarm_modelitem *waiting = startOf(stalled);
    EXPECT_FALSE(waiting->captureDone);
    EXPECT_EQ(snapshotCell(waiting), LoadStringFromID(alarm_modelitem::kCapturePendingText).toStdString());

    // Its camera gone, the stalled snapshot's entry says it failed.
    const quint64 waitingId = waiting->id;
    logout(stalled);
    ASSERT_TRUE(waitFor([&] { return list->entry(waitingId) && list->entry(waitingId)->captureDone; }));
    EXPECT_TRUE(list->entry(waitingId)->capturePath.isEmpty());
    EXPECT_EQ(snapshotCell(list->entry(waitingId)), LoadStringFromID(1229).toStdString());
    EXPECT_EQ(list->pendingCaptures(), 0);
}

// The snapshot cell's words on each road an alarm's start takes: none linked, the channel's
// snapshot queued, and a later alarm of that channel while its snapshot is still being taken
// (one job a channel: it gets no picture, and says so, not "No snapshot").
TEST_F(AlarmSimTest, TheSnapshotCellTellsASkippedPictureFromAnUnlinkedOne)
{
    ASSERT_NO_FATAL_FAILURE(openMainAndLocal());
    const auto restore = onvifSnapshotsIntoTheTestFolder();
    ASSERT_FALSE(HasFailure());
    struct Camera
    {
        const char *name;
        qint64 id;
        bool linked;
        bvtest::OnvifSim sim;
        DeviceIteminfo *dev = nullptr;
        bvChannelData *ch = nullptr;
    } cams[] = {{"stalled", 7, true, {}, nullptr, nullptr}, {"unlinked", 8, false, {}, nullptr, nullptr}};
    const auto logoutAll = qScopeGuard([&] {
        for (Camera &c : cams)
            if (c.dev)
                dropDevice(c.dev);
    });
    ASSERT_NO_FATAL_FAILURE(logInOnvifCameras(
        cams, [](const Camera &) { return "stall"; }, [](const Camera &c) { return c.linked; }));
    captureAsTheClientNamesThem();
    const auto entries = [&](const Camera &c) {
        int n = 0;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (const alarm_modelitem *e = list->entryAtRow(r))
                n += e->pChannel == c.ch ? 1 : 0;
        return n;
    };
    // The snapshot cells of a camera's alarm starts, oldest first.
    const auto startCells = [&](const Camera &c) {
        QStringList cells;
        for (int r = list->model()->rowCount() - 1; r >= 0; --r)
            if (const alarm_modelitem *e = list->entryAtRow(r))
                if (e->pChannel == c.ch && e->isStart == 1)
                    cells << list->model()->item(r, 4)->text();
        return cells;
    };
    Camera &stalled = cams[0], &unlinked = cams[1];
    const QString none = LoadStringFromID(152), taking = LoadStringFromID(alarm_modelitem::kCapturePendingText),
                  skipped = LoadStringFromID(alarm_modelitem::kCaptureSkippedText);
    ASSERT_NE(skipped, none);
    ASSERT_NE(skipped, taking);

    struct Road
    {
        const char *what;
        Camera *cam;
        const char *event;
        int entries;
        QStringList cells;
    } roads[] = {
        {"an alarm with no snapshot linked", &unlinked, "event motion ch=1 on", 1, {none}},
        {"the channel's first linked alarm", &stalled, "event motion ch=1 on", 1, {taking}},
        {"its end", &stalled, "event motion ch=1 off", 2, {taking}},
        {"its next alarm while the first snapshot is still taken", &stalled, "event motion ch=1 on", 3, {taking, skipped}},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        ASSERT_TRUE(road.cam->sim.control(road.event));
        ASSERT_TRUE(waitFor([&] { return entries(*road.cam) == road.entries; }))
            << rows().join('\n').toStdString();
        EXPECT_EQ(startCells(*road.cam).join(" | ").toStdString(), road.cells.join(" | ").toStdString());
    }
    EXPECT_EQ(stalled.sim.count("snapshot", "status=stalled"), 1) << "one job a channel";
    EXPECT_EQ(unlinked.sim.count("snapshot"), 0);
}

}  // namespace alarm_sim_test
