/*
 * Carries a request out: looks the host up, opens or reuses a connection, writes, reads the reply,
 * and sends again with credentials after a 401. Control runs from start() through start_in_loop()
 * into a connection, where each completion handler sets off the next step, and returns through
 * answer(), which calls the callback and wakes a blocked caller. The connection owns its client,
 * while the client holds just a weak pointer back, so pending handlers keep the connection alive.
 * The state belongs to one I/O thread; only waiter_ is guarded by a mutex.
 */
#pragma once
// The bodies of the HTTP client that reach into its connections, and the connection itself:
// included only by the two files that instantiate the clients.
#include "bv_http_client.h"

namespace bv {

// Serves one request at a time and may serve several in turn while the peer keeps the connection
// open. Once closing_ is set the object answers nothing more; it lives on just until its last
// pending handler has run.
template <class ReqBody, class ResBody>
class private_client : public std::enable_shared_from_this<private_client<ReqBody, ResBody>>
{
public:
    using client_type = http_client<ReqBody, ResBody>;
    using stream_type = boost::beast::ssl_stream<boost::beast::tcp_stream>;

    private_client(std::shared_ptr<client_type> client, client_info&& info, bool is_post)
        : client_(std::move(client))
        , is_ssl_(info.is_ssl)
        , is_post_(is_post)
        , reply_(kHttpBodyLimit, kHttpHeaderLimit, kHttpReadBufferLimit)
        , hold_(client_->io_service_.context())
        , connect_timeout_(info.connect_timeout)
        , timeout_(info.timeout)
    {
        take(std::move(info));
        for (auto& s : streams_)
            s = std::make_unique<stream_type>(client_->io_service_.context(), ssl_context_g());
    }

    bool is_ssl() const { return is_ssl_; }
    bool busy() const { return reading_ || writing_; }

    // An idle connection has no read or write pending, and the client's pointer to it is weak.
    // This wait, whose handler does nothing but hold `self`, keeps it alive between requests, and
    // through client_ the client as well, until close() cancels it.
    void start_hold_shared_ptr_timer()
    {
        if (hold_armed_)
            hold_.cancel();
        hold_armed_ = true;
        // The latest possible time, so the wait ends by cancellation and not by expiry.
        hold_.expires_at(boost::asio::steady_timer::time_point::max());
        auto self = this->shared_from_this();
        hold_.async_wait([self](const boost::system::error_code&) {});
    }

    void connect()
    {
        ++connect_count_;
        reading_ = true;
        // This deadline is not renewed before build_and_send(), so connect, tunnel introduction
        // and TLS handshake share it.
        set_timeout(connect_timeout_);
        auto self = this->shared_from_this();
        boost::beast::get_lowest_layer(stream()).async_connect(
            client_->results_, [self](const boost::system::error_code& ec, const tcp::endpoint&) {
                self->on_connect(ec);
            });
    }

    // A later request on this live connection.
    void send_request(client_info&& info)
    {
        take(std::move(info));
        // A value made for the previous target would not fit this one.
        req_.erase(http::field::authorization);
        // The request goes out without credentials, so where the device demands them each request
        // first gets a 401 and is then sent again.
        build_and_send();
    }

    // Gives up the hold and the client's pointer first, then ends by state: a pending operation is
    // left to finish with its cancellation, an established TLS session gets a timed shutdown, and
    // a plain socket is shut down directly. The socket itself closes when the last handler lets go
    // of the object.
    void close()
    {
        if (closing_)
            return;
        // Set before anything else, so that a fail() reached from here or from a cancelled handler
        // neither answers nor closes again.
        closing_ = true;
        if (hold_armed_) {
            hold_armed_ = false;
            hold_.cancel();
        }
        detach();
        auto& lowest = boost::beast::get_lowest_layer(stream());
        lowest.cancel();
        if (reading_ || writing_)
            return;  // the cancelled operation ends later without a second answer
        if (is_ssl_ && tls_up_) {
            set_timeout(timeout_);
            auto self = this->shared_from_this();
            stream().async_shutdown([self](const boost::system::error_code& ec) { self->on_shutdown(ec); });
            return;
        }
        boost::system::error_code ec;
        lowest.socket().shutdown(tcp::socket::shutdown_both, ec);
        if (ec && ec != boost::asio::error::not_connected && ec != boost::asio::error::bad_descriptor)
            fail(http_err::shutdown_err, ec);
    }

private:
    friend class http_client<ReqBody, ResBody>;

