#pragma once
// One live stream of a camera: the RTSP client's units cut into frame records, handed to the
// preview's data callback on the library's I/O thread in the order they arrived; the client's
// status codes go to the preview's status callback. A lost stream calls the reconnect hook; a
// stream that asked for automatic reconnection and could not be opened calls the retry hook and
// is opened again by the session once its retry time has come.
#include "BvOnvif.h"
#include "OnvifFrames.h"
#include "SoapCall.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace bvonvif {

struct StreamTarget
{
    std::string uri;          // already checked: rtsp:// to the login address
    std::string user, password;
    int utcOffsetSeconds = 0; // the camera's zone
    // The encoder query before the stream opens (Media service only; empty path: none).
    std::string host;
    uint16_t port = 0;
    CameraClock clock;
    std::string mediaPath, encoderToken, profileToken;
};

class OnvifStream : public std::enable_shared_from_this<OnvifStream>
{
public:
    OnvifStream(const BvNetPreviewParam& preview, StreamTarget target);
    ~OnvifStream();
    using Clock = std::chrono::steady_clock;
    // How long a stream that failed to open waits before it is opened again.
    static constexpr std::chrono::milliseconds kRetryDelay{1000};

    void setReconnectHook(std::function<void()> hook) { m_reconnect = std::move(hook); }
    void setRetryHook(std::function<void()> hook) { m_retry = std::move(hook); }
    void start();
    // Ends the RTSP stream and waits for a callback that is running: none follows.
    void stop();
    bool needReconnect() const;
    // When a stream that needs reconnecting may be opened again (at once after a loss).
    Clock::time_point retryAt() const;
    const BvNetPreviewParam& preview() const { return m_preview; }
    // Opens the stream again after it was lost or failed to open, at the address the camera
    // gave at its latest login (a camera may move its stream across a restart).
    void restart(StreamTarget target);

private:
    static void prepareFun(void* user);
    static void statusFun(int32_t code, void* user);
    static void mediaFun(const MediaData* media, const uint8_t* data, uint32_t length, uint32_t last, uint64_t time,
                         void* user);
    void status(int code);
    void post(std::function<void(OnvifStream&)> work);

    BvNetPreviewParam m_preview;
    StreamTarget m_target;
    OnvifFrameAssembler m_assembler;
    std::function<void()> m_reconnect;
    std::function<void()> m_retry;
    std::mutex m_handleMutex;
    void* m_handle = nullptr;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_framesArrived{false};  // 209 sent for this opening
    std::atomic<bool> m_refused{false};        // the camera's authentication was refused: no retry
    std::atomic<Clock::rep> m_retryAt{0};      // steady-clock ticks; set with m_lost
    // Held while a callback of this stream runs on the I/O thread, so that stop can wait for it.
    std::mutex m_callbackMutex;
};

}  // namespace bvonvif
