// A month's record search as the calculation page meets it: 100 page answers of 200 matched
// snapshots (20,000 records, 200 persons over 25 days, four a day) read from their bytes, the
// snapshots collected, then the attendance calculated; against one JSON parse of the same bytes.
// Counters: ratio (search and calculation / one parse, each the mean of its rounds), held_MiB
// (snapshots, days and result rows held at the end).
#include "AttendanceBenchRules.h"
#include "attendance/AttendanceCalculation.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kPersons = 200;
constexpr int kPage = 200;
const QDate kFirst(2024, 3, 1);
const QDate kLast(2024, 3, 25);

using attbench::heapMiB;
using attbench::rules;

// The page answers as the device sends them.
const QList<QByteArray> &pages()
{
    static const QList<QByteArray> all = [] {
        QJsonArray records;
        const int offsets[4] = {8 * 3600 + 50 * 60, 12 * 3600, 13 * 3600, 17 * 3600 + 35 * 60};
        qint64 uuid = 1;
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
            const qint64 day = QDateTime(d, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
            for (int id = 1; id <= kPersons; ++id)
                for (int o : offsets)
                    records.append(QJsonObject{{"UUId", double(uuid++)}, {"Chn", id % 4}, {"StartTime", double(day + o + id % 300)},
                                               {"EndTime", double(day + o + 2)}, {"MatchedFaceId", id}, {"Similarity", 90}});
        }
        QList<QByteArray> out;
        for (int first = 0; first < records.size(); first += kPage) {
            QJsonArray page;
            for (int i = first; i < first + kPage && i < records.size(); ++i)
                page.append(records.at(i));
            const QJsonObject data{{"MsgId", "Calculat_GetSnapedFaces_VMS"}, {"Result", 0}, {"Count", page.size()}, {"SnapedFaceInfo", page}};
            out.append(QJsonDocument(QJsonObject{{"msgType", "AI_getSnapedFaces"}, {"data", data}}).toJson(QJsonDocument::Compact));
        }
        return out;
    }();
    return all;
}

double g_parseSeconds = 0;

void BM_ParseOnly(benchmark::State &state)
{
    QByteArray all = "[";
    for (const QByteArray &p : pages())
        all += p + ',';
    all[all.size() - 1] = ']';
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const QJsonDocument doc = QJsonDocument::fromJson(all);
        benchmark::DoNotOptimize(doc.array().size());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_parseSeconds = total / double(state.iterations());
}

void BM_SearchAndCalculation(benchmark::State &state)
{
    const basic b = rules();
    const AttendanceDayKinds k;
    QList<int> ids;
    QMap<int, attendance::PersonInfo> infos;
    for (int id = 1; id <= kPersons; ++id) {
        ids.append(id);
        infos.insert(id, attendance::PersonInfo{QStringLiteral("P%1").arg(id), {}});
    }
    double total = 0, held = 0;
    for (auto _ : state) {
        const double before = heapMiB();
        const auto t0 = std::chrono::steady_clock::now();
        QList<QJsonObject> snapshots;
        for (const QByteArray &bytes : pages()) {
            const QJsonObject data = QJsonDocument::fromJson(bytes).object().value("data").toObject();
            for (const QJsonValue &v : data.value("SnapedFaceInfo").toArray())
                if (v.isObject())
                    snapshots.append(v.toObject());
        }
        attendance::PersonDays days = attendance::prepareDays(ids, kFirst, kLast);
        attendance::addMatches(days, snapshots, b);
        const QVector<attendance::DayResult> rows = attendance::calculate(days, infos, b, k);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        held = heapMiB() - before;
        if (snapshots.size() != 20000 || rows.size() != kPersons * 25)
            state.SkipWithError("unexpected sizes");
        benchmark::DoNotOptimize(rows.size());
    }
    const double mean = total / double(state.iterations());
    if (g_parseSeconds > 0)
        state.counters["ratio"] = mean / g_parseSeconds;
    state.counters["held_MiB"] = held;
}

}  // namespace

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAndCalculation)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