    // The first connect uses stream 0 and the second, after a 401 that closed the connection,
    // stream 1, whose SSL object has not yet done a handshake. The choice follows connect_count_,
    // so code that means the old stream must run before connect() raises the count.
    stream_type& stream() { return *streams_[connect_count_ > 1 ? 1 : 0]; }

    void take(client_info&& info)
    {
        target_ = std::move(info.target);
        body_ = std::move(info.body);
        // A caller may have filled all 256 bytes; the forced zero bounds the string copy on the
        // next line.
        info.dbg_msg[sizeof info.dbg_msg - 1] = 0;
        dbg_ = info.dbg_msg;
    }

    void set_timeout(int seconds)
    {
        // Only a timeout of 0 was replaced by a default earlier, so negative values arrive here:
        // -5 becomes 1 second, and 7200 becomes 3599.
        if (seconds < 1)
            seconds = 1;
        if (seconds > 3599)
            seconds = 3599;
        boost::beast::get_lowest_layer(stream()).expires_after(std::chrono::seconds(seconds));
    }

    bool stopped() const { return !client_->app_running_; }

    // A connection that will be closed is no longer the client's current one
    // before its answer goes out: a callback that issues the next request at
    // once then gets a connection of its own.
    void detach()
    {
        // The client may already point to a newer connection, which an older one that ends late
        // must not clear.
        if (client_->private_client_.lock().get() == this)
            client_->private_client_.reset();
    }

    void fail(http_err result, const boost::system::error_code& ec)
    {
        detach();
        // With closing_ set, the callback held by the client may belong to a later request, so
        // this connection must not touch it.
        if (!closing_)
            client_->answer(result, ec, nullptr, target_);
        close();
    }

    // Ends the request when the application stopped or the step timed out or failed; true then.
    bool step_failed(const boost::system::error_code& ec, http_err timed_out, http_err failed)
    {
        // Tested before the error code, because a stop also cancels the step, and that would
        // otherwise be reported as a plain failure.
        if (stopped())
            fail(http_err::app_stopped, client_->last_error_);
        else if (ec == boost::beast::error::timeout)
            fail(timed_out, ec);
        else if (ec)
            fail(failed, ec);
        else
            return false;
        return true;
    }

    void on_connect(const boost::system::error_code& ec)
    {
        reading_ = false;
        if (step_failed(ec, http_err::connect_timeout, http_err::connect_err))
            return;
        // The introduction goes over bare TCP ahead of any TLS: 8 bytes of tag, a 4-byte
        // little-endian length, then the text with its terminating zero. For target "/a" without a
        // debug message the text is "/a, dgb_msg:empty", 17 characters, so the length is 18 (12 00
        // 00 00 in hex) and 30 bytes are sent. A longer text is cut to 255 characters, which makes
        // the length at most 256.
        if (client_->tunnel_[0] && !target_.empty()) {
            char text[256];
            std::snprintf(text, sizeof text, "%s, dgb_msg:%s", target_.c_str(), dbg_.empty() ? "empty" : dbg_.c_str());
            const std::uint32_t n = std::uint32_t(std::strlen(text) + 1);
            intro_.assign("BVP2PMSG");
            for (int i = 0; i < 4; ++i)
                intro_.push_back(char((n >> (8 * i)) & 0xFF));
            intro_.append(text, n);
            writing_ = true;
            auto self = this->shared_from_this();
            boost::asio::async_write(boost::beast::get_lowest_layer(stream()), boost::asio::buffer(intro_),
                                     [self](const boost::system::error_code& wec, std::size_t) {
                                         self->writing_ = false;
                                         if (self->stopped())
                                             return self->fail(http_err::app_stopped, self->client_->last_error_);
                                         if (wec)
                                             return self->fail(http_err::write_err, wec);
                                         self->after_connect();
                                     });
            return;
        }
        after_connect();
    }

