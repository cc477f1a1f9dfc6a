// End-to-end: frames in, pictures out, read back from offscreen render views.
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"
#include "BvRenderWidget.h"
#include "ClipFixture.h"
#include "RenderFixture.h"
#include "Common/BvFrame.h"
#include "Common/CpuStepGate.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstring>
#include <thread>
#include <vector>

namespace {


bool waitFor(const std::function<bool()>& cond, int ms = 10000)
{
    return bvtest::waitUntil(cond, ms, 5);
}

void feed(BVPLAY_HANDLE h, const std::vector<bvclip::ClipFrame>& frames, size_t count)
{
    for (size_t i = 0; i < count && i < frames.size(); ++i)
        BvPlayInputNetFrame(h, frames[i].head(), frames[i].size());
}

// SMPTE bars, top part: grey, yellow, cyan, green, magenta, red, blue.
struct Expected { const char* name; bool r, g, b; };
const Expected kBars[] = {{"grey", true, true, true},     {"yellow", true, true, false}, {"cyan", false, true, true},
                          {"green", false, true, false},  {"magenta", true, false, true}, {"red", true, false, false},
                          {"blue", false, false, true}};

void expectBars(const QImage& img, int x0, int y0, int w, int h)
{
    for (int i = 0; i < 7; ++i) {
        const int x = x0 + (2 * i + 1) * w / 14;
        const QColor c = img.pixelColor(x, y0 + h / 4);
        auto on = [](int v) { return v > 140; };
        auto off = [](int v) { return v < 60; };
        const Expected& e = kBars[i];
        EXPECT_TRUE(e.r ? on(c.red()) : off(c.red())) << e.name << " red " << c.red() << " at " << x;
        EXPECT_TRUE(e.g ? on(c.green()) : off(c.green())) << e.name << " green " << c.green();
        EXPECT_TRUE(e.b ? on(c.blue()) : off(c.blue())) << e.name << " blue " << c.blue();
    }
}

QByteArray pngOf(const QColor& colour, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

}  // namespace

class RenderPipeline : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvPlayInitPlayLib(4, 0, nullptr); }
};

TEST_F(RenderPipeline, ColourBarsLandWhereTheyShouldForEveryCodec)
{
    for (const char* codec : {"h264", "h264_10bit", "hevc", "mjpeg", "mjpeg422"}) {
        const auto& frames = playtest::clip(codec, 320, 240, 25, 10, "smptebars");
        ASSERT_EQ(frames.size(), 10u) << codec;
        BvRenderView view;
        view.setViewSize(640, 480);  // scaled up 2x
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
        ASSERT_EQ(BvPlaySetPlayWnd(h, view.playWindow()), 0);
        ASSERT_EQ(BvPlayStartPlay(h), 0);
        feed(h, frames, frames.size());
        ASSERT_TRUE(waitFor([&] { return view.framesDrawn() >= 10; })) << codec << " drew " << view.framesDrawn();
        const QImage img = view.frontImage();
        ASSERT_EQ(img.size(), QSize(640, 480));
        SCOPED_TRACE(codec);
        expectBars(img, 0, 0, 640, 480 * 2 / 3);
        int w = 0, hh = 0;
        BvPlayGetPlayPicSize(h, &w, &hh);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(hh, 240);
        BvPlayStopPlay(h);
        BvPlayDestroyPlayInstance(h);
    }
}

// Views smaller than the picture: exact halving and quartering, halving followed by the
// general filter, and scaling one way only (rows or across), all keep the bars where they are.
TEST_F(RenderPipeline, DownscaledPicturesKeepTheirBars)
{
    const auto& frames = playtest::clip("h264", 640, 480, 25, 5, "smptebars");
    ASSERT_EQ(frames.size(), 5u);
    for (const QSize size :
         {QSize(320, 240), QSize(160, 120), QSize(200, 140), QSize(150, 110), QSize(640, 300), QSize(410, 480)}) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        BvRenderView view;
        view.setViewSize(size.width(), size.height());
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
        ASSERT_EQ(BvPlaySetPlayWnd(h, view.playWindow()), 0);
        ASSERT_EQ(BvPlayStartPlay(h), 0);
        feed(h, frames, frames.size());
        ASSERT_TRUE(waitFor([&] { return view.framesDrawn() >= 2; }));
        const QImage img = view.frontImage();
        ASSERT_EQ(img.size(), size);
        expectBars(img, 0, 0, size.width(), size.height() * 2 / 3);
        BvPlayStopPlay(h);
        BvPlayDestroyPlayInstance(h);
    }
}

