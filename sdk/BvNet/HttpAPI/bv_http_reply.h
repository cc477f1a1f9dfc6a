#pragma once
// Feeds the bytes of one HTTP reply to Beast's parser, with the reply bounds of the
// client. Kept apart from the sockets so that the same steps can be driven by bytes
// alone (tests, fuzzing).
//
// Boost 1.74's parser asserts in parse_chunk_header when a chunked body that begins
// with its last chunk ("0\r\n") is offered again with exactly one more byte; a valid
// reply read in small pieces can do that. Until the first chunk header has been taken
// no body bytes are offered in fewer than five (the shortest chunked body, "0\r\n\r\n"),
// so that state is never reached and no valid reply waits for bytes that do not come.
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/optional.hpp>

#include <cstdint>
#include <functional>

namespace bv {

template <class Body>
class http_reply_reader
{
public:
    using parser_type = boost::beast::http::response_parser<Body>;

    http_reply_reader(std::uint64_t bodyLimit, std::uint32_t headerLimit, std::size_t bufferLimit)
        : buffer_(bufferLimit), body_limit_(bodyLimit), header_limit_(headerLimit)
    {
        reset();
    }
    // The parser keeps a pointer to the chunk callback, which points back here.
    http_reply_reader(const http_reply_reader&) = delete;
    http_reply_reader& operator=(const http_reply_reader&) = delete;

    void reset()
    {
        parser_.emplace();
        parser_->body_limit(body_limit_);
        parser_->header_limit(header_limit_);
        chunk_seen_ = false;
        parser_->on_chunk_header(chunk_cb_);
    }

    // Room for the next read; empty when the buffer is full (the reply is too large).
    boost::beast::flat_buffer::mutable_buffers_type prepare()
    {
        const std::size_t room = buffer_.max_size() - buffer_.size();
        return buffer_.prepare(room < 65536 ? room : 65536);
    }
    bool full() const { return buffer_.size() >= buffer_.max_size(); }
    void commit(std::size_t n) { buffer_.commit(n); }
    // Drops bytes buffered but not parsed (a new connection for the same request).
    void discard() { buffer_.consume(buffer_.size()); }

    // Parses what is buffered. True with `ec` clear when the reply is complete; false with
    // `ec` clear when more bytes are needed; false with `ec` set on a parse error.
    bool step(boost::system::error_code& ec)
    {
        ec = {};
        while (!parser_->is_done()) {
            if (buffer_.size() == 0 || !may_offer())
                return false;
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == boost::beast::http::error::need_more) {
                ec = {};
                return false;
            }
            if (ec)
                return false;
            if (used == 0)
                return false;
        }
        return true;
    }

    // The peer closed: completes a reply whose body runs to the end, else an error.
    bool at_eof(boost::system::error_code& ec)
    {
        ec = {};
        if (parser_->is_done())
            return true;
        if (!parser_->got_some()) {
            ec = boost::beast::http::error::end_of_stream;
            return false;
        }
        parser_->put_eof(ec);
        return !ec && parser_->is_done();
    }

    parser_type& parser() { return *parser_; }
    bool done() const { return parser_->is_done(); }

private:
    bool may_offer() const
    {
        if (!parser_->is_header_done() || !parser_->chunked() || chunk_seen_)
            return true;
        return buffer_.size() >= 5;
    }

    boost::beast::flat_buffer buffer_;
    boost::optional<parser_type> parser_;
    std::uint64_t body_limit_;
    std::uint32_t header_limit_;
    bool chunk_seen_ = false;
    std::function<void(std::uint64_t, boost::beast::string_view, boost::system::error_code&)> chunk_cb_ =
        [this](std::uint64_t, boost::beast::string_view, boost::system::error_code&) { chunk_seen_ = true; };
};

}  // namespace bv
