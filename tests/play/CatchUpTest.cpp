// Paced live play whose pictures fall behind the stream: it skips to the newest key frame
// instead of growing its delay, counts what it skipped and never shows a picture out of order;
// and the gate that keeps the decode and draw steps to about one per core.
#include "BvPlay/BvPlay.h"
#include "BvPlay/PlayInstance/NetStreamPlay.h"
#include "BvRenderView.h"
#include "Common/CpuStepGate.h"
#include "ClipFixture.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Every picture handed to the view, with a renderer that can be made slow.
struct Drawn
{
    std::mutex m;
    std::vector<std::pair<uint32_t, uint64_t>> calls;  // frame number, time
    std::atomic<int> stallMs {0};
    void* decoder = nullptr;  // a test's own decoder, when it has one
    static int before(__BV_PICTURE_S__* pic, void* user, std::vector<_CAPTURE_PICTURE_INFO_*>*)
    {
        auto* self = static_cast<Drawn*>(user);
        {
            std::lock_guard<std::mutex> lock(self->m);
            self->calls.emplace_back(pic->head.frameNo, pic->head.time);
        }
        if (const int ms = self->stallMs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return 1;
    }
    bool shown(uint32_t frameNo)
    {
        std::lock_guard<std::mutex> lock(m);
        for (const auto& c : calls)
            if (c.first == frameNo)
                return true;
        return false;
    }
};

}  // namespace

TEST(CatchUp, PicturesBehindTheStreamSkipToTheNewestKeyFrameInOrder)
{
    BvPlayInitPlayLib(4, 0, nullptr);
    const auto& frames = playtest::clip("h264", 320, 240, 25, 100);  // key frames every 25
    ASSERT_EQ(100u, frames.size());
    BvRenderView view;
    view.setViewSize(160, 120);
    Drawn drawn;
    {
        CNetStreamPlay stream;
        stream.SetPlayWnd(view.playWindow());
        stream.SetCushionRange(1, 100);
        ManyCallbacksParam cbs {};
        cbs.user = &drawn;
        cbs.beforeDisplay = &Drawn::before;
        stream.RegisterManyCallbacks(&cbs);
        stream.StartPlay();
        // Live input at 25 frames a second; for a second the pictures take 250 ms each.
        auto next = std::chrono::steady_clock::now();
        for (size_t i = 0; i < frames.size(); ++i) {
            if (i == 5)
                drawn.stallMs = 250;
            if (i == 30)
                drawn.stallMs = 0;
            stream.InputNetFrame(frames[i].head(), frames[i].size());
            next += std::chrono::milliseconds(40);
            std::this_thread::sleep_until(next);
        }
        EXPECT_TRUE(bvtest::waitUntil([&] { return drawn.shown(frames.back().head()->frameNo); }, 10000));
        EXPECT_GT(stream.droppedToCatchUp(), 0);
        stream.StopPlay();
    }
    // Frame times handed to the view only grow; a repeated time is a redraw of the same picture.
    std::lock_guard<std::mutex> lock(drawn.m);
    ASSERT_FALSE(drawn.calls.empty());
    for (size_t i = 1; i < drawn.calls.size(); ++i) {
        const auto& a = drawn.calls[i - 1];
        const auto& b = drawn.calls[i];
        if (a.first == b.first)
            EXPECT_EQ(a.second, b.second) << i;
        else
            EXPECT_LT(a.second, b.second) << "picture " << b.first << " after " << a.first;
    }
}

// A decoder that stalls on one frame for longer than the cushion: that frame's picture is late
// however soon it is drawn, so it is dropped, and the pictures after it come in order.
TEST(CatchUp, APictureLaterThanTheCushionIsNeverShown)
{
    BvPlayInitPlayLib(4, 0, nullptr);
    const auto& frames = playtest::clip("h264", 320, 240, 25, 60);  // key frames every 25
    ASSERT_EQ(60u, frames.size());
    const uint32_t stalled = frames[5].head()->frameNo;
    struct SlowDecoder
    {
        uint32_t stalledFrame = 0;
        static int decode(__BV_FRAME_S__* frame, __BV_PICTURE_S__* pic, void* user)
        {
            auto* self = static_cast<SlowDecoder*>(user);
            if (frame->frameNo == self->stalledFrame)
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            const int w = pic->dec.width, h = pic->dec.height;
            std::memset(pic->dec.yPlane, 128, static_cast<size_t>(w) * h * 3 / 2);
            return 0;
        }
    };
    SlowDecoder decoder;
    decoder.stalledFrame = stalled;
    BvRenderView view;
    view.setViewSize(160, 120);
    Drawn drawn;
    {
        CNetStreamPlay stream;
        stream.SetPlayWnd(view.playWindow());
        stream.SetCushionRange(1, 100);
        // One user for both callbacks: the drawn record; the decoder is reached through it.
        drawn.decoder = &decoder;
        ManyCallbacksParam cbs {};
        cbs.user = &drawn;
        cbs.beforeDisplay = &Drawn::before;
        cbs.videoDecode = [](__BV_FRAME_S__* frame, __BV_PICTURE_S__* pic, void* user) {
            return SlowDecoder::decode(frame, pic, static_cast<Drawn*>(user)->decoder);
        };
        stream.RegisterManyCallbacks(&cbs);
        stream.StartPlay();
        auto next = std::chrono::steady_clock::now();
        for (const auto& f : frames) {
            stream.InputNetFrame(f.head(), f.size());
            next += std::chrono::milliseconds(40);
            std::this_thread::sleep_until(next);
        }
        EXPECT_TRUE(bvtest::waitUntil([&] { return drawn.shown(frames.back().head()->frameNo); }, 10000));
        EXPECT_GT(stream.droppedToCatchUp(), 0);
        stream.StopPlay();
    }
    EXPECT_TRUE(drawn.shown(frames[4].head()->frameNo));
    EXPECT_FALSE(drawn.shown(stalled));
    std::lock_guard<std::mutex> lock(drawn.m);
    for (size_t i = 1; i < drawn.calls.size(); ++i)
        EXPECT_LE(drawn.calls[i - 1].second, drawn.calls[i].second) << i;
}

// The gate of the CPU-bound steps: never more steps inside than places, and every step gets in.
TEST(CpuStepGate, LetsNoMoreStepsInThanItHasPlaces)
{
    bvcommon::CpuStepGate gate(3);
    std::atomic<int> inside {0}, most {0}, done {0};
    std::vector<std::thread> steps;
    for (int i = 0; i < 16; ++i) {
        steps.emplace_back([&] {
            for (int k = 0; k < 5; ++k) {
                gate.enter();
                const int now = ++inside;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --inside;
                gate.leave();
            }
            ++done;
        });
    }
    for (auto& t : steps)
        t.join();
    EXPECT_EQ(16, done.load());
    EXPECT_LE(most.load(), 3);
    EXPECT_GE(most.load(), 1);
    EXPECT_GE(bvcommon::CpuStepGate::shared().places(), 2);
}
