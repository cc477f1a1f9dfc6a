// The day index of scheduled recordings and the strategies over a fresh "Local" database.
#include "common/TestSupport.h"
#include "database/DatabaseFixture.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "base/XmlLanguage.h"
#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordFileInfosMng.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecord/bvLocalDiskMng.h"
#include "localrecord/LocalRecordSql.h"
#include "localrecord/repairRecFile.h"
#include "BvPlay/BvPlayFile.h"
#include "Common/BvFrame.h"
#include "Common/RecordFile/AviFile.h"
#include "Common/RecordFile/DiskBudget.h"
#include "base/QLocalPbDataEvent.h"
#include "localrecord/BvLocalRecordStrategy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <ctime>
#include <utility>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

namespace {

class LocalIndexTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        QString error;
        ASSERT_TRUE(bvDatabaseSetup::openLocal(paths(), &error)) << error.toStdString();
        BvLocalRecordFileInfoTable::resetRememberedTable();
    }
    QString touch(const QString &day, const QString &name)
    {
        const QString dir = m_dir.path() + "/rec/" + day;
        QDir().mkpath(dir);
        QFile f(dir + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return f.fileName();
    }
    BvLocalRecordFileInfo row(const QString &path, quint64 ch, const QDateTime &saveStart, const QDateTime &save,
                              bool times = true)
    {
        BvLocalRecordFileInfo r;
        r.GroupDevId = 7;
        r.ChannelId = ch;
        r.filePath = path;
        r.SaveStartTime = saveStart;
        r.SaveTime = save;
        if (times) {
            r.StartTime = saveStart;
            r.EndTime = save;
        }
        return r;
    }
};

TEST(LocalIndexNames, DayTablesComeFromEightDigitFoldersOnly)
{
    const struct { const char *path, *table; } cases[] = {
        {"/data/rec/20240315/12_Gate_20240315083000.mp4", "TLocalRecordFileInfo_20240315"},
        {"/data/rec/2024031/12_Gate.mp4", ""},
        {"/data/rec/abcdefgh/12_Gate.mp4", ""},
        {"12_Gate.mp4", ""},
        {"/data/rec/20240315; DROP TABLE x/1.mp4", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BvLocalRecordFileInfoTable::getTableName(c.path), QString(c.table)) << c.path;
}

TEST(LocalIndexNames, OutdatedTables)
{
    const QString t = "TLocalRecordFileInfo_20240301";
    const struct { int days; const char *today; bool outdated; } cases[] = {
        {30, "20240330", false}, {30, "20240331", true}, {0, "20000101", true}, {-1, "20990101", false},
    };
    for (const auto &c : cases) {
        QDate d;
        EXPECT_EQ(BvLocalRecordFileInfoTable::bOutdateTable(d, t, c.days, QDate::fromString(c.today, "yyyyMMdd")), c.outdated)
            << c.days << " " << c.today;
        EXPECT_EQ(d, QDate(2024, 3, 1));
    }
    QDate d;
    EXPECT_FALSE(BvLocalRecordFileInfoTable::bOutdateTable(d, QString(), 0, QDate(2024, 1, 1)));
    EXPECT_TRUE(BvLocalRecordFileInfoTable::bOutdateTable(d, "TLocalRecordFileInfo", 5, QDate(2024, 1, 1)));
}

TEST(LocalIndexNames, FrameTimesRoundToTheSecondInWallClockTerms)
{
    // 2024-03-15 08:30:00 written as if it were UTC, whatever the zone (the tests run in Kolkata too).
    const quint64 base = 1710491400ull * 1000000ull;
    EXPECT_EQ(BvLocalRecordFileInfoTable::fromFrameTime(base + 499999), QDateTime(QDate(2024, 3, 15), QTime(8, 30, 0)));
    EXPECT_EQ(BvLocalRecordFileInfoTable::fromFrameTime(base + 500000), QDateTime(QDate(2024, 3, 15), QTime(8, 30, 1)));
    EXPECT_FALSE(BvLocalRecordFileInfoTable::fromFrameTime(0).isValid());
}

// A file measured afterwards gives the same seconds as the rows the recorder wrote from the frame
// times, also for a time just under a half second, where a millisecond rounded first tips over.
TEST(LocalIndexNames, AMeasuredFileGivesTheSecondsOfItsFrameTimes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const quint64 base = 1710491400ull * 1000000ull;
    for (const quint64 fraction : {0ull, 499499ull, 499500ull, 499999ull, 500000ull, 999600ull}) {
        const QString path = dir.filePath(QStringLiteral("span_%1.bf").arg(fraction));
        void *file = BvPlayCreateRecordFile(path.toUtf8().constData());
        ASSERT_NE(file, nullptr);
        const quint64 times[] = {base + fraction, base + 2000000 + fraction};
        for (size_t i = 0; i < 2; ++i) {
            std::vector<uint8_t> record(BV_FRAME_HEAD_SIZE + 8, 0);
            auto *head = reinterpret_cast<__BV_FRAME_S__ *>(record.data());
            head->magic = BV_FRAME_MAGIC;
            head->type = 'I';
            head->codec = 1;
            head->frameNo = uint32_t(i);
            head->length = 8;
            head->time = head->timestamp = times[i];
            head->video.width = 160;
            head->video.height = 120;
            head->frameRate = 25;
            const uint8_t payload[8] = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x21};
            std::memcpy(record.data() + BV_FRAME_HEAD_SIZE, payload, sizeof payload);
            ASSERT_EQ(BvPlayInputRecordFile(file, head, int(record.size())), 0);
        }
        BvPlayDestroyRecordFile(file);
        QDateTime start, end;
        ASSERT_TRUE(localrec::measureFile(0, path, start, end)) << fraction;
        EXPECT_EQ(start, BvLocalRecordFileInfoTable::fromFrameTime(times[0])) << fraction;
        EXPECT_EQ(end, BvLocalRecordFileInfoTable::fromFrameTime(times[1])) << fraction;
    }
}

// The recorder's file rows: one open file per channel, its times written at once or queued for
// one transaction; a close without an open file writes nothing.
TEST_F(LocalIndexTest, OpenFilesGetTheirTimesAtOnceOrInOneBatch)
{
    QDateTime now(QDate(2024, 3, 15), QTime(9, 0, 0));
    BvLocalRecordFileInfosMng files([&] { return now; });
    const auto channel = [](quint64 id) { return LocalRecChannel{id, 7, 0, "Gate", 3, 1, true, ""}; };
    const auto stored = [](const QString &path) {
        for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles("TLocalRecordFileInfo_20240315"))
            if (r.filePath == path)
                return r;
        return BvLocalRecordFileInfo();
    };
    QStringList paths;
    for (quint64 ch : {1, 2, 3}) {
        paths << touch("20240315", QString("%1_Gate.mp4").arg(ch));
        const BvLocalRecordFileInfo r = files.addRecordFile(channel(ch), paths.last());
        EXPECT_NE(r.ID, 0u);
        EXPECT_EQ(r.Factory, 3);
        EXPECT_EQ(r.SaveStartTime, now);
        EXPECT_EQ(files.openFile(ch).ID, r.ID);
    }
    // A second file of channel 3 replaces its open file: the first keeps empty times.
    const QString second = touch("20240315", "3_Gate_b.mp4");
    files.addRecordFile(channel(3), second);

    now = now.addSecs(600);
    const QDateTime start(QDate(2024, 3, 15), QTime(9, 0, 1)), end(QDate(2024, 3, 15), QTime(9, 9, 59));
    files.addStopFiles(1, start, end);
    files.addStopFiles(2, start, end);
    files.addStopFiles(3, start, end);
    files.addStopFiles(4, start, end);  // no open file
    EXPECT_EQ(files.stoppedCount(), 3);
    EXPECT_FALSE(stored(paths[0]).SaveTime.isValid());
    files.saveStopFile();
    EXPECT_EQ(files.stoppedCount(), 0);
    const struct { QString path; bool timed; } cases[] = {
        {paths[0], true}, {paths[1], true}, {paths[2], false}, {second, true},
    };
    for (const auto &c : cases) {
        const BvLocalRecordFileInfo r = stored(c.path);
        EXPECT_EQ(r.TimeValid, c.timed) << c.path.toStdString();
        EXPECT_EQ(r.SaveTime.isValid(), c.timed) << c.path.toStdString();
        if (c.timed) {
            EXPECT_EQ(r.StartTime, start);
            EXPECT_EQ(r.SaveTime, now);
        }
    }
    EXPECT_EQ(files.openFile(3).ID, 0u);

    // At once, from frame times (µs, wall clock as UTC, rounded to the second).
    const QString third = touch("20240315", "1_Gate_c.mp4");
    files.addRecordFile(channel(1), third);
    const quint64 base = 1710493200ull * 1000000ull;  // 09:00:00
    files.updateVideoTimes(1, base + 499999, base + 60500000);
    EXPECT_EQ(stored(third).StartTime.time(), QTime(9, 0, 0));
    EXPECT_EQ(stored(third).EndTime.time(), QTime(9, 1, 1));
    EXPECT_EQ(files.openFile(1).ID, 0u);

    // Deleting a row forgets the open file only when it is that row; an emptied day goes by path.
    const QString fourth = touch("20240315", "2_Gate_d.mp4");
    const BvLocalRecordFileInfo open = files.addRecordFile(channel(2), fourth);
    EXPECT_TRUE(files.delRecordFile(stored(paths[1])));
    EXPECT_EQ(files.openFile(2).ID, open.ID);
    EXPECT_TRUE(files.delRecordFile(open));
    EXPECT_EQ(files.openFile(2).ID, 0u);
    EXPECT_FALSE(files.delTableByPath(fourth));
    QList<quint64> ids;
    for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles("TLocalRecordFileInfo_20240315"))
        ids << r.ID;
    EXPECT_TRUE(files.delRecordFileByID("TLocalRecordFileInfo_20240315", ids));
    EXPECT_TRUE(files.delTableByPath(fourth));
    EXPECT_FALSE(BvLocalRecordFileInfoTable::isExistingForTableName("TLocalRecordFileInfo_20240315"));
}

