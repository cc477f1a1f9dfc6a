// Switch topology and switch events at the sizes of a large installation.
//   BM_AnswersJsonOnly     the answers' bytes through QJsonDocument::fromJson (the baseline)
//   BM_AnswersBuildLayout  the same bytes read, merged, built into the tree and laid out;
//                          counters: x_json (against the baseline, target <= 3), longest_ms
//                          (the longest GUI-thread slice: one answer, or the build; target <= 50)
//                          and peak_MiB (the process's peak resident size; target <= 150)
//   BM_PdfExportPeak       that topology drawn as the page draws it and exported to one A4 PDF
//                          page; counters peak_MiB (the process's peak resident size during the
//                          export, the peak reset before it; target <= 256) and pdf_MiB
//   BM_EventsSortBaseline  100,000 rows sorted by a parsed time key
//   BM_EventsAddReport     one report added while 100,000 rows are shown; counters x_sort
//                          (target <= 2) and peak_MiB (target <= 64 above the start)
#include "switches/BvSwitchTopology.h"
#include "switches/bvEventHandlingModel.h"
#include "topology/BvTopologyExport.h"
#include "topology/bvLineItem.h"
#include "topology/bvRectItem.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QTemporaryDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kSwitches = 64;
// Ports above this number carry the links between switches. 64 switches with 48 cameras each make
// 3,072 cameras, the count the build is checked against.
constexpr int kCameraPorts = 48;

// Reads the process's peak resident size from the VmHWM line, which Linux gives in kB: "VmHWM:
// 204800 kB" answers 200. Answers 0 if the file cannot be opened or has no such line.
double peakMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Switch and port each fill one two-digit hex byte, so every camera gets its own address: switch
// 10, port 3 gives 0a:0a:00:00:03:01.
QString macOf(int sw, int port) { return QStringLiteral("0a:%1:00:00:%2:01").arg(sw, 2, 16, QLatin1Char('0')).arg(port, 2, 16, QLatin1Char('0')); }
QString switchMac(int sw) { return QStringLiteral("02:00:00:00:%1:00").arg(sw, 2, 16, QLatin1Char('0')); }

// One port entry of an answer. The IP address depends on the port alone and so repeats from switch
// to switch, while the MAC differs. The name travels as Base64 of its UTF-8 bytes. The type is a
// JSON number, held as a double; the values used here are single bits shifted by 40 places, which
// a double holds exactly.
QJsonObject entry(int port, const QString &mac, quint64 type, const QString &name)
{
    return QJsonObject{{"index", port}, {"port_name", QStringLiteral("Port%1").arg(port)},
                       {"dev_ip", QStringLiteral("192.168.%1.%2").arg(port).arg(port + 1)}, {"dev_mac", mac},
                       {"dev_name", QString::fromLatin1(name.toUtf8().toBase64())}, {"dev_ver", "V5.1.2"},
                       {"dev_type", double(type)}, {"web_port", 80}, {"media_port", 9000}, {"is_activated", true}};
}

// Switch k: cameras on ports 1..48, its children on 49 and 50, its parent on 51.
struct Answers
{
    std::vector<QByteArray> bytes;
    std::vector<BvSwitchSource> sources;
};

// Built once, on the first call, and then shared by the benchmarks that need it, so they all work
// on the same bytes.
const Answers &answers()
{
    static const Answers a = [] {
        Answers out;
        for (int k = 0; k < kSwitches; ++k) {
            QJsonArray ports;
            for (int p = 1; p <= kCameraPorts; ++p)
                ports.append(entry(p, macOf(k, p), quint64(4) << 40, QStringLiteral("Camera %1-%2").arg(k).arg(p)));
            // The switches form a binary tree: switch k has children 2k+1 and 2k+2 and parent
            // (k-1)/2. Switch 1 lists 3 and 4 below it and 0 above it; switch 31 lists only 63, as
            // 64 is past the end. Each link is thus reported from both of its ends.
            for (int c = 0; c < 2; ++c)
                if (2 * k + 1 + c < kSwitches)
                    ports.append(entry(49 + c, switchMac(2 * k + 1 + c), quint64(7) << 40, QStringLiteral("Switch")));
            if (k > 0)
                ports.append(entry(51, switchMac((k - 1) / 2), quint64(7) << 40, QStringLiteral("Switch")));
            const QJsonObject reply{{"result", "success"}, {"data", QJsonObject{{"port_dev", ports}, {"other_dev", QJsonArray()}}}};
            out.bytes.push_back(QJsonDocument(reply).toJson(QJsonDocument::Compact));
            BvSwitchSource s;
            s.deviceId = quint64(k + 1);
            s.name = QStringLiteral("Switch %1").arg(k);
            s.address = QStringLiteral("10.1.%1.1").arg(k);
            // The source writes its MAC with dashes while the port entries use colons, so matching
            // a switch to the entries that name it has to cope with both forms.
            s.mac = switchMac(k).replace(':', '-');
            s.ports = 51;
            out.sources.push_back(s);
        }
        return out;
    }();
    return a;
}

