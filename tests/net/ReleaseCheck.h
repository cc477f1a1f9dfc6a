#pragma once
// The network SDK released as at the client's end while sessions still run: the release must
// come back within 5 s with every pool worker joined, whatever the sessions were doing. `release`
// is what the end releases (the network SDK alone by default).
#include "BvNet/BvNet.h"
#include "Common/TaskPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace bvtest {

inline void expectReleaseEndsEverySession(std::function<void()> release = [] { BvNetRelease(); })
{
    auto done = std::make_shared<std::promise<int>>();
    std::future<int> threadsLeft = done->get_future();
    // Detached: a release that hangs fails the test instead of holding it.
    std::thread([done, release] {
        release();
        done->set_value(bvcommon::taskPoolThreadCount());
    }).detach();
    ASSERT_EQ(threadsLeft.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "the release still waits after 5 s";
    EXPECT_EQ(threadsLeft.get(), 0);
}

}  // namespace bvtest