// Row times read back as the same local wall-clock times and instants, on an ordinary day and on
// days whose clocks change (the zone is switched for this test only).
TEST_F(LocalIndexTest, DaySearchTimesMatchLocalTimeAcrossClockChanges)
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const struct { QDate day; QTime start, save; } cases[] = {
        {QDate(2026, 3, 28), QTime(1, 30), QTime(3, 30)},   // ordinary day
        {QDate(2026, 3, 29), QTime(1, 30), QTime(3, 30)},   // the clock skips 02:00-03:00
        {QDate(2026, 10, 25), QTime(1, 30), QTime(3, 30)},  // 02:00-03:00 comes twice
    };
    for (const auto &c : cases) {
        const QString folder = c.day.toString("yyyyMMdd");
        BvLocalRecordFileInfo r = row(touch(folder, "3_a.mp4"), 3, QDateTime(c.day, c.start), QDateTime(c.day, c.save));
        ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(r));
        const QList<BvLocalRecordFileInfo> found =
            BvLocalRecordFileInfoTable::searchRecByDay(3, QDateTime(c.day, QTime(0, 0)), QDateTime(c.day, QTime(23, 59, 59)));
        ASSERT_EQ(found.size(), 1) << folder.toStdString();
        for (const auto &t : {std::make_pair(found[0].SaveStartTime, QDateTime(c.day, c.start)),
                              std::make_pair(found[0].StartTime, QDateTime(c.day, c.start)),
                              std::make_pair(found[0].SaveTime, QDateTime(c.day, c.save)),
                              std::make_pair(found[0].EndTime, QDateTime(c.day, c.save))}) {
            EXPECT_EQ(t.first, t.second) << folder.toStdString();
            EXPECT_EQ(t.first.toString("yyyyMMdd hh:mm:ss"), t.second.toString("yyyyMMdd hh:mm:ss"));
            EXPECT_EQ(t.first.offsetFromUtc(), t.second.offsetFromUtc()) << folder.toStdString();
        }
    }
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST_F(LocalIndexTest, RowsGetTablesTimesAndAreFoundAgain)
{
    const QDate day(2024, 3, 15);
    const QString a = touch("20240315", "1_a.mp4"), b = touch("20240315", "1_b.mp4"), gone = touch("20240315", "1_c.mp4");
    BvLocalRecordFileInfo ra = row(a, 1, QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(10, 30)));
    BvLocalRecordFileInfo rb = row(b, 1, QDateTime(day, QTime(9, 55)), QDateTime(day, QTime(10, 5)));
    BvLocalRecordFileInfo rc = row(gone, 1, QDateTime(day, QTime(10, 10)), QDateTime(day, QTime(10, 20)));
    BvLocalRecordFileInfo open = row(touch("20240315", "2_open.mp4"), 2, QDateTime(day, QTime(10, 40)), QDateTime(), false);
    for (BvLocalRecordFileInfo *r : {&ra, &rb, &rc, &open})
        ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(*r));
    QFile::remove(gone);
    EXPECT_EQ(BvLocalRecordFileInfoTable::dayTables(), QStringList{"TLocalRecordFileInfo_20240315"});

    // Files reaching outside the range, gone from disk or without times are not found.
    const QList<BvLocalRecordFileInfo> found =
        BvLocalRecordFileInfoTable::searchRecByDay(1, QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(11, 0)));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].filePath, a);
    EXPECT_TRUE(found[0].TimeValid);
    EXPECT_TRUE(BvLocalRecordFileInfoTable::searchRecByDay(1, QDateTime(day.addDays(1), QTime(0, 0)), QDateTime(day.addDays(1), QTime(23, 0))).isEmpty());

    // The open file's row lacks times; a null time reads back null.
    const QList<BvLocalRecordFileInfo> nulls = BvLocalRecordFileInfoTable::searchAllNullRecFile();
    ASSERT_EQ(nulls.size(), 1);
    EXPECT_EQ(nulls[0].ID, open.ID);
    EXPECT_FALSE(nulls[0].StartTime.isValid());
    EXPECT_EQ(dbScalar("Local", QString("SELECT StartTime FROM TLocalRecordFileInfo_20240315 WHERE ID=%1").arg(open.ID)), QString(""));

    RecFileInfo u{"TLocalRecordFileInfo_20240315", open.ID, QDateTime(day, QTime(10, 40, 1)), QDateTime(day, QTime(10, 50)),
                  QDateTime(day, QTime(10, 50, 2))};
    BvLocalRecordFileInfoTable::updateRecordFile(QList<RecFileInfo>{u});
    EXPECT_TRUE(BvLocalRecordFileInfoTable::searchAllNullRecFile().isEmpty());
    EXPECT_EQ(dbScalar("Local", QString("SELECT EndTime FROM TLocalRecordFileInfo_20240315 WHERE ID=%1").arg(open.ID)),
              QString("20240315 10:50:00"));

    EXPECT_EQ(BvLocalRecordFileInfoTable::searchRecByMon(1, QDate(2024, 3, 1), QDate(2024, 3, 31)), 1u << 14);
    EXPECT_EQ(BvLocalRecordFileInfoTable::searchRecByMon(9, QDate(2024, 3, 1), QDate(2024, 3, 31)), 0u);
    EXPECT_EQ(BvLocalRecordFileInfoTable::searchRecByMon(1, QDate(2024, 4, 1), QDate(2024, 4, 30)), 0u);

    EXPECT_FALSE(BvLocalRecordFileInfoTable::delRecordFileByID("TLocalRecordFileInfo_20240315", {}));
    EXPECT_TRUE(BvLocalRecordFileInfoTable::delRecordFileByID("TLocalRecordFileInfo_20240315", {ra.ID, rb.ID}));
    EXPECT_EQ(dbScalar("Local", "SELECT COUNT(*) FROM TLocalRecordFileInfo_20240315"), QString("2"));
}

TEST_F(LocalIndexTest, ADaySearchSeesFilesRemovedFromAFolderItListedBefore)
{
    const QDate day(2024, 3, 16);
    const QString a = touch("20240316", "1_a.mp4"), b = touch("20240316", "1_b.mp4");
    for (const QString &f : {a, b}) {
        BvLocalRecordFileInfo r = row(f, 1, QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(10, 30)));
        ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(r));
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(a).path());
    // A folder quiet for an hour: its names are listed once and kept.
    auto age = [&](int secs) {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = time(nullptr) - secs;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(utimensat(AT_FDCWD, folder.constData(), times, 0), 0);
    };
    const QDateTime from(day, QTime(0, 0)), to(day, QTime(23, 59, 59));
    age(3600);
    EXPECT_EQ(BvLocalRecordFileInfoTable::searchRecByDay(1, from, to).size(), 2);
    // A removal just now is seen name by name; one the folder's time shows later, by a new list.
    ASSERT_TRUE(QFile::remove(b));
    EXPECT_EQ(BvLocalRecordFileInfoTable::searchRecByDay(1, from, to).size(), 1);
    age(1800);
    EXPECT_EQ(BvLocalRecordFileInfoTable::searchRecByDay(1, from, to).size(), 1);
    ASSERT_TRUE(QFile::remove(a));
    age(900);
    EXPECT_TRUE(BvLocalRecordFileInfoTable::searchRecByDay(1, from, to).isEmpty());
}

