#pragma once
// A hostile HTTP device on a free loopback port, for what the simulator will not do:
// it closes every TLS hello, answers every plain request with a 401 of its chosen kind,
// and keeps every byte it received so that a test can look for the password in it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bvtest {

class FakeHttpDevice
{
public:
    enum class Challenge {
        Basic,            // "WWW-Authenticate: Basic" only
        None,             // a 401 without any challenge
        DigestThenBasic,  // Digest to the first request, Basic to every later one
    };

    explicit FakeHttpDevice(Challenge c) : challenge_(c)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 8) != 0
            || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }

    ~FakeHttpDevice()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listen_ >= 0)
            ::close(listen_);
    }

    int port() const { return port_; }
    std::string received() const
    {
        std::lock_guard<std::mutex> lk(mutex_);
        return received_;
    }
    int tlsHellos() const { return tlsHellos_; }
    int plainRequests() const { return plainRequests_; }

private:
    // One thread serves every connection: a client may open a second one while the
    // first is kept alive.
    void run()
    {
        std::vector<std::pair<int, std::string>> conns;  // socket, bytes not yet answered
        while (!stop_) {
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (const auto& c : conns)
                fds.push_back({c.first, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    conns.emplace_back(fd, std::string());
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                auto& c = conns[i - 1];
                if (!serve(c.first, c.second)) {
                    ::close(c.first);
                    c.first = -1;
                }
            }
            conns.erase(std::remove_if(conns.begin(), conns.end(), [](const auto& c) { return c.first < 0; }),
                        conns.end());
        }
        for (const auto& c : conns)
            ::close(c.first);
    }

    // False when the connection is to be closed.
    bool serve(int fd, std::string& in)
    {
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        in.append(buf, size_t(n));
        {
            std::lock_guard<std::mutex> lk(mutex_);
            received_.append(buf, size_t(n));
        }
        if (static_cast<unsigned char>(in[0]) == 0x16) {  // a TLS record: refused
            ++tlsHellos_;
            return false;
        }
        size_t end;
        while ((end = in.find("\r\n\r\n")) != std::string::npos) {
            const std::string head = lower(in.substr(0, end));
            size_t body = 0;
            const size_t cl = head.find("content-length:");
            if (cl != std::string::npos)
                body = size_t(std::atoi(head.c_str() + cl + 15));
            if (in.size() < end + 4 + body)
                break;
            in.erase(0, end + 4 + body);
            ++plainRequests_;
            const std::string reply = answer();
            if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
                return false;
        }
        return true;
    }

    std::string answer()
    {
        std::string challenge;
        if (challenge_ == Challenge::Basic || (challenge_ == Challenge::DigestThenBasic && digestGiven_))
            challenge = "WWW-Authenticate: Basic realm=\"fake\"\r\n";
        else if (challenge_ == Challenge::DigestThenBasic)
            challenge = "WWW-Authenticate: Digest realm=\"fake\", qop=\"auth\", nonce=\"a0b1c2d3e4f5a6b7\"\r\n";
        digestGiven_ = true;
        return "HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\n" + challenge
            + "Content-Length: 2\r\n\r\n{}";
    }

    static std::string lower(std::string s)
    {
        for (auto& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    const Challenge challenge_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    bool digestGiven_ = false;  // the serving thread's own
    std::atomic<int> tlsHellos_{0};
    std::atomic<int> plainRequests_{0};
    mutable std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

}  // namespace bvtest
