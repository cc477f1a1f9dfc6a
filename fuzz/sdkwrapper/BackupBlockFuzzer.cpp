// A device's configuration export answer over arbitrary bytes: the data length its head gives
// is taken only when the head and all of that data are in the answer, and the data read then
// stays inside it (the answer sits in a buffer of exactly its size).
#include "sdkwrapper/brevanto/parampages/ConfigBackupPage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using parampages::CGetSetParam;
    if (size > CGetSetParam::kBlockSize)
        return 0;
    std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(block.get(), data, size);
    size_t length = 0;
    if (!CGetSetParam::exportedLength(block.get(), size, &length))
        return 0;
    if (size < CGetSetParam::kHeadSize || length > size - CGetSetParam::kHeadSize || length > CGetSetParam::kMaxData)
        std::abort();
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += block[CGetSetParam::kHeadSize + i];
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
