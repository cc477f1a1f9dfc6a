// The P2P agent's "/StartP2P" answer body over arbitrary bytes.
#include "BvNet/P2PAgentClient.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bvnet::P2PResInfo info;
    bvnet::ParseP2PStartReply(reinterpret_cast<const char*>(data), size, &info);
    return 0;
}
