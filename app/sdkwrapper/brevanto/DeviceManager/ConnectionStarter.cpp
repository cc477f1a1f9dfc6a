#include "sdkwrapper/brevanto/DeviceManager/ConnectionStarter.h"

#include <algorithm>

ConnectionStarter& ConnectionStarter::instance()
{
    static ConnectionStarter starter;
    return starter;
}

// Every connection cancels its start when it logs out, so at exit the queue is empty and the
// thread only waits for work.
ConnectionStarter::~ConnectionStarter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

ConnectionStarter::Ticket ConnectionStarter::post(std::function<void()> job)
{
    Ticket ticket = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ticket = next_++;
        queue_.push_back(Job{ticket, std::move(job)});
        if (!thread_.joinable())
            thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_one();
    return ticket;
}

void ConnectionStarter::cancel(Ticket ticket)
{
    if (ticket == 0)
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [ticket](const Job& j) { return j.ticket == ticket; }),
                 queue_.end());
    done_.wait(lock, [this, ticket] { return running_ != ticket; });
}

void ConnectionStarter::loop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        if (ending_)
            return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        running_ = job.ticket;
        lock.unlock();
        try {
            job.run();
        } catch (...) {
        }
        job.run = nullptr;  // what it captured goes before the job counts as finished
        lock.lock();
        running_ = 0;
        done_.notify_all();
    }
}
