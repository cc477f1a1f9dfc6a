// Synchronised groups of the play library: members on one time line, taken out while running,
// and handles of members whose owner destroyed them.
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"
#include "ClipFixture.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

constexpr uint64_t kSyncBase = 1714557600000000ull;  // 2024-05-01 10:00:00 as device time

// What the members drew, in the order the render steps drew it.
struct SyncDrawLog
{
    struct Draw
    {
        int member;
        uint64_t time;
        int64_t atUs;  // steady clock
    };
    std::mutex mutex;
    std::vector<Draw> draws;

    void add(int member, uint64_t time)
    {
        const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        std::lock_guard<std::mutex> lock(mutex);
        // A redraw of the picture on screen is no new draw.
        for (auto it = draws.rbegin(); it != draws.rend(); ++it) {
            if (it->member == member) {
                if (it->time == time)
                    return;
                break;
            }
        }
        draws.push_back({member, time, now});
    }
    std::vector<Draw> copy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return draws;
    }
};

// Messages an instance reported.
struct SyncMessages
{
    std::mutex mutex;
    std::vector<unsigned> codes;
    static void callback(unsigned code, void* user)
    {
        auto* self = static_cast<SyncMessages*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->codes.push_back(code);
    }
    int count(unsigned code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (unsigned c : codes)
            n += c == code;
        return n;
    }
};

// One member: a remote-playback instance in its own view, fed with the clip restamped to start
// at `firstUs` and go on every `stepUs`.
struct SyncMember
{
    int index = 0;
    SyncDrawLog* log = nullptr;
    BvRenderView view;
    BVPLAY_HANDLE handle = nullptr;
    SyncMessages messages;

    static int beforeDisplay(__BV_PICTURE_S__* picture, void* user, std::vector<_CAPTURE_PICTURE_INFO_*>*)
    {
        auto* self = static_cast<SyncMember*>(user);
        self->log->add(self->index, picture->head.time);
        return 1;
    }

    void create(int i, SyncDrawLog* l)
    {
        index = i;
        log = l;
        view.setViewSize(160, 120);
        handle = BvPlayCreatePlayInstance(1);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(BvPlaySetPlayWnd(handle, view.playWindow()), 0);
        ManyCallbacksParam p;
        std::memset(&p, 0, sizeof p);
        p.user = this;
        p.beforeDisplay = &SyncMember::beforeDisplay;
        ASSERT_EQ(BvPlayRegisterManyCallbacks(handle, &p), 0);
        ASSERT_EQ(BvPlaySetCallbackMessageEx(handle, &SyncMessages::callback, &messages), 0);
    }

    void feed(const std::vector<bvclip::ClipFrame>& frames, uint64_t firstUs, uint64_t stepUs)
    {
        for (size_t i = 0; i < frames.size(); ++i) {
            std::vector<uint8_t> copy = frames[i].record;
            auto* head = reinterpret_cast<__BV_FRAME_S__*>(copy.data());
            head->time = firstUs + i * stepUs;
            head->timestamp = head->time;
            BvPlayInputNetFrame(handle, head, int(copy.size()));
        }
    }

    void destroy()
    {
        if (handle)
            BvPlayDestroyPlayInstance(handle);
        handle = nullptr;
    }
    ~SyncMember() { destroy(); }
};

