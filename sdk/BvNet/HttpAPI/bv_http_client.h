#pragma once
// The SDK's asynchronous HTTP(S)/1.1 client. One `http_client` per remote host
// and login, reused for many requests (one at a time); one `private_client` per
// TCP or TLS connection. Everything of a client and its connections runs on the
// single thread of the I/O service it took at creation; every request is
// answered exactly once through its callback, on that thread.
#include "HttpAuth.h"
#include "BvNet/NetLog.h"
#include "bv_cert_store.h"
#include "bv_http_err.h"
#include "bv_http_reply.h"
#include "bv_io_service.h"
#include "bv_url.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/optional.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace bv {

namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;
using string_response = http::response<http::string_body>;
using http_callback =
    std::function<void(boost::system::error_code, boost::system::error_code, const string_response&)>;

// Replies are read with these bounds whatever the peer announces.
constexpr std::uint64_t kHttpBodyLimit = 8u * 1024 * 1024;
constexpr std::uint32_t kHttpHeaderLimit = 16u * 1024;
constexpr std::size_t kHttpReadBufferLimit = 1024 * 1024;

struct client_info
{
    std::string target;      // path with optional "?" query, sent as it is
    std::string body;        // ignored by the GET client
    bool is_ssl = false;
    std::int32_t connect_timeout = 0;  // seconds, 0: 5; covers connect, tunnel introduction, handshake
    std::int32_t timeout = 0;          // seconds, 0: 15; each of write, read, TLS close
    char dbg_msg[256] = {};
};

struct login_param
{
    std::string host;
    std::int32_t port = 0;
    std::string user;      // empty: no HTTP authentication
    std::string password;  // empty: no HTTP authentication
    std::string display_ip;
    char tunnel[256] = {};  // byte 0 non-zero: through the local P2P agent's tunnel
    // A device with a self-signed certificate: remembered on first contact,
    // refused when it changes. Off: the certificate must verify for the host.
    bool trust_on_first_use = false;
};

template <class ReqBody, class ResBody> class http_client;

// One connection of a client; defined in bv_http_client_impl.h, which only the file that
// instantiates the clients includes.
template <class ReqBody, class ResBody> class private_client;

template <class ReqBody, class ResBody = http::string_body>
class http_client : public std::enable_shared_from_this<http_client<ReqBody, ResBody>>
{
public:
    using connection_type = private_client<ReqBody, ResBody>;

    static std::shared_ptr<http_client> create()
    {
        return std::shared_ptr<http_client>(new http_client(io_service_pool::instance(2).next()));
    }

    ~http_client()
    {
        log(1, "===[ip:%s, this:%p]: destroy http_client\n", ip().c_str(), static_cast<void*>(this));
    }

    // Does not wait for the I/O thread: the client's requests are posted to that same thread
    // after this, and it runs its handlers in order, so each request sees these values. (A
    // waiting hop here cost the GUI thread a wake-up of a busy I/O thread for every device that
    // logged in.)
    void set_login_param(login_param&& p)
    {
        auto self = this->shared_from_this();
        auto lp = std::make_shared<login_param>(std::move(p));
        std::function<void()> apply = [self, lp] {
            // Another address (a directory's second one) is looked up, not reached at the
            // endpoints the old one resolved to.
            if (self->host_ != lp->host || self->port_ != lp->port)
                self->results_ = tcp::resolver::results_type();
            self->host_ = std::move(lp->host);
            self->port_ = lp->port;
            self->user_ = std::move(lp->user);
            self->password_ = std::move(lp->password);
            self->display_ip_ = std::move(lp->display_ip);
            std::memcpy(self->tunnel_, lp->tunnel, sizeof self->tunnel_);
            self->trust_on_first_use_ = lp->trust_on_first_use;
            self->app_running_ = true;
        };
        // On the I/O thread, or with no thread running the service: at once, as before.
        if (io_service_.running_in_this_thread() || !io_service_.post_if_running(apply))
            io_service_.sync_handler(apply);
    }

    // Blocking POST: returns once this request's callback has run. Not on an I/O thread.
    // `is_post` false sends the same request as a GET that carries the body.
    // The body-specific calls are member templates, so that instantiating a client leaves out
    // the calls its body type does not have.
    template <class R = ReqBody>
    void post(client_info&& info, http_callback&& cb, bool re_resolve, bool is_post = true)
    {
        static_assert(std::is_same<R, http::string_body>::value, "post is for the text-body client");
        const boost::system::error_code ok;
        if (io_service_.running_in_this_thread()) {
            // Waiting here could never end.
            cb(make_error(http_err::operation_fail), ok, empty_response_);
            return;
        }
        apply_defaults(info);
        auto ev = std::make_shared<sync_event>();
        auto self = this->shared_from_this();
        auto shared = std::make_shared<client_info>(std::move(info));
        auto call = std::make_shared<http_callback>(std::move(cb));
        const bool posted = io_service_.post_if_running(
            [self, shared, call, ev, re_resolve, is_post] {
                self->start(std::move(*shared), std::move(*call), is_post, ev, re_resolve);
            },
            ev);
        if (!posted) {
            (*call)(make_error(http_err::app_stopped), ok, empty_response_);
            return;
        }
        // Woken without the answer: the service stopped with the request unfinished.
        while (!ev->wait())
            io_service_.sync_handler([self, ev] { self->abandon(ev); });
        io_service_.forget_waiter(ev);
    }

