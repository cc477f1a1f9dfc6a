// The fish-eye correction: its catalogue and limits, the combination switch, the per-frame moves,
// the mouse and PTZ control, and pictures drawn from a synthetic circle coloured by direction.
#include "BvPlay/FishEye/FishBandPool.h"
#include "BvPlay/FishEye/FishCorrect.h"
#include "BvPlay/FishEye/FishEyeCtrl.h"
#include "BvPlay/FishEye/FishMath.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <cstdlib>
#include <chrono>
#include <thread>
#include <vector>

using namespace fisheye;

namespace {

struct FakeClock
{
    double t = 1000.0;
    Clock fn()
    {
        return [this] { return t; };
    }
};

// A picture whose luma grows to the right and whose U grows downwards: any point's colour says
// where in the circle it came from.
struct SyntheticPicture
{
    int w, h;
    std::vector<uint8_t> y, u, v;
    __BV_DEC_FRAME_S__ frame {};

    SyntheticPicture(int width, int height) : w(width), h(height), y(size_t(w * h)), u(size_t(w * h / 4)), v(size_t(w * h / 4))
    {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                y[size_t(r * w + c)] = uint8_t(lumaAt((c + 0.5f) / w));
        for (int r = 0; r < h / 2; ++r)
            for (int c = 0; c < w / 2; ++c) {
                u[size_t(r * w / 2 + c)] = uint8_t(chromaAt((r + 0.5f) / (h / 2)));
                v[size_t(r * w / 2 + c)] = 128;
            }
        frame = bv_packed_i420(y.data(), u.data(), v.data(), w, h);
    }
    static float lumaAt(float s) { return 40.f + 160.f * s; }
    static float chromaAt(float t) { return 60.f + 120.f * t; }
};

struct Canvas
{
    int w, h;
    std::vector<uint8_t> buf;
    bvIMAGE_S image {};
    Canvas(int width, int height, const __BV_DEC_FRAME_S__* src) : w(width), h(height), buf(size_t(w * h * 3 / 2))
    {
        image = bvIMAGE_S {src, buf.data(), buf.data() + w * h, buf.data() + w * h + w * h / 4, w, h};
    }
    int Y(int x, int yTop) const { return buf[size_t(yTop * w + x)]; }
    int U(int x, int yTop) const { return buf[size_t(w * h + (yTop / 2) * (w / 2) + x / 2)]; }
    int V(int x, int yTop) const { return buf[size_t(w * h + w * h / 4 + (yTop / 2) * (w / 2) + x / 2)]; }
};

bool draw(CFishCorrect& fc, Canvas& c)
{
    const bvFISH_RENDER_RANGE_S range {0, 0, float(c.w), float(c.h)};
    return fc.fishCorrect(&c.image, nullptr, &range);
}

bvFISHEYE_CTRL_INFO_S at(float x, float y, float w = 400, float h = 400)
{
    bvFISHEYE_CTRL_INFO_S i {};
    i.width = w;
    i.height = h;
    i.x = x;
    i.y = y;
    i.press = 1;
    i.doubleClick = 1;
    return i;
}

// A correction in combination `type` with a 400 × 400 render range and a fake clock.
struct Fixture
{
    FakeClock clock;
    CFishCorrect fc {clock.fn()};
    SyntheticPicture pic {256, 256};
    Canvas canvas;
    explicit Fixture(int type, int size = 400) : canvas(size, size, &pic.frame)
    {
        fc.fishCorrectInit(nullptr, type);
        fc.fishSetMode(type);
        fc.control()->setTimerDriven(false);
        draw(fc, canvas);
    }
    bvFISHEYE_ATTR_S param()
    {
        bvFISHEYE_ATTR_S a;
        fc.fishGetParam(&a);
        return a;
    }
};

}  // namespace

