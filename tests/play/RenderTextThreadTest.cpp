// On-screen text of the render view on either thread: drawn by the render step where the
// platform renders fonts off the GUI thread, else drawn by the GUI thread before the picture
// is shown. Both give the same picture; only the GUI-thread way holds it back until then.
#include "BvRenderView.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kPicW = 64, kPicH = 48, kViewW = 160, kViewH = 120;

// Pixels that are clearly the text's red on the grey picture.
int redPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90)
                ++n;
        }
    return n;
}

// One frame as the play library's render step draws it, on a thread of its own; with text,
// the text is drawn onto it in red.
void drawFrameOnWorker(BvRenderView& view, const char* text)
{
    std::thread worker([&view, text] {
        std::vector<uint8_t> y(kPicW * kPicH, 128), u(kPicW * kPicH / 4, 128), v(kPicW * kPicH / 4, 128);
        const __BV_DEC_FRAME_S__ pic = bv_packed_i420(y.data(), u.data(), v.data(), kPicW, kPicH);
        const RECT src {0, 0, kPicW, kPicH};
        const RECT dst {0, 0, kViewW, kViewH};
        ASSERT_EQ(view.BeginFrame(pic, src, dst), 0);
        if (text) {
            __osd_info_t osd {};
            std::strcpy(osd.fontName, "Sans");
            osd.fontSize = 28;
            osd.red = 255;
            osd.left = 4;
            osd.top = 4;
            osd.right = kViewW;
            osd.bottom = kViewH;
            std::strcpy(osd.text, text);
            ASSERT_EQ(view.DrawOsdText(osd), 0);
        }
        ASSERT_EQ(view.EndFrame(), 0);
    });
    worker.join();
}

}  // namespace

TEST(RenderViewText, DrawnOnTheRenderThreadOrHandedToTheGuiThread)
{
    struct Case
    {
        BvRenderView::TextThread mode;
        bool onGui;
    };
    for (const Case c : {Case {BvRenderView::TextThread::RenderThread, false},
                         Case {BvRenderView::TextThread::GuiThread, true}}) {
        SCOPED_TRACE(c.onGui ? "GUI thread" : "render thread");
        BvRenderView::setTextThread(c.mode);
        BvRenderView view;
        BvRenderView::setTextThread(BvRenderView::TextThread::Automatic);
        ASSERT_EQ(view.drawsTextOnGuiThread(), c.onGui);
        view.setViewSize(kViewW, kViewH);

        drawFrameOnWorker(view, "W8M");
        if (c.onGui) {
            // Nothing is shown before the GUI thread has drawn the text.
            EXPECT_TRUE(view.frontImage().isNull());
            ASSERT_TRUE(bvtest::waitUntil([&] { return !view.frontImage().isNull(); }, 5000));
        }
        const QImage front = view.frontImage();
        ASSERT_EQ(front.size(), QSize(kViewW, kViewH));
        EXPECT_GT(redPixels(front), 20) << "the text is missing from the shown picture";
        // The picture itself is still there around the text.
        const QRgb corner = front.pixel(kViewW - 2, kViewH - 2);
        EXPECT_NEAR(qGreen(corner), 130, 20);

        // A second frame without text: no text from the first one is carried over.
        drawFrameOnWorker(view, nullptr);
        ASSERT_TRUE(bvtest::waitUntil([&] { return redPixels(view.frontImage()) == 0; }, 5000));
        QCoreApplication::processEvents();
    }
}
