#pragma once
// The caller's callbacks of a face session (alarm report or parameter channel), kept under one
// lock so that a stop that clears them waits for a callback in progress, and the channel state
// both sessions report the same way.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <cstdint>
#include <mutex>

template <class DataCallback>
class FaceSessionCallbacks
{
public:
    void set(DataCallback data, bv_status_callback status, void* user)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        data_ = data;
        status_ = status;
        user_ = user;
    }

    void clear() { set(nullptr, nullptr, nullptr); }

    // Calls f(data callback, user) under the lock when a data callback is set.
    template <class F>
    void with_data(F&& f)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (data_)
            f(data_, user_);
    }

    // The SDK's channel state 1 (up) or 2 (down) as {"status": "success" | "fail"}; any other
    // state is not passed on.
    void report_state(int32_t state)
    {
        if (state != 1 && state != 2)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (status_)
            status_(state == 1 ? "{\"status\":\"success\"}" : "{\"status\":\"fail\"}", user_);
    }

private:
    std::mutex mutex_;
    DataCallback data_ = nullptr;
    bv_status_callback status_ = nullptr;
    void* user_ = nullptr;
};
