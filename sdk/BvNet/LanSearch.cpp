// LAN search and network change over UDP port 9333.
#include "BvNetSearch.h"

#include "BvSyncSocketWrapper.h"
#include "MsgHead.h"
#include "NetLog.h"
#include "Common/TaskPool.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bvnet {
namespace lan {
namespace {

constexpr uint16_t kSearchPort = 9333;
constexpr uint32_t kSearchBody = 744;
constexpr uint32_t kMaxSweep = 65536;
constexpr int kReplyWindowMs = 5000;

// One search: the caller's callback and the records found. The tasks share it; the last one to
// let go delivers (destructor), so no record can be added after the delivery starts.
struct SearchContext
{
    BvNetSearchDevCallback callback = nullptr;
    void* user = nullptr;
    std::mutex mutex;
    std::vector<SearchDevRsp> results;

    ~SearchContext()
    {
        if (!callback)
            return;
        std::vector<SearchDevRsp> unique;
        for (const SearchDevRsp& r : results) {
            const std::string mac(r.mac, strnlen(r.mac, sizeof r.mac));
            bool seen = false;
            // Devices that report no MAC cannot be told apart: each stays.
            if (!mac.empty())
                for (const SearchDevRsp& u : unique)
                    if (mac == std::string(u.mac, strnlen(u.mac, sizeof u.mac))) {
                        seen = true;
                        break;
                    }
            if (!seen)
                unique.push_back(r);
        }
        try {
            for (const SearchDevRsp& r : unique)
                callback(&r, user);
            callback(nullptr, user);
        } catch (...) {
        }
    }
};

struct SearchTask
{
    std::shared_ptr<SearchContext> ctx;
    uint16_t mainType = 11;
    uint32_t first = 0;   // host order
    uint32_t count = 1;
    bool broadcast = false;
};

void FillSearchTime(uint8_t* body)
{
    // The zone offset in whole hours: the local hour at the epoch, 13 and above taken as negative.
    const time_t zero = 0;
    struct tm z {};
    localtime_r(&zero, &z);
    int32_t zone = z.tm_hour >= 13 ? z.tm_hour - 24 : z.tm_hour;
    std::memcpy(body + 228, &zone, 4);
    const time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    const uint16_t year = uint16_t(t.tm_year + 1900);
    std::memcpy(body + 232, &year, 2);
    body[234] = uint8_t(t.tm_mon + 1);
    body[235] = uint8_t(t.tm_mday);
    body[236] = uint8_t(t.tm_hour);
    body[237] = uint8_t(t.tm_min);
    body[238] = uint8_t(t.tm_sec);
}

void SetTimeout(int fd, int opt, int ms)
{
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, opt, &tv, sizeof tv);
}

// A UDP socket bound to `local` (host order) and a port the system chooses.
int OpenUdp(uint32_t local, bool broadcast, int sendMs, int recvMs)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(local);
    a.sin_port = 0;
    const int on = 1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        (broadcast && ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)) {
        ::close(fd);
        return -1;
    }
    SetTimeout(fd, SO_SNDTIMEO, sendMs);
    SetTimeout(fd, SO_RCVTIMEO, recvMs);
    return fd;
}

bool SendTo(int fd, uint32_t target, const std::vector<uint8_t>& msg)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(target);
    to.sin_port = htons(kSearchPort);
    return ::sendto(fd, msg.data(), msg.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
           ssize_t(msg.size());
}

// One datagram; false when the receive failed (time-out). `from` gets the sender (host order).
bool Receive(int fd, std::vector<uint8_t>& buf, size_t* len, uint32_t* from)
{
    sockaddr_in a{};
    socklen_t alen = sizeof a;
    const ssize_t n = ::recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&a), &alen);
    if (n < 0)
        return false;
    *len = size_t(n);
    *from = ntohl(a.sin_addr.s_addr);
    return true;
}

