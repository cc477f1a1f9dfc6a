// A picture's box reduction made ahead of its draw (by the decode step, while the picture is in
// the cache) gives the view the very pixels it makes itself, and one made for another size is
// not used.
#include "BvRenderView.h"
#include "Common/PictureReduction.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A picture with detail everywhere, so that any other filter or offset shows.
struct Picture
{
    std::vector<uint8_t> y, u, v;
    __BV_DEC_FRAME_S__ dec {};
    Picture(int w, int h) : y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size())
    {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                y[size_t(r) * w + c] = uint8_t((c * 7 + r * 3 + (c * r) % 31) & 0xff);
        for (size_t i = 0; i < u.size(); ++i) {
            u[i] = uint8_t((i * 13) & 0xff);
            v[i] = uint8_t((255 - i * 5) & 0xff);
        }
        dec = bv_packed_i420(y.data(), u.data(), v.data(), w, h);
    }
};

QImage draw(const __BV_DEC_FRAME_S__& pic, int vw, int vh, const BvPictureReduction* reduction)
{
    BvRenderView view;
    view.setViewSize(vw, vh);
    view.SetPictureReduction(reduction);
    const RECT src {0, 0, pic.width, pic.height}, dst {0, 0, vw, vh};
    EXPECT_EQ(view.BeginFrame(pic, src, dst), 0);
    EXPECT_EQ(view.EndFrame(), 0);
    return view.frontImage();
}

struct FreeReduction
{
    void operator()(BvPictureReduction* r) const { std::free(r); }
};
using Reduction = std::unique_ptr<BvPictureReduction, FreeReduction>;

}  // namespace

class PictureReduction : public ::testing::Test
{
protected:
    // The finished picture straight from the drawing thread, as the comparison needs.
    void SetUp() override { BvRenderView::setTextThread(BvRenderView::TextThread::RenderThread); }
    void TearDown() override { BvRenderView::setTextThread(BvRenderView::TextThread::Automatic); }
};

TEST_F(PictureReduction, MadeAheadItDrawsTheSamePixelsAsTheView)
{
    struct Case { int pw, ph, vw, vh; QSize reduced; };
    const Case cases[] = {
        {1920, 1080, 480, 270, {480, 270}},  // quartered to the size shown
        {1920, 1080, 478, 264, {480, 270}},  // quartered, then the general filter
        {1920, 1080, 960, 540, {960, 540}},  // halved to the size shown
        {1920, 1080, 640, 360, {960, 540}},  // halved, then the general filter
        {1920, 1080, 240, 135, {480, 270}},  // quartered; 270 rows take no exact step more
        {3840, 2160, 470, 260, {480, 270}},  // quartered and halved, then the general filter
        {704, 576, 300, 250, {352, 288}},    // D1 halved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pw << "x" << c.ph << " into " << c.vw << "x" << c.vh);
        const Picture pic(c.pw, c.ph);
        const Reduction r(bv_reduce_picture(pic.dec, c.vw, c.vh));
        ASSERT_TRUE(r);
        EXPECT_EQ(QSize(r->dec.width, r->dec.height), c.reduced);
        EXPECT_EQ(r->forWidth, c.vw);
        EXPECT_EQ(r->forHeight, c.vh);
        const QImage own = draw(pic.dec, c.vw, c.vh, nullptr);
        EXPECT_TRUE(own == draw(pic.dec, c.vw, c.vh, r.get()));
        // Made for a size the view no longer has (resized between decode and draw): not used.
        const Reduction stale(bv_reduce_picture(pic.dec, c.vw / 2 & ~1, c.vh / 2 & ~1));
        ASSERT_TRUE(stale);
        EXPECT_TRUE(own == draw(pic.dec, c.vw, c.vh, stale.get()));
    }
}

TEST_F(PictureReduction, NoneWhereNoStepApplies)
{
    const Picture pic(1920, 1080);
    EXPECT_FALSE(Reduction(bv_reduce_picture(pic.dec, 1280, 720)));  // less than half
    EXPECT_FALSE(Reduction(bv_reduce_picture(pic.dec, 0, 0)));
    const Picture odd(1918, 1080);  // a width the exact steps cannot take
    EXPECT_FALSE(Reduction(bv_reduce_picture(odd.dec, 480, 270)));
    __BV_DEC_FRAME_S__ nv12 = pic.dec;
    nv12.vPlane = nullptr;
    EXPECT_FALSE(Reduction(bv_reduce_picture(nv12, 480, 270)));
}
