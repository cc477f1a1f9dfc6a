// The log search of the log page against its baseline, in the same run: 100,000 operation rows (BV_LOG_ROWS)
// of 8 users and 64 channels (all sub types, the 64 channels checked) searched on the "Alarm"
// thread, handed to the list model and paged to the end, against a bare SELECT of the same
// statement into plain structs through SQLite; the slowest page; the longest GUI stall while the
// search runs and while the backup of the found rows writes them (.xlsx). The same for 100,000
// system rows and for the 4,000 newest of 4,500 alarm rows. Each search runs both back to back;
// the wait for the answer ends when it is delivered. A round seeds its rows and searches once
// (the alarm rows, a few milliseconds each: 25 times); the lines against the goals give the
// medians of all searches of the rounds (BV_BENCH_RUNS, 3) with their range.
//
// Then the writers at work: BvLog writes 1,000 operation rows a second for BV_LOG_BENCH_SECONDS
// (60) through the batched writer, the page searches every 10 s, and half-way the retention run
// deletes 100,000 old rows: every row must be stored (one flush after the end), with the rows
// stored per second of the run against the offered rate and the longest GUI stall. Then the
// same number of rows as fast as the writer takes them, all stored, against the same rows
// inserted by plain SQLite in one transaction.
#include "BuildPaths.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "log/BvLogSearch.h"
#include "logpage/BvLocalLogsModel.h"
#include "logpage/BvLogBackup.h"
#include "log/BvLog.h"
#include "model/bvChannelData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "../common/BenchRounds.h"
#include "../common/GuiWait.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kUsers = 8;
constexpr int kChannels = 64;

struct Kind
{
    const char *name;
    int kind;     // 0 alarm, 1 operation, 2 system
    int subType;  // the all value
    int rows;     // seeded
};
// BV_LOG_ROWS: the operation and system rows seeded (100,000; 1,000 to 1,000,000).
int logRows()
{
    const int n = qEnvironmentVariableIntValue("BV_LOG_ROWS");
    return n >= 1000 && n <= 1000000 ? n : 100000;
}
const Kind kKinds[] = {{"operation", 1, BvLogSearch::kAllOperation, logRows()},
                       {"system", 2, BvLogSearch::kAllSystem, logRows()},
                       {"alarm", 0, BvLogSearch::kAllAlarm, 4500}};

QString timeOf(int i) { return QDateTime(QDate(2024, 5, 6), QTime(0, 0)).addMSecs(qint64(i) * 800).toString("yyyy-MM-dd hh:mm:ss"); }

void seed(const Kind &k)
{
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
        db->getDB()->transaction();
        QSqlQuery q(*db->getDB());
        if (k.kind == 2)
            q.prepare("INSERT INTO TSystemLog (UserID,HappenTime,LogType,Content,Comment) VALUES (?,?,?,?,'')");
        else if (k.kind == 1)
            q.prepare("INSERT INTO TOperationLog (UserID,GroupID,GroupChannelID,HappenTime,LogType,Content,Comment,"
                      "UserName,GroupName,ChannelName,DeviceName) VALUES (?,?,?,?,?,?,'','','','','')");
        else
            q.prepare("INSERT INTO TAlarmLog (UserID,GroupID,GroupChannelID,HappenTime,LogType,Content,Comment) "
                      "VALUES (?,?,?,?,?,?,'')");
        for (int i = 0; i < k.rows; ++i) {
            const int ch = i % kChannels + 1;
            q.addBindValue(i % kUsers + 1);
            if (k.kind != 2) {
                q.addBindValue((ch - 1) / 8 + 1);
                q.addBindValue(ch);
            }
            q.addBindValue(timeOf(i));
            q.addBindValue(k.kind == 2 ? i % 7 + 1 : (k.kind == 1 ? i % 12 + 1 : i % 20));
            q.addBindValue(QString::number(i));
            q.exec();
        }
        db->getDB()->commit();
    });
}

BvLogSearch::Query queryOf(const Kind &k)
{
    BvLogSearch::Query q;
    q.kind = k.kind;
    q.subType = k.subType;
    q.from = QStringLiteral("2024-05-01 00:00:00");
    q.to = QStringLiteral("2024-05-31 23:59:59");
    for (int u = 1; u <= kUsers; ++u)
        q.userNames.insert(u, QStringLiteral("user%1").arg(u));
    if (k.kind != 2)
        for (int c = 1; c <= kChannels; ++c)
            q.channels << BvLogSearch::Channel{c, (c - 1) / 8 + 1, QStringLiteral("CH%1").arg(c),
                                               QStringLiteral("Group %1").arg((c - 1) / 8 + 1)};
    return q;
}

