/*
 * Asks a local agent over HTTP on the loopback address to open a path to a device, and to close it
 * again. StartGetIPAndPort records a pending entry and queues a session; a pool task sends the
 * request, parses the answer and passes the result to status_callback, which calls the user's
 * function. Once launched, the entry stays until StopGetIPAndPort removes it, since it holds the
 * sequence number needed to release the path. A stop can race with an answer, so whichever comes
 * second sends the release. m_mutex guards the pending entries, and a session's own mutex guards
 * its socket.
 */
#include "P2PAgentClient.h"

#include "NetLog.h"
#include "Common/JsonRead.h"
#include "Common/TaskPool.h"

#include <json/json.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <vector>

namespace bvnet {

namespace {
std::atomic<uint16_t> g_agentPort{kP2PAgentPort};
std::atomic<bool> g_agentRefused{false};
}

uint16_t P2PAgentPort() { return g_agentPort.load(); }
// Port 0 puts back kP2PAgentPort.
void SetP2PAgentPort(uint16_t port) { g_agentPort.store(port ? port : kP2PAgentPort); }
bool P2PAgentRefused() { return g_agentRefused.load(); }
void SetP2PAgentRefused(bool refused) { g_agentRefused.store(refused); }

// One exchange with the agent, run as a pool task; a stop shuts its socket down.
struct CP2PServer::Session
{
    uint64_t id = 0;
    std::string type;
    std::string path;
    std::string body;
    std::mutex mutex;
    int fd = -1;
    bool shut = false;

    // Shutting the socket down wakes a poll or recv waiting in Exchange; closing it is left to
    // Exchange, which owns the descriptor. The flag covers a stop that comes before there is a
    // socket.
    void shutdown()
    {
        std::lock_guard<std::mutex> lock(mutex);
        shut = true;
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
    }
};

namespace p2p {
namespace {

constexpr int kTimeLimitMs = 15000;

std::string Compact(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    return Json::writeString(b, v);
}

// Stops at 0, because poll would take a negative wait as endless.
int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Sends the request and reads the answer, within one time limit for the writing and reading.
// False on any failure; `status` and `body` are the answer's.
bool Exchange(CP2PServer::Session& s, int* status, std::string* body)
{
    if (P2PAgentRefused())
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    {
        // The flag is tested and the descriptor published under one lock: a stop is either seen
        // here or finds fd to shut down.
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.shut) {
            ::close(fd);
            return false;
        }
        s.fd = fd;
    }
    // Every return after fd is published goes through here. fd is taken back under the lock before
    // the close, so a late stop can't shut down an unrelated socket that got the same number.
    const auto done = [&](bool ok) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.fd = -1;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        return ok;
    };
    timeval tv{kTimeLimitMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(P2PAgentPort());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return done(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeLimitMs);
    const std::string req = "POST " + s.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Boost.Beast/266\r\n"
                            "Content-Length: " + std::to_string(s.body.size()) + "\r\n\r\n" + s.body;
    size_t sent = 0;
    while (sent < req.size()) {
        const ssize_t n = ::send(fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
        if (n <= 0 || RemainingMs(deadline) == 0)
            return done(false);
        sent += size_t(n);
    }
    std::string answer;
    char buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int left = RemainingMs(deadline);
        const int r = left > 0 ? ::poll(&p, 1, left) : 0;
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return done(false);
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done(false);
        // The end of the stream can complete an answer without a Content-Length. A stop also ends
        // the stream, so the flag is read first; without it a cut-off body would pass as whole.
        if (n == 0) {
            bool stopped;
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                stopped = s.shut;
            }
            const bool ok = !stopped && ReadP2PAnswer(answer.data(), answer.size(), true, status, body) ==
                                            P2PAnswerState::Complete;
            return done(ok);
        }
        answer.append(buf, size_t(n));
        const P2PAnswerState state = ReadP2PAnswer(answer.data(), answer.size(), false, status, body);
        if (state == P2PAnswerState::Complete)
            return done(true);
        if (state == P2PAnswerState::Invalid)
            return done(false);
    }
}

// arg is a heap-allocated shared_ptr made by Launch; the task copies it and deletes the holder at
// once, so its own copy keeps the session alive during the exchange.
long SessionTask(void* arg)
{
    std::shared_ptr<CP2PServer::Session> s(*static_cast<std::shared_ptr<CP2PServer::Session>*>(arg));
    delete static_cast<std::shared_ptr<CP2PServer::Session>*>(arg);
    int status = 0;
    std::string body;
    const bool ok = Exchange(*s, &status, &body);
    if (s->id == 0)
        return 0;   // a stop request reports nothing
    P2PResInfo info;
    info.requestId = s->id;
    info.type = s->type;
    if (ok) {
        info.finished = 1;
        info.httpStatus = status;
        if (status == 200 && !body.empty() && !s->type.empty() &&
            !ParseP2PStartReply(body.data(), body.size(), &info)) {
            if (log::Enabled(log::P2PStatus))
                log::Line("p2p agent answer: Parse json failed\n");
            // The reset drops the finished mark and the status 200 set above, so an unreadable
            // reply is reported like a failed exchange.
            info = P2PResInfo();
            info.requestId = s->id;
            info.type = s->type;
        }
    } else if (log::Enabled(log::P2PStatus)) {
        log::Line("p2p agent request %s failed\n", s->path.c_str());
    }
    CP2PServer::instance().status_callback(info);
    return 0;
}

// Ownership of arg passes to the task when it is queued; otherwise it is freed here.
bool Launch(const std::shared_ptr<CP2PServer::Session>& s)
{
    auto* arg = new std::shared_ptr<CP2PServer::Session>(s);
    if (sl_task_add(&SessionTask, arg) != 0) {
        delete arg;
        return false;
    }
    return true;
}

// A number too large for T becomes 0 rather than being truncated: a port of 70000 gives 0, not
// 4464.
template <typename T>
T Unsigned(const Json::Value& v, const char* key)
{
    const uint64_t n = bvcommon::json::intMember<uint64_t>(v, key);
    return n <= std::numeric_limits<T>::max() ? T(n) : T(0);
}

}  // namespace
}  // namespace p2p

