// The device log page's reading of a log search answer over arbitrary bytes: the record count
// and size of the answer, and every record into its JSON entry.
#include "sdkwrapper/brevanto/DeviceManager/Devlog.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Devlog page;
    page.take_reply(data, uint32_t(size));
    volatile size_t sink = page.answer().size();
    (void)sink;
    return 0;
}