TEST_F(RenderPipeline, ProportionModeLettersBoxAndOverlaysAreDrawn)
{
    const auto& frames = playtest::clip("h264", 320, 240, 25, 10, "smptebars");
    ASSERT_FALSE(frames.empty());
    BvRenderView view;
    BVPLAY_HANDLE h = playtest::letterboxedPlay(view);  // 533 × 400 centred
    ASSERT_NE(h, nullptr);
    const QByteArray png = pngOf(QColor(0, 0, 255), 8, 8);
    const int pictureId = BvPlayUploadPictureFromMemory(h, png.constData(), png.size());
    ASSERT_GE(pictureId, 1);
    EXPECT_EQ(BvPlayUploadPictureFromMemory(h, "not a png", 9), pictureId + 1);

    struct Ctx { BVPLAY_HANDLE h; int id; std::atomic<int> calls {0}; std::atomic<int> results {0}; } ctx {h, pictureId};
    BvPlayRegisterSdkwrapperDrawCallback(
        h,
        [](void*, void* user) {
            auto* c = static_cast<Ctx*>(user);
            const bv_color green {0.f, 1.f, 0.f};
            BvPlaySetColor(c->h, &green);
            const bv_rect solid {0.0f, 0.9f, 0.1f, 1.0f};
            int r = BvPlayDrawSolidRect(c->h, &solid, 1, 1.0f);
            const bv_rect pic {0.9f, 0.9f, 1.0f, 1.0f};
            r |= BvPlayDrawPicture(c->h, c->id, &pic, 1.0f);
            r |= (BvPlayDrawPicture(c->h, c->id + 1, &pic, 1.0f) == -1 ? 0 : 1);  // undecodable upload
            c->results |= r;
            ++c->calls;
        },
        &ctx);
    __osd_info_t osd {};
    std::strcpy(osd.fontName, "Sans");
    osd.fontSize = 20;
    osd.red = 255; osd.green = 0; osd.blue = 0;
    osd.left = 0; osd.top = 0; osd.right = 800; osd.bottom = 60;
    std::strcpy(osd.text, "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88 CAM 1");  // block glyphs: solid red pixels
    EXPECT_EQ(BvPlaySetOsdString(h, 35, &osd), 0);
    EXPECT_EQ(BvPlaySetOsdString(h, 36, &osd), 0);  // out of range: the holder still answers 0

    ASSERT_EQ(BvPlayStartPlay(h), 0);
    feed(h, frames, frames.size());
    ASSERT_TRUE(waitFor([&] { return view.framesDrawn() >= 10; }));
    BvPlayStopPlay(h);
    const QImage img = view.frontImage();
    EXPECT_GT(ctx.calls.load(), 0);
    EXPECT_EQ(ctx.results.load(), 0);

    // Letterbox: black left and right of the 533-pixel picture.
    EXPECT_EQ(img.pixelColor(60, 200), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(740, 200), QColor(0, 0, 0));
    expectBars(img, 133, 0, 534, 400 * 2 / 3);
    // Solid rectangle bottom left, overlay picture bottom right.
    EXPECT_EQ(img.pixelColor(40, 390), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(780, 390), QColor(0, 0, 255));
    // The text entry is kept for the play interface, but this renderer does not draw it: no
    // red where it would be (the picture's red bar lies right of it).
    __osd_info_t entries[36] {};
    bool used[36] {};
    ASSERT_EQ(BvPlayGetAllOsdstring(h, entries, used), 0);
    EXPECT_TRUE(used[35]);
    int redPixels = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 400; ++x) {
            const QColor c = img.pixelColor(x, y);
            redPixels += (c.red() > 200 && c.green() < 60 && c.blue() < 60) ? 1 : 0;
        }
    EXPECT_EQ(redPixels, 0);
    BvPlayDestroyPlayInstance(h);
}

