#pragma once
// The agent's loopback HTTP server: one thread, poll() over the listening socket and the open
// connections, one request per connection, each connection closed after its answer or after
// a time limit.
#include "HttpRequestParser.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace p2pagent {

class AgentServer
{
public:
    AgentServer() = default;
    ~AgentServer();
    AgentServer(const AgentServer &) = delete;
    AgentServer &operator=(const AgentServer &) = delete;

    // Binds 127.0.0.1:port (never another interface). Returns false with a reason.
    bool listen(uint16_t port, std::string &error);

    // Serves until "/Stop" was answered or `stopFlag` becomes true. Returns 0 on a clean end.
    int run(const std::atomic<bool> &stopFlag);

private:
    struct Connection
    {
        int fd = -1;
        HttpRequestParser parser;
        std::string out;
        size_t written = 0;
        bool answering = false;
        bool draining = false; // answer sent; reading the rest so the close sends no reset
        bool stopAfter = false;
        int64_t deadlineMs = 0;
    };

    void acceptClients();
    void readFrom(Connection &c);
    void writeTo(Connection &c);
    void drain(Connection &c);
    void answer(Connection &c, const std::string &response, bool stopAfter);
    void closeConnection(Connection &c);

    int m_listenFd = -1;
    std::vector<std::unique_ptr<Connection>> m_connections;
    bool m_stopRequested = false;
};

}  // namespace p2pagent