std::string Dotted(uint32_t host)
{
    in_addr a{htonl(host)};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

std::vector<uint8_t> Message(uint16_t mainType, uint32_t seq, const void* body, uint32_t len)
{
    const MsgHeadWrap head = MakeHead(mainType, 0, len, seq);
    std::vector<uint8_t> msg(sizeof head + len);
    std::memcpy(msg.data(), &head, sizeof head);
    std::memcpy(msg.data() + sizeof head, body, len);
    return msg;
}

long SearchTaskFun(void* arg)
{
    std::unique_ptr<SearchTask> task(static_cast<SearchTask*>(arg));
    uint8_t body[kSearchBody] = {};
    FillSearchTime(body);
    const uint32_t seq = NextSequence();
    const std::vector<uint8_t> msg = Message(task->mainType, seq, body, kSearchBody);
    std::vector<SearchDevRsp> found;
    std::vector<uint8_t> buf(65536);
    for (uint32_t i = 0; i < task->count; ++i) {
        const uint32_t target = task->first + i;
        const uint32_t last = target & 0xFFu;
        if (!task->broadcast && (last == 0 || last == 1 || last == 255))
            continue;
        if (log::Enabled(log::BroadcastStatus))
            log::Line("search dev begin ip=%s, port=%u\n", Dotted(target).c_str(), unsigned(kSearchPort));
        const int fd = OpenUdp(INADDR_ANY, task->broadcast, 1000, 250);
        if (fd < 0 || !SendTo(fd, target, msg)) {
            if (log::Enabled(log::NetErr))
                log::Line("search dev send to %s failed: %s\n", Dotted(target).c_str(), strerror(errno));
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        const auto sent = std::chrono::steady_clock::now();
        size_t len = 0;
        uint32_t from = 0;
        while (Receive(fd, buf, &len, &from)) {
            SearchDevRsp rec;
            // A swept address answers for itself; a broadcast may be answered by anyone.
            if ((task->broadcast || from == target) && ReadSearchReply(buf.data(), len, task->mainType, seq, &rec))
                found.push_back(rec);
            else if (log::Enabled(log::BroadcastStatus))
                log::Line("search dev ignore invalid msg\n");
            if (std::chrono::steady_clock::now() - sent > std::chrono::milliseconds(kReplyWindowMs))
                break;
        }
        ::close(fd);
    }
    if (log::Enabled(log::BroadcastStatus))
        log::Line("%u dev searched\n", unsigned(found.size()));
    {
        std::lock_guard<std::mutex> lock(task->ctx->mutex);
        task->ctx->results.insert(task->ctx->results.end(), found.begin(), found.end());
    }
    return 0;
}

bool ParseDotted(const char* text, size_t max, uint32_t* host)
{
    const std::string s(text, strnlen(text, max));
    in_addr a{};
    if (s.empty() || ::inet_pton(AF_INET, s.c_str(), &a) != 1)
        return false;
    *host = ntohl(a.s_addr);
    return true;
}

std::shared_ptr<SearchContext> NewContext(const BvNetSearchDevParam* p)
{
    auto ctx = std::make_shared<SearchContext>();
    ctx->callback = p->callback;
    ctx->user = p->user;
    return ctx;
}

void Schedule(SearchTask* task)
{
    // A task that cannot start drops its reference; the search still ends.
    if (sl_task_add(&SearchTaskFun, task) != 0)
        delete task;
}

// Every IPv4 address of an interface that is up, with its interface.
std::vector<LocalAddress> UpAddresses()
{
    std::vector<LocalAddress> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (ifaddrs* i = list; i; i = i->ifa_next)
            if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_UP))
                out.push_back({i->ifa_name ? i->ifa_name : "", i->ifa_flags,
                               ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr)});
        ::freeifaddrs(list);
    }
    return out;
}

// One attempt of a change: 1 confirmed, 0 refused or no answer.
int ChangeAttempt(uint32_t local, uint32_t target, bool broadcast, uint16_t mainType, const void* body,
                  uint32_t len, const char* key)
{
    const uint32_t seq = NextSequence();
    const int fd = OpenUdp(local, broadcast, 5000, 10000);
    if (fd < 0)
        return 0;
    int ok = 0;
    if (SendTo(fd, target, Message(mainType, seq, body, len))) {
        std::vector<uint8_t> buf(65536);
        size_t n = 0;
        uint32_t from = 0;
        while (Receive(fd, buf, &n, &from)) {
            int result = -1;
            // Sent to one device, only that device answers; a broadcast answer may come from
            // outside our subnet, so any sender that echoes the key counts.
            if ((broadcast || from == target) && ReadChangeReply(buf.data(), n, mainType, seq, key, &result)) {
                ok = result == 0 ? 1 : 0;
                break;
            }
        }
    } else if (log::Enabled(log::NetErr)) {
        log::Line("modify dev send to %s failed: %s\n", Dotted(target).c_str(), strerror(errno));
    }
    ::close(fd);
    return ok;
}

