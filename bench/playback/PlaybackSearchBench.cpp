// The remote playback page against the simulator, printed against its goals:
//   day search of 5,000 records to the end of its wait <= 1.3 x the device layer's own search of
//   the same day (same run); longest GUI stall during the page's search <= 100 ms
//   16 windows of 1080p and of D1 recordings, played synchronised and not: pictures shown per
//   second against bare libavcodec decoding of the same frames, counted as live_wall_bench
//   counts (the bare rate, or the clip's own rate times the windows when the decoders are
//   faster): >= 0.85 at 16 x 1080p; also the longest GUI stall, play to 16 first pictures and the
//   spread of the 16 play times. BV_PB_SECONDS: seconds of steady play measured (default 6).
#include "BuildPaths.h"
#include "../common/BenchSim.h"
#include "../common/DeviceBenchSetup.h"
#include "../common/GuiWait.h"
#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "BvPlay/BvPlay.h"
#include "ClipReader.h"
#include "PlayBenchMain.h"
#include "QuietTree.h"
#include "database/bvDatabaseSetup.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"
#include "../common/NodeBenchLookup.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PlaybackEnv.h"
#include "playback/Widget_Playback.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/Widget_Playback_Video.h"
#include "videowindow/Widget_Video.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/datetime/periodDateTimeEdit.h"
#include "widgets/datetime/periodDateTimePopup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// dayRequest spells the same day out as text, so the two have to change together.
const QDate kDay(2024, 5, 3);

using bvbench::spin;
using bvbench::Stalls;

// The waits of this benchmark run the event loop in 2-ms slices.
template <typename Cond>
bool spinUntil(Cond cond, int timeoutMs)
{
    return bvbench::spinUntil(cond, timeoutMs, 2);
}

// Counts a search's records to its end text.
class Counter : public QObject
{
public:
    int records = 0;
    bool ended = false;

protected:
    void customEvent(QEvent *e) override
    {
        // Events of other classes or types are ignored, so they neither count as records nor end
        // the wait.
        auto *d = dynamic_cast<QDevDataEvent *>(e);
        if (!d || int(e->type()) != DevEvent::RecordByDay)
            return;
        // Null data, an empty text and a bare "{}" each mean the end of the search; anything else
        // is one record.
        if (!d->m_data || !*d->m_data || QByteArray(d->m_data) == "{}")
            ended = true;
        else
            ++records;
    }
};

// The simulator with recordings on the benchmark's day.
class Sim : public bvbench::BenchSim
{
public:
    // A caller's list replaces the default options altogether, so runPlay names its own channel
    // count and recordings. The date option is put in front either way.
    bool start(const QStringList &extra = {"--channels", "1", "--record-every", "17+10"})
    {
        return BenchSim::start(QStringList{"--record-dates", kDay.toString(Qt::ISODate)} + extra);
    }
};

// An empty error means the run succeeded; BM_DaySearch tests its first character before using the
// numbers.
struct Figures
{
    const char *error = "";
    int records = 0;
    int segments = 0;
    double deviceMs = 0;
    double pageMs = 0;
    double stallMs = 0;
};

// The record type 4294967295 is 0xFFFFFFFF, a mask with all 32 bits set.
QByteArray dayRequest()
{
    return QByteArrayLiteral("{\"channel\":0,\"record type\":4294967295,\"stream type\":\"main stream\","
                             "\"begin time\":\"2024-05-03 00:00:00\",\"end time\":\"2024-05-03 23:59:59\"}");
}

// Returns the device once it can be used, or null after 30 s. The lookup installed here holds a
// plain pointer and owns nothing; the caller keeps the device alive through the returned
// unique_ptr.
std::unique_ptr<DeviceIteminfo> login(quint16 port)
{
    auto dev = bvbench::simDevice(QStringLiteral("nvr"), port);
    DeviceIteminfo *raw = dev.get();
    bvbench::setDeviceLookup([raw](quint64 id) -> DeviceIteminfo * {
        return quint64(raw->ID) == id ? raw : nullptr;
    });
    dev->login(false, true);
    // Being online is not enough: the parameters and the connection must be there too, because run
    // calls conn() straight away.
    if (!spinUntil([&] { return dev->isOnlineDev() && dev->paramWrap() && dev->conn(); }, 30000))
        return nullptr;
    return dev;
}