TEST_F(LocalIndexTest, ADroppedDayTableIsMadeAgainByTheNextInsert)
{
    BvLocalRecordFileInfo r1 = row(touch("20240316", "1.mp4"), 1, QDateTime::currentDateTime(), QDateTime());
    ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(r1));
    ASSERT_TRUE(BvLocalRecordFileInfoTable::delTableByName("TLocalRecordFileInfo_20240316"));
    EXPECT_FALSE(BvLocalRecordFileInfoTable::isExistingForTableName("TLocalRecordFileInfo_20240316"));
    BvLocalRecordFileInfo r2 = row(touch("20240316", "2.mp4"), 1, QDateTime::currentDateTime(), QDateTime());
    EXPECT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(r2));
    EXPECT_FALSE(BvLocalRecordFileInfoTable::delTableByName(QString()));
    BvLocalRecordFileInfo bad = row("/no/folder.mp4", 1, QDateTime::currentDateTime(), QDateTime());
    EXPECT_FALSE(BvLocalRecordFileInfoTable::addRecordFile(bad));

    // The alarm index alike, and its queued jobs run in order before a later blocking read.
    BvLocalAlarmRecordFileInfoTable::resetRememberedTable();
    const QString alarmTable = QStringLiteral("TLocalAlarmRecordFileInfo_20240316");
    BvLocalRecordFileInfo a1 = row(touch("20240316", "a1.mp4"), 1, QDateTime::currentDateTime(), QDateTime());
    ASSERT_TRUE(BvLocalAlarmRecordFileInfoTable::addRecordFile(a1));
    ASSERT_TRUE(localrec::runBlocking([&](bvDataBase *db) { db->execSql(QStringLiteral("DROP TABLE ") + alarmTable); }));
    BvLocalRecordFileInfo a2 = row(touch("20240316", "a2.mp4"), 1, QDateTime::currentDateTime(), QDateTime());
    ASSERT_TRUE(BvLocalAlarmRecordFileInfoTable::addRecordFile(a2));
    const QDateTime start(QDate(2024, 3, 16), QTime(10, 0, 0)), end(QDate(2024, 3, 16), QTime(10, 0, 30));
    BvLocalRecordFileInfo a3 = row(touch("20240316", "a3.mp4"), 1, start, QDateTime());
    EXPECT_TRUE(BvLocalAlarmRecordFileInfoTable::postAddRecordFile(a3));
    EXPECT_FALSE(BvLocalAlarmRecordFileInfoTable::postAddRecordFile(bad));
    BvLocalAlarmRecordFileInfoTable::postUpdateTimes(alarmTable, a2.ID, start, QDateTime());
    BvLocalAlarmRecordFileInfoTable::postUpdateTimes(alarmTable, a2.ID, QDateTime(), end);
    const QList<BvLocalRecordFileInfo> rows = BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(alarmTable);
    ASSERT_EQ(rows.size(), 2);
    for (const BvLocalRecordFileInfo &r : rows) {
        EXPECT_EQ(r.StartTime, start) << r.filePath.toStdString();
        EXPECT_EQ(r.EndTime, r.ID == a2.ID ? end : QDateTime()) << r.filePath.toStdString();
    }
}

TEST_F(LocalIndexTest, OldestFilesAreClosedOnesOnTheFullVolumes)
{
    const QDateTime t(QDate(2024, 3, 1), QTime(1, 0));
    // Volume by the file name's first letter after the day folder: a fake disk per letter.
    const auto savedVolumeOf = BvLocalRecordFileInfoTable::volumeOf();
    BvLocalRecordFileInfoTable::volumeOf() = [](const QString &p) { return QString(QFileInfo(p).fileName().at(0)); };
    BvLocalRecordFileInfo other = row(touch("20240301", "B_1.mp4"), 1, t, t.addSecs(60));
    BvLocalRecordFileInfo writing = row(touch("20240302", "A_open.mp4"), 1, t.addDays(1), QDateTime(), false);
    BvLocalRecordFileInfo closed = row(touch("20240302", "A_1.mp4"), 1, t.addDays(1), t.addDays(1).addSecs(60));
    for (BvLocalRecordFileInfo *r : {&other, &writing, &closed})
        ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(*r));
    QList<BvLocalRecordFileInfo> out;
    EXPECT_EQ(BvLocalRecordFileInfoTable::getOldestRecordFile(out, 0, {"A"}, QDate(2024, 3, 5)), QString("TLocalRecordFileInfo_20240302"));
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].ID, closed.ID);
    out.clear();
    EXPECT_TRUE(BvLocalRecordFileInfoTable::getOldestRecordFile(out, 0, {"C"}, QDate(2024, 3, 5)).isEmpty());
    EXPECT_TRUE(out.isEmpty());
    BvLocalRecordFileInfoTable::volumeOf() = savedVolumeOf;
}

// A row by its ID, the oldest day table by its age, and the base table's rows deleted.
TEST_F(LocalIndexTest, RowsByIdTheOldestDayAndTheBaseTable)
{
    const QDateTime t(QDate(2024, 3, 1), QTime(1, 0));
    BvLocalRecordFileInfo a = row(touch("20240301", "31_a.mp4"), 31, t, t.addSecs(60));
    BvLocalRecordFileInfo open = row(touch("20240301", "31_b.mp4"), 31, t.addSecs(120), QDateTime(), false);
    BvLocalRecordFileInfo later = row(touch("20240302", "31_c.mp4"), 31, t.addDays(1), t.addDays(1).addSecs(60));
    for (BvLocalRecordFileInfo *r : {&a, &open, &later})
        ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(*r));

    BvLocalRecordFileInfo got;
    BvLocalRecordFileInfoTable::getRecordFileByID("TLocalRecordFileInfo_20240301", a.ID, got);
    EXPECT_EQ(got.ID, a.ID);
    EXPECT_EQ(got.filePath, a.filePath);
    EXPECT_EQ(got.StartTime, a.StartTime);
    EXPECT_TRUE(got.TimeValid);
    // None of that ID there (it is the next day's), and no such table: the row stays as it was.
    BvLocalRecordFileInfoTable::getRecordFileByID("TLocalRecordFileInfo_20240301", later.ID, got);
    BvLocalRecordFileInfoTable::getRecordFileByID("TLocalRecordFileInfo_20200101", a.ID, got);
    EXPECT_EQ(got.ID, a.ID);
    EXPECT_EQ(got.filePath, a.filePath);

    const struct
    {
        int days;
        QDate today;
        int rows;  // of the oldest day, 1 March; -1: its name alone
    } cases[] = {{0, QDate(2024, 3, 1), 2}, {30, QDate(2024, 3, 30), -1}, {30, QDate(2024, 3, 31), 2}, {-1, QDate(2030, 1, 1), -1}};
    for (const auto &c : cases) {
        QList<BvLocalRecordFileInfo> out;
        EXPECT_EQ(BvLocalRecordFileInfoTable::getOldestRecordFile(out, c.days, c.today), QString("TLocalRecordFileInfo_20240301"))
            << c.days << " days";
        ASSERT_EQ(out.size(), std::max(0, c.rows)) << c.days << " days to " << c.today.toString().toStdString();
        if (c.rows > 0) {
            // By SaveTime: the file still being written first.
            EXPECT_EQ(out[0].ID, open.ID);
            EXPECT_EQ(out[1].ID, a.ID);
        }
    }

    // The base name's table is no day table: its rows go, the day tables keep theirs.
    const auto exec = [](const QString &sql) {
        bool ok = false;
        localrec::runBlocking([&](bvDataBase *db) { ok = db && db->execSql(sql); });
        return ok;
    };
    ASSERT_TRUE(exec(
        "CREATE TABLE IF NOT EXISTS TLocalRecordFileInfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, filePath TEXT)"));
    ASSERT_TRUE(exec("INSERT INTO TLocalRecordFileInfo (filePath) VALUES ('x')"));
    EXPECT_TRUE(BvLocalRecordFileInfoTable::delAllRecordFiles());
    EXPECT_EQ(BvLocalRecordFileInfoTable::getAllRecordFiles("TLocalRecordFileInfo_20240301").size(), 2);
    ASSERT_TRUE(exec("DROP TABLE TLocalRecordFileInfo"));
    EXPECT_FALSE(BvLocalRecordFileInfoTable::delAllRecordFiles()) << "no such table";

    for (const QString &table : BvLocalRecordFileInfoTable::dayTables())
        BvLocalRecordFileInfoTable::delTableByName(table);
    QList<BvLocalRecordFileInfo> none;
    EXPECT_TRUE(BvLocalRecordFileInfoTable::getOldestRecordFile(none, 0).isEmpty());
    EXPECT_TRUE(none.isEmpty());
}

