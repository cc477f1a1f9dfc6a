#pragma once
// Client of the local P2P agent (RaZ2ARarive, HTTP on 127.0.0.1 port 59528): asks it for a
// local port that leads to a device given by P2P ID ("/StartP2P") and releases the path when
// the connection ends ("/StopP2P"). One pending entry per request; a late answer to a request
// that was already stopped releases its path, so none stays open.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace bvnet {

constexpr uint16_t kP2PAgentPort = 59528;
// The port the client asks the agent on: kP2PAgentPort unless set (tests run their own agent
// on a free port, beside other test programs).
uint16_t P2PAgentPort();
void SetP2PAgentPort(uint16_t port);
// While set, nothing is sent to the agent's port: it is held by another user's program, whose
// answers are not this user's. Every request then fails as when no agent answers.
bool P2PAgentRefused();
void SetP2PAgentRefused(bool refused);

struct P2PResult
{
    void* user = nullptr;
    uint8_t mode = 0;        // 0 p2p, 1 relay, 2 lan
    uint16_t vid = 0, pid = 0, gid = 0;
    uint32_t protocol = 0;   // 8 https, 2 http, 64 media, 0 other
};

typedef void (*P2PResultCallback)(uint16_t port, const P2PResult* result);

struct P2PRequest
{
    char ipOrId[64] = {};
    uint16_t webPort = 0;
    int8_t p2pType = 0;
    int8_t p2pAlone = 0;
    void* user = nullptr;
    P2PResultCallback callback = nullptr;
    uint32_t protocolFlags = 0;   // 2 HTTP, 8 HTTPS, 64 media
};

// The outcome of one exchange with the agent.
struct P2PResInfo
{
    uint64_t requestId = 0;
    int finished = 0;
    int httpStatus = 0;   // 0: the exchange failed
    int p2pSeq = 0;
    uint16_t port = 0;
    uint8_t mode = 0;
    uint32_t protocol = 0;
    std::string type;
    uint16_t vid = 0, pid = 0, gid = 0;
};

// "tutk", "qj", "bvqj", "bv" for 2, 5, 7, 24; "" for any other type.
const char* P2PTypeText(int type);
// "auto" for none or several flags; "https" 8, "http" 2, "media" 64; "auto" otherwise.
const char* P2PProtocolText(uint32_t flags);
// The "/StartP2P" body of a request (IDs of 64 characters or more are cut to 63).
std::string P2PStartBody(const P2PRequest& request);
// Reads an agent's "/StartP2P" answer body into `out` (sequence, port, mode, protocol, ids);
// false when it is not a JSON object. Values out of their range read as 0.
bool ParseP2PStartReply(const char* body, size_t length, P2PResInfo* out);

// How far the bytes of an agent's answer go. The answer ends at its Content-Length (the
// agent may keep its HTTP/1.1 connection open) or, without one, where the agent closes.
enum class P2PAnswerState
{
    Incomplete,   // more bytes are needed
    Complete,     // `status` and `body` are set
    Invalid,      // not an answer, cut short, or larger than kP2PMaxAnswer
};
constexpr size_t kP2PMaxAnswer = 65536;
// `closed`: the agent has closed its end, no more bytes come.
P2PAnswerState ReadP2PAnswer(const char* data, size_t size, bool closed, int* status, std::string* body);

class CP2PServer
{
public:
    static CP2PServer& instance();
    // Starts the request; its outcome reaches the callback once (port 0 on failure). The id
    // names it for the stop.
    uint64_t StartGetIPAndPort(const P2PRequest& request);
    // Forgets the request: no callback follows; a path the agent opened is released.
    bool StopGetIPAndPort(uint64_t id);
    // "/StopP2P" for a path the agent opened; nothing for sequence 0 or an empty type.
    void stop_p2p(int seq, const std::string& type);
    void status_callback(const P2PResInfo& info);

    struct Session;

private:
    struct Entry
    {
        std::weak_ptr<Session> session;
        int seq = 0;
        std::string type;
        P2PResultCallback callback = nullptr;
        void* user = nullptr;
    };
    std::atomic<uint64_t> m_counter{0};
    std::mutex m_mutex;
    std::map<uint64_t, Entry> m_pending;
};

}  // namespace bvnet