// Seconds for one pass of plain parsing over all the answers. DoNotOptimize keeps the compiler
// from dropping results nobody reads.
double jsonOnlySeconds()
{
    const auto t0 = std::chrono::steady_clock::now();
    for (const QByteArray &b : answers().bytes)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(b));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_AnswersJsonOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(jsonOnlySeconds());
}
BENCHMARK(BM_AnswersJsonOnly)->Unit(benchmark::kMillisecond);

// Each pass starts from an empty topology, adds all answers one by one and builds once. The sums
// run over all passes, while longest keeps the worst single slice of any pass.
void BM_AnswersBuildLayout(benchmark::State &state)
{
    double longest = 0, total = 0, json = 0, building = 0;
    int runs = 0;
    for (auto _ : state) {
        BvSwitchTopology t;
        const auto t0 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < answers().bytes.size(); ++i) {
            const auto s0 = std::chrono::steady_clock::now();
            // Parsing belongs to the slice, since an answer's bytes are parsed and merged in one
            // go.
            t.addAnswer(answers().sources[i], QJsonDocument::fromJson(answers().bytes[i]).object());
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count());
        }
        const auto b0 = std::chrono::steady_clock::now();
        t.build();
        const auto end = std::chrono::steady_clock::now();
        longest = std::max(longest, std::chrono::duration<double>(end - b0).count());
        building += std::chrono::duration<double>(end - b0).count();
        total += std::chrono::duration<double>(end - t0).count();
        // Paused so that the baseline and the check stay out of the time the library reports; the
        // counters use their own clock readings.
        state.PauseTiming();
        json += jsonOnlySeconds();  // the baseline in the same run, between the timed builds
        ++runs;
        if (t.ipcList().size() != kSwitches * kCameraPorts)
            state.SkipWithError("not every camera was placed");
        state.ResumeTiming();
    }
    // Both sums cover the same number of passes, so the pass count cancels out: 90 ms of work
    // against 30 ms of parsing gives 3.
    state.counters["x_json"] = json > 0 ? total / json : 0;
    state.counters["longest_ms"] = longest * 1000;
    state.counters["peak_MiB"] = peakMiB();
    state.counters["build_ms"] = runs ? building * 1000 / runs : 0;
}
BENCHMARK(BM_AnswersBuildLayout)->Unit(benchmark::kMillisecond);