// The baseline: the same statement and values straight through SQLite, into plain structs.
struct PlainRow
{
    long long id = 0, user = 0, group = 0, channel = 0;
    int type = 0;
    std::string time, content, comment, userName, groupName, channelName, deviceName;
};

// Every column the statement selects, as the search reads them.
double bareSelectMs(const QString &dbPath, const bvSqlStatement &s, int *count)
{
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, s.sql.toUtf8().constData(), -1, &st, nullptr);
    for (const auto &v : s.values) {
        const int at = sqlite3_bind_parameter_index(st, v.first.toUtf8().constData());
        if (v.second.type() == QVariant::String) {
            const QByteArray text = v.second.toString().toUtf8();
            sqlite3_bind_text(st, at, text.constData(), text.size(), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, at, v.second.toLongLong());
        }
    }
    std::vector<PlainRow> rows;
    const int columns = sqlite3_column_count(st);
    auto text = [&](int c) {
        const unsigned char *p = sqlite3_column_text(st, c);
        return p ? std::string(reinterpret_cast<const char *>(p), size_t(sqlite3_column_bytes(st, c))) : std::string();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        PlainRow r;
        r.id = sqlite3_column_int64(st, 0);
        r.user = sqlite3_column_int64(st, 1);
        if (columns >= 8) {
            r.group = sqlite3_column_int64(st, 2);
            r.channel = sqlite3_column_int64(st, 3);
            r.time = text(4);
            r.type = sqlite3_column_int(st, 5);
            r.content = text(6);
            r.comment = text(7);
            if (columns >= 12) {
                r.userName = text(8);
                r.groupName = text(9);
                r.channelName = text(10);
                r.deviceName = text(11);
            }
        } else {
            r.time = text(2);
            r.type = sqlite3_column_int(st, 3);
            r.content = text(4);
            r.comment = text(5);
        }
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    *count = int(rows.size());
    return t.nsecsElapsed() / 1e6;
}

// Takes the answer as the page does and ends the wait for it at once: no polling turn.
class Answers : public QObject
{
public:
    QVector<BvLogRow> rows;
    bool answered = false;
    QEventLoop *wait = nullptr;

protected:
    void customEvent(QEvent *e) override
    {
        if (e->type() == QlogEvent::kType) {
            rows = std::move(static_cast<QlogEvent *>(e)->list);
            answered = true;
            if (wait)
                wait->quit();
        }
    }
};

// Runs the event loop until the answer came (or the time is up).
void awaitAnswer(Answers &answers, int timeoutMs)
{
    if (answers.answered)
        return;
    QEventLoop loop;
    answers.wait = &loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    answers.wait = nullptr;
}

struct Figures
{
    double oursMs = 0, answerMs = 0, bareMs = 0, pageMs = 0, stallMs = 0, backupStallMs = 0, backupMs = 0;
    int rows = 0;
};
std::vector<std::vector<Figures>> g_rounds(3);
double g_loadStart = 0, g_loadEnd = 0;

// The searches of one round: one for the 100,000-row kinds, and for the alarm rows, whose whole
// search takes a few milliseconds, enough for a steady median.
int searchesPerRound(const Kind &k) { return k.kind == 0 ? 25 : 1; }