TEST(LocalStrategyCells, CellsOfTimesAndDayTexts)
{
    // Sunday is row 0; minute 30 is the second half hour.
    const struct { QDateTime t; int cell; } cases[] = {
        {QDateTime(QDate(2024, 3, 17), QTime(0, 0)), 0},      // Sunday
        {QDateTime(QDate(2024, 3, 17), QTime(13, 29)), 26},
        {QDateTime(QDate(2024, 3, 17), QTime(13, 30)), 27},
        {QDateTime(QDate(2024, 3, 23), QTime(23, 59)), 335},  // Saturday
        {QDateTime(QDate(2024, 3, 18), QTime(0, 0)), 48},     // Monday
    };
    for (const auto &c : cases)
        EXPECT_EQ(BvLocalRecordStrategy::cellIndex(c.t), c.cell) << c.t.toString().toStdString();

    BvLocalRecordStrategy::Cells cells{};
    EXPECT_EQ(BvLocalRecordStrategy::QBitArray2String64(cells, 0), QString("0,").repeated(48));
    cells[16] = 1;
    cells[17] = 3;
    cells[47] = 2;
    const QString day0 = BvLocalRecordStrategy::QBitArray2String64(cells, 0);
    EXPECT_EQ(day0, QString("0,").repeated(16) + "1,3," + QString("0,").repeated(29) + "2,");
    const BvLocalRecordStrategy::Cells back = BvLocalRecordStrategy::quint642QbitArray({day0, "x,1,,259", ""});
    EXPECT_EQ(back[16], 1);
    EXPECT_EQ(back[17], 3);
    EXPECT_EQ(back[47], 2);
    EXPECT_EQ(back[48], 0);   // not a number
    EXPECT_EQ(back[49], 1);
    EXPECT_EQ(back[51], 3);   // low 8 bits of 259
    EXPECT_EQ(back[52], 0);   // missing cells stay 0

    BvLocalRecordStrategy s;
    s.cells = back;
    EXPECT_TRUE(s.wantsRecording(QDateTime(QDate(2024, 3, 17), QTime(8, 10))));
    EXPECT_FALSE(s.wantsRecording(QDateTime(QDate(2024, 3, 17), QTime(23, 40))));  // alarm layer only
    s.RecordType = 1;
    EXPECT_FALSE(s.wantsRecording(QDateTime(QDate(2024, 3, 17), QTime(8, 10))));
}

// The alarm index's reads: by ID, by channel, kinds and start, the oldest and newest day, and the
// month's days (the 1st and the 31st at both ends of the mask).
TEST_F(LocalIndexTest, AlarmRowsByIdKindsDaysAndMonth)
{
    QString name = "unchanged";
    BvLocalAlarmRecordFileInfoTable::getTableNameList(name, "ASC");
    EXPECT_EQ(name, QString("unchanged"));

    const auto add = [&](const char *day, const char *file, quint64 ch, int kind, QTime start) {
        BvLocalRecordFileInfo r;
        r.ChannelId = ch;
        r.filePath = touch(day, file);
        r.StartTime = QDateTime(QDate::fromString(day, "yyyyMMdd"), start);
        r.EndTime = r.StartTime.addSecs(30);
        r.AlarmType = kind;
        EXPECT_TRUE(BvLocalAlarmRecordFileInfoTable::addRecordFile(r));
        return r;
    };
    const BvLocalRecordFileInfo first = add("20240301", "a.mp4", 5, 3, QTime(10, 0, 0));
    add("20240301", "b.mp4", 5, 7, QTime(10, 30, 0));
    add("20240301", "c.mp4", 5, 3, QTime(11, 0, 1));
    add("20240301", "d.mp4", 6, 3, QTime(10, 10, 0));
    add("20240331", "e.mp4", 5, 3, QTime(9, 0, 0));

    const struct { const char *order, *table; } orders[] = {
        {"ASC", "TLocalAlarmRecordFileInfo_20240301"}, {"DESC", "TLocalAlarmRecordFileInfo_20240331"},
        {"DESC; DROP TABLE x", "TLocalAlarmRecordFileInfo_20240331"},
    };
    for (const auto &o : orders) {
        BvLocalAlarmRecordFileInfoTable::getTableNameList(name, o.order);
        EXPECT_EQ(name, QString(o.table)) << o.order;
    }

    const QString day = "TLocalAlarmRecordFileInfo_20240301";
    const QDate d(2024, 3, 1);
    const struct { QList<quint64> kinds; QString table; QStringList files; } searches[] = {
        {{3}, day, {"a.mp4"}},
        {{3, 7}, day, {"a.mp4", "b.mp4"}},
        {{}, day, {}},
        {{3}, "TLocalAlarmRecordFileInfo_20240302", {}},
    };
    for (const auto &c : searches) {
        QStringList files;
        for (const BvLocalRecordFileInfo &r : BvLocalAlarmRecordFileInfoTable::getRecordFileByAlarmType(
                 5, QDateTime(d, QTime(10, 0)), QDateTime(d, QTime(11, 0)), c.kinds, c.table))
            files << QFileInfo(r.filePath).fileName();
        EXPECT_EQ(files, c.files) << c.kinds.size() << " " << c.table.toStdString();
    }

    BvLocalRecordFileInfo byId;
    ASSERT_TRUE(BvLocalAlarmRecordFileInfoTable::getRecordFileByID(day, first.ID, byId));
    EXPECT_EQ(byId.filePath, first.filePath);
    EXPECT_EQ(byId.AlarmType, 3);
    BvLocalRecordFileInfo none;
    EXPECT_FALSE(BvLocalAlarmRecordFileInfoTable::getRecordFileByID(day, 999, none));
    EXPECT_TRUE(none.filePath.isEmpty());
    EXPECT_EQ(BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(day).size(), 4);

    const struct { quint64 ch; QDate first, last; quint32 mask; } months[] = {
        {5, QDate(2024, 3, 1), QDate(2024, 3, 31), 1u | (1u << 30)},
        {6, QDate(2024, 3, 1), QDate(2024, 3, 31), 1u},
        {5, QDate(2024, 3, 2), QDate(2024, 3, 30), 0u},
    };
    for (const auto &m : months)
        EXPECT_EQ(BvLocalRecordFileInfoTable::searchRecByMon(m.ch, m.first, m.last), m.mask) << m.ch;
}

struct DayAnswers : QObject
{
    void customEvent(QEvent *e) override
    {
        if (int(e->type()) == 1047)
            channels << static_cast<QLocalPbDataEvent *>(e)->m_first;
    }
    QList<BvLocalRecordFileInfo> rows;
    QList<quint64> channels;
};

