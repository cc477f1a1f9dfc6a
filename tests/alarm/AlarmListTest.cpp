// The road of an alarm without a window: codes to kinds, the distributor's cycle, pairing, the
// bound of the list, the sweep, the entries' texts and cells, and the log rows they write.
#include "AlarmFixture.h"
#include "logpage/BvRemoteLogObj.h"

#include "alarm/BvAlarmLogWriter.h"
#include "base/ResFun.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace alarm_test {

// The contrast ratio of two colours as for readable text (1 to 21; body text wants 4.5).
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class AlarmListTest : public AlarmTest
{
protected:
    void SetUp() override
    {
        AlarmTest::SetUp();
        ASSERT_TRUE(openMain());
    }
};

TEST_F(AlarmListTest, DeviceCodesMapToKindsAndEveryOtherCodeIsDropped)
{
    const QMap<int, int> known = {{11, 18},  {12, 19},  {13, 20},  {14, 21},  {15, 22},  {16, 23}, {17, 17},
                                  {187, 8},  {189, 2},  {191, 0},  {192, 1},  {207, 9},  {213, 3}, {215, 6},
                                  {216, 7},  {218, 5},  {248, 10}, {249, 11}, {250, 12}, {259, 13}, {272, 14},
                                  {861, 14}};
    for (int code = -1; code <= 1000; ++code) {
        ALARM_TYPE kind = ALARM_TYPE(99);
        const bool ok = AlarmCodes::setAlarmType(code, kind);
        ASSERT_EQ(ok, known.contains(code)) << code;
        EXPECT_EQ(int(kind), ok ? known.value(code) : 99) << code;
    }
    // An unknown code leaves no trace in the cycle.
    DeviceIteminfo *d = addDevice(1, 2, QStringLiteral("nvr"));
    DevMsgDistributor dist;
    dist.setSliceBudgetMs(600000);  // a cycle in one slice, whatever the machine's load
    dist.distributeAlarm(d, 251, 0, 1, record(clock));
    EXPECT_EQ(dist.cachedCount(), 0);
}

TEST_F(AlarmListTest, ACycleHandsOnDeviceByDeviceEachInArrivalOrder)
{
    DeviceIteminfo *a = addDevice(1, 2, QStringLiteral("a"));
    DeviceIteminfo *b = addDevice(2, 2, QStringLiteral("b"));
    DevMsgDistributor dist;
    dist.setSliceBudgetMs(600000);  // a cycle in one slice, whatever the machine's load
    dist.distributeAlarm(b, 191, 0, 1, record(clock));
    dist.distributeAlarm(a, 192, 1, 1, record(clock));
    dist.distributeAlarm(b, 187, 1, 1, record(clock));
    // A start and its end within one cycle: both are listed, start first.
    dist.distributeAlarm(a, 191, 0, 1, record(clock));
    dist.distributeAlarm(a, 191, 0, 0, record(clock));
    dist.processAlarmCache();
    EXPECT_EQ(dist.cachedCount(), 0);
    // b reported first, so it goes first; the newest row is on top.
    QStringList sources;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        sources << cell(r, 1) + QLatin1Char('|') + cell(r, 3);
    EXPECT_EQ(sources, (QStringList{"a CH1|Motion detection alarm ended", "a CH1|Motion detection alarm started",
                                    "a CH2|I/O alarm started", "b CH2|PIR alarm started",
                                    "b CH1|Motion detection alarm started"}))
        << sources.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(list->activeCount(), 3);
    // One batch of log rows: every listed alarm has its row.
    EXPECT_EQ(alarmDb("SELECT group_concat(LogType, ',') FROM (SELECT LogType FROM TAlarmLog ORDER BY ID)"),
              QStringLiteral("3,11,5,3,3"));
}

