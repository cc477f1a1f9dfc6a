#include "OnvifEvents.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace bvonvif {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> g_repeatMs{20000};
std::atomic<int> g_termSeconds{60};

constexpr int kPullTimeoutSeconds = 10;
constexpr int kRetryMs = 3000;
constexpr int kIdleConnectionMs = 10000;

std::string term() { return "PT" + std::to_string(g_termSeconds.load()) + "S"; }

std::string eventOp(const char* nsUri, const char* name, const std::string& inner = std::string())
{
    if (inner.empty())
        return std::string("<") + name + " xmlns=\"" + nsUri + "\"/>";
    return std::string("<") + name + " xmlns=\"" + nsUri + "\">" + inner + "</" + name + ">";
}

// The subscription manager's address from an answer: only its path is used, at the login
// address, whatever host the camera names.
std::string subscriptionPath(const XmlNode& body)
{
    const XmlNode* ref = body.child("SubscriptionReference");
    const XmlNode* addr = ref ? ref->child("Address") : nullptr;
    const std::string a = addr ? addr->value() : std::string();
    return a.empty() ? std::string() : servicePath(a);
}

void setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

std::string peerText(const sockaddr_storage& ss)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (ss.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(ss).sin_addr, text, sizeof text);
    else if (ss.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(ss).sin6_addr, text, sizeof text);
    return text;
}

// The local address of a connection to the camera (numeric host only: no name lookup).
std::string localAddressTowards(const std::string& host, uint16_t port, const std::atomic<bool>& cancel)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res)
        return std::string();
    std::string out;
    const int fd = ::socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        setNonBlocking(fd);
        int r = ::connect(fd, res->ai_addr, res->ai_addrlen);
        if (r != 0 && errno == EINPROGRESS) {
            for (int waited = 0; waited < 3000 && !cancel.load(); waited += 10) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 10) > 0) {
                    int err = 0;
                    socklen_t len = sizeof err;
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                    r = err == 0 ? 0 : -1;
                    break;
                }
            }
        }
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        if (r == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) == 0)
            out = peerText(ss);
        ::close(fd);
    }
    ::freeaddrinfo(res);
    return out;
}

}  // namespace

void setEventRepeatMs(int ms) { g_repeatMs.store(ms > 0 ? ms : 20000); }
void setEventTermSeconds(int seconds) { g_termSeconds.store(seconds > 0 ? seconds : 60); }

// ---- PushListener

struct PushListener::Conn
{
    int fd = -1;
    Clock::time_point opened = Clock::now();
    PushRequestReader reader{kMaxMessage};
    ~Conn()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

PushListener::PushListener() = default;
PushListener::~PushListener() { close(); }

bool PushListener::open(const std::string& localAddress, const std::string& peerAddress)
{
    close();
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    // Port 0: the system hands out a free port, so no two listeners of the process (nor any
    // other program) share one, without the draws and retries a port of our own choosing needs.
    if (::getaddrinfo(localAddress.c_str(), "0", &hints, &res) != 0 || !res)
        return false;
    m_fd = ::socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = m_fd >= 0 && ::bind(m_fd, res->ai_addr, res->ai_addrlen) == 0 && ::listen(m_fd, 16) == 0;
    ::freeaddrinfo(res);
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (ok && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&ss), &len) == 0)
        m_port = ntohs(ss.ss_family == AF_INET ? reinterpret_cast<sockaddr_in&>(ss).sin_port
                                               : reinterpret_cast<sockaddr_in6&>(ss).sin6_port);
    if (!ok || !m_port) {
        close();
        return false;
    }
    setNonBlocking(m_fd);
    m_local = localAddress;
    m_peer = peerAddress;
    return true;
}

void PushListener::close()
{
    m_conns.clear();
    m_connCount.store(0);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_port = 0;
}

void PushListener::acceptAll()
{
    for (;;) {
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        const int fd = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // Only the camera may push, and no more than a few at once.
        if (peerText(ss) != m_peer || int(m_conns.size()) >= kMaxConnections) {
            std::fprintf(stderr, "onvif: push connection from %s refused\n", peerText(ss).c_str());
            ::close(fd);
            continue;
        }
        auto c = std::make_unique<Conn>();
        c->fd = fd;
        m_conns.push_back(std::move(c));
    }
}

