#pragma once
// One remote playback on a device connection. Its main task opens the playback on a socket
// of its own (121) and hands the frame records to the caller; a send task carries the
// caller's flow control (122), repositions (123) and commands (124). On HTTP-API devices the
// stream layer carries the media instead. A broken stream is opened again where it broke
// off, without handing a frame over twice.
#include "BvNetRecordPlay.h"
#include "BvSyncSocketWrapper.h"
#include "HttpAPI/bv_http_client.h"
#include "HttpAPI/bv_net_stream.h"
#include "MsgHead.h"
#include "PlaybackResumeGate.h"
#include "RetryBackoff.h"
#include "Common/SdkEvent.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bvnet {

class DevConnection;

// A counting semaphore whose posts wake the waiters of a queue.
class CSdkSemaphore
{
public:
    void Post(int n = 1);
    // True when a count was taken within `ms` (CSdkEvent::kInfinite: no limit).
    bool Wait(uint32_t ms);
    void Clear();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    int32_t m_count = 0;
};

class DevRecordPlay
{
public:
    explicit DevRecordPlay(std::shared_ptr<DevConnection> conn);
    ~DevRecordPlay();

    // The mode a start by request gives the session: key frames only (capture) or playback.
    enum Mode { kModeKeyFrames = 0, kModePlayback = 1 };
    bool StartEx(const BvNetRecordPlayParam& p);
    bool Start(const BvNetRecordPlayLegacyParam& p, Mode mode);
    Mode PlayMode() const { return m_mode; }
    // Returns once neither task runs and no callback of this session runs any more.
    void Stop();
    int ReqRecordData();
    int ReposRecordData(const BvNetDateTime& begin, const BvNetDateTime& end, int control);
    int ReqRecordPlayCtrol(int command);
    int ReplayRecordData();

    // The 68-byte body of the playback request (121).
    static std::vector<uint8_t> RequestBody(uint32_t userId, const BvNetRecordPlayParam& p, const BvNetDateTime& begin);
    // The date record a stream reopened after a break starts from: the second of `timeUs`.
    static BvNetDateTime ResumeDate(uint64_t timeUs);

private:
    struct Message
    {
        MsgHeadWrap head;
        std::vector<uint8_t> body;
    };

    Mode m_mode = kModePlayback;
    static long RecordPlayFun(void* self);
    static long SendFun(void* self);
    void MainTask();
    void SendTask();
    void PrivateRound();
    void HttpRound();
    bool OpenStream();
    void RecvStream(bool answerAwaited);
    // One whole frame record: markers, the resume gate, the data callback, flow control.
    void OnFrame(uint8_t* record, uint32_t length);
    void OnEnd(bool endOfRecording);
    void OnReposDone(bool firstAfterCommand);
    void ForgetPosition();
    bool QueueMessage(uint16_t mainType, uint16_t subType, const void* body, uint32_t length);
    bool QueueSpan(uint16_t mainType, uint16_t subType, const BvNetDateTime& begin, const BvNetDateTime& end);
    void Report(uint32_t code);
    bool Running() const { return m_running.load(); }

    static void http_status_callback_fun(const char* json, void* session);
    static bool http_data_callback_fun(const char* data, int length, void* session);

    std::shared_ptr<DevConnection> m_conn;
    BvNetRecordPlayParam m_request{};
    std::atomic<bool> m_running{false};
    bool m_scheduled = false;
    CSdkEvent m_stop_event, m_send_done_event, m_done_event, m_repos_done_event, m_replay_event;

    BvSyncSocketWrapper m_socket;
    std::mutex m_socket_mutex;

    std::mutex m_queue_mutex;
    std::deque<Message> m_queue;
    CSdkSemaphore m_queue_sem;
    bool m_streaming = false;  // under m_queue_mutex

    // Flow and position state: changed under m_repos_mutex, read by the main task.
    std::mutex m_session_mutex;  // held while the data callback runs
    std::mutex m_repos_mutex;
    std::atomic<bool> m_requesting{true};
    std::atomic<bool> m_at_end{false};
    bool m_repos_pending = false;
    int m_command = 0;
    bool m_first_frame_seen = false;
    bool m_have_last_head = false;
    uint8_t m_last_head[40] = {};
    PlaybackResumeGate m_gate;
    bool m_printed_v1 = false;
    bool m_printed_first = false;

    std::shared_ptr<bv::text_http_client> m_key_client;
    std::mutex m_http_mutex;
    uint32_t m_session_index = 0;
    std::atomic<bool> m_http_active{false};
    std::atomic<bool> m_frames_flowing{false};
    // Pacing of the task's rounds: how long this round's stream ran (-1: it never opened).
    int64_t m_round_stream_ms = -1;
    RetryBackoff m_backoff;
    std::mutex m_play_id_mutex;  // the caller's request-more against the main task's stop
    bv_net_stream_handle play_id_ = nullptr;
};

}  // namespace bvnet