class SyncGroup : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvPlayInitPlayLib(4, 0, nullptr); }

    void SetUp() override
    {
        group = BvPlayCreatePlayInstance(4);
        ASSERT_NE(group, nullptr);
        BvPlaySetCallbackMessageEx(group, &SyncMessages::callback, &groupMessages);
    }
    void TearDown() override
    {
        BvPlayStopPlay(group);
        BvPlayDestroyPlayInstance(group);
    }

    // Two members whose pictures alternate 20 ms apart: 0 at base, 1 at base + 20 ms, ... With
    // `ended` the end of both streams follows (the group waits for every member's next picture).
    void twoInterleaved(SyncMember (&m)[2], size_t frames, bool ended = true)
    {
        const auto& clip = playtest::clip("h264", 160, 120, 25, int(frames));
        ASSERT_EQ(clip.size(), frames);
        for (int i = 0; i < 2; ++i) {
            m[i].create(i, &log);
            ASSERT_EQ(BvPlayAddSyncPlayInstance(group, m[i].handle), 0);
            m[i].feed(clip, kSyncBase + uint64_t(i) * 20000, 40000);
            if (ended)
                BvPlayInputNetFrame(m[i].handle, nullptr, 0);
        }
    }

    BVPLAY_HANDLE group = nullptr;
    SyncMessages groupMessages;
    SyncDrawLog log;
};

// Pictures of both members are drawn in the order of their times, each interval of the time
// line kept: 20 ms at normal speed, 10 ms at twice the speed (mode 16).
TEST_F(SyncGroup, MembersAreDrawnInTimeOrderAtTheGroupsSpeed)
{
    struct Case
    {
        const char* name;
        int mode;
        int64_t intervalUs;
    };
    const Case cases[] = {{"normal speed", 1, 20000}, {"twice as fast", 16, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.draws.clear();
        SyncMember m[2];
        const size_t frames = 12;
        twoInterleaved(m, frames);
        ASSERT_EQ(BvPlayStartPlay(group), 0);
        if (c.mode != 1) {
            ASSERT_EQ(BvPlaySetPlayMode(group, c.mode), 0);
            EXPECT_EQ(BvPlayGetPlayMode(group), c.mode);
        }
        ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() >= 2 * frames; }, 15000, 5))
            << log.copy().size() << " drawn";
        const auto draws = log.copy();
        for (size_t i = 1; i < draws.size(); ++i) {
            EXPECT_GT(draws[i].time, draws[i - 1].time) << "draw " << i;
            EXPECT_NE(draws[i].member, draws[i - 1].member) << "draw " << i;
        }
        // The group clock sleeps to each due time, and a late draw does not push the ones after
        // it: the span keeps to the time line within the lateness of its first and last draw
        // (bounds apart enough to tell the two speeds on a busy machine). The mode is set just
        // after the start, so the span is measured from the third draw.
        const size_t from = 2, to = draws.size() - 1;
        const int64_t span = draws[to].atUs - draws[from].atUs;
        const int64_t due = int64_t(to - from) * c.intervalUs;
        EXPECT_GE(span, due * 85 / 100) << "span " << span << " us";
        EXPECT_LT(span, due * 4 / 3 + 40000) << "span " << span << " us";
        EXPECT_EQ(BvPlayGetCurPlayedTime(group), draws.back().time);
        ASSERT_EQ(BvPlayStopPlay(group), 0);
        EXPECT_EQ(BvPlayGetPlayMode(group), 1);
        // The stopped members take no media until they start again.
        EXPECT_EQ(BvPlayInputNetFrame(m[0].handle, playtest::clip("h264", 160, 120, 25, int(frames))[0].head(),
                                      playtest::clip("h264", 160, 120, 25, int(frames))[0].size()),
                  -2);
    }
}

// A member taken out while the group runs hears message 33 from the group; the other plays on.
// Taking the last one out ends the time line: nothing more is drawn and a start needs members.
TEST_F(SyncGroup, MembersTakenOutWhileRunningGetMessage33AndTheLastOneEndsTheLoop)
{
    SyncMember m[2];
    twoInterleaved(m, 30, false);
    ASSERT_EQ(BvPlayStartPlay(group), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() >= 4; }, 10000, 5));

    ASSERT_EQ(BvPlayDelSyncPlayInstance(group, m[1].handle), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return m[1].messages.count(33) == 1; }, 5000, 5));
    EXPECT_EQ(m[0].messages.count(33), 0);
    const size_t drawnBy0 = [&] {
        size_t n = 0;
        for (const auto& d : log.copy())
            n += d.member == 0;
        return n;
    }();
    ASSERT_TRUE(bvtest::waitUntil(
        [&] {
            size_t n = 0;
            for (const auto& d : log.copy())
                n += d.member == 0;
            return n >= drawnBy0 + 3;
        },
        5000, 5))
        << "the remaining member plays on";

    ASSERT_EQ(BvPlayDelSyncPlayInstance(group, m[0].handle), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return m[0].messages.count(33) == 1; }, 5000, 5));
    const size_t drawn = log.copy().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(log.copy().size(), drawn) << "nothing is drawn once the last member left";
    EXPECT_EQ(groupMessages.count(11), 0);
    EXPECT_EQ(BvPlayStopPlay(group), 0);
    EXPECT_EQ(BvPlayStartPlay(group), -1) << "no member left";
}

