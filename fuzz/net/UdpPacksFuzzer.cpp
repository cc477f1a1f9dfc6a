// Packs of the live stream's UDP variant over arbitrary bytes: the input is a run of
// datagrams, each a 16-bit little-endian length and that many bytes; every datagram goes
// through the pack reading and the frame joiner, and every frame handed on is read whole.
#include "BvNet/DatagramPacks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
volatile uint8_t g_udpSink;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto joiner = std::make_unique<bvnet::DatagramFrameJoiner>();
    size_t at = 0;
    while (at + 2 <= size) {
        uint16_t n;
        std::memcpy(&n, data + at, 2);
        at += 2;
        if (n > size - at)
            n = uint16_t(size - at);
        if (joiner->Add(data + at, n) == bvnet::DatagramFrameJoiner::Result::Frame) {
            const uint8_t* f = joiner->Frame();
            for (uint32_t i = 0; i < joiner->FrameLength(); ++i)
                g_udpSink = g_udpSink + f[i];
        }
        at += n;
    }
    auto pack = std::make_unique<bvnet::PackBuf>();
    if (bvnet::ParsePackDatagram(data, size, *pack))
        g_udpSink = g_udpSink + pack->data[0];
    return 0;
}
