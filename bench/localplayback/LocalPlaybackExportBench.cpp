// Export of local record files as the export dialog does it (its disk worker, the temporary name
// renamed when whole, one file after the other) against `cp` of the same files, in the same run:
// ten files of BV_EXPORT_MB (200 by default) MB, MB/s of each, and the GUI thread's longest stall
// while the dialog copies. The sources are read from the page cache by both (written just before).
#include "../common/GuiWait.h"

#include "localplayback/BvLoDownloadFileModel.h"
#include "localplayback/widget_localplayback_downloadrecord_file.h"
#include "model/bvChannelData.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace exportbench {

// Times the export dialog and `/bin/cp` on the same generated files and keeps the better speed of
// each for printing. BM_LocalPlaybackExport writes the sources into a temporary folder, runs both
// copies in turn through two lambdas, and leaves the result in g_export.
// printLocalPlaybackExportFigures reads that global, so it has to be called after the benchmarks
// have run. Each copy starts with an empty target folder, and clearing it lies outside the timed
// span.
constexpr int kFiles = 10;

struct ExportFigures
{
    double mbps = 0, cpMbps = 0, stallMs = 0;
    qint64 mb = 0;
    bool done = false;
};
ExportFigures g_export;

// Text that atoi reads as 0, and values below 1, give 1, so the sources are not empty and the
// speeds have something to measure.
qint64 fileMb()
{
    const char *s = std::getenv("BV_EXPORT_MB");
    return s ? std::max(1, std::atoi(s)) : 200;
}

void BM_LocalPlaybackExport(benchmark::State &state)
{
    const qint64 mb = fileMb();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString src = dir.filePath("rec/20261219");
        QDir().mkpath(src);
        QList<BvLocalRecordFileInfo> rows;
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 131 + 7);
        QStringList sources;
        for (int f = 0; f < kFiles; ++f) {
            BvLocalRecordFileInfo r;
            r.ID = quint64(f + 1);
            r.ChannelId = 1;
            // Name and times agree: f = 3 gives 20261219100300 in the name, a start of 10:03:00
            // and an end of 10:03:59, so neighbouring records do not overlap.
            r.filePath = src + QString("/1_Cam_20261219%1.mp4").arg(100000 + f * 100);
            r.StartTime = QDateTime(QDate(2026, 12, 19), QTime(10, f));
            r.EndTime = r.StartTime.addSecs(59);
            r.TimeValid = true;
            QFile out(r.filePath);
            if (!out.open(QIODevice::WriteOnly)) {
                state.SkipWithError("no room for the sources");
                return;
            }
            for (qint64 m = 0; m < mb; ++m)
                out.write(block);
            rows << r;
            sources << r.filePath;
        }
        // The blocks are 2^20 bytes, the speeds count 10^6: ten files of 200 blocks are 2000 x
        // 1.048576 = 2097.152 MB.
        const double total = double(kFiles * mb) * 1.048576;  // MB
        auto cpOnce = [&]() {
            const QString to = dir.filePath("cp");
            QDir(to).removeRecursively();
            QDir().mkpath(to);
            QElapsedTimer t;
            t.start();
            QProcess cp;
            cp.start("/bin/cp", QStringList(sources) << to);
            // QProcess learns of the child's end through events, so the wait has to keep them
            // running.
            bvbench::spinUntil([&] { return cp.state() == QProcess::NotRunning; }, 600000);
            const double secs = double(t.nsecsElapsed()) / 1e9;
            QDir(to).removeRecursively();
            return total / secs;
        };
        bvChannelData channel;
        channel.m_id = 1;
        auto exportOnce = [&](double *stall) {
            const QString to = dir.filePath("export");
            QDir(to).removeRecursively();
            QDir().mkpath(to);
            widget_localplayback_downloadrecord_file dialog;
            // The rows must be in the dialog before the header box is clicked, as that click is
            // the only selection made here.
            dialog.SetChannelInfo(&channel, rows);
            dialog.headerCheckBox()->click();
            dialog.setTargetFolder(to);
            dialog.setFreeSpaceForTest(quint64(kFiles * mb) * 4 + 100);
            // Created after the dialog is set up, so building it does not count as a stall. The
            // worst value is kept over both rounds, while the speeds keep the best.
            bvbench::Stalls stalls;
            QElapsedTimer t;
            t.start();
            dialog.downloadButton()->click();
            bvbench::spinUntil([&] { return !dialog.isDownloading(); }, 600000);
            const double secs = double(t.nsecsElapsed()) / 1e9;
            *stall = std::max(*stall, stalls.worstMs());
            int copied = 0;
            for (int r = 0; r < kFiles; ++r)
                copied += dialog.model()->state(r) == BvLoDownloadFileModel::Copied ? 1 : 0;
            QDir(to).removeRecursively();
            // A round with even one row not Copied counts as 0, so a partial copy cannot win the
            // best-of-two; done stays false only if both rounds fail.
            return copied == kFiles ? total / secs : 0.0;
        };
        // Interleaved, best of two each (the machine may be busy).
        double stall = 0, cpBest = 0, exportBest = 0;
        for (int round = 0; round < 2; ++round) {
            cpBest = std::max(cpBest, cpOnce());
            exportBest = std::max(exportBest, exportOnce(&stall));
        }
        // Filled by position: the order must match the fields of ExportFigures.
        g_export = {exportBest, cpBest, stall, mb, exportBest > 0};
        if (!g_export.done)
            state.SkipWithError("the export did not copy every file");
        state.counters["ratio"] = cpBest > 0 ? exportBest / cpBest : 0;
        state.counters["stall_ms"] = stall;
    }
}

BENCHMARK(BM_LocalPlaybackExport)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace exportbench

void printLocalPlaybackExportFigures()
{
    const exportbench::ExportFigures &e = exportbench::g_export;
    // Also the case when a benchmark filter left this one out; it keeps the division by cpMbps
    // away from the zero defaults.
    if (!e.done)
        return;
    std::printf("localplayback: export of %d files of %lld MB %.0f MB/s, %.2f x cp (%.0f MB/s; goal >= 0.9); "
                "longest GUI stall %.1f ms (goal <= 50)\n",
                exportbench::kFiles, (long long)e.mb, e.mbps, e.mbps / e.cpMbps, e.cpMbps, e.stallMs);
}