// The view converts as the native view's shader does: luma as it is (no 16-235 expansion),
// r = y + 1.403 v, g = y - 0.344 u - 0.714 v, b = y + 1.770 u.
TEST(RenderViewColour, FullRangeMatrixWithoutLumaExpansion)
{
    struct Case { uint8_t y, u, v; int r, g, b; };
    const Case cases[] = {
        {16, 128, 128, 16, 16, 16},      // studio black stays dark grey
        {235, 128, 128, 235, 235, 235},  // studio white stays below full white
        {128, 128, 228, 268, 57, 128},   // v + 100: red clipped, green down
        {128, 28, 128, 128, 162, -49},   // u - 100: blue clipped at 0, green up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.y) * 1000000 + int(c.u) * 1000 + int(c.v));
        std::vector<uint8_t> y(16 * 16, c.y), u(8 * 8, c.u), v(8 * 8, c.v);
        const __BV_DEC_FRAME_S__ pic = bv_packed_i420(y.data(), u.data(), v.data(), 16, 16);
        for (const int size : {16, 8}) {  // drawn as it is, and scaled
            BvRenderView view;
            view.setViewSize(size, size);
            ASSERT_EQ(view.BeginFrame(pic, RECT {0, 0, 16, 16}, RECT {0, 0, size, size}), 0);
            ASSERT_EQ(view.EndFrame(), 0);
            QCoreApplication::processEvents();
            const QColor px = view.frontImage().pixelColor(size / 2, size / 2);
            EXPECT_NEAR(px.red(), std::clamp(c.r, 0, 255), 3);
            EXPECT_NEAR(px.green(), std::clamp(c.g, 0, 255), 3);
            EXPECT_NEAR(px.blue(), std::clamp(c.b, 0, 255), 3);
        }
    }
}

