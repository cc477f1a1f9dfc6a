#include "HttpPost.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace bvonvif {

namespace {

using Clock = std::chrono::steady_clock;

struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Waits for the events until the deadline, in short slices so that a cancel is seen.
bool waitFor(int fd, short events, Clock::time_point deadline, const std::atomic<bool>* cancel)
{
    for (;;) {
        if (cancel && cancel->load())
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, int(left < 10 ? left : 10));
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

bool iequalsPrefix(const std::string& line, const char* name)
{
    const size_t n = std::strlen(name);
    if (line.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

std::string trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return s.substr(a, b - a);
}

// Decodes a chunked body; false when it is malformed or grows past the limit.
bool dechunk(const std::string& in, std::string& out, bool& complete, size_t maxBody)
{
    out.clear();
    complete = false;
    size_t pos = 0;
    for (;;) {
        const size_t eol = in.find("\r\n", pos);
        if (eol == std::string::npos)
            return true;
        const std::string sizeText = in.substr(pos, eol - pos);
        char* end = nullptr;
        const unsigned long n = std::strtoul(sizeText.c_str(), &end, 16);
        if (end == sizeText.c_str())
            return false;
        if (n > maxBody || out.size() + n > maxBody)
            return false;
        if (n == 0) {
            complete = true;
            return true;
        }
        if (in.size() < eol + 2 + n + 2)
            return true;
        out.append(in, eol + 2, n);
        pos = eol + 2 + n + 2;
    }
}

// One request over a fresh connection; the request text is made once the port is known.
HttpReply exchange(const std::string& host, uint16_t port, const std::function<std::string(const std::string&)>& text,
                   size_t maxBody, const HttpTimeouts& timeouts, const std::atomic<bool>* cancel)
{
    HttpReply reply;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const std::string portText = std::to_string(port);
    if (::getaddrinfo(host.c_str(), portText.c_str(), &hints, &res) != 0 || !res) {
        reply.error = "address does not resolve";
        return reply;
    }
    Fd s;
    s.fd = ::socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s.fd < 0) {
        ::freeaddrinfo(res);
        reply.error = "no socket";
        return reply;
    }
    const int rc = ::connect(s.fd, res->ai_addr, res->ai_addrlen);
    ::freeaddrinfo(res);
    if (rc != 0 && errno != EINPROGRESS) {
        reply.error = "connect failed";
        return reply;
    }
    if (rc != 0) {
        if (!waitFor(s.fd, POLLOUT, Clock::now() + std::chrono::milliseconds(timeouts.connectMs), cancel)) {
            reply.error = "connect timed out";
            return reply;
        }
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
            reply.error = "connect refused";
            return reply;
        }
    }
    const std::string request = text(portText);
    size_t sent = 0;
    const auto sendDeadline = Clock::now() + std::chrono::milliseconds(timeouts.sendMs);
    while (sent < request.size()) {
        if (!waitFor(s.fd, POLLOUT, sendDeadline, cancel)) {
            reply.error = "send timed out";
            return reply;
        }
        const ssize_t n = ::send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            reply.error = "send failed";
            return reply;
        }
        if (n > 0)
            sent += size_t(n);
    }