TEST(FishEyeCatalogue, ViewCountsMountsAndDefaults)
{
    const int counts[] = {1, 1, 1, 1, 1, 2, 4, 2, 4, 7, 9, 4, 9, 1, 1, 1, 1, 1, 4, 2, 4, 7, 9, 4, 9, 1, 1, 1, 4, 4, 9, 4, 9};
    for (int t = 0; t <= 32; ++t)
        EXPECT_EQ(fishGetChn(t), counts[t]) << t;
    for (int t = 33; t <= 40; ++t) {
        EXPECT_EQ(fishGetChn(t), fishGetChn(t - 8)) << t;
        EXPECT_EQ(fishCombType2MountMode(t), MountWall2);
    }
    EXPECT_EQ(fishGetChn(41), 0);
    EXPECT_EQ(fishCombType2MountMode(41), MountInvalid);
    EXPECT_EQ(fishCombType2MountMode(12), MountCeiling);
    EXPECT_EQ(fishCombType2MountMode(13), MountDesktop);
    EXPECT_EQ(fishCombType2MountMode(25), MountWall);

    const bvFISHEYE_ATTR_S six = CFishCorrect::DefaultParam(9);
    const float pans[] = {-30, 30, 90, 150, 210, 270};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(six.views[i].model, ModelPtz);
        EXPECT_FLOAT_EQ(six.views[i].pan, pans[i]);
        EXPECT_FLOAT_EQ(six.views[i].tilt, 30);
        EXPECT_FLOAT_EQ(six.views[i].zoom, 1);
    }
    EXPECT_EQ(six.views[6].model, ModelCylinder);
    EXPECT_FLOAT_EQ(six.views[6].y, 0);
    EXPECT_FLOAT_EQ(six.views[6].w, 1);
    EXPECT_FLOAT_EQ(six.views[6].h, 0.34f);
    EXPECT_EQ(six.refView, 6);
    EXPECT_EQ(six.refProgram, 2);

    const bvFISHEYE_ATTR_S wall = CFishCorrect::DefaultParam(28);
    const float angles[] = {-45, 45, 135, 225};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(wall.views[i].pan, 30 * std::sin(angles[i] * M_PI / 180), 1e-4);
        EXPECT_NEAR(wall.views[i].tilt, 30 * std::cos(angles[i] * M_PI / 180), 1e-4);
    }
    // Nine views: the reference view takes the centre cell.
    const bvFISHEYE_ATTR_S nine = CFishCorrect::DefaultParam(12);
    EXPECT_EQ(nine.views[8].model, ModelEye);
    EXPECT_NEAR(nine.views[8].x, 1.f / 3, 1e-6);
    EXPECT_NEAR(nine.views[8].y, 1.f / 3, 1e-6);
}

TEST(FishEyeCatalogue, MatrixConventions)
{
    const Vec4 a = Matrix4f::Rotate(0, 0, 90) * Vec4 {1, 0, 0, 1};
    EXPECT_NEAR(a.x, 0, 1e-6);
    EXPECT_NEAR(a.y, 1, 1e-6);
    const Vec4 b = Matrix4f::Rotate(0, 90, 0) * Vec4 {1, 0, 0, 1};
    EXPECT_NEAR(b.z, 1, 1e-6);
    EXPECT_NEAR(b.x, 0, 1e-6);
    const Matrix4f r1 = Matrix4f::Rotate(30, 40, 50), r2 = Matrix4f::RotateRE(30, 40, 50);
    EXPECT_GT(std::fabs(r1.m[0][1] - r2.m[0][1]), 1e-3);
    const Matrix4f o = Matrix4f::Ortho(-1, 1, -1, 1, -10, 100);
    EXPECT_NEAR(o.m[2][2], 2.0 / 110, 1e-7);
    EXPECT_NEAR(o.m[2][3], -90.0 / 110, 1e-7);
}

