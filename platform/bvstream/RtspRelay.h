#pragma once
// The camera's RTSP connection as libavformat sees it, through a relay on the loopback that
// answers the camera's Digest challenges itself. libavformat never holds the credentials, so it
// cannot send them in Basic (the password in Base64) to a camera, or to anyone on the path
// rewriting a 401, over plain RTSP. A camera that offers only Basic is refused, and the reason
// is kept.
//
// Threads: one relay thread per stream, started by start() and joined by stop().
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace bvstream {

class RtspRelay
{
public:
    RtspRelay(std::string user, std::string password) : m_user(std::move(user)), m_password(std::move(password)) {}
    ~RtspRelay() { stop(); }
    RtspRelay(const RtspRelay&) = delete;
    RtspRelay& operator=(const RtspRelay&) = delete;

    // Listens on the loopback for the one connection of `url` (rtsp://, no user information) and
    // answers with the address libavformat opens in its place; false when no relay could start.
    bool start(const std::string& url, std::string& localUrl);
    void stop();
    // Why the camera refused us, or "" (kept once the relay ended too).
    std::string refusal() const;
    // True when the refusal was a camera offering only Basic.
    bool refusedBasic() const;

    // What the relay does with one message; the pieces are public for the fuzzer and the tests.
    struct Message
    {
        std::string head;  // up to and including the blank line
        std::string body;
        bool frame = false;  // an interleaved "$" data frame (head holds all of it)
    };
    // Takes one whole message off the front of `buf`: 1 taken, 0 more bytes needed, -1 garbage.
    static int take(std::string& buf, Message& out);
    // The Digest challenge of a 401's head (empty when none), and whether it offered Basic.
    static std::string digestChallenge(const std::string& head, bool& basicOffered);
    // The request's head with its address's prefix moved to the camera's and no Authorization.
    static std::string rewrite(const std::string& head, const std::string& from, const std::string& to);
    static std::string headerValue(const std::string& head, const char* name);

private:
    void run(int listenFd);
    bool relay(int client, int camera);

    std::string m_user, m_password;
    std::string m_host;
    uint16_t m_port = 554;
    std::string m_localPrefix, m_cameraPrefix;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_refusal;
    bool m_basic = false;
};

}  // namespace bvstream
