#pragma once
// The library's one I/O thread: queued work runs on it one item at a time, in the order queued
// (status and message callbacks, search results). Started by BvOnvifInit, drained and joined by
// BvOnvifRelease.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace bvonvif {

class IoService
{
public:
    static IoService& instance();
    void start();
    // Runs what is queued, then ends and joins the thread.
    void stop();
    // False when the service is not running (the work is dropped).
    bool post(std::function<void()> work);
    bool onIoThread() const { return std::this_thread::get_id() == m_id; }

private:
    void run();
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queue;
    std::thread m_thread;
    std::thread::id m_id;
    bool m_running = false;
    bool m_stopping = false;
};

}  // namespace bvonvif