TEST(FishEyeParam, ClampsByModelAndMount)
{
    struct Case
    {
        int type, view;
        float pan, tilt, zoom;
        float wantPan, wantTilt, wantZoom;
    };
    const Case cases[] = {
        {6, 0, 10, 70, 1, 10, 55, 1},     // ceiling PTZ: tilt at most 55
        {6, 0, 10, 0, 1, 10, 1, 1},       // and at least 1
        {6, 1, 10, 30, 6, 10, 30, 4},     // zoom 1 to 4
        {6, 1, 10, 30, 0.5f, 10, 30, 1},
        {28, 0, 60, 80, 1, 33, 44, 1},    // wall PTZ: pulled back onto the circle of 55
        {14, 0, 0, -55, 4, 0, -55, 4},    // desktop VR at zoom 4 reaches -55
        {14, 0, 0, 10, 4, 0, 0, 4},       // and never above 0
        {1, 0, 0, 70, 1, 0, 30, 1},       // ceiling VR at zoom 1: 0 to 30
        {1, 0, 0, 80, 6, 0, 30 + 25 * 5 / 3.f, 4},  // the reach of the zoom asked for, then the zoom clamped
        {9, 6, 45, 10, 3, 0, 0, 1},       // a cylinder beside PTZ views does not turn
        {3, 0, 45, 10, 3, 45, 0, 1},      // the single cylinder keeps its pan
        {2, 0, 0, -50, 9, 0, -40, 4},     // cylinder 3D: tilt -40 to 0
        {29, 3, 20, 20, 2, 0, 0, 1},      // wall normal stays put
    };
    for (const Case& c : cases) {
        Fixture f(c.type);
        bvFISHEYE_ATTR_S a = f.param();
        a.views[c.view].pan = c.pan;
        a.views[c.view].tilt = c.tilt;
        a.views[c.view].zoom = c.zoom;
        EXPECT_EQ(f.fc.fishSetParam(&a), 1);
        const bvFISHEYE_ATTR_S b = f.param();
        EXPECT_NEAR(b.views[c.view].pan, c.wantPan, 1e-3) << c.type;
        EXPECT_NEAR(b.views[c.view].tilt, c.wantTilt, 1e-3) << c.type;
        EXPECT_NEAR(b.views[c.view].zoom, c.wantZoom, 1e-4) << c.type;
    }
}

TEST(FishEyeParam, ForeignRecordRefusedAndLockFree)
{
    Fixture f(6);
    bvFISHEYE_ATTR_S other = CFishCorrect::DefaultParam(5);
    other.views[0].tilt = 20;
    EXPECT_EQ(f.fc.fishSetParam(&other), 0);
    bvFISHEYE_ATTR_S wrongCount = f.param();
    wrongCount.viewCount = 3;
    EXPECT_EQ(f.fc.fishSetParam(&wrongCount), 0);
    bvFISHEYE_ATTR_S mine = f.param();
    mine.views[0].tilt = 40;
    EXPECT_EQ(f.fc.fishSetParam(&mine), 1);  // the refusals left the lock free
    EXPECT_FLOAT_EQ(f.param().views[0].tilt, 40);
    // Combinations outside the table are refused at the entry.
    EXPECT_FALSE(fishEyeSetMode(&f.fc, 42));
    EXPECT_FALSE(fishEyeSetMode(&f.fc, -1));
    EXPECT_EQ(f.fc.type(), 6);
}

TEST(FishEyeMode, MorphsOnlyBetweenSingleViewsOfOneMount)
{
    struct Case
    {
        int from, to;
        bool morph;
    };
    const Case cases[] = {{0, 1, true}, {3, 4, false}, {5, 6, false}, {1, 2, true}, {1, 14, false}};
    for (const Case& c : cases) {
        Fixture f(c.from);
        f.fc.fishSetMode(c.to);
        EXPECT_EQ(f.param().morph.running != 0, c.morph) << c.from << " -> " << c.to;
    }
    // A morph lasts 50 frames.
    Fixture f(0, 32);
    f.fc.fishSetMode(1);
    int frames = 0;
    while (f.param().morph.running && frames < 100) {
        draw(f.fc, f.canvas);
        ++frames;
    }
    EXPECT_EQ(frames, 51);  // the 51st step passes 1 and ends it
    // Each combination keeps its views while another is shown.
    Fixture g(6);
    bvFISHEYE_ATTR_S a = g.param();
    a.views[2].pan = 77;
    g.fc.fishSetParam(&a);
    g.fc.fishSetMode(9);
    g.fc.fishSetMode(6);
    EXPECT_FLOAT_EQ(g.param().views[2].pan, 77);
}

