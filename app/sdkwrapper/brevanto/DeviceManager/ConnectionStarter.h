#pragma once
// Connection starts off the caller's thread. Starting a network SDK connection makes its loop's
// thread and client, which under load costs the GUI thread tens of milliseconds per device; a
// login only queues its start here. One thread runs the starts in the order queued.
//
// cancel() is the stop before delete: once it returns, the job has either finished or will
// never run, so the connection it belongs to may stop and go. It waits only for a job that is
// running at that moment (one start); a queued job is just dropped.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class ConnectionStarter
{
public:
    using Ticket = uint64_t;

    static ConnectionStarter& instance();

    // Queues a job; the ticket (never 0) names it for cancel().
    Ticket post(std::function<void()> job);
    void cancel(Ticket ticket);

    ConnectionStarter() = default;
    ~ConnectionStarter();
    ConnectionStarter(const ConnectionStarter&) = delete;
    ConnectionStarter& operator=(const ConnectionStarter&) = delete;

private:
    struct Job
    {
        Ticket ticket;
        std::function<void()> run;
    };
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;   // a job was queued, or the end
    std::condition_variable done_;   // the running job finished
    std::deque<Job> queue_;
    Ticket next_ = 1;
    Ticket running_ = 0;
    bool ending_ = false;
    std::thread thread_;
};