    template <class R = ReqBody>
    void async_post(client_info&& info, http_callback&& cb)
    {
        static_assert(std::is_same<R, http::string_body>::value, "async_post is for the text-body client");
        dispatch(std::move(info), std::move(cb), true);
    }

    template <class R = ReqBody>
    void async_get(client_info&& info, http_callback&& cb)
    {
        static_assert(std::is_same<R, http::empty_body>::value, "async_get is for the empty-body client");
        dispatch(std::move(info), std::move(cb), false);
    }

    // Returns once no callback of the client's requests can run any more.
    void stop();

    // Session strings, assigned by callers between set_login_param and the first request.
    std::string cookie_;
    std::string csrf_token_;
    // The last 401 asked for Basic alone on a plain connection, and the password was kept back.
    std::atomic<bool> plain_basic_refused_{false};

private:
    friend class private_client<ReqBody, ResBody>;

    explicit http_client(io_service& svc)
        : io_service_(svc)
        , resolver_(svc.context())
    {
        log(1, "===[ip:null, this:%p]: create http_client\n", static_cast<void*>(this));
    }

    static void apply_defaults(client_info& info)
    {
        if (info.connect_timeout == 0)
            info.connect_timeout = 5;
        if (info.timeout == 0)
            info.timeout = 15;
    }

    void dispatch(client_info&& info, http_callback&& cb, bool is_post)
    {
        apply_defaults(info);
        auto self = this->shared_from_this();
        auto shared = std::make_shared<client_info>(std::move(info));
        // Off the I/O thread never answered on the caller's thread, which may hold a lock its
        // callback takes: with no thread running, the request waits for a start or the stop.
        boost::asio::dispatch(io_service_.context(), [self, shared, cb = std::move(cb), is_post]() mutable {
            self->start(std::move(*shared), std::move(cb), is_post);
        });
    }

    // The service stopped while a blocking request was under way: nothing will finish
    // it, so it is answered here and its connection closed.
    void abandon(const std::shared_ptr<sync_event>& waiter);

    std::string ip() const { return display_ip_.empty() ? host_ : display_ip_; }

    template <class... Args> void log(int level, const char* fmt, Args... args) const
    {
        if (bvnet::log::Enabled(bvnet::log::HttpStatus))
            bvnet::log::ModuleLine(11, level, fmt, args...);
    }

    void log_start(const client_info& info, const char* step) const
    {
        if (info.target == "/API/Event/Check")
            return;
        log(1, "===[ip:%s, this:%p]: start post(%d):%s, dbg_msg:%s, %s\n", ip().c_str(),
            static_cast<const void*>(this), int(info.is_ssl), info.target.c_str(),
            info.dbg_msg[0] ? info.dbg_msg : "empty", step);
    }

    bool request_is_clean(const client_info& info) const
    {
        return is_clean_target(info.target) && is_clean_header_value(host_) && is_clean_header_value(cookie_)
            && is_clean_header_value(csrf_token_) && is_clean_header_value(user_);
    }

    void start(client_info&& info, http_callback&& cb, bool is_post,
               const std::shared_ptr<sync_event>& waiter = nullptr, bool re_resolve = false);

    void start_in_loop(client_info&& info, bool is_post);

    void connect_socket(client_info&& info, bool is_post);

    // Calls the request's callback once, then releases a blocking caller.
    void answer(http_err result, const boost::system::error_code& ec, const string_response* res,
                const std::string& target);

    io_service& io_service_;
    tcp::resolver resolver_;
    tcp::resolver::results_type results_;
    bool app_running_ = false;
    std::string host_;
    std::int32_t port_ = 0;
    std::string user_;
    std::string password_;
    std::string display_ip_;
    char tunnel_[256] = {};
    bool trust_on_first_use_ = false;
    http_callback callback_;
    std::shared_ptr<sync_event> waiter_;
    std::mutex mutex_;
    std::weak_ptr<connection_type> private_client_;
    boost::system::error_code last_error_;
    string_response empty_response_{http::status::ok, 11};
    unsigned generation_ = 0;
};

using text_http_client = http_client<http::string_body, http::string_body>;
using get_http_client = http_client<http::empty_body, http::string_body>;

// The two clients are instantiated once, in bv_http_client.cpp and bv_http_client_get.cpp: Beast's templates behind them
// cost every including file tens of seconds of compiling otherwise.
extern template class http_client<http::string_body, http::string_body>;
extern template class http_client<http::empty_body, http::string_body>;

}  // namespace bv
