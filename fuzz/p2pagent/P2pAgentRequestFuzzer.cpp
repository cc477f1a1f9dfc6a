// The agent's request parser and handler over arbitrary bytes. The last byte picks the
// size of the pieces all the bytes arrive in, as a socket would split them.
#include "AgentHandler.h"
#include "HttpRequestParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = size_t(data[size - 1] % 64) + 1;
    const char *bytes = reinterpret_cast<const char *>(data);
    size_t left = size;
    p2pagent::HttpRequestParser parser;
    auto state = p2pagent::HttpRequestParser::State::NeedMore;
    while (left > 0 && state == p2pagent::HttpRequestParser::State::NeedMore) {
        const size_t n = left < piece ? left : piece;
        state = parser.feed(bytes, n);
        bytes += n;
        left -= n;
    }
    p2pagent::HttpResponse response;
    if (state == p2pagent::HttpRequestParser::State::Complete)
        response = p2pagent::handleRequest(parser.request());
    else if (state == p2pagent::HttpRequestParser::State::Error)
        response = p2pagent::errorResponse(parser.errorStatus(), parser.errorText());
    (void)p2pagent::serialize(response);
    return 0;
}
