// The readers of the device's focus-settings answers over device-chosen bytes, and the entry
// of a channel picked from whatever the answer held.
#include "preview/PtzFocusAnswers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const QJsonObject query = PtzFocusAnswers::data(input, "getAfocusInfo");
    PtzFocusAnswers::entryFor(query, 0);
    PtzFocusAnswers::data(input, "setAfocusInfo");
    return 0;
}