Figures run()
{
    Figures f;
    Sim sim;
    if (!sim.start()) {
        f.error = "simulator did not start";
        return f;
    }
    QuietTree tree;
    DeviceTreePort::setInstance(&tree);
    std::unique_ptr<DeviceIteminfo> dev = login(sim.port());
    if (!dev) {
        f.error = "no login";
        return f;
    }
    bvChannelData ch;
    ch.m_deviceID = 7;
    ch.m_chNo = 0;
    ch.m_nPreviewStatus = bvTreeKind::CH_ONLINE;
    // The device layer alone.
    {
        Counter counter;
        const QByteArray json = dayRequest();
        _Record_Params_ params;
        params.owner = &counter;
        params.user = &counter;
        // The parameters hold a bare pointer into json, so the byte array stays a named local
        // until the search has ended.
        params.json = json.constData();
        QElapsedTimer t;
        t.start();
        void *h = dev->conn()->searchRecordByDay(params);
        // A null handle means the search did not start, and is reported like one that fails to end
        // within 60 s.
        if (!h || !spinUntil([&] { return counter.ended; }, 60000)) {
            f.error = "device search did not end";
            return f;
        }
        // The clock is read before stopRecordSearch, so closing the search is not charged to the
        // device layer.
        f.deviceMs = double(t.nsecsElapsed()) / 1e6;
        f.records = counter.records;
        dev->conn()->stopRecordSearch(h);
    }
    // The page: search button to the end of the wait.
    {
        // The seam is shared by all pages and is filled before the page is built. It hands the
        // page this one channel and replaces its wait with a spin of the event loop until the
        // search is over.
        Widget_Playback::WaitSeam &seam = Widget_Playback::waitSeam();
        seam.channels = [&ch] { return QList<bvChannelData *>{&ch}; };
        seam.run = [](Widget_Playback *p) { spinUntil([p] { return !p->isSearching(); }, 60000); };
        Widget_Playback page;
        page.resize(1920, 1080);
        page.show();
        spin(50);
        page.calendar()->setSelectDate(kDay);
        // A search set off by picking the day has to finish first, or the timed click would meet a
        // page that is still busy.
        spinUntil([&] { return !page.isSearching(); }, 30000);
        spin(20);
        page.calendar()->setRecordFlag(kDay);
        // Created just before the click, so building and first showing the page don't count as
        // stalls.
        Stalls stalls;
        QElapsedTimer t;
        t.start();
        page.searchButton()->click();
        // This covers a search that goes on after click() has returned; if the wait ran inside the
        // click, it ends at once.
        spinUntil([&] { return !page.isSearching(); }, 60000);
        // Read before the short spin below, so the bar's last paint can count as a stall but adds
        // nothing to the search time.
        f.pageMs = double(t.nsecsElapsed()) / 1e6;
        // The bar's next paint belongs to the search as the user sees it.
        spin(5);
        f.stallMs = stalls.worstMs();
        f.segments = page.timeBar()->getAllRecFilesCount(0);
        // The channels function refers to the local ch, so the shared seam is put back to its
        // defaults before that goes away.
        seam = Widget_Playback::WaitSeam();
    }
    dev->logout(false);
    // The tree is a local of this function, so the global pointer to it is cleared before it is
    // destroyed.
    DeviceTreePort::setInstance(nullptr);
    return f;
}

void BM_DaySearch(benchmark::State &state)
{
    Figures f;
    for (auto _ : state)
        f = run();
    if (*f.error) {
        state.SkipWithError(f.error);
        std::printf("day search: %s\n", f.error);
        return;
    }
    state.counters["records"] = f.records;
    state.counters["device_ms"] = f.deviceMs;
    state.counters["page_ms"] = f.pageMs;
    state.counters["ratio"] = f.pageMs / f.deviceMs;
    state.counters["longest_stall_ms"] = f.stallMs;
    std::printf("day search of %d records (%d on the bar): page %.1f ms, device layer %.1f ms, ratio %.2f (goal <= "
                "1.3), longest GUI stall %.1f ms (goal <= 100)\n",
                f.records, f.segments, f.pageMs, f.deviceMs, f.pageMs / f.deviceMs, f.stallMs);
}
// Wall-clock time is used because much of a search is spent waiting for the simulator, which this
// thread's CPU time would not show.
BENCHMARK(BM_DaySearch)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int kClipFps = 25;
// Together with the clip rate this caps what can be shown at 16 * 25 = 400 pictures a second.
constexpr int kWindows = 16;

struct Clip
{
    QString path;
    std::vector<bvclip::ClipFrame> frames;
};