// The manual index: shut-down writes what is pending, the month and day reads take their bounds
// inclusively, by device newest first, and the deletions by end time and of everything.
TEST_F(LocalIndexTest, ManualRowsAtShutDownByMonthDayDeviceAndDeletion)
{
    BvLocalManualRecordFileInfoTable index;
    const auto row = [](quint64 ch, quint64 dev, const char *file, const QDateTime &start, const QDateTime &end) {
        auto *r = new BvLocalRecordFileInfo;
        r->ChannelId = ch;
        r->GroupDevId = dev;
        r->filePath = file;
        r->StartTime = start;
        r->EndTime = end;
        return r;
    };
    const QDate d30(2024, 3, 30), d31(2024, 3, 31);
    for (auto *r : {row(3, 9, "late", QDateTime(d30, QTime(23, 59, 59)), QDateTime(d31, QTime(0, 0, 30))),
                    row(1, 9, "first", QDateTime(d31, QTime(0, 0, 0)), QDateTime()),
                    row(2, 8, "open", QDateTime(d30, QTime(10, 0, 0)), QDateTime(d30, QTime(10, 30, 0)))})
        index.AddLocalManualRecordToList(r);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    index.getAllToDb();
    EXPECT_FALSE(index.hasPending(1) || index.hasPending(2) || index.hasPending(3));
    const QList<BvLocalRecordFileInfo> march = BvLocalManualRecordFileInfoTable::GetManualRecordbyDevid(9, d30.startOfDay(), QDateTime(d31, QTime(23, 59, 59)));
    ASSERT_EQ(march.size(), 2);
    EXPECT_EQ(march[0].filePath, QString("first"));  // newest first
    EXPECT_GE(march[0].EndTime, before);              // no end: the time of shut-down
    EXPECT_EQ(march[1].filePath, QString("late"));

    const struct { quint64 ch; QDate first, last; int found; } months[] = {
        {3, QDate(2024, 3, 1), d30, 1}, {1, QDate(2024, 3, 1), d30, 0}, {1, d31, d31, 1},
    };
    for (const auto &m : months)
        EXPECT_EQ(BvLocalManualRecordFileInfoTable::GetManualRecordbyChid(m.ch, m.first, m.last).size(), m.found) << m.ch;

    for (const QTime &t : {QTime(9, 59, 59), QTime(10, 0, 0), QTime(11, 0, 0), QTime(11, 0, 1)}) {
        BvLocalRecordFileInfo r;
        r.ChannelId = 5;
        r.filePath = t.toString("hhmmss");
        r.StartTime = QDateTime(d30, t);
        r.EndTime = QDateTime(d30, t.addSecs(60));
        BvLocalManualRecordFileInfoTable::AddManualRecord(r);
    }
    DayAnswers answers;
    EXPECT_TRUE(BvLocalManualRecordFileInfoTable::GetManualRecordbyChid(answers.rows, 5, QDateTime(d30, QTime(10, 0)),
                                                                        QDateTime(d30, QTime(11, 0)), &answers));
    QElapsedTimer waited;
    waited.start();
    while (answers.channels.isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(answers.channels, QList<quint64>{5});
    ASSERT_EQ(answers.rows.size(), 2);
    for (const BvLocalRecordFileInfo &r : answers.rows)
        EXPECT_EQ(r.AlarmType, -2);

    // Ended at the limit or before goes; a row without an end stays.
    const QDate feb29(2024, 2, 29), mar1(2024, 3, 1);
    for (const auto &e : {QDateTime(feb29, QTime(23, 0)), QDateTime(mar1, QTime(0, 0, 1)), QDateTime()}) {
        BvLocalRecordFileInfo r;
        r.GroupDevId = 4;
        r.filePath = e.isValid() ? e.toString("yyyyMMddhhmmss") : "unended";
        r.StartTime = QDateTime(feb29, QTime(22, 0));
        r.EndTime = e;
        BvLocalManualRecordFileInfoTable::AddManualRecord(r);
    }
    BvLocalManualRecordFileInfoTable::DelManualRecord(QDateTime(mar1, QTime(0, 0)));
    QStringList kept;
    for (const BvLocalRecordFileInfo &r : BvLocalManualRecordFileInfoTable::GetManualRecordbyDevid(4, feb29.startOfDay(), mar1.startOfDay()))
        kept << r.filePath;
    kept.sort();
    EXPECT_EQ(kept, (QStringList{"20240301000001", "unended"}));

    EXPECT_TRUE(BvLocalManualRecordFileInfoTable::delAllRecordFiles());
    EXPECT_TRUE(BvLocalManualRecordFileInfoTable::GetManualRecordbyDevid(9, d30.startOfDay(), QDateTime(d31, QTime(23, 59, 59))).isEmpty());
}

// A stop waits for the repair that runs, and the repairer can be used again after it.
TEST_F(LocalIndexTest, AStoppedRepairHasEndedAndCanRunAgain)
{
    BvLocalRecordFileInfo r = row(touch("20240315", "1_Gate.mp4"), 1, QDateTime(QDate(2024, 3, 15), QTime(9, 0)), QDateTime(), false);
    ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(r));
    repairRecFile repair;
    std::atomic<int> finished{0}, counted{0};
    QObject::connect(&repair, &repairRecFile::sendRepairFishToUI, [&] { ++finished; });
    QObject::connect(&repair, &repairRecFile::repairNullFsCount, [&](int n) { counted += n; });
    for (int run = 1; run <= 2; ++run) {
        repair.repairLocalRecFiles();
        repair.stopRepairFile();
        EXPECT_EQ(finished, run);
        EXPECT_EQ(counted, run);  // the unmeasurable row is tried each time and keeps its row
    }
    EXPECT_EQ(BvLocalRecordFileInfoTable::searchAllNullRecFile().size(), 1);
}

TEST_F(LocalIndexTest, StrategiesAndSchedulesAreStoredAndLoaded)
{
    BvLocalRecordStrategy s;
    s.Name = "Plan-1";
    s.cells[100] = 3;
    s.switchFileTime = 5;
    ASSERT_TRUE(BvLocalRecordStrategyTable::addRecordStrategy(s));
    s.cells[101] = 1;
    ASSERT_TRUE(BvLocalRecordStrategyTable::modifyRecordStrategy(s));
    const QList<BvLocalRecordStrategy> all = BvLocalRecordStrategyTable::getAllStrategys();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].ID, s.ID);
    EXPECT_EQ(all[0].cells, s.cells);
    EXPECT_EQ(all[0].switchFileTime, 5);
    EXPECT_EQ(all[0].LocalRecordStreamType, 1);

    BvLocalRecordScheduleTable table;
    QList<bool> answers;
    QObject::connect(&table, &BvLocalRecordScheduleTable::dbSaveNotify, [&](int type, bool ok) {
        EXPECT_EQ(type, 0);
        answers << ok;
    });
    ASSERT_TRUE(table.saveLocalRecordSchedule({{1, s.ID, true, true}, {2, quint64(-1), false, false}}));
    ASSERT_TRUE(table.saveLocalRecordSchedule({{1, s.ID, true, false}}));
    ASSERT_TRUE(table.saveLocalRecordSchedule({}));
    EXPECT_EQ(answers, (QList<bool>{true, true, true}));
    const QList<BvLocalRecordPlan> plans = BvLocalRecordScheduleTable::getAllLocalRecordSchedules();
    ASSERT_EQ(plans.size(), 2);
    for (const BvLocalRecordPlan &p : plans) {
        if (p.ChannelID == 1) {
            EXPECT_EQ(p.StrategyID, s.ID);
            EXPECT_FALSE(p.IsStart);
        } else {
            EXPECT_EQ(p.StrategyID, quint64(-1));
        }
    }
    // Only the flags change; channels without rows are no failure.
    ASSERT_TRUE(BvLocalRecordScheduleTable::modifyLocalRecordSchedule({{1, quint64(-1), false, true}}));
    const BvLocalRecordPlan *one = nullptr;
    const QList<BvLocalRecordPlan> modified = BvLocalRecordScheduleTable::getAllLocalRecordSchedules();
    one = planOf(modified, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->StrategyID, s.ID);
    EXPECT_FALSE(one->IsChecked);
    EXPECT_TRUE(one->IsStart);
    EXPECT_TRUE(BvLocalRecordScheduleTable::delPartLocalRecodSchedules({2, 77}));
    ASSERT_EQ(BvLocalRecordScheduleTable::getAllLocalRecordSchedules().size(), 1);
    EXPECT_TRUE(BvLocalRecordStrategyTable::delRecordStrategy(s.ID));
    EXPECT_TRUE(BvLocalRecordStrategyTable::getAllStrategys().isEmpty());
}

// The strategy manager over the stored strategies: positions, lookups by ID, removal, and the
// alarm/manual channels noted once.
TEST_F(LocalIndexTest, StrategyManagerKeepsTheStoredStrategies)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    localrecordscheduleModelMng mng;
    mng.init();
    EXPECT_EQ(mng.count(), 0);
    BvLocalRecordStrategy first, second, out;
    ASSERT_TRUE(mng.addRecordStratrgy("Plan-1", &first));
    ASSERT_TRUE(mng.addRecordStratrgy("Plan-2", &second));
    EXPECT_EQ(first.LocalRecordStreamType, 1);
    EXPECT_EQ(first.switchFileTime, 30);

    struct Case
    {
        int index;
        bool found;
        quint64 id;
    };
    for (const Case &c : {Case{-1, false, 0}, Case{0, true, first.ID}, Case{1, true, second.ID}, Case{2, false, 0}}) {
        EXPECT_EQ(mng.getLocalRecordStrategy(c.index, out), c.found) << c.index;
        if (c.found) {
            EXPECT_EQ(out.ID, c.id) << c.index;
        }
    }

    second.cells[5] = 1;
    second.switchFileTime = 10;
    ASSERT_TRUE(mng.SaveLocalRecordConfig(second));
    ASSERT_TRUE(mng.SearchLocalRecordStrategyById(second.ID, out));
    EXPECT_EQ(out.cells, second.cells);
    EXPECT_EQ(out.switchFileTime, 10);

    EXPECT_FALSE(mng.delRecordStratrgy(2));
    EXPECT_FALSE(mng.delRecordStratrgy(-1));
    ASSERT_TRUE(mng.delRecordStratrgy(0));
    EXPECT_FALSE(mng.SearchLocalRecordStrategyById(first.ID, out));
    localrecordscheduleModelMng reloaded;
    reloaded.init();
    ASSERT_EQ(reloaded.count(), 1);
    EXPECT_EQ(reloaded.all()[0].ID, second.ID);
    EXPECT_EQ(reloaded.all()[0].cells, second.cells);
    EXPECT_EQ(reloaded.all()[0].Name, "Schedule-2");

    mng.addAlarmManualStrategy(9, true);
    mng.addAlarmManualStrategy(9, true);
    EXPECT_EQ(mng.alarmManualPlans().size(), 1);
    reloaded.init();
    ASSERT_EQ(reloaded.alarmManualPlans().size(), 1);
    EXPECT_EQ(reloaded.alarmManualPlans()[0].ChannelID, 9u);
    EXPECT_TRUE(reloaded.alarmManualPlans()[0].IsChecked);
    EXPECT_EQ(reloaded.alarmManualPlans()[0].StrategyID, quint64(-1));
}