bool oneRound(const Kind &k, const QString &root, std::vector<Figures> *out, QString *error)
{
    {
        bvDatabasePaths paths;
        paths.dataFolder = root + "/data";
        paths.runFolder = QStringLiteral(BV_RUN_DIR);
        paths.dbFolder = root + "/db";
        if (!bvDatabaseSetup::openMain(paths, error))
            return false;
    }
    seed(k);
    const BvLogSearch::Query q = queryOf(k);
    BvLocalLogsModel model;
    model.updateHeaderData(k.kind, true);
    for (int search = 0; search < searchesPerRound(k); ++search) {
        out->emplace_back();
        Figures *f = &out->back();
        int bareRows = 0;
        f->bareMs = bareSelectMs(root + "/db/Alarm.db", BvLogSearch::statement(q), &bareRows);

        Answers answers;
        {
            bvbench::Stalls stalls;
            QElapsedTimer t;
            t.start();
            BvLogSearch::start(q, &answers);
            awaitAnswer(answers, 120000);
            f->answerMs = t.nsecsElapsed() / 1e6;
            model.setLogs(std::move(answers.rows));
            qint64 slowest = 0;
            for (int p = 1; p <= model.pageCount(); ++p) {
                QElapsedTimer pt;
                pt.start();
                model.onePageLogs(p);
                // What a view reads of the page.
                for (int r = 0; r < model.rowCount(); ++r)
                    for (int c = 0; c < model.columnCount(); ++c)
                        benchmark::DoNotOptimize(model.index(r, c).data());
                slowest = std::max(slowest, pt.nsecsElapsed());
            }
            f->oursMs = t.nsecsElapsed() / 1e6;
            f->pageMs = slowest / 1e6;
            f->stallMs = stalls.worstMs();
            f->rows = model.itemCount();
        }
        if (f->rows != bareRows) {
            *error = QStringLiteral("the search found %1 rows, the bare SELECT %2").arg(f->rows).arg(bareRows);
            bvDatabaseSetup::releaseAll();
            return false;
        }
        if (search > 0)
            continue;
        {
            // The backup of the found rows writes on its own thread while the GUI thread runs.
            QVector<BvLogRow> copy;
            copy.reserve(model.itemCount());
            for (int i = 0; i < model.itemCount(); ++i)
                copy << model.getLogForIndex(i);
            bvbench::Stalls stalls;
            std::atomic<bool> done{false};
            QElapsedTimer t;
            t.start();
            std::thread writer([&] {
                BvLogBackup::write(root + "/backup.xlsx", copy, true);
                done = true;
            });
            bvbench::spinUntil([&] { return done.load(); }, 300000, 1);
            writer.join();
            f->backupMs = t.nsecsElapsed() / 1e6;
            f->backupStallMs = stalls.worstMs();
        }
    }
    bvDatabaseSetup::releaseAll();
    return true;
}

void BM_LogSearch(benchmark::State &state)
{
    const int which = int(state.range(0));
    const Kind &k = kKinds[which];
    for (auto _ : state) {
        g_loadStart = bvbench::printLoad("log");
        g_rounds[size_t(which)].clear();
        std::vector<double> ratios;
        for (int round = 0; round < bvbench::roundCount(); ++round) {
            QTemporaryDir dir;
            std::vector<Figures> searches;
            QString error;
            if (!oneRound(k, dir.path(), &searches, &error)) {
                state.SkipWithError(error.toUtf8().constData());
                return;
            }
            std::vector<double> roundRatios, ours, bare;
            for (const Figures &f : searches) {
                roundRatios.push_back(f.oursMs / f.bareMs);
                ours.push_back(f.oursMs);
                bare.push_back(f.bareMs);
                g_rounds[size_t(which)].push_back(f);
                ratios.push_back(f.oursMs / f.bareMs);
            }
            const Figures &f = searches.front();
            std::printf("%s round %d: %d rows, %d searches: ours %s ms (first answer %.1f), bare %s ms, ours/bare %s, "
                        "slowest page %.2f ms, GUI stall %.1f ms, backup %.0f ms with GUI stall %.1f ms\n",
                        k.name, round + 1, f.rows, int(searches.size()), bvbench::describe(ours, "%.1f").c_str(),
                        f.answerMs, bvbench::describe(bare, "%.1f").c_str(), bvbench::describe(roundRatios).c_str(),
                        f.pageMs, f.stallMs, f.backupMs, f.backupStallMs);
            std::fflush(stdout);
        }
        g_loadEnd = bvbench::loadAverage();
        state.counters["ratio"] = bvbench::spread(ratios).median;
    }
}

BENCHMARK(BM_LogSearch)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

qint64 countRows(const char *where)
{
    qint64 n = -1;
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM TOperationLog WHERE ") + QLatin1String(where)) && q.next())
            n = q.value(0).toLongLong();
    });
    return n;
}