// Every member's stream ends: the group says so once, then idles until stopped.
TEST_F(SyncGroup, TheEndOfEveryMemberIsReportedOnce)
{
    SyncMember m[2];
    twoInterleaved(m, 6);
    ASSERT_EQ(BvPlayStartPlay(group), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return groupMessages.count(11) >= 1; }, 10000, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(groupMessages.count(11), 1);
    EXPECT_EQ(log.copy().size(), 12u);
    // The members' own owners are not told: a member's window that closed at its own end would
    // leave the group playing the others without it.
    EXPECT_EQ(m[0].messages.count(11), 0);
    EXPECT_EQ(m[1].messages.count(11), 0);

    // Sought back past the end, both play again to their end: the group does not say it twice.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(BvPlayClearFrameBuffer(m[i].handle), 0);
        m[i].feed(playtest::clip("h264", 160, 120, 25, 6), kSyncBase + uint64_t(i) * 20000, 40000);
        BvPlayInputNetFrame(m[i].handle, nullptr, 0);
    }
    ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() >= 24; }, 10000, 5)) << [&] {
        std::string t;
        for (auto& d : log.copy())
            t += std::to_string(d.member) + "@" + std::to_string((d.time - kSyncBase) / 1000) + " ";
        return t;
    }();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(groupMessages.count(11), 1);

    // Stopped by the group, a member refuses its frames, but the end of its stream is kept.
    ASSERT_EQ(BvPlayStopPlay(group), 0);
    const auto& clip = playtest::clip("h264", 160, 120, 25, 6);
    std::vector<uint8_t> frame = clip[0].record;
    EXPECT_EQ(BvPlayInputNetFrame(m[0].handle, reinterpret_cast<__BV_FRAME_S__*>(frame.data()), int(frame.size())), -2);
    EXPECT_EQ(BvPlayGetNetPlayBufNum(m[0].handle), 0);
    EXPECT_EQ(BvPlayInputNetFrame(m[0].handle, nullptr, 0), -2);
    EXPECT_EQ(BvPlayGetNetPlayBufNum(m[0].handle), 1);
}

// The group pauses after it chose a member's next picture but before that member's step drew
// it: the step draws it still (the group's time is its time already), the group then holds it,
// and single steps draw every picture after it in order, up to the last, the group's time
// always the time of the picture drawn.
TEST_F(SyncGroup, APauseBetweenTheChoiceAndItsDrawStillDrawsThatPicture)
{
    SyncMember m;
    const size_t frames = 6;
    const uint64_t stepUs = 1000000;  // the group waits a second between its choice and the draw
    const auto& clip = playtest::clip("h264", 160, 120, 25, int(frames));
    ASSERT_EQ(clip.size(), frames);
    m.create(0, &log);
    ASSERT_EQ(BvPlayAddSyncPlayInstance(group, m.handle), 0);
    m.feed(clip, kSyncBase, stepUs);
    ASSERT_EQ(BvPlayStartPlay(group), 0);
    // The second picture is chosen (the group's time is its time) and its draw is due later.
    ASSERT_TRUE(bvtest::waitUntil(
        [&] { return log.copy().size() == 1 && BvPlayGetCurPlayedTime(group) == kSyncBase + stepUs; }, 5000, 1));
    ASSERT_EQ(BvPlaySetPlayMode(group, 3), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() == 2; }, 5000, 5));
    EXPECT_EQ(log.copy()[1].time, kSyncBase + stepUs);
    for (size_t i = 2; i < frames; ++i) {
        ASSERT_EQ(BvPlaySetPlayMode(group, 48), 0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() > i; }, 5000, 5)) << "step " << i;
        EXPECT_EQ(log.copy()[i].time, kSyncBase + i * stepUs) << "step " << i;
        EXPECT_EQ(BvPlayGetCurPlayedTime(group), kSyncBase + i * stepUs) << "step " << i;
    }
    EXPECT_EQ(log.copy().size(), frames);
}