bool PushListener::readFrom(Conn& c, const Handler& handler)
{
    char buf[16384];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        PushRequestReader::State s;
        if (n > 0)
            s = c.reader.feed(buf, size_t(n));
        else if (n == 0)
            s = c.reader.closed();
        else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return true;
        else
            return false;
        if (s == PushRequestReader::NeedMore) {
            if (n == 0)
                return false;
            continue;
        }
        if (s == PushRequestReader::Complete && handler)
            handler(c.reader.body());
        // The camera gets a status line before the close: its HTTP client reads a connection
        // closed with no answer as a failed delivery of the notification.
        const int status = c.reader.answerStatus();
        const char* reason = status == 200 ? "OK" : status == 413 ? "Payload Too Large" : "Bad Request";
        const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        return false;
    }
}

void PushListener::serve(int ms, const Handler& handler, const std::atomic<bool>* cancel)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (m_fd >= 0 && !(cancel && cancel->load())) {
        const auto now = Clock::now();
        if (now >= deadline)
            return;
        // A connection that sends nothing whole within its time goes.
        m_conns.erase(std::remove_if(m_conns.begin(), m_conns.end(),
                                     [&](const std::unique_ptr<Conn>& c) {
                                         return now - c->opened > std::chrono::milliseconds(kIdleConnectionMs);
                                     }),
                      m_conns.end());
        m_connCount.store(int(m_conns.size()));
        std::vector<pollfd> fds;
        fds.push_back({m_fd, POLLIN, 0});
        for (const auto& c : m_conns)
            fds.push_back({c->fd, POLLIN, 0});
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        const int r = ::poll(fds.data(), fds.size(), int(std::min<long long>(left, 10)));
        if (r <= 0)
            continue;
        std::vector<Conn*> done;
        for (size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents && !readFrom(*m_conns[i - 1], handler))
                done.push_back(m_conns[i - 1].get());
        m_conns.erase(std::remove_if(m_conns.begin(), m_conns.end(),
                                     [&](const std::unique_ptr<Conn>& c) {
                                         return std::find(done.begin(), done.end(), c.get()) != done.end();
                                     }),
                      m_conns.end());
        if (fds[0].revents & POLLIN)
            acceptAll();
        m_connCount.store(int(m_conns.size()));
    }
}

// ---- OnvifEvents

OnvifEvents::OnvifEvents(EventTarget target, Report report) : m_t(std::move(target)), m_report(std::move(report)) {}

OnvifEvents::~OnvifEvents() { stop(); }

void OnvifEvents::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void OnvifEvents::stop()
{
    m_stop.store(true);
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();  // the last owner went on this thread: it ends by itself
    else
        m_thread.join();
}

void PullPacer::answered(long long sentMs, long long answeredMs, long long timeoutMs, size_t events)
{
    m_failures = 0;
    // A little early still counts as held: the camera's clock and ours differ.
    const bool held = answeredMs - sentMs >= timeoutMs - timeoutMs / 10;
    m_next = events > 0 || held ? answeredMs : std::max(answeredMs, sentMs + kEmptyGapMs);
}

void PullPacer::failed(long long nowMs)
{
    ++m_failures;
    const int shift = std::min(m_failures - 1, 5);
    m_next = nowMs + std::min(kEmptyGapMs << shift, kMaxBackoffMs);
}

