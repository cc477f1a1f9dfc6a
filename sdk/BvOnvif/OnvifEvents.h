#pragma once
// A camera's events on a thread of its own. With a pull point: PullMessages paced by PullPacer
// (Timeout PT10S, at most 20 messages), Renew at half the term, and on any failure a new
// subscription followed by SetSynchronizationPoint, so that a state whose end was lost ends.
// Without one: a WS-BaseNotification subscription whose consumer is a small listener on the
// local address of our connection to the camera, taking only the camera's address, at most four
// connections and a message under 1 MiB, complete by its Content-Length (PushRequestReader),
// each answered with a status. Unsubscribe at the stop.
//
// States are kept per kind and channel: a start is reported once, repeated every 20 s while the
// state stays active (the alarm centre ends an alarm after 36 s without a repeat), and an end
// only for an active state. Disk events are reported each time.
#include "OnvifEventParse.h"
#include "SoapCall.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bvonvif {

struct EventTarget
{
    std::string host, user, password;
    uint16_t port = 0;
    std::string eventsPath;  // path of the event service address
    bool pullPoint = true;
    std::string timeZone;    // the camera's POSIX zone; empty keeps UTC
    CameraClock clock;
    std::vector<std::vector<std::string>> channelTokens;  // per channel: its source and configuration tokens
};

// Test seams: the repeat interval of an active state (20 s) and the subscription term (60 s).
void setEventRepeatMs(int ms);
void setEventTermSeconds(int seconds);

// When the next PullMessages may go, on the caller's clock (milliseconds). A camera that holds
// the pull for its Timeout, or answers with events, is asked again at once; one that answers
// sooner with nothing readable (empty, or only broken messages) not before a second after the
// last pull went; a failed pull (fault, time-out, unreadable answer) after a pause that doubles
// with each failure in a row, from 1 s up to 30 s.
class PullPacer
{
public:
    static constexpr long long kEmptyGapMs = 1000;
    static constexpr long long kMaxBackoffMs = 30000;
    // The pull sent at `sentMs` asking the camera to wait up to `timeoutMs` was answered at
    // `answeredMs` with `events` readable events.
    void answered(long long sentMs, long long answeredMs, long long timeoutMs, size_t events);
    // The pull failed at `nowMs`.
    void failed(long long nowMs);
    long long nextAtMs() const { return m_next; }
    int failures() const { return m_failures; }

private:
    long long m_next = 0;
    int m_failures = 0;
};

// One pushed-notification listener: bound to one local address, answering one camera.
class PushListener
{
public:
    // A message that reaches this size is dropped.
    static constexpr size_t kMaxMessage = 1048576;
    static constexpr int kMaxConnections = 4;

    using Handler = std::function<void(const std::string& body)>;
    PushListener();
    ~PushListener();
    PushListener(const PushListener&) = delete;
    PushListener& operator=(const PushListener&) = delete;

    // Listens on localAddress (numeric, a free port) for connections from peerAddress only.
    bool open(const std::string& localAddress, const std::string& peerAddress);
    void close();
    uint16_t port() const { return m_port; }
    const std::string& address() const { return m_local; }
    // Accepts and reads for up to `ms` (ending early when `cancel` is set), handing every
    // complete request's body to the handler.
    void serve(int ms, const Handler& handler, const std::atomic<bool>* cancel);
    // Connections held now; read from any thread.
    int connections() const { return m_connCount.load(); }

private:
    struct Conn;
    void acceptAll();
    bool readFrom(Conn& c, const Handler& handler);  // false when the connection is done

    int m_fd = -1;
    uint16_t m_port = 0;
    std::string m_local, m_peer;
    std::vector<std::unique_ptr<Conn>> m_conns;
    std::atomic<int> m_connCount{0};
};

class OnvifEvents
{
public:
    // kind and the record as the message callback receives it.
    using Report = std::function<void(uint16_t kind, const std::vector<uint8_t>& record)>;

    OnvifEvents(EventTarget target, Report report);
    ~OnvifEvents();
    void start();
    // Ends the thread (after an Unsubscribe bounded to about a second) and joins it.
    void stop();

    // Handles one notification body (pulled or pushed) as the thread does.
    void handle(const std::vector<EventNote>& notes);

private:
    void run();
    void runPull(SoapClient& soap);
    void runPush(SoapClient& soap);
    bool subscribePull(SoapClient& soap);
    bool renew(SoapClient& soap);
    void syncPoint(SoapClient& soap);
    void repeatActive();
    int msToNextRepeat() const;
    bool pause(int ms);

    EventTarget m_t;
    Report m_report;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::string m_subscription;  // the subscription manager's path (the camera's address kept)
    std::chrono::steady_clock::time_point m_renewAt;

    struct Active
    {
        std::chrono::steady_clock::time_point lastSent;
        BvNetDateTime when;
    };
    std::map<std::pair<uint16_t, int>, Active> m_active;  // thread only
    std::unique_ptr<PushListener> m_listener;
};

}  // namespace bvonvif