// A burst reaches the list in slices, one per turn of the event loop, in order; a device
// deleted between two slices loses the rest of its burst.
TEST_F(AlarmListTest, ABurstIsHandedOnInSlices)
{
    constexpr int slice = DevMsgDistributor::kSliceAlarms;
    static_assert(slice <= 300, "the burst below is longer than a slice");
    DeviceIteminfo *a = addDevice(1, 100, QStringLiteral("a"));
    DeviceIteminfo *b = addDevice(2, 100, QStringLiteral("b"));
    DevMsgDistributor dist;
    dist.setSliceBudgetMs(600000);  // slices counted by alarms here, whatever the machine's speed
    // a: starts of motion and input on channels 0 to 99, then the motion ends; b: 50 starts.
    for (int code : {191, 192})
        for (int i = 0; i < 100; ++i)
            dist.distributeAlarm(a, code, quint64(i), 1, record(clock));
    for (int i = 0; i < 100; ++i)
        dist.distributeAlarm(a, 191, quint64(i), 0, record(clock));
    for (int i = 0; i < 50; ++i)
        dist.distributeAlarm(b, 191, quint64(i), 1, record(clock));
    dist.processAlarmCache();
    EXPECT_EQ(list->entryCount(), slice);
    EXPECT_EQ(dist.cachedCount(), 350 - slice);
    ASSERT_TRUE(waitFor([&] { return dist.cachedCount() == 0; }));
    EXPECT_EQ(list->entryCount(), 350);
    EXPECT_EQ(list->activeCount(), 150) << "every motion start met its end, in order";
    EXPECT_EQ(cell(0, 1), QStringLiteral("b CH50"));

    list->clearList();
    for (int code : {187, 218, 11})
        for (int i = 0; i < 100 && i + (code == 187 ? 0 : code == 218 ? 100 : 200) < slice + 30; ++i)
            dist.distributeAlarm(a, code, quint64(i), 1, record(clock));
    dist.processAlarmCache();
    EXPECT_EQ(dist.cachedCount(), 30);
    dist.removeAlarmDev(a);
    EXPECT_EQ(dist.cachedCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->entryCount(), slice);
}

// A slice that has used its time ends after the alarm it is on (one at least), and the rest
// follow in order at the next turns of the event loop.
TEST_F(AlarmListTest, ASliceEndsWhenItsTimeIsUp)
{
    DeviceIteminfo *a = addDevice(1, 10, QStringLiteral("a"));
    DevMsgDistributor dist;
    dist.setSliceBudgetMs(0);
    for (int i = 0; i < 10; ++i)
        dist.distributeAlarm(a, 191, quint64(i), 1, record(clock));
    for (int i = 0; i < 10; ++i)
        dist.distributeAlarm(a, 191, quint64(i), 0, record(clock));
    dist.processAlarmCache();
    EXPECT_EQ(list->entryCount(), 1);
    EXPECT_EQ(dist.cachedCount(), 19);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->entryCount(), 2) << "one alarm a turn";
    ASSERT_TRUE(waitFor([&] { return dist.cachedCount() == 0; }));
    EXPECT_EQ(list->entryCount(), 20);
    EXPECT_EQ(list->activeCount(), 0) << "every start met its end, in order";
    EXPECT_EQ(cell(0, 1), QStringLiteral("a CH10"));
}

TEST_F(AlarmListTest, StartsPairWithEndsAndTheListKeepsTheNewest500)
{
    DeviceIteminfo *d = addDevice(1, 1, QStringLiteral("nvr"));
    bvSqlStatement sql;
    list->addAlarm(d, cache(191, 0, 0), sql);  // an end without a start
    EXPECT_EQ(list->entryCount(), 0);
    EXPECT_TRUE(sql.sql.isEmpty());
    list->addAlarm(d, cache(191, 0, 1), sql);
    list->addAlarm(d, cache(191, 0, 1), sql);  // the same start again
    EXPECT_EQ(list->entryCount(), 1);
    list->addAlarm(d, cache(191, 0, 0), sql);
    EXPECT_EQ(list->entryCount(), 2);
    EXPECT_EQ(list->activeCount(), 0);
    EXPECT_FALSE(sql.sql.isEmpty());

    for (int i = 0; i < 600; ++i)
        list->addAlarm(d, cache(191, 0, i % 2 ? 0 : 1), sql);
    EXPECT_EQ(list->entryCount(), alarm_tablemodel::kMaxEntries);
    EXPECT_EQ(list->model()->rowCount(), alarm_tablemodel::kMaxEntries);
    EXPECT_EQ(list->entryAtRow(0)->isStart, 0) << "the newest, an end, is the first row";

    // Hidden kinds count against the same bound, and showing them again loses nothing.
    list->setShowAlarmType({ALARM_IO});
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(list->entryCount(), alarm_tablemodel::kMaxEntries);
    list->setShowAlarmType({ALARM_MOTION});
    EXPECT_EQ(list->model()->rowCount(), alarm_tablemodel::kMaxEntries);
    list->clearList();
    EXPECT_EQ(list->entryCount(), 0);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(list->model()->columnCount(), 6) << "the headers stay";
}

