// The debug checks of the threading rules fail loudly: a lock taken against its rank and a
// deadlocking call from a library's own callback abort with a message.
#include "Common/DebugLocks.h"

#include <gtest/gtest.h>

#include <mutex>

#ifdef BV_DEBUG_LOCKS

TEST(DebugLocksDeathTest, LockAgainstTheOrderAborts)
{
    bvcommon::RankedMutex outer(10, "outer"), inner(20, "inner");
    {
        // The right order passes.
        std::lock_guard<bvcommon::RankedMutex> a(outer);
        std::lock_guard<bvcommon::RankedMutex> b(inner);
    }
    EXPECT_DEATH(
        {
            std::lock_guard<bvcommon::RankedMutex> b(inner);
            std::lock_guard<bvcommon::RankedMutex> a(outer);
        },
        "lock order");
}

TEST(DebugLocksDeathTest, CallFromOwnCallbackAborts)
{
    int owner = 0, other = 0;
    {
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, &owner);
        // Another owner, or the other library, is allowed.
        BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Net, &other, "entry");
        BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Play, &owner, "entry");
    }
    BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Net, &owner, "entry");  // scope has ended
    EXPECT_DEATH(
        {
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, &owner);
            BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Net, &owner, "BvNetConnectionStop");
        },
        "BvNetConnectionStop.*own callbacks");
}

#else
TEST(DebugLocksDeathTest, DISABLED_ChecksAreCompiledOut) {}
#endif
