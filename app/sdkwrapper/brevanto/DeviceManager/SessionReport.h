#pragma once
// How a session hands a text to its caller: under the session's report mutex and only while
// the session is active, so that reports never overlap and none follows a stop. Reached from
// the libraries' threads: nothing may escape to them.
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <mutex>

inline void session_report(base_instance& session, const bv_status_callback& callback, void* const& user,
                           const char* text)
{
    try {
        std::lock_guard<std::mutex> lock(session.mutex_);
        if (session.active_ && text && callback)
            callback(text, user);
    } catch (...) {
    }
}
