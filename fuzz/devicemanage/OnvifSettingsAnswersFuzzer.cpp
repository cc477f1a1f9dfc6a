// The ONVIF settings window's readers of the adapter's answers, one per first byte: device
// information, on-screen text, network, clock, firmware upload address, service support, and
// the answer buffer's text.
#include "devicemanage/onvif/OnvifSettingsRecords.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace OnvifSettingsJson;
    if (size < 1 || size > 1 << 20)
        return 0;
    const QByteArray answer(reinterpret_cast<const char *>(data + 1), int(size - 1));
    switch (data[0] % 7) {
    case 0: { DeviceInfo r; parseDeviceInfo(answer, r); break; }
    case 1: { InfoShow r; if (parseInfoShow(answer, r)) (void)saveRequest(r); break; }
    case 2: { NetworkInfo r; if (parseNetworkInfo(answer, r)) (void)saveRequest(r); break; }
    case 3: { SysTemDateAndTime r; parseDateTime(answer, r); break; }
    case 4: { QString url; quint64 delay = 0; parseUpgradeUrl(answer, url, delay); break; }
    case 5: { ServiceSupport r; parseServiceSupport(answer, r); break; }
    default: { QByteArray out; answerText(answer.constData(), answer.size(), out); break; }
    }
    return 0;
}
