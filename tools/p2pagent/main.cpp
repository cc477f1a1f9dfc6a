// RaZ2ARarive: the local P2P agent beside the client. It answers the client's HTTP requests
// on 127.0.0.1 (port 59528 unless --port says otherwise) until "/Stop" or a signal.
// No P2P relay service exists here: P2P paths are refused with "no relay reachable", except
// for the IDs given a route to a local port (--route), which tests point at the simulator.
#include "AgentHandler.h"
#include "AgentServer.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop.store(true); }

bool parsePort(const char *text, uint16_t &port)
{
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 1 || v > 65535)
        return false;
    port = uint16_t(v);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    uint16_t port = 59528;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            if (!parsePort(argv[++i], port)) {
                std::fprintf(stderr, "RaZ2ARarive: bad port \"%s\"\n", argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--route") == 0 && i + 1 < argc) {
            p2pagent::Route r;
            std::string error;
            if (!p2pagent::parseRoute(argv[++i], r, error)) {
                std::fprintf(stderr, "RaZ2ARarive: %s\n", error.c_str());
                return 2;
            }
            p2pagent::addRoute(r);
        } else if (std::strcmp(argv[i], "--media") == 0 && i + 1 < argc) {
            p2pagent::MediaPort m;
            std::string error;
            if (!p2pagent::parseMediaPort(argv[++i], m, error)) {
                std::fprintf(stderr, "RaZ2ARarive: %s\n", error.c_str());
                return 2;
            }
            p2pagent::addMediaPort(m);
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: RaZ2ARarive [--port <1-65535>] [--route ID=PORT[,lan|p2p|relay[,media|http|https]]]... [--media IP:WEBPORT=MEDIAPORT]...\n");
            return 0;
        } else {
            std::fprintf(stderr, "RaZ2ARarive: unknown argument \"%s\"\nusage: RaZ2ARarive [--port <1-65535>]\n", argv[i]);
            return 2;
        }
    }

    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    p2pagent::AgentServer server;
    std::string error;
    if (!server.listen(port, error)) {
        std::fprintf(stderr, "RaZ2ARarive: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "RaZ2ARarive: listening on 127.0.0.1:%u\n", unsigned(port));
    return server.run(g_stop);
}
