// A camera's motion cells as the motion mapper reads them: the Base64 text of ActiveCells
// (first byte odd) or raw PackBits, unpacked into the 256-byte grid; what fits packs back to
// the same cells.
#include "BvOnvif/OnvifParams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string packed(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        packed = bvonvif::base64Decode(packed, 255);
    uint8_t cells[256] = {};
    const size_t n = bvonvif::unpackBits(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), cells,
                                         sizeof cells);
    const size_t kept = n < sizeof cells ? n : sizeof cells;
    if (kept == 0)
        return 0;
    const std::vector<uint8_t> again = bvonvif::packBits(cells, kept);
    uint8_t back[256] = {};
    if (bvonvif::unpackBits(again.data(), again.size(), back, sizeof back) != kept ||
        std::memcmp(back, cells, kept) != 0)
        std::abort();
    return 0;
}
