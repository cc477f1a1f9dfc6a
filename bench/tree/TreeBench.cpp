// Tree build at scale. Prints the figures against their goals:
//   longest GUI-thread slice of the sliced build <= 100 ms
//   build with proxy and view <= 3 x making the same nodes without a model (same run)
//   proxy update() with a search text <= 100 ms
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvNodeEnv.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The same 1000 groups of 64 channels are built twice in one run: as bare linked nodes, then
// through the model, proxy and a shown view. Their ratio is therefore less tied to the machine
// than the raw times. The second build also goes on to time a search on the finished tree, so it
// needs the build's completion callback first.
constexpr int kGroups = 1000;
constexpr int kChannels = 64;

struct Rows
{
    QVector<bvGroupRow> groups;
    QVector<bvChannelRow> channels;
};

const Rows &rows()
{
    static Rows r = [] {
        Rows out;
        // These two rows come before the devices, so device g sits at index g + 2. Each device
        // carries 1, the ID of root, in its third field.
        out.groups.append({1, "root", 0, 1});
        out.groups.append({2, "customgroup", 0, 2});
        for (int g = 0; g < kGroups; ++g) {
            const quint64 gid = 10 + quint64(g);
            out.groups.append({gid, QString("device %1").arg(g, 4, 10, QChar('0')), 1, 1});
            for (int n = 0; n < kChannels; ++n) {
                bvChannelRow c;
                // Unique across devices: g = 2, n = 3 gives 100000 + 128 + 3 = 100131. The range
                // ends at 163999, clear of the group IDs (10 to 1009).
                c.ID = 100000 + quint64(g) * kChannels + quint64(n);
                c.GroupID = gid;
                c.DeviceID = 5000 + quint64(g);
                c.NO = quint64(n);
                c.Name = QString("camera %1-%2").arg(g).arg(n + 1);
                out.channels.append(c);
            }
        }
        return out;
    }();
    return r;
}

// The same nodes, made and linked without a model.
double plainNodesMs()
{
    QElapsedTimer t;
    t.start();
    bvGroupData root;
    for (int g = 0; g < kGroups; ++g) {
        auto *grp = new bvGroupData;
        grp->m_id = rows().groups[g + 2].ID;
        grp->m_itemName = rows().groups[g + 2].Name;
        for (int n = 0; n < kChannels; ++n) {
            // Relies on the order in which rows() appended the channels, 64 in a row per device.
            const bvChannelRow &r = rows().channels[g * kChannels + n];
            auto *c = new bvChannelData;
            c->m_id = r.ID;
            c->m_groupID = r.GroupID;
            c->m_deviceID = r.DeviceID;
            c->m_chNo = r.NO;
            c->m_itemName = r.Name;
            grp->appendChild(c);
        }
        root.appendChild(grp);
    }
    // Evaluated before root is destroyed, so tearing the nodes down is not counted.
    return double(t.nsecsElapsed()) / 1e6;
}

// All but longestSliceMs come from timers in buildWithView(). relayoutMs includes updateMs, as
// both are read from one timer, while walkMs is a separate pass.
struct BuildFigures
{
    double totalMs = 0;
    qint64 longestSliceMs = 0;
    double updateMs = 0;
    double walkMs = 0;  // the matching walk alone
    double relayoutMs = 0;  // update() and the view's pending relayout after it
};

BuildFigures buildWithView()
{
    BuildFigures f;
    bvTreeModel model;
    bvTreeModelProxy proxy(true);
    proxy.setRexType(bvTreeKind::REXTYPE_PREVIEW);
    proxy.setSourceModel(&model);
    BvTreeView view;
    view.setProxyModel(&proxy);
    view.setModel(&proxy);
    view.resize(300, 800);
    view.show();
    QElapsedTimer t;
    // Started once the view is shown, so creating the window is left out, but copying the rows in
    // is counted.
    t.start();
    bool done = false;
    model.copyGroupData(rows().groups);
    model.copyChannelData(rows().channels);
    model.initModel([&done]() { done = true; });
    // The build proceeds in slices on the event loop, so events must be pumped until the callback
    // sets done.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Expanding everything and the events that follow belong to the total.
    view.expandAll();
    QCoreApplication::processEvents();
    f.totalMs = double(t.nsecsElapsed()) / 1e6;
    f.longestSliceMs = model.longestBuildSliceMs();
    // Aims at the last device. Six names contain the text: camera 999-6 and 999-60 to 999-64.
    proxy.setRegExp(QRegExp("camera 999-6", Qt::CaseInsensitive, QRegExp::FixedString));
    QElapsedTimer w;
    w.start();
    // Called directly first to time the matching by itself; the timer for update() starts only
    // afterwards.
    proxy.updateCompare(model.rootNode());
    f.walkMs = double(w.nsecsElapsed()) / 1e6;
    QElapsedTimer u;
    u.start();
    proxy.update();
    f.updateMs = double(u.nsecsElapsed()) / 1e6;
    // The view lays itself out again on its next event-loop turn; the user waits for both.
    QCoreApplication::processEvents();
    f.relayoutMs = double(u.nsecsElapsed()) / 1e6;
    return f;
}

void BM_TreeBuildWithView(benchmark::State &state)
{
    BuildFigures f;
    double plain = 0;
    for (auto _ : state) {
        plain = plainNodesMs();
        f = buildWithView();
    }
    state.counters["total_ms"] = f.totalMs;
    state.counters["plain_nodes_ms"] = plain;
    // Both times come from the same iteration: 300 ms against 100 ms gives 3, just on the goal.
    state.counters["ratio"] = f.totalMs / plain;
    state.counters["longest_slice_ms"] = double(f.longestSliceMs);
    state.counters["proxy_update_ms"] = f.updateMs;
    state.counters["match_walk_ms"] = f.walkMs;
    state.counters["update_and_relayout_ms"] = f.relayoutMs;
    std::printf("tree build: total %.1f ms, plain nodes %.1f ms, ratio %.2f (goal <= 3), longest slice %lld ms "
                "(goal <= 100), proxy update %.1f ms (goal <= 100; its matching walk %.1f ms; with the view's "
                "relayout %.1f ms)\n",
                f.totalMs, plain, f.totalMs / plain, static_cast<long long>(f.longestSliceMs), f.updateMs, f.walkMs,
                f.relayoutMs);
}
// A single iteration, so the summary line is printed once.
BENCHMARK(BM_TreeBuildWithView)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Has to precede QApplication; the view is then shown and laid out without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
