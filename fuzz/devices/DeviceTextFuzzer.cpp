// The device object's readers of device texts over device-chosen bytes: the first byte picks
// the reader (customer-number page, login-range report, disk-change report, the JSON messages
// of the session: the mobile-device and push-subscription answers, and the ONVIF ability
// answer with its body), the rest is the text. The seed fixtures are read by every reader.
#include "base/BvDelivery.h"
#include "base/DeviceJson.h"
#include "devices/DeviceIteminfo.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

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
        d.analysisLoginRange(DeviceJson::parse(text).object());
    if (which < 0 || which == 2)
        d.HttpAlarmInfo(text);
    // The session's callbacks carry the object's delivery id; what they find reaches it below.
    void *user = reinterpret_cast<void *>(quintptr(BvDelivery::idOf(&d)));
    if (which < 0 || which == 3)
        DeviceIteminfo::UsbQueryCallBack(text.constData(), text.size(), user);
    if (which < 0 || which == 4)
        DeviceIteminfo::UsbSetCallBack(true, text.constData(), text.size(), user);
    if (which < 0 || which == 5) {
        DeviceIteminfo::HttpCallBackOnvifAbilities(text.constData(), user);
        d.recvStopHttpClientOnvifParam(QJsonObject{{QStringLiteral("http_body"), QString::fromUtf8(text)}});
    }
    QCoreApplication::sendPostedEvents();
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
    readAll(device, QByteArray(bytes + 1, int(size - 1)), data[0] % 6);
    return 0;
}
