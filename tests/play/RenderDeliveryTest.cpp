// Finished pictures reach the GUI thread in batches: every view's last picture must still be
// shown, a view destroyed while its hand-over waits must get nothing (and crash nothing), and a
// view living on a thread of its own keeps its own queued hand-over.
#include "BvRenderView.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace render_delivery {

constexpr int kPicW = 32, kPicH = 24, kW = 40, kH = 30;

// A grey picture whose level is `grey`, drawn as the render step draws it (on the caller's
// thread).
void drawGrey(BvRenderView& view, uint8_t grey)
{
    std::vector<uint8_t> y(kPicW * kPicH, grey), u(kPicW * kPicH / 4, 128), v(kPicW * kPicH / 4, 128);
    const __BV_DEC_FRAME_S__ pic = bv_packed_i420(y.data(), u.data(), v.data(), kPicW, kPicH);
    const RECT src {0, 0, kPicW, kPicH};
    const RECT dst {0, 0, kW, kH};
    ASSERT_EQ(view.BeginFrame(pic, src, dst), 0);
    ASSERT_EQ(view.EndFrame(), 0);
}

int shownGrey(const BvRenderView& view)
{
    const QImage front = view.frontImage();
    return front.isNull() ? -1 : qGreen(front.pixel(kW / 2, kH / 2));
}


TEST(RenderViewDelivery, EveryViewShowsItsLastPictureAndAViewGoneMeanwhileGetsNone)
{
    constexpr int kViews = 12, kPictures = 40;
    std::vector<std::unique_ptr<BvRenderView>> views;
    // What each view showed when it was last told: the picture is taken over on the GUI
    // thread, so a flag set by the drawing thread after its last picture could come too late.
    std::vector<int> ready(kViews, 0), toldGrey(kViews, -1);
    for (int i = 0; i < kViews; ++i) {
        views.push_back(std::make_unique<BvRenderView>());
        BvRenderView* view = views.back().get();
        view->setViewSize(kW, kH);
        QObject::connect(view, &BvRenderView::frameReady, [&, i, view] {
            ++ready[i];
            toldGrey[i] = shownGrey(*view);
        });
    }
    const auto toldOf = [&](int i, int grey) { return std::abs(toldGrey[i] - grey) <= 12; };
    // Four render threads, each drawing its views' pictures in turn, a few hundred
    // microseconds apart, while the GUI thread takes what they finish.
    std::atomic<int> running {4};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            for (int p = 0; p < kPictures; ++p)
                for (int i = w; i < kViews; i += 4) {
                    drawGrey(*views[size_t(i)], p == kPictures - 1 ? 200 : uint8_t(40 + p));
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
            --running;
        });
    while (running > 0)
        QCoreApplication::processEvents();
    for (auto& t : workers)
        t.join();
    // Every view hears of its last picture after it was drawn, and shows it.
    ASSERT_TRUE(bvtest::waitUntil(
        [&] {
            for (int i = 0; i < kViews; ++i)
                if (!toldOf(i, 200))
                    return false;
            return true;
        },
        5000));
    for (int i = 0; i < kViews; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shownGrey(*views[size_t(i)]), 200, 12);
        EXPECT_GE(ready[i], 1);
    }

    // Pictures finished while the GUI thread is busy, then half the views destroyed before it
    // takes them: the others are told, the destroyed ones never.
    for (int i = 0; i < kViews; ++i)
        toldGrey[i] = -1;
    std::thread late([&] {
        for (int i = 0; i < kViews; ++i)
            drawGrey(*views[size_t(i)], 90);
    });
    late.join();
    for (int i = 0; i < kViews; i += 2)
        views[size_t(i)].reset();
    ASSERT_TRUE(bvtest::waitUntil(
        [&] {
            for (int i = 1; i < kViews; i += 2)
                if (!toldOf(i, 90))
                    return false;
            return true;
        },
        5000));
    for (int i = 1; i < kViews; i += 2)
        EXPECT_NEAR(shownGrey(*views[size_t(i)]), 90, 12);
    for (int i = 0; i < kViews; i += 2)
        EXPECT_EQ(toldGrey[i], -1) << "view " << i << " was told after its destruction";
}

// A thread of its own with a view made there, told on it.
class ViewThread final : public QThread
{
public:
    std::promise<BvRenderView*> made;
    std::atomic<int> told {0};
    std::atomic<bool> onOwner {true};

protected:
    void run() override
    {
        BvRenderView view;
        view.setViewSize(kW, kH);
        QObject::connect(&view, &BvRenderView::frameReady, &view, [this] {
            onOwner = onOwner && QThread::currentThread() == this;
            ++told;
        }, Qt::DirectConnection);
        made.set_value(&view);
        exec();  // the view goes with the thread's end, on its own thread
    }
};

TEST(RenderViewDelivery, AViewOfAnotherThreadIsToldOnItsOwnThread)
{
    ViewThread owner;
    std::future<BvRenderView*> made = owner.made.get_future();
    owner.start();
    BvRenderView* view = made.get();
    std::thread worker([view] { drawGrey(*view, 150); });
    worker.join();
    EXPECT_TRUE(bvtest::waitUntil([&] { return owner.told.load() > 0; }, 5000));
    EXPECT_TRUE(owner.onOwner.load());
    EXPECT_NEAR(shownGrey(*view), 150, 12);
    owner.quit();
    owner.wait();
}

}  // namespace render_delivery