QString copyFixtureTo(const QString &fixture, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(bvtest::fixturePath("recordfile/" + fixture), to)) << fixture.toStdString();
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
}

// The video packets another player (ffprobe) reads from a file; empty when it cannot read it.
QByteArray packetsOtherPlayersRead(const QString &file)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_packets", "-of", "csv=p=0", file});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return QByteArray();
    return probe.readAllStandardOutput().trimmed();
}

// A recording begun just before the end (a kill, a full disk): the file head and the index head,
// not one frame.
bool writeFramelessRecording(const QString &path)
{
    QFile src(bvtest::fixturePath("recordfile/mp4-killed-before-close.mp4"));
    QFile rix(bvtest::fixturePath("recordfile/mp4-killed-before-close.mp4.rix"));
    QFile out(path), outRix(path + ".rix");
    if (!src.open(QIODevice::ReadOnly) || !rix.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
        || !outRix.open(QIODevice::WriteOnly))
        return false;
    return out.write(src.read(48)) == 48 && outRix.write(rix.read(16)) == 16;
}

// The start-up repair of a save folder after a full disk and a kill: an unfinished MP4 whose row
// claims complete with another file's times is completed on disk and gets its own frames' times
// (its place among the oldest kept); one that holds no frame goes with its row; a recovery index
// whose recording was deleted goes; a file a writer holds is spared.
TEST_F(LocalIndexTest, RepairCompletesUnfinishedRecordingsAndRemovesOrphans)
{
    const QString save = m_dir.path() + "/rec";
    const QString day = save + "/20261219/";
    const QString unfinished = copyFixtureTo("mp4-killed-before-close.mp4", day + "12_Gate_20261219080000.mp4");
    copyFixtureTo("mp4-killed-before-close.mp4.rix", unfinished + ".rix");
    const QString held = copyFixtureTo("mp4-index-without-private-box.mp4", day + "13_Door_20261219080000.mp4");
    copyFixtureTo("mp4-index-without-private-box.mp4.rix", held + ".rix");
    // Begun on a full disk: the file head and the index head, not one frame.
    const QString frameless = day + "12_Gate_20261219081000.mp4";
    ASSERT_TRUE(writeFramelessRecording(frameless));
    const QString orphan = save + "/Alarm Record/20261219/12_6_Gate_20261219070000.mp4.rix";
    copyFixtureTo("mp4-killed-before-close.mp4.rix", orphan);

    const QDateTime saved(QDate(2026, 12, 19), QTime(8, 5));
    BvLocalRecordFileInfo wrong = row(unfinished, 12, QDateTime(QDate(2026, 12, 19), QTime(7, 0)), saved);
    BvLocalRecordFileInfo empty = row(frameless, 12, QDateTime(QDate(2026, 12, 19), QTime(8, 10)), QDateTime(), false);
    BvLocalRecordFileInfo writing = row(held, 13, QDateTime(QDate(2026, 12, 19), QTime(8, 0)), QDateTime(), false);
    ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(wrong));
    ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(empty));
    ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(writing));

    repairRecFile repair;
    repair.saveFolders = [save] { return QStringList{save}; };
    repair.heldFiles = [held] { return QStringList{held}; };
    repair.repairLocalRecFiles();
    repair.stopRepairFile();

    EXPECT_FALSE(QFileInfo::exists(unfinished + ".rix"));
    EXPECT_FALSE(QFileInfo::exists(unfinished + ".repair"));
    // Other players read it whole.
    EXPECT_EQ(packetsOtherPlayersRead(unfinished), QByteArray("8"));
    QDateTime start, end;
    ASSERT_TRUE(localrec::measureFile(0, unfinished, start, end));
    const QList<BvLocalRecordFileInfo> rows = BvLocalRecordFileInfoTable::getAllRecordFiles("TLocalRecordFileInfo_20261219");
    ASSERT_EQ(rows.size(), 2);
    for (const BvLocalRecordFileInfo &r : rows) {
        if (r.filePath == unfinished) {
            EXPECT_EQ(r.StartTime, start);
            EXPECT_EQ(r.EndTime, end);
            EXPECT_NE(r.StartTime, wrong.StartTime);
            EXPECT_EQ(r.SaveTime, saved);
        } else {
            EXPECT_EQ(r.filePath, held);
            EXPECT_FALSE(r.TimeValid);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(frameless));
    EXPECT_FALSE(QFileInfo::exists(frameless + ".rix"));
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_TRUE(QFileInfo::exists(held + ".rix"));
}