uint32_t AddressOf(const uint8_t b[4]) { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; }

}  // namespace
}  // namespace lan

uint16_t SearchMainType(int editionType)
{
    static const uint16_t kTypes[] = {631, 11, 618, 11, 620, 623, 11, 625, 628, 630, 11, 11, 636};
    if (editionType < -1 || editionType > 11)
        editionType = 11;
    return kTypes[editionType + 1];
}

namespace lan {
// The body of a datagram that answers the request (main type, sub type 0, sequence): what both
// the head and the datagram hold. Null for anything else.
const uint8_t* MatchingBody(const uint8_t* data, size_t len, uint16_t mainType, uint32_t seq, MsgHeadWrap* head,
                            size_t* bodyLen)
{
    if (!data || len < sizeof *head)
        return nullptr;
    std::memcpy(head, data, sizeof *head);
    if (head->mainType != mainType || head->subType != 0 || head->seq != seq)
        return nullptr;
    const size_t start = sizeof *head + head->extLen();
    if (start > len)
        return nullptr;
    *bodyLen = std::min<size_t>(head->bodyLen, len - start);
    return data + start;
}
}  // namespace lan

bool ReadSearchReply(const uint8_t* data, size_t len, uint16_t mainType, uint32_t seq, SearchDevRsp* out)
{
    MsgHeadWrap head;
    size_t body = 0;
    const uint8_t* p = lan::MatchingBody(data, len, mainType, seq, &head, &body);
    if (!p)
        return false;
    std::memset(out, 0, sizeof *out);
    std::memcpy(out, p, std::min(body, sizeof *out));
    return true;
}

bool ReadChangeReply(const uint8_t* data, size_t len, uint16_t mainType, uint32_t seq, const char* key, int* result)
{
    MsgHeadWrap head;
    size_t body = 0;
    const uint8_t* p = lan::MatchingBody(data, len, mainType, seq, &head, &body);
    const size_t keyLen = strnlen(key, 16);
    if (!p || body < keyLen || std::memcmp(p, key, keyLen) != 0)
        return false;
    *result = head.result;
    return true;
}

std::vector<uint32_t> ChangeSources(const std::vector<LocalAddress>& up, bool broadcast)
{
    // A limited broadcast sent from an address leaves through that address's interface, and
    // the host delivers a copy of it to itself. So each address of one interface would put the
    // same change on that link once more, and loopback's copy would reach a device on this
    // host a second time: a device took one change as several. One attempt per interface that
    // reaches a network; loopback only where there is none (a host, or a namespace, of its
    // own). Sent to the device's own address, the route picks the way out: one attempt.
    std::vector<uint32_t> out;
    if (broadcast) {
        const auto pick = [&](bool loopback) {
            std::vector<std::string> seen;
            for (const LocalAddress& a : up) {
                // An address label ("eth0:1") names the interface before its colon.
                const std::string link = a.interfaceName.substr(0, a.interfaceName.find(':'));
                const bool isLoopback = (a.flags & IFF_LOOPBACK) != 0;
                if (isLoopback != loopback || (!loopback && !(a.flags & IFF_BROADCAST)) ||
                    std::find(seen.begin(), seen.end(), link) != seen.end())
                    continue;
                seen.push_back(link);
                out.push_back(a.address);
            }
        };
        pick(false);
        if (out.empty())
            pick(true);
    }
    if (out.empty())
        out.push_back(INADDR_ANY);
    return out;
}

}  // namespace bvnet

