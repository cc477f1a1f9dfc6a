// The P2P agent's HTTP answer over arbitrary bytes: framed by its Content-Length or by the
// agent's close, at every length that may have arrived so far.
#include "BvNet/P2PAgentClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    for (bool closed : {false, true}) {
        int status = 0;
        std::string body;
        if (bvnet::ReadP2PAnswer(bytes, size, closed, &status, &body) == bvnet::P2PAnswerState::Complete) {
            if (body.size() > size)
                __builtin_trap();
            bvnet::P2PResInfo info;
            bvnet::ParseP2PStartReply(body.data(), body.size(), &info);
        }
    }
    // A part of the answer never reads as more than the whole.
    int status = 0;
    std::string body;
    if (size > 1 && bvnet::ReadP2PAnswer(bytes, size / 2, false, &status, &body) == bvnet::P2PAnswerState::Complete &&
        body.size() > size / 2)
        __builtin_trap();
    return 0;
}