// A file whose completion has no room above the reserve of its save path (no room its writer
// reserved is kept here: a copy) is left as it was while the repair waits for room, the start not
// yet done; room made during the wait completes it and ends the repair, and a stop ends the wait
// at once, the file left for the next start.
TEST_F(LocalIndexTest, RepairWaitsForRoomForItsBoxesAndAStopEndsTheWait)
{
    constexpr qint64 kReserve = qint64(2) << 20;
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while it waits" : "room made while it waits");
        bvtest::SmallDisk disk(8 * 1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        const QString save = disk.path() + "/rec";
        const QString unfinished = copyFixtureTo("mp4-killed-before-close.mp4", save + "/20261219/12_Gate_20261219080000.mp4");
        copyFixtureTo("mp4-killed-before-close.mp4.rix", unfinished + ".rix");
        const QString filler = disk.path() + "/filler";
        {
            QFile f(filler);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const qint64 fill = disk.freeBytes() - kReserve - CDiskBudget::kSlackBytes;
            ASSERT_EQ(f.write(QByteArray(int(fill), 'f')), fill);
        }
        QFile in(unfinished);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray before = in.readAll();
        in.close();

        repairRecFile repair;
        const QVector<LocalSavePath> paths = {{save, 2, kReserve >> 20, 0}};
        repair.followSavePaths([paths] { return paths; }, [] { return QString(); });
        bool done = false;
        QObject context;
        QObject::connect(&repair, &repairRecFile::sendRepairFishToUI, &context, [&] { done = true; }, Qt::QueuedConnection);
        repair.repairLocalRecFiles();
        EXPECT_FALSE(bvtest::waitUntil([&] { return done; }, 1500)) << "did not wait for room";
        EXPECT_TRUE(QFileInfo::exists(unfinished + ".rix"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_TRUE(in.readAll() == before) << "written without room";
        in.close();
        EXPECT_GE(disk.freeBytes(), kReserve);
        if (stop) {
            QElapsedTimer stopping;
            stopping.start();
            repair.stopRepairFile();
            EXPECT_LT(stopping.elapsed(), repairRecFile::kRoomWaitMs / 2) << "the stop waited for room";
            EXPECT_TRUE(QFileInfo::exists(unfinished + ".rix")) << "left for the next start";
            EXPECT_TRUE(bvtest::waitUntil([&] { return done; }, 5000));
        } else {
            ASSERT_TRUE(QFile::remove(filler));
            EXPECT_TRUE(bvtest::waitUntil([&] { return done; }, repairRecFile::kRoomWaitMs));
            repair.stopRepairFile();
            EXPECT_FALSE(QFileInfo::exists(unfinished + ".rix")) << "not completed once room was made";
            EXPECT_EQ(packetsOtherPlayersRead(unfinished), QByteArray("8"));
        }
    }
}

// An AVI killed in its first frame's write: the writer's head and the start of that frame's
// chunk, not one whole chunk.
QByteArray aviKilledInItsFirstFrame(const QString &scratch)
{
    avi_file_t *avi = AVI_open_output_file(QFile::encodeName(scratch).constData());
    if (!avi)
        return QByteArray();
    AVI_set_video(avi, 640, 360, "H264", 24, 25);
    const QByteArray frame(4000, 'v');
    const bool written = AVI_write_frame(avi, reinterpret_cast<const uint8_t *>(frame.constData()), frame.size(), 1,
                                         nullptr, 0, false) == 0;
    QFile f(scratch);
    const QByteArray bytes = written && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    AVI_close(avi);
    QFile::remove(scratch);
    return bytes.size() > 2064 ? bytes.left(2064) : QByteArray();
}

// Rows a kill left without times whose files hold no byte or no whole frame (a claim nothing
// reached: a switch or a start that had not landed, an AVI killed in its first frame's write) go
// with their files, scheduled and alarm recordings alike. What may hold frames stays as it is: a
// file of any byte the play library cannot measure, a file being written, and a row whose file is
// not there (its volume may be away).
TEST_F(LocalIndexTest, RepairDropsTheRowsAndFilesOfClaimsNothingReached)
{
    const QString save = m_dir.path() + "/rec";
    const QByteArray aviHead = aviKilledInItsFirstFrame(m_dir.path() + "/scratch.avi");
    ASSERT_FALSE(aviHead.isEmpty());
    enum Index { Scheduled, Alarm };
    const struct
    {
        const char *name;
        Index index;
        QByteArray bytes;  // null: no file
        bool held;
        bool kept;
    } cases[] = {
        {"empty", Scheduled, QByteArray(""), false, false},
        {"empty alarm recording", Alarm, QByteArray(""), false, false},
        {"empty, being written", Scheduled, QByteArray(""), true, true},
        {"bytes that do not measure", Scheduled, QByteArray("not a recording"), false, true},
        {"bytes that do not measure, alarm recording", Alarm, QByteArray("not a recording"), false, true},
        {"no file", Scheduled, QByteArray(), false, true},
        {"an AVI killed in its first frame", Scheduled, aviHead, false, false},
        {"an AVI alarm recording killed in its first frame", Alarm, aviHead, false, false},
        {"an AVI killed in its first frame, being written", Scheduled, aviHead, true, true},
    };
    QStringList held;
    QList<BvLocalRecordFileInfo> rows;
    int n = 0;
    for (const auto &c : cases) {
        const QString ext = c.bytes.startsWith("RIFF") ? "avi" : "mp4";
        const QString file = c.index == Alarm ? QString("%1/Alarm Record/20261219/12_6_Gate_2026121908%2.%3").arg(save).arg(n, 4, 10, QChar('0')).arg(ext)
                                              : QString("%1/20261219/12_Gate_2026121908%2.%3").arg(save).arg(n, 4, 10, QChar('0')).arg(ext);
        ++n;
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!c.bytes.isNull()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        if (c.held)
            held << file;
        BvLocalRecordFileInfo r = row(file, 12, QDateTime(QDate(2026, 12, 19), QTime(8, 0)), QDateTime(), false);
        if (c.index == Alarm) {
            r.AlarmType = 1;
            ASSERT_TRUE(BvLocalAlarmRecordFileInfoTable::addRecordFile(r));
        } else {
            ASSERT_TRUE(BvLocalRecordFileInfoTable::addRecordFile(r));
        }
        rows << r;
    }

    repairRecFile repair;
    repair.saveFolders = [save] { return QStringList{save}; };
    repair.heldFiles = [held] { return held; };
    repair.repairLocalRecFiles();
    repair.stopRepairFile();

    QSet<QString> left;
    for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles("TLocalRecordFileInfo_20261219"))
        left << r.filePath;
    for (const BvLocalRecordFileInfo &r : BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx("TLocalAlarmRecordFileInfo_20261219"))
        left << r.filePath;
    for (int i = 0; i < rows.size(); ++i) {
        const auto &c = cases[i];
        EXPECT_EQ(left.contains(rows[i].filePath), c.kept) << c.name;
        if (!c.bytes.isNull()) {
            EXPECT_EQ(QFileInfo::exists(rows[i].filePath), c.kept) << c.name;
        }
    }
}

// A manual clip that a kill left unfinished lies under the record folder, not a save folder: the
// start-up repair searches that folder's manual clips too and completes it, so that other players
// read it; the record folder's downloads are not its business.
TEST_F(LocalIndexTest, RepairCompletesAManualClipAKillLeftUnfinished)
{
    const QString save = m_dir.path() + "/rec";
    const QString video = m_dir.path() + "/video";
    EXPECT_EQ(repairRecFile::searchedFolders({save, QString(), save}, video),
              (QStringList{save, video + "/Manual Record"}));
    EXPECT_EQ(repairRecFile::searchedFolders({save}, QString()), QStringList{save});

    const QString clip = copyFixtureTo("mp4-killed-before-close.mp4",
                                       video + "/Manual Record/20261219/3_1_Gate_20261219080000.mp4");
    copyFixtureTo("mp4-killed-before-close.mp4.rix", clip + ".rix");
    const QString part = copyFixtureTo("mp4-killed-before-close.mp4",
                                       video + "/Download Record/20261219/3_8_Gate_20261219070000.part.mp4");
    copyFixtureTo("mp4-killed-before-close.mp4.rix", part + ".rix");

    repairRecFile repair;
    repair.saveFolders = [save, video] { return repairRecFile::searchedFolders({save}, video); };
    repair.heldFiles = [] { return QStringList(); };
    repair.repairLocalRecFiles();
    repair.stopRepairFile();

    EXPECT_FALSE(QFileInfo::exists(clip + ".rix"));
    EXPECT_EQ(packetsOtherPlayersRead(clip), QByteArray("8"));
    EXPECT_TRUE(QFileInfo::exists(part + ".rix"));
}

// A kill leaves the operator's recordings in the manual index without an end: the start-up
// repair completes an unfinished one and gives its row the times of its frames; one that holds no
// frame goes with its row; a row whose file is gone, and a finished row, stay as they are.
TEST_F(LocalIndexTest, RepairEndsTheManualRowsAKillLeftOpen)
{
    const QString video = m_dir.path() + "/video";
    const QString day = video + "/Manual Record/20261219/";
    const QString killed = copyFixtureTo("mp4-killed-before-close.mp4", day + "3_1_Gate_20261219080000.mp4");
    copyFixtureTo("mp4-killed-before-close.mp4.rix", killed + ".rix");
    // Begun just before the kill: the file head and the index head, not one frame.
    const QString frameless = day + "4_1_Door_20261219080000.mp4";
    ASSERT_TRUE(writeFramelessRecording(frameless));
    const QString gone = day + "5_1_Yard_20261219080000.mp4";
    const QString finished = copyFixtureTo("mp4-killed-before-close.mp4", day + "6_1_Hall_20261219070000.mp4");

    BvLocalManualRecordFileInfoTable index;
    const QDateTime seven(QDate(2026, 12, 19), QTime(7, 0));
    for (const auto &r : {std::make_pair(3, killed), std::make_pair(4, frameless), std::make_pair(5, gone),
                          std::make_pair(6, finished)}) {
        auto *row = new BvLocalRecordFileInfo;
        row->ChannelId = quint64(r.first);
        row->GroupDevId = 9;
        row->filePath = r.second;
        index.AddLocalManualRecordToList(row);
    }
    ASSERT_TRUE(index.setWebportDevtimeToDb(6, seven) == false && index.setWebportDevtimeToDb(6, seven.addSecs(60)));
    // The kill: the other three rows were never finished.
    ASSERT_EQ(BvLocalManualRecordFileInfoTable::searchRowsWithoutEnd().size(), 3);

    repairRecFile repair;
    repair.saveFolders = [video] { return repairRecFile::searchedFolders({}, video); };
    repair.heldFiles = [] { return QStringList(); };
    repair.repairLocalRecFiles();
    repair.stopRepairFile();

    QDateTime start, end;
    ASSERT_TRUE(localrec::measureFile(0, killed, start, end));
    EXPECT_EQ(packetsOtherPlayersRead(killed), QByteArray("8"));
    EXPECT_FALSE(QFileInfo::exists(frameless));
    EXPECT_FALSE(QFileInfo::exists(frameless + ".rix"));
    const QList<BvLocalRecordFileInfo> rows =
        BvLocalManualRecordFileInfoTable::GetManualRecordbyDevid(9, QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                                                 QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
    QMap<QString, BvLocalRecordFileInfo> byPath;
    for (const BvLocalRecordFileInfo &r : rows)
        byPath[r.filePath] = r;
    // The row whose file is gone keeps its empty times, which no search by time reaches.
    EXPECT_EQ(byPath.keys(), (QStringList{killed, finished}));
    EXPECT_EQ(byPath[killed].StartTime, start);
    EXPECT_EQ(byPath[killed].EndTime, end);
    EXPECT_EQ(byPath[finished].StartTime, seven);
    EXPECT_EQ(byPath[finished].EndTime, seven.addSecs(60));
    const QList<BvLocalRecordFileInfo> open = BvLocalManualRecordFileInfoTable::searchRowsWithoutEnd();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].filePath, gone);
}

