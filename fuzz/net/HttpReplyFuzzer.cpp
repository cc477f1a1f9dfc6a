// The HTTP client's reply path over arbitrary bytes: the reply reader with the client's
// bounds, fed in pieces as a socket would split them (the last byte picks the piece size),
// then the Authorization answer to any WWW-Authenticate challenge of the reply.
#include "BvNet/HttpAPI/HttpAuth.h"
#include "BvNet/HttpAPI/bv_http_client.h"
#include "BvNet/HttpAPI/bv_http_reply.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = size_t(data[size - 1] % 32) + 1;
    --size;
    bv::http_reply_reader<bv::http::string_body> reader(bv::kHttpBodyLimit, bv::kHttpHeaderLimit,
                                                         bv::kHttpReadBufferLimit);
    boost::system::error_code ec;
    bool done = false;
    size_t at = 0;
    while (at < size && !done && !ec) {
        auto mb = reader.prepare();
        const size_t n = std::min({piece, size - at, size_t(mb.size())});
        if (n == 0)
            break;
        std::memcpy(mb.data(), data + at, n);
        reader.commit(n);
        at += n;
        done = reader.step(ec);
    }
    if (!done && !ec)
        done = reader.at_eof(ec);
    if (!reader.parser().is_header_done())
        return 0;
    const auto& res = reader.parser().get();
    for (auto it = res.find(bv::http::field::www_authenticate);
         it != res.end() && it->name() == bv::http::field::www_authenticate; ++it) {
        for (const bool overTls : {false, true}) {
            std::string value;
            bv::http_auth::generate_authorization("admin", "123456", std::string(it->value()), "POST", "/API/x", false,
                                                  overTls, value);
        }
    }
    return 0;
}
