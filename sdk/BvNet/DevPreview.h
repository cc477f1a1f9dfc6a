#pragma once
// One live stream of one channel and stream type, shared by every viewer that
// asked for it. Its loop runs on one task of the pool: it waits for the login,
// opens the stream on a socket of its own, reports status codes and reopens when
// asked to. While the stream is open its socket is read by the library's one
// receive loop (LiveReceiver), which hands each frame to every subscriber.
// Protocol 1 carries the stream in datagrams: a token asked for on the stream's UDP
// socket is registered on the connection's main socket, and unregistered there when
// the stream ends.
#include "BvNet.h"
#include "BvSyncSocketWrapper.h"
#include "LiveReceiver.h"
#include "RetryBackoff.h"
#include "HttpAPI/bv_http_client.h"
#include "HttpAPI/bv_net_stream.h"
#include "Common/DebugLocks.h"
#include "Common/SdkEvent.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace bvnet {

// A live stream socket's receive time-out: 30 s under the P2P server information's OEM kind 9
// (BvNetInitP2PServerInfo), else 15 s.
int StreamRecvTimeoutMs();

class DevConnection;
class DatagramFrameJoiner;
class PackAssembler;
struct HttpSessionInfo;

// Lock order of the network SDK (docs/threads.md): rising rank only.
constexpr int kRankPreviewList = 100;  // a connection's list of streams
constexpr int kRankSubscribers = 200;  // a stream's subscriber list

class DevPreview : private ILiveStream
{
public:
    explicit DevPreview(DevConnection* conn);
    ~DevPreview();

    // Adds a subscriber under the caller's handle; starts the loop for the first one.
    // False when the stream is ending (the caller starts a new one) or cannot start.
    bool Start(const BvNetPreviewParam& param, const void* handle);
    bool SameStream(const BvNetPreviewParam& param) const;
    bool HasSubscriber(const void* handle);
    // True when that was the last subscriber: the stream then ends. Returns once no
    // callback of that subscriber runs any more. For the last one it tells the loop to end
    // and breaks its socket without waiting for it (no subscriber is left to call): the
    // owner keeps the stream until Finished, or ends it with StopAll.
    bool RemoveSubscriber(const void* handle);
    // True once the loop has ended (or never ran).
    bool Finished();
    // Ends the stream whatever its subscribers (the connection is going away).
    void StopAll();
    // Breaks a blocked receive; the loop reopens when it reconnects.
    void Close();
    // Tells the loop to end and breaks its socket; does not wait.
    void RequestEnd();
    uint64_t BitRate();

private:
    struct Subscriber
    {
        BvNetPreviewParam req;
        const void* handle = nullptr;
        bool waitKey = true;
        bool joinedLate = false;
        std::atomic<bool> removed{false};  // set under m_subMutex
        int inFlight = 0;      // callbacks running now, under m_subMutex
    };
    using SubPtr = std::shared_ptr<Subscriber>;

    // Callbacks run outside m_subMutex: the loop takes the subscribers it will call (each
    // counted in flight), calls them, and releases each after its call.
    void TakeSubscribers(std::vector<SubPtr>& out);
    void ReleaseSubscribers(std::vector<SubPtr>& taken);
    template <typename Fn>
    void ForEachSubscriber(std::vector<SubPtr>& subs, Fn fn);
    bool OnLoopThread() const;

    static long PreviewFun(void* self);
    void Preview();
    bool waitForStopEvent();
    bool OpenStream();
    // Protocol 1: the token on a datagram socket, then the register on the main connection.
    bool OpenUdpStream();
    // Sends the unregister of a registered stream on the main connection (no reply awaited).
    void Unregister();
    void RecvStream();
    // On the receive loop, protocol 1: the datagrams that came, one pack each.
    bool TakeDatagrams();
    // On the receive loop: reads what came and hands out every whole frame.
    bool OnReadable() override;
    // One buffered message; false when it ends the stream.
    bool TakeMessage();
    void HandleFrame(uint8_t* frame, uint32_t len);
    void FanOutStatus(int code);
    // The status line of the SDK log, with a status name or an HTTP-API status text.
    void LogStatus(const char* name) const;
    void AddBytes(uint64_t n);
    void ResetBytes();
    void KillAndClose();
    bool KeepReceiving();

    // HTTP-API devices: a stream key, then an "MPTg" stream whose texts and frames come
    // back through the two callbacks on the stream's I/O thread.
    // One HTTP-API stream pass: how long its stream ran with frames, -1 when it brought none.
    int64_t HttpPass();
    bool HttpAPIRequestPrivateKey(std::string& id, std::string& key, HttpSessionInfo& s);
    void StopHttpStream();
    static void http_status_callback_fun(const char* text, void* user);
    static bool http_data_callback_fun(const char* frame, int length, void* user);

    DevConnection* m_conn;
    BvNetPreviewParam m_id{};
    bvcommon::RankedMutex m_subMutex {kRankSubscribers, "preview subscribers"};
    std::condition_variable_any m_subIdle;
    std::list<SubPtr> m_subs;
    bool m_closing = false;  // under m_subMutex: the last subscriber left, no new one joins
    CSdkEvent m_stop, m_finished;
    CSdkEvent m_recvWake;  // the receive loop ended this stream, or it is being stopped
    std::atomic<bool> m_running{false};
    std::mutex m_sockMutex;
    BvSyncSocketWrapper m_socket;
    bool m_firstFrame = false;
    bool m_lost = true;
    uint32_t m_lastFrameNo = 0;
    uint64_t m_lastPicture = 0;
    // State of the open stream, touched by whichever thread reads it: the receive loop
    // while registered there, the stream's loop before and after.
    FrameBuf m_fb;
    std::unique_ptr<PackBuf> m_pack;
    std::unique_ptr<PackAssembler> m_assembler;
    bool m_pending = false;
    bool m_printed = false;
    std::atomic<int64_t> m_lastDataMs{0};
    std::vector<SubPtr> m_frameSubs;  // subscribers of the frame being handed out
    // Protocol 1: the joiner of the open stream's packs and the stream handle of the
    // register (touched by the stream's loop only, like the socket).
    std::unique_ptr<DatagramFrameJoiner> m_joiner;
    bool m_registered = false;
    uint32_t m_streamHandle = 0;

    // HTTP-API stream: the index of the current session and whether it is open change
    // together under m_httpMutex; a "network closed" of an older index is ignored.
    std::mutex m_httpMutex;
    uint32_t m_sessionIndex = 0;
    std::atomic<bool> m_httpActive{false};
    std::atomic<bool> m_httpFrames{false};  // the current session has delivered a frame
    RetryBackoff m_backoff;                 // pacing of the loop's passes (loop thread)
    bv_net_stream_handle m_httpStream = nullptr;  // the loop's own
    std::shared_ptr<bv::text_http_client> m_keyClient;  // atomic access: Close stops it
    std::vector<SubPtr> m_httpSubs;  // subscribers of the frame being handed out (I/O thread)

    std::mutex m_bytesMutex;  // BitRate's window
    std::atomic<uint64_t> m_bytes{0};
    int64_t m_bytesSince = 0;
};

}  // namespace bvnet