TEST_F(RenderPipeline, NoCallbackAfterStopReturns)
{
    const auto& frames = playtest::clip("h264", 320, 240, 25, 30);
    BvRenderView view;
    view.setViewSize(160, 120);
    for (int round = 0; round < 5; ++round) {
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
        BvPlaySetPlayWnd(h, view.playWindow());
        // Paced, so timer entries are pending at stop; the cushion holds the whole burst, so a
        // slow machine's late pictures are not dropped before they reach the callbacks.
        BvPlaySetCushionRange(h, 1, 2000);
        std::atomic<int> calls {0};
        ManyCallbacksParam cbs {};
        cbs.user = &calls;
        cbs.beforeDisplay = [](__BV_PICTURE_S__*, void* u, std::vector<_CAPTURE_PICTURE_INFO_*>*) {
            ++*static_cast<std::atomic<int>*>(u);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 1;
        };
        BvPlayRegisterManyCallbacks(h, &cbs);
        BvPlayStartPlay(h);
        feed(h, frames, frames.size());
        ASSERT_TRUE(waitFor([&] { return calls.load() >= 2; }));
        EXPECT_EQ(BvPlayStopPlay(h), 0);
        const int atStop = calls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(calls.load(), atStop) << "round " << round;
        // Input while stopped queues but never decodes or draws.
        feed(h, frames, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(calls.load(), atStop);
        EXPECT_EQ(BvPlayDestroyPlayInstance(h), 0);
    }
}

TEST_F(RenderPipeline, LivePacingShowsEveryPictureAtItsRate)
{
    const auto& frames = playtest::clip("h264", 320, 240, 25, 25);
    BvRenderView view;
    view.setViewSize(160, 120);
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
    BvPlaySetPlayWnd(h, view.playWindow());
    // The cushion holds the whole burst: no picture is late, however slowly this machine
    // decodes, so every one is shown.
    BvPlaySetCushionRange(h, 1, 2000);
    BvPlayStartPlay(h);
    QElapsedTimer t;
    t.start();
    feed(h, frames, frames.size());  // a burst: one second of video at once
    ASSERT_TRUE(waitFor([&] { return view.framesDrawn() >= 25; }));
    const qint64 ms = t.elapsed();
    // Paced, with the cushion speed-up of at most 25 %: not a burst, not slow.
    EXPECT_GE(ms, 600);
    EXPECT_LE(ms, 3000);
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
}

// Unpaced live play fed faster than a screen refreshes: every picture reaches the callbacks
// in order, only those a screen could show are scaled and converted, and the newest always is.
TEST_F(RenderPipeline, UnpacedBurstConvertsOnlyPicturesAScreenCouldShow)
{
    const auto& frames = playtest::clip("h264", 320, 240, 25, 60);
    BvRenderView view;
    view.setViewSize(160, 120);
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);  // no cushion: each picture is drawn when decoded
    BvPlaySetPlayWnd(h, view.playWindow());
    struct Seen
    {
        std::mutex m;
        std::vector<uint32_t> shown;      // every picture the callbacks got
        std::vector<uint32_t> converted;  // the picture each conversion was made of
    } seen;
    ManyCallbacksParam cbs {};
    cbs.user = &seen;
    cbs.beforeDisplay = [](__BV_PICTURE_S__* pic, void* u, std::vector<_CAPTURE_PICTURE_INFO_*>*) {
        auto* s = static_cast<Seen*>(u);
        {
            std::lock_guard<std::mutex> lock(s->m);
            s->shown.push_back(pic->head.frameNo);
        }
        // A slow draw, so decoded pictures wait behind it.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 1;
    };
    BvPlayRegisterManyCallbacks(h, &cbs);
    BvPlayStartPlay(h);
    // The overlay callback runs inside a conversion, right after the callbacks saw its picture.
    BvPlayRegisterSdkwrapperDrawCallback(
        h,
        [](void*, void* u) {
            auto* s = static_cast<Seen*>(u);
            std::lock_guard<std::mutex> lock(s->m);
            s->converted.push_back(s->shown.empty() ? 0 : s->shown.back());
        },
        &seen);
    QElapsedTimer burst;
    burst.start();
    feed(h, frames, frames.size());
    const uint32_t last = frames.back().head()->frameNo;
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(seen.m);
        return !seen.converted.empty() && seen.converted.back() == last;
    }));
    const qint64 burstMs = burst.elapsed();
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    std::lock_guard<std::mutex> lock(seen.m);
    ASSERT_GE(seen.shown.size(), frames.size());
    for (size_t i = 1; i < seen.shown.size(); ++i)
        EXPECT_LE(seen.shown[i - 1], seen.shown[i]) << i;
    // Each picture once; the 40 ms refresh may hand the newest again.
    std::vector<uint32_t> distinct(seen.shown);
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(frames.size(), distinct.size());
    // 5 ms per picture against a refresh of about 17 ms: at most one conversion per refresh
    // (and the last picture), however fast this machine decodes, so most were passed over.
    std::vector<uint32_t> convertedDistinct(seen.converted);
    convertedDistinct.erase(std::unique(convertedDistinct.begin(), convertedDistinct.end()),
                            convertedDistinct.end());
    EXPECT_LE(qint64(convertedDistinct.size()), burstMs / 16 + 2) << burstMs << " ms";
    for (size_t i = 1; i < seen.converted.size(); ++i)
        EXPECT_LE(seen.converted[i - 1], seen.converted[i]) << i;
}

