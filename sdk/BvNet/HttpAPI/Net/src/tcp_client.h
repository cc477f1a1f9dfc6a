#pragma once
// One media connection of an HTTP-API device: resolve, connect, one read always
// pending, a queue of outgoing buffers, a 2-second tick for time-outs and
// heartbeats, an orderly stop and, when asked, a reconnect after a delay. All of
// it runs on one I/O thread of the pool; every handler holds a shared reference.
// What the messages say is the stream client's business (the virtual steps).
#include "buffer.h"

#include "BvNet/HttpAPI/bv_io_service.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace bv {

namespace testing {
// The tick (2000 ms) and the reconnect delay (5000 ms) of media connections; the
// counters keep counting seconds per tick, so a faster tick shortens every time-out.
void set_stream_tick_ms(int ms);
void set_stream_reconnect_ms(int ms);
}  // namespace testing

class tcp_client : public std::enable_shared_from_this<tcp_client>
{
public:
    explicit tcp_client(int kind);
    virtual ~tcp_client();
    tcp_client(const tcp_client&) = delete;
    tcp_client& operator=(const tcp_client&) = delete;

    virtual void start();
    virtual void stop_async(const char* msg);
    // Returns once the connection has ended ("network closed" reported). Never on
    // the client's own I/O thread: there it falls back to stop_async.
    void stop_sync(const char* msg);
    // Any thread: 0, or -1 when stopped or not connected; the bytes are copied.
    int send_from_outside(const void* data, size_t length);
    // Posts fn to the client's thread with a reference to the client held.
    void post(std::function<void(tcp_client&)> fn);

    int kind() const { return kind_; }
    bool stopped() const { return stop_requested_; }
    io_service& service() { return svc_; }

    std::string host;
    int port = 0;
    int channel = -1;
    std::string log_name;
    bool auto_reconnect = false;

protected:
    // The first message of a connection (or the stream request once it was built).
    virtual int packer(buffer& out) = 0;
    virtual int unpacker(buffer& in) = 0;
    virtual int heartbeat_packer(buffer& out) = 0;
    virtual void handle_connect_status(int status) = 0;
    virtual void reset_stream() = 0;
    virtual int send_caller_buffer(const uint8_t* data, size_t n, buffer& out) = 0;

    void queue_for_sending(std::shared_ptr<buffer> b);
    // One line with the "[%s ch:%d this:%p] " lead, in the client kind's log category.
    void log(int level, const char* fmt, ...) const __attribute__((format(printf, 3, 4)));
    // The same line; with the category's switch off, on standard output as a trace (shown only
    // while the libraries' traces are on).
    void log_and_print(int level, const char* fmt, ...) const __attribute__((format(printf, 3, 4)));
    bool in_loop_stopped() const { return stopped_; }

private:
    void start_in_loop();
    void on_resolve(const boost::system::error_code& ec, boost::asio::ip::tcp::resolver::results_type r);
    void handle_async_timer(const boost::system::error_code& ec);
    void start_session(const boost::system::error_code& ec, size_t n, bool connected);
    void handle_send(const boost::system::error_code& ec, long n);
    void arm_read_write_timer();
    void handle_read_write_timer(const boost::system::error_code& ec);
    void stop_in_loop(const char* msg);
    void handle_reconnect(const boost::system::error_code& ec);
    void stop_with(const boost::system::error_code& ec, const char* what);

    const int kind_;
    io_service& svc_;
    boost::asio::ip::tcp::socket socket_;
    boost::asio::ip::tcp::resolver resolver_;
    boost::asio::steady_timer async_timer_;
    boost::asio::steady_timer rw_timer_;
    int session_state_ = 0;  // 0 connected, first message not built; 266 reading

    int read_idle_ = 0, write_busy_ = 0, heartbeat_elapsed_ = 0;
    int unanswered_heartbeats_ = 0;
    bool heartbeat_sent_ = false;
    bool stopped_ = false;
    std::atomic<bool> stop_requested_{false};
    std::atomic<bool> socket_open_{false};
    bool connecting_ = false, reading_ = false, writing_ = false;
    bool async_waiting_ = false, rw_waiting_ = false;
    bool closed_reported_ = false;

    std::deque<std::shared_ptr<buffer>> send_queue_;
    buffer recv_;

    std::mutex mutex_;
    std::shared_ptr<sync_event> waiter_;
};

}  // namespace bv
