// Play-instance handles through the exported functions: a destroyed handle, a handle whose
// slot now holds a newer instance, and a made-up one are all refused with -1 and touch no
// instance; the live handle in the same slot keeps working.
#include "BvPlay/BvPlay.h"
#include "Common/HandleTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Call
{
    std::string name;
    std::function<int(BVPLAY_HANDLE)> run;
};

const std::vector<Call>& calls()
{
    static const std::vector<Call> table {
        {"StartPlay", [](BVPLAY_HANDLE h) { return BvPlayStartPlay(h); }},
        {"StopPlay", [](BVPLAY_HANDLE h) { return BvPlayStopPlay(h); }},
        {"SetNetPlayBufNum", [](BVPLAY_HANDLE h) { return BvPlaySetNetPlayBufNum(h, 5); }},
        {"GetNetPlayBufNum", [](BVPLAY_HANDLE h) { return BvPlayGetNetPlayBufNum(h); }},
        {"SetPlayMode", [](BVPLAY_HANDLE h) { return BvPlaySetPlayMode(h, 49); }},
        {"GetPlayMode", [](BVPLAY_HANDLE h) { return BvPlayGetPlayMode(h); }},
        {"InputNetFrame", [](BVPLAY_HANDLE h) { return BvPlayInputNetFrame(h, nullptr, 0); }},
        {"SetCallbackMessageEx", [](BVPLAY_HANDLE h) { return BvPlaySetCallbackMessageEx(h, nullptr, nullptr); }},
        {"DestroyPlayInstance", [](BVPLAY_HANDLE h) { return BvPlayDestroyPlayInstance(h); }},
    };
    return table;
}

using Table = bvcommon::HandleTable<int>;

}  // namespace

TEST(PlayHandles, StaleReusedAndMadeUpHandlesAreRefusedByEveryCall)
{
    BVPLAY_HANDLE old = BvPlayCreatePlayInstance(2);
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(BvPlayDestroyPlayInstance(old), 0);
    // The freed slot is taken again by the next instance, under a new generation.
    BVPLAY_HANDLE current = BvPlayCreatePlayInstance(2);
    ASSERT_NE(current, nullptr);
    ASSERT_NE(current, old);
    EXPECT_EQ(Table::slotOf(Table::fromPointer(current)), Table::slotOf(Table::fromPointer(old)));
    const int modeBefore = BvPlayGetPlayMode(current);
    ASSERT_NE(modeBefore, 49);

    const BVPLAY_HANDLE madeUp = Table::toPointer((uint64_t(9) << Table::kSlotBits) | 4000);
    int local = 0;
    for (const Call& c : calls()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(old), -1) << "a destroyed handle whose slot was reused";
        EXPECT_EQ(c.run(madeUp), -1) << "a handle never given out";
        EXPECT_EQ(c.run(&local), -1) << "an address";
    }
    // None of that reached the instance now living in the slot.
    EXPECT_EQ(BvPlayGetPlayMode(current), modeBefore);
    EXPECT_EQ(BvPlaySetPlayMode(current, 49), 0);
    EXPECT_EQ(BvPlayGetPlayMode(current), 49);
    EXPECT_EQ(BvPlayDestroyPlayInstance(current), 0);
    EXPECT_EQ(BvPlayDestroyPlayInstance(current), -1) << "a second destroy";
}