// A picture the view must convert goes to a render step of its own while a CPU place is free
// (it runs beside the next decode); with every place taken, that step could only wait, so the
// decode step draws the picture itself.
TEST_F(RenderPipeline, WithEveryCpuPlaceTakenTheDecodeStepDrawsItsOwnPicture)
{
    const auto& frames = playtest::clip("h264", 320, 240, 25, 5);
    bvcommon::CpuStepGate& gate = bvcommon::CpuStepGate::shared();
    // A step whose stop has returned may still be on its way out of its place.
    auto allFree = [&] { return waitFor([&] { return gate.freePlaces() == gate.places(); }); };
    ASSERT_TRUE(allFree());
    struct Threads
    {
        std::mutex m;
        std::thread::id decoded, drawn;
    };
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "every place taken" : "places free");
        // All places but the one the decode step takes.
        const int held = full ? gate.places() - 1 : 0;
        for (int i = 0; i < held; ++i)
            gate.enter();
        BvRenderView view;  // never drawn yet: its first picture is converted
        view.setViewSize(160, 120);
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
        BvPlaySetPlayWnd(h, view.playWindow());
        Threads seen;
        ManyCallbacksParam cbs {};
        cbs.user = &seen;
        cbs.videoDecode = [](__BV_FRAME_S__* f, __BV_PICTURE_S__* pic, void* u) {
            const size_t pixels = size_t(pic->dec.width) * size_t(pic->dec.height);
            std::memset(pic->dec.yPlane, 128, pixels * 3 / 2);
            auto* s = static_cast<Threads*>(u);
            std::lock_guard<std::mutex> lock(s->m);
            if (f->frameNo == 1)
                s->decoded = std::this_thread::get_id();
            return 0;
        };
        cbs.beforeDisplay = [](__BV_PICTURE_S__* pic, void* u, std::vector<_CAPTURE_PICTURE_INFO_*>*) {
            auto* s = static_cast<Threads*>(u);
            std::lock_guard<std::mutex> lock(s->m);
            if (pic->head.frameNo == 1 && s->drawn == std::thread::id())
                s->drawn = std::this_thread::get_id();
            return 1;
        };
        BvPlayRegisterManyCallbacks(h, &cbs);
        BvPlayStartPlay(h);
        feed(h, frames, 1);
        const bool drawn = waitFor([&] {
            std::lock_guard<std::mutex> lock(seen.m);
            return seen.drawn != std::thread::id();
        });
        BvPlayStopPlay(h);
        BvPlayDestroyPlayInstance(h);
        for (int i = 0; i < held; ++i)
            gate.leave();
        ASSERT_TRUE(drawn);
        std::lock_guard<std::mutex> lock(seen.m);
        EXPECT_EQ(full, seen.drawn == seen.decoded);
    }
    EXPECT_TRUE(allFree());
}

// A small picture for a small view (a popup's cell of a sub stream) costs less to convert than a
// hand-over to another thread: the decode step of a paced live stream draws it itself, and the
// cell shows every picture, the newest last.
TEST_F(RenderPipeline, SmallPacedPicturesAreDrawnByTheDecodeStepThatMadeThem)
{
    const auto& frames = playtest::clip("h264", 320, 240, 25, 25);
    BvRenderView view;
    view.setViewSize(160, 120);
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
    BvPlaySetPlayWnd(h, view.playWindow());
    BvPlaySetCushionRange(h, 1, 200);
    struct Threads
    {
        std::mutex m;
        std::thread::id decoded;  // of the newest picture
        int draws = 0, drawnWhereDecoded = 0;
    } seen;
    ManyCallbacksParam cbs {};
    cbs.user = &seen;
    // Each picture a grey of its own, so the view shows which one it drew last.
    cbs.videoDecode = [](__BV_FRAME_S__* f, __BV_PICTURE_S__* pic, void* u) {
        const size_t pixels = size_t(pic->dec.width) * size_t(pic->dec.height);
        std::memset(pic->dec.yPlane, int(40 + 6 * (f->frameNo % 25)), pixels);
        std::memset(pic->dec.uPlane, 128, pixels / 2);
        auto* s = static_cast<Threads*>(u);
        std::lock_guard<std::mutex> lock(s->m);
        s->decoded = std::this_thread::get_id();
        return 0;
    };
    BvPlayRegisterManyCallbacks(h, &cbs);
    BvPlayStartPlay(h);
    BvPlayRegisterSdkwrapperDrawCallback(
        h,
        [](void*, void* u) {
            auto* s = static_cast<Threads*>(u);
            std::lock_guard<std::mutex> lock(s->m);
            ++s->draws;
            if (s->decoded == std::this_thread::get_id())
                ++s->drawnWhereDecoded;
        },
        &seen);
    // The first picture goes the usual road (the view has not drawn one yet); the others come as
    // a live stream's do, each a little before its time.
    feed(h, frames, 1);
    ASSERT_TRUE(waitFor([&] { return view.framesDrawn() >= 1; }));
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 1; i < frames.size(); ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * i - 5));
        BvPlayInputNetFrame(h, frames[i].head(), frames[i].size());
    }
    ASSERT_TRUE(waitFor([&] { return view.framesDrawn() >= frames.size(); }));
    // The newest picture's grey, its luma as it is (the view's full-range matrix).
    const int last = 40 + 6 * int(frames.back().head()->frameNo % 25);
    EXPECT_TRUE(waitFor([&] { return std::abs(qGray(view.frontImage().pixel(80, 60)) - last) <= 4; }))
        << qGray(view.frontImage().pixel(80, 60)) << " against " << last;
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    std::lock_guard<std::mutex> lock(seen.m);
    EXPECT_GE(seen.draws, int(frames.size()));
    // A late feed on a busy machine may leave a picture to the refresh's pool step.
    EXPECT_GE(seen.drawnWhereDecoded, int(frames.size()) - 5) << seen.draws << " draws";
}