    void after_connect()
    {
        if (!is_ssl_)
            return build_and_send();
        // Has to come before the handshake, since the server name travels in the client's first
        // handshake message.
        prepare_peer_check(stream().native_handle(), client_->host_);
        reading_ = true;
        auto self = this->shared_from_this();
        stream().async_handshake(boost::asio::ssl::stream_base::client,
                                 [self](const boost::system::error_code& ec) { self->on_handshake(ec); });
    }

    void on_handshake(const boost::system::error_code& ec)
    {
        reading_ = false;
        if (stopped())
            return fail(http_err::app_stopped, client_->last_error_);
        if (ec)
            return fail(http_err::handshake_err, ec);
        tls_up_ = true;
        std::string detail;
        // Nothing of the request, session cookie included, has been sent yet; it goes out only if
        // this check gives ok.
        const peer_check pc = check_peer(stream().native_handle(), client_->host_, client_->port_,
                                         client_->trust_on_first_use_, detail);
        if (pc != peer_check::ok) {
            client_->log(3, "===[ip:%s, this:%p]: certificate refused: %s\n", client_->ip().c_str(),
                         static_cast<void*>(client_.get()), detail.c_str());
            return fail(pc == peer_check::changed ? http_err::cert_changed : http_err::cert_verify_err,
                        client_->last_error_);
        }
        build_and_send();
    }

    // Also used to repeat a request after a 401. req_ outlives the first sending, so an
    // Authorization field set in between is kept, and set() replaces the other fields instead of
    // adding second ones.
    void build_and_send()
    {
        req_.version(11);
        req_.method(is_post_ ? http::verb::post : http::verb::get);
        req_.target(target_);
        req_.set(http::field::host, client_->host_);
        req_.set(http::field::user_agent, "Boost.Beast/266");
        if constexpr (std::is_same<ReqBody, http::string_body>::value)
            req_.body() = body_;
        req_.prepare_payload();
        req_.set(http::field::content_type, "application/json");
        // The two session values go together: if either is empty, neither is set.
        if (!client_->cookie_.empty() && !client_->csrf_token_.empty()) {
            req_.set(http::field::cookie, client_->cookie_);
            req_.set("X-csrftoken", client_->csrf_token_);
        }
        writing_ = true;
        set_timeout(timeout_);
        auto self = this->shared_from_this();
        // The write refers to req_ without copying it, so `self` must keep the object alive until
        // the handler has run.
        auto done = [self](const boost::system::error_code& ec, std::size_t) { self->on_write(ec); };
        if (is_ssl_)
            http::async_write(stream(), req_, done);
        else
            http::async_write(boost::beast::get_lowest_layer(stream()), req_, done);
    }

    void on_write(const boost::system::error_code& ec)
    {
        writing_ = false;
        if (step_failed(ec, http_err::write_timeout, http_err::write_err))
            return;
        reading_ = true;
        reply_.reset();
        // Set once for the whole reply; read_some() does not renew it, so a peer that sends a
        // little at a time cannot stretch the wait.
        set_timeout(timeout_);
        read_some();
    }

    // Piece by piece through our own reader: the library's one-call read parses eagerly,
    // and then it lets a body larger than the limit through; the reader also keeps the
    // parser clear of its chunk-header assertion.
    void read_some()
    {
        // Bytes already buffered are parsed before more are asked for. A complete reply and a
        // parse error both leave through on_read(), with `ec` telling them apart.
        boost::system::error_code ec;
        if (reply_.step(ec) || ec)
            return on_read(ec);
        if (reply_.full())
            return on_read(http::error::buffer_overflow);
        auto self = this->shared_from_this();
        auto done = [self](const boost::system::error_code& rec, std::size_t n) {
            self->reply_.commit(n);
            if (self->closing_)
                return self->on_read(rec);
            // A reply without a stated length ends with the connection, so the reader decides
            // whether this end is an error. A TLS peer that drops the connection without a closing
            // message gives stream_truncated instead, which counts as a read error below.
            if (rec == boost::asio::error::eof) {
                boost::system::error_code eec;
                self->reply_.at_eof(eec);
                return self->on_read(eec);
            }
            if (rec)
                return self->on_read(rec);
            self->read_some();
        };
        if (is_ssl_)
            stream().async_read_some(reply_.prepare(), done);
        else
            boost::beast::get_lowest_layer(stream()).async_read_some(reply_.prepare(), done);
    }

