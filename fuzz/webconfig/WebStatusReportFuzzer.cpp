// The device's status blocks as the device pages get them, over device-chosen bytes: byte 0
// picks the kind (and the alarm-channels flag), byte 1 the channel count, the rest is the block.
// The channel count is held to 0..16: every channel past the first few is read by the same steps
// at another offset, and 255 of them made each input cost 28 ms under ASan.
#include "webconfig/WebStatusReports.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray block(reinterpret_cast<const char *>(data + 2), int(size - 2));
    const int deviceType = data[0] >> 4;
    QJsonDocument out;
    switch (data[0] & 3) {
    case 0: out = QJsonDocument(WebStatusReports::channelStatus(block, true, deviceType).toObject()); break;
    case 1: out = QJsonDocument(WebStatusReports::channelStatus(block, false, 3).toObject()); break;
    case 2: out = QJsonDocument(WebStatusReports::allStatus(block, deviceType)); break;
    default: out = QJsonDocument(WebStatusReports::remoteChannels(block, data[1] % 17)); break;
    }
    return out.isNull() ? 1 : 0;
}
