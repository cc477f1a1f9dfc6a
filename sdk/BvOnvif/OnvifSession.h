#pragma once
// One ONVIF camera connection: a login loop on a thread of its own that reads the clock,
// capabilities, services, media profiles and stream addresses, reports the network SDK's
// status codes on the I/O thread, and tries again every pass interval while it is not online.
#include "BvOnvif.h"
#include "OnvifAnswers.h"
#include "OnvifEvents.h"
#include "OnvifParams.h"
#include "OnvifPtz.h"
#include "OnvifStream.h"
#include "SoapCall.h"

#include <array>
#include <map>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bvonvif {

void setPassIntervalMs(int ms);
// The offset from UTC of a POSIX zone text ("CST-8" gives +8 h), in seconds; 0 when unreadable.
int posixZoneOffsetSeconds(const std::string& tz);

class OnvifSession : public std::enable_shared_from_this<OnvifSession>
{
public:
    explicit OnvifSession(const BvNetConnectionParam& p);
    ~OnvifSession();
    void start();
    // Ends the loop and joins it; no callback of this session runs after it returns.
    void stop();

    bool online() const { return m_online.load(); }
    void copyInfo(void* destination, size_t length) const;
    bool pages(ONVIF_PAGE_S& out) const;
    void services(Onvif_ser_s& out) const;

    // A live stream of a channel (0 main, 1 sub, 2 mobile): its index (above 0), or -1 when
    // the camera is not online or has no such stream.
    int startVideo(const BvNetPreviewParam& preview);
    void stopVideo(int index);
    // A family PTZ command: 1 carried out, 0 refused or failed.
    int ptzControl(unsigned command, const PTZControlReq& request);
    // Starts the camera's snapshot of a channel into a file: false when it cannot start.
    // `done`, when given, is called once on the download's thread with whether the picture
    // was written.
    bool snapshot(uint32_t channel, const std::string& path, std::function<void(bool)> done = {});
    // The parameter mappers on the caller's thread: 1 done, 0 refused, failed or not online.
    int queryParam(const BvNetQueryParamParam& p);
    int queryParamEx(BvNetQueryParamParamEx& p);
    int setParam(const BvNetSetParamParam& p);
    // A stream was lost: log in again, then open the lost streams again.
    void reconnect();
    // Why the last login pass failed ("" after one that succeeded or none yet).
    std::string lastFailure() const;

private:
    bool paramTarget(ParamTarget& t) const;
    // Where a stream of a channel and stream type is found at the latest login; false when the
    // camera has no such stream.
    bool streamTarget(const BvNetPreviewParam& preview, StreamTarget& target) const;
    // Wakes the loop early (the lost streams' retry times are looked at again).
    void wake();
    void loop();
    bool pass();
    void notify(int code, std::string message = std::string());
    void deliver(int code, const std::string& message);
    // An event record for the message callback (its bytes as they are, no terminator).
    void notifyRecord(uint16_t kind, std::vector<uint8_t> record);
    void startEvents(const SoapClient& soap);
    void stopEvents();
    std::string channelJson(const char* key, bool withPtz = false) const;
    void setFailure(const std::string& why);
    // {"reason": why} for the message callback beside a close or a refusal; "" for none.
    static std::string reasonJson(const std::string& why);
    // Opens the lost streams again: all after a login, else those whose retry time has come.
    void restartLostStreams(bool dueOnly = false);
    // How long the loop may wait before a lost stream is due, at most `longest`.
    std::chrono::milliseconds untilNextRetry(std::chrono::milliseconds longest);
    void stopStreams();

    std::mutex m_presetMutex;
    // The preset tokens the camera gave us, per channel (by the profile the channel's PTZ uses).
    std::map<std::string, PresetTokens> m_presets;
    // At most this many snapshot downloads of a connection run at a time.
    static constexpr size_t kMaxSnapshots = 16;
    struct SnapshotThread
    {
        std::thread thread;
        // Set as the thread's last act: joining it then waits only for its return.
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex m_snapshotMutex;
    // The running downloads; a finished one is joined at the next start, the rest at stop.
    std::vector<SnapshotThread> m_snapshots;
    std::mutex m_eventsMutex;
    std::unique_ptr<OnvifEvents> m_events;  // from the first login on, stopped at stop
    bool m_subscribeAlarm = true;
    std::mutex m_streamMutex;
    std::map<int, std::shared_ptr<OnvifStream>> m_streams;

    std::string m_host, m_user, m_password;
    uint16_t m_port;
    void* m_userData;
    BvNetMessageCallback m_messageCb;
    BvNetStatusCallback m_statusCb;

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_needConnect{true};
    std::atomic<bool> m_online{false};
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    bool m_wakeRequested = false;  // under m_waitMutex
    std::thread m_thread;
    // Held while a callback of this session runs, so that stop can wait for it.
    std::mutex m_callbackMutex;

    mutable std::mutex m_stateMutex;  // what the loop found, read by the exported queries
    std::array<uint8_t, BvOnvifDevInfoSize> m_info{};
    Capabilities m_caps;
    Services m_services;
    std::vector<MediaProfile> m_profiles;
    std::vector<std::string> m_uris;
    ChannelTable m_channels;
    ClockInfo m_clockInfo;
    CameraClock m_cameraClock;
    bool m_admin = false;
    bool m_media2 = false;
    std::string m_failure;
};

}  // namespace bvonvif