// The topology and the scene are set up once, before the timed loop, so only the export is timed.
// The scene owns the items added to it and deletes them with itself.
void BM_PdfExportPeak(benchmark::State &state)
{
    BvSwitchTopology t;
    for (size_t i = 0; i < answers().bytes.size(); ++i)
        t.addAnswer(answers().sources[i], QJsonDocument::fromJson(answers().bytes[i]).object());
    t.build();
    // The nodes and links as the page puts them in its scene.
    QGraphicsScene scene;
    for (int i = 1; i < t.nodeCount(); ++i) {
        const BvTopologyNode &n = t.node(i);
        // Nodes without a parent get no item. Children of node 0 get an item but no line, because
        // node 0 is never drawn.
        if (n.parent < 0)
            continue;
        auto *item = new bvRectItem(i, n.type, n.name, n.address, n.upPort);
        item->setPos(t.scenePos(i));
        scene.addItem(item);
        if (n.parent > 0) {
            // The line item sits at the parent's lower anchor, and its end is given relative to
            // that point: the middle of the child's top edge, half a node height above the child's
            // position.
            const QPoint up = t.scenePos(n.parent) + QPoint(0, BvSwitchTopology::kLineTop);
            auto *line = new bvLineItem(QPoint(0, 0), t.scenePos(i) - QPoint(0, BvSwitchTopology::kNodeHeight / 2) - up);
            line->setPos(up);
            scene.addItem(line);
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("topology.pdf"));
    double peak = 0;
    for (auto _ : state) {
        // The peak so far is forgotten: what is left is the export's own.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        // Writing 5 sets VmHWM back to the current resident size, not to zero, so the scene
        // already in memory still counts. If the file cannot be opened, the earlier peak stays in
        // the figure.
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        QString error;
        if (!BvTopologyExport::writePdf(&scene, path, &error))
            state.SkipWithError(error.toStdString().c_str());
        peak = std::max(peak, peakMiB());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["pdf_MiB"] = QFileInfo(path).size() / 1048576.0;
    // Counts all items in the scene, links as well as nodes.
    state.counters["nodes"] = scene.items().size();
}
BENCHMARK(BM_PdfExportPeak)->Unit(benchmark::kMillisecond)->Iterations(2);

constexpr int kEvents = 100000;

// The smallest report that carries an event: one alarm time with one port. The time is text in the
// same format as in eventRows().
QJsonObject reportAt(const QDateTime &t)
{
    const QJsonObject port{{"port", 3}, {"port_category", "poe"}, {"poe_state", "poe close"}};
    return QJsonObject{{"data", QJsonObject{{"first_flag", false},
                                            {"alarm_list", QJsonArray{QJsonObject{{"time", t.toString("MM/dd/yyyy hh:mm:ss")},
                                                                                  {"port_alarm", QJsonArray{port}}}}}}}};
}

// Row i lies (i * 7919) mod 1,000,000 seconds after the start: row 1 at 02:11:59, row 127 wrapped
// round to 01:35:13. As 7919 shares no factor with 1,000,000, no offset occurs twice, and the rows
// spread over about eleven and a half days.
std::vector<EventHandling> eventRows()
{
    std::vector<EventHandling> rows;
    rows.reserve(kEvents);
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < kEvents; ++i) {
        EventHandling r;
        r.port = i % 48;
        // Scattered times, as reports of many switches interleave.
        r.time = base.addSecs((qint64(i) * 7919) % (kEvents * 10)).toString("MM/dd/yyyy hh:mm:ss");
        r.source = QStringLiteral("Switch Device:Core");
        r.portInfo = QStringLiteral("Port:Eth%1").arg(r.port);
        r.eventContent = QStringLiteral("Port POE power-off alarm");
        // The key is worked out once per row, so the sorts compare keys and parse no text.
        r.timeKey = bvEventHandlingModel::timeKeyOf(r.time);
        rows.push_back(r);
    }
    return rows;
}

// Takes the rows by value: the caller's stay unsorted, and the copy is made before the clock
// starts. The largest key comes first.
double sortSeconds(std::vector<EventHandling> rows)
{
    const auto t0 = std::chrono::steady_clock::now();
    std::sort(rows.begin(), rows.end(), [](const EventHandling &a, const EventHandling &b) { return a.timeKey > b.timeKey; });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_EventsSortBaseline(benchmark::State &state)
{
    const std::vector<EventHandling> rows = eventRows();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh unsorted copy for each pass, as sorting rows already in order would measure
        // something else.
        std::vector<EventHandling> copy = rows;
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end(), [](const EventHandling &a, const EventHandling &b) { return a.timeKey > b.timeKey; });
    }
}
BENCHMARK(BM_EventsSortBaseline)->Unit(benchmark::kMillisecond);

void BM_EventsAddReport(benchmark::State &state)
{
    // Read before the rows exist, so the rows, the stored list and the copy made for sorting all
    // count towards the growth.
    const double before = peakMiB();
    const std::vector<EventHandling> rows = eventRows();
    bvEventHandlingModel model;
    bvEventHandlingModel::Services quiet;
    QMap<quint64, QList<EventHandling>> stored;
    stored[1] = QList<EventHandling>(rows.begin(), rows.end());
    // Hands the model the prepared rows under device 1, the device that is shown and that the
    // reports are for. The lambda refers to stored, which must be alive whenever load runs.
    quiet.load = [&stored] { return stored; };
    model.setServices(quiet);
    model.setCurShowDevice({}, 1);
    const double sortBase = sortSeconds(rows);
    double add = 0;
    int n = 0;
    // This start lies inside the span of the rows, 201,600 s into 1,000,000, so a new report
    // belongs among the existing times and not at either end.
    QDateTime t(QDate(2024, 1, 3), QTime(8, 0));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Moves the time on by one second for each report, so no two carry the same time. Making
        // the report's JSON is part of the measured time.
        model.analyse(1, QStringLiteral("Core"), reportAt(t = t.addSecs(1)));
        add += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++n;
    }
    // The mean time of one added report against one full sort: 30 ms against 20 ms gives 1.5.
    state.counters["x_sort"] = sortBase > 0 && n ? (add / n) / sortBase : 0;
    state.counters["peak_MiB"] = peakMiB() - before;
    if (model.rowCount() < kEvents)
        state.SkipWithError("rows lost");
}
BENCHMARK(BM_EventsAddReport)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    // The export draws the page's items: fonts and painters need the GUI side, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while the application object is constructed, so the variable has to
    // be set before this.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
