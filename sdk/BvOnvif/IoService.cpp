#include "IoService.h"

namespace bvonvif {

IoService& IoService::instance()
{
    // Never destroyed, so that a process that ends without BvOnvifRelease does not end on a
    // running thread's destructor.
    static auto* s = new IoService;
    return *s;
}

void IoService::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running)
        return;
    m_running = true;
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
    m_id = m_thread.get_id();
}

void IoService::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running)
            return;
        m_stopping = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable() && !onIoThread())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
    m_id = std::thread::id();
}

bool IoService::post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running || m_stopping)
            return false;
        m_queue.push_back(std::move(work));
    }
    m_cv.notify_one();
    return true;
}

void IoService::run()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            if (m_queue.empty())
                return;
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        try {
            work();
        } catch (...) {
            // A queued handler never takes the I/O thread down.
        }
    }
}

}  // namespace bvonvif