// Single steps from a pause: each draws the next picture of the next member in turn that has
// one, a member whose stream ended has no turn; the group holds still after each step, and says
// once that nothing is left when no member has a picture.
TEST_F(SyncGroup, SingleStepsGoToTheNextMemberThatHasAPicture)
{
    struct Draw
    {
        int member;
        uint64_t us;  // after the base
    };
    struct Case
    {
        const char* name;
        size_t secondsPictures;  // of member 1; member 0 has 6, a second apart
        std::vector<Draw> steps;  // the first three steps after the pause
    };
    const Case cases[] = {
        {"member 1 ended first", 1, {{0, 2000000}, {0, 3000000}, {0, 4000000}}},
        {"both have pictures", 6, {{1, 1500000}, {0, 2000000}, {1, 2500000}}},
    };
    const uint64_t stepUs = 1000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.draws.clear();
        groupMessages.codes.clear();
        SyncMember m[2];
        const size_t counts[2] = {6, c.secondsPictures};
        for (int i = 0; i < 2; ++i) {
            const auto& clip = playtest::clip("h264", 160, 120, 25, int(counts[i]));
            ASSERT_EQ(clip.size(), counts[i]);
            m[i].create(i, &log);
            ASSERT_EQ(BvPlayAddSyncPlayInstance(group, m[i].handle), 0);
            m[i].feed(clip, kSyncBase + uint64_t(i) * stepUs / 2, stepUs);
            BvPlayInputNetFrame(m[i].handle, nullptr, 0);
        }
        ASSERT_EQ(BvPlayStartPlay(group), 0);
        // Paused while member 0's second picture is chosen and due: that one is drawn, then held.
        ASSERT_TRUE(bvtest::waitUntil(
            [&] { return log.copy().size() == 2 && BvPlayGetCurPlayedTime(group) == kSyncBase + stepUs; }, 5000, 1));
        ASSERT_EQ(BvPlaySetPlayMode(group, 3), 0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() == 3; }, 5000, 5));
        ASSERT_EQ(log.copy()[2].member, 0);

        size_t drawn = 3;
        for (const Draw& want : c.steps) {
            ASSERT_EQ(BvPlaySetPlayMode(group, 48), 0);
            ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() > drawn; }, 5000, 5)) << "step " << drawn;
            const auto d = log.copy()[drawn++];
            EXPECT_EQ(d.member, want.member) << "step " << drawn;
            EXPECT_EQ(d.time, kSyncBase + want.us) << "step " << drawn;
            EXPECT_EQ(BvPlayGetCurPlayedTime(group), kSyncBase + want.us);
            EXPECT_EQ(BvPlayGetPlayMode(group), 3) << "the group holds still after a step";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(log.copy().size(), drawn) << "one picture a step";
        EXPECT_EQ(groupMessages.count(11), 0) << "pictures are left";

        // Step to the last picture, then once more: nothing is left and the group says so once.
        const size_t all = counts[0] + counts[1];
        while (drawn < all) {
            ASSERT_EQ(BvPlaySetPlayMode(group, 48), 0);
            ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() > drawn; }, 5000, 5)) << "step " << drawn;
            ++drawn;
        }
        EXPECT_EQ(groupMessages.count(11), 0);
        for (int extra = 0; extra < 2; ++extra) {
            ASSERT_EQ(BvPlaySetPlayMode(group, 48), 0);
            ASSERT_TRUE(bvtest::waitUntil([&] { return BvPlayGetPlayMode(group) == 3; }, 5000, 5));
        }
        ASSERT_TRUE(bvtest::waitUntil([&] { return groupMessages.count(11) >= 1; }, 5000, 5));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(groupMessages.count(11), 1);
        const auto draws = log.copy();
        EXPECT_EQ(draws.size(), all);
        for (size_t i = 1; i < draws.size(); ++i)
            EXPECT_GT(draws[i].time, draws[i - 1].time) << "draw " << i;
        ASSERT_EQ(BvPlayStopPlay(group), 0);
    }
}

