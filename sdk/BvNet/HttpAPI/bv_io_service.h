#pragma once
// The I/O threads of the HTTP side: each service is one io_context run by one
// thread; clients take a service round robin and keep it for life.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bv {

// A sticky event: a signal that comes before the wait is not lost. A waiter can
// also be woken without the signal (its service stopped): wait() then says false.
class sync_event
{
public:
    void signal();
    void interrupt();
    // True once signalled; false when interrupted before that (the interruption is used up).
    bool wait();

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
    bool interrupted_ = false;
};

class io_service
{
public:
    io_service();
    ~io_service();
    io_service(const io_service&) = delete;
    io_service& operator=(const io_service&) = delete;

    // Both are idempotent: a second start or a stop without a thread does nothing.
    void start();
    void stop();
    bool running() const { return running_; }
    bool running_in_this_thread() { return ctx_.get_executor().running_in_this_thread(); }
    boost::asio::io_context& context() { return ctx_; }

    // Runs `fn` on the service's thread and returns once it has run (inline when
    // already there, or when no thread runs the service).
    void sync_handler(const std::function<void()>& fn);

    // Posts `fn` to the service's thread; false, with nothing posted, when no thread
    // runs the service. A caller that then waits passes its `waiter`: a stop runs what
    // was posted, then interrupts every waiter still registered, since what those
    // handlers started will not finish; the caller ends its work itself (sync_handler
    // runs inline then) and forgets the waiter when done.
    bool post_if_running(std::function<void()> fn, const std::shared_ptr<sync_event>& waiter = nullptr);
    void forget_waiter(const std::shared_ptr<sync_event>& waiter);

private:
    boost::asio::io_context ctx_;
    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::thread thread_;
    std::mutex state_mutex_;
    // Held while a handler runs off the thread (an inline call, the last handlers of a
    // stop) and while posts decide whether a thread will run them: two threads never
    // run the service's handlers at once, and nothing is posted after a stop's last run.
    std::recursive_mutex gate_;
    std::vector<std::shared_ptr<sync_event>> waiters_;  // under gate_
    std::atomic<bool> running_{false};
};

class io_service_pool
{
public:
    // The process-wide pool: always two services, whatever `n` is.
    static io_service_pool& instance(unsigned n = 0);
    io_service& next();
    void start();
    void stop();

private:
    io_service_pool();
    std::vector<std::unique_ptr<io_service>> services_;
    std::atomic<unsigned> next_{0};
};

}  // namespace bv
