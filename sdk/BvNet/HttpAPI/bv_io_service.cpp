#include "bv_io_service.h"

#include <boost/asio/post.hpp>

namespace bv {

void sync_event::signal()
{
    std::lock_guard<std::mutex> lk(mutex_);
    signalled_ = true;
    cv_.notify_all();
}

void sync_event::interrupt()
{
    std::lock_guard<std::mutex> lk(mutex_);
    interrupted_ = true;
    cv_.notify_all();
}

bool sync_event::wait()
{
    std::unique_lock<std::mutex> lk(mutex_);
    cv_.wait(lk, [this] { return signalled_ || interrupted_; });
    interrupted_ = false;
    return signalled_;
}

io_service::io_service() = default;

io_service::~io_service() { stop(); }

void io_service::start()
{
    std::lock_guard<std::mutex> lk(state_mutex_);
    if (thread_.joinable())
        return;
    std::lock_guard<std::recursive_mutex> gate(gate_);
    ctx_.restart();
    work_ = std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
        ctx_.get_executor());
    running_ = true;
    thread_ = std::thread([this] { ctx_.run(); });
}

void io_service::stop()
{
    std::lock_guard<std::mutex> lk(state_mutex_);
    if (!thread_.joinable())
        return;
    work_.reset();
    ctx_.stop();
    thread_.join();
    std::vector<std::shared_ptr<sync_event>> waiting;
    {
        std::lock_guard<std::recursive_mutex> gate(gate_);
        running_ = false;
        // Handlers already due (blocking callers waiting for theirs among them) still
        // run once here, alone: inline calls of other threads wait for the gate.
        ctx_.restart();
        ctx_.poll();
        waiting = waiters_;
    }
    // What those handlers started (a request on its way, a reply being read) will not
    // finish: its callers are woken to end it themselves.
    for (auto& w : waiting)
        w->interrupt();
}

void io_service::sync_handler(const std::function<void()>& fn)
{
    if (running_in_this_thread()) {
        fn();
        return;
    }
    auto ev = std::make_shared<sync_event>();
    {
        std::lock_guard<std::recursive_mutex> gate(gate_);
        if (!running_) {
            fn();
            return;
        }
        // Run by the thread, or by the stop's last run if the thread is ending.
        boost::asio::post(ctx_, [fn, ev] {
            fn();
            ev->signal();
        });
    }
    ev->wait();
}

bool io_service::post_if_running(std::function<void()> fn, const std::shared_ptr<sync_event>& waiter)
{
    std::lock_guard<std::recursive_mutex> gate(gate_);
    if (!running_)
        return false;
    if (waiter)
        waiters_.push_back(waiter);
    boost::asio::post(ctx_, std::move(fn));
    return true;
}

void io_service::forget_waiter(const std::shared_ptr<sync_event>& waiter)
{
    std::lock_guard<std::recursive_mutex> gate(gate_);
    for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
        if (*it == waiter) {
            waiters_.erase(it);
            return;
        }
    }
}

io_service_pool::io_service_pool()
{
    for (int i = 0; i < 2; ++i)
        services_.push_back(std::make_unique<io_service>());
}

io_service_pool& io_service_pool::instance(unsigned)
{
    // Never destroyed: handlers still queued at exit refer to its contexts.
    static io_service_pool* pool = new io_service_pool;
    return *pool;
}

io_service& io_service_pool::next() { return *services_[next_++ % services_.size()]; }

void io_service_pool::start()
{
    for (auto& s : services_)
        s->start();
}

void io_service_pool::stop()
{
    for (auto& s : services_)
        s->stop();
}

}  // namespace bv