namespace {

// Folds the case of a alone, so b must be given in lower case.
bool SameWord(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

std::string Trimmed(const std::string& t)
{
    const size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    return t.substr(b, t.find_last_not_of(" \t") - b + 1);
}

}  // namespace

// Exchange calls this on the whole text after each read, so it keeps no state between calls.
// status and body are written on Complete alone. Once closed is true no more bytes can come, and a
// missing head or short body is Invalid instead of Incomplete.
P2PAnswerState ReadP2PAnswer(const char* data, size_t size, bool closed, int* status, std::string* body)
{
    if (!data || !status || !body)
        return P2PAnswerState::Invalid;
    const std::string text(data, std::min(size, kP2PMaxAnswer + 1));
    if (size > kP2PMaxAnswer && text.find("\r\n\r\n") == std::string::npos)
        return P2PAnswerState::Invalid;
    const size_t headEnd = text.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return closed ? P2PAnswerState::Invalid : P2PAnswerState::Incomplete;
    // "HTTP/1.x NNN", then header lines.
    if (headEnd < 12 || text.compare(0, 7, "HTTP/1.") != 0 || !std::isdigit(static_cast<unsigned char>(text[7])) ||
        text[8] != ' ')
        return P2PAnswerState::Invalid;
    // In "HTTP/1.1 200" the code is at positions 9 to 11 and builds up as 2, 20, 200.
    int code = 0;
    for (size_t i = 9; i < 12; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return P2PAnswerState::Invalid;
        code = code * 10 + (text[i] - '0');
    }
    if (headEnd > 12 && text[12] != ' ' && text[12] != '\r')
        return P2PAnswerState::Invalid;
    bool haveLength = false;
    uint64_t length = 0;
    size_t line = text.find("\r\n");
    // line is the position of the CRLF before the next header. After the last header it equals
    // headEnd, which ends the loop; with no headers it does so from the start.
    while (line < headEnd) {
        const size_t from = line + 2;
        const size_t to = text.find("\r\n", from);
        const std::string h = text.substr(from, to - from);
        line = to;
        const size_t colon = h.find(':');
        if (colon == std::string::npos || !SameWord(Trimmed(h.substr(0, colon)), "content-length"))
            continue;
        const std::string v = Trimmed(h.substr(colon + 1));
        if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos)
            return P2PAnswerState::Invalid;
        uint64_t n = 0;
        // The limit is tested after each digit, so a long run of digits is turned down before n
        // can overflow.
        for (char c : v) {
            n = n * 10 + uint64_t(c - '0');
            if (n > kP2PMaxAnswer)
                return P2PAnswerState::Invalid;   // larger than any answer is let to be
        }
        if (haveLength && n != length)
            return P2PAnswerState::Invalid;
        haveLength = true;
        length = n;
    }
    const size_t bodyAt = headEnd + 4;
    if (haveLength && bodyAt + length > kP2PMaxAnswer)
        return P2PAnswerState::Invalid;
    const size_t arrived = size - bodyAt;
    // With a length of 5 and 3 bytes arrived, the answer is still short; with 8 arrived, the first
    // 5 become the body and the rest are ignored.
    if (haveLength) {
        if (arrived < length)
            return closed ? P2PAnswerState::Invalid : P2PAnswerState::Incomplete;
        *status = code;
        body->assign(data + bodyAt, size_t(length));
        return P2PAnswerState::Complete;
    }
    // No length: an answer that has no body by its status, or one that ends where the agent closes.
    if ((code >= 100 && code < 200) || code == 204 || code == 304) {
        *status = code;
        body->clear();
        return P2PAnswerState::Complete;
    }
    if (size > kP2PMaxAnswer)
        return P2PAnswerState::Invalid;
    if (!closed)
        return P2PAnswerState::Incomplete;
    *status = code;
    body->assign(data + bodyAt, arrived);
    return P2PAnswerState::Complete;
}

