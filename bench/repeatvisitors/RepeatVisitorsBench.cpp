// A plain repeat-visitor search of 10,000 captures making 1,000 visitors (capture u belongs to
// visitor u % 1000), as the page runs it: every answer text of the chain (count, feature ids, one
// filter answer per part of each filter request, each visitor's representative with a small
// picture, the library match, the library entries) parsed and handed to the page's router. Its
// requests are written as the text a device would get; no device takes them. Against
// QJsonDocument::fromJson of all 10,000 captures in one answer; times are the thread's CPU time.
// Counters: ratio (the answers' parse and the page's work / plain), client_ratio (the page's work
// alone: its handlers, the grouping and the writing of every request), answers_ms, client_ms and
// plain_ms a search; request_MiB (the filter requests' text) and filter_ids (the identifiers they
// carry); copy_ms (a bare copy of those bytes: what that payload costs at the least); write_ms and
// remove_ms (the same requests written and the same captures taken out by the remaining set
// alone: the shares of client_ms that the payload and the shrinking set take); held_MiB (the heap
// the finished result holds), peak_MiB (the process's largest resident size). Uncapped and capped
// requests.
#include "repeatvisitors/BvRepeatVisitors.h"
#include "repeatvisitors/BvRepeatVisitorsCaptureSet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <malloc.h>
#include <sys/resource.h>

#include <cstring>
#include <ctime>

#include <vector>

namespace {

// The thread's CPU time: what the work costs, not the minutes other programs on the machine take.
class CpuTimer
{
public:
    void start() { m_start = now(); }
    qint64 nsecsElapsed() const { return now() - m_start; }

private:
    static qint64 now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    qint64 m_start = 0;
};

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

// The remaining set's own part of the search: the requests of every probe written (in parts of
// chunk) and each visitor's captures taken out, as the page does them; the two times apart.
void replaySet(int chunk, qint64 &writeNs, qint64 &removeNs)
{
    BvRepeatVisitorsCaptureSet set;
    for (int u = 0; u < kCaptures; ++u)
        set.append(u, uint(u));
    // Timed by the wall clock (a CPU-time reading is a system call, two for every visitor).
    QElapsedTimer t;
    while (!set.isEmpty()) {
        const qint64 probe = set.first();
        t.start();
        for (int from = 1; from == 1 || from < set.size(); from += chunk)
            benchmark::DoNotOptimize(set.filterRequest({0, 50}, from, from + chunk).constData());
        writeNs += t.nsecsElapsed();
        t.start();
        for (qint64 u = probe % kVisitors; u < kCaptures; u += kVisitors)
            set.remove(u);
        removeNs += t.nsecsElapsed();
    }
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
    qint64 answersNs = 0, clientNs = 0, plainNs = 0, copyNs = 0, requestBytes = 0, writeNs = 0, removeNs = 0;
    double held = 0;
    CpuTimer t;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(plain));
        plainNs += t.nsecsElapsed();
        const double before = heapMiB();
        t.start();
        std::vector<QJsonObject> parsed;
        parsed.reserve(answers.size());
        for (const QByteArray &a : answers)
            parsed.push_back(QJsonDocument::fromJson(a).object());
        answersNs += t.nsecsElapsed();
        auto page = std::make_unique<BvRepeatVisitors>();
        t.start();
        for (const QJsonObject &a : parsed)
            page->RepeatVisitor_rspSlot(a);
        clientNs += t.nsecsElapsed();
        parsed.clear();
        held = heapMiB() - before;
        requestBytes = page->filterRequestBytes();
        if (page->GetCurInfoLs().size() != kVisitors)
            state.SkipWithError("the chain did not make the visitors");
        // The floor of that payload: its bytes copied once, in pieces as large as its requests.
        const int requests = qMax(1, page->filterRequests());
        const QByteArray source(int(requestBytes / requests) + 1, '1');
        t.start();
        for (int r = 0; r < requests; ++r) {
            QByteArray copy(source.size(), Qt::Uninitialized);
            std::memcpy(copy.data(), source.constData(), size_t(source.size()));
            benchmark::DoNotOptimize(copy.constData());
        }
        copyNs += t.nsecsElapsed();
        replaySet(chunk, writeNs, removeNs);
    }
    const double n = double(qMax<qint64>(1, state.iterations()));
    const double base = double(qMax<qint64>(1, plainNs));
    state.counters["ratio"] = double(answersNs + clientNs) / base;
    state.counters["client_ratio"] = double(clientNs) / base;
    state.counters["answers_ms"] = double(answersNs) / n / 1e6;
    state.counters["client_ms"] = double(clientNs) / n / 1e6;
    state.counters["plain_ms"] = double(plainNs) / n / 1e6;
    state.counters["copy_ms"] = double(copyNs) / n / 1e6;
    state.counters["write_ms"] = double(writeNs) / n / 1e6;
    state.counters["remove_ms"] = double(removeNs) / n / 1e6;
    state.counters["request_MiB"] = double(requestBytes) / (1024.0 * 1024.0);
    state.counters["filter_ids"] = double(filterIds);
    state.counters["held_MiB"] = held;
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_PlainSearchUncapped(benchmark::State &state) { run(state, kCaptures); }

BENCHMARK(BM_PlainSearchUncapped)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
