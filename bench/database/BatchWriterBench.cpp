// 100,000 log rows through the batched writer of "Alarm" against the same rows through plain
// SQLite in one transaction, in the same run; and the longest wait of a blocking read issued from
// this (GUI) thread while the timer flush writes the batch. Each round runs both back to back;
// the line against the goals gives the medians of the rounds (BV_BENCH_RUNS, 3) with their range
// and the load average at start and end.
#include "BuildPaths.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "../common/BenchRounds.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100000;
const char *const kInsert = "INSERT INTO TSystemLog (UserID, HappenTime, LogType, Content, Comment) "
                            "VALUES (:UserID, :HappenTime, :LogType, :Content, :Comment)";

double plainSqliteRowsPerSecond(const QString &path)
{
    QFile::copy(QStringLiteral(BV_RUN_DIR "/Alarm.db"), path);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // The pragmas of the writer's own connection, so that both write the same way.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr,
                 nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const QByteArray content = QByteArray::number(i);
        sqlite3_bind_int64(st, 1, 1);
        sqlite3_bind_text(st, 2, "2026-01-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, 1);
        sqlite3_bind_text(st, 4, content.constData(), content.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, "", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double secs = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return kRows / secs;
}

struct Figures
{
    double plain = 0, batched = 0, longestWaitMs = 0;
};
std::vector<Figures> g_rounds;
double g_loadStart = 0, g_loadEnd = 0;

// One round: the plain rows, then the same rows through the batched writer.
bool oneRound(Figures *f, QString *error)
{
    {
        QTemporaryDir dir;
        const double plain = plainSqliteRowsPerSecond(dir.path() + "/plain.db");

        bvDatabasePaths paths;
        paths.dataFolder = dir.path() + "/data";
        paths.runFolder = QStringLiteral(BV_RUN_DIR);
        paths.dbFolder = dir.path() + "/db";
        bvDatabaseSetup::setFlushInterval(1);  // the timer flush, as the product writes its logs
        if (!bvDatabaseSetup::openMain(paths, error))
            return false;
        DataBaseWrap *w = DataBaseWrap::getSqlDB("Alarm");
        QVector<bvSqlStatement> rows;
        rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            rows.append(bvSqlStatement(kInsert)
                            .bind(":UserID", 1)
                            .bind(":HappenTime", "2026-01-01 00:00:00")
                            .bind(":LogType", 1)
                            .bind(":Content", QString::number(i))
                            .bind(":Comment", QString("")));
        const QString last = QString::number(kRows - 1);
        w->postSqlList(rows);
        QElapsedTimer total;
        total.start();  // the timer flush starts one interval (1 ms) from here

        // Meanwhile the GUI thread reads the newest row with blocking jobs and times each wait;
        // the flush has ended when the last row is there.
        qint64 longestWaitNs = 0;
        qint64 flushNs = 0;
        while (flushNs == 0 && total.elapsed() < 120000) {
            QElapsedTimer t;
            t.start();
            QString newest;
            w->sendSqlexec([&newest](bvDataBase *db) {
                QSqlQuery q(*db->getDB());
                if (q.exec(QStringLiteral("SELECT Content FROM TSystemLog ORDER BY ID DESC LIMIT 1")) && q.next())
                    newest = q.value(0).toString();
            });
            longestWaitNs = std::max(longestWaitNs, t.nsecsElapsed());
            if (newest == last)
                flushNs = total.nsecsElapsed();
        }
        if (flushNs == 0) {
            *error = QStringLiteral("the batch was not written in 120 s");
            bvDatabaseSetup::releaseAll();
            return false;
        }
        const double batched = kRows / (flushNs / 1e9);
        bvDatabaseSetup::releaseAll();
        f->plain = plain;
        f->batched = batched;
        f->longestWaitMs = longestWaitNs / 1e6;
    }
    return true;
}

void BM_BatchWriterAgainstPlainSqlite(benchmark::State &state)
{
    for (auto _ : state) {
        g_loadStart = bvbench::printLoad("database");
        g_rounds.clear();
        std::vector<double> ratios, waits;
        const int rounds = bvbench::roundCount();
        for (int round = 0; round < rounds; ++round) {
            Figures f;
            QString error;
            if (!oneRound(&f, &error)) {
                state.SkipWithError(error.toUtf8().constData());
                return;
            }
            std::printf("round %d: plain %.0f rows/s, batched %.0f rows/s (%.2f), longest GUI wait %.1f ms\n",
                        round + 1, f.plain, f.batched, f.batched / f.plain, f.longestWaitMs);
            std::fflush(stdout);
            g_rounds.push_back(f);
            ratios.push_back(f.batched / f.plain);
            waits.push_back(f.longestWaitMs);
        }
        g_loadEnd = bvbench::loadAverage();
        state.counters["ratio"] = bvbench::spread(ratios).median;
        state.counters["longest_gui_wait_ms"] = bvbench::spread(waits).median;
    }
}

BENCHMARK(BM_BatchWriterAgainstPlainSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!g_rounds.empty()) {
        std::vector<double> ratios, waits;
        for (const Figures &f : g_rounds) {
            ratios.push_back(f.batched / f.plain);
            waits.push_back(f.longestWaitMs);
        }
        std::printf("database (load %.2f at start, %.2f at end): longest GUI wait %s ms (goal < 50 ms), "
                    "batched/plain %s (goal >= 0.8)\n",
                    g_loadStart, g_loadEnd, bvbench::describe(waits, "%.0f").c_str(),
                    bvbench::describe(ratios).c_str());
    }
    return 0;
}
