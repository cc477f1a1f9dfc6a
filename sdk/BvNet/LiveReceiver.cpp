#include "LiveReceiver.h"

#include "Common/TaskPool.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <cstdint>

namespace bvnet {

namespace {
thread_local bool t_onReceiver = false;
constexpr int kMaxEvents = 64;
// At most this much is added to a frame's way while the loop is busy: well under a frame's
// interval at any camera rate, and far less than a play cushion.
constexpr std::chrono::milliseconds kGatherWindow(5);
}  // namespace

LiveReceiver& LiveReceiver::Instance()
{
    // Never destroyed: no stream is left when the library is released, and the loop
    // ends with the last one.
    static LiveReceiver* r = new LiveReceiver;
    return *r;
}

bool LiveReceiver::Add(ILiveStream* s, int fd)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    if (m_epoll < 0) {
        m_epoll = epoll_create1(EPOLL_CLOEXEC);
        m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_epoll < 0 || m_wakeFd < 0)
            return false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = nullptr;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeFd, &ev) != 0)
            return false;
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.ptr = s;
    if (fd < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0)
        return false;
    m_streams[s] = fd;
    if (!m_running) {
        m_running = true;
        if (sl_task_add(&LiveReceiver::LoopFun, this) != 0) {
            m_running = false;
            m_streams.erase(s);
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
            return false;
        }
    }
    return true;
}

void LiveReceiver::Remove(ILiveStream* s)
{
    std::unique_lock<std::mutex> lk(m_mutex);
    if (!t_onReceiver)
        m_idle.wait(lk, [&] { return m_busy != s; });
    Forget(s);
}

void LiveReceiver::Forget(ILiveStream* s)
{
    auto it = m_streams.find(s);
    if (it == m_streams.end())
        return;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->second, nullptr);
    m_streams.erase(it);
    if (m_streams.empty())
        Wake();
}

void LiveReceiver::Wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

long LiveReceiver::LoopFun(void* self)
{
    t_onReceiver = true;
    static_cast<LiveReceiver*>(self)->Loop();
    t_onReceiver = false;
    return 0;
}

void LiveReceiver::Loop()
{
    epoll_event ev[kMaxEvents];
    bool gather = false;
    auto woke = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            if (m_streams.empty()) {
                m_running = false;
                return;
            }
        }
        // With many streams the bytes come in small pieces a fraction of a millisecond apart,
        // and every wake-up of this thread costs more than reading a frame. While they come
        // that often, the loop lets a short window of them gather before it looks again; a
        // quieter loop (a few cameras) still wakes for each piece at once.
        if (gather)
            std::this_thread::sleep_until(woke + kGatherWindow);
        const auto before = std::chrono::steady_clock::now();
        const int n = epoll_wait(m_epoll, ev, kMaxEvents, 1000);
        woke = std::chrono::steady_clock::now();
        gather = n > 0 && woke - before < kGatherWindow;
        if (n < 0 && errno != EINTR)
            return;
        for (int i = 0; i < n; ++i) {
            auto* s = static_cast<ILiveStream*>(ev[i].data.ptr);
            if (!s) {
                uint64_t v;
                [[maybe_unused]] ssize_t r = ::read(m_wakeFd, &v, sizeof v);
                continue;
            }
            {
                std::lock_guard<std::mutex> lk(m_mutex);
                if (!m_streams.count(s))
                    continue;
                m_busy = s;
            }
            const bool keep = s->OnReadable();
            std::lock_guard<std::mutex> lk(m_mutex);
            m_busy = nullptr;
            if (!keep)
                Forget(s);
            m_idle.notify_all();
        }
    }
}

}  // namespace bvnet