    void on_read(const boost::system::error_code& ec)
    {
        // Cleared before the answer, so that a callback issuing the next request at once finds
        // this connection free and can reuse it.
        reading_ = false;
        if (step_failed(ec, http_err::read_timeout, http_err::read_err))
            return;
        const http::response<ResBody>& res = reply_.parser().get();
        if (res.result() == http::status::unauthorized)
            return on_unauthorized(res);
        // Worked out before the callback runs, as the callback may already start the next request
        // here. Only a 200 keeps the connection: a 404 reaches the callback as operation_success
        // with its status, and the connection is then closed even if the peer would keep it.
        const bool keep = res.result() == http::status::ok && res.keep_alive();
        if (!keep)
            detach();
        if (!closing_)
            client_->answer(http_err::operation_success, ec, &res, target_);
        if (!keep)
            close();
    }

    void on_unauthorized(const http::response<ResBody>& res)
    {
        // Of several challenges the Digest one is answered, so a device that also
        // offers Basic never gets the password readable; Basic alone is answered
        // inside TLS only, and a 401 without a challenge ends the request.
        std::string challenge, all;
        // Beast keeps fields of the same name next to each other, so the loop may stop at the
        // first other name. From "Basic realm=a" and "Digest realm=a" the second is taken; with no
        // Digest among them, the values are joined by ", ".
        for (auto it = res.find(http::field::www_authenticate);
             it != res.end() && it->name() == http::field::www_authenticate; ++it) {
            const std::string v(it->value());
            std::string lower(v);
            for (auto& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (challenge.empty() && lower.find("digest") != std::string::npos)
                challenge = v;
            all += (all.empty() ? "" : ", ") + v;
        }
        if (challenge.empty())
            challenge = all;
        std::string value;
        // send_request() erases the field, so its presence means that this same request was
        // already sent with credentials and was refused.
        const bool authorized = req_.find(http::field::authorization) != req_.end();
        client_->plain_basic_refused_ = !is_ssl_ && !authorized && http_auth::basic_only(challenge);
        if (!http_auth::generate_authorization(client_->user_, client_->password_, challenge,
                                               is_post_ ? "POST" : "GET", target_, authorized, is_ssl_, value)
            || !is_clean_header_value(value))
            return fail(http_err::generate_auth_err, client_->last_error_);
        req_.set(http::field::authorization, value);
        if (res.keep_alive())
            return build_and_send();
        // The device closes after its 401: the same request again on a new connection.
        boost::system::error_code ignored;
        // Must precede connect(), after which stream() gives the other stream. tls_up_ is cleared
        // too, since the new connection has no session yet and a close() before its handshake must
        // not attempt a TLS shutdown.
        boost::beast::get_lowest_layer(stream()).socket().close(ignored);
        tls_up_ = false;
        reply_.discard();
        connect();
    }

    // The request had its answer before the shutdown began, so an error is only logged. End of
    // stream, truncation and cancellation are common ways for a close to end and are passed over.
    void on_shutdown(const boost::system::error_code& ec)
    {
        if (ec && ec != boost::asio::error::eof && ec != boost::asio::ssl::error::stream_truncated
            && ec != boost::asio::error::operation_aborted)
            client_->log(3, "===[ip:%s, this:%p]: stop post:%s, callback fail:%s===<%d-%s>, send_to_app:0\n",
                         client_->ip().c_str(), static_cast<void*>(client_.get()), target_.c_str(), "shutdown_err",
                         ec.value(), ec.message().c_str());
    }

    // Declared first because the initialiser of hold_ reads client_, and members are initialised
    // in order of declaration.
    std::shared_ptr<client_type> client_;
    std::string target_;
    std::string body_;
    bool is_ssl_;
    bool is_post_;
    std::string dbg_;
    std::array<std::unique_ptr<stream_type>, 2> streams_;
    int connect_count_ = 0;
    bool tls_up_ = false;
    http::request<ReqBody> req_;
    http_reply_reader<ResBody> reply_;
    // reading_ covers the connect, the handshake and the reply; writing_ covers the tunnel
    // introduction and the request. Together they tell close() whether a handler is still due, and
    // the client whether the connection can be reused.
    bool reading_ = false;
    bool writing_ = false;
    bool closing_ = false;
    boost::asio::steady_timer hold_;
    bool hold_armed_ = false;
    int connect_timeout_;
    int timeout_;
    // A member and not a local, because the asynchronous write refers to its bytes until it
    // completes.
    std::string intro_;
};

template <class ReqBody, class ResBody>
void http_client<ReqBody, ResBody>::stop()
{
    auto self = this->shared_from_this();
    io_service_.sync_handler([self] {
        // Cleared before answer(), so a callback that issues a new request from within gets
        // app_stopped instead of a new connection.
        self->app_running_ = false;
        // A lookup that has already finished can no longer be cancelled; its queued handler sees
        // the changed number and returns.
        ++self->generation_;
        self->resolver_.cancel();
        self->answer(http_err::app_stopped, self->last_error_, nullptr, "null");
        if (auto c = self->private_client_.lock())
            c->close();
        self->private_client_.reset();
    });
}

template <class ReqBody, class ResBody>
void http_client<ReqBody, ResBody>::abandon(const std::shared_ptr<sync_event>& waiter)
{
    {
        // Guards the comparison only: answer() takes the same non-recursive mutex, so the lock
        // must be gone before the call below.
        std::lock_guard<std::mutex> lk(mutex_);
        if (waiter_ != waiter)
            return;  // answered meanwhile
    }
    ++generation_;
    answer(http_err::app_stopped, last_error_, nullptr, "service stopped");
    if (auto c = private_client_.lock())
        c->close();
    private_client_.reset();
}

template <class ReqBody, class ResBody>
void http_client<ReqBody, ResBody>::start(client_info&& info, http_callback&& cb, bool is_post,
           const std::shared_ptr<sync_event>& waiter, bool re_resolve)
{
    // A request still in flight is answered before it is replaced, so no
    // caller waits for an answer that would never come.
    if (callback_) {
        answer(http_err::operation_fail, last_error_, nullptr, "replaced");
        if (auto c = private_client_.lock()) {
            // A busy connection still works for the replaced request and must go; an idle one
            // stays for the new request.
            if (c->busy()) {
                c->close();
                private_client_.reset();
            }
        }
    }
    callback_ = std::move(cb);
    ++generation_;
    if (waiter) {
        std::lock_guard<std::mutex> lk(mutex_);
        waiter_ = waiter;
    }
    // With no endpoints start_in_loop() looks the host up again, and it also passes over a live
    // connection, which connect_socket() then closes.
    if (re_resolve)
        results_ = tcp::resolver::results_type();
    if (!app_running_) {
        if (info.target != "/API/Event/Check")
            log(1, "===[ip:%s, this:%p]: start post(%d):%s, dbg_msg:%s, result:closed because app stopped\n",
                ip().c_str(), static_cast<void*>(this), int(info.is_ssl), info.target.c_str(),
                info.dbg_msg[0] ? info.dbg_msg : "empty");
        answer(http_err::app_stopped, last_error_, nullptr, info.target);
        return;
    }
    if (!request_is_clean(info)) {
        answer(http_err::invalid_request, last_error_, nullptr, "invalid");
        return;
    }
    start_in_loop(std::move(info), is_post);
}

// Picks the shortest way: a first request looks up and connects, the next one after a kept-alive
// 200 goes out on the same connection, and one after a 404 connects anew to the endpoints already
// known. Switching between plain and TLS also takes a new connection.
template <class ReqBody, class ResBody>
void http_client<ReqBody, ResBody>::start_in_loop(client_info&& info, bool is_post)
{
    auto conn = private_client_.lock();
    if (!results_.empty() && conn && conn->is_ssl() == info.is_ssl && !conn->busy()) {
        log_start(info, "send_request");
        conn->send_request(std::move(info));
    } else if (!results_.empty()) {
        log_start(info, "connect_socket");
        connect_socket(std::move(info), is_post);
    } else {
        log_start(info, "async_resolve");
        auto self = this->shared_from_this();
        auto shared = std::make_shared<client_info>(std::move(info));
        // If request 1 is replaced by request 2 during its lookup, its handler compares 1 with 2
        // and returns; its callback was answered at the replacement.
        const unsigned gen = generation_;
        resolver_.async_resolve(host_, std::to_string(port_),
                                [self, shared, is_post, gen](const boost::system::error_code& ec,
                                                             tcp::resolver::results_type results) {
                                    if (gen != self->generation_)
                                        return;  // stopped or replaced meanwhile
                                    if (!self->app_running_)
                                        return self->answer(http_err::app_stopped, self->last_error_, nullptr,
                                                            shared->target);
                                    if (ec)
                                        return self->answer(http_err::resolve_err, ec, nullptr, shared->target);
                                    self->results_ = std::move(results);
                                    self->connect_socket(std::move(*shared), is_post);
                                });
    }
}

template <class ReqBody, class ResBody>
void http_client<ReqBody, ResBody>::connect_socket(client_info&& info, bool is_post)
{
    if (auto old = private_client_.lock())
        old->close();
    private_client_.reset();
    // Copied because `info` is moved into the constructor, while the catch block still needs the
    // target.
    const std::string target = info.target;
    std::shared_ptr<connection_type> conn;
    try {
        conn = std::make_shared<connection_type>(this->shared_from_this(), std::move(info), is_post);
    } catch (const std::exception&) {
        return answer(http_err::new_err, last_error_, nullptr, target);
    }
    private_client_ = conn;
    // Cannot be done in the constructor, where shared_from_this() does not work yet. From here on
    // the connection outlives the local `conn`.
    conn->start_hold_shared_ptr_timer();
    conn->connect();
}

template <class ReqBody, class ResBody>
void http_client<ReqBody, ResBody>::answer(http_err result, const boost::system::error_code& ec, const string_response* res,
            const std::string& target)
{
    const bool called = bool(callback_);
    // Logged before the callback, because `target` may refer to the connection's own string, which
    // a new request issued by the callback can overwrite.
    if (result != http_err::operation_success) {
        // Also without a callback (a stop with nothing in flight): send_to_app:0 says so.
        log(3, "===[ip:%s, this:%p]: stop post:%s, callback fail:%s===<%d-%s>, send_to_app:%d\n",
            ip().c_str(), static_cast<void*>(this), target.c_str(), make_error(result).message().c_str(),
            ec.value(), ec.message().c_str(), int(called));
    } else if (res && res->result() == http::status::ok) {
        if (target != "/API/Event/Check")
            log(1, "===[ip:%s, this:%p]: stop post:%s, callback data:%d===<%d>, send_to_app:%d\n", ip().c_str(),
                static_cast<void*>(this), target.c_str(), res->result_int(), int(res->body().size()),
                int(called));
    } else if (res) {
        const std::string head = res->body().empty() ? "empty body" : res->body().substr(0, 255);
        log(3, "===[ip:%s, this:%p]: stop post:%s, callback data:%d===<%s>, send_to_app:%d\n", ip().c_str(),
            static_cast<void*>(this), target.c_str(), res->result_int(), head.c_str(), int(called));
    }
    if (called) {
        // The callback is taken out first, so that start(), when called from inside it, does not
        // see a request in flight and answer it a second time.
        http_callback cb = std::move(callback_);
        callback_ = nullptr;
        // Without a reply the callback gets an empty response whose status is 200, so it has to
        // look at the error before the status.
        cb(make_error(result), ec, res ? *res : empty_response_);
    }
    // Signalled after the callback, so a blocked caller finds its work done. The mutex is not held
    // while the callback runs, since a request started there may come back to answer().
    std::lock_guard<std::mutex> lk(mutex_);
    if (waiter_) {
        waiter_->signal();
        waiter_ = nullptr;
    }
}

}  // namespace bv
