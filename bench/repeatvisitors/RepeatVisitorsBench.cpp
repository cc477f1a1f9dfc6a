// A plain repeat-visitor search of 10,000 captures making 1,000 visitors (capture u belongs to
// visitor u % 1000), as the page runs it: every answer text of the chain (count, feature ids,
// one filter answer per part of each filter request, each visitor's representative with a small
// picture, the library match, the library entries) parsed and handed to the page's router. Its
// requests are built; no device takes them. Against QJsonDocument::fromJson of all 10,000 captures
// in one answer. Counters: ratio (chain / plain), filter_ids (identifiers the filter requests
// carry), held_MiB (the heap the finished result holds), and the same with the requests capped.
#include "repeatvisitors/BvRepeatVisitors.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <malloc.h>

#include <vector>

namespace {

constexpr int kCaptures = 10000;
constexpr int kVisitors = 1000;

QByteArray answer(const char *msgId, const QJsonObject &fields)
{
    QJsonObject data = fields;
    data.insert("MsgId", QLatin1String(msgId));
    data.insert("Result", 0);
    return QJsonDocument(QJsonObject{{"msgType", "AI_x"}, {"data", data}}).toJson(QJsonDocument::Compact);
}

QJsonObject capture(int u)
{
    return QJsonObject{{"UUId", u}, {"SnapId", u}, {"Chn", u % 2}, {"StartTime", 1798496000 + u * 3},
                       {"EndTime", 1798496002 + u * 3}};
}

// The answers of the whole chain for a filter share of `chunk` identifiers, in the order the page
// asks for them, and the number of identifiers its filter requests carry.
std::vector<QByteArray> chain(int chunk, qint64 &filterIds)
{
    std::vector<QByteArray> out;
    out.push_back(answer("Repeat_searchSnapedFaces_VMS", {{"Count", kCaptures}}));
    for (int from = 0; from < kCaptures; from += 5000) {
        QJsonArray uuids, ft;
        for (int u = from; u < qMin(kCaptures, from + 5000); ++u) {
            uuids.append(u);
            ft.append(u);
        }
        out.push_back(answer("Repeat_GetSnapedFeaturesId_VMS", {{"UUIds", uuids}, {"FtIds", ft}}));
    }
    const QString picture = QString(1400, QLatin1Char('A'));
    std::vector<int> remaining(kCaptures);
    for (int u = 0; u < kCaptures; ++u)
        remaining[size_t(u)] = u;
    filterIds = 0;
    while (!remaining.empty()) {
        const int probe = remaining.front();
        const int others = int(remaining.size()) - 1;
        const int parts = qMax(1, (others + chunk - 1) / chunk);
        for (int part = 0; part < parts; ++part) {
            QJsonArray matched{probe}, counting{1};
            const int from = 1 + part * chunk, to = qMin(int(remaining.size()), from + chunk);
            filterIds += 1 + (to - from);
            for (int i = from; i < to; ++i)
                if (remaining[size_t(i)] % kVisitors == probe % kVisitors) {
                    matched.append(remaining[size_t(i)]);
                    counting.append(1);
                }
            out.push_back(answer("Repeat_FilterSnapedFaces_VMS",
                                 {{"MatchedIds", matched}, {"Counting", counting}, {"Count", matched.size()}}));
        }
        QJsonObject rep = capture(probe);
        rep.insert("FaceImage", picture);
        out.push_back(answer("Repeat_GetSnapedFacesById_VMS", {{"SnapedFaceInfo", QJsonArray{rep}}}));
        std::vector<int> left;
        for (int u : remaining)
            if (u % kVisitors != probe % kVisitors)
                left.push_back(u);
        remaining.swap(left);
    }
    QJsonArray ids;
    for (int v = 0; v < kVisitors; ++v)
        ids.append(-1);
    out.push_back(answer("Repeat_MatchAddedFaces_VMS", {{"FaceIds", ids}}));
    out.push_back(answer("Repeat_GetAddedFacesById_VMS", {{"FaceInfo", QJsonArray()}}));
    return out;
}

QByteArray allCaptures()
{
    QJsonArray all;
    for (int u = 0; u < kCaptures; ++u)
        all.append(capture(u));
    return answer("Repeat_GetSnapedFaces_VMS", {{"SnapedFaceInfo", all}});
}

double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void run(benchmark::State &state, int chunk)
{
    qint64 filterIds = 0;
    const std::vector<QByteArray> answers = chain(chunk, filterIds);
    const QByteArray plain = allCaptures();
    BvRepeatVisitors::filterChunk() = chunk;
    qint64 chainNs = 0, plainNs = 0;
    double held = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(plain));
        plainNs += t.nsecsElapsed();
        auto page = std::make_unique<BvRepeatVisitors>();
        const double before = heapMiB();
        t.start();
        for (const QByteArray &a : answers)
            page->RepeatVisitor_rspSlot(QJsonDocument::fromJson(a).object());
        chainNs += t.nsecsElapsed();
        held = heapMiB() - before;
        if (page->GetCurInfoLs().size() != kVisitors)
            state.SkipWithError("the chain did not make the visitors");
    }
    BvRepeatVisitors::filterChunk() = BvRepeatVisitors::kFilterChunk;
    state.counters["ratio"] = double(chainNs) / double(qMax<qint64>(1, plainNs));
    state.counters["filter_ids"] = double(filterIds);
    state.counters["held_MiB"] = held;
}

void BM_PlainSearchUncapped(benchmark::State &state) { run(state, kCaptures); }
void BM_PlainSearchCapped(benchmark::State &state) { run(state, BvRepeatVisitors::kFilterChunk); }

BENCHMARK(BM_PlainSearchUncapped)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSearchCapped)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
