// The parameter mappers over a camera's answers: byte 0 picks the request (a read, or a write
// that reads first and sends part of the camera's own XML back), byte 1 fills the record of a
// write, the rest are the camera's answers to the calls in turn, parted by "\n--next--\n" (the
// last one answers every further call). A loopback server of this process gives them back, so
// the mappers run as they do against a camera, sockets included.
#include "BvOnvif/OnvifParams.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Guards the two variables below: the fuzz thread refills them for each input while the server
// thread takes answers from them.
std::mutex g_lock;
std::vector<std::string> g_answers;
// Counts the answers handed out for the current input; it may run past the end of the list, as
// nextAnswer clamps it.
size_t g_next = 0;

std::string nextAnswer()
{
    std::lock_guard<std::mutex> hold(g_lock);
    // Must come before the clamp, because size() - 1 wraps round on an empty list.
    if (g_answers.empty())
        return std::string();
    // With two answers, successive calls get index 0, 1, 1, 1 and so on. The return copies the
    // string while the lock is still held, so a later clear() cannot touch it.
    const std::string& a = g_answers[std::min(g_next, g_answers.size() - 1)];
    ++g_next;
    return a;
}

// Reads one request (head and Content-Length body), answers it and closes.
void serve(int fd)
{
    std::string in;
    char buf[8192];
    size_t headEnd = std::string::npos;
    size_t want = 0;
    while (true) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        in.append(buf, size_t(n));
        // Searches everything received so far, so a blank line cut across two recv calls is still
        // found; once it is found, the length is not worked out again.
        if (headEnd == std::string::npos && (headEnd = in.find("\r\n\r\n")) != std::string::npos) {
            const size_t at = in.find("Content-Length:");
            // The number starts 15 characters on, after the header name and colon, and strtoul
            // skips the space. A match beyond the head is body text and does not count; with no
            // header the body is taken as empty.
            want = at != std::string::npos && at < headEnd ? size_t(std::strtoul(in.c_str() + at + 15, nullptr, 10)) : 0;
        }
        // The 4 is the blank line itself: a head ending at 200 with a length of 50 is complete at
        // 254 bytes.
        if (headEnd != std::string::npos && in.size() >= headEnd + 4 + want)
            break;
    }
    // Each connection uses up one answer, even if the peer closed before its request was complete.
    const std::string body = nextAnswer();
    const std::string out = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    size_t sent = 0;
    while (sent < out.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has
        // already closed into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    ::close(fd);
}

uint16_t startServer()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind picks a free one and getsockname reads it back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 64) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        std::abort();
    // One thread serves connections one after another, which keeps the answers in call order. The
    // socket already listens, so a connect made before the first accept just waits in the queue.
    std::thread([s] {
        while (true) {
            const int fd = ::accept(s, nullptr, nullptr);
            if (fd >= 0)
                serve(fd);
        }
    }).detach();
    return ntohs(a.sin_port);
}

void headOf(void*, void*, uint32_t) {}
void itemOf(void*, void*) {}

// Sets every byte, so R must be a plain struct; a fill of 1 makes a four-byte integer 0x01010101.
// Callers set size and other constrained fields afterwards, since this overwrites them.
template <typename R>
R record(uint8_t fill)
{
    R r;
    std::memset(&r, fill, sizeof r);
    return r;
}