TEST_F(RenderPipeline, WidgetShowsTheFinishedPicture)
{
    const auto& frames = playtest::clip("h264", 320, 240, 25, 5, "smptebars");
    BvRenderWidget widget;
    widget.resize(320, 240);
    widget.show();
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
    ASSERT_EQ(BvPlaySetPlayWnd(h, widget.playWindow()), 0);
    BvPlayStartPlay(h);
    feed(h, frames, frames.size());
    ASSERT_TRUE(waitFor([&] { return widget.view()->framesDrawn() >= 5; }));
    QCoreApplication::processEvents();
    const QImage shown = widget.grab().toImage();
    expectBars(shown, 0, 0, 320, 160);
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
}

TEST_F(RenderPipeline, UnregisteredViewIsRefusedAndDestroyedViewIsNeverDrawn)
{
    int notAView = 0;
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
    EXPECT_EQ(BvPlaySetPlayWnd(h, &notAView), -1);
    const auto& frames = playtest::clip("h264", 320, 240, 25, 30);
    {
        auto view = std::make_unique<BvRenderView>();
        view->setViewSize(160, 120);
        ASSERT_EQ(BvPlaySetPlayWnd(h, view->playWindow()), 0);
        BvPlayStartPlay(h);
        feed(h, frames, 10);
        ASSERT_TRUE(waitFor([&] { return view->framesDrawn() >= 1; }));
        view.reset();  // unregisters, waiting for a draw in progress
    }
    feed(h, frames, frames.size());  // keeps playing into nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(BvPlayStopPlay(h), 0);
    BvPlayDestroyPlayInstance(h);
}

TEST_F(RenderPipeline, PictureCallbackGetsPaddedBmpAndCapturesAreRealFiles)
{
    // 330 pixels: rows of 990 bytes are padded to 992.
    const auto& frames = playtest::clip("h264", 330, 240, 25, 5, "smptebars");
    ASSERT_FALSE(frames.empty());
    struct Got { std::mutex m; QByteArray bmp; std::atomic<int> n {0}; } got;
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
    PictureCallbackParam param {};
    param.user = &got;
    param.callback = [](const BvPlayPictureRecord* rec, void* u) {
        auto* g = static_cast<Got*>(u);
        std::lock_guard<std::mutex> lock(g->m);
        g->bmp = QByteArray(reinterpret_cast<const char*>(rec->bmp), rec->length);
        ++g->n;
    };
    BvPlayRegisterPictureCallback(h, &param);
    BvPlayStartPlay(h);
    feed(h, frames, frames.size());
    ASSERT_TRUE(waitFor([&] { return got.n.load() >= 5; }));
    BvPlayStopPlay(h);
    QByteArray bmp;
    {
        std::lock_guard<std::mutex> lock(got.m);
        bmp = got.bmp;
    }
    ASSERT_EQ(bmp.size(), 54 + 992 * 240);
    QImage fromBmp;
    ASSERT_TRUE(fromBmp.loadFromData(bmp, "BMP"));
    expectBars(fromBmp, 0, 0, 330, 160);
    BvPlayDestroyPlayInstance(h);

    // Captures of the current picture: JPEG, BMP and PNG files that others can open.
    BvRenderView view;
    view.setViewSize(165, 120);
    BVPLAY_HANDLE c = BvPlayCreatePlayInstance(2);
    BvPlaySetPlayWnd(c, view.playWindow());
    EXPECT_EQ(BvPlayCapturePicture(c, "/nonexistent/none.png"), -1);  // no picture yet
    BvPlayStartPlay(c);
    feed(c, frames, frames.size());
    ASSERT_TRUE(waitFor([&] { return view.framesDrawn() >= 5; }));
    QTemporaryDir dir;
    struct FileCase { const char* name; const char* magic; };
    const FileCase files[] = {{"snap.jpg", "\xFF\xD8\xFF"}, {"snap.bmp", "BM"}, {"snap.png", "\x89PNG"}};
    for (const auto& f : files) {
        const QString path = dir.filePath(f.name);
        ASSERT_EQ(BvPlayCapturePicture(c, path.toUtf8().constData()), 0) << f.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.name;
        EXPECT_TRUE(file.readAll().startsWith(f.magic)) << f.name;
        QImage img(path);
        ASSERT_EQ(img.size(), QSize(330, 240)) << f.name;
        expectBars(img, 0, 0, 330, 160);
    }
    BvPlayStopPlay(c);
    BvPlayDestroyPlayInstance(c);
}

