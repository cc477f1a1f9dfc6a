/*
 * Runs one TCP connection on an I/O service: resolve, connect, then a read loop in start_session,
 * with virtual steps that build and parse the messages. Calls from other threads hand their work
 * to that service, so its handlers use the connection state without a lock; mutex_ guards just the
 * waiter of stop_sync. Failures and stops meet in stop_in_loop, which cancels what is pending and
 * is entered again by the cancelled handlers until the last one completes the teardown. From there
 * a timer may begin the next attempt through start_in_loop.
 */
#include "tcp_client.h"

#include "BvNet/NetLog.h"
#include "Common/DebugLog.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <cassert>
#include <cstdarg>
#include <cstdio>

namespace bv {

namespace {
std::atomic<int> g_tick_ms{2000};
std::atomic<int> g_reconnect_ms{5000};
constexpr int kResolveTimeout = 5, kConnectTimeout = 5;
// Seconds, compared by > with counters that grow by 2 per tick: 15 trips at 16, on the eighth
// tick, and 5 trips at 6, on the third.
constexpr int kReadTimeout = 15, kWriteTimeout = 15, kHeartbeatInterval = 5;
constexpr size_t kRecvReserve = 131072;

using clock = std::chrono::steady_clock;
}  // namespace

namespace testing {
// A value of 0 or less brings back the default.
void set_stream_tick_ms(int ms) { g_tick_ms = ms > 0 ? ms : 2000; }
void set_stream_reconnect_ms(int ms) { g_reconnect_ms = ms > 0 ? ms : 5000; }
}  // namespace testing

// Socket, resolver and both timers share one context, so their handlers run on the same service.
// Members initialise in declaration order, so svc_ has to stay declared before them.
tcp_client::tcp_client(int kind)
    : kind_(kind)
    , svc_(io_service_pool::instance().next())
    , socket_(svc_.context())
    , resolver_(svc_.context())
    , async_timer_(svc_.context())
    , rw_timer_(svc_.context())
{
    recv_.alloc(kRecvReserve);
}

tcp_client::~tcp_client() { log(1, "<~tcp_client>\n"); }

// The formatted text is cut at 399 characters; the lead is added afterwards and does not count
// towards that.
void tcp_client::log(int level, const char* fmt, ...) const
{
    char text[400];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    bvnet::log::ModuleLine(kind_, level, "[%s ch:%d this:%p] %s", log_name.c_str(), channel,
                           static_cast<const void*>(this), text);
}

void tcp_client::log_and_print(int level, const char* fmt, ...) const
{
    char text[400];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    // A written module line goes to standard output as well. With the module's log off the line
    // is a trace (a stream's first frame, its encryption): only for those who turned traces on.
    if (bvnet::log::ModuleOn(kind_))
        bvnet::log::ModuleLine(kind_, level, "[%s ch:%d this:%p] %s", log_name.c_str(), channel,
                               static_cast<const void*>(this), text);
    else
        BV_DEBUGF("[%s ch:%d this:%p] %s", log_name.c_str(), channel, static_cast<const void*>(this), text);
}

// The captured reference keeps the client alive until fn has run. shared_from_this needs an owning
// shared_ptr, so this cannot be used from a constructor or on a client that lives on the stack.
void tcp_client::post(std::function<void(tcp_client&)> fn)
{
    auto self = shared_from_this();
    boost::asio::post(svc_.context(), [self, fn] { fn(*self); });
}

void tcp_client::start()
{
    log(1, "<start>\n");
    post([](tcp_client& c) { c.start_in_loop(); });
}

void tcp_client::stop_async(const char* msg)
{
    log(1, "<stop_async> begin, msg:%s\n", msg ? msg : "null");
    // Set before posting, so that a start_in_loop or reconnect already queued gives up when it
    // runs. Nothing clears this flag again: a stopped client cannot be restarted, and a new one is
    // needed.
    stop_requested_ = true;
    post([](tcp_client& c) {
        c.stopped_ = true;
        c.stop_in_loop(nullptr);
    });
}

void tcp_client::stop_sync(const char* msg)
{
    // Waiting here would wait for ourselves.
    assert(!svc_.running_in_this_thread() && "a stream is stopped on its own I/O thread");
    if (svc_.running_in_this_thread()) {
        stop_async(msg);
        return;
    }
    log(1, "<stop_sync> begin, msg:%s\n", msg ? msg : "null");
    stop_requested_ = true;
    auto self = shared_from_this();
    auto close_here = [self] {
        boost::system::error_code ignored;
        self->socket_.close(ignored);
    };
    auto ev = std::make_shared<sync_event>();
    const bool posted = svc_.post_if_running(
        [self, ev] {
            {
                // The inner block gives the mutex back before stop_in_loop, which locks the same
                // non-recursive mutex to signal the waiter and would otherwise deadlock. The
                // waiter must be stored first, since that very call may already complete the
                // teardown.
                std::lock_guard<std::mutex> lk(self->mutex_);
                self->waiter_ = ev;
            }
            self->stopped_ = true;
            self->stop_in_loop(nullptr);
        },
        ev);
    if (!posted) {
        // No thread runs the service (the library is released): nothing more can run.
        svc_.sync_handler(close_here);
        return;
    }
    // Woken without the signal: the service stopped before the connection ended.
    if (!ev->wait())
        svc_.sync_handler(close_here);
    svc_.forget_waiter(ev);
    log(1, "<stop_sync> end\n");
    std::lock_guard<std::mutex> lk(mutex_);
    waiter_.reset();
}

// A result of 0 means only that the bytes were copied and posted: the posted part still drops them
// if a stop came in between or send_caller_buffer refuses them. -2 reports that the copy itself
// failed.
int tcp_client::send_from_outside(const void* data, size_t length)
{
    if (stop_requested_ || !socket_open_)
        return -1;
    if (!data || length == 0)
        return -1;
    auto copy = std::make_shared<std::vector<uint8_t>>();
    try {
        copy->assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    } catch (...) {
        return -2;
    }
    post([copy](tcp_client& c) {
        if (c.stop_requested_ || c.stopped_)
            return;
        auto b = std::make_shared<buffer>();
        if (c.send_caller_buffer(copy->data(), copy->size(), *b) == 0 && b->readable())
            c.queue_for_sending(b);
    });
    return 0;
}

void tcp_client::start_in_loop()
{
    if (stop_requested_)
        return;
    // Lets this attempt report its own status 4; without it a reconnected session would end
    // silently.
    closed_reported_ = false;
    // async_timer_ limits the resolve, then the connect, and later measures the reconnect delay.
    // These phases never overlap, so one timer and one async_waiting_ flag are enough.
    async_timer_.expires_after(std::chrono::seconds(kResolveTimeout));
    async_waiting_ = true;
    auto self = shared_from_this();
    async_timer_.async_wait([self](const boost::system::error_code& ec) { self->handle_async_timer(ec); });
    connecting_ = true;
    handle_connect_status(1);
    resolver_.async_resolve(host, std::to_string(port),
                            [self](const boost::system::error_code& ec,
                                   boost::asio::ip::tcp::resolver::results_type r) { self->on_resolve(ec, r); });
}

// Joins the error text and the place, as in "null<--->send error" when a handler ended without an
// error code.
void tcp_client::stop_with(const boost::system::error_code& ec, const char* what)
{
    char msg[256];
    std::snprintf(msg, sizeof msg, "%s<--->%s", ec ? ec.message().c_str() : "null", what);
    stop_in_loop(msg);
}

void tcp_client::on_resolve(const boost::system::error_code& ec, boost::asio::ip::tcp::resolver::results_type r)
{
    connecting_ = false;
    if (ec || stopped_) {
        stop_with(ec, "resolve error");
        return;
    }
    connecting_ = true;
    // Changing the expiry aborts the wait armed for the resolve. Its handler then finds the new
    // expiry still ahead and waits again, so no second wait is started here.
    async_timer_.expires_after(std::chrono::seconds(kConnectTimeout));
    handle_connect_status(2);
    auto self = shared_from_this();
    boost::asio::async_connect(socket_, r,
                               [self](const boost::system::error_code& e, const boost::asio::ip::tcp::endpoint&) {
                                   self->start_session(e, 0, true);
                               });
}

// The error code is ignored because the expiry decides: an aborted wait whose expiry lies ahead is
// simply renewed. After the connect the expiry is the maximum time point, so a wait stays pending
// for the whole session and only stop_in_loop's cancel ends it.
void tcp_client::handle_async_timer(const boost::system::error_code&)
{
    async_waiting_ = false;
    if (stopped_) {
        stop_in_loop("async_timer stopped");
        return;
    }
    if (async_timer_.expiry() <= clock::now()) {
        stop_in_loop("handle_async_timer time_out");
        return;
    }
    async_waiting_ = true;
    auto self = shared_from_this();
    async_timer_.async_wait([self](const boost::system::error_code& e) { self->handle_async_timer(e); });
}

// Completion handler of the connect and of each read. In state 0 it builds the first message and
// starts the tick, and n is unused; in state 266 it hands n new bytes to unpacker. Both paths end
// by issuing the next read, which is what keeps the loop going.
void tcp_client::start_session(const boost::system::error_code& ec, size_t n, bool connected)
{
    if (connected) {
        connecting_ = false;
        async_timer_.expires_at(clock::time_point::max());
    }
    reading_ = false;
    read_idle_ = 0;
    if (ec) {
        stop_with(ec, "start session error");
        return;
    }
    // A stop can arrive while a successful connect is already queued. socket_open_ then has to
    // stay false, or send_from_outside would accept data for a dead connection.
    if (connected && !stopped_) {
        socket_open_ = true;
        boost::system::error_code ignored;
        socket_.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    }
    if (session_state_ == 0) {
        handle_connect_status(3);
        auto b = std::make_shared<buffer>();
        if (packer(*b) != 0) {
            stop_in_loop("packer error");
            return;
        }
        if (b->readable())
            queue_for_sending(b);
        arm_read_write_timer();
        log(0, "begin while, stopped:%d, socket_open:%d\n", int(stopped_), int(socket_.is_open()));
    } else if (session_state_ == 266) {
        // Received bytes of whatever kind count as an answer, not just a heartbeat reply.
        unanswered_heartbeats_ = 0;
        recv_.update_write_index(n);
        if (unpacker(recv_) != 0) {
            stop_in_loop("unpacker error");
            return;
        }
    }
    if (stopped_ || !socket_.is_open()) {
        log(0, "end while, stopped:%d, socket_open:%d\n", int(stopped_), int(socket_.is_open()));
        if (!stopped_)
            stop_in_loop("socket closed");
        return;
    }
    // Free room of at least 65536 bytes is used as it is; below that alloc has to succeed, and its
    // failure ends the connection.
    if (recv_.writable() > 65535 || recv_.alloc(kRecvReserve) == 0) {
        reading_ = true;
        session_state_ = 266;
        auto self = shared_from_this();
        socket_.async_read_some(boost::asio::buffer(recv_.write_ptr(), recv_.writable()),
                                [self](const boost::system::error_code& e, size_t got) {
                                    self->start_session(e, got, false);
                                });
    } else {
        stop_in_loop("resize recv buffer error");
    }
}

// async_write may need several socket writes, so a second one started before the first completes
// could mix the bytes of two messages. writing_ keeps one in flight; the -1 starts an idle queue.
void tcp_client::queue_for_sending(std::shared_ptr<buffer> b)
{
    send_queue_.push_back(std::move(b));
    if (!writing_)
        handle_send({}, -1);
}

// n is the byte count of a finished write, or -1 for a first call with nothing written yet. A
// finished buffer leaves the queue and the next one follows at once.
void tcp_client::handle_send(const boost::system::error_code& ec, long n)
{
    writing_ = false;
    write_busy_ = 0;
    if (ec || stopped_ || !socket_.is_open()) {
        stop_with(ec, "send error");
        return;
    }
    if (send_queue_.empty())
        return;
    if (n != -1) {
        auto& front = send_queue_.front();
        front->update_read_index(size_t(n));
        if (front->readable() == 0) {
            // A heartbeat counts as unanswered once it is wholly written, not while it waits in
            // the queue.
            if (front->heartbeat) {
                ++unanswered_heartbeats_;
                heartbeat_sent_ = true;
            }
            send_queue_.pop_front();
            if (send_queue_.empty())
                return;
        }
    }
    writing_ = true;
    auto front = send_queue_.front();
    auto self = shared_from_this();
    // The handler holds front too, so the memory being written outlives any change to the queue.
    boost::asio::async_write(socket_, boost::asio::buffer(front->read_ptr(), front->readable()),
                             [self, front](const boost::system::error_code& e, size_t wrote) {
                                 self->handle_send(e, long(wrote));
                             });
}

void tcp_client::arm_read_write_timer()
{
    rw_timer_.expires_after(std::chrono::milliseconds(g_tick_ms.load()));
    rw_waiting_ = true;
    auto self = shared_from_this();
    rw_timer_.async_wait([self](const boost::system::error_code& e) { self->handle_read_write_timer(e); });
}

void tcp_client::handle_read_write_timer(const boost::system::error_code&)
{
    rw_waiting_ = false;
    if (stopped_) {
        stop_in_loop("read_write_timer stopped");
        return;
    }
    if (rw_timer_.expiry() > clock::now()) {
        log(2, "<handle_read_deadline_timer>, time out\n");
        arm_read_write_timer();
        return;
    }
    // Idle time grows only while the operation is pending; start_session and handle_send set their
    // counter back to 0 on completion.
    if (reading_)
        read_idle_ += 2;
    if (writing_)
        write_busy_ += 2;
    heartbeat_elapsed_ += 2;
    // With a device silent from the start and a heartbeat written on every third tick, the eighth
    // tick finds two unanswered and goes on; the sixteenth finds five and stops, after about 32
    // seconds at the default tick.
    if (read_idle_ > kReadTimeout) {
        read_idle_ = 0;
        // Silence is tolerated while heartbeats flow, until three go unanswered.
        if (!reading_ || !heartbeat_sent_ || unanswered_heartbeats_ > 2) {
            stop_in_loop("read timer time out");
            return;
        }
        if (unanswered_heartbeats_ == 2)
            log(2, "<handle_read_deadline_timer>, recevie timeout:%d\n", 2);
    }
    if (write_busy_ > kWriteTimeout) {
        write_busy_ = 0;
        stop_in_loop("write timer time out");
        return;
    }
    if (heartbeat_elapsed_ > kHeartbeatInterval) {
        heartbeat_elapsed_ = 0;
        // With sends still queued the heartbeat is skipped, and the next chance comes three ticks
        // later.
        if (send_queue_.empty()) {
            auto b = std::make_shared<buffer>();
            if (heartbeat_packer(*b) != 0) {
                stop_in_loop("heat_beat timer packer error");
                return;
            }
            if (b->readable())
                queue_for_sending(b);
        }
    }
    arm_read_write_timer();
}

// Safe to enter repeatedly, and it must be: the first call closes the socket and cancels the
// timers, but their handlers are still to come. Each clears its own flag and calls back in, and
// only the call that finds no flag set goes on to the teardown.
void tcp_client::stop_in_loop(const char* msg)
{
    log(1, "<stop_in_loop>, message:%s\n", msg ? msg : "null");
    stopped_ = true;
    boost::system::error_code ignored;
    if (socket_.is_open()) {
        socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }
    socket_open_ = false;
    if (connecting_)
        resolver_.cancel();
    if (async_waiting_)
        async_timer_.cancel();
    if (rw_waiting_)
        rw_timer_.cancel();
    // Resetting buffers or starting a new attempt while a handler is outstanding would let that
    // old handler act on the new session.
    const bool outstanding = connecting_ || reading_ || writing_ || async_waiting_ || rw_waiting_;
    if (outstanding)
        return;
    // A stop during the reconnect delay comes through here a second time; the flag keeps status 4
    // from being reported twice.
    if (!closed_reported_) {
        closed_reported_ = true;
        handle_connect_status(4);
    }
    // The next attempt needs a clean slate: a set stopped_ would end it at on_resolve, and state 0
    // makes it build its first message again.
    stopped_ = false;
    unanswered_heartbeats_ = read_idle_ = write_busy_ = heartbeat_elapsed_ = 0;
    heartbeat_sent_ = false;
    recv_.reset();
    recv_.alloc(kRecvReserve);
    send_queue_.clear();
    session_state_ = 0;
    reset_stream();
    {
        std::lock_guard<std::mutex> lk(mutex_);
        log(1, "<stop_in_loop>, e_:%p,m_:%p\n", static_cast<const void*>(waiter_.get()),
            static_cast<const void*>(&mutex_));
        // Signalled after status 4 and reset_stream, so stop_sync returns when both are done.
        if (waiter_)
            waiter_->signal();
        else if (stop_requested_)
            log(1, "<stop_async> end\n");
    }
    if (stop_requested_ || !auto_reconnect)
        return;
    async_timer_.expires_after(std::chrono::milliseconds(g_reconnect_ms.load()));
    async_waiting_ = true;
    auto self = shared_from_this();
    async_timer_.async_wait([self](const boost::system::error_code& e) { self->handle_reconnect(e); });
}

// Reached when the delay has run out or stop_in_loop cancelled it. In the second case it goes back
// to stop_in_loop, which now finds nothing pending and can wake a waiting stop_sync.
void tcp_client::handle_reconnect(const boost::system::error_code&)
{
    async_waiting_ = false;
    if (stopped_ || stop_requested_) {
        stopped_ = true;
        stop_in_loop("reconnect timer stopped");
        return;
    }
    if (async_timer_.expiry() > clock::now()) {
        stop_in_loop("handle_reconnect canceled");
        return;
    }
    log(1, "<handle_reconnect>\n");
    start_in_loop();
}

}  // namespace bv
