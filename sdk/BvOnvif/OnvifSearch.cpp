#include "OnvifSearch.h"

#include "IoService.h"
#include "OnvifAnswers.h"
#include "SoapCall.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace bvonvif {

namespace {

std::mutex g_timeoutMutex;
SearchTimeouts g_timeouts;

std::string probeText(const std::string& messageId)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<s:Envelope xmlns:s=\"";
    s += ns::kSoapEnv;
    s += "\" xmlns:a=\"";
    s += ns::kWsa2004;
    s += "\" xmlns:d=\"";
    s += ns::kDiscovery;
    s += "\" xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\"><s:Header><a:MessageID>" + messageId +
         "</a:MessageID><a:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To>"
         "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action></s:Header>"
         "<s:Body><d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types><d:Scopes/></d:Probe></s:Body></s:Envelope>";
    return s;
}

// The text of the first Address element of a datagram, found without reading the XML; only
// compared with endpoints that were read and checked before.
std::string quickEndpoint(const char* data, size_t size)
{
    static const char kTag[] = "Address>";
    const char* end = data + size;
    const char* p = std::search(data, end, kTag, kTag + sizeof kTag - 1);
    if (p == end)
        return std::string();
    p += sizeof kTag - 1;
    const char* q = std::find(p, end, '<');
    if (q == end || q - p > 256)
        return std::string();
    return std::string(p, size_t(q - p));
}

}  // namespace

void setSearchTimeouts(int connectSeconds, int sendSeconds, int receiveSeconds)
{
    std::lock_guard<std::mutex> lock(g_timeoutMutex);
    g_timeouts = SearchTimeouts{connectSeconds, sendSeconds, receiveSeconds};
}

SearchTimeouts searchTimeouts()
{
    std::lock_guard<std::mutex> lock(g_timeoutMutex);
    return g_timeouts;
}

std::vector<std::string> localIpv4Addresses()
{
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        bool dup = false;
        for (const std::string& a : out)
            dup = dup || a == text;
        if (!dup)
            out.push_back(text);
    }
    ::freeifaddrs(list);
    return out;
}

OnvifSearch::OnvifSearch(BvNetSearchDevCallback callback, void* user, SearchTimeouts timeouts)
    : m_callback(callback), m_user(user), m_timeouts(timeouts)
{
}

OnvifSearch::~OnvifSearch() { stop(); }

void OnvifSearch::start()
{
    std::vector<std::string> addresses = localIpv4Addresses();
    if (addresses.empty())
        addresses.push_back("0.0.0.0");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = int(addresses.size());
    for (const std::string& a : addresses)
        m_threads.emplace_back([this, a] { probe(a); });
}

void OnvifSearch::stop()
{
    m_stop.store(true);
    for (std::thread& t : m_threads)
        if (t.joinable() && t.get_id() != std::this_thread::get_id())
            t.join();
    if (!IoService::instance().onIoThread())
        std::lock_guard<std::mutex> lock(m_callbackMutex);
}

void OnvifSearch::probe(const std::string& address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        finishOne();
        return;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    in_addr ifAddr = local.sin_addr;
    // Hundreds of cameras answer within a few milliseconds: room for all of them.
    const int rcvbuf = 1024 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    const unsigned char loop = 1, ttl = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    if (ifAddr.s_addr != INADDR_ANY)
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &ifAddr, sizeof ifAddr);
    bool sent = ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    const std::string messageId = newUuidUrn();
    if (sent) {
        const std::string probe = probeText(messageId);
        sockaddr_in group{};
        group.sin_family = AF_INET;
        group.sin_port = htons(3702);
        ::inet_pton(AF_INET, "239.255.255.250", &group.sin_addr);
        sent = ::sendto(fd, probe.data(), probe.size(), 0, reinterpret_cast<sockaddr*>(&group), sizeof group) ==
               ssize_t(probe.size());
    }
    if (sent) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeouts.receiveSeconds);
        std::vector<char> buf(65536);
        while (!m_stop.load()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, int(left < 10 ? left : 10)) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
            if (n <= 0)
                continue;
            // An endpoint already reported (by this probe or another address's) is not read
            // again: with hundreds of cameras answering every probe, reading costs the most.
            const std::string quick = quickEndpoint(buf.data(), size_t(n));
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // One host can answer as any number of cameras: a search keeps the first ones.
                if (m_seen.size() >= kMaxSearchEndpoints || (!quick.empty() && m_seen.count(quick)))
                    continue;
            }
            ProbeMatchInfo m;
            if (!readProbeMatch(buf.data(), size_t(n), messageId, m))
                continue;
            const std::string key = m.endpoint.empty() ? std::string(m.record.ip) + ":" + std::to_string(m.record.webPort)
                                                       : m.endpoint;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_seen.size() >= kMaxSearchEndpoints || !m_seen.insert(key).second)
                    continue;
            }
            auto self = shared_from_this();
            const SearchDevRsp record = m.record;
            IoService::instance().post([self, record] { self->deliver(&record); });
        }
    }
    ::close(fd);
    finishOne();
}

void OnvifSearch::finishOne()
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        last = --m_pending == 0;
    }
    if (last && !m_stop.load()) {
        auto self = shared_from_this();
        IoService::instance().post([self] { self->deliver(nullptr); });
    }
}

void OnvifSearch::deliver(const SearchDevRsp* record)
{
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    if (m_stop.load() || !m_callback)
        return;
    m_callback(record, m_user);
}

}  // namespace bvonvif