// A write of one record, as the head or as the one item.
template <typename R>
void write(const bvonvif::ParamTarget& t, uint32_t code, const R& r, bool asHead)
{
    // Holds only a pointer to the record, which has to stay alive until setParam returns.
    BvNetSetParamParam w{};
    w.code = code;
    if (asHead) {
        w.head = &r;
    } else {
        w.items = &r;
        w.itemCount = 1;
    }
    bvonvif::setParam(t, w, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace bvonvif;
    // Started on the first input and kept for the life of the process.
    static const uint16_t port = startServer();
    if (size < 2)
        return 0;
    {
        // The lock is released at the end of this block, before any mapper runs: a mapper waits
        // for the server thread, which needs the same lock in nextAnswer.
        std::lock_guard<std::mutex> hold(g_lock);
        g_answers.clear();
        g_next = 0;
        const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
        const std::string mark = "\n--next--\n";
        size_t from = 0;
        // Keeps at most 16 answers and drops text after the sixteenth. At least one is stored, so
        // a two-byte input yields a single empty answer.
        while (g_answers.size() < 16) {
            const size_t at = text.find(mark, from);
            g_answers.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos)
                break;
            from = at + mark.size();
        }
    }
    ParamTarget t;
    t.host = "127.0.0.1";
    t.port = port;
    t.mediaPath = "/onvif/media_service";
    t.media2Path = "/onvif/media2_service";
    t.media2 = data[0] & 0x80;
    t.imagingPath = "/onvif/imaging_service";
    t.analyticsPath = "/onvif/analytics_service";
    t.sourceConfigToken = "VideoSourceConfig_0";
    t.sourceToken = "VideoSource_0";
    t.analyticsToken = "VideoAnalyticsConfig_0";
    const uint8_t fill = data[1];

    BvNetQueryParamParam q{};
    q.headCallback = &headOf;
    q.itemCallback = &itemOf;
    BvNetQueryParamParamEx qx{};
    uint8_t head[2048];
    uint8_t items[64 * sizeof(BvNetParamUser)];
    qx.headBuffer = head;
    qx.headSize = sizeof head;
    qx.itemBuffer = items;
    qx.itemSize = sizeof(BvNetParamUser);
    qx.itemCapacity = 64;
    // The top bit has already chosen media2, so 0x8A means case 10 with media2 set. Cases 0 to 4
    // read through callbacks, 5 to 8 into the buffers, and the rest write.
    switch ((data[0] & 0x7f) % 16) {
    case 0: q.code = BvNetParamCodeDeviceInfo; queryParam(t, q, nullptr); break;
    case 1: q.code = BvNetParamCodeLiveOsd; queryParam(t, q, nullptr); break;
    case 2: q.code = BvNetParamCodeFirmwareStart; queryParam(t, q, nullptr); break;
    case 3: q.code = BvNetParamCodeColor; queryParam(t, q, nullptr); break;
    case 4: q.code = BvNetParamCodeCameraSet; queryParam(t, q, nullptr); break;
    case 5: qx.code = BvNetParamCodeNetwork; queryParamEx(t, qx, nullptr); break;
    case 6: qx.code = BvNetParamCodeDateTime; queryParamEx(t, qx, nullptr); break;
    case 7: qx.code = BvNetParamCodeUser; queryParamEx(t, qx, nullptr); break;
    case 8: qx.code = BvNetParamCodeMotion; qx.itemSize = sizeof(BvNetParamMotion); queryParamEx(t, qx, nullptr); break;
    case 9: {
        // Keeps each byte within 0 to 100; a fill of 255 becomes 53.
        BvNetParamColor r = record<BvNetParamColor>(fill % 101);
        r.size = sizeof r;
        write(t, BvNetParamCodeColor, r, false);
        break;
    }
    case 10: {
        BvNetParamMotion r = record<BvNetParamMotion>(fill);
        r.size = sizeof r;
        r.sensitivity = fill % 8;
        write(t, BvNetParamCodeMotion, r, false);
        break;
    }
    case 11: {
        // Starts from zero so that only the modes set below vary with the fill.
        BvNetParamCameraSet r = record<BvNetParamCameraSet>(0);
        r.size = sizeof r;
        r.irCutMode = fill % 3;
        r.backLightMode = r.dwdrMode = r.wbMode = fill & 1;
        write(t, BvNetParamCodeCameraSet, r, false);
        break;
    }
    case 12: {
        BvNetParamNetwork r = record<BvNetParamNetwork>(fill);
        r.size = sizeof r;
        write(t, BvNetParamCodeNetwork, r, true);
        break;
    }
    case 13: {
        BvNetParamDateTime r = record<BvNetParamDateTime>(0);
        // The copy leaves out the terminator; the zeroed record supplies it.
        std::memcpy(r.timeZone, "UTC-1", 5);
        r.dateTimeType = fill & 1;
        r.year = 2026;
        r.month = r.day = 1;
        std::memcpy(r.ntpServer, "pool.example", 12);
        write(t, BvNetParamCodeDateTime, r, true);
        break;
    }
    case 14: {
        BvNetParamLiveOsd r = record<BvNetParamLiveOsd>(0);
        r.size = sizeof r;
        std::memcpy(r.chnName, "Gate", 4);
        r.showChnName = fill & 1;
        // Uses the second bit, so the two flags vary independently: a fill of 2 shows the time but
        // not the name.
        r.showDateTime = (fill >> 1) & 1;
        write(t, BvNetParamCodeLiveOsd, r, false);
        break;
    }
    default: {
        // Reached only for 15. The record is fixed, so here only the camera's answers and the
        // media2 bit vary.
        BvNetParamUser u = record<BvNetParamUser>(0);
        std::memcpy(u.name, "admin", 5);
        std::memcpy(u.password, "secret1", 7);
        u.admin = 1;
        write(t, BvNetParamCodeUser, u, false);
        break;
    }
    }
    return 0;
}
