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
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Every picture handed to the view, with a renderer that can be made slow.
struct Drawn
{
    std::mutex m;
    std::vector<std::pair<uint32_t, uint64_t>> calls;  // frame number, time
    std::atomic<int> stallMs {0};
    uint32_t stallFrame = 0;  // the frame a test's slow decoder stalls on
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
    bool shownFrom(uint32_t frameNo)
    {
        std::lock_guard<std::mutex> lock(m);
        for (const auto& c : calls)
            if (c.first >= frameNo)
                return true;
        return false;
    }
};

// Live input at 25 frames a second into a paced stream (cushion 100 ms) drawing into a small
// view, until a picture of its last second is drawn (a late one may be dropped, even the last);
// `beforeFrame` runs before each frame goes in. The pictures it dropped to catch up.
int64_t playLive(const std::vector<bvclip::ClipFrame>& frames, Drawn& drawn, BvVideoDecodeCallback decode,
                 const std::function<void(size_t)>& beforeFrame)
{
    BvRenderView view;
    view.setViewSize(160, 120);
    CNetStreamPlay stream;
    stream.SetPlayWnd(view.playWindow());
    stream.SetCushionRange(1, 100);
    ManyCallbacksParam cbs {};
    cbs.user = &drawn;
    cbs.beforeDisplay = &Drawn::before;
    cbs.videoDecode = decode;
    stream.RegisterManyCallbacks(&cbs);
    stream.StartPlay();
    auto next = std::chrono::steady_clock::now();
    for (size_t i = 0; i < frames.size(); ++i) {
        beforeFrame(i);
        stream.InputNetFrame(frames[i].head(), frames[i].size());
        next += std::chrono::milliseconds(40);
        std::this_thread::sleep_until(next);
    }
    const uint32_t lastSecond = frames[frames.size() - 25].head()->frameNo;
    EXPECT_TRUE(bvtest::waitUntil([&] { return drawn.shownFrom(lastSecond); }, 10000));
    const int64_t dropped = stream.droppedToCatchUp();
    stream.StopPlay();
    return dropped;
}

// Frame times handed to the view only grow; a repeated time is a redraw of the same picture.
void expectStreamOrder(Drawn& drawn)
{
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

}  // namespace

TEST(CatchUp, PicturesBehindTheStreamSkipToTheNewestKeyFrameInOrder)
{
    BvPlayInitPlayLib(4, 0, nullptr);
    const auto& frames = playtest::clip("h264", 320, 240, 25, 100);  // key frames every 25
    ASSERT_EQ(100u, frames.size());
    Drawn drawn;
    // For a second the pictures take 250 ms each to draw.
    const int64_t dropped = playLive(frames, drawn, nullptr, [&](size_t i) {
        if (i == 5)
            drawn.stallMs = 250;
        if (i == 30)
            drawn.stallMs = 0;
    });
    EXPECT_GT(dropped, 0);
    expectStreamOrder(drawn);
}

// A decoder that stalls on one frame for longer than the cushion: that frame's picture is late
// however soon it is drawn, so it is dropped, and the pictures after it come in order.
TEST(CatchUp, APictureLaterThanTheCushionIsNeverShown)
{
    BvPlayInitPlayLib(4, 0, nullptr);
    const auto& frames = playtest::clip("h264", 320, 240, 25, 60);  // key frames every 25
    ASSERT_EQ(60u, frames.size());
    Drawn drawn;
    drawn.stallFrame = frames[5].head()->frameNo;
    // Stands in for the decoder: a grey picture, 400 ms late for the stalled frame.
    auto slowDecoder = [](__BV_FRAME_S__* frame, __BV_PICTURE_S__* pic, void* user) {
        if (frame->frameNo == static_cast<Drawn*>(user)->stallFrame)
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        std::memset(pic->dec.yPlane, 128, static_cast<size_t>(pic->dec.width) * pic->dec.height * 3 / 2);
        return 0;
    };
    EXPECT_GT(playLive(frames, drawn, slowDecoder, [](size_t) {}), 0);
    EXPECT_FALSE(drawn.shown(drawn.stallFrame));
    expectStreamOrder(drawn);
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
