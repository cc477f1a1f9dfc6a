// The HTTP side of SOAP calls against a one-shot loopback server answering canned bytes: the
// size limits, the body forms, and a stop that ends a wait at once.
#include "BvOnvif/HttpPost.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace bvonvif;

namespace {

// Accepts one connection, reads the request, writes `answer` (unless it should stall) and closes.
class CannedServer
{
public:
    explicit CannedServer(std::string answer, bool stall = false) : m_answer(std::move(answer)), m_stall(stall)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so bind lets the kernel pick a free one and getsockname reads it
        // back. Servers therefore never compete for a fixed port.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 1);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started only after listen, so a client may connect as soon as the constructor returns,
        // even if accept has not run yet.
        m_thread = std::thread([this] {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                return;
            char buf[65536];
            std::string req;
            // Searches everything received so far, so a blank line split across two reads is still
            // found.
            while (req.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                req.append(buf, size_t(n));
            }
            if (m_stall) {
                // Keeps the connection open without a byte or a close, so the client's wait can
                // end only by its own timeout or cancel flag.
                while (!m_done.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else {
                size_t sent = 0;
                while (sent < m_answer.size()) {
                    // A client that refuses an answer may close before all of it is sent.
                    // MSG_NOSIGNAL turns that into an error return instead of a SIGPIPE that would
                    // end the test process.
                    const ssize_t n = ::send(c, m_answer.data() + sent, m_answer.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += size_t(n);
                }
            }
            ::close(c);
        });
    }
    ~CannedServer()
    {
        // The order matters: the flag releases a stalling thread, the shutdown wakes an accept
        // nobody connected to, and the descriptor is closed only after the join, when the thread
        // can no longer use it.
        m_done = true;
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
    }
    uint16_t port() const { return m_port; }

private:
    std::string m_answer;
    bool m_stall;
    std::atomic<bool> m_done{false};
    int m_fd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

HttpReply post(uint16_t port, const std::atomic<bool>* cancel = nullptr)
{
    HttpTimeouts t;
    t.connectMs = t.sendMs = t.receiveMs = 5000;
    return httpPost("127.0.0.1", port, "/onvif/device_service", "<x/>", "application/soap+xml", t, cancel);
}

}  // namespace

TEST(OnvifHttp, BodyFormsAndLimits)
{
    const std::string mib(kMaxHttpBody, 'b');
    // Status 0 stands for an exchange that httpPost gave up on. The chunked case joins 3 and 2
    // bytes into the 5 of "hello"; "closed" has no length, so its 10 bytes end with the
    // connection.
    struct Case
    {
        const char* what;
        std::string answer;
        int status;
        size_t bodySize;  // expected body size when the status is not 0
    } cases[] = {
        {"content-length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, 5},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2\r\nlo\r\n0\r\n\r\n", 200, 5},
        {"closed", "HTTP/1.1 500 Internal\r\n\r\nfault text", 500, 10},
        {"1 MiB exactly", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(mib.size()) + "\r\n\r\n" + mib, 200,
         kMaxHttpBody},
        {"1 MiB + 1 announced", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(mib.size() + 1) + "\r\n\r\n", 0, 0},
        {"1 MiB + 1 without length", "HTTP/1.1 200 OK\r\n\r\n" + mib + "x", 0, 0},
        {"head over 16 KiB", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(kMaxHttpHead, 'p') + "\r\n\r\nok", 0, 0},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n", 0, 0},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", 0, 0},
        {"truncated", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server for each case, because one instance accepts a single connection.
        CannedServer server(c.answer);
        const HttpReply r = post(server.port());
        EXPECT_EQ(r.status, c.status) << r.error;
        if (c.status)
            EXPECT_EQ(r.body.size(), c.bodySize);
        else
            EXPECT_FALSE(r.error.empty());
    }
}

TEST(OnvifHttp, CancelEndsAWaitAtOnce)
{
    CannedServer server("", true);
    std::atomic<bool> cancel{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    const auto t0 = std::chrono::steady_clock::now();
    const HttpReply r = post(server.port(), &cancel);
    const auto took = std::chrono::steady_clock::now() - t0;
    // Joined before `cancel`, which the thread writes through a reference, goes out of scope.
    stopper.join();
    EXPECT_EQ(r.status, 0);
    // Status 0 alone could also come from a timeout. The flag is set after 100 ms and the timeouts
    // are 5000 ms, so ending below 1000 ms shows the flag ended the wait.
    EXPECT_LT(took, std::chrono::milliseconds(1000));
}
