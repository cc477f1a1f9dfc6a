#pragma once
// The capture step of a stream instance: snapshots of the picture on screen, snapshots asked
// for ahead of the next drawn picture, and the capture callback that takes decoded pictures
// instead of the screen. The instance keeps its pictures; this holds only what the requesters,
// the decode step and the render step share, so the playback and download players can capture
// the same way.
#include "Common/BvFrame.h"
#include "BvPlay/BvPlayTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class PictureCapture
{
public:
    // A copy of a picture's planes, taken while the lock that keeps the picture alive is held,
    // so converting and encoding it after the lock is released does not hold up rendering.
    struct Snapshot
    {
        Snapshot() = default;
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
        std::vector<uint8_t> planes;
        __BV_DEC_FRAME_S__ dec {};  // its planes point into `planes`
    };
    // False when the picture has no planes to copy.
    static bool Copy(const __BV_DEC_FRAME_S__& picture, Snapshot& out);
    // Converts, encodes and delivers the copy as the request says; -1 when nothing was delivered.
    static int Save(const Snapshot& copy, const _CAPTURE_CALLBACK_PARAM_& param);

    // Waits up to `timeout` for the render step to save the next drawn picture at `path`. True
    // when it did (ok: whether the save succeeded); false when it did not come in time, and
    // the request is withdrawn.
    bool WaitForNextPicture(const std::string& path, std::chrono::milliseconds timeout, bool& ok);
    // Render step: saves the picture just drawn for every waiting request (null fails them).
    void Serve(const __BV_PICTURE_S__* picture);

    // The capture callback: with one set, decoded pictures go to it, in its format and with
    // their time, instead of the screen. Guarded by the owner's lock (the stream instance's main
    // mutex), not by this object's.
    struct TimeCallback
    {
        BvCaptureTimeCallback callback = nullptr;
        void* user = nullptr;
        int format = 0;
    };
    void SetTimeCallback(const TimeCallback& c) { m_timeCallback = c; }
    TimeCallback timeCallback() const { return m_timeCallback; }

private:
    // A request waiting for the next drawn picture. The requester and the render step share
    // it, so a requester that gave up is never signalled through a dead object.
    struct Request
    {
        std::string path;
        std::mutex mutex;
        std::condition_variable done;
        bool served = false;
        bool ok = false;
    };
    std::mutex m_mutex;  // innermost
    std::vector<std::shared_ptr<Request>> m_requests;
    TimeCallback m_timeCallback;
};