// Two single steps asked for at once are both taken, each by the next member in turn.
TEST_F(SyncGroup, TwoStepsAskedAtOnceDrawTwoPictures)
{
    SyncMember m[2];
    twoInterleaved(m, 30, false);
    ASSERT_EQ(BvPlayStartPlay(group), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() >= 4; }, 10000, 5));
    ASSERT_EQ(BvPlaySetPlayMode(group, 3), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const size_t paused = log.copy().size();
    ASSERT_EQ(BvPlaySetPlayMode(group, 48), 0);
    ASSERT_EQ(BvPlaySetPlayMode(group, 48), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() >= paused + 2; }, 5000, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const auto draws = log.copy();
    ASSERT_EQ(draws.size(), paused + 2);
    EXPECT_NE(draws[paused].member, draws[paused + 1].member);
    EXPECT_EQ(BvPlayGetPlayMode(group), 3);
}

// Members destroyed by their owner: while running the group drops the one that went and plays
// the other; after the group's stop, the handles of destroyed members are refused.
TEST_F(SyncGroup, HandlesOfDestroyedMembersAreRefused)
{
    SyncMember m[2];
    twoInterleaved(m, 30, false);
    ASSERT_EQ(BvPlayStartPlay(group), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() >= 4; }, 10000, 5));
    BVPLAY_HANDLE gone = m[1].handle;
    m[1].destroy();
    const size_t drawn = log.copy().size();
    ASSERT_TRUE(bvtest::waitUntil([&] { return log.copy().size() >= drawn + 3; }, 5000, 5))
        << "the other member plays on";

    ASSERT_EQ(BvPlayStopPlay(group), 0);
    BVPLAY_HANDLE kept = m[0].handle;
    m[0].destroy();
    for (BVPLAY_HANDLE h : {gone, kept}) {
        EXPECT_EQ(BvPlayDelSyncPlayInstance(group, h), -1);
        EXPECT_EQ(BvPlayAddSyncPlayInstance(group, h), -1);
    }
    EXPECT_EQ(BvPlayStartPlay(group), -1);
    EXPECT_EQ(BvPlayAddSyncPlayInstance(group, nullptr), -1);
}

// Taken out of a stopped group, a member shows black; a group without members does not start.
TEST_F(SyncGroup, StoppedGroupMembersComeAndGoDirectly)
{
    SyncMember m;
    m.create(0, &log);
    EXPECT_EQ(BvPlayStartPlay(group), -1);
    EXPECT_EQ(BvPlayAddSyncPlayInstance(group, m.handle), 0);
    EXPECT_EQ(BvPlayAddSyncPlayInstance(group, m.handle), 0);  // once only
    EXPECT_EQ(BvPlayDelSyncPlayInstance(group, m.handle), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return m.view.framesDrawn() >= 1; }, 5000, 5));
    const QImage black = m.view.frontImage();
    EXPECT_LT(qGray(black.pixel(black.width() / 2, black.height() / 2)), 20);
    EXPECT_EQ(BvPlayStartPlay(group), -1) << "the member left";
}
