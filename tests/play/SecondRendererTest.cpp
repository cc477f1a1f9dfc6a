// The renderer of the application types other than 4: its plain view (RGB conversion, text
// table, draw function) and its fish-eye view, read back from offscreen render views.
#include "BvPlay/BvPlay.h"
#include "BvPlay/FishEye/FishCorrect.h"
#include "BvPlay/Video/SafariRender.h"
#include "BvRenderView.h"
#include "ClipFixture.h"
#include "RenderFixture.h"
#include "Common/BvFrame.h"
#include "common/TestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

bool isRedPixel(const QColor& c)
{
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

// A picture of one colour, its luma rows `stride` bytes apart.
struct SolidPicture
{
    std::vector<uint8_t> y, u, v;
    __BV_DEC_FRAME_S__ dec {};
    __BV_PICTURE_S__ pic {};
    SolidPicture(int w, int h, int stride, uint8_t yv, uint8_t uv, uint8_t vv)
        : y(size_t(stride) * h, yv), u(size_t(stride / 2) * (h / 2), uv), v(size_t(stride / 2) * (h / 2), vv)
    {
        dec = bv_packed_i420(y.data(), u.data(), v.data(), w, h);
        dec.yStride = stride;
        dec.uvStride = stride / 2;
        pic.dec = dec;
    }
};

void waitViewDrawn(BvRenderView& view, quint64 count)
{
    ASSERT_TRUE(bvtest::waitUntil([&] {
        QCoreApplication::processEvents();
        return view.framesDrawn() >= count;
    }, 10000, 5));
}

}  // namespace

class SecondRenderer : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvPlayInitPlayLib(2, 0, nullptr); }
    static void TearDownTestSuite() { BvPlayInitPlayLib(4, 0, nullptr); }
};

// A library of another type plays through the plain view: the bars in their colours (red not
// blue), the text table drawn in the letterbox, the draw function called with the view's size
// and the picture's place.
TEST_F(SecondRenderer, PlainViewDrawsPictureTextsAndDrawFunction)
{
    const auto& frames = playtest::clip("h264", 320, 240, 25, 10, "smptebars");
    ASSERT_FALSE(frames.empty());
    BvRenderView view;
    BVPLAY_HANDLE h = playtest::letterboxedPlay(view);  // 533 × 400 centred
    ASSERT_NE(h, nullptr);
    struct Calls { std::atomic<int> n {0}; std::atomic<unsigned> w {0}, h {0}, left {0}, top {0}; std::atomic<bool> context {false}; } calls;
    ASSERT_EQ(BvPlayRegisterDrawFun(
                  h,
                  [](void* context, unsigned w, unsigned hh, void* user, unsigned left, unsigned top) {
                      auto* c = static_cast<Calls*>(user);
                      c->w = w;
                      c->h = hh;
                      c->left = left;
                      c->top = top;
                      c->context = context != nullptr;
                      ++c->n;
                  },
                  &calls),
              0);
    __osd_info_t osd {};
    std::strcpy(osd.fontName, "Sans");
    osd.fontSize = 20;
    osd.red = 255;
    osd.left = 0; osd.top = 0; osd.right = 130; osd.bottom = 60;
    std::strcpy(osd.text, "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88");  // block glyphs: solid red pixels
    ASSERT_EQ(BvPlaySetOsdString(h, 35, &osd), 0);
    ASSERT_EQ(BvPlayStartPlay(h), 0);
    for (const auto& f : frames)
        BvPlayInputNetFrame(h, f.head(), f.size());
    waitViewDrawn(view, 10);
    BvPlayStopPlay(h);
    const QImage img = view.frontImage();
    ASSERT_EQ(img.size(), QSize(800, 400));
    // Bars: grey, yellow, cyan, green, magenta, red, blue across the picture's top.
    struct Bar { bool r, g, b; };
    const Bar bars[] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 7; ++i) {
        const QColor c = img.pixelColor(133 + (2 * i + 1) * 534 / 14, 400 / 6);
        SCOPED_TRACE(i);
        EXPECT_EQ(c.red() > 140, bars[i].r) << c.red();
        EXPECT_EQ(c.green() > 140, bars[i].g) << c.green();
        EXPECT_EQ(c.blue() > 140, bars[i].b) << c.blue();
    }
    EXPECT_EQ(img.pixelColor(60, 200), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(740, 200), QColor(0, 0, 0));
    int redPixels = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 130; ++x)
            redPixels += isRedPixel(img.pixelColor(x, y)) ? 1 : 0;
    EXPECT_GT(redPixels, 50);
    EXPECT_GT(calls.n.load(), 0);
    EXPECT_TRUE(calls.context.load());
    EXPECT_EQ(calls.w.load(), 800u);
    EXPECT_EQ(calls.h.load(), 400u);
    EXPECT_EQ(calls.left.load(), 133u);
    EXPECT_EQ(calls.top.load(), 0u);
    BvPlayDestroyPlayInstance(h);
}