double plainInsertRowsPerSecond(const QString &path, int rows)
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
    sqlite3_prepare_v2(db,
                       "INSERT INTO TOperationLog (UserID,GroupID,GroupChannelID,HappenTime,LogType,Content,Comment,"
                       "UserName,GroupName,ChannelName,DeviceName) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    const QByteArray now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toUtf8();
    for (int i = 0; i < rows; ++i) {
        const QByteArray name = "CH" + QByteArray::number(i % kChannels + 1);
        sqlite3_bind_int64(st, 1, 0);
        sqlite3_bind_int64(st, 2, (i % kChannels) / 8 + 1);
        sqlite3_bind_int64(st, 3, i % kChannels + 1);
        sqlite3_bind_text(st, 4, now.constData(), now.size(), SQLITE_STATIC);
        sqlite3_bind_int(st, 5, 8);
        sqlite3_bind_text(st, 6, "5", 1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "", 0, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, "", 0, SQLITE_STATIC);
        sqlite3_bind_text(st, 9, "", 0, SQLITE_STATIC);
        sqlite3_bind_text(st, 10, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 11, "", 0, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double secs = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return rows / secs;
}

void BM_LogWriters(benchmark::State &state)
{
    const int seconds = qEnvironmentVariableIntValue("BV_LOG_BENCH_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("BV_LOG_BENCH_SECONDS")
                            : 60;
    for (auto _ : state) {
        const double loadStart = bvbench::printLoad("log writers");
        QTemporaryDir dir;
        QString error;
        bvDatabasePaths paths;
        paths.dataFolder = dir.path() + "/data";
        paths.runFolder = QStringLiteral(BV_RUN_DIR);
        paths.dbFolder = dir.path() + "/db";
        if (!bvDatabaseSetup::openMain(paths, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        // 100,000 rows of 2020, for the retention run.
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
            db->getDB()->transaction();
            QSqlQuery q(*db->getDB());
            q.prepare("INSERT INTO TOperationLog (UserID,GroupID,GroupChannelID,HappenTime,LogType,Content) "
                      "VALUES (1,1,1,'2020-01-01 00:00:00',8,'5')");
            for (int i = 0; i < 100000; ++i)
                q.exec();
            db->getDB()->commit();
        });
        std::vector<std::unique_ptr<bvChannelData>> channels;
        for (int c = 1; c <= kChannels; ++c) {
            auto ch = std::make_unique<bvChannelData>();
            ch->m_id = quint64(c);
            ch->m_groupID = quint64((c - 1) / 8 + 1);
            ch->m_deviceID = ch->m_groupID;
            channels.push_back(std::move(ch));
        }
        BvLogSearch::Query q = queryOf(kKinds[0]);
        q.from = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd 00:00:00");
        q.to = QDate::currentDate().addDays(1).toString("yyyy-MM-dd 23:59:59");
        BvLocalLogsModel model;
        Answers answers;

        bvbench::Stalls stalls;
        QElapsedTimer clock;
        clock.start();
        qint64 written = 0;
        int searches = 0;
        bool deleted = false;
        const qint64 endMs = qint64(seconds) * 1000;
        QTimer writer;
        writer.setTimerType(Qt::PreciseTimer);
        writer.setInterval(1);
        QObject::connect(&writer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            const qint64 due = std::min(now, endMs);  // one row a millisecond
            while (written < due)
                BvLog::PtzCtr(channels[size_t(written++ % kChannels)].get());
            if (now / 10000 > searches - 1 && now < endMs) {
                answers.answered = false;
                BvLogSearch::start(q, &answers);
                ++searches;
            }
            if (answers.answered) {
                model.setLogs(std::move(answers.rows));
                model.onePageLogs(1);
                answers.answered = false;
            }
            if (!deleted && now >= endMs / 2) {
                BvLog::deleteLogsByTime(QDateTime(QDate(2021, 1, 1), QTime(0, 0)));
                deleted = true;
            }
        });
        writer.start();
        bvbench::spinUntil([&] { return clock.elapsed() >= endMs; }, int(endMs) + 1000, 5);
        writer.stop();
        const double stallMs = stalls.worstMs();
        // Every row stored: the last flush follows at most one interval later.
        qint64 stored = 0;
        bvbench::spinUntil(
            [&] {
                stored = countRows("HappenTime > '2021'");
                return stored >= written;
            },
            30000, 50);
        const double storedMs = clock.nsecsElapsed() / 1e6;
        const qint64 oldLeft = countRows("HappenTime < '2021'");

        // The writer's own throughput: the same number of rows as fast as it takes them, queued
        // through the batched writer and written by the flush command, every one stored; each
        // round right after plain SQLite inserting the same rows into a new copy of the empty
        // database in one transaction.
        const int burstRows = qEnvironmentVariableIntValue("BV_LOG_BURST_ROWS") > 0
                                  ? qEnvironmentVariableIntValue("BV_LOG_BURST_ROWS")
                                  : int(written);
        std::vector<double> burstRatios;
        double plain = 0;
        bool allStored = true;
        for (int round = 0; round < bvbench::roundCount(); ++round) {
            plain = plainInsertRowsPerSecond(dir.path() + QStringLiteral("/plain%1.db").arg(round), burstRows);
            const qint64 before = countRows("HappenTime > '2021'");
            QElapsedTimer burst;
            burst.start();
            for (int i = 0; i < burstRows; ++i)
                BvLog::PtzCtr(channels[size_t(i % kChannels)].get());
            const double queuedMs = burst.nsecsElapsed() / 1e6;
            DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
            const double burstSecs = burst.nsecsElapsed() / 1e9;
            const qint64 burstStored = countRows("HappenTime > '2021'") - before;
            allStored = allStored && burstStored == burstRows;
            const double writerRate = burstStored / burstSecs;
            burstRatios.push_back(writerRate / plain);
            std::printf("log writer throughput round %d: %d rows in %.0f ms (queued in %.0f ms), %lld stored: "
                        "%.0f rows/s, plain SQLite %.0f rows/s in one transaction: %.2f\n",
                        round + 1, burstRows, burstSecs * 1000, queuedMs, (long long)burstStored, writerRate, plain,
                        writerRate / plain);
            std::fflush(stdout);
        }
        bvDatabaseSetup::releaseAll();
        const double loadEnd = bvbench::loadAverage();
        std::printf("log writer throughput (load %.2f at start, %.2f at end): writer/plain %s (goal >= 0.8), "
                    "every row stored: %s\n",
                    loadStart, loadEnd, bvbench::describe(burstRatios).c_str(), allStored ? "yes" : "NO");
        state.counters["writer_vs_plain"] = bvbench::spread(burstRatios).median;
        const double ours = stored / (storedMs / 1000.0);
        std::printf("log writers (%d s): %lld rows written, %lld stored, %lld old rows left, %d searches; "
                    "%.0f rows/s stored over the run (offered %.0f/s, %.2f of it), plain SQLite %.0f rows/s "
                    "in one transaction; longest GUI stall %.1f ms (goal <= 50)\n",
                    seconds, (long long)written, (long long)stored, (long long)oldLeft, searches, ours,
                    written / (endMs / 1000.0), ours / (written / (endMs / 1000.0)), plain, stallMs);
        state.counters["stored_share"] = ours / (written / (endMs / 1000.0));
        state.counters["stall_ms"] = stallMs;
    }
}

BENCHMARK(BM_LogWriters)->Iterations(1)->Unit(benchmark::kMillisecond);

// A backup of 4.8 kB whose one cell lies at XFD100000: refused from the cells present, never from
// the empty grid they span (goal <= 100 ms).
void BM_LogBackupFarCellRefused(benchmark::State &state)
{
    const QString path = QStringLiteral(BV_SOURCE_DIR "/tests/fixtures/logbackup/far-cell.xlsx");
    for (auto _ : state) {
        QVector<BvLogRow> rows;
        BvLogBackup::ReadFault fault;
        if (BvLogBackup::read(path, rows, fault) || fault.reason != 9653)
            state.SkipWithError("the far cell was not refused");
    }
}

BENCHMARK(BM_LogBackupFarCellRefused)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (size_t i = 0; i < g_rounds.size(); ++i) {
        if (g_rounds[i].empty())
            continue;
        std::vector<double> ratios, pages, stalls, backupStalls;
        for (const Figures &f : g_rounds[i]) {
            ratios.push_back(f.oursMs / f.bareMs);
            pages.push_back(f.pageMs);
            stalls.push_back(f.stallMs);
            if (f.backupMs > 0)
                backupStalls.push_back(f.backupStallMs);
        }
        std::printf("log %s (load %.2f at start, %.2f at end): ours/bare %s (goal <= 1.5), slowest page %s ms "
                    "(goal <= 16), GUI stall %s ms, during the backup %s ms (goal <= 50)\n",
                    kKinds[i].name, g_loadStart, g_loadEnd, bvbench::describe(ratios).c_str(),
                    bvbench::describe(pages).c_str(), bvbench::describe(stalls, "%.1f").c_str(),
                    bvbench::describe(backupStalls, "%.1f").c_str());
    }
    return 0;
}