    std::string in;
    size_t headEnd = std::string::npos;
    long contentLength = -1;
    bool chunked = false;
    const auto recvDeadline = Clock::now() + std::chrono::milliseconds(timeouts.receiveMs);
    char buf[16384];
    for (;;) {
        if (headEnd != std::string::npos) {
            const std::string rest = in.substr(headEnd);
            if (chunked) {
                bool complete = false;
                std::string decoded;
                if (!dechunk(rest, decoded, complete, maxBody)) {
                    reply.error = "bad or oversized chunked body";
                    reply.status = 0;
                    return reply;
                }
                if (complete) {
                    reply.body = std::move(decoded);
                    return reply;
                }
            } else if (contentLength >= 0 && rest.size() >= size_t(contentLength)) {
                reply.body = rest.substr(0, size_t(contentLength));
                return reply;
            }
        }
        if (!waitFor(s.fd, POLLIN, recvDeadline, cancel)) {
            reply.error = "receive timed out";
            reply.status = 0;
            return reply;
        }
        const ssize_t n = ::recv(s.fd, buf, sizeof buf, 0);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            reply.error = "receive failed";
            reply.status = 0;
            return reply;
        }
        if (n == 0) {
            // Closed: a body without a length ends here.
            if (headEnd != std::string::npos && contentLength < 0 && !chunked) {
                reply.body = in.substr(headEnd);
                return reply;
            }
            reply.error = "connection closed early";
            reply.status = 0;
            return reply;
        }
        in.append(buf, size_t(n));
        if (headEnd == std::string::npos) {
            const size_t e = in.find("\r\n\r\n");
            if (e == std::string::npos) {
                if (in.size() > kMaxHttpHead) {
                    reply.error = "HTTP head too large";
                    return reply;
                }
                continue;
            }
            if (e + 4 > kMaxHttpHead) {
                reply.error = "HTTP head too large";
                return reply;
            }
            headEnd = e + 4;
            reply.head = in.substr(0, e);
            if (!readHttpHead(reply.head, maxBody, reply, contentLength, chunked))
                return reply;
        }
        if (in.size() - headEnd > maxBody + (chunked ? 64 * 1024 : 0)) {
            reply.error = "answer body too large";
            reply.status = 0;
            return reply;
        }
    }
}

}  // namespace

bool readHttpHead(const std::string& head, size_t maxBody, HttpReply& reply, long& contentLength, bool& chunked)
{
    size_t lineEnd = head.find("\r\n");
    const std::string statusLine = head.substr(0, lineEnd);
    if (statusLine.compare(0, 5, "HTTP/") != 0 || statusLine.size() < 12) {
        reply.error = "not an HTTP answer";
        return false;
    }
    reply.status = std::atoi(statusLine.c_str() + 9);
    while (lineEnd != std::string::npos) {
        const size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line =
            head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        if (iequalsPrefix(line, "content-length:")) {
            const std::string v = trim(line.substr(15));
            char* end = nullptr;
            const long long len = std::strtoll(v.c_str(), &end, 10);
            if (end == v.c_str() || len < 0) {
                reply.error = "bad Content-Length";
                reply.status = 0;
                return false;
            }
            if (len > (long long)maxBody) {
                reply.error = "answer body too large";
                reply.status = 0;
                return false;
            }
            contentLength = long(len);
        } else if (iequalsPrefix(line, "www-authenticate:")) {
            if (reply.challenges.size() < 8)
                reply.challenges.push_back(trim(line.substr(17)));
        } else if (iequalsPrefix(line, "transfer-encoding:") &&
                   trim(line.substr(18)).find("chunked") != std::string::npos) {
            chunked = true;
        }
        lineEnd = next;
    }
    return true;
}

bool dechunkBody(const std::string& in, std::string& out, bool& complete, size_t maxBody)
{
    return dechunk(in, out, complete, maxBody);
}

HttpReply httpPost(const std::string& host, uint16_t port, const std::string& path, const std::string& body,
                   const std::string& contentType, const HttpTimeouts& timeouts, const std::atomic<bool>* cancel)
{
    return exchange(
        host, port,
        [&](const std::string& portText) {
            std::string request = "POST " + (path.empty() || path[0] != '/' ? "/" + path : path) + " HTTP/1.1\r\n";
            request += "Host: " + host + ":" + portText + "\r\n";
            request += "Content-Type: " + contentType + "\r\n";
            request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
            request += "Connection: close\r\n\r\n";
            request += body;
            return request;
        },
        kMaxHttpBody, timeouts, cancel);
}

HttpReply httpGet(const std::string& host, uint16_t port, const std::string& target, const std::string& authorization,
                  size_t maxBody, const HttpTimeouts& timeouts, const std::atomic<bool>* cancel)
{
    return exchange(
        host, port,
        [&](const std::string& portText) {
            std::string request = "GET " + target + " HTTP/1.1\r\n";
            request += "Host: " + host + ":" + portText + "\r\n";
            if (!authorization.empty())
                request += "Authorization: " + authorization + "\r\n";
            request += "Connection: close\r\n\r\n";
            return request;
        },
        maxBody, timeouts, cancel);
}

}  // namespace bvonvif