const char* P2PTypeText(int type)
{
    switch (type) {
    case 2: return "tutk";
    case 5: return "qj";
    case 7: return "bvqj";
    case 24: return "bv";
    default: return "";
    }
}

// The count is taken over all bits, not just the known ones: 8 is "https", 8 | 2 is "auto", and so
// is 8 | 1 though 1 is not a known flag. A lone unknown bit such as 4 also ends as "auto".
const char* P2PProtocolText(uint32_t flags)
{
    const uint32_t known = flags & (2u | 8u | 64u);
    if (flags == 0 || __builtin_popcount(flags) > 1)
        return "auto";
    if (known == 8)
        return "https";
    if (known == 2)
        return "http";
    if (known == 64)
        return "media";
    return "auto";
}

std::string P2PStartBody(const P2PRequest& r)
{
    Json::Value v(Json::objectValue);
    // strnlen bounds the copy, so an array without a terminator is not read past its end.
    v["ip or id"] = std::string(r.ipOrId, strnlen(r.ipOrId, sizeof r.ipOrId - 1));
    v["web port"] = int(r.webPort);
    v["p2p alone"] = int(r.p2pAlone);
    v["log_msg"] = "sdk";
    v["p2p type"] = P2PTypeText(r.p2pType);
    v["protocol"] = P2PProtocolText(r.protocolFlags);
    return p2p::Compact(v);
}