TEST_F(AlarmListTest, TheSweepEndsAStartThatCame32SecondsAgo)
{
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    DeviceIteminfo *d = addDevice(1, 1, QStringLiteral("nvr"));
    // Over midnight and the minute: the clock's seam is where a time test breaks.
    clock = QDateTime(QDate(2026, 3, 8), QTime(23, 59, 50));
    bvSqlStatement sql;
    list->addAlarm(d, cache(218, 0, 1), sql);
    ASSERT_EQ(list->activeCount(), 1);
    clock = clock.addSecs(31);
    list->sweep();
    EXPECT_EQ(list->activeCount(), 1) << "31 s: still on";
    clock = clock.addSecs(1);
    list->sweep();
    EXPECT_EQ(list->activeCount(), 0) << "32 s: ended by the client";
    ASSERT_EQ(list->entryCount(), 2);
    EXPECT_EQ(cell(0, 0), QStringLiteral("2026-03-09 00:00:22"));
    EXPECT_EQ(cell(0, 3), LoadStringFromID(187));
    EXPECT_EQ(alarmDb("SELECT COUNT(*) FROM TAlarmLog WHERE LogType = 8"), QStringLiteral("1"))
        << "the sweep writes its end's row itself";
    // A start repeated while the alarm goes on keeps it one alarm: 90 s of repeats every 20 s
    // list one start, and the end comes 32 s after the last repeat.
    list->addAlarm(d, cache(218, 0, 1), sql);
    const int listed = list->entryCount();
    for (int t = 20; t <= 90; t += 20) {
        clock = clock.addSecs(20);
        list->sweep();
        list->addAlarm(d, cache(218, 0, 1), sql);
    }
    EXPECT_EQ(list->activeCount(), 1) << "still on after 80 s of repeats";
    EXPECT_EQ(list->entryCount(), listed);
    clock = clock.addSecs(32);
    list->sweep();
    EXPECT_EQ(list->activeCount(), 0);
    // Checked every 16 s, an alarm is therefore ended 32 to 48 s after its last start arrived.
    EXPECT_EQ(alarm_tablemodel::kSweepMs, 16000);
    unsetenv("TZ");
    tzset();
}

TEST_F(AlarmListTest, EntriesTakeTheirTextsByKindStatusAndDevice)
{
    DeviceIteminfo *nvr = addDevice(1, 1, QStringLiteral("nvr"), 3);
    DeviceIteminfo *ipc = addDevice(2, 1, QStringLiteral("ipc"), 4);
    struct Case
    {
        DeviceIteminfo *dev;
        ALARM_TYPE kind;
        int status;
        int text;  // 0: empty
        int isStart;
    };
    const Case cases[] = {
        {nvr, ALARM_MOTION, 1, 147, 1},  {nvr, ALARM_MOTION, 0, 149, 0}, {nvr, ALARM_MOTION, 2, 0, 0},
        {nvr, ALARM_PID, 1, 188, 1},     {nvr, ALARM_PID, 0, 187, 0},    {ipc, ALARM_PID, 0, 186, 1},
        {ipc, ALARM_PID, 1, 186, 1},     {ipc, ALARM_MOTION, 0, 149, 0}, {nvr, ALARM_DISK, 0, 102, 1},
        {nvr, ALARM_OFFLINE, 1, 1901, 1}, {nvr, ALARM_AD, 0, 1980, 0},   {nvr, ALARM_INTELLIGENT, 1, 0, 0},
    };
    for (const Case &c : cases) {
        AlarmCache k;
        k.alarmType = c.kind;
        k.status = c.status;
        k.time = record(clock);
        alarm_modelitem e(c.dev, k, quint64(c.dev->ID * 100));
        SCOPED_TRACE(testing::Message() << c.dev->Name.toStdString() << " kind " << int(c.kind) << " status "
                                        << c.status);
        EXPECT_TRUE(e.valid);
        EXPECT_EQ(e.description, c.text ? LoadStringFromID(c.text) : QString());
        EXPECT_EQ(e.isStart, c.isStart);
    }
    // A channel that is not (or no longer) in the tree: no entry.
    AlarmCache k;
    k.alarmType = ALARM_MOTION;
    k.status = 1;
    EXPECT_FALSE(alarm_modelitem(nvr, k, 999).valid);
    // A disk alarm needs no channel.
    k.alarmType = ALARM_DISK;
    EXPECT_TRUE(alarm_modelitem(nvr, k, 999).valid);
}