// The CPU conversion gives R, G, B bytes, whether the luma rows are packed or repacked first;
// a new size reallocates; the plain view has no fish-eye control.
TEST_F(SecondRenderer, PlainViewConvertsToRgbPackedOrRepacked)
{
    BvRenderView view;
    view.setViewSize(64, 36);
    CSafariRender render(view.playWindow(), BvPlayLookupRenderView(view.playWindow()), false, nullptr, nullptr);
    auto* plain = dynamic_cast<AppleRenderImplView*>(render.view());
    ASSERT_NE(plain, nullptr);
    struct Case { int width, height, stride; };
    const Case cases[] = {{1920, 1080, 1920}, {1920, 1080, 1952}, {64, 36, 96}, {64, 36, 64}};
    quint64 drawn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stride);
        SolidPicture red(c.width, c.height, c.stride, 81, 90, 240);
        bool handled = false;
        ASSERT_EQ(render.Update(&red.pic, handled, nullptr), 0);
        const std::vector<uint8_t> rgb = plain->pixels();
        ASSERT_EQ(rgb.size(), size_t(c.width) * c.height * 3);
        for (const size_t at : {size_t(0), rgb.size() / 2 / 3 * 3, rgb.size() - 3}) {
            EXPECT_TRUE(rgb[at] > 200 && rgb[at + 1] < 80 && rgb[at + 2] < 80)
                << at << ": " << int(rgb[at]) << "," << int(rgb[at + 1]) << "," << int(rgb[at + 2]);
        }
        waitViewDrawn(view, ++drawn);
        const QColor shown = view.frontImage().pixelColor(32, 18);
        EXPECT_TRUE(isRedPixel(shown)) << shown.red() << "," << shown.green() << "," << shown.blue();
    }
    EXPECT_EQ(render.FishSetMode(6), -1);
    _FISH_CONTROL_REQ_S_ req {};
    EXPECT_EQ(render.FishControl(&req), -1);
}

