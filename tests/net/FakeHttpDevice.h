#pragma once
// A hostile HTTP device on a free loopback port, for what the simulator will not do:
// it closes every TLS hello, answers every plain request with a 401 of its chosen kind,
// and keeps every byte it received so that a test can look for the password in it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace bvtest {

class FakeHttpDevice
{
public:
    enum class Challenge {
        Basic,            // "WWW-Authenticate: Basic" only
        None,             // a 401 without any challenge
        DigestThenBasic,  // Digest to a bare request, Basic to one that answered it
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
    bool readable(int fd, int ms) const
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }

    void run()
    {
        while (!stop_) {
            if (!readable(listen_, 50))
                continue;
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            serve(fd);
            ::close(fd);
        }
    }

    void serve(int fd)
    {
        std::string in;
        char buf[4096];
        while (!stop_) {
            if (!readable(fd, 50))
                continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            in.append(buf, size_t(n));
            {
                std::lock_guard<std::mutex> lk(mutex_);
                received_.append(buf, size_t(n));
            }
            if (static_cast<unsigned char>(in[0]) == 0x16) {  // a TLS record: refused
                ++tlsHellos_;
                return;
            }
            size_t end;
            while ((end = in.find("\r\n\r\n")) != std::string::npos) {
                const std::string head = in.substr(0, end);
                size_t body = 0;
                const size_t cl = lower(head).find("content-length:");
                if (cl != std::string::npos)
                    body = size_t(std::atoi(head.c_str() + cl + 15));
                if (in.size() < end + 4 + body)
                    break;
                in.erase(0, end + 4 + body);
                ++plainRequests_;
                const std::string reply = answer(lower(head).find("\r\nauthorization:") != std::string::npos);
                if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
                    return;
            }
        }
    }

    std::string answer(bool authorized) const
    {
        std::string challenge;
        if (challenge_ == Challenge::Basic || (challenge_ == Challenge::DigestThenBasic && authorized))
            challenge = "WWW-Authenticate: Basic realm=\"fake\"\r\n";
        else if (challenge_ == Challenge::DigestThenBasic)
            challenge = "WWW-Authenticate: Digest realm=\"fake\", qop=\"auth\", nonce=\"a0b1c2d3e4f5a6b7\"\r\n";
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
    std::atomic<int> tlsHellos_{0};
    std::atomic<int> plainRequests_{0};
    mutable std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

}  // namespace bvtest