TEST_F(AlarmListTest, CoarseKindsAndLogSubTypes)
{
    const int coarse[24] = {0, 1, 2, 3, 4, 4, 4, 4, 8, 9, 4, 4, 4, 13, 4, 15, 16, 17, 4, 4, 4, 4, 4, 23};
    const int sub[24] = {3, 5, 4, 0, 0, 8, 9, 10, 11, 4, 12, 13, 14, 7, 6, 0, 0, 0, 15, 16, 17, 18, 19, 20};
    const bvChannelData *ch = nullptr;
    addDevice(1, 1, QStringLiteral("nvr"));
    ch = channels.front().get();
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(alarm_modelitem::coarseKind(k), coarse[k]) << k;
        EXPECT_EQ(BvAlarmLogWriter::subTypeOf(k), sub[k]) << k;
        const bvSqlStatement s = BvAlarmLogWriter::chAlarm(k, ch, clock);
        EXPECT_EQ(s.sql.isEmpty(), sub[k] == 0) << k;
    }
    EXPECT_TRUE(BvAlarmLogWriter::chAlarm(24, ch, clock).sql.isEmpty());
    EXPECT_TRUE(BvAlarmLogWriter::chAlarm(0, nullptr, clock).sql.isEmpty());

    // A channel row names the user, group, device and channel; a quote in a comment is kept.
    QVector<bvSqlStatement> batch{BvAlarmLogWriter::chAlarm(ALARM_LCD, ch, clock)};
    BvAlarmLogTable::addAlarmLog(batch);
    BvAlarmLogWriter::addAlarmLog_dev(devices.front().get(), 21, clock, QStringLiteral("HddSN: it's 3"));
    EXPECT_EQ(alarmDb("SELECT group_concat(UserID||'/'||GroupID||'/'||ifnull(GroupDeviceID,'-')||'/'||"
                      "ifnull(GroupChannelID,'-')||'/'||HappenTime||'/'||LogType||'/'||Content||'/'||"
                      "ifnull(Comment,''), ';') FROM (SELECT * FROM TAlarmLog ORDER BY ID)"),
              QStringLiteral("3/10/1/100/2026-03-08 23:59:40/9/9/;3/10/-/-/2026-03-08 23:59:40/21/21/HddSN: it's 3"));
}