TEST_F(RenderPipeline, InterfaceHandlesAndKinds)
{
    EXPECT_EQ(BvPlayCreatePlayInstance(5), nullptr);
    EXPECT_EQ(BvPlayCreatePlayInstance(8), nullptr);
    std::vector<BVPLAY_HANDLE> made;
    for (int kind : {0, 1, 2, 3, 4, 6, 7}) {
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(kind);
        EXPECT_NE(h, nullptr) << kind;
        for (BVPLAY_HANDLE other : made)
            EXPECT_NE(h, other);
        made.push_back(h);
    }
    EXPECT_EQ(BvPlayOpenPlayFile(made[2], "x.264"), -1);  // stream kind: the default
    for (BVPLAY_HANDLE h : made)
        EXPECT_EQ(BvPlayDestroyPlayInstance(h), 0);

    int bogus = 0;
    for (BVPLAY_HANDLE h : {static_cast<BVPLAY_HANDLE>(nullptr), static_cast<BVPLAY_HANDLE>(&bogus), made[0]}) {
        EXPECT_EQ(BvPlayStartPlay(h), -1);
        EXPECT_EQ(BvPlayStopPlay(h), -1);
        EXPECT_EQ(BvPlayInputNetFrame(h, nullptr, 0), -1);
        EXPECT_EQ(BvPlaySetPlayWnd(h, nullptr), -1);
        EXPECT_EQ(BvPlayGetNetPlayBufNum(h), -1);
        EXPECT_EQ(BvPlayGetCurPlayedTime(h), 0u);
        EXPECT_EQ(BvPlayGetKeyFrameCount(h), 0);
        EXPECT_EQ(BvPlayWindowInZoomStatus(h), 0);
        EXPECT_EQ(BvPlayGetMute_s(h), 0);
    }
    EXPECT_EQ(BvPlayDestroyPlayInstance(nullptr), 0);
    char version[32];
    EXPECT_EQ(BvPlayGetSDKVesion(version), 0);
    // Four numbers: the minor part was once a macro's name.
    EXPECT_STREQ(version, "1.0.2.48");
    EXPECT_EQ(BvPlayGetSDKVesion(nullptr), -1);
}

TEST_F(RenderPipeline, DestroyWhileTheDrawCallbackCallsTheInterface)
{
    const auto& frames = playtest::clip("h264", 320, 240, 25, 30);
    BvRenderView view;
    view.setViewSize(160, 120);
    for (int round = 0; round < 5; ++round) {
        struct Ctx { std::atomic<BVPLAY_HANDLE> h {nullptr}; std::atomic<int> calls {0}; } ctx;
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
        ctx.h = h;
        BvPlaySetPlayWnd(h, view.playWindow());
        BvPlayRegisterSdkwrapperDrawCallback(
            h,
            [](void*, void* user) {
                auto* c = static_cast<Ctx*>(user);
                const bv_rect r {0.1f, 0.1f, 0.2f, 0.2f};
                BvPlayDrawRect(c->h, &r, 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));  // widen the window
                ++c->calls;
            },
            &ctx);
        BvPlayStartPlay(h);
        feed(h, frames, frames.size());
        ASSERT_TRUE(waitFor([&] { return ctx.calls.load() >= 1; }));
        EXPECT_EQ(BvPlayDestroyPlayInstance(h), 0);  // must not hang
        const int after = ctx.calls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(ctx.calls.load(), after);
    }
}
