// The HTTP reply reader fed by bytes alone, built with assertions on whatever the
// build type: valid replies split at every point, one byte at a time, must complete
// without tripping the parser's own checks; bounds and broken replies fail cleanly.
#undef NDEBUG
#include "BvNet/HttpAPI/bv_http_reply.h"

#include <boost/beast/http/string_body.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Reader = bv::http_reply_reader<boost::beast::http::string_body>;

// Feeds `wire` in pieces of `piece` bytes; "done", "more" or the error's message, and the body.
std::string Feed(Reader& r, const std::string& wire, size_t piece, bool eof, std::string* body = nullptr)
{
    boost::system::error_code ec;
    size_t at = 0;
    bool done = false;
    while (at < wire.size() && !done) {
        auto mb = r.prepare();
        const size_t n = std::min({piece, wire.size() - at, mb.size()});
        std::memcpy(mb.data(), wire.data() + at, n);
        r.commit(n);
        at += n;
        done = r.step(ec);
        if (ec)
            return ec.message();
    }
    if (!done && eof)
        done = r.at_eof(ec);
    if (ec)
        return ec.message();
    if (body && done)
        *body = r.parser().get().body();
    return done ? "done" : "more";
}

const std::string kHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

}  // namespace

TEST(HttpReply, ValidRepliesCompleteInPiecesOfAnySize)
{
    struct Case { const char* name; std::string wire; const char* body; };
    const Case cases[] = {
        {"chunked-empty", kHead + "0\r\n\r\n", ""},
        {"chunked-last-chunk-extension", kHead + "0;x=1\r\n\r\n", ""},
        {"chunked-two-chunks", kHead + "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", "abcde"},
        {"chunked-trailer", kHead + "1\r\nz\r\n0\r\nX-T: 1\r\n\r\n", "z"},
        {"content-length", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nwxyz", "wxyz"},
    };
    for (const Case& c : cases)
        for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(5), size_t(64)}) {
            Reader r(1 << 20, 16 << 10, 1 << 20);
            std::string body = "unset";
            EXPECT_EQ(Feed(r, c.wire, piece, false, &body), "done") << c.name << " piece " << piece;
            EXPECT_EQ(body, c.body) << c.name << " piece " << piece;
        }
}

TEST(HttpReply, BrokenOrOversizedRepliesFail)
{
    struct Case { const char* name; std::string wire; bool eof; const char* result; };
    const Case cases[] = {
        {"body-to-eof", "HTTP/1.1 200 OK\r\n\r\nrest", true, "done"},
        {"cut-chunked-empty", kHead + "0\r\n", true, "partial message"},
        {"cut-before-body", kHead, true, "partial message"},
        {"nothing", "", true, "end of stream"},
        {"bad-chunk-size", kHead + "zz\r\nabc\r\n", false, "bad chunk"},
        {"chunk-over-body-limit", kHead + "100000\r\n", false, "body limit exceeded"},
        {"length-over-body-limit", "HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\n", false,
         "body limit exceeded"},
    };
    for (const Case& c : cases) {
        Reader r(1 << 16, 16 << 10, 1 << 20);
        EXPECT_EQ(Feed(r, c.wire, 1, c.eof), c.result) << c.name;
    }
}