TEST_F(AlarmListTest, DeviceLogEventsOfJsonReportsWriteTheirRowAtOnce)
{
    DeviceIteminfo *d = addDevice(1, 1, QStringLiteral("nvr"));
    const struct
    {
        const char *json;
        int sub;  // 0: no row
    } cases[] = {
        {R"({"logInfo":{"MainType":0,"SubType":8,"Operation":19}})", 22},
        {R"({"logInfo":{"MainType":0,"SubType":9,"Operation":1}})", 23},
        {R"({"logInfo":{"MainType":6,"SubType":0,"Operation":19}})", 25},
        {R"({"logInfo":{"MainType":6,"SubType":8,"Operation":2}})", 24},
        {R"({"other":1})", 0},
        {R"({"logInfo":{"MainType":0},"logInfo":{"MainType":6}})", 0},  // a repeated key is refused unread
        {"not json", 0},
    };
    DevMsgDistributor dist;
    dist.setSliceBudgetMs(600000);  // a cycle in one slice, whatever the machine's load
    for (const auto &c : cases)
        dist.insertJsonAlarmData(d, QByteArray(c.json));
    dist.processAlarmCache();
    EXPECT_EQ(alarmDb("SELECT group_concat(LogType, ',') FROM (SELECT LogType FROM TAlarmLog ORDER BY ID)"),
              QStringLiteral("22,23,25,24"));
    EXPECT_EQ(list->entryCount(), 7) << "each report is listed on the device's channel 0";
    EXPECT_EQ(cell(0, 1), QStringLiteral("nvr"));
    EXPECT_EQ(cell(6, 0), clock.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    EXPECT_EQ(cell(0, 0), QString()) << "a report that does not parse has no time";
}

// A device log event names its operation in its row and its log row, with the device log's
// operation texts (a device going offline pushes operation 19); they were listed and logged
// without one.
TEST_F(AlarmListTest, DeviceLogEventsNameTheirOperation)
{
    AlarmCentreHooks::get().operationText = &BvRemoteLogObj::getOpert;
    DeviceIteminfo *d = addDevice(1, 1, QStringLiteral("nvr"));
    DevMsgDistributor dist;
    dist.setSliceBudgetMs(600000);  // a cycle in one slice, whatever the machine's load
    dist.insertJsonAlarmData(d, QByteArray(R"({"logInfo":{"MainType":6,"SubType":0,"Operation":19}})"));
    dist.insertJsonAlarmData(d, QByteArray(R"({"logInfo":{"MainType":6,"SubType":0,"Operation":1000}})"));
    dist.processAlarmCache();
    const QString offline = LoadStringFromID(376);
    ASSERT_FALSE(offline.isEmpty());
    EXPECT_EQ(cell(1, 3), offline);
    EXPECT_EQ(cell(0, 3), QString()) << "a code without a text";
    EXPECT_EQ(alarmDb("SELECT group_concat(LogType||'/'||ifnull(Comment,''), ';') FROM (SELECT * FROM TAlarmLog ORDER BY ID)"),
              QStringLiteral("25/") + offline + QStringLiteral(";24/"));
}

TEST_F(AlarmListTest, RowsShowTheirSourceKindAndFileCells)
{
    DeviceIteminfo *d = addDevice(1, 1, QStringLiteral("nvr"));
    bvSqlStatement sql;
    AlarmCache disk = cache(213, 0, 0);
    list->addAlarm(d, disk, sql);
    list->addAlarm(d, cache(207, 0, 1), sql);
    EXPECT_EQ(cell(1, 1), QStringLiteral("nvr")) << "a disk alarm shows the device alone";
    EXPECT_EQ(cell(1, 2), LoadStringFromID(102));
    EXPECT_EQ(cell(1, 3), LoadStringFromID(102));
    EXPECT_EQ(cell(0, 1), QStringLiteral("nvr CH1"));
    EXPECT_EQ(cell(0, 2), LoadStringFromID(309));
    EXPECT_EQ(cell(0, 4), LoadStringFromID(152));
    EXPECT_EQ(cell(0, 5), LoadStringFromID(153));
    EXPECT_TRUE(sql.sql.isEmpty() == false) << "video hiding is logged";

    const quint64 id = list->entryAtRow(0)->id;
    list->setCaptureResult(id, QStringLiteral("C:\\pics\\a.jpg"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("a.jpg"));
    // A file name is a link in the theme's colour, readable on the theme's table rows (plain
    // and alternate, resources/qss) where a plain blue was not.
    const QColor link = list->model()->item(0, 4)->foreground().color();
    EXPECT_EQ(link, ResFun::linkColour());
    for (const char *row : {"#0f171d", "#131d25"})
        EXPECT_GE(contrast(link, QColor(row)), 4.5) << row;
    EXPECT_LT(contrast(QColor(Qt::blue), QColor("#0f171d")), 4.5) << "what the cells were";
    list->setRecordResult(id, QString(), false);
    EXPECT_EQ(cell(0, 5), LoadStringFromID(153));
    const quint64 other = list->entryAtRow(1)->id;
    list->setCaptureResult(other, QString());
    EXPECT_EQ(cell(1, 4), LoadStringFromID(1229));
    list->setRecordResult(987654, QStringLiteral("/x.mp4"), true);  // a gone entry: dropped

    EXPECT_EQ(alarm_modelitem::kindText(17), QString());
    EXPECT_EQ(alarm_modelitem::kindText(23), QStringLiteral("Attribute Detection Alarm"));
    EXPECT_EQ(alarm_modelitem::kindText(6), LoadStringFromID(111));
    EXPECT_EQ(alarm_modelitem::kindText(24), QString());
}

TEST_F(AlarmListTest, ResultsReachTheViewsTogetherAndSoon)
{
    DeviceIteminfo *d = addDevice(1, 2, QStringLiteral("nvr"));
    bvSqlStatement sql;
    list->addAlarm(d, cache(191, 0, 1), sql);
    list->addAlarm(d, cache(191, 1, 1), sql);
    const quint64 older = list->entryAtRow(1)->id, newer = list->entryAtRow(0)->id;
    QList<QPair<int, int>> told;
    QObject::connect(list->model(), &QAbstractItemModel::dataChanged,
                     [&told](const QModelIndex &from, const QModelIndex &to) { told.append({from.row(), to.row()}); });
    list->setCaptureResult(older, QStringLiteral("/pics/a.jpg"));
    list->setRecordResult(newer, QStringLiteral("/rec/b.mp4"), true);
    list->setCaptureResult(newer, QStringLiteral("/pics/b.jpg"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("a.jpg")) << "the model holds a result at once";
    EXPECT_EQ(cell(0, 4), QStringLiteral("b.jpg"));
    EXPECT_TRUE(told.isEmpty()) << "the views hear of results together, not one by one";
    // A newer alarm's row comes on top before the views are told: the changed rows move down.
    list->addAlarm(d, cache(191, 0, 0), sql);
    told.clear();
    QElapsedTimer t;
    t.start();
    while (told.isEmpty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_EQ(told.size(), 1);
    EXPECT_LE(told[0].first, 1);
    EXPECT_EQ(told[0].second, list->model()->rowCount() - 1);
    EXPECT_EQ(cell(2, 4), QStringLiteral("a.jpg"));
}

TEST_F(AlarmListTest, AResultFindsItsRowPastHiddenKindsAndInsideABatch)
{
    DeviceIteminfo *d = addDevice(1, 4, QStringLiteral("nvr"));
    bvSqlStatement sql;
    QList<quint64> ids;
    QObject::connect(list.get(), &alarm_tablemodel::sendAlarmInfoForEmap,
                     [&ids](const alarm_modelitem *e) { ids.append(e->id); });
    list->setShowAlarmType({ALARM_MOTION});
    list->addAlarm(d, cache(191, 0, 1), sql);  // a
    list->addAlarm(d, cache(207, 1, 1), sql);  // hidden: no row
    list->addAlarm(d, cache(191, 2, 1), sql);  // b
    ASSERT_EQ(ids.size(), 3);
    ASSERT_EQ(list->model()->rowCount(), 2);
    list->setCaptureResult(ids[0], QStringLiteral("/pics/a.jpg"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("a.jpg"));
    EXPECT_EQ(cell(0, 4), LoadStringFromID(152));
    list->setRecordResult(ids[1], QStringLiteral("/rec/hidden.mp4"), true);  // kept in the entry alone
    EXPECT_EQ(list->entry(ids[1])->recordPath, QStringLiteral("/rec/hidden.mp4"));

    // Inside a batch the new entry has no row yet: its result waits in the entry, an older
    // entry's result reaches its row at once.
    list->beginBatch();
    list->addAlarm(d, cache(191, 3, 1), sql);  // c
    ASSERT_EQ(ids.size(), 4);
    list->setCaptureResult(ids[3], QStringLiteral("/pics/c.jpg"));
    list->setCaptureResult(ids[2], QStringLiteral("/pics/b.jpg"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("b.jpg"));
    list->endBatch();
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 4), QStringLiteral("c.jpg"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("b.jpg"));
    EXPECT_EQ(cell(2, 4), QStringLiteral("a.jpg"));
}

TEST_F(AlarmListTest, SingleDeviceLoginListsByChannelNumberAndLogsNothing)
{
    loginType = 1;
    list->refresh();
    EXPECT_EQ(list->model()->columnCount(), 4);
    DeviceIteminfo *d = addDevice(1, 2, QStringLiteral("cam"));
    DevMsgDistributor dist;
    dist.setSliceBudgetMs(600000);  // a cycle in one slice, whatever the machine's load
    dist.distributeAlarm(d, 191, 1, 1, record(clock));
    dist.processAlarmCache();
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->columnCount(), 4);
    EXPECT_EQ(list->soundQueueSize() + 1, 1) << "its sound is current";
    EXPECT_EQ(alarmDb("SELECT COUNT(*) FROM TAlarmLog"), QStringLiteral("0"));
}

TEST_F(AlarmListTest, ADeletedDeviceLeavesNothingBehind)
{
    DeviceIteminfo *a = addDevice(1, 2, QStringLiteral("a"));
    DeviceIteminfo *b = addDevice(2, 1, QStringLiteral("b"));
    DevMsgDistributor dist;
    dist.setSliceBudgetMs(600000);  // a cycle in one slice, whatever the machine's load
    DevMsgDistributor::setServiceInstance(&dist);
    dist.distributeAlarm(a, 191, 0, 1, record(clock));
    dist.processAlarmCache();
    dist.distributeAlarm(a, 191, 1, 1, record(clock));
    dist.distributeAlarm(b, 191, 0, 1, record(clock));
    // The registry deletes a within the cycle: its cached alarms and its active alarm go.
    list->processDelRealDev(a, false);
    DevMsgDistributor::removeAlarmDevEverywhere(a);
    for (auto it = channels.begin(); it != channels.end();)
        it = (*it)->m_deviceID == 1 ? channels.erase(it) : std::next(it);
    devices.erase(devices.begin());
    dist.processAlarmCache();
    EXPECT_EQ(list->activeCount(), 1);
    EXPECT_EQ(list->entryCount(), 2) << "a's old row stays, b's new one is added";
    EXPECT_EQ(list->entryAtRow(1)->pChannel, nullptr) << "the row forgets the deleted channel";
    DevMsgDistributor::setServiceInstance(nullptr);

    // After StopTimer an instance takes nothing.
    dist.StopTimer();
    dist.distributeAlarm(b, 192, 0, 1, record(clock));
    EXPECT_EQ(dist.cachedCount(), 0);
}

TEST_F(AlarmListTest, LinkedSoundsQueueAndEndWithTheirAlarm)
{
    DeviceIteminfo *d = addDevice(1, 2, QStringLiteral("nvr"));
    BvChannelAlarmConfig io(100, ALARM_IO);
    io.m_triggerSound = true;
    bvChannelAlarm::addAlarmConfigs(io);
    BvChannelAlarmConfig intel(101, ALARM_INTELLIGENT);
    intel.m_triggerSound = true;
    intel.m_intelligentBit = 1 << 11;  // PVD only
    bvChannelAlarm::addAlarmConfigs(intel);
    QStringList played;
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h.soundSetting = [] { return true; };
    h.soundFile = [](const QString &key) { return key; };
    h.playSound = [&played](const QString &f) -> std::function<bool()> {
        played << f;
        return [] { return false; };
    };
    bvSqlStatement sql;
    list->addAlarm(d, cache(192, 0, 1), sql);
    list->addAlarm(d, cache(218, 1, 1), sql);  // PID: bit 0 is not set
    list->addAlarm(d, cache(11, 1, 1), sql);   // PVD
    EXPECT_EQ(played, QStringList{"sound/alarminput"});
    EXPECT_EQ(list->soundQueueSize(), 1);
    list->addAlarm(d, cache(192, 0, 0), sql);  // its end: the next sound starts
    EXPECT_EQ(played, (QStringList{"sound/alarminput", "sound/pvdexception"}));
    EXPECT_EQ(list->soundQueueSize(), 0);
}

TEST_F(AlarmListTest, AlarmsOfOneSoundFileJoinOneRequest)
{
    DeviceIteminfo *d = addDevice(1, 8, QStringLiteral("nvr"));
    for (quint64 ch = 100; ch < 108; ++ch) {
        for (int kind : {int(ALARM_MOTION), int(ALARM_IO)}) {
            BvChannelAlarmConfig row(ch, ALARM_TYPE(kind));
            row.m_triggerSound = true;
            bvChannelAlarm::addAlarmConfigs(row);
        }
    }
    QStringList played;
    bool finished = false;
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h.soundSetting = [] { return true; };
    // Motion and input share one file here, as they do with the default sound.
    h.soundFile = [](const QString &key) { return key == "sound/alarminput" ? QString("Alarm.WAV") : key; };
    h.playSound = [&](const QString &f) -> std::function<bool()> {
        played << f;
        finished = false;
        return [&finished] { return finished; };
    };
    bvSqlStatement sql;
    // A flood of starts of two files: the queue never holds more than one request per file.
    for (int round = 0; round < 50; ++round)
        for (quint64 ch = 0; ch < 8; ++ch) {
            list->addAlarm(d, cache(191, ch, round % 2 ? 0 : 1), sql);
            list->addAlarm(d, cache(192, ch, round % 2 ? 0 : 1), sql);
            EXPECT_LE(list->soundQueueSize(), 2);
        }
    EXPECT_EQ(list->soundQueueSize(), 0) << "every alarm ended: the queued requests went";
    const int before = played.size();

    // Starts of channels 0 and 1 for the file playing now and the other file.
    list->addAlarm(d, cache(191, 0, 1), sql);
    list->addAlarm(d, cache(192, 0, 1), sql);
    list->addAlarm(d, cache(192, 1, 1), sql);
    EXPECT_EQ(list->soundQueueSize(), 1);
    // One end leaves the input request with channel 1; both ends remove it.
    list->addAlarm(d, cache(192, 0, 0), sql);
    EXPECT_EQ(list->soundQueueSize(), 1);
    list->addAlarm(d, cache(192, 1, 0), sql);
    EXPECT_EQ(list->soundQueueSize(), 0);
    // The current motion request plays until it finishes, and the next request follows.
    list->addAlarm(d, cache(192, 2, 1), sql);
    finished = true;
    EXPECT_TRUE(waitFor([&] { return played.size() == before + 2; }, 3000));
    EXPECT_EQ(played.mid(before), (QStringList{"sound/motiondetection", "Alarm.WAV"}));
}

TEST_F(AlarmListTest, LinkageStartsTheActionsOfItsKindAndSubKind)
{
    DeviceIteminfo *d = addDevice(1, 1, QStringLiteral("nvr"));
    struct Case
    {
        int code;      // device code of the start
        int rowKind;   // linkage row set up
        qint32 bits;   // its IntelligentBit
        bool linked;
    };
    const Case cases[] = {
        {191, ALARM_MOTION, 0, true},       {192, ALARM_IO, 0, true},
        {189, ALARM_VIDEO_LOSS, 0, true},   {187, ALARM_PIR, 0, true},
        {218, ALARM_INTELLIGENT, 1, true},  {218, ALARM_INTELLIGENT, 2, false},  // PID: bit 0
        {11, ALARM_INTELLIGENT, 1 << 11, true}, {11, ALARM_INTELLIGENT, 1, false},  // PVD: bit 11
        {215, ALARM_INTELLIGENT, 1 << 1, true},  // LCD: bit 1
        {213, ALARM_DISK, 0, false},        {207, ALARM_VT, 0, false},
        {259, ALARM_CH_MODE, 0, false},     {16, ALARM_AD, 0, false},
    };
    QStringList actions;
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h.alarmRecord = [&](bvChannelData *, int kind, quint64) { actions << QString("record %1").arg(kind); };
    h.alarmPopup = [&](bvChannelData *, quint64, int kind, const QDateTime &) { actions << QString("popup %1").arg(kind); };
    h.popupSwitch = [] { return true; };
    h.splashHidden = [] { return true; };
    for (const Case &c : cases) {
        bvChannelAlarm::clear();
        BvChannelAlarmConfig row(100, ALARM_TYPE(c.rowKind));
        row.m_triggerRecord = row.m_triggerPopup = true;
        row.m_intelligentBit = c.bits;
        bvChannelAlarm::addAlarmConfigs(row);
        actions.clear();
        bvSqlStatement sql;
        list->addAlarm(d, cache(c.code, 0, 1), sql);
        list->addAlarm(d, cache(c.code, 0, 0), sql);
        ALARM_TYPE kind = ALARM_MOTION;
        AlarmCodes::setAlarmType(c.code, kind);
        const QStringList want = c.linked ? QStringList{QString("record %1").arg(kind), QString("popup %1").arg(kind)}
                                          : QStringList();
        EXPECT_EQ(actions, want) << "code " << c.code << " bits " << c.bits;
    }
}

TEST_F(AlarmListTest, PopupsWaitForTheSplashAndTheSwitchAndTheDeviceRecordingIsDownloaded)
{
    DeviceIteminfo *d = addDevice(1, 1, QStringLiteral("nvr"));
    BvChannelAlarmConfig row(100, ALARM_MOTION);
    row.m_triggerRecord = row.m_triggerPopup = true;
    bvChannelAlarm::addAlarmConfigs(row);
    bool splash = false, popupOn = true, deviceRecords = false;
    int popups = 0, records = 0;
    QList<QPair<QDateTime, QDateTime>> downloads;
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h.alarmRecord = [&](bvChannelData *, int, quint64) { ++records; };
    h.alarmPopup = [&](bvChannelData *, quint64, int, const QDateTime &) { ++popups; };
    h.popupSwitch = [&] { return popupOn; };
    h.splashHidden = [&] { return !splash; };
    h.deviceRecordsChannel = [&](bvChannelData *) { return deviceRecords; };
    h.alarmDownload = [&](bvChannelData *, const QDateTime &b, const QDateTime &e, quint64) { downloads.append({b, e}); };
    bvSqlStatement sql;
    const auto startAndEnd = [&] {
        list->addAlarm(d, cache(191, 0, 1), sql);
        clock = clock.addSecs(20);
        list->addAlarm(d, cache(191, 0, 0), sql);
    };
    splash = true;
    startAndEnd();
    EXPECT_EQ(popups, 0) << "no popup before the splash screen has gone";
    EXPECT_EQ(list->countOfKind(ALARM_MOTION), 2) << "the alarm is listed all the same";
    splash = false;
    popupOn = false;
    startAndEnd();
    EXPECT_EQ(popups, 0);
    popupOn = true;
    startAndEnd();
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(records, 3);
    EXPECT_TRUE(downloads.isEmpty());

    // The device records the channel: no local recording; the end asks for [start - 10 s, end].
    deviceRecords = true;
    const QDateTime start = clock;
    startAndEnd();
    EXPECT_EQ(records, 3);
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(downloads[0].first, start.addSecs(-10));
    EXPECT_EQ(downloads[0].second, start.addSecs(20));
}

}  // namespace alarm_test
