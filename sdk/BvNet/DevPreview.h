#pragma once
// One live stream of one channel and stream type, shared by every viewer that
// asked for it. Its loop runs on one task of the pool: it waits for the login,
// opens the stream on a socket of its own, hands each frame to every
// subscriber, reports status codes and reopens when asked to.
#include "BvNet.h"
#include "BvSyncSocketWrapper.h"
#include "Common/SdkEvent.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>

namespace bvnet {

class DevConnection;

class DevPreview
{
public:
    explicit DevPreview(DevConnection* conn);
    ~DevPreview();

    // Adds a subscriber; starts the loop for the first one. The handle, or null.
    void* Start(const BvNetPreviewParam& param);
    bool SameStream(const BvNetPreviewParam& param) const;
    bool HasSubscriber(const void* handle);
    // True when that was the last subscriber: the loop has then ended.
    bool RemoveSubscriber(const void* handle);
    // Ends the stream whatever its subscribers (the connection is going away).
    void StopAll();
    // Breaks a blocked receive; the loop reopens when it reconnects.
    void Close();
    uint64_t BitRate();

private:
    struct Subscriber
    {
        BvNetPreviewParam req;
        bool waitKey = true;
        bool joinedLate = false;
    };

    static long PreviewFun(void* self);
    void Preview();
    bool waitForStopEvent();
    bool OpenStream();
    void RecvStream();
    void HandleFrame(uint8_t* frame, uint32_t len);
    void FanOutStatus(int code);
    void AddBytes(uint64_t n);
    void ResetBytes();
    void KillAndClose();
    bool KeepReceiving();

    DevConnection* m_conn;
    BvNetPreviewParam m_id{};
    std::mutex m_subMutex;
    std::list<std::unique_ptr<Subscriber>> m_subs;
    CSdkEvent m_stop, m_finished;
    std::atomic<bool> m_running{false};
    std::mutex m_sockMutex;
    BvSyncSocketWrapper m_socket;
    bool m_firstFrame = false;
    bool m_lost = true;
    uint32_t m_lastFrameNo = 0;
    uint64_t m_lastPicture = 0;
    std::mutex m_bytesMutex;
    uint64_t m_bytes = 0;
    int64_t m_bytesSince = 0;
};

}  // namespace bvnet