bool OnvifEvents::pause(int ms)
{
    for (int waited = 0; waited < ms && !m_stop.load(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !m_stop.load();
}

void OnvifEvents::run()
{
    SoapClient soap(m_t.host, m_t.port, m_t.user, m_t.password, &m_stop);
    soap.setClock(m_t.clock);
    if (m_t.pullPoint)
        runPull(soap);
    else
        runPush(soap);
    if (!m_subscription.empty()) {
        // Bounded, and not cancelled by the stop that brought us here.
        SoapClient last(m_t.host, m_t.port, m_t.user, m_t.password, nullptr);
        last.setClock(soap.clock());
        last.timeouts.connectMs = 500;
        last.timeouts.sendMs = last.timeouts.receiveMs = 1000;
        SoapAnswer a;
        last.call(m_subscription, eventOp(ns::kWsnt, "Unsubscribe"), true, a);
        m_subscription.clear();
    }
    m_listener.reset();
}

bool OnvifEvents::subscribePull(SoapClient& soap)
{
    SoapAnswer a;
    const std::string body =
        eventOp(ns::kEvents, "CreatePullPointSubscription", "<InitialTerminationTime>" + term() + "</InitialTerminationTime>");
    if (soap.call(m_t.eventsPath, body, true, a) != SoapResult::Ok || !a.body)
        return false;
    m_subscription = subscriptionPath(*a.body);
    if (m_subscription.empty())
        return false;
    m_renewAt = Clock::now() + std::chrono::seconds(g_termSeconds.load()) / 2;
    return true;
}

bool OnvifEvents::renew(SoapClient& soap)
{
    SoapAnswer a;
    if (soap.call(m_subscription, eventOp(ns::kWsnt, "Renew", "<TerminationTime>" + term() + "</TerminationTime>"), true, a) !=
        SoapResult::Ok)
        return false;
    m_renewAt = Clock::now() + std::chrono::seconds(g_termSeconds.load()) / 2;
    return true;
}

void OnvifEvents::syncPoint(SoapClient& soap)
{
    // Its answer changes nothing: a camera that refuses it keeps the subscription, and its
    // states then come with their next change.
    SoapAnswer a;
    soap.call(m_subscription, eventOp(ns::kEvents, "SetSynchronizationPoint"), true, a);
}

int OnvifEvents::msToNextRepeat() const
{
    int best = g_repeatMs.load();
    const auto now = Clock::now();
    for (const auto& a : m_active) {
        const auto due = a.second.lastSent + std::chrono::milliseconds(g_repeatMs.load());
        best = std::min<int>(best, int(std::max<long long>(
                                       0, std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count())));
    }
    return best;
}

void OnvifEvents::repeatActive()
{
    const auto now = Clock::now();
    for (auto& a : m_active)
        if (now - a.second.lastSent >= std::chrono::milliseconds(g_repeatMs.load())) {
            a.second.lastSent = now;
            if (m_report && !m_stop.load())
                m_report(a.first.first, alarmRecord(a.first.first, a.first.second, true, a.second.when));
        }
}

void OnvifEvents::handle(const std::vector<EventNote>& notes)
{
    const int channels = int(m_t.channelTokens.size());
    for (const EventNote& e : notes) {
        if (m_stop.load())
            return;
        const BvNetDateTime when = eventTime(e.utcTime, m_t.timeZone);
        if (e.kind == EventDisk) {
            if (m_report)
                m_report(EventDisk, diskRecord(e.diskState, e.diskNo, when));
            continue;
        }
        int ch = channelOfToken(e.sourceToken, m_t.channelTokens);
        // Inputs are numbered on their own; the others belong to a channel of the camera.
        if (e.kind != EventInput && channels > 0 && ch >= channels)
            ch = 0;
        const auto key = std::make_pair(e.kind, ch);
        const auto it = m_active.find(key);
        if (e.active) {
            if (it != m_active.end())
                continue;
            m_active[key] = Active{Clock::now(), when};
            if (m_report)
                m_report(e.kind, alarmRecord(e.kind, ch, true, when));
        } else if (it != m_active.end()) {
            m_active.erase(it);
            if (m_report)
                m_report(e.kind, alarmRecord(e.kind, ch, false, when));
        }
    }
}

void OnvifEvents::runPull(SoapClient& soap)
{
    soap.timeouts.receiveMs = (kPullTimeoutSeconds + 10) * 1000;
    PullPacer pacer;
    const auto nowMs = [] {
        return (long long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    };
    while (!m_stop.load()) {
        if (m_subscription.empty()) {
            if (!subscribePull(soap)) {
                m_subscription.clear();
                repeatActive();
                if (!pause(kRetryMs))
                    return;
                continue;
            }
            syncPoint(soap);
        }
        if (Clock::now() >= m_renewAt && !renew(soap)) {
            m_subscription.clear();
            continue;
        }
        // Not longer than the next repeat is due, nor past the renewal.
        const auto toRenew =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_renewAt - Clock::now()).count();
        const long long waitMs = std::max<long long>(
            1000, std::min<long long>({kPullTimeoutSeconds * 1000LL, (long long)msToNextRepeat(), toRenew}));
        SoapAnswer a;
        const long long timeoutS = (waitMs + 999) / 1000;
        const std::string body = eventOp(ns::kEvents, "PullMessages",
                                    "<Timeout>PT" + std::to_string(timeoutS) +
                                        "S</Timeout><MessageLimit>20</MessageLimit>");
        const long long sent = nowMs();
        const SoapResult r = soap.call(m_subscription, body, true, a);
        if (m_stop.load())
            return;
        if (r != SoapResult::Ok || !a.body) {
            // The camera dropped the subscription or went away: a new one, then its current states,
            // after a pause that grows while it keeps failing.
            m_subscription.clear();
            repeatActive();
            pacer.failed(nowMs());
            if (!pause(int(std::max<long long>(0, pacer.nextAtMs() - nowMs()))))
                return;
            continue;
        }
        const std::vector<EventNote> notes = readNotifications(*a.body);
        pacer.answered(sent, nowMs(), timeoutS * 1000, notes.size());
        handle(notes);
        repeatActive();
        if (pacer.nextAtMs() > nowMs() && !pause(int(pacer.nextAtMs() - nowMs())))
            return;
    }
}

void OnvifEvents::runPush(SoapClient& soap)
{
    soap.timeouts.connectMs = 3000;
    soap.timeouts.sendMs = soap.timeouts.receiveMs = 5000;
    const PushListener::Handler onBody = [this](const std::string& body) {
        std::vector<EventNote> notes;
        if (readNotificationsXml(body.data(), body.size(), notes))
            handle(notes);
    };
    while (!m_stop.load()) {
        if (m_subscription.empty()) {
            bool ok = false;
            if (!m_listener) {
                const std::string local = localAddressTowards(m_t.host, m_t.port, m_stop);
                auto l = std::make_unique<PushListener>();
                if (!local.empty() && l->open(local, m_t.host))
                    m_listener = std::move(l);
            }
            if (m_listener) {
                const std::string host = m_listener->address().find(':') != std::string::npos
                                             ? "[" + m_listener->address() + "]"
                                             : m_listener->address();
                const std::string consumer = "http://" + host + ":" + std::to_string(m_listener->port()) +
                                             "/onvif_notify_server";
                SoapAnswer a;
                const std::string body =
                    eventOp(ns::kWsnt, "Subscribe",
                       "<ConsumerReference><Address xmlns=\"" + std::string(ns::kWsa) + "\">" + xmlEscape(consumer) +
                           "</Address></ConsumerReference><InitialTerminationTime>" + term() +
                           "</InitialTerminationTime>");
                if (soap.call(m_t.eventsPath, body, true, a) == SoapResult::Ok && a.body) {
                    m_subscription = subscriptionPath(*a.body);
                    ok = !m_subscription.empty();
                    m_renewAt = Clock::now() + std::chrono::seconds(g_termSeconds.load()) / 2;
                }
            }
            if (!ok) {
                m_subscription.clear();
                repeatActive();
                if (m_listener)
                    m_listener->serve(kRetryMs, onBody, &m_stop);
                else if (!pause(kRetryMs))
                    return;
                continue;
            }
            syncPoint(soap);
        }
        if (Clock::now() >= m_renewAt && !renew(soap)) {
            m_subscription.clear();
            continue;
        }
        const auto toRenew =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_renewAt - Clock::now()).count();
        const long long waitMs = std::max<long long>(10, std::min<long long>((long long)msToNextRepeat(), toRenew));
        m_listener->serve(int(waitMs), onBody, &m_stop);
        repeatActive();
    }
}

}  // namespace bvonvif
