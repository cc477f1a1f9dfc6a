// The device object's readers of device texts over device-chosen bytes: the first byte picks
// the reader (customer-number page, login-range report, disk-change report), the rest is the
// text. The seed fixtures are read by every reader.
#include "devices/DeviceIteminfo.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

void readAll(DeviceIteminfo &d, const QByteArray &text, int which)
{
    if (which < 0 || which == 0) {
        int number = -1;
        DeviceIteminfo::customerNumberOf(text, number);
    }
    if (which < 0 || which == 1)
        d.analysisLoginRange(QJsonDocument::fromJson(text).object());
    if (which < 0 || which == 2)
        d.HttpAlarmInfo(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (size > 1 << 20)
        return 0;
    static DeviceIteminfo device;
    const auto *bytes = reinterpret_cast<const char *>(data);
    // Seeds start with '<' or '{': every reader takes them whole.
    if (size == 0 || bytes[0] == '<' || bytes[0] == '{') {
        readAll(device, QByteArray(bytes, int(size)), -1);
        return 0;
    }
    readAll(device, QByteArray(bytes + 1, int(size - 1)), data[0] % 3);
    return 0;
}