extern "C" {

void BvNetSearchDev(const BvNetSearchDevParam* param)
{
    try {
        if (!param)
            return;
        auto* task = new bvnet::lan::SearchTask;
        task->ctx = bvnet::lan::NewContext(param);
        task->mainType = bvnet::SearchMainType(param->editionType);
        task->first = INADDR_BROADCAST;
        task->broadcast = true;
        bvnet::lan::Schedule(task);
    } catch (...) {
    }
}

void BvNetSearchDevPoint2Point(const BvNetSearchDevParam* param)
{
    try {
        if (!param)
            return;
        auto ctx = bvnet::lan::NewContext(param);
        uint32_t first = 0, last = 0;
        // An unreadable, reversed or oversized range ends at once (the context goes here).
        if (!bvnet::lan::ParseDotted(param->firstIp, sizeof param->firstIp, &first) ||
            !bvnet::lan::ParseDotted(param->lastIp, sizeof param->lastIp, &last) || first > last ||
            uint64_t(last) - first + 1 > bvnet::lan::kMaxSweep)
            return;
        const uint16_t mainType = bvnet::SearchMainType(param->editionType);
        for (uint64_t at = first; at <= last; at += 10) {
            auto* task = new bvnet::lan::SearchTask;
            task->ctx = ctx;
            task->mainType = mainType;
            task->first = uint32_t(at);
            task->count = uint32_t(std::min<uint64_t>(10, uint64_t(last) - at + 1));
            bvnet::lan::Schedule(task);
        }
    } catch (...) {
    }
}

int BvNetSetNewDevInfoEx(const BvNetNewDevInfoExParam* param)
{
    try {
        if (!param)
            return 0;
        const bool broadcast = param->pointToPoint == 0;
        const uint32_t target = broadcast ? INADDR_BROADCAST : bvnet::lan::AddressOf(param->currentIp);
        char key[17] = {};
        std::memcpy(key, param->key, 16);

        // The legacy form carries short credentials only; it goes too unless they could be cut.
        BvNetNewDevInfoParam legacy{};
        const bool sendLegacy =
            strnlen(param->user, sizeof param->user) < 10 || strnlen(param->password, sizeof param->password) < 14;
        if (sendLegacy) {
            std::memcpy(legacy.key, param->key, 16);
            std::memcpy(legacy.user, param->user, 10);
            std::memcpy(legacy.password, param->password, 14);
            std::memcpy(legacy.currentIp, param->currentIp, 24);
            legacy.mediaPort = uint16_t(param->mediaPort);
            legacy.webPort = uint16_t(param->webPort);
            legacy.netMode = param->netMode;
            legacy.fixed1 = param->fixed1;
            legacy.fixed0 = param->fixed0;
            legacy.devTypeNumber = param->devTypeNumber;
            std::memcpy(legacy.mac, param->mac, 36);
        }
        std::atomic<int> confirmed{0};
        std::vector<std::thread> threads;
        for (uint32_t local : bvnet::ChangeSources(bvnet::lan::UpAddresses(), broadcast)) {
            auto attempt = [&, local](uint16_t type, const void* body, uint32_t len) {
                try {
                    threads.emplace_back([&, local, type, body, len] {
                        if (bvnet::lan::ChangeAttempt(local, target, broadcast, type, body, len, key))
                            confirmed = 1;
                    });
                } catch (...) {
                    // A thread that cannot start is a failed attempt.
                }
            };
            attempt(13, param, sizeof *param);
            if (sendLegacy)
                attempt(12, &legacy, 116);
        }
        for (std::thread& t : threads)
            t.join();
        return confirmed.load();
    } catch (...) {
        return 0;
    }
}

int BvNetSetNewDevInfo(const BvNetNewDevInfoParam* param)
{
    try {
        if (!param)
            return 0;
        BvNetNewDevInfoExParam ex{};
        std::memcpy(ex.key, param->key, 16);
        std::memcpy(ex.user, param->user, sizeof param->user);
        std::memcpy(ex.password, param->password, sizeof param->password);
        std::memcpy(ex.currentIp, param->currentIp, 24);
        ex.mediaPort = param->mediaPort;
        ex.webPort = param->webPort;
        ex.netMode = param->netMode;
        ex.fixed1 = param->fixed1;
        ex.fixed0 = param->fixed0;
        ex.devTypeNumber = param->devTypeNumber;
        std::memcpy(ex.mac, param->mac, sizeof param->mac);
        return BvNetSetNewDevInfoEx(&ex);
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
