/*
 * Passes a recorder through the SDK as the callbacks' user pointer: each static callback casts it
 * back, stores what came under the mutex and wakes the waiting test. Frames and statuses share one
 * mutex and one condition variable, so a wait may wake for the other kind and then checks its own
 * condition again. The parameter builders pair the callbacks with their recorder, which has to
 * outlive the session because only its address is handed over.
 */
#pragma once
// Collects what the SDK's callbacks deliver on its threads, for a test to wait on.
#include "BvNet/BvNet.h"
#include "common/TestSupport.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace bvtest {

struct StatusRecorder
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> codes;

    static void callback(int status, void* user)
    {
        auto* self = static_cast<StatusRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->codes.push_back(status);
        self->cv.notify_all();
    }
    static void callbackEx(int status, void*, void* user) { callback(status, user); }

    int count(int code)
    {
        std::lock_guard<std::mutex> lk(m);
        int n = 0;
        for (int c : codes)
            n += c == code;
        return n;
    }
    // Counts from the recorder's start, not from this call: with codes 1, 2, 1 stored, waitFor(1,
    // 2) returns true at once. False means the scaled timeout ran out.
    bool waitFor(int code, int times = 1, int timeoutMs = 15000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(scaledMs(timeoutMs)), [&] {
            int n = 0;
            for (int c : codes)
                n += c == code;
            return n >= times;
        });
    }
    // Returns a copy, so the test can walk it while callbacks go on appending.
    std::vector<int> snapshot()
    {
        std::lock_guard<std::mutex> lk(m);
        return codes;
    }
};

struct FrameRecorder : StatusRecorder
{
    std::vector<std::vector<uint8_t>> frames;
    size_t keep = 100000;  // frames kept whole; the rest only counted
    uint64_t received = 0;
    uint64_t bytes = 0;

    static void onData(unsigned char* data, uint32_t len, void* user)
    {
        auto* self = static_cast<FrameRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        ++self->received;
        self->bytes += len;
        // Past the limit only the counters grow, so frames may hold fewer entries than received.
        if (self->frames.size() < self->keep)
            self->frames.emplace_back(data, data + len);
        self->cv.notify_all();
    }
    bool waitFrames(size_t n, int timeoutMs = 15000)
    {
        std::unique_lock<std::mutex> lk(m);
        // Tests received, not frames.size(), so it also works beyond keep.
        return cv.wait_for(lk, std::chrono::milliseconds(scaledMs(timeoutMs)), [&] { return received >= n; });
    }
    std::vector<std::vector<uint8_t>> framesCopy()
    {
        std::lock_guard<std::mutex> lk(m);
        return frames;
    }
};

inline BvNetConnectionParam connectionParam(uint16_t port, const char* user, const char* password,
                                            StatusRecorder* rec, bool autoReconnect = true)
{
    BvNetConnectionParam p;
    // Fields not set below stay zero or null.
    std::memset(&p, 0, sizeof p);
    p.address = "127.0.0.1";
    p.port = port;
    // Only the pointers are stored, so the caller's strings must stay alive while the parameters
    // are in use.
    p.user = user;
    p.password = password;
    p.userData = rec;
    p.autoReconnect = autoReconnect ? 1 : 0;
    p.statusCallback = &StatusRecorder::callback;
    p.protocolBits = 1;
    return p;
}

inline BvNetPreviewParam previewParam(uint32_t channel, FrameRecorder* rec, uint8_t streamType = 0)
{
    BvNetPreviewParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = channel;
    p.streamType = streamType;
    p.autoReconnect = 1;
    p.dataCallback = &FrameRecorder::onData;
    p.statusCallback = &FrameRecorder::callback;
    p.userData = rec;
    return p;
}

}  // namespace bvtest
