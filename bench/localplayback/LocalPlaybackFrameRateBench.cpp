// 16 (or 1 or 4) windows of the local playback page playing MP4 recordings of a 1080p or D1 test-pattern
// clip (ffmpeg), independently and synchronised: pictures the windows' render views finished per
// second against bare libavcodec decoding of the same frames in the same run (one decoder and
// thread per window, as the live wall benchmark measures it), and for the synchronised case the
// spread of the 16 windows' play times. The windows play at the recordings' own rate, so the
// ratio compares the CPU time a shown picture costs with the CPU time bare decoding spends on a
// picture (uncapped, for as long as the windows were measured). The recordings are written with
// the record-file library and indexed for today, so the page's own search hands them to its
// windows. BV_LP_WINDOWS: windows (1, 4 or 16; default 16); BV_LP_SECONDS: seconds measured
// (default 8); BV_LP_WAIT: ms to wait for every window's first picture (default 60000); each
// recording holds 40 s.
#include "../common/BenchRounds.h"
#include "../common/LocalDatabaseBench.h"
#include "../play/PlayBenchMain.h"
#include "BuildPaths.h"
#include "LocalPlaybackBenchChannels.h"
#include "ClipReader.h"

#include "BvPlay/BvPlay.h"
#include "Common/RecordFile/BaseRecordFile.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "localplayback/Widget_LocalPlayback.h"
#include "localplayback/Widget_LocalPlayback_Video.h"
#include "model/bvChannelData.h"
#include "videowindow/Widget_Video.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/calendar/BvCalendar.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <memory>
#include <vector>

