/*
 * Stands between libavformat and the camera on a loopback port, so that the password stays on this
 * side and only Digest answers leave it. start() opens the listener and yields the local address;
 * its thread accepts one client, connects to the camera and passes messages both ways in relay().
 * take() cuts the byte streams into messages, rewrite() puts the camera's address back into
 * requests, and a first 401 with a Digest challenge is answered here. The reason for a refusal is
 * kept under a mutex for the thread that opened the stream.
 */
#include "RtspRelay.h"

#include "BvStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace bvstream {

namespace {

constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kMaxBody = 256 * 1024;
constexpr int kConnectMs = 10000;

// Compares p with the text at offset at, ignoring case. A text that ends before p does is no
// match, so callers wanting a whole name also compare its length.
bool startsNoCase(const std::string& s, size_t at, const char* p)
{
    for (size_t i = 0; p[i]; ++i)
        if (at + i >= s.size() || std::tolower(static_cast<unsigned char>(s[at + i])) != std::tolower(
                                                                                          static_cast<unsigned char>(p[i])))
            return false;
    return true;
}

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// Every header line of a head (the first line skipped) as name, value.
template <typename F> void eachHeader(const std::string& head, F f)
{
    size_t pos = head.find("\r\n");
    while (pos != std::string::npos && pos + 2 < head.size()) {
        const size_t next = head.find("\r\n", pos + 2);
        // Lines without a colon are skipped, which includes the empty line that ends the head.
        const std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
        pos = next;
        const size_t colon = line.find(':');
        if (line.empty() || colon == std::string::npos)
            continue;
        f(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
}

// send may accept only part of the data, so it is repeated from the offset reached. MSG_NOSIGNAL
// turns a closed peer into an error instead of a SIGPIPE that would end the process.
bool sendAll(int fd, const std::string& data)
{
    size_t off = 0;
    while (off < data.size()) {
        const ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        off += size_t(n);
    }
    return true;
}

// Tries the host's addresses in turn until one connects, and answers a blocking socket or -1. The
// connect itself is non-blocking, so that the wait can watch the stop flag.
int connectTo(const std::string& host, uint16_t port, const std::atomic<bool>& stop)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* res = nullptr;
    std::string h = host;
    // getaddrinfo takes an IPv6 literal without the brackets that a URL puts around it.
    if (h.size() > 2 && h.front() == '[' && h.back() == ']')
        h = h.substr(1, h.size() - 2);
    if (getaddrinfo(h.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res)
        return -1;
    int fd = -1;
    for (addrinfo* a = res; a && fd < 0 && !stop.load(); a = a->ai_next) {
        fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int waited = 0;
            // Waits in steps of 100 ms, at most 100 of them per address. A stop or a timeout
            // leaves rc at 0, which the next step turns into a failure.
            while ((rc = ::poll(&p, 1, 100)) == 0 && !stop.load() && (waited += 100) < kConnectMs) {
            }
            int err = 0;
            socklen_t len = sizeof err;
            // Writable only means that the attempt is over; SO_ERROR tells whether it succeeded.
            rc = rc > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0 ? 0 : -1;
        }
        if (rc != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(res);
    if (fd >= 0) {
        // relay() sends with blocking calls, and sendAll would take EAGAIN for a failure.
        const int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

}  // namespace

// Cuts one complete item from the front of buf: 1 with the item, 0 when more bytes are needed, -1
// when the peer breaks the limits. Nothing is removed from buf until the item is complete, so the
// caller simply appends and tries again.
int RtspRelay::take(std::string& buf, Message& out)
{
    out = Message();
    if (buf.empty())
        return 0;
    if (buf[0] == '$') {
        if (buf.size() < 4)
            return 0;
        // An interleaved frame has four header bytes, the last two being the payload length, high
        // byte first: 0x05 0x78 is 1400, so the frame takes 1404 bytes. It is passed on whole,
        // header included.
        const size_t len = (size_t(uint8_t(buf[2])) << 8) | uint8_t(buf[3]);
        if (buf.size() < 4 + len)
            return 0;
        out.frame = true;
        out.head = buf.substr(0, 4 + len);
        buf.erase(0, 4 + len);
        return 1;
    }
    const size_t end = buf.find("\r\n\r\n");
    if (end == std::string::npos)
        return buf.size() > kMaxHead ? -1 : 0;
    if (end + 4 > kMaxHead)
        return -1;
    const std::string head = buf.substr(0, end + 4);
    long length = 0;
    bool bad = false;
    eachHeader(head, [&](const std::string& name, const std::string& value) {
        if (!startsNoCase(name, 0, "content-length") || name.size() != 14)
            return;
        // At most seven digits and nothing else, so the number always fits a long; a sign, a space
        // inside or an empty value refuses the message. The limit of kMaxBody is applied
        // afterwards.
        if (value.empty() || value.size() > 7 || value.find_first_not_of("0123456789") != std::string::npos)
            bad = true;
        else
            length = std::atol(value.c_str());
    });
    if (bad || size_t(length) > kMaxBody)
        return -1;
    if (buf.size() < head.size() + size_t(length))
        return 0;
    out.head = head;
    out.body = buf.substr(head.size(), size_t(length));
    buf.erase(0, head.size() + size_t(length));
    return 1;
}

// Answers the first non-empty value of that name, or an empty string.
std::string RtspRelay::headerValue(const std::string& head, const char* wanted)
{
    std::string found;
    eachHeader(head, [&](const std::string& name, const std::string& value) {
        if (found.empty() && name.size() == std::strlen(wanted) && startsNoCase(name, 0, wanted))
            found = value;
    });
    return found;
}

// Answers the whole value of the first Digest header, scheme word included, as challenge2auth
// takes it. Basic is only noted. When a camera sends several Digest headers, the order of its
// headers decides.
std::string RtspRelay::digestChallenge(const std::string& head, bool& basicOffered)
{
    basicOffered = false;
    std::string digest;
    eachHeader(head, [&](const std::string& name, const std::string& value) {
        if (name.size() != 16 || !startsNoCase(name, 0, "www-authenticate"))
            return;
        if (startsNoCase(value, 0, "digest ") && digest.empty())
            digest = value;
        else if (startsNoCase(value, 0, "basic"))
            basicOffered = true;
    });
    return digest;
}

// Replaces the address prefix in the request line and leaves a target with another prefix as it
// is. An Authorization header from the client is dropped, so that the one added in relay() stands
// alone.
std::string RtspRelay::rewrite(const std::string& head, const std::string& from, const std::string& to)
{
    const size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    const size_t sp = first.find(' ');
    if (sp != std::string::npos && first.compare(sp + 1, from.size(), from) == 0)
        first.replace(sp + 1, from.size(), to);
    std::string out = first + "\r\n";
    eachHeader(head, [&](const std::string& name, const std::string& value) {
        if (name.size() == 13 && startsNoCase(name, 0, "authorization"))
            return;
        out += name + ": " + value + "\r\n";
    });
    return out + "\r\n";
}

// Splits the address, opens the listener and starts the thread. The socket already listens when
// this returns, so the client can connect before the thread reaches accept.
bool RtspRelay::start(const std::string& url, std::string& localUrl)
{
    if (url.compare(0, 7, "rtsp://") != 0)
        return false;
    size_t end = url.find_first_of("/?#", 7);
    if (end == std::string::npos)
        end = url.size();
    const std::string authority = url.substr(7, end - 7);
    // The port is looked for behind the closing bracket, because an IPv6 literal has colons of its
    // own. A bracket left open or user information in the address refuses it.
    const size_t close = !authority.empty() && authority[0] == '[' ? authority.find(']') : 0;
    if (authority.empty() || close == std::string::npos || authority.find('@') != std::string::npos)
        return false;
    const size_t colon = authority.find(':', close);
    m_host = authority.substr(0, colon);
    if (colon != std::string::npos) {
        const long p = std::strtol(authority.c_str() + colon + 1, nullptr, 10);
        if (p < 1 || p > 65535)
            return false;
        m_port = uint16_t(p);
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Loopback only, so other machines cannot connect. The port stays 0 for bind, which lets the
    // system choose one; getsockname reads it back for the local address.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return false;
    }
    m_cameraPrefix = url.substr(0, end);
    m_localPrefix = "rtsp://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    localUrl = m_localPrefix + url.substr(end);
    m_thread = std::thread([this, fd] { run(fd); });
    return true;
}

void RtspRelay::stop()
{
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

// The relay's thread writes m_basic and m_refusal while the stream's thread may read them, hence
// the mutex.
bool RtspRelay::refusedBasic() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_basic;
}

std::string RtspRelay::refusal() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refusal;
}

// Takes exactly one connection and then closes the listener. If the camera cannot be reached,
// closing the client is what tells libavformat that the open failed.
void RtspRelay::run(int listenFd)
{
    int client = -1;
    pollfd p{listenFd, POLLIN, 0};
    while (!m_stop.load()) {
        const int rc = ::poll(&p, 1, 100);
        if (rc > 0) {
            client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            break;
        }
        if (rc < 0 && errno != EINTR)
            break;
    }
    ::close(listenFd);
    if (client < 0)
        return;
    const int camera = connectTo(m_host, m_port, m_stop);
    if (camera >= 0) {
        relay(client, camera);
        ::close(camera);
    }
    ::close(client);
}

// Both directions run in this one loop, so its maps and the challenge need no lock. It ends when
// either side closes, on a failed send, on a malformed message or on a stop, which the poll
// notices within 100 ms.
bool RtspRelay::relay(int client, int camera)
{
    std::string fromClient, fromCamera;
    std::map<std::string, std::string> sent;  // CSeq -> request as sent without credentials
    std::map<std::string, bool> retried;
    std::string challenge;
    // Adds the answer to the latest challenge, computed anew for each request because it covers
    // the method and the URI. Without a challenge, or with one that cannot be answered, the head
    // goes out unchanged.
    auto authorized = [&](const std::string& head) {
        if (challenge.empty())
            return head;
        const std::string line = head.substr(0, head.find("\r\n"));
        const size_t a = line.find(' '), b = line.rfind(' ');
        if (a == std::string::npos || b <= a)
            return head;
        const std::string method = line.substr(0, a), uri = line.substr(a + 1, b - a - 1);
        std::string value;
        if (challenge2auth(challenge.c_str(), m_user.c_str(), m_password.c_str(), m_host.c_str(), uri.c_str(),
                           method.c_str(), value, nullptr) != 0)
            return head;
        // The head ends in an empty line; its two bytes are cut off, and the header and a new
        // empty line take their place.
        return head.substr(0, head.size() - 2) + "Authorization: " + value + "\r\n\r\n";
    };
    char chunk[16384];
    pollfd fds[2] = {{client, POLLIN, 0}, {camera, POLLIN, 0}};
    while (!m_stop.load()) {
        const int rc = ::poll(fds, 2, 100);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return false;
        for (int side = 0; side < 2; ++side) {
            if (!(fds[side].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::recv(fds[side].fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return true;
            (side == 0 ? fromClient : fromCamera).append(chunk, size_t(n));
        }
        Message m;
        int got;
        while ((got = take(fromClient, m)) == 1) {
            if (m.frame) {
                if (!sendAll(camera, m.head))
                    return false;
                continue;
            }
            const std::string head = rewrite(m.head, m_localPrefix, m_cameraPrefix);
            const std::string cseq = headerValue(head, "CSeq");
            // Bounds the stored requests to 64. A request that is no longer stored cannot be
            // repeated, and its 401 goes to the client.
            if (sent.size() >= 64)
                sent.erase(sent.begin());
            sent[cseq] = head + m.body;
            if (!sendAll(camera, authorized(head) + m.body))
                return false;
        }
        if (got < 0)
            return false;
        while ((got = take(fromCamera, m)) == 1) {
            if (!m.frame && m.head.compare(0, 13, "RTSP/1.0 401 ") == 0) {
                const std::string cseq = headerValue(m.head, "CSeq");
                bool basic = false;
                const std::string digest = digestChallenge(m.head, basic);
                auto req = sent.find(cseq);
                // One repeat per CSeq, so a wrong password cannot make the relay and the camera
                // answer each other without end. A later request that gets a 401, for example
                // because the nonce has expired, has its own CSeq and brings in the new challenge.
                if (!digest.empty() && req != sent.end() && !retried[cseq]) {
                    // Answered here and sent again; libavformat sees only the answer to it.
                    retried[cseq] = true;
                    challenge = digest;
                    const size_t split = req->second.find("\r\n\r\n") + 4;
                    if (!sendAll(camera, authorized(req->second.substr(0, split)) + req->second.substr(split)))
                        return false;
                    continue;
                }
                // The reason is recorded before the 401 is forwarded below, so it is there by the
                // time avformat_open_input fails and the stream asks for it.
                if (digest.empty()) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_basic = basic;
                    m_refusal = basic ? "the camera offers only Basic authentication, which would send the password "
                                        "readable over plain RTSP"
                                      : "the camera offers no Digest authentication";
                    std::fprintf(stderr, "onvif: stream refused: %s\n", m_refusal.c_str());
                } else if (retried[cseq]) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_refusal = "the camera refused the user name or password";
                }
            }
            // The camera's answers pass unchanged, addresses included; only requests are
            // rewritten. For a frame the body is empty and the head holds everything.
            if (!sendAll(client, m.head + m.body))
                return false;
        }
        if (got < 0)
            return false;
    }
    return true;
}

}  // namespace bvstream
