// 100,000 log rows through the batched writer of "Alarm" against the same rows through plain
// SQLite in one transaction, in the same run; and the longest wait of a blocking job issued from
// this (GUI) thread while a batch is being written.
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>

namespace {

constexpr int kRows = 100000;
const char *const kInsert = "INSERT INTO TSystemLog (UserID, HappenTime, LogType, Content, Comment) "
                            "VALUES (:UserID, :HappenTime, :LogType, :Content, :Comment)";

double plainSqliteRowsPerSecond(const QString &path)
{
    QFile::copy(QStringLiteral(BV_RUN_DIR "/Alarm.db"), path);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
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

void BM_BatchWriterAgainstPlainSqlite(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const double plain = plainSqliteRowsPerSecond(dir.path() + "/plain.db");

        bvDatabasePaths paths;
        paths.dataFolder = dir.path() + "/data";
        paths.runFolder = QStringLiteral(BV_RUN_DIR);
        paths.dbFolder = dir.path() + "/db";
        bvDatabaseSetup::setFlushInterval(3600 * 1000);  // only the explicit flush below writes
        QString error;
        if (!bvDatabaseSetup::openMain(paths, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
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
        w->postSqlList(rows);

        // Time the flush on the database thread itself.
        std::atomic<qint64> flushNs{0};
        w->postSqlexec([&flushNs, w](bvDataBase *) {
            QElapsedTimer t;
            t.start();
            w->sqlStop();  // runs here, on the database thread: writes the batch at once
            flushNs = t.nsecsElapsed();
        });
        // Meanwhile the GUI thread issues small blocking jobs and measures each wait.
        qint64 longestWaitNs = 0;
        QElapsedTimer total;
        total.start();
        while (flushNs.load() == 0 && total.elapsed() < 120000) {
            QElapsedTimer t;
            t.start();
            w->sendSqlexec([](bvDataBase *) {});
            longestWaitNs = std::max(longestWaitNs, t.nsecsElapsed());
        }
        const double batched = kRows / (flushNs.load() / 1e9);
        state.counters["plain_rows_per_s"] = plain;
        state.counters["batched_rows_per_s"] = batched;
        state.counters["ratio"] = batched / plain;
        state.counters["longest_gui_wait_ms"] = longestWaitNs / 1e6;
        bvDatabaseSetup::releaseAll();
    }
}

BENCHMARK(BM_BatchWriterAgainstPlainSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