TEST(FishEyeMoves, ScanSweepsWallAndTurnsCeiling)
{
    Fixture wall(28, 32);  // the moves, not the pictures: a small canvas
    bvFISHEYE_ATTR_S a = wall.param();
    a.views[0].pan = 50;
    a.views[0].tilt = 0;
    a.move.scanView = 1;
    a.move.step = 10;
    a.currentView = 3;
    wall.fc.fishSetParam(&a);
    float lo = 1e9, hi = -1e9;
    int reversals = 0;
    float last = 50, dir = 1;
    for (int i = 0; i < 40; ++i) {
        draw(wall.fc, wall.canvas);
        const float p = wall.param().views[0].pan;
        if ((p - last) * dir < 0) {
            ++reversals;
            dir = -dir;
        }
        last = p;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    EXPECT_LE(hi, 55.f + 1e-3);
    EXPECT_GE(lo, -55.f - 1e-3);
    EXPECT_GE(reversals, 2);

    Fixture ceiling(6, 32);
    bvFISHEYE_ATTR_S c = ceiling.param();
    c.move.scanView = 1;
    c.move.step = 2;
    c.currentView = 3;
    ceiling.fc.fishSetParam(&c);
    const float start = ceiling.param().views[0].pan;
    for (int i = 0; i < 40; ++i)
        draw(ceiling.fc, ceiling.canvas);
    EXPECT_NEAR(ceiling.param().views[0].pan, start + 80, 1e-2);
}

TEST(FishEyeControl, DragGlideWheelDoubleClickPtz)
{
    Fixture f(6);  // ceiling, four PTZ views in a 2 × 2 grid of a 400 × 400 window
    CFishEyeCtrl& ctl = *f.fc.control();
    const float pan0 = f.param().views[0].pan;  // view 0: bottom left
    ctl.mousePressEvent(at(100, 300));
    ctl.mouseMoveEvent(at(150, 300));
    EXPECT_NEAR(f.param().views[0].pan, pan0 + 10, 1e-4);  // 50 px: 10 degrees
    EXPECT_EQ(f.param().showMarks, 1);

    // A last move of 1 px starts no glide; 20 px a glide of speed 2 falling by 0.02 a step.
    ctl.mouseMoveEvent(at(151, 300));
    ctl.mouseReleaseEvent(at(151, 300));
    EXPECT_FALSE(ctl.gliding());
    ctl.mousePressEvent(at(100, 300));
    ctl.mouseMoveEvent(at(120, 300));
    ctl.mouseReleaseEvent(at(120, 300));
    ASSERT_TRUE(ctl.gliding());
    EXPECT_NEAR(ctl.glideSpeed(), 2.0, 1e-5);
    const float before = f.param().views[0].pan;
    EXPECT_TRUE(ctl.glideTick());
    EXPECT_NEAR(ctl.glideSpeed(), 1.98, 1e-5);
    EXPECT_NEAR(f.param().views[0].pan, before + 1.98, 1e-4);
    int steps = 1;
    while (ctl.glideTick())
        ++steps;
    EXPECT_LE(steps, 100);
    EXPECT_GE(steps, 98);
    EXPECT_FALSE(ctl.gliding());

    // The wheel: 1.25 at 3.5 gives 4.
    bvFISHEYE_ATTR_S a = f.param();
    a.views[0].zoom = 3.5f;
    f.fc.fishSetParam(&a);
    bvFISHEYE_CTRL_INFO_S wheel = at(100, 300);
    wheel.delta = 1.25f;
    ctl.wheelEvent(wheel);
    EXPECT_FLOAT_EQ(f.param().views[0].zoom, 4.f);

    // A double click fills the window with a view; another restores the grid.
    ctl.mouseDoubleClickEvent(at(300, 100));  // top right: view 3
    EXPECT_EQ(f.param().views[3].selected, 1);
    ctl.mouseDoubleClickEvent(at(10, 10));
    EXPECT_EQ(f.param().views[3].selected, 0);

    // PTZ: a start during a scan keeps it; a stop clears move and scan.
    a = f.param();
    a.move.scanView = 2;
    f.fc.fishSetParam(&a);
    bvFISH_MOVE_S start {};
    start.op = 1;
    start.step = 0.35f;
    start.moveView = 9;
    ctl.ptzEvent(start);
    EXPECT_EQ(f.param().move.scanView, 2);
    EXPECT_EQ(f.param().move.moveView, 1);  // the view under the mouse, 1-based
    bvFISH_MOVE_S stop {};
    ctl.ptzEvent(stop);
    EXPECT_EQ(f.param().move.scanView, 0);
    EXPECT_EQ(f.param().move.moveView, 0);
}

TEST(FishEyeControl, RequestsThroughTheHandle)
{
    Fixture f(6);
    _FISH_CONTROL_REQ_S_ req {};
    req.kind = 1;
    req.mouse.event = 2;
    req.mouse.x = 0.25f;
    req.mouse.y = 0.75f;
    EXPECT_TRUE(fishEyeUIControl(&f.fc, req));
    EXPECT_EQ(req.winWidth, 400);
    req.mouse.event = 0;
    req.mouse.x = 0.375f;  // 50 px further right
    EXPECT_TRUE(fishEyeUIControl(&f.fc, req));
    EXPECT_NEAR(f.param().views[0].pan, -45 + 10, 1e-3);
    req.mouse.event = 7;
    EXPECT_FALSE(fishEyeUIControl(&f.fc, req));
    req.mouse.event = 0;
    req.mouse.x = NAN;
    EXPECT_FALSE(fishEyeUIControl(&f.fc, req));  // not a position
    req.mouse.x = 5.f;                            // clamped to the window
    EXPECT_TRUE(fishEyeUIControl(&f.fc, req));
    // A PTZ start with speed 3.5 moves the view under the mouse 0.35 a frame.
    _FISH_CONTROL_REQ_S_ ptz {};
    ptz.kind = 0;
    ptz.ptz.op = 1;
    ptz.ptz.speed = 3.5f;
    ptz.ptz.start = true;
    EXPECT_TRUE(fishEyeUIControl(&f.fc, ptz));
    const float p = f.param().views[0].pan;
    draw(f.fc, f.canvas);
    EXPECT_NEAR(f.param().views[0].pan, p + 0.35f, 1e-4);
    // Left of the window is no view: a press there keeps the view pressed before (view 2, top left).
    req.mouse.event = 2;
    req.mouse.x = 0.25f;
    req.mouse.y = 0.25f;
    ASSERT_TRUE(fishEyeUIControl(&f.fc, req));
    req.mouse.x = -0.5f;
    req.mouse.y = 0.75f;
    ASSERT_TRUE(fishEyeUIControl(&f.fc, req));
    uint8_t pressed = 0;
    ASSERT_TRUE(ChnSelectEvent(&f.fc, pressed));
    EXPECT_EQ(pressed, 2);
}

TEST(FishEyeDraw, CircleMatchesThePlainPicture)
{
    FakeClock clock;
    CFishCorrect fc(clock.fn());
    SyntheticPicture pic(256, 256);
    Canvas c(256, 256, &pic.frame);
    fc.fishCorrectInit(nullptr, 0);
    fc.fishSetMode(0);
    ASSERT_TRUE(draw(fc, c));
    double diff = 0;
    for (int y = 0; y < 256; y += 3)
        for (int x = 0; x < 256; x += 3)
            diff += std::abs(c.Y(x, y) - pic.y[size_t(y * 256 + x)]);
    EXPECT_LT(diff / (86.0 * 86.0), 1.5);
}

TEST(FishEyeDraw, PtzCentresShowTheirDirection)
{
    Fixture f(6);
    bvFISHEYE_ATTR_S a = f.param();
    const float pans[] = {0, 90, 200, 300}, tilts[] = {20, 40, 10, 50};
    for (int i = 0; i < 4; ++i)
        a.views[i].pan = pans[i], a.views[i].tilt = tilts[i];
    f.fc.fishSetParam(&a);
    ASSERT_TRUE(draw(f.fc, f.canvas));
    for (int i = 0; i < 4; ++i) {
        const Vec4 t = Matrix4f::Rotate(0, tilts[i], pans[i]) * Vec4 {0, 0, 1, 1};
        const float s = (t.x + 1) / 2, tt = 1 - (t.y + 1) / 2;
        const int cx = int((a.views[i].x + 0.25f) * 400), cy = 400 - int((a.views[i].y + 0.25f) * 400);
        EXPECT_NEAR(f.canvas.Y(cx, cy), SyntheticPicture::lumaAt(s), 4) << i;
        EXPECT_NEAR(f.canvas.U(cx, cy), SyntheticPicture::chromaAt(tt), 4) << i;
    }
}

// The views' geometry is kept between frames: a frame drawn after a change (one view turned,
// one or two zoomed, which draws again only their rectangles, another picture size) is the
// frame a fresh correction draws for it.
TEST(FishEyeDraw, AFrameAfterAChangeEqualsAFreshDraw)
{
    struct Case
    {
        const char* name;
        int type;
        std::function<void(bvFISHEYE_ATTR_S&)> change;
        int picture;  // the picture's side after the change
    };
    const Case cases[] = {
        {"one PTZ view turned", 6, [](bvFISHEYE_ATTR_S& a) { a.views[1].pan += 35, a.views[1].tilt += 10; }, 256},
        {"one PTZ view zoomed", 12, [](bvFISHEYE_ATTR_S& a) { a.views[2].zoom = 2.5f; }, 256},
        {"two PTZ views zoomed beside the reference", 30,
         [](bvFISHEYE_ATTR_S& a) { a.views[0].zoom = 3.f, a.views[4].zoom = 1.6f; }, 256},
        {"a VR view tilted", 1, [](bvFISHEYE_ATTR_S& a) { a.views[0].tilt += 10; }, 256},
        {"a VR view zoomed", 1, [](bvFISHEYE_ATTR_S& a) { a.views[0].zoom = 2.5f, a.views[0].tilt += 5; }, 256},
        {"a wall VR view turned both ways", 26,
         [](bvFISHEYE_ATTR_S& a) { a.views[0].pan += 20, a.views[0].tilt += 10; }, 256},
        {"a cylinder-3D view tilted", 2, [](bvFISHEYE_ATTR_S& a) { a.views[0].tilt = -25; }, 256},
        {"panorama turned", 3, [](bvFISHEYE_ATTR_S& a) { a.views[0].pan += 40; }, 256},
        {"another picture size", 9, [](bvFISHEYE_ATTR_S&) {}, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture kept(c.type);
        draw(kept.fc, kept.canvas);  // the same frame twice: drawn through the kept map
        bvFISHEYE_ATTR_S a = kept.param();
        c.change(a);
        kept.fc.fishSetParam(&a);
        SyntheticPicture pic(c.picture, c.picture);
        Canvas after(400, 400, &pic.frame);
        ASSERT_TRUE(draw(kept.fc, after));

        // Its first frame, on the same clock.
        CFishCorrect fresh {kept.clock.fn()};
        fresh.fishCorrectInit(nullptr, c.type);
        fresh.fishSetMode(c.type);
        fresh.control()->setTimerDriven(false);
        fresh.fishSetParam(&a);
        Canvas expected(400, 400, &pic.frame);
        ASSERT_TRUE(draw(fresh, expected));
        EXPECT_TRUE(after.buf == expected.buf);
    }
}

// The canvas is drawn in row bands on the pool's threads: whatever the number of runners, and
// with two draws sharing the pool at once, every frame is the one a single thread draws.
TEST(FishEyeDraw, BandedDrawEqualsOneThread)
{
    struct Limit
    {
        ~Limit() { FishBandPool::limitRunners(0); }
    } restore;
    // Three frames: the first (lens points, taps), the same again (taps kept), one after a view
    // turned and zoomed (lens points and taps of that view again).
    auto frames = [](int type) {
        Fixture f(type);
        std::vector<std::vector<uint8_t>> out {f.canvas.buf};
        draw(f.fc, f.canvas);
        out.push_back(f.canvas.buf);
        bvFISHEYE_ATTR_S a = f.param();
        a.views[0].pan += 25, a.views[0].tilt += 5, a.views[0].zoom = 1.8f;
        f.fc.fishSetParam(&a);
        draw(f.fc, f.canvas);
        out.push_back(f.canvas.buf);
        return out;
    };
    const int types[] = {1, 2, 9, 28};
    std::vector<std::vector<std::vector<uint8_t>>> single;
    FishBandPool::limitRunners(1);
    for (int type : types)
        single.push_back(frames(type));
    FishBandPool::limitRunners(3);
    for (size_t i = 0; i < single.size(); ++i)
        EXPECT_TRUE(frames(types[i]) == single[i]) << "type " << types[i];
    std::vector<uint8_t> other[2];
    std::thread a([&] { other[0] = frames(9)[2]; }), b([&] { other[1] = frames(28)[2]; });
    a.join();
    b.join();
    EXPECT_TRUE(other[0] == single[2][2]);
    EXPECT_TRUE(other[1] == single[3][2]);
}

TEST(FishEyeDraw, EveryProjectionFillsItsViews)
{
    for (int type : {1, 2, 3, 4, 9, 10, 12, 14, 17, 26, 27, 30, 38}) {
        Fixture f(type);
        ASSERT_TRUE(draw(f.fc, f.canvas));
        const bvFISHEYE_ATTR_S a = f.param();
        for (int i = 0; i < a.viewCount; ++i) {
            const int cx = int((a.views[i].x + a.views[i].w / 2) * 400), cy = 399 - int((a.views[i].y + a.views[i].h / 2) * 400);
            EXPECT_GT(f.canvas.Y(cx, cy), 30) << "type " << type << " view " << i;
        }
    }
    // The two-half cylinder: two different halves.
    Fixture two(4);
    draw(two.fc, two.canvas);
    int differ = 0;
    for (int x = 0; x < 400; x += 10)
        differ += std::abs(two.canvas.Y(x, 100) - two.canvas.Y(x, 300)) > 8;
    EXPECT_GT(differ, 5);
}

TEST(FishEyeDraw, OutlinesInViewColoursUntilElevenSecondsPass)
{
    Fixture f(12);  // 8 PTZ views around the eye in the centre cell
    SyntheticPicture grey(256, 256);
    std::fill(grey.y.begin(), grey.y.end(), 120);
    std::fill(grey.u.begin(), grey.u.end(), 128);
    Canvas c(402, 402, &grey.frame);
    f.fc.control()->mousePressEvent(at(20, 380, 402, 402));  // view 0, bottom left
    f.fc.control()->mouseReleaseEvent(at(20, 380, 402, 402));
    auto countColour = [&](int wantV, int minU, int maxU) {
        int n = 0;
        for (int y = 140; y < 262; y += 2)
            for (int x = 140; x < 262; x += 2)
                n += std::abs(c.V(x, y) - wantV) < 6 && c.U(x, y) >= minU && c.U(x, y) <= maxU;
        return n;
    };
    const bvFISH_RENDER_RANGE_S range {0, 0, 402, 402};
    f.fc.fishCorrect(&c.image, nullptr, &range);
    // Full-range colours, as the view shows the canvas.
    EXPECT_GT(countColour(255, 80, 90), 0);   // red: view 0
    EXPECT_GT(countColour(21, 38, 50), 0);    // green: view 1
    f.clock.t += 11;
    f.fc.fishCorrect(&c.image, nullptr, &range);
    EXPECT_EQ(countColour(255, 80, 90), 0);
    EXPECT_EQ(countColour(21, 38, 50), 0);
}

TEST(FishEyeControl, GlideOnThePlayTimerAndTeardownWhileGliding)
{
    {
        CFishCorrect fc;
        fc.fishCorrectInit(nullptr, 6);
        fc.fishSetMode(6);
        CFishEyeCtrl& ctl = *fc.control();
        ctl.mousePressEvent(at(100, 300));
        ctl.mouseMoveEvent(at(120, 300));
        bvFISHEYE_ATTR_S a;
        fc.fishGetParam(&a);
        const float released = a.views[0].pan;
        ctl.mouseReleaseEvent(at(120, 300));
        // A glide lasts about a second; wait for its end, bounded.
        for (int i = 0; i < 400 && ctl.gliding(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(ctl.gliding());
        fc.fishGetParam(&a);
        EXPECT_NEAR(a.views[0].pan - released, 99.0, 2.0);  // speeds 1.98, 1.96, ... 0 add up to 99
    }
    // Torn down in the middle of a glide: the timer holds no stale entry.
    for (int round = 0; round < 3; ++round) {
        CFishCorrect fc;
        fc.fishCorrectInit(nullptr, 6);
        fc.fishSetMode(6);
        fc.control()->mousePressEvent(at(100, 300));
        fc.control()->mouseMoveEvent(at(140, 300));
        fc.control()->mouseReleaseEvent(at(140, 300));
        std::this_thread::sleep_for(std::chrono::milliseconds(15 * round));
    }
}
