// Attendance of 1,000 persons over 31 days, four matches a day: distributing the matches over
// the days and calculating every day, against a plain loop that only reads the same capture
// times into QDateTime. Counters: ratio (calculation / plain loop, each the mean of its
// rounds), held_MiB (the days and the result rows held at the end).
#include "AttendanceBenchRules.h"
#include "attendance/AttendanceCalculation.h"

#include <QDateTime>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kPersons = 1000;
const QDate kFirst(2024, 3, 1);
const QDate kLast(2024, 3, 31);

using attbench::heapMiB;
using attbench::rules;

AttendanceDayKinds kinds()
{
    QMap<int, schedule> levels;
    for (int l = 1; l <= 3; ++l) {
        schedule s;
        for (int d = 1; d <= 7; ++d)
            s.setDay(d, QStringLiteral("%1-%2").arg(l - 1).arg(l * 2));
        s.Weekend_overtime = l == 3;
        levels.insert(l, s);
    }
    Holiday_data_ h;
    h.Holiday = QStringLiteral("Spring");
    h.Date = QDate(2024, 3, 20);
    h.Days = 2;
    h.Holiday_type = 1;
    return AttendanceDayKinds({h}, levels);
}

const QList<QJsonObject> &matches()
{
    static const QList<QJsonObject> all = [] {
        QList<QJsonObject> m;
        const int offsets[4] = {8 * 3600 + 50 * 60, 17 * 3600 + 35 * 60, 19 * 3600, 21 * 3600};
        for (int id = 1; id <= kPersons; ++id)
            for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
                const qint64 day = QDateTime(d, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
                for (int o : offsets)
                    m.append(QJsonObject{{"MatchedFaceId", id}, {"StartTime", double(day + o + id % 300)}, {"EndTime", double(day + o + 2)}});
            }
        return m;
    }();
    return all;
}

QList<int> ids()
{
    QList<int> out;
    for (int id = 1; id <= kPersons; ++id)
        out.append(id);
    return out;
}

double g_plainSeconds = 0;

void BM_PlainTimes(benchmark::State &state)
{
    const QList<QJsonObject> &m = matches();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        qint64 sum = 0;
        for (const QJsonObject &o : m) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(o.value(QStringLiteral("StartTime")).toVariant().toULongLong()), Qt::UTC);
            sum += t.time().msec();
        }
        benchmark::DoNotOptimize(sum);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_plainSeconds = total / double(state.iterations());
}

void BM_Calculation(benchmark::State &state)
{
    const QList<QJsonObject> &m = matches();
    const basic b = rules();
    const QList<int> persons = ids();
    QMap<int, attendance::PersonInfo> infos;
    for (int id : persons)
        infos.insert(id, attendance::PersonInfo{QStringLiteral("P%1").arg(id), {}});
    double total = 0;
    double held = 0;
    for (auto _ : state) {
        const double before = heapMiB();
        const auto t0 = std::chrono::steady_clock::now();
        // The rules and their range texts are prepared once per calculation, as the store does.
        const AttendanceDayKinds k = kinds();
        attendance::PersonDays days = attendance::prepareDays(persons, kFirst, kLast);
        attendance::addMatches(days, m, b);
        const QVector<attendance::DayResult> rows = attendance::calculate(days, infos, b, k);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        held = heapMiB() - before;
        benchmark::DoNotOptimize(rows.size());
    }
    const double mean = total / double(state.iterations());
    if (g_plainSeconds > 0)
        state.counters["ratio"] = mean / g_plainSeconds;
    state.counters["held_MiB"] = held;
}

}  // namespace

BENCHMARK(BM_PlainTimes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Calculation)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
