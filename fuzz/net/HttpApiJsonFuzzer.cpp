// JSON texts of HTTP-API devices over arbitrary bytes: the event cursor taken into the next
// request, the strict reader of the device libraries, and the gate every device JSON passes
// before Qt's reader (repeated keys, deep nesting and oversized texts refused).
#include "BvNet/HttpAPI/HttpApiSession.h"
#include "Common/JsonRead.h"
#include "base/DeviceJson.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string next = bvnet::HttpApiSession::NextEventBody(text);
    if (!next.empty()) {
        // What goes back to the device must itself be one strict object.
        Json::Value v;
        if (!bvcommon::json::parseStrict(next.data(), next.size(), &v) || !v.isObject())
            __builtin_trap();
    }
    Json::Value strict;
    bvcommon::json::parseStrict(text.data(), text.size(), &strict);
    bool ok = false;
    const QJsonDocument doc = DeviceJson::parse(QByteArray(text.data(), int(size)), &ok);
    volatile int members = ok && doc.isObject() ? doc.object().size() : 0;
    (void)members;
    return 0;
}
