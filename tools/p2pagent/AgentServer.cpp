/*
 * Moves each accepted socket through reading, answering and draining with non-blocking calls, so a
 * slow peer does not hold up the others. run() picks the handler from the flags in Connection:
 * readFrom() feeds the parser and stores the response through answer(), writeTo() sends it and
 * half-closes, drain() waits for the peer to finish. Closing a connection sets its fd to -1, and
 * the entry stays in m_connections until the end of the pass. listen() has to succeed before
 * run().
 */
#include "AgentServer.h"

#include "AgentHandler.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace p2pagent {

namespace {
// One line per request on standard output, for whoever watches the agent (tests do).
void printRequest(const HttpRequest &req)
{
    // Line breaks in the body become spaces, so a reader that splits on newlines gets one record
    // per request.
    std::string body = req.body.substr(0, 1024);
    for (char &ch : body)
        if (ch == '\n' || ch == '\r')
            ch = ' ';
    std::printf("REQUEST %s %s %s\n", req.method.c_str(), req.path.c_str(), body.c_str());
    // Standard output is fully buffered when it is a pipe, so without the flush a watcher would
    // see the request late.
    std::fflush(stdout);
}
}  // namespace

namespace {

constexpr size_t kMaxConnections = 32;
// Counted from accept and not extended by incoming bytes, so a peer that trickles its request
// still runs out of time.
constexpr int64_t kConnectionTimeoutMs = 15000;
constexpr int64_t kDrainTimeoutMs = 2000;

int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

AgentServer::~AgentServer()
{
    for (auto &c : m_connections)
        closeConnection(*c);
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

bool AgentServer::listen(uint16_t port, std::string &error)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        error = "bind 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    // acceptClients() loops until accept4() fails, so a blocking listener would hang the only
    // thread once the queue is empty.
    if (::listen(m_listenFd, 16) != 0 || !setNonBlocking(m_listenFd)) {
        error = std::string("listen: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void AgentServer::closeConnection(Connection &c)
{
    if (c.fd >= 0)
        ::close(c.fd);
    c.fd = -1;
}

void AgentServer::acceptClients()
{
    for (;;) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr *>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // EAGAIN, meaning the queue is empty, is the usual way out; other errors also end the loop
        // and are left to the next poll().
        if (fd < 0)
            return;
        // Bound to loopback already; a peer from elsewhere would be a kernel surprise.
        if (peer.sin_family != AF_INET || (ntohl(peer.sin_addr.s_addr) >> 24) != 127 ||
            m_connections.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->deadlineMs = nowMs() + kConnectionTimeoutMs;
        m_connections.push_back(std::move(c));
    }
}

void AgentServer::answer(Connection &c, const std::string &response, bool stopAfter)
{
    c.out = response;
    c.written = 0;
    c.answering = true;
    c.stopAfter = stopAfter;
}

void AgentServer::drain(Connection &c)
{
    // Unread bytes at close() make the kernel send a reset, which can destroy the answer
    // before the peer reads it (a refused oversized request); read them away first.
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        closeConnection(c); // end of stream or error
        return;
    }
}

void AgentServer::readFrom(Connection &c)
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            const auto state = c.parser.feed(buf, size_t(n));
            if (state == HttpRequestParser::State::Error) {
                answer(c, serialize(errorResponse(c.parser.errorStatus(), c.parser.errorText())), false);
                return;
            }
            if (state == HttpRequestParser::State::Complete) {
                const HttpRequest &req = c.parser.request();
                printRequest(req);
                const HttpResponse r = handleRequest(req);
                answer(c, serialize(r), r.stopAgent);
                return;
            }
            continue;
        }
        if (n == 0) {
            closeConnection(c); // peer gave up before a whole request arrived
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            closeConnection(c);
        return;
    }
}

void AgentServer::writeTo(Connection &c)
{
    while (c.written < c.out.size()) {
        const ssize_t n = ::send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL);
        if (n > 0) {
            c.written += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        closeConnection(c);
        return;
    }
    // Set only after the last byte went to the kernel, so run() does not leave before the answer
    // to a stop request is handed over.
    if (c.stopAfter)
        m_stopRequested = true;
    ::shutdown(c.fd, SHUT_WR);
    // Clearing answering switches the poll back to POLLIN, which drain() depends on. The new
    // deadline replaces what is left of the 15 seconds, so a peer that never closes is dropped
    // after about 2.
    c.answering = false;
    c.draining = true;
    c.deadlineMs = nowMs() + kDrainTimeoutMs;
    drain(c);
}

int AgentServer::run(const std::atomic<bool> &stopFlag)
{
    std::vector<pollfd> fds;
    while (!m_stopRequested && !stopFlag.load()) {
        fds.clear();
        fds.push_back({m_listenFd, POLLIN, 0});
        for (auto &c : m_connections)
            fds.push_back({c->fd, short(c->answering ? POLLOUT : POLLIN), 0});
        // The 200 ms limit bounds how late stopFlag and expired deadlines are noticed while no
        // socket is active.
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), 200);
        if (ready < 0 && errno != EINTR)
            return 1;
        if (ready > 0) {
            if (fds[0].revents & POLLIN)
                acceptClients();
            // fds[i] belongs to m_connections[i - 1]. acceptClients() only appends and closed
            // entries are erased after the loop, so the pairing holds; clients accepted in this
            // pass have no pollfd yet and wait for the next one.
            for (size_t i = 1; i < fds.size() && i - 1 < m_connections.size(); ++i) {
                Connection &c = *m_connections[i - 1];
                if (c.fd < 0 || fds[i].revents == 0)
                    continue;
                // POLLHUP alone does not close here: the handler still runs, and recv() delivers
                // bytes that arrived before the hang-up.
                if (fds[i].revents & (POLLERR | POLLNVAL)) {
                    closeConnection(c);
                    continue;
                }
                if (c.draining)
                    drain(c);
                else if (c.answering)
                    writeTo(c);
                else
                    readFrom(c);
                if (c.fd >= 0 && c.answering)
                    writeTo(c); // most answers fit the socket buffer at once
            }
        }
        const int64_t now = nowMs();
        // A draining connection has answering false too, so it must be tested first or it would
        // get a 408 after its real answer. A 408 that cannot be sent in full leaves answering set
        // and the deadline past, so the next pass closes it.
        for (auto &c : m_connections) {
            if (c->fd >= 0 && now > c->deadlineMs) {
                if (c->draining)
                    closeConnection(*c);
                else if (!c->answering)
                    answer(*c, serialize(errorResponse(408, "request not complete in time")), false);
                else
                    closeConnection(*c);
                if (c->fd >= 0)
                    writeTo(*c);
            }
        }
        m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                           [](const std::unique_ptr<Connection> &c) { return c->fd < 0; }),
                            m_connections.end());
    }
    return 0;
}

}  // namespace p2pagent