// Each size is made at first use and kept for the whole program, so the bare decoding later gets
// the very frames that were played. The static directory keeps the files in place for the
// simulators. If making the clip fails, the frames stay empty, runPlay reports it, and the next
// call tries again.
const Clip &clipOf(bool d1)
{
    static QTemporaryDir dir;
    static Clip clips[2];
    Clip &c = clips[d1 ? 1 : 0];
    if (!c.frames.empty())
        return c;
    c.path = dir.path() + (d1 ? "/d1.h264" : "/fhd.h264");
    std::string err;
    if (bvclip::makeClip(c.path.toStdString(), "h264", d1 ? 704 : 1920, d1 ? 576 : 1080, kClipFps, 100, &err))
        c.frames = bvclip::readClip(c.path.toStdString(), &err);
    return c;
}

struct PlayFigures
{
    const char *error = "";
    double firstPicturesMs = 0;
    double spreadMs = 0;
    double shownFps = 0;
    double stallMs = 0;
};

// Plays one recording per window and measures two phases: the start, until every window has a
// picture, and then a stretch of steady play. The stall watch spans both.
PlayFigures runPlay(bool d1, bool sync)
{
    PlayFigures f;
    const Clip &clip = clipOf(d1);
    if (clip.frames.empty()) {
        f.error = "no clip";
        return f;
    }
    Sim sim;
    if (!sim.start({"--channels", QString::number(kWindows), "--clip", clip.path, "--clip-size",
                    d1 ? "704x576" : "1920x1080", "--fps", QString::number(kClipFps), "--record-spans",
                    "00:00:00+86000"})) {
        f.error = "simulator did not start";
        return f;
    }
    QuietTree tree;
    DeviceTreePort::setInstance(&tree);
    std::unique_ptr<DeviceIteminfo> dev = login(sim.port());
    if (!dev) {
        f.error = "no login";
        return f;
    }
    // The vector owns the channels while the list holds plain pointers for the seam. Since each
    // channel is allocated on its own, its address stays valid as the vector grows. Both are
    // declared outside the page's block and so outlive the page.
    std::vector<std::unique_ptr<bvChannelData>> channels;
    QList<bvChannelData *> open;
    for (int i = 0; i < kWindows; ++i) {
        channels.push_back(std::make_unique<bvChannelData>());
        channels.back()->m_deviceID = 7;
        channels.back()->m_chNo = quint64(i);
        channels.back()->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
        open << channels.back().get();
    }
    Widget_Playback::WaitSeam &seam = Widget_Playback::waitSeam();
    seam.channels = [&open] { return open; };
    seam.run = [](Widget_Playback *p) { spinUntil([p] { return !p->isSearching(); }, 60000); };
    {
        Widget_Playback page;
        page.resize(1920, 1080);
        page.show();
        // The simulator starts channel N's recording 10·N s into the day: from 00:03 on every
        // channel records, so a synchronised start shows all of them at once.
        page.periodEdit()->popup()->startEdit()->setTime(QTime(0, 3, 0));
        // The highest N is 15, so the latest recording begins at 150 s, ahead of the 180 s set
        // above.
        page.calendar()->setSelectDate(kDay);
        spinUntil([&] { return !page.isSearching(); }, 30000);
        // A search may begin only once the event loop has run, so the page gets 50 ms and is then
        // waited for a second time.
        spin(50);
        spinUntil([&] { return !page.isSearching(); }, 30000);
        // An empty last row means the records of all sixteen channels are not there yet, so the
        // search is started by hand.
        if (page.timeBar()->getAllRecFilesCount(kWindows - 1) == 0) {
            page.searchButton()->click();
            spinUntil([&] { return !page.isSearching(); }, 30000);
        }
        page.SetScreenLayout(10);
        page.setSyncMode(sync);
        spin(100);
        // The watch starts before play does, so a stall while the sixteen windows open counts as
        // well.
        Stalls stalls;
        QElapsedTimer t;
        t.start();
        // In synchronised mode one playVideo call, with window 0 selected, has to start the whole
        // group; otherwise playAll starts the windows.
        if (sync) {
            page.window(0)->setSelected(true);
            page.playVideo();
        } else {
            page.playAll();
        }
        // -1 marks a window without a picture yet.
        std::vector<double> first(kWindows, -1);
        spinUntil([&] {
            int n = 0;
            for (int i = 0; i < kWindows; ++i) {
                // A time is stored once and then kept, so later checks don't move it. The check
                // runs between 2-ms slices of the event loop, which limits how fine these times
                // are.
                if (first[size_t(i)] < 0 && page.window(i)->surface()->hasPicture())
                    first[size_t(i)] = double(t.nsecsElapsed()) / 1e6;
                n += first[size_t(i)] >= 0 ? 1 : 0;
            }
            return n == kWindows;
        }, 30000);
        // The start value lies above any real time, so the first window's time replaces it.
        double lo = 1e18, hi = 0;
        int playing = 0, pictures = 0;
        for (int i = 0; i < kWindows; ++i) {
            playing += page.window(i)->isPlaying() ? 1 : 0;
            pictures += first[size_t(i)] >= 0 ? 1 : 0;
        }
        // After a timeout this tells windows that never began to play from those that play without
        // a picture.
        if (pictures < kWindows)
            std::printf("16 windows: %d playing, %d with a picture, sync session %s\n", playing, pictures,
                        page.syncSession() ? "yes" : "no");
        for (double v : first) {
            // The loop stops at the first gap, which leaves lo and hi incomplete. They are not
            // reported, as BM_SixteenWindows skips a run with an error.
            if (v < 0) {
                f.error = "not every window showed a picture";
                break;
            }
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // The slowest window sets the start time: first pictures between 180 and 240 ms give 240
        // ms with a spread of 60 ms.
        f.firstPicturesMs = hi;
        f.spreadMs = hi - lo;
        // The views count from their own start, so the rate is taken from the difference of two
        // sums.
        auto drawn = [&] {
            quint64 n = 0;
            for (int i = 0; i < kWindows; ++i)
                n += page.window(i)->surface()->renderView()->framesDrawn();
            return n;
        };
        // One second of play passes uncounted, so the burst at the start does not lift the steady
        // rate.
        spin(1000);
        const quint64 before = drawn();
        QElapsedTimer m;
        m.start();
        spin(1000 * playbench::envCount("BV_PB_SECONDS", 6));
        // Divides by the time that really passed, since a busy event loop can make the spin run
        // over: 2,400 pictures in 6.0 s are 400 a second.
        f.shownFps = double(drawn() - before) / (double(m.nsecsElapsed()) / 1e9);
        // Taken before the stop calls, so shutting down sixteen windows is not counted as a stall.
        f.stallMs = stalls.worstMs();
        page.stopAll();
        page.stopVideo();
    }
    // The page is already destroyed here. The seam still refers to the local list, so it is reset
    // before the function returns, and the device logs out after its last user is gone.
    seam = Widget_Playback::WaitSeam();
    dev->logout(false);
    DeviceTreePort::setInstance(nullptr);
    return f;
}

void BM_SixteenWindows(benchmark::State &state)
{
    const bool d1 = state.range(0) != 0;
    const bool sync = state.range(1) != 0;
    PlayFigures f;
    for (auto _ : state)
        f = runPlay(d1, sync);
    if (*f.error) {
        state.SkipWithError(f.error);
        std::printf("16 windows: %s\n", f.error);
        return;
    }
    // Runs after the page and the simulator of the last play are gone, so the decoders don't
    // compete with them for the processor.
    const double bare = playbench::bareDecodeFps(clipOf(d1).frames, kWindows);
    // The lower of the two limits is the yardstick. A bare rate of 900 gives a ceiling of 400, so
    // 380 shown makes 0.95; a bare rate of 300 gives a ceiling of 300.
    const double ceiling = std::min(bare, double(kWindows * kClipFps));
    const double ratio = ceiling > 0 ? f.shownFps / ceiling : 0;
    state.counters["shown_fps"] = f.shownFps;
    state.counters["bare_fps"] = bare;
    state.counters["ratio"] = ratio;
    state.counters["longest_stall_ms"] = f.stallMs;
    state.counters["first_pictures_ms"] = f.firstPicturesMs;
    state.counters["spread_ms"] = f.spreadMs;
    std::printf("16 windows x %s, %s: shown %.1f fps, bare decode %.1f fps, clip rate %d fps -> ratio %.2f (goal >= "
                "0.85 at 1080p), longest GUI stall %.1f ms, 16 first pictures after %.0f ms (spread %.0f ms)\n",
                d1 ? "D1" : "1080p", sync ? "synchronised" : "each on its own", f.shownFps, bare, kWindows * kClipFps,
                ratio, f.stallMs, f.firstPicturesMs, f.spreadMs);
}
// Four runs: both picture sizes, each played on its own and synchronised. The first argument is
// the size, the second the mode.
BENCHMARK(BM_SixteenWindows)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared in main so that the directory lasts until after releaseAll at the end.
    QTemporaryDir data;
    if (!bvbench::setUpDeviceBench(data))
        return 1;
    // Page messages are printed, so a failed run shows its message ids in the output. The right to
    // play back is granted for every channel.
    PlaybackEnv::seams().toast = [](int id) { std::printf("toast %d\n", id); };
    PlaybackEnv::seams().playbackRight = [](bvChannelData *) { return true; };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Called while the application object and the data directory still exist; both are destroyed
    // when main returns.
    bvDatabaseSetup::releaseAll();
    return 0;
}
