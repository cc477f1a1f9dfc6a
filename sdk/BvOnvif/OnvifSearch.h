#pragma once
// WS-Discovery search: one Probe per local IPv4 address (loopback included) to
// 239.255.255.250:3702, each on a thread the search owns. Answers whose RelatesTo is not the
// Probe's MessageID are dropped; each endpoint is reported once, as soon as it answers, on the
// I/O thread; a null record ends the search when every address has finished.
#include "BvNet/BvNetSearch.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace bvonvif {

struct SearchTimeouts
{
    int connectSeconds = 5;
    int sendSeconds = 5;
    int receiveSeconds = 20;
};

// Distinct endpoints one search reports at most, as the private LAN search.
constexpr size_t kMaxSearchEndpoints = 4096;

void setSearchTimeouts(int connectSeconds, int sendSeconds, int receiveSeconds);
SearchTimeouts searchTimeouts();

// The computer's IPv4 addresses, loopback included.
std::vector<std::string> localIpv4Addresses();

class OnvifSearch : public std::enable_shared_from_this<OnvifSearch>
{
public:
    OnvifSearch(BvNetSearchDevCallback callback, void* user, SearchTimeouts timeouts);
    ~OnvifSearch();
    void start();
    // Ends the probes and joins them; no callback runs after it returns.
    void stop();

private:
    void probe(const std::string& address);
    void finishOne();
    void deliver(const SearchDevRsp* record);

    BvNetSearchDevCallback m_callback;
    void* m_user;
    SearchTimeouts m_timeouts;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;  // endpoints seen and the probes still running
    std::set<std::string> m_seen;
    int m_pending = 0;
    std::mutex m_callbackMutex;
};

}  // namespace bvonvif