// out is untouched on a false return. An unknown word gives 0; the protocol numbers are the flag
// values that P2PProtocolText reads.
bool ParseP2PStartReply(const char* body, size_t length, P2PResInfo* out)
{
    Json::Value v;
    if (!body || !bvcommon::json::parse(body, length, &v) || !v.isObject())
        return false;
    out->p2pSeq = bvcommon::json::intMember<int>(v, "p2p_seq");
    out->port = p2p::Unsigned<uint16_t>(v, "port");
    const std::string mode = bvcommon::json::textMember(v, "p2p_mode");
    out->mode = mode == "relay" ? 1 : mode == "lan" ? 2 : 0;
    const std::string protocol = bvcommon::json::textMember(v, "protocol");
    out->protocol = protocol == "https" ? 8 : protocol == "http" ? 2 : protocol == "media" ? 64 : 0;
    out->vid = p2p::Unsigned<uint16_t>(v, "vid");
    out->pid = p2p::Unsigned<uint16_t>(v, "pid");
    out->gid = p2p::Unsigned<uint16_t>(v, "gid");
    return true;
}

CP2PServer& CP2PServer::instance()
{
    // Never destroyed: an exchange may still report while the process exits.
    static CP2PServer* s = new CP2PServer;
    return *s;
}

uint64_t CP2PServer::StartGetIPAndPort(const P2PRequest& request)
{
    const uint64_t id = ++m_counter;
    auto s = std::make_shared<Session>();
    s->id = id;
    s->type = P2PTypeText(request.p2pType);
    s->path = "/StartP2P";
    s->body = P2PStartBody(request);
    {
        // The entry goes in before the launch: a quick answer that found none would be taken as
        // stopped, and its path released.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending[id] = Entry{s, 0, s->type, request.callback, request.user};
    }
    if (!p2p::Launch(s)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.erase(id);
    }
    return id;
}

// Returns true for an unknown id too. If no answer has come, seq is 0 and stop_p2p sends nothing;
// should one still arrive, status_callback finds no entry and releases the path. Once this
// returns, the callback won't run for id, since it runs under the same lock.
bool CP2PServer::StopGetIPAndPort(uint64_t id)
{
    int seq = 0;
    std::string type;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_pending.find(id);
        if (it != m_pending.end()) {
            if (auto s = it->second.session.lock())
                s->shutdown();
            seq = it->second.seq;
            type = it->second.type;
            m_pending.erase(it);
        }
    }
    stop_p2p(seq, type);
    return true;
}

// m_mutex isn't taken here, which lets status_callback call this while holding it.
void CP2PServer::stop_p2p(int seq, const std::string& type)
{
    if (seq == 0 || type.empty())
        return;
    Json::Value v(Json::objectValue);
    v["p2p_seq"] = seq;
    v["p2p_type"] = type;
    v["log_msg"] = "sdk";
    auto s = std::make_shared<Session>();
    s->path = "/StopP2P";
    s->body = p2p::Compact(v);
    p2p::Launch(s);
}

// Runs on the pool task, with m_mutex held through the user's callback: that callback must not
// call StartGetIPAndPort or StopGetIPAndPort, which take the same lock.
void CP2PServer::status_callback(const P2PResInfo& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pending.find(info.requestId);
    if (it == m_pending.end()) {
        // Stopped before the answer came: the path it opened is released now.
        if (info.httpStatus == 200 && info.p2pSeq != 0)
            stop_p2p(info.p2pSeq, info.type);
        return;
    }
    Entry& e = it->second;
    if (!e.callback) {
        // Without a callback the path is released at once. e.seq is left unset, so a later stop
        // sends no second release.
        stop_p2p(info.p2pSeq, info.type);
        return;
    }
    // Kept for StopGetIPAndPort, and set before the callback is told of the path.
    if (info.httpStatus == 200 && info.p2pSeq != 0)
        e.seq = info.p2pSeq;
    // r is on the stack, so the callback can use the pointer just while it runs.
    P2PResult r;
    r.user = e.user;
    r.mode = info.mode;
    r.vid = info.vid;
    r.pid = info.pid;
    r.gid = info.gid;
    r.protocol = info.protocol;
    // An exception from the callback goes no further than here, so the pool task still returns
    // normally.
    try {
        e.callback(info.port, &r);
    } catch (...) {
    }
}

}  // namespace bvnet
