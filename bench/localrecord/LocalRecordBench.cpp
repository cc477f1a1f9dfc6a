// A day of 64 channels x 48 scheduled files in the local-record index: a 16-channel day search
// against bare SELECTs of the same rows, and a month search over 365 day tables against the bare
// COUNT loop, in the same run; the recorder's write throughput (LocalRecordWriteBench.cpp);
// and a disk check deleting 5,000 expired files on its worker while
// the GUI thread keeps reading the save paths as the pages do. Prints one line against the goals.
#include "../common/LocalDatabaseBench.h"
#include "BuildPaths.h"
#include "Common/HeapThresholds.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/bvLocalDiskMng.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kChannels = 64, kFiles = 48, kSearched = 16, kDays = 365;
const QDate kDay(2026, 12, 19);

struct Figures
{
    double dayRatio = 0, monthRatio = 0, dayMs = 0, monthMs = 0;
};
Figures g_result;

struct StallFigures
{
    double stallMs = -1, checkMs = 0;
    int deleted = 0;
};
StallFigures g_stall;
constexpr int kDeleted = 5000;

// Today's 64 channels, and four channels on each of the 364 days before (the month search).
bool fill(const QString &root) { return bvbench::fillRecordIndex(root, kDay, kDays, 0, kChannels, 4, kFiles); }

double bareDayMs()
{
    QElapsedTimer t;
    t.start();
    int rows = 0;
    for (int c = 0; c < kSearched; ++c)
        DataBaseWrap::getSqlDB("Local")->sendSqlexec([&](bvDataBase *db) {
            QSqlQuery q(*db->getDB());
            q.prepare("SELECT * FROM TLocalRecordFileInfo_" + kDay.toString("yyyyMMdd") + " WHERE ChannelId = :ch");
            q.bindValue(":ch", c);
            q.exec();
            // The same rows read out, as any user of them must.
            while (q.next()) {
                for (int i = 0; i < 9; ++i)
                    benchmark::DoNotOptimize(q.value(i));
                ++rows;
            }
        });
    benchmark::DoNotOptimize(rows);
    return t.nsecsElapsed() / 1e6;
}

double indexDayMs() { return bvbench::indexDaySearchMs(0, kSearched, kDay); }

double bareMonthMs()
{
    QElapsedTimer t;
    t.start();
    int days = 0;
    DataBaseWrap::getSqlDB("Local")->sendSqlexec([&](bvDataBase *db) {
        for (int d = 0; d < kDays; ++d) {
            QSqlQuery q(*db->getDB());
            q.prepare("SELECT COUNT(*) FROM TLocalRecordFileInfo_" + kDay.addDays(-d).toString("yyyyMMdd") + " WHERE ChannelId = :ch");
            q.bindValue(":ch", 1);
            if (q.exec() && q.next() && q.value(0).toInt() > 0)
                ++days;
        }
    });
    benchmark::DoNotOptimize(days);
    return t.nsecsElapsed() / 1e6;
}

double indexMonthMs()
{
    QElapsedTimer t;
    t.start();
    const quint32 mask = BvLocalRecordFileInfoTable::searchRecByMon(1, kDay.addDays(-kDays + 1), kDay);
    benchmark::DoNotOptimize(mask);
    return t.nsecsElapsed() / 1e6;
}

void BM_LocalRecordIndex(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        QString error;
        if (!bvbench::openLocalDatabase(dir.path(), &error) || !fill(dir.path())) {
            state.SkipWithError("the index could not be filled");
            return;
        }
        // Best of five of each (the machine may be busy).
        double bareDay = 1e9, day = 1e9, bareMonth = 1e9, month = 1e9;
        for (int round = 0; round < 5; ++round) {
            bareDay = std::min(bareDay, bareDayMs());
            day = std::min(day, indexDayMs());
            bareMonth = std::min(bareMonth, bareMonthMs());
            month = std::min(month, indexMonthMs());
        }
        bvDatabaseSetup::releaseAll();
        g_result = {day / bareDay, month / bareMonth, day, month};
        state.counters["day_ratio"] = g_result.dayRatio;
        state.counters["month_ratio"] = g_result.monthRatio;
    }
}

BENCHMARK(BM_LocalRecordIndex)->Iterations(1)->Unit(benchmark::kMillisecond);