// A second start on a channel replaces its pending row, whose row leaves the table; a dropped row
// leaves it too; the finish fills the row the start put there, whose ID it keeps.
TEST_F(LocalIndexTest, ManualRowsAreInTheTableFromTheStartAndFinishedInPlace)
{
    BvLocalManualRecordFileInfoTable index;
    const auto start = [&](quint64 ch, const QString &path) {
        auto *row = new BvLocalRecordFileInfo;
        row->ChannelId = ch;
        row->GroupDevId = 9;
        row->filePath = path;
        row->StartTime = QDateTime(QDate(2026, 12, 19), QTime(8, 0));
        index.AddLocalManualRecordToList(row);
    };
    start(3, "first");
    start(3, "second");
    start(4, "dropped");
    index.dropPending(4);
    start(5, "kept");
    const QList<BvLocalRecordFileInfo> open = BvLocalManualRecordFileInfoTable::searchRowsWithoutEnd();
    // "first" was replaced by another window's recording of the channel: its row stays, without
    // an end, for the repair.
    ASSERT_EQ(open.size(), 3);
    index.getChannelToDb(3, QDateTime(QDate(2026, 12, 19), QTime(8, 1)));
    index.getChannelToDb(5, QDateTime(QDate(2026, 12, 19), QTime(8, 2)));
    const QList<BvLocalRecordFileInfo> rows = BvLocalManualRecordFileInfoTable::GetManualRecordbyDevid(
        9, QDateTime(QDate(2026, 12, 19), QTime(0, 0)), QDateTime(QDate(2026, 12, 19), QTime(23, 59, 59)));
    ASSERT_EQ(rows.size(), 3);
    QMap<QString, BvLocalRecordFileInfo> byPath;
    for (const BvLocalRecordFileInfo &r : rows)
        byPath[r.filePath] = r;
    EXPECT_EQ(byPath.keys(), (QStringList{"first", "kept", "second"}));
    EXPECT_FALSE(byPath["first"].EndTime.isValid());
    EXPECT_EQ(byPath["second"].EndTime, QDateTime(QDate(2026, 12, 19), QTime(8, 1)));
    EXPECT_EQ(byPath["kept"].EndTime, QDateTime(QDate(2026, 12, 19), QTime(8, 2)));
    QSet<quint64> ids;
    for (const BvLocalRecordFileInfo &r : open)
        ids << r.ID;
    EXPECT_EQ(ids, (QSet<quint64>{byPath["first"].ID, byPath["second"].ID, byPath["kept"].ID}));
    const QList<BvLocalRecordFileInfo> left = BvLocalManualRecordFileInfoTable::searchRowsWithoutEnd();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].filePath, "first");
}

// The disk check decides from the budget's room (free space above the reserve) and the rate the
// recorder's own files were written at: full when the room holds less than a lead of writing
// (nothing at all before anything is measured); another program filling the disk is no rate. A
// recorder stopped for want of room keeps its rate and resumes once the room holds a second of
// it, not because the stop wrote nothing.
TEST_F(LocalIndexTest, FullIsTheBudgetsRoomAgainstTheMeasuredRate)
{
    constexpr qint64 MiB = 1 << 20;
    struct Check
    {
        qint64 ms, written, free;  // clock, bytes the recorder wrote since the last check, free MiB
    };
    const struct
    {
        const char *name;
        qint64 reserve;
        std::vector<Check> checks;
        bool full;  // after the last
    } cases[] = {
        {"nothing measured, 1 MiB above the reserve", 0, {{0, 0, 1}}, false},
        {"nothing measured, nothing above the reserve", 0, {{0, 0, 0}}, true},
        {"8 MiB/s, room for its lead", 0, {{0, 0, 40}, {3000, 24 * MiB, 3}}, false},
        {"8 MiB/s, room short of its lead", 0, {{0, 0, 40}, {3000, 24 * MiB, 2}}, true},
        {"another program fills the disk fast", 0, {{0, 0, 60}, {3000, 0, 30}, {6000, 0, 2}}, false},
        {"stopped, nothing freed: no resume", 0, {{0, 0, 40}, {3000, 24 * MiB, 1}, {6000, 0, 1}, {30000, 0, 1}}, true},
        {"stopped, room for less than the next check's writing", 0, {{0, 0, 40}, {3000, 24 * MiB, 1}, {6000, 0, 4}}, true},
        {"stopped, room for the next check's writing: resumes", 0, {{0, 0, 40}, {3000, 24 * MiB, 1}, {6000, 0, 5}}, false},
        {"a reserve of 16 at 8 MiB/s, short", 16, {{0, 0, 60}, {3000, 24 * MiB, 18}}, true},
        {"a reserve of 16 at 8 MiB/s, room", 16, {{0, 0, 60}, {3000, 24 * MiB, 19}}, false},
    };
    const QString held = m_dir.filePath("held.mp4");
    for (const auto &c : cases) {
        QFile::remove(held);
        {
            QFile f(held);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        bvLocalDiskMng disks;
        qint64 now = 0, free = 0;
        disks.clockMs = [&] { return now; };
        disks.freeMiB = [&](const QString &) { return free; };
        disks.setBudgetFreeBytes([&](const QString &) { return free * MiB; });
        disks.volumeOf = [](const QString &) { return QStringLiteral("/v"); };
        disks.heldFiles = [&] { return QStringList{held}; };
        disks.setPolicy(-1);
        disks.setSavePaths({{m_dir.path(), 2, c.reserve, 0}});
        for (const Check &check : c.checks) {
            now = check.ms;
            free = check.free;
            // Written, not a sparse resize: the disk check counts what the file takes of the disk.
            QFile f(held);
            ASSERT_TRUE(f.open(QIODevice::Append));
            ASSERT_EQ(f.write(QByteArray(int(check.written), 'r')), check.written);
            f.close();
            disks.scanDisk();
        }
        EXPECT_EQ(disks.getRecrodDir().isEmpty(), c.full) << c.name << ", rate " << disks.writeRate();
        EXPECT_EQ(disks.stoppedForRoom(), c.full) << c.name;
    }
    QFile::remove(held);
}

// Files begun from nothing ask first, by the same rule: room in the budget, and a lead of the
// measured writing once there is a rate; nothing while stopped for want of room.
TEST_F(LocalIndexTest, ABeginNeedsTheBudgetsRoom)
{
    constexpr qint64 MiB = 1 << 20;
    bvLocalDiskMng disks;
    qint64 now = 0, free = 0;
    disks.clockMs = [&] { return now; };
    disks.freeMiB = [&](const QString &) { return free; };
    disks.setBudgetFreeBytes([&](const QString &) { return free * MiB; });
    disks.volumeOf = [](const QString &) { return QStringLiteral("/v"); };
    const QString held = m_dir.filePath("held.mp4");
    QFile::remove(held);
    disks.heldFiles = [&] { return QStringList{held}; };
    disks.setPolicy(-1);
    disks.setSavePaths({{m_dir.path(), 2, 16, 0}});
    const struct
    {
        const char *name;
        qint64 free;
        bool room;
    } before[] = {{"1 MiB above the reserve", 17, true}, {"at the reserve", 16, false}};
    for (const auto &c : before) {
        free = c.free;
        EXPECT_EQ(disks.roomToBegin(), c.room) << "nothing measured: " << c.name;
    }
    {
        QFile f(held);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    free = 60;
    disks.scanDisk();
    {
        QFile f(held);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(QByteArray(int(24 * MiB), 'r')), 24 * MiB);
    }
    now = 3000;
    disks.scanDisk();
    const struct
    {
        const char *name;
        qint64 free;
        bool room;
    } after[] = {{"8 MiB/s, 3 MiB above the reserve", 19, true}, {"8 MiB/s, 2 MiB above the reserve", 18, false}};
    for (const auto &c : after) {
        free = c.free;
        EXPECT_EQ(disks.roomToBegin(), c.room) << c.name;
    }
    // Stopped for want of room no directory is in use: nothing may begin.
    free = 17;
    disks.scanDisk();
    ASSERT_TRUE(disks.stoppedForRoom());
    free = 100;
    EXPECT_FALSE(disks.roomToBegin());
    QFile::remove(held);
}

}  // namespace