// With the fish-eye flag the fish-eye view is made: the picture over the whole view until a
// combination is set, control requests refused until then; the correction is made once and
// a later combination applied at the next picture; a mouse request reaches it.
TEST_F(SecondRenderer, FishEyeFlagMakesTheFishEyeView)
{
    BvRenderView view;
    view.setViewSize(400, 300);
    CSafariRender render(view.playWindow(), BvPlayLookupRenderView(view.playWindow()), true, nullptr, nullptr);
    auto* fish = dynamic_cast<FishEyeAppleRenderImplView*>(render.view());
    ASSERT_NE(fish, nullptr);
    SolidPicture red(640, 480, 640, 81, 90, 240);
    bool handled = false;
    _FISH_CONTROL_REQ_S_ req {};
    req.kind = 1;
    req.mouse.event = 2;
    req.mouse.x = 0.5f;
    req.mouse.y = 0.5f;
    EXPECT_EQ(render.FishControl(&req), -1);  // no combination yet
    ASSERT_EQ(render.Update(&red.pic, handled, nullptr), 0);
    waitViewDrawn(view, 1);
    const QImage plain = view.frontImage();
    for (const QPoint p : {QPoint(1, 1), QPoint(200, 150), QPoint(398, 298)})
        EXPECT_TRUE(isRedPixel(plain.pixelColor(p))) << p.x() << "," << p.y();

    ASSERT_EQ(render.FishSetMode(6), 0);
    void* handle = fish->fishHandle();
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(render.FishSetMode(2), 0);
    EXPECT_EQ(fish->fishHandle(), handle);  // made once
    EXPECT_EQ(render.FishSetMode(42), -1);
    ASSERT_EQ(render.Update(&red.pic, handled, nullptr), 0);
    waitViewDrawn(view, 2);
    bvFISHEYE_ATTR_S attr {};
    ASSERT_TRUE(fishEyeGetParam(handle, &attr));
    EXPECT_EQ(attr.type, 2);  // switched at the picture

    EXPECT_EQ(render.FishControl(&req), 1);
    EXPECT_EQ(req.winWidth, 400);
    EXPECT_EQ(req.winHeight, 300);
    req.mouse.event = 9;  // no such mouse event
    EXPECT_EQ(render.FishControl(&req), 0);
}

// Pictures marked fish-eye under a combination make the renderer's fish-eye variant (no text
// table, no draw function); plain pictures again make the plain variant, which took over the
// text table and the draw function.
TEST_F(SecondRenderer, CombinationSwitchMakesTheOtherVariant)
{
    const auto& frames = playtest::clip("h264", 320, 240, 25, 30, "smptebars");
    ASSERT_EQ(frames.size(), 30u);
    BvRenderView view;
    BVPLAY_HANDLE h = playtest::letterboxedPlay(view);  // 533 × 400 centred
    ASSERT_NE(h, nullptr);
    std::atomic<int> calls {0};
    BvPlayRegisterDrawFun(
        h, [](void*, unsigned, unsigned, void* user, unsigned, unsigned) { ++*static_cast<std::atomic<int>*>(user); },
        &calls);
    __osd_info_t osd {};
    std::strcpy(osd.fontName, "Sans");
    osd.fontSize = 20;
    osd.red = 255;
    osd.left = 0; osd.top = 0; osd.right = 130; osd.bottom = 60;
    std::strcpy(osd.text, "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88");
    ASSERT_EQ(BvPlaySetOsdString(h, 3, &osd), 0);
    ASSERT_EQ(BvPlayFishSetMode(h, 2), 0);
    ASSERT_EQ(BvPlayStartPlay(h), 0);
    auto feedRange = [&](size_t from, size_t to, bool fishEye) {
        for (size_t i = from; i < to; ++i) {
            std::vector<uint8_t> record = frames[i].record;
            auto* head = reinterpret_cast<__BV_FRAME_S__*>(record.data());
            if (fishEye)
                head->extra |= BV_FRAME_EXTRA_FISHEYE;
            BvPlayInputNetFrame(h, head, int(record.size()));
        }
    };
    auto textPixels = [&] {
        const QImage img = view.frontImage();
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 130; ++x)
                n += isRedPixel(img.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    feedRange(0, 10, false);
    waitViewDrawn(view, 10);
    EXPECT_GT(calls.load(), 0);
    EXPECT_GT(textPixels(), 50);

    feedRange(10, 20, true);
    waitViewDrawn(view, 20);
    const int afterFishEye = calls.load();
    feedRange(20, 25, true);
    waitViewDrawn(view, 25);
    EXPECT_EQ(calls.load(), afterFishEye);  // the fish-eye view calls no draw function

    feedRange(25, 30, false);
    ASSERT_TRUE(bvtest::waitUntil([&] { return calls.load() > afterFishEye; }, 10000, 5));
    waitViewDrawn(view, 30);
    BvPlayStopPlay(h);
    EXPECT_GT(textPixels(), 50);  // the text table came over
    BvPlayDestroyPlayInstance(h);
}