// 5,000 files of a day 30 days back under a 7-day retention: one check deletes them all on the disk
// worker. The GUI thread ticks every millisecond, reading the save paths and the directory in
// use as the manager page does; the longest gap between two ticks is the stall.
void BM_DiskCheckStall(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        QString error;
        if (!bvbench::openLocalDatabase(dir.path(), &error)) {
            state.SkipWithError("the index could not be opened");
            return;
        }
        BvLocalRecordFileInfoTable::resetRememberedTable();
        const QDate old = kDay.addDays(-30);
        const QString folder = dir.path() + "/rec/" + old.toString("yyyyMMdd");
        QDir().mkpath(folder);
        const QString table = "TLocalRecordFileInfo_" + old.toString("yyyyMMdd");
        bool ok = true;
        DataBaseWrap::getSqlDB("Local")->sendSqlexec([&](bvDataBase *db) {
            db->execSql("BEGIN IMMEDIATE");
            db->execSql(bvbench::recordDayTableSql(table));
            QSqlQuery q(*db->getDB());
            q.prepare(QString("INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory, SaveStartTime) "
                              "VALUES (1, :ch, :path, :t, :t, :t, 0, :t)")
                          .arg(table));
            const QString t = QDateTime(old, QTime(12, 0)).toString("yyyyMMdd hh:mm:ss");
            for (int i = 0; i < kDeleted; ++i) {
                const QString path = folder + QString("/%1_%2.mp4").arg(i % 64).arg(i);
                QFile f(path);
                ok = f.open(QIODevice::WriteOnly) && f.write("x", 1) == 1 && ok;
                q.bindValue(":ch", i % 64);
                q.bindValue(":path", path);
                q.bindValue(":t", t);
                ok = q.exec() && ok;
            }
            db->execSql("COMMIT");
        });
        if (!ok) {
            state.SkipWithError("the expired day could not be made");
            return;
        }
        {
            bvLocalDiskMng disks;
            disks.freeMiB = [](const QString &) { return qint64(1) << 20; };
            disks.volumeOf = [](const QString &) { return QStringLiteral("/"); };
            disks.today = [] { return kDay; };
            disks.setPolicy(7);
            LocalSavePath p;
            p.path = dir.path() + "/rec";
            p.status = 2;
            p.reservedMiB = 1024;
            disks.setSavePaths({p});

            QEventLoop loop;
            QElapsedTimer clock, sinceTick;
            double longest = 0;
            QTimer tick;
            tick.setInterval(1);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
                sinceTick.restart();
                benchmark::DoNotOptimize(disks.savePaths().size() + disks.getRecrodDir().size());
            });
            // The check's last signal, queued to this thread, ends the wait.
            QObject::connect(&disks, &bvLocalDiskMng::UpdataFreesize, &loop, &QEventLoop::quit, Qt::QueuedConnection);
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
            guard.start(60000);
            tick.start();
            clock.start();
            sinceTick.start();
            disks.initDiskMng(3600 * 1000);
            loop.exec();
            const double checkMs = clock.nsecsElapsed() / 1e6;
            tick.stop();
            disks.stopWork();
            const int left = QDir(folder).exists() ? int(QDir(folder).entryList(QDir::Files).size()) : 0;
            g_stall = {longest, checkMs, kDeleted - left};
        }
        bvDatabaseSetup::releaseAll();
        state.counters["stall_ms"] = g_stall.stallMs;
        state.counters["deleted"] = g_stall.deleted;
    }
}

BENCHMARK(BM_DiskCheckStall)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// LocalRecordWriteBench.cpp
void printLocalRecordWriteFigures();

int main(int argc, char **argv)
{
    // The allocator as the client's start-up holds it.
    bvcommon::holdHeapThresholds();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_result.dayRatio > 0)
        std::printf("localrecord: 16-channel day search %.1f ms, %.2f x bare SELECTs (goal <= 1.5); "
                    "365-day month search %.1f ms, %.2f x bare COUNT loop (goal <= 2)\n",
                    g_result.dayMs, g_result.dayRatio, g_result.monthMs, g_result.monthRatio);
    if (g_stall.stallMs >= 0)
        std::printf("localrecord: disk check deleting %d of %d expired files took %.1f ms; longest GUI stall %.1f ms (goal <= 50)\n",
                    g_stall.deleted, kDeleted, g_stall.checkMs, g_stall.stallMs);
    printLocalRecordWriteFigures();
    return 0;
}
