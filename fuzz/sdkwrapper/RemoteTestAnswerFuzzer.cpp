// The remote-test answer decoders over device-chosen bytes: a 16-bit kind (taken modulo the
// kinds that have blocks of their own, so every decoder is reached), then the answer.
#include "sdkwrapper/brevanto/DeviceManager/ParamRemoteTest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const unsigned kKinds[] = {301, 309, 321, 333, 336, 337, 365, 366, 367, 403,
                                      420, 422, 425, 436, 438, 626, 710, 723, 999};
    if (size < 2)
        return 0;
    const unsigned kind = kKinds[(data[0] | (data[1] << 8)) % (sizeof kKinds / sizeof kKinds[0])];
    Json::Value out;
    remotetest::decodeAnswer(kind, data + 2, uint32_t(size - 2), &out);
    return 0;
}