namespace framerate {

// Plays generated recordings in the page's windows and compares the CPU time of a drawn picture
// with that of plain decoding. For each of the four cases BM_LocalPlaybackFrameRate makes a clip,
// writes it out as one indexed recording per channel, lets the page search and play them, tears
// the page down and only then runs bareDecode on the same clip. Both halves fill one RateFigures
// cell of g_rate, which printLocalPlaybackFrameRateFigures reads after the benchmarks. Waiting is
// done by running the event loop, because the page lives on this thread.
constexpr int kFileSeconds = 40, kFps = 25;

// Unset, unreadable or unsupported values all end as 16: BV_LP_WINDOWS=9 measures 16 windows.
int windowCount()
{
    const int n = qEnvironmentVariableIntValue("BV_LP_WINDOWS");
    return n == 1 || n == 4 ? n : 16;
}

// The page's layout of that many windows.
int layoutOf(int windows)
{
    // windowCount returns 1, 4 or 16 and nothing else, so the last branch stands for 16. A new
    // window count needs its own layout here.
    return windows == 1 ? 0 : windows == 4 ? 1 : 10;
}

struct RateFigures
{
    // A spread of -1 means not measured; the print leaves the play times out for negative values,
    // since 0 is a real result.
    double shownFps = 0, bareFps = 0, spreadMs = -1;
    double shownCpuUs = 0, bareCpuUs = 0;  // CPU time a picture costs
    bool done = false;
};

// Counts all threads of the process together, so decoding and drawing off the GUI thread are
// included, and eight busy threads add up to 8 s per second. Only the difference of two calls
// means anything.
double processCpuNs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// Bare libavcodec decoding of the clip over and over, one decoder and thread per window, for
// `seconds`: pictures per second and CPU microseconds a picture.
void bareDecode(const std::vector<bvclip::ClipFrame> &frames, int streams, int seconds, RateFigures &out)
{
    // libavcodec's bitstream readers may read beyond the end of the data, so each record is copied
    // with 64 zero bytes behind it. The copies are made before the clocks start and are shared by
    // all the threads.
    std::vector<std::vector<uint8_t>> padded;
    for (const auto &f : frames) {
        padded.emplace_back(f.record);
        padded.back().resize(padded.back().size() + 64, 0);
    }
    std::atomic<long> pictures {0};
    std::atomic<bool> stop {false};
    const double cpu0 = processCpuNs();
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < streams; ++i)
        threads.emplace_back([&] {
            // The flag is looked at between passes only, so each thread finishes the clip it is in
            // after stop is set. A new decoder per pass keeps reference pictures of the clip's end
            // from leaking into its start.
            while (!stop) {
                CFFmpegDecoder dec(false);
                for (auto &p : padded) {
                    __BV_DEC_FRAME_S__ pic {};
                    // Only a return of 0 counts as a picture; a frame that yields none still costs
                    // CPU time, which the counted ones carry.
                    if (dec.DecodeFrame(reinterpret_cast<__BV_FRAME_S__ *>(p.data()), &pic) == 0)
                        ++pictures;
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop = true;
    // The threads use this function's locals by reference, so they must end before it returns.
    // Joining before the clocks are read also puts the last passes into the time as well as into
    // the picture count.
    for (auto &t : threads)
        t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.bareFps = double(pictures.load()) / wall;
    out.bareCpuUs = pictures ? (processCpuNs() - cpu0) / 1e3 / double(pictures.load()) : 0;
}
RateFigures g_rate[2][2];  // [D1][sync]

int measureSeconds()
{
    const char *s = std::getenv("BV_LP_SECONDS");
    return s ? std::max(1, std::atoi(s)) : 8;
}

// Runs the event loop instead of sleeping: the page's timers and drawing go on meanwhile.
void spinMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Cond>
bool spinUntil(Cond cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < timeoutMs)
        spinMs(5);
    // Asked once more after the loop, so a condition that came true during the last 5 ms still
    // counts. The condition must therefore bear being called again after it was true.
    return cond();
}

// The wall-clock time of today at `secs` past 10:00 as the record files store it (µs, as UTC).
uint64_t frameTime(const QDate &day, double secs)
{
    // Labelling the local clock time as UTC keeps the digits 10:00 whatever the machine's time
    // zone. Frame 50 at 25 fps is 2.0 s in and gets 2,000,000 µs more than frame 0.
    const QDateTime wall(day, QTime(10, 0), Qt::UTC);
    return uint64_t(wall.toMSecsSinceEpoch()) * 1000 + uint64_t(secs * 1e6);
}

// Writes into the record's header, low byte first: the number into bytes 8 to 11, the same time
// into 16 to 23 and again into 24 to 31. The record must hold at least 32 bytes. Number 1000
// (0x3E8) gives E8 03 00 00.
void stamp(std::vector<uint8_t> &r, uint64_t t, uint32_t number)
{
    for (int b = 0; b < 8; ++b) {
        r[16 + b] = uint8_t(t >> (8 * b));
        r[24 + b] = uint8_t(t >> (8 * b));
    }
    for (int b = 0; b < 4; ++b)
        r[8 + b] = uint8_t(number >> (8 * b));
}

// Needs the local database open and a clip that is not empty, since the frame index is taken
// modulo its size. The result is read as soon as sendSqlexec returns, so the lambda must have run
// by then.
bool writeRecordings(const QString &folder, const std::vector<bvclip::ClipFrame> &clip, const QDate &day)
{
    QDir().mkpath(folder);
    bool ok = true;
    DataBaseWrap::getSqlDB("Local")->sendSqlexec([&](bvDataBase *db) {
        const QString table = "TLocalRecordFileInfo_" + day.toString("yyyyMMdd");
        db->execSql(QString("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, "
                            "ChannelId INTEGER, filePath TEXT, SaveTime TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER, "
                            "SaveStartTime TEXT)")
                        .arg(table));
        // Leaves the day's table with just the rows inserted below.
        db->execSql(QString("DELETE FROM %1").arg(table));
        QSqlQuery q(*db->getDB());
        // :start stands twice, so one bound value fills both StartTime and SaveStartTime.
        q.prepare(QString("INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory, SaveStartTime) "
                          "VALUES (1, :ch, :path, :save, :start, :end, 0, :start)")
                      .arg(table));
        const QDateTime start(day, QTime(10, 0));
        // These ids must match those of LocalPlaybackChannels, which also count from 1; a channel
        // without a row here would leave its window without a picture.
        for (int c = 1; c <= windowCount(); ++c) {
            const QString path = folder + QString("/%1_Cam_%2100000.mp4").arg(c).arg(day.toString("yyyyMMdd"));
            auto file = CreateRecordFileByName(path.toUtf8().constData());
            if (!file || file->Open(path.toUtf8().constData(), false, nullptr, false, nullptr) != 0) {
                ok = false;
                return;
            }
            std::vector<uint8_t> frame;
            for (int i = 0; i < kFileSeconds * kFps; ++i) {
                // A copy, because stamp changes the header and the clip is repeated here and
                // decoded again by bareDecode. With a clip of 100 frames, i = 250 takes frame 50.
                frame = clip[size_t(i) % clip.size()].record;
                stamp(frame, frameTime(day, double(i) / kFps), uint32_t(i + 1));
                int size = int(frame.size());
                // The call stands to the left of `&& ok` so that it still runs after an earlier
                // failure; the same goes for Close and exec below.
                ok = write_standard_frame(file.get(), frame.data(), size) >= 0 && ok;
            }
            ok = file->Close() == 0 && ok;
            q.bindValue(":ch", c);
            q.bindValue(":path", path);
            q.bindValue(":save", start.addSecs(kFileSeconds).toString("yyyyMMdd hh:mm:ss"));
            q.bindValue(":start", start.toString("yyyyMMdd hh:mm:ss"));
            // The last of the 1000 frames lies at 999 / 25 = 39.96 s, so the end in whole seconds
            // is 10:00:39.
            q.bindValue(":end", start.addSecs(kFileSeconds - 1).toString("yyyyMMdd hh:mm:ss"));
            ok = q.exec() && ok;
        }
    });
    return ok;
}

// The first argument picks D1 (1) or 1080p (0), the second synchronised play. An early return
// leaves done false, and the case is then not printed.
void BM_LocalPlaybackFrameRate(benchmark::State &state)
{
    const bool d1 = state.range(0) != 0, sync = state.range(1) != 0;
    const int windows = windowCount();
    RateFigures &out = g_rate[d1 ? 1 : 0][sync ? 1 : 0];
    BvPlayInitPlayLib(4, 0, nullptr);
    for (auto _ : state) {
        QTemporaryDir dir;
        const std::string clipPath = dir.filePath("clip.h264").toStdString();
        std::string error;
        if (!bvclip::makeClip(clipPath, "h264", d1 ? 704 : 1920, d1 ? 576 : 1080, kFps, 100, &error)) {
            state.SkipWithError("no clip (ffmpeg)");
            return;
        }
        const std::vector<bvclip::ClipFrame> clip = bvclip::readClip(clipPath);
        QString dbError;
        // Taken once, so that the files, the day's table and the calendar agree even if midnight
        // passes during the run.
        const QDate day = QDate::currentDate();
        // The order matters: the clip is checked before it is indexed, and the database is opened
        // before rows go into it.
        if (clip.empty() || !bvbench::openLocalDatabase(dir.path(), &dbError) ||
            !writeRecordings(dir.filePath("rec/" + day.toString("yyyyMMdd")), clip, day)) {
            state.SkipWithError("the recordings could not be written");
            return;
        }
        // Owns the channels the page gets as plain pointers, so it must outlive the page in the
        // block below.
        const bvbench::LocalPlaybackChannels channels(windows);
        {
            Widget_LocalPlayback page;
            page.resize(1920, 1080);
            page.show();
            page.SetScreenLayout(layoutOf(windows));
            page.calendar()->setSelectDate(day);
            page.calendar()->setRecordFlag(day);
            page.searchButton()->click();
            // The search goes on after the click; playing has to wait until it has ended and the
            // windows have their files.
            spinUntil([&] { return !page.isSearching(); }, 60000);
            if (sync)
                page.setSyncMode(true);
            page.button("m_pBtnPlayAll")->click();
            auto shown = [&] {
                int n = 0;
                for (Widget_LocalPlayback_Video *w : page.windows())
                    n += w->isPlaying() && w->surface()->hasPicture() ? 1 : 0;
                return n;
            };
            if (spinUntil([&] { return shown() >= windows; }, std::getenv("BV_LP_WAIT") ? std::atoi(std::getenv("BV_LP_WAIT")) : 60000)) {
                auto drawn = [&] {
                    quint64 n = 0;
                    for (Widget_LocalPlayback_Video *w : page.windows())
                        n += w->surface()->renderView()->framesDrawn();
                    return n;
                };
                // Lets playback settle: pictures and CPU time of the start fall before both
                // readings below. This second and the measured ones have to fit into the 40 s of a
                // recording.
                spinMs(1000);
                const quint64 before = drawn();
                const double cpu0 = processCpuNs();
                QElapsedTimer m;
                m.start();
                spinMs(measureSeconds() * 1000);
                const quint64 pictures = drawn() - before;
                out.shownFps = double(pictures) / (double(m.nsecsElapsed()) / 1e9);
                // 3200 pictures (16 windows x 25 fps x 8 s) for 6.4 s of CPU time would be 2000 µs
                // each. No pictures gives 0 instead of a division by zero.
                out.shownCpuUs = pictures ? (processCpuNs() - cpu0) / 1e3 / double(pictures) : 0;
                if (sync) {
                    qint64 lo = 0, hi = 0;
                    bool first = true;
                    for (Widget_LocalPlayback_Video *w : page.windows()) {
                        // The title is refreshed first, as its text is what gets compared. It
                        // holds whole seconds, so the spread is a multiple of 1000 ms: 10:00:08
                        // against 10:00:09 gives 1000, however close the two really are. Windows
                        // without a valid time are left out, and if none has one the spread stays
                        // -1.
                        w->SetTitelTime();
                        const QDateTime t = QDateTime::fromString(w->titleTime(), "yyyy-MM-dd hh:mm:ss");
                        if (!t.isValid())
                            continue;
                        const qint64 ms = t.toMSecsSinceEpoch();
                        lo = first ? ms : std::min(lo, ms);
                        hi = first ? ms : std::max(hi, ms);
                        first = false;
                    }
                    out.spreadMs = first ? -1 : double(hi - lo);
                }
                out.done = true;
            } else {
                // The three counts show how far the windows got: a file, playing, a picture. There
                // is no return here, so the clean-up below still runs.
                int files = 0, playing = 0;
                for (Widget_LocalPlayback_Video *w : page.windows()) {
                    files += w->getRecFileCount() > 0 ? 1 : 0;
                    playing += w->isPlaying() ? 1 : 0;
                }
                std::fprintf(stderr, "windows with files %d, playing %d, with a picture %d\n", files, playing, shown());
                state.SkipWithError("not every window showed a picture within 60 s");
            }
            page.stopAllVideo();
        }
        // The seams outlive this iteration and hold pointers to its channels, so they are reset
        // before those are destroyed.
        Widget_LocalPlayback::seams() = Widget_LocalPlayback::Seams();
        bvDatabaseSetup::releaseAll();
        // Runs after the page is gone, so that its CPU time does not end up in the bare figure.
        bareDecode(clip, windows, measureSeconds(), out);
        state.counters["shown_fps"] = out.shownFps;
        // Bare over shown: 1700 µs against 2000 µs gives 0.85, and a costlier display lowers it.
        state.counters["ratio"] = out.shownCpuUs > 0 ? out.bareCpuUs / out.shownCpuUs : 0;
    }
}

// The four combinations each run once, since one pass already measures for several seconds. Real
// time is used because much of the work is on other threads.
BENCHMARK(BM_LocalPlaybackFrameRate)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace framerate

void printLocalPlaybackFrameRateFigures()
{
    for (int d1 = 0; d1 < 2; ++d1)
        for (int sync = 0; sync < 2; ++sync) {
            const framerate::RateFigures &f = framerate::g_rate[d1][sync];
            if (!f.done)
                continue;
            const int windows = framerate::windowCount();
            // The text made for the spread is a temporary that lives until printf returns; its
            // qPrintable pointer must not be kept in a variable. The recordings' rate is that of
            // all windows together, 16 x 25 = 400.
            std::printf("localplayback: %d x %s %s (load %.2f): shown %.1f fps of the recordings' %d, %.0f us of CPU a "
                        "picture; bare decode (uncapped) %.1f fps, %.0f us a picture -> bare / shown %.2f (goal >= 0.85 "
                        "at 16 x 1080p)%s\n",
                        windows, d1 ? "D1" : "1080p", sync ? "synchronised" : "independent", bvbench::loadAverage(),
                        f.shownFps, windows * framerate::kFps, f.shownCpuUs, f.bareFps, f.bareCpuUs,
                        f.shownCpuUs > 0 ? f.bareCpuUs / f.shownCpuUs : 0,
                        sync && f.spreadMs >= 0 ? qPrintable(QString("; play times spread %1 ms (whole seconds)").arg(f.spreadMs))
                                                : "");
        }
}
