/*
 * Runs one RTSP stream and moves what its client reports onto the I/O thread. The client calls
 * static functions with the object's raw pointer; units pass through the frame assembler, and
 * finished frames and status codes are queued by post for the preview's callbacks. m_stopped
 * silences all of these paths, m_handleMutex settles a start against a stop, and m_callbackMutex
 * lets stop wait for a running callback. After a loss or a failed opening the stream only records
 * its state and calls a hook; the owner then calls restart.
 */
#include "OnvifStream.h"

#include "IoService.h"
#include "OnvifStreamValues.h"

#include <cstdio>

namespace bvonvif {

// Each frame is moved into a shared block, because the queued work outlives the assembler's call
// and std::function needs something it can copy. The exchange lets only the first frame of an
// opening queue 209, behind that frame; start resets the flag.
OnvifStream::OnvifStream(const BvNetPreviewParam& preview, StreamTarget target)
    : m_preview(preview),
      m_target(std::move(target)),
      m_assembler([this](std::vector<uint8_t>&& frame) {
          auto block = std::make_shared<std::vector<uint8_t>>(std::move(frame));
          post([block](OnvifStream& s) {
              if (s.m_preview.dataCallback)
                  s.m_preview.dataCallback(block->data(), uint32_t(block->size()), s.m_preview.userData);
          });
          // The window's "connecting" ends with the first frame, as for the family's streams.
          if (!m_framesArrived.exchange(true))
              post([](OnvifStream& s) { s.status(209); });
      },
                  [this](int code) { post([code](OnvifStream& s) { s.status(code); }); })
{
}

OnvifStream::~OnvifStream() { stop(); }

void OnvifStream::start()
{
    bv_live555_param p{};
    p.statusCallback = &OnvifStream::statusFun;
    p.mediaCallback = &OnvifStream::mediaFun;
    p.user = this;
    p.userName = m_target.user.c_str();
    p.password = m_target.password.c_str();
    p.url = m_target.uri.c_str();
    p.utcOffsetSeconds = m_target.utcOffsetSeconds;
    p.udp = m_preview.protocol == 1 ? 1 : 0;
    p.prepare = m_target.mediaPath.empty() ? nullptr : &OnvifStream::prepareFun;
    // stop sets m_stopped before it takes this mutex: either the test below sees the flag, or stop
    // finds the handle stored here. Without that order a stream could be opened after stop and
    // stay open.
    std::lock_guard<std::mutex> lock(m_handleMutex);
    if (m_stopped.load())
        return;
    // Cleared before the opening, since the new reader's callbacks may set these flags again at
    // once.
    m_lost.store(false);
    m_framesArrived.store(false);
    m_refused.store(false);
    m_handle = bv_start_live555_stream(&p);
}

void OnvifStream::stop()
{
    m_stopped.store(true);
    void* h = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        h = m_handle;
        m_handle = nullptr;
    }
    bv_stop_live555_stream(h);
    // Taking and releasing the mutex waits for a running callback. On the I/O thread stop may be
    // called from within such a callback, which already holds the mutex, so waiting there would
    // deadlock.
    if (!IoService::instance().onIoThread())
        std::lock_guard<std::mutex> lock(m_callbackMutex);
}

bool OnvifStream::needReconnect() const { return m_lost.load(); }

OnvifStream::Clock::time_point OnvifStream::retryAt() const
{
    return Clock::time_point(Clock::duration(m_retryAt.load()));
}

void OnvifStream::restart(StreamTarget target)
{
    void* h = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        if (m_stopped.load())
            return;
        h = m_handle;
        m_handle = nullptr;
    }
    // The old reader has ended (lost or failed); once it is joined nothing reads the target.
    bv_stop_live555_stream(h);
    m_target = std::move(target);
    start();
}

// Needs an object owned by a shared_ptr; otherwise the weak pointer is empty and the work is
// silently dropped. m_stopped is tested under the callback mutex, so work still queued when stop
// returns does nothing. The lock is released before `self`, which may be the last owner and
// destroy the stream here.
void OnvifStream::post(std::function<void(OnvifStream&)> work)
{
    std::weak_ptr<OnvifStream> weak = weak_from_this();
    IoService::instance().post([weak, work = std::move(work)] {
        auto self = weak.lock();
        if (!self)
            return;
        std::lock_guard<std::mutex> lock(self->m_callbackMutex);
        if (!self->m_stopped.load())
            work(*self);
    });
}

void OnvifStream::status(int code)
{
    if (code < 200)
        return;
    if (m_preview.statusCallback)
        m_preview.statusCallback(code, m_preview.userData);
}

void OnvifStream::prepareFun(void* user)
{
    auto* self = static_cast<OnvifStream*>(user);
    if (!self || self->m_stopped.load())
        return;
    const StreamTarget& t = self->m_target;
    SoapClient soap(t.host, t.port, t.user, t.password, &self->m_stopped);
    soap.setClock(t.clock);
    soap.timeouts.connectMs = soap.timeouts.sendMs = soap.timeouts.receiveMs = 5000;
    StreamValues v;
    // Until the first SPS is read, frames carry what the encoder reports (zeros when it says nothing).
    queryStreamValues(soap, t.mediaPath, t.encoderToken, t.profileToken, v);
    // The query's result is not needed: a failed query leaves `v` at its defaults, and the stream
    // opens all the same.
    self->m_assembler.setStreamValues(v.width, v.height, v.frameRate);
}

void OnvifStream::statusFun(int32_t code, void* user)
{
    auto* self = static_cast<OnvifStream*>(user);
    if (!self || self->m_stopped.load())
        return;
    if (code == BvStreamLost) {
        // The time is stored before the flag, so that a thread which sees m_lost also reads the
        // retry time belonging to it.
        self->m_retryAt.store(Clock::now().time_since_epoch().count());
        self->m_lost.store(true);
        self->post([](OnvifStream& s) { s.status(BvStreamLost); });
        if (self->m_reconnect)
            self->m_reconnect();
        return;
    }
    // Remembered for a later call: when the open failure is reported, this flag is what keeps it
    // from being retried.
    if (code == BvStreamRefusedBasic)
        self->m_refused.store(true);
    self->post([code](OnvifStream& s) { s.status(code); });
    // A viewer that asked for automatic reconnection keeps waiting for the picture: the camera
    // may be starting its streaming after a restart. A refused authentication stays refused.
    if (code == BvStreamOpenFailed && self->m_preview.autoReconnect && !self->m_refused.load() &&
        !self->m_target.uri.empty()) {
        // kRetryDelay is converted to the clock's own ticks: on a clock counting nanoseconds, 1000
        // ms adds 1,000,000,000.
        self->m_retryAt.store((Clock::now() + kRetryDelay).time_since_epoch().count());
        self->m_lost.store(true);
        if (self->m_retry)
            self->m_retry();
    }
}

void OnvifStream::mediaFun(const MediaData* media, const uint8_t* data, uint32_t length, uint32_t last, uint64_t time,
                           void* user)
{
    auto* self = static_cast<OnvifStream*>(user);
    if (!self || !media || self->m_stopped.load())
        return;
    self->m_assembler.unit(*media, data, length, last != 0, time);
}

}  // namespace bvonvif
